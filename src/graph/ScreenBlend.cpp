/*
 * Composes one frame of the square screen from two pictures and their brightnesses, in two ways
 * that share the geometry but no buffers. ComposeSoftware asks RegionSteps which lamps belong in
 * which cell and lets BlendRegion mix those cells in place, row by row, in a scratch image that
 * persists between frames. ComposeLayers clears two layers, draws one picture on each and hands
 * them to a blend function such as PainterAlphaBlend. TBlendLayers::Make has to run before
 * ComposeLayers, which otherwise reports failure.
 */
#include "graph/ScreenBlend.h"

#include "app/Numbers.h"

#include <QPainter>

#include <algorithm>

// Equal sides count as square, and so does a null image, which is 0 x 0.
TPictureOrientation GetPictureOrientation(const QImage& picture)
{
    if (picture.width() > picture.height())
        return poLandscape;
    if (picture.height() > picture.width())
        return poPortrait;
    return poSquare;
}

// The far edge is built from the rounded offset, so the band from o to e is exactly 4 o wide,
// while p is rounded on its own. Side 600 gives p = 400, o = 100, e = 500. Side 500 gives p = 333,
// o = 83, e = 415: a band of 332, one line short of the picture.
TScreenGeometry TScreenGeometry::OfSide(int side)
{
    TScreenGeometry g;
    g.S = side;
    g.p = RoundToInt(side * 2.0 / 3.0);
    g.o = RoundToInt(side / 6.0);
    g.e = 5 * g.o;
    return g;
}

int TScreenGeometry::RowOffset(TPictureOrientation orientation) const
{
    return orientation == poPortrait ? 0 : o;
}

int TScreenGeometry::ColumnOffset(TPictureOrientation orientation) const
{
    return orientation == poLandscape ? 0 : o;
}

// QRect's two-point form includes the bottom right point, hence the - 1: for side 600 landscape
// runs from (0, 100) to (599, 499).
QRect TScreenGeometry::Area(TPictureOrientation orientation) const
{
    switch (orientation) {
    case poLandscape: return QRect(QPoint(0, o), QPoint(S - 1, e - 1));
    case poPortrait: return QRect(QPoint(o, 0), QPoint(e - 1, S - 1));
    default: return QRect(QPoint(o, o), QPoint(e - 1, e - 1));
    }
}

QRect TScreenGeometry::Region(int region) const
{
    if (region == 9)
        return QRect(0, o, S, e - o);
    if (region == 10)
        return QRect(o, 0, e - o, S);
    // Cell 5 is row 1, column 2: for side 600 columns 500 to 599 and rows 100 to 499. Each cell
    // ends one pixel before the next cut, so neighbours never overlap.
    const int cuts[4] = {0, o, e, S};
    const int row = region / 3, column = region % 3;
    return QRect(QPoint(cuts[column], cuts[row]), QPoint(cuts[column + 1] - 1, cuts[row + 1] - 1));
}

namespace {

// One picture's row as seen from a screen row: its pixels and the screen columns they cover.
struct TRowSource {
    const uchar* Row = nullptr; // the picture's row, at screen column First
    int First = 0, Last = -1;   // covered screen columns, inclusive
    const uchar* At(int x) const { return Row + 3 * (x - First); }
};

// A lamp that is unused, has no picture or does not reach screen row y yields a null Row, which
// BlendRegion treats as uncovered.
TRowSource SourceRow(const TPlacedPicture& picture, const TScreenGeometry& g, int y, bool used)
{
    TRowSource s;
    if (!used || !picture.Image || picture.Image->isNull())
        return s;
    const QImage& image = *picture.Image;
    const int row = y - g.RowOffset(picture.Orientation);
    if (row < 0 || row >= image.height())
        return s;
    const int column = g.ColumnOffset(picture.Orientation);
    s.Row = image.constScanLine(row);
    s.First = column;
    s.Last = column + image.width() - 1;
    return s;
}

// Writes `pixels` pixels of one scratch row from the pictures that cover them (null: not covered).
inline void BlendSpan(uchar* d, int pixels, const uchar* pa, int wA, const uchar* pb, int wB)
{
    const int n = 3 * pixels;
    if (pa && pb) {
        for (int i = 0; i < n; ++i) {
            // The shift divides by 256, so 200 at weight 128 plus 100 at weight 127 gives 38300 >>
            // 8 = 149, and 255 at weight 255 gives 254. Two bright pictures can sum past 255;
            // without the clamp the narrowing to a byte would wrap to a dark value.
            const int v = (pa[i] * wA + pb[i] * wB) >> 8;
            d[i] = uchar(v > 255 ? 255 : v);
        }
    } else if (pa || pb) {
        const uchar* p = pa ? pa : pb;
        const int w = pa ? wA : wB;
        for (int i = 0; i < n; ++i) {
            const int v = (p[i] * w) >> 8;
            d[i] = uchar(v > 255 ? 255 : v);
        }
    } else {
        std::fill(d, d + n, uchar(0));
    }
}

} // namespace

