#pragma once
// The screen simulation's compositing without a window: the square screen's geometry, where a
// slide picture sits on it, and the software and the layer blend of the two lamps' pictures.
//
// Pictures and the scratch bitmap are 24-bit images (QImage::Format_RGB888). The blends only
// read inside a picture: a cell the band covers beyond the picture's own rows or columns (the
// band is 4 o, the picture p = 2S/3, which differ by a line or two for some sides, and
// placeholders keep their own size) counts as black there.

#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>

// Orientation of a picture, taken from its bitmap.
enum TPictureOrientation : std::uint8_t { poLandscape = 0, poPortrait = 1, poSquare = 2 };
TPictureOrientation GetPictureOrientation(const QImage& picture);

// The square screen of side S: two-thirds p, offset o, far edge e.
struct TScreenGeometry {
    int S = 0, p = 0, o = 0, e = 0;
    static TScreenGeometry OfSide(int side);
    // Row and column where a picture of the orientation starts on the square.
    int RowOffset(TPictureOrientation orientation) const;
    int ColumnOffset(TPictureOrientation orientation) const;
    // The rectangle the orientation covers: landscape (0, o)-(S, e), portrait (o, 0)-(e, S),
    // square (o, o)-(e, e).
    QRect Area(TPictureOrientation orientation) const;
    // Region 0..8 the 3 x 3 cells cut at o and e (row by row), 9 the landscape band (rows
    // [o, e), all columns), 10 the portrait band (all rows, columns [o, e)).
    QRect Region(int region) const;
};

// A picture on the square: the image and its orientation.
struct TPlacedPicture {
    const QImage* Image = nullptr;
    TPictureOrientation Orientation = poLandscape;
};

// Mode 0's pixel loop over one region of the scratch bitmap: both weights above 0 mix
// min(255, (A wA + B wB) >> 8) per channel, one weight the one picture min(255, (X w) >> 8),
// none black.
void BlendRegion(QImage& scratch, const TScreenGeometry& g, int region, const TPlacedPicture& a,
                 int weightA, const TPlacedPicture& b, int weightB);

// Mode 0's composition: the corners blacked when pixel (30, 30) is not black, then the regions
// the two orientations need, each as both, A, B or black.
void ComposeSoftware(QImage& scratch, const TScreenGeometry& g, const TPlacedPicture& a, int brightnessA,
                     const TPlacedPicture& b, int brightnessB);

// What one region of the orientation table does.
enum TRegionBlend : std::uint8_t { rbBoth, rbA, rbB, rbBlack };
struct TRegionStep {
    int Region;
    TRegionBlend Blend;
};
// The orientation table's steps for a pair, in order (at most five).
int RegionSteps(TPictureOrientation a, TPictureOrientation b, TRegionStep out[5]);

// Mode 1: two layers blended with a constant alpha, as the platform's alpha blend did: not
// additive A a + B (1 - a) with a = brightness A / 255 (255 - brightness B when A is dark);
// additive A at full value plus B x brightness B / 255.
int LayerConstantAlpha(int brightnessA, int brightnessB, bool additive);

// Blends the first layer onto the second with the constant alpha: source-over with that
// opacity, or adding the scaled source when additive. False when the blend cannot run.
using TAlphaBlend = std::function<bool(QImage& second, const QImage& first, int constantAlpha, bool additive)>;
bool PainterAlphaBlend(QImage& second, const QImage& first, int constantAlpha, bool additive);

// The two layers of mode 1, S x S, black.
struct TBlendLayers {
    QImage First, Second;
    void Make(int side);
    void Release();
    bool Made() const { return !First.isNull(); }
};
// Mode 1's composition into the layers: the first picture (B when additive, else A) on the first
// layer and the other on the second, each at its place and only when its lamp is lit, then the
// blend. The result is the second layer; false when the blend failed.
bool ComposeLayers(TBlendLayers& layers, const TScreenGeometry& g, const TPlacedPicture& a, int brightnessA,
                   const TPlacedPicture& b, int brightnessB, bool additive, const TAlphaBlend& blend);
