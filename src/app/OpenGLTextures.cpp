/*
 * Centres pictures on black in square RGB buffers whose first row is the bottom one.
 * PictureTextureBuffer takes sizes and offsets from JPEGTextureLayout and allocates the buffer
 * itself; FillBitmapTextureBuffer works in a buffer and side given by the caller. Both convert to
 * RGB888 first and pass the rows to CopyRowsBottomUp, which checks no bounds, so they must make
 * sure the picture fits.
 */
#include "app/OpenGLTextures.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <cstring>

TTextureLayout JPEGTextureLayout(int width, int height)
{
    TTextureLayout layout;
    layout.SquareSide = std::max(width, height);
    // 300 x 200 gives a square of 300 with DrawY 50, a side of 512 and an offset of 106, so Low is
    // about 0.207 and High about 0.793.
    const int d = std::abs(width - height) / 2;
    if (width > height)
        layout.DrawY = d;
    else
        layout.DrawX = d;
    int side = 2;
    while (side < layout.SquareSide)
        side *= 2;
    layout.Side = side;
    layout.Offset = (side - layout.SquareSide) / 2;
    layout.Low = float(layout.Offset) / float(side);
    layout.High = 1.0f - float(layout.Offset) / float(side);
    return layout;
}

namespace {

// Copies the picture's rows into the buffer, its top row at buffer row top (counted from the
// bottom, so the rows go downwards), its first column at column left.
void CopyRowsBottomUp(const QImage& rgb, int side, int left, int top, std::uint8_t* buffer)
{
    const size_t rowBytes = size_t(rgb.width()) * 3;
    for (int y = 0; y < rgb.height(); ++y) {
        // Copied row by row because QImage may pad its scan lines, while the buffer has no gaps.
        // top must be at least height - 1, or the row number drops below 0.
        std::uint8_t* target = buffer + (size_t(top - y) * size_t(side) + size_t(left)) * 3;
        std::memcpy(target, rgb.constScanLine(y), rowBytes);
    }
}

} // namespace

std::optional<TTextureBuffer> PictureTextureBuffer(const QImage& picture)
{
    if (picture.isNull())
        return std::nullopt;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const TTextureLayout layout = JPEGTextureLayout(rgb.width(), rgb.height());
    TTextureBuffer texture;
    texture.Side = layout.Side;
    texture.Low = layout.Low;
    texture.High = layout.High;
    texture.Bytes.assign(size_t(layout.Side) * size_t(layout.Side) * 3, 0);
    // Square row r lies in buffer row o + (c - 1 - r); the picture's row 0 is square row DrawY.
    const int top = layout.Offset + layout.SquareSide - 1 - layout.DrawY;
    CopyRowsBottomUp(rgb, layout.Side, layout.Offset + layout.DrawX, top, texture.Bytes.data());
    return texture;
}

std::optional<TTextureBuffer> JPEGFileTextureBuffer(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return std::nullopt;
    QImageReader reader(fileName, "JPG");
    // A failed read yields a null image, which becomes no buffer.
    return PictureTextureBuffer(reader.read());
}

bool FillBitmapTextureBuffer(const QImage& bitmap, int side, std::uint8_t* buffer)
{
    if (bitmap.isNull() || side < 1 || bitmap.width() > side || bitmap.height() > side)
        return false;
    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);
    std::memset(buffer, 0, size_t(side) * size_t(side) * 3);
    const int left = (side - rgb.width()) / 2;
    const int bottom = (side - rgb.height()) / 2;
    // With a side of 8 and a height of 5, bottom is 1 and the picture's top row goes to buffer row
    // 5.
    CopyRowsBottomUp(rgb, side, left, bottom + rgb.height() - 1, buffer);
    return true;
}
