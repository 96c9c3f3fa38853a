// TImageTools: filter weights, resampling, dimmed grey copies, quarter turns and smoothing.

#include "app/ImageTools.h"
#include "common/DialogScript.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using TFilterParams = TImageTools::TFilterParams;
// The Mitchell filter reaches two pixels to either side, so a support of 2.0 covers it fully.
const TFilterParams Mitchell2(TImageTools::fMitchell, 2.0);

// QImage leaves the pixels of a new picture undefined, so it is filled at once. The format is the
// 24-bit one that Resample itself converts to.
QImage Rgb(int w, int h, QRgb fill = qRgb(0, 0, 0))
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(fill);
    return image;
}

// A picture with a grey ramp along the row: pixel x has grey values[x].
QImage GreyRow(std::initializer_list<int> values, int height = 1)
{
    QImage image = Rgb(int(values.size()), height);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        for (int v : values)
            image.setPixel(x++, y, qRgb(v, v, v));
    }
    return image;
}

// One channel is enough for the grey pictures these tests look at, as red, green and blue are
// equal there.
std::vector<int> RedRow(const QImage& image, int y)
{
    std::vector<int> row;
    for (int x = 0; x < image.width(); ++x)
        row.push_back(qRed(image.pixel(x, y)));
    return row;
}

} // namespace