void BlendRegion(QImage& scratch, const TScreenGeometry& g, int region, const TPlacedPicture& a, int weightA,
                 const TPlacedPicture& b, int weightB)
{
    const QRect r = g.Region(region).intersected(scratch.rect());
    if (r.isEmpty())
        return;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // Fetched anew for each row because QImage pads its lines to four bytes, so rows of
        // three-byte pixels need not follow each other directly.
        uchar* out = scratch.scanLine(y);
        const TRowSource sa = SourceRow(a, g, y, weightA > 0);
        const TRowSource sb = SourceRow(b, g, y, weightB > 0);
        // The row falls into spans where the same pictures cover it.
        int cuts[6] = {r.left(), sa.First, sa.Last + 1, sb.First, sb.Last + 1, r.right() + 1};
        // Cuts outside the region are clamped in the loop and coinciding cuts give empty spans,
        // which are skipped. An unused picture adds two cuts at 0 and so no span of its own.
        std::sort(cuts, cuts + 6);
        for (int i = 0; i < 5; ++i) {
            const int from = std::max(cuts[i], r.left()), to = std::min(cuts[i + 1], r.right() + 1) - 1;
            if (from > to)
                continue;
            // No picture edge lies inside a span, so testing its two ends tells whether the
            // picture covers it whole.
            const bool inA = sa.Row && from >= sa.First && to <= sa.Last;
            const bool inB = sb.Row && from >= sb.First && to <= sb.Last;
            BlendSpan(out + 3 * from, to - from + 1, inA ? sa.At(from) : nullptr, weightA,
                      inB ? sb.At(from) : nullptr, weightB);
        }
    }
}

// The table is indexed by A's orientation, then B's. A landscape with B portrait forms a cross:
// cells 3 and 5 show A, 1 and 7 show B, and 4 mixes both. The corner cells 0, 2, 6 and 8 occur in
// no entry, so ComposeSoftware treats them separately.
int RegionSteps(TPictureOrientation a, TPictureOrientation b, TRegionStep out[5])
{
    static const TRegionStep table[3][3][5] = {
        // A landscape
        {{{1, rbBlack}, {9, rbBoth}, {7, rbBlack}},
         {{1, rbB}, {3, rbA}, {4, rbBoth}, {5, rbA}, {7, rbB}},
         {{1, rbBlack}, {3, rbA}, {4, rbBoth}, {5, rbA}, {7, rbBlack}}},
        // A portrait
        {{{1, rbA}, {3, rbB}, {4, rbBoth}, {5, rbB}, {7, rbA}},
         {{3, rbBlack}, {10, rbBoth}, {5, rbBlack}},
         {{1, rbA}, {3, rbBlack}, {4, rbBoth}, {5, rbBlack}, {7, rbA}}},
        // A square
        {{{1, rbBlack}, {3, rbB}, {4, rbBoth}, {5, rbB}, {7, rbBlack}},
         {{1, rbB}, {3, rbBlack}, {4, rbBoth}, {5, rbBlack}, {7, rbB}},
         {{1, rbBlack}, {3, rbBlack}, {4, rbBoth}, {5, rbBlack}, {7, rbBlack}}},
    };
    // Two landscapes or two portraits share one whole band, so their entries have three steps; the
    // zeroed rest must not be copied as steps.
    const int count = (a == b && a != poSquare) ? 3 : 5;
    for (int i = 0; i < count; ++i)
        out[i] = table[a][b][i];
    return count;
}

