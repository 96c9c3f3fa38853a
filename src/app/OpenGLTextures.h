#pragma once
// The window-free half of the OpenGL texture loaders: a picture becomes a square RGB buffer of
// a texture, centred on black, rows from the bottom of the picture upwards (OpenGL's texture
// origin is the lower left corner), three bytes a pixel in the order red, green, blue. The upload
// into the current context is app/ui/OpenGLTools.h.

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Where a picture of w x h lies in the texture the JPEG loader makes: the picture is centred
// in a black square of side c = max(w, h) (drawn at DrawX, DrawY), the square in a texture of
// the smallest power-of-two side s >= c (s >= 2) at the offset o = (s - c) / 2 in both
// directions. Low and High are the texture coordinates where the square begins and ends.
struct TTextureLayout {
    int SquareSide = 0;
    int DrawX = 0, DrawY = 0;
    int Side = 0;
    int Offset = 0;
    float Low = 0.0f, High = 1.0f;
};
TTextureLayout JPEGTextureLayout(int width, int height);

// A texture's pixels: Side x Side x 3 bytes, RGB, bottom row first.
struct TTextureBuffer {
    int Side = 0;
    std::vector<std::uint8_t> Bytes;
    float Low = 0.0f, High = 1.0f;
};

// The buffer of a picture as the JPEG loader uploads it (layout above). A null picture gives
// no buffer.
std::optional<TTextureBuffer> PictureTextureBuffer(const QImage& picture);

// The buffer of a JPEG file: nothing for a missing file or one that is no readable picture
// (the texture then stays as it was).
std::optional<TTextureBuffer> JPEGFileTextureBuffer(const QString& fileName);

// Fills the caller's buffer of side x side x 3 bytes with the bitmap centred on black: its
// first column at (side - width) / 2, its bottom row at (side - height) / 2, each by its own
// width and height (a square bitmap is centred alike in both directions). The bitmap itself
// is read only. A bitmap wider or higher than the side, a null bitmap or a side below 1 is
// refused: false, and the buffer is left alone.
bool FillBitmapTextureBuffer(const QImage& bitmap, int side, std::uint8_t* buffer);