TEST(ImageTools, FilterValuesAtKnownPoints)
{
    EXPECT_NEAR(TImageTools::FilterValue(TImageTools::fMitchell, 0.5), 0.534722, 1e-6);
    EXPECT_NEAR(TImageTools::FilterValue(TImageTools::fMitchell, -1.5), -0.034722, 1e-6);
    // At distances 0 and 1 the weights are 16/18 and 1/18. A pixel and its two neighbours thus add
    // up to 18/18, which keeps an even area at its brightness.
    EXPECT_NEAR(TImageTools::FilterValue(TImageTools::fMitchell, 0.0), 16.0 / 18.0, 1e-12);
    EXPECT_NEAR(TImageTools::FilterValue(TImageTools::fMitchell, 1.0), 1.0 / 18.0, 1e-12);
    // The box leaves out its lower end and includes its upper one. A point exactly between two
    // pixels therefore belongs to one of them and isn't counted twice.
    EXPECT_EQ(TImageTools::FilterValue(TImageTools::fBox, -0.5), 0.0);
    EXPECT_EQ(TImageTools::FilterValue(TImageTools::fBox, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(TImageTools::FilterValue(TImageTools::fTriangle, 0.25), 0.75);
    EXPECT_DOUBLE_EQ(TImageTools::FilterValue(TImageTools::fHermite, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(TImageTools::FilterValue(TImageTools::fBell, 1.0), 0.125);
    EXPECT_DOUBLE_EQ(TImageTools::FilterValue(TImageTools::fBSpline, 0.0), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(TImageTools::FilterValue(TImageTools::fLanczos3, 0.0), 1.0);
    // Here the filter passes through a zero of the sine, which floating point meets only nearly,
    // hence the tolerance. At 3.0 the filter ends and the value is exactly 0.
    EXPECT_NEAR(TImageTools::FilterValue(TImageTools::fLanczos3, 2.0), 0.0, 1e-12);
    EXPECT_EQ(TImageTools::FilterValue(TImageTools::fLanczos3, 3.0), 0.0);
    // The numbers 0 and 8 stand for no filter and give 0; Resample refuses the same two further
    // down.
    EXPECT_EQ(TImageTools::FilterValue(0, 0.0), 0.0);
    EXPECT_EQ(TImageTools::FilterValue(8, 0.0), 0.0);
}

TEST(ImageTools, MitchellContributorsThreeToFive)
{
    Vector<TImageTools::TCList> lists;
    // The scale compares the steps between pixels and not the pixel counts: (5 - 1) / (3 - 1) = 2.
    // The first and last pixels of both rows therefore lie on each other.
    const double scale = TImageTools::SideScale(3, 5);
    EXPECT_DOUBLE_EQ(scale, 2.0);
    TImageTools::MakeContributors(lists, 3, 5, scale, Mitchell2);
    ASSERT_EQ(lists.Count(), 5);
    // Destination pixel 1 lies at 1 / 2 = 0.5 in the source. The pixels -1, 0, 1 and 2 are 1.5,
    // 0.5, 0.5 and 1.5 away, and their weights add up to 1.
    const TImageTools::TCList& col1 = lists[1];
    ASSERT_EQ(col1.Count, 4);
    const int pixels[] = {1, 0, 1, 2}; // source -1 reflected onto 1
    const double weights[] = {-0.034722, 0.534722, 0.534722, -0.034722};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(col1.Contributors[k].Pixel, pixels[k]) << k;
        EXPECT_NEAR(col1.Contributors[k].Weight, weights[k], 1e-6) << k;
    }
}

TEST(ImageTools, ResampleThreeToFiveAndSameSize)
{
    TImageTools tools;
    QImage source = GreyRow({0, 100, 200}, 3);
    QImage dest = Rgb(5, 5);
    ASSERT_TRUE(tools.Resample(source, dest, Mitchell2, false));
    // 100/18 + 100/18; 0.534722 x 100 - 0.034722 x (100 + 200); ...
    const std::vector<int> expected{11, 43, 100, 153, 194};
    // The three source rows are equal and the weights add up to 1, so the vertical pass must leave
    // each of the five rows the same.
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(RedRow(dest, y), expected) << y;

    // Same size: 16/18 of the own pixel plus 1/18 of each neighbour.
    QImage row = GreyRow({0, 0, 180, 0, 0});
    QImage same = Rgb(5, 1);
    ASSERT_TRUE(tools.Resample(row, same, Mitchell2, false));
    EXPECT_EQ(RedRow(same, 0), (std::vector<int>{0, 10, 160, 10, 0}));
}

namespace {

// The two passes written plainly in double precision, one pixel at a time.
QImage ReferenceResample(const QImage& source, QSize size, TFilterParams params)
{
    // Works along one axis and takes its weights from MakeContributors, as the class offers them.
    // The comparison therefore checks how the passes apply the weights; the weights themselves are
    // checked by the tests above.
    auto pass = [&](const QImage& in, int outW, int outH, bool horizontal) {
        const int inSize = horizontal ? in.width() : in.height();
        const int outSize = horizontal ? outW : outH;
        Vector<TImageTools::TCList> lists;
        TImageTools::MakeContributors(lists, inSize, outSize, TImageTools::SideScale(inSize, outSize), params);
        QImage out = Rgb(outW, outH);
        for (int y = 0; y < outH; ++y)
            for (int x = 0; x < outW; ++x) {
                const TImageTools::TCList& list = lists[horizontal ? x : y];
                double sum[3] = {0, 0, 0};
                for (int k = 0; k < list.Count; ++k) {
                    const TImageTools::TContributor& c = list.Contributors[k];
                    // The contributor's number replaces the coordinate along the axis being
                    // resampled, while the other coordinate stays that of the output pixel.
                    const QRgb p = horizontal ? in.pixel(c.Pixel, y) : in.pixel(x, c.Pixel);
                    sum[0] += c.Weight * qRed(p);
                    sum[1] += c.Weight * qGreen(p);
                    sum[2] += c.Weight * qBlue(p);
                }
                int v[3];
                // Limiting comes before rounding, so the result stays within 0 to 255 even where
                // negative weights push the sum beyond these ends.
                for (int ch = 0; ch < 3; ++ch)
                    v[ch] = int(std::floor(std::max(0.0, std::min(255.0, sum[ch])) + 0.5));
                out.setPixel(x, y, qRgb(v[0], v[1], v[2]));
            }
        return out;
    };
    // Width first, then height, with the picture between them rounded to whole channel values.
    // Another order or an unrounded intermediate could differ by a step, and the test allows no
    // difference.
    const QImage between = pass(source, size.width(), source.height(), true);
    return pass(between, size.width(), size.height(), false);
}

} // namespace

TEST(ImageTools, MatchesThePlainTwoPassResampling)
{
    // Large pictures are split over several threads; small ones run in one.
    struct Case { QSize from, to; TFilterParams params; };
    const Case cases[] = {
        {{1200, 900}, {160, 107}, Mitchell2},
        {{7, 5}, {23, 17}, TFilterParams(TImageTools::fLanczos3, 3.0)},
        {{640, 480}, {640, 480}, TFilterParams(TImageTools::fBSpline, 2.0)},
    };
    for (const Case& c : cases) {
        QImage source = Rgb(c.from.width(), c.from.height());
        // A fixed seed and unsigned arithmetic, which wraps around by definition, give the same
        // picture in each run. Red and green come from the upper bits, while blue is a regular
        // slope that wraps at 256.
        quint32 seed = 12345;
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                source.setPixel(x, y, qRgb(seed >> 24, (seed >> 16) & 255, (x * 3 + y) & 255));
            }
        const QImage expected = ReferenceResample(source, c.to, c.params);
        TImageTools tools;
        QImage dest = Rgb(c.to.width(), c.to.height());
        ASSERT_TRUE(tools.Resample(source, dest, c.params, false));
        // The largest difference is collected over the whole picture, so that a mistake gives one
        // message per case and not one per pixel.
        int worst = 0;
        for (int y = 0; y < dest.height(); ++y)
            for (int x = 0; x < dest.width(); ++x) {
                const QRgb a = dest.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_EQ(worst, 0) << c.from.width() << "x" << c.from.height();
    }
}

TEST(ImageTools, ChannelsAreClampedNotWrapped)
{
    // A hard edge enlarged with filters that have negative lobes overshoots on both sides.
    for (uint8_t filter : {TImageTools::fMitchell, TImageTools::fLanczos3}) {
        TImageTools tools;
        QImage source = GreyRow({0, 0, 0, 255, 255, 255});
        // From 6 to 31 pixels the scale is 30 / 5 = 6, so source pixels 2 and 3, on either side of
        // the edge, lie at 12 and 18. Below 12 the row must stay dark and above 18 bright; the
        // slope between them isn't checked.
        QImage dest = Rgb(31, 1);
        ASSERT_TRUE(tools.Resample(source, dest, TFilterParams(filter, 3.0), false));
        const std::vector<int> row = RedRow(dest, 0);
        // A wrapped channel would turn the undershoot bright and the overshoot dark.
        for (size_t i = 0; i < row.size(); ++i) {
            if (i < 12) {
                EXPECT_LT(row[i], 32) << "filter " << int(filter) << " at " << i;
            }
            if (i > 18) {
                EXPECT_GT(row[i], 223) << "filter " << int(filter) << " at " << i;
            }
        }
        EXPECT_EQ(row.front(), 0);
        EXPECT_EQ(row.back(), 255);
    }
}

TEST(ImageTools, KeyColourStaysClean)
{
    const QRgb key = qRgb(230, 230, 230);
    // An upright bar in columns 3 to 5 on a background of the key colour, which is also the colour
    // the tool starts with.
    QImage source = Rgb(8, 8, key);
    for (int y = 0; y < 8; ++y)
        for (int x = 3; x < 6; ++x)
            source.setPixel(x, y, qRgb(200, 20, 20));
    TImageTools tools;
    EXPECT_EQ(tools.KeyColour(), key);
    QImage dest = Rgb(13, 13);
    ASSERT_TRUE(tools.Resample(source, dest, Mitchell2, true));
    const double scale = TImageTools::SideScale(8, 13);
    int keyPixels = 0, mixed = 0;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            // Dividing by the scale and cutting off the fraction gives the source pixel that
            // decides: where it has the key colour, the result must have exactly this colour, with
            // nothing of the bar mixed in.
            const QRgb nearest = source.pixel(int(x / scale), int(y / scale));
            if (nearest == key) {
                EXPECT_EQ(dest.pixel(x, y), QColor(key).rgb()) << x << "," << y;
                ++keyPixels;
            } else if (dest.pixel(x, y) != qRgb(200, 20, 20)) {
                ++mixed; // next to the background the filter still mixes it in
            }
        }
    // Both counters must have moved, or one of the two branches was never taken and the loop
    // proved nothing about it.
    EXPECT_GT(keyPixels, 0);
    EXPECT_GT(mixed, 0);

    // Without keepKeyColour the background next to the glyph is mixed, not kept.
    QImage plain = Rgb(13, 13);
    ASSERT_TRUE(tools.Resample(source, plain, Mitchell2, false));
    EXPECT_NE(plain, dest);
}

TEST(ImageTools, OnePixelSmallAndOddInputsAreSafe)
{
    // Created before the resampling, because its reports are read only after the calls below have
    // run.
    FatalErrorRecorder fatal;
    TImageTools tools;
    const QRgb colour = qRgb(10, 120, 250);
    struct Case { int sw, sh, dw, dh; };
    // A side of one pixel has no step between pixels from which a scale could be formed, so each
    // direction needs a rule of its own for it. The cases have such sides in the source, in the
    // destination and in both.
    const Case cases[] = {{1, 1, 5, 5}, {5, 5, 1, 1}, {1, 7, 4, 3}, {2, 1, 100, 1},
                          {3, 3, 1, 2}, {400, 3, 2, 2}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        QImage source = Rgb(c.sw, c.sh, colour);
        QImage dest = Rgb(c.dw, c.dh);
        // The box with a support of 0.5 is the narrowest choice, where a destination pixel could
        // most easily end up without a contributor. It would then show as black and miss the
        // colour checked below for Mitchell if that call left it so.
        ASSERT_TRUE(tools.Resample(source, dest, TFilterParams(TImageTools::fBox, 0.5), false));
        ASSERT_TRUE(tools.Resample(source, dest, Mitchell2, false));
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                const QColor got = dest.pixelColor(x, y);
                EXPECT_NEAR(got.red(), 10, 2) << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh;
                EXPECT_NEAR(got.blue(), 250, 3) << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh;
            }
    }
    // A support below the filter's radius (Lanczos3 has 3) needs more contributors than the
    // support alone allows: still no range error.
    QImage source = GreyRow({0, 50, 100, 150, 200, 250}, 2);
    QImage dest = Rgb(17, 5);
    EXPECT_TRUE(tools.Resample(source, dest, TFilterParams(TImageTools::fLanczos3, 0.6), false));
    EXPECT_TRUE(fatal.Reports().isEmpty());

    // Unknown filters and empty pictures leave the destination as it was.
    QImage untouched = Rgb(4, 4, qRgb(1, 2, 3));
    for (uint8_t filter : {uint8_t(0), uint8_t(8)})
        EXPECT_FALSE(tools.Resample(source, untouched, TFilterParams(filter, 2.0), false));
    // A QImage made without a size is null. Resample returns false for it, and the comparison
    // below shows that none of the three refused calls wrote to the destination.
    QImage empty;
    EXPECT_FALSE(tools.Resample(empty, untouched, Mitchell2, false));
    EXPECT_EQ(untouched, Rgb(4, 4, qRgb(1, 2, 3)));
}

TEST(ImageTools, ConvertsToTwentyFourBits)
{
    TImageTools tools;
    QImage source(4, 4, QImage::Format_ARGB32);
    source.fill(qRgb(50, 60, 70));
    QImage dest(2, 2, QImage::Format_Indexed8);
    // The colour table has to be set before the fill, since an indexed picture stores positions in
    // this table and 0 must exist in it.
    dest.setColorTable({qRgb(0, 0, 0)});
    dest.fill(0);
    ASSERT_TRUE(tools.Resample(source, dest, Mitchell2, false));
    // Resample converts both arguments in place. A caller's source picture therefore has another
    // format afterwards, not just the destination.
    EXPECT_EQ(source.format(), QImage::Format_RGB888);
    EXPECT_EQ(dest.format(), QImage::Format_RGB888);
    EXPECT_EQ(dest.pixel(1, 1), qRgb(50, 60, 70));
}

TEST(ImageTools, DimmedGrayMapsOnto153To230)
{
    TImageTools tools;
    struct Case { int low, high; };
    // The darkest grey of the picture goes to 153, the brightest to 230, and the rest in
    // proportion over the 77 steps between. For 100 to 200 the middle is 153 + 50 x 77 / 100 =
    // 191.5, for 0 to 255 it is 153 + 127 x 77 / 255 = 191.3, hence the tolerance of 1.
    for (Case c : {Case{0, 255}, Case{100, 200}}) {
        QImage image = GreyRow({c.low, (c.low + c.high) / 2, c.high});
        tools.MakeDimmedGray(image);
        EXPECT_EQ(image.pixel(0, 0), qRgb(153, 153, 153));
        EXPECT_EQ(image.pixel(2, 0), qRgb(230, 230, 230));
        const int mid = qRed(image.pixel(1, 0));
        EXPECT_NEAR(mid, 191, 1);
        EXPECT_EQ(qGreen(image.pixel(1, 0)), mid);
    }
    // Colours become their grey first: pure red (grey 76) and white (255).
    QImage colours = Rgb(2, 1);
    colours.setPixel(0, 0, qRgb(255, 0, 0));
    colours.setPixel(1, 0, qRgb(255, 255, 255));
    tools.MakeDimmedGray(colours);
    EXPECT_EQ(colours.pixel(0, 0), qRgb(153, 153, 153));
    EXPECT_EQ(colours.pixel(1, 0), qRgb(230, 230, 230));

    // A single grey (or a single pixel) has no spread: kept inside 153..230, no division by 0.
    struct Single { QRgb in; int out; };
    // With no spread the grey is kept and only limited to the range: 0 rises to 153, 200 stays,
    // 255 falls to 230.
    for (Single s : {Single{qRgb(0, 0, 0), 153}, Single{qRgb(200, 200, 200), 200},
                     Single{qRgb(255, 255, 255), 230}}) {
        QImage flat = Rgb(3, 2, s.in);
        tools.MakeDimmedGray(flat);
        EXPECT_EQ(flat, Rgb(3, 2, qRgb(s.out, s.out, s.out)));
        QImage one = Rgb(1, 1, s.in);
        tools.MakeDimmedGray(one);
        EXPECT_EQ(one.pixel(0, 0), qRgb(s.out, s.out, s.out));
    }
}

TEST(ImageTools, QuarterTurns)
{
    TImageTools tools;
    QImage image = Rgb(2, 3);
    // Each pixel carries its own place, x in red and y in green, so its colour tells after a turn
    // where it came from.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            image.setPixel(x, y, qRgb(x, y, 7));
    QImage cw = image;
    // Turned clockwise, the old pixel (x, y) goes to (2 - y, x), as the picture is 3 high. The old
    // (0, 0) lands at (2, 0) and the old (1, 2) at (0, 1).
    tools.Rotate90(cw, true);
    ASSERT_EQ(cw.size(), QSize(3, 2));
    EXPECT_EQ(cw.pixel(2, 0), qRgb(0, 0, 7)); // old top-left at the top right
    EXPECT_EQ(cw.pixel(0, 1), qRgb(1, 2, 7)); // old bottom-right at the bottom left
    QImage ccw = image;
    tools.Rotate90(ccw, false);
    ASSERT_EQ(ccw.size(), QSize(3, 2));
    EXPECT_EQ(ccw.pixel(0, 1), qRgb(0, 0, 7)); // old top-left at the bottom left
    // A turn back, and four turns, give the picture again.
    tools.Rotate90(cw, false);
    EXPECT_EQ(cw, image);
    QImage four = image;
    for (int i = 0; i < 4; ++i)
        tools.Rotate90(four, true);
    EXPECT_EQ(four, image);
}

TEST(ImageTools, Smoothing)
{
    TImageTools tools;
    // Each pixel becomes a quarter of either neighbour plus half of itself, with the fraction
    // dropped: 255 / 4 gives 63 and 255 / 2 gives 127. The neighbours must be the old values; with
    // the 63 already written on the left, the middle would come to (63 + 510) / 4 = 143.
    QImage row = GreyRow({0, 0, 255, 0, 0}, 3);
    tools.SmoothHorizontal(row);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(RedRow(row, y), (std::vector<int>{0, 63, 127, 63, 0}));

    // Vertically from the unchanged rows: a bright middle row spreads to both neighbours.
    QImage column = Rgb(1, 5);
    column.setPixel(0, 2, qRgb(255, 255, 255));
    tools.SmoothVertical(column);
    const int expected[] = {0, 63, 127, 63, 0};
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(qBlue(column.pixel(0, y)), expected[y]) << y;

    // Edges average with their one neighbour; one-pixel sides are left alone.
    QImage edge = GreyRow({100, 200});
    tools.Smooth(edge);
    EXPECT_EQ(RedRow(edge, 0), (std::vector<int>{150, 150}));
    QImage one = Rgb(1, 1, qRgb(9, 9, 9));
    tools.Smooth(one);
    EXPECT_EQ(one.pixel(0, 0), qRgb(9, 9, 9));
}