void ComposeSoftware(QImage& scratch, const TScreenGeometry& g, const TPlacedPicture& a, int brightnessA,
                     const TPlacedPicture& b, int brightnessB)
{
    // The steps leave the corners alone, so black corners stay black from frame to frame and one
    // probed pixel saves clearing them. The size test keeps pixel() inside the image, and the mask
    // drops the alpha byte.
    if (scratch.width() > 30 && scratch.height() > 30 && (scratch.pixel(30, 30) & 0xFFFFFF) != 0)
        for (int corner : {0, 2, 6, 8})
            BlendRegion(scratch, g, corner, a, 0, b, 0);
    TRegionStep steps[5];
    const int count = RegionSteps(a.Orientation, b.Orientation, steps);
    for (int i = 0; i < count; ++i) {
        const TRegionBlend blend = steps[i].Blend;
        // A zero weight hides a lamp even where its picture reaches into the cell. With two
        // landscapes at side 500, the picture's last line falls on row 415, in cell 7, and is
        // painted black.
        const int wA = (blend == rbBoth || blend == rbA) ? brightnessA : 0;
        const int wB = (blend == rbBoth || blend == rbB) ? brightnessB : 0;
        BlendRegion(scratch, g, steps[i].Region, a, wA, b, wB);
    }
}

// With lamp A dark its layer is black, so laying it over B at 255 - brightness B dims B:
// brightness 100 gives alpha 155 and leaves B at 100/255 of its value.
int LayerConstantAlpha(int brightnessA, int brightnessB, bool additive)
{
    if (additive)
        return brightnessB;
    return brightnessA > 0 ? brightnessA : 255 - brightnessB;
}

bool PainterAlphaBlend(QImage& second, const QImage& first, int constantAlpha, bool additive)
{
    if (second.isNull() || first.isNull())
        return false;
    QPainter painter(&second);
    if (!painter.isActive())
        return false;
    // Plus saturates at full channel value, while SourceOver takes from the second layer the share
    // that the first one gains.
    painter.setCompositionMode(additive ? QPainter::CompositionMode_Plus : QPainter::CompositionMode_SourceOver);
    painter.setOpacity(constantAlpha / 255.0);
    painter.drawImage(0, 0, first);
    return true;
}

void TBlendLayers::Make(int side)
{
    First = QImage(side, side, QImage::Format_RGB32);
    Second = QImage(side, side, QImage::Format_RGB32);
    First.fill(Qt::black);
    Second.fill(Qt::black);
}

// A null First makes Made() false, so ComposeLayers refuses to run until Make is called again.
void TBlendLayers::Release()
{
    First = QImage();
    Second = QImage();
}

bool ComposeLayers(TBlendLayers& layers, const TScreenGeometry& g, const TPlacedPicture& a, int brightnessA,
                   const TPlacedPicture& b, int brightnessB, bool additive, const TAlphaBlend& blend)
{
    if (!layers.Made())
        return false;
    // The previous blend left its result in Second, and a picture does not fill the whole square,
    // so both layers must start from black.
    layers.First.fill(Qt::black);
    layers.Second.fill(Qt::black);
    // The constant alpha scales the first layer, so that layer holds the lamp whose brightness has
    // to take effect.
    const TPlacedPicture& first = additive ? b : a;
    const TPlacedPicture& second = additive ? a : b;
    const int firstBrightness = additive ? brightnessB : brightnessA;
    const int secondBrightness = additive ? brightnessA : brightnessB;
    auto draw = [&g](QImage& layer, const TPlacedPicture& picture) {
        if (!picture.Image || picture.Image->isNull())
            return;
        QPainter painter(&layer);
        painter.drawImage(g.ColumnOffset(picture.Orientation), g.RowOffset(picture.Orientation), *picture.Image);
    };
    // An unlit lamp leaves its layer black, which LayerConstantAlpha relies on when A is dark.
    if (firstBrightness > 0)
        draw(layers.First, first);
    if (secondBrightness > 0)
        draw(layers.Second, second);
    return blend(layers.Second, layers.First, LayerConstantAlpha(brightnessA, brightnessB, additive), additive);
}
