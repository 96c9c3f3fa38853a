// The screen simulation without its window: geometry, the software and the layer blend, the
// frame rules, the pictures of slots without picture (placeholders and slot colours), captions
// and still pictures, and where the window goes.

#include "GraphShow.h"
#include "common/DialogScript.h"
#include "graph/ScreenBlend.h"
#include "graph/ScreenSimulation.h"
#include "graph/ScreenSimulationPlacement.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>

namespace {

QImage Uniform(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

QImage Black(int side) { return Uniform(side, side, Qt::black); }

// A picture of the orientation for the screen's geometry (S x p, p x S, p x p).
QImage PictureOf(const TScreenGeometry& g, TPictureOrientation o, QColor colour)
{
    const QSize size = o == poLandscape ? QSize(g.S, g.p) : o == poPortrait ? QSize(g.p, g.S) : QSize(g.p, g.p);
    return Uniform(size.width(), size.height(), colour);
}

QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// Channels equal within a tolerance.
::testing::AssertionResult Near(QColor actual, QColor expected, int tolerance = 0)
{
    if (std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance &&
        std::abs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.red() << ", " << actual.green() << ", " << actual.blue()
                                         << ") is not (" << expected.red() << ", " << expected.green() << ", "
                                         << expected.blue() << ")";
}

// The centre of cell (row band, column band) of the 3 x 3 cut at o and e.
QPoint CellCentre(const TScreenGeometry& g, int rowBand, int columnBand)
{
    const int mids[3] = {g.o / 2, (g.o + g.e) / 2, (g.e + g.S) / 2};
    return QPoint(mids[columnBand], mids[rowBand]);
}

bool Covers(TPictureOrientation o, int rowBand, int columnBand)
{
    switch (o) {
    case poLandscape: return rowBand == 1;
    case poPortrait: return columnBand == 1;
    default: return rowBand == 1 && columnBand == 1;
    }
}

} // namespace

TEST(ScreenGeometry, SidesAndTheirBands)
{
    struct Case {
        int S, p, o, e;
    };
    for (const Case c : {Case{360, 240, 60, 300}, Case{363, 242, 61, 305}, Case{1080, 720, 180, 900}}) {
        SCOPED_TRACE(c.S);
        const TScreenGeometry g = TScreenGeometry::OfSide(c.S);
        EXPECT_EQ(g.p, c.p);
        EXPECT_EQ(g.o, c.o);
        EXPECT_EQ(g.e, c.e);
    }
    const TScreenGeometry g = TScreenGeometry::OfSide(360);
    EXPECT_EQ(g.Region(4), QRect(60, 60, 240, 240));
    EXPECT_EQ(g.Region(8), QRect(300, 300, 60, 60));
    EXPECT_EQ(g.Region(9), QRect(0, 60, 360, 240));
    EXPECT_EQ(g.Region(10), QRect(60, 0, 240, 360));
    EXPECT_EQ(GetPictureOrientation(QImage(3, 2, QImage::Format_RGB888)), poLandscape);
    EXPECT_EQ(GetPictureOrientation(QImage(2, 3, QImage::Format_RGB888)), poPortrait);
    EXPECT_EQ(GetPictureOrientation(QImage(2, 2, QImage::Format_RGB888)), poSquare);
}

TEST(SoftwareBlend, ChannelArithmetic)
{
    // (A wA + B wB) >> 8, capped at 255: a lamp at 255 gives 255/256 of the value
    struct Case {
        int value, brightnessA, brightnessB, expected;
    };
    const TScreenGeometry g = TScreenGeometry::OfSide(360);
    for (const Case c : {Case{100, 255, 255, 199}, Case{200, 255, 255, 255}, Case{200, 255, 0, 199},
                         Case{200, 0, 255, 199}, Case{200, 128, 64, 150}, Case{200, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.brightnessA << " " << c.brightnessB);
        const QImage a = PictureOf(g, poLandscape, QColor(c.value, c.value, c.value));
        const QImage b = a.copy();
        QImage scratch = Black(360);
        ComposeSoftware(scratch, g, {&a, poLandscape}, c.brightnessA, {&b, poLandscape}, c.brightnessB);
        EXPECT_TRUE(Near(At(scratch, 180, 180), QColor(c.expected, c.expected, c.expected)));
    }
}

TEST(SoftwareBlend, EveryOrientationPairProbedPerCell)
{
    // A in red, B in green: a cell covered by both mixes both, by one shows that one, by none is
    // black; corners are never covered
    const TScreenGeometry g = TScreenGeometry::OfSide(360);
    const std::array<TPictureOrientation, 3> kinds{poLandscape, poPortrait, poSquare};
    for (TPictureOrientation oa : kinds)
        for (TPictureOrientation ob : kinds) {
            const QImage a = PictureOf(g, oa, QColor(100, 0, 0));
            const QImage b = PictureOf(g, ob, QColor(0, 100, 0));
            QImage scratch = Uniform(360, 360, Qt::white);
            ComposeSoftware(scratch, g, {&a, oa}, 255, {&b, ob}, 255);
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column) {
                    SCOPED_TRACE(testing::Message() << "A " << int(oa) << " B " << int(ob) << " cell " << row << ","
                                                    << column);
                    const QPoint p = CellCentre(g, row, column);
                    const QColor expected(Covers(oa, row, column) ? 99 : 0, Covers(ob, row, column) ? 99 : 0, 0);
                    EXPECT_TRUE(Near(At(scratch, p.x(), p.y()), expected));
                }
        }
}

TEST(SoftwareBlend, CornersBlackedOnlyWhenPixel30IsLit)
{
    const TScreenGeometry g = TScreenGeometry::OfSide(360);
    const QImage a = PictureOf(g, poLandscape, Qt::gray), b = a.copy();
    QImage lit = Uniform(360, 360, Qt::white);
    ComposeSoftware(lit, g, {&a, poLandscape}, 255, {&b, poLandscape}, 255);
    for (QPoint corner : {QPoint(5, 5), QPoint(354, 5), QPoint(5, 354), QPoint(354, 354)})
        EXPECT_TRUE(Near(At(lit, corner.x(), corner.y()), Qt::black));

    // pixel (30, 30) black: the corners are left as they are
    QImage dark = Uniform(360, 360, Qt::white);
    dark.setPixel(30, 30, qRgb(0, 0, 0));
    ComposeSoftware(dark, g, {&a, poLandscape}, 255, {&b, poLandscape}, 255);
    EXPECT_TRUE(Near(At(dark, 354, 354), Qt::white));
}

TEST(SoftwareBlend, LandscapeAfterPortraitRepaintsTopAndBottomMiddle)
{
    const TScreenGeometry g = TScreenGeometry::OfSide(360);
    const QImage portrait = PictureOf(g, poPortrait, QColor(200, 200, 200));
    const QImage landscape = PictureOf(g, poLandscape, QColor(200, 200, 200));
    QImage scratch = Black(360);
    ComposeSoftware(scratch, g, {&portrait, poPortrait}, 255, {&portrait, poPortrait}, 255);
    ASSERT_FALSE(Near(At(scratch, 180, 10), Qt::black));
    // both landscape: regions 1 and 7 black
    ComposeSoftware(scratch, g, {&landscape, poLandscape}, 255, {&landscape, poLandscape}, 255);
    EXPECT_TRUE(Near(At(scratch, 180, 10), Qt::black));
    EXPECT_TRUE(Near(At(scratch, 180, 350), Qt::black));
    // the portrait still lit on lamp A: regions 1 and 7 show it alone
    ComposeSoftware(scratch, g, {&portrait, poPortrait}, 128, {&landscape, poLandscape}, 255);
    EXPECT_TRUE(Near(At(scratch, 180, 10), QColor(100, 100, 100)));
}

TEST(SoftwareBlend, BandLargerThanPictureReadsOnlyThePicture)
{
    // S 363: the band is 244 rows, the picture 242; a placeholder may be smaller still. Rows
    // and columns beyond a picture are black, the picture's own rows are blended.
    struct Case {
        int side;
        QSize picture;
        TPictureOrientation orientation;
    };
    for (const Case c : {Case{363, QSize(363, 242), poLandscape}, Case{363, QSize(242, 363), poPortrait},
                         Case{364, QSize(243, 243), poSquare}, Case{360, QSize(100, 50), poLandscape}}) {
        SCOPED_TRACE(c.side);
        const TScreenGeometry g = TScreenGeometry::OfSide(c.side);
        const QImage a = Uniform(c.picture.width(), c.picture.height(), QColor(0, 0, 200));
        QImage scratch = Uniform(c.side, c.side, QColor(7, 7, 7));
        ComposeSoftware(scratch, g, {&a, c.orientation}, 255, {&a, c.orientation}, 0);
        const int row = g.RowOffset(c.orientation), column = g.ColumnOffset(c.orientation);
        EXPECT_TRUE(Near(At(scratch, column, row), QColor(0, 0, 199)));
        EXPECT_TRUE(Near(At(scratch, column + c.picture.width() - 1, row + c.picture.height() - 1), QColor(0, 0, 199)));
        // beyond the picture inside the band
        const QRect band = g.Area(c.orientation);
        if (row + c.picture.height() <= band.bottom()) {
            EXPECT_TRUE(Near(At(scratch, column, row + c.picture.height()), Qt::black));
        }
        if (column + c.picture.width() <= band.right()) {
            EXPECT_TRUE(Near(At(scratch, column + c.picture.width(), row), Qt::black));
        }
    }
}

TEST(LayerBlend, ConstantAlphaAndResults)
{
    EXPECT_EQ(LayerConstantAlpha(0, 128, false), 127);
    EXPECT_EQ(LayerConstantAlpha(200, 55, false), 200);
    EXPECT_EQ(LayerConstantAlpha(255, 128, true), 128);

    struct Case {
        int brightnessA, brightnessB;
        bool additive;
        QColor expected; // A is (100, 0, 0), B is (0, 200, 0)
    };
    const TScreenGeometry g = TScreenGeometry::OfSide(360);
    const QImage a = PictureOf(g, poLandscape, QColor(100, 0, 0));
    const QImage b = PictureOf(g, poLandscape, QColor(0, 200, 0));
    for (const Case c : {
             Case{0, 128, false, QColor(0, 100, 0)},     // B x 128/255
             Case{200, 0, false, QColor(78, 0, 0)},      // A x 200/255
             Case{200, 55, false, QColor(78, 43, 0)},    // A a + B (1 - a)
             Case{255, 128, true, QColor(100, 100, 0)},  // A at full value plus B x b
             Case{0, 255, true, QColor(0, 200, 0)},
         }) {
        SCOPED_TRACE(testing::Message() << c.brightnessA << " " << c.brightnessB << " " << c.additive);
        TBlendLayers layers;
        layers.Make(360);
        ASSERT_TRUE(ComposeLayers(layers, g, {&a, poLandscape}, c.brightnessA, {&b, poLandscape}, c.brightnessB,
                                  c.additive, PainterAlphaBlend));
        EXPECT_TRUE(Near(At(layers.Second, 180, 180), c.expected, 2));
        EXPECT_TRUE(Near(At(layers.Second, 180, 10), Qt::black));
    }
}

// ---- the simulation over a show and its graph ------------------------------------------------

namespace {

// Three steps on slots 1, 2, 3 (no pictures, so each shows its slot colour), the graph's curves
// built, and a frame table written by the test.
struct SimulationShow {
    TGraphShow Show;
    TScreenSimulation Simulation{Show.Show.Tables, Show.Show.Settings, Show.Graph};
    struct View : TScreenSimulationView {
        bool Run = false;
        QString Caption;
        bool SimulationRunActive() const override { return Run; }
        void SetCaption(const QString& caption) override { Caption = caption; }
    } Window;

    explicit SimulationShow(const QString& steps = QStringLiteral("0 | 0 | 0 | 0"), std::uint8_t blendMode = 0)
        : Show(steps)
    {
        TShowFixture& f = Show.Show;
        const int count = int(steps.count(u'|')) + 1;
        for (int n = 1; n <= count; ++n)
            if (!f.Tables.IsNullRow(n))
                f.Set(n, QStringLiteral("SlideNo"), n);
        f.Settings.BlendMode = blendMode;
        f.Settings.ShowSlidesWithText = false;
        Show.Build();
        Simulation.View.Set(&Window);
        Simulation.Prepare(0, 360, false);
    }

    // The frame table: one (StepA, BrightnessA, StepB, BrightnessB) per column from 1.
    void Frames(const std::vector<std::array<int, 4>>& frames)
    {
        Show.Graph.FadeSteps = Vector<FadeStep>(1, int(frames.size()));
        int x = 1;
        for (const auto& f : frames) {
            FadeStep& s = Show.Graph.FadeSteps[x++];
            s.StepA = f[0];
            s.BrightnessA = std::uint8_t(f[1]);
            s.StepB = f[2];
            s.BrightnessB = std::uint8_t(f[3]);
        }
    }
    int FirstColumnOfStep1() const { return Show.Graph.LightCurves[1].CurvePoints[1].X; }
    QColor Centre() const { return At(Simulation.Image, 180, 180); }
};

QColor Scaled(QColor c, int brightness)
{
    return QColor((c.red() * brightness) >> 8, (c.green() * brightness) >> 8, (c.blue() * brightness) >> 8);
}

} // namespace

TEST(ScreenSimulationFrames, SkipFlagAndUnchangedBrightnesses)
{
    SimulationShow s;
    const int first = s.FirstColumnOfStep1();
    ASSERT_GE(first, 1);
    // columns up to step 1's first column, equal brightnesses, then a dissolve, then equal
    // brightnesses with other steps
    std::vector<std::array<int, 4>> table;
    for (int x = 1; x <= first; ++x)
        table.push_back({0, 0, 1, 255});
    table.push_back({1, 255, 2, 0});
    table.push_back({1, 128, 2, 128});
    table.push_back({2, 128, 3, 128});
    s.Frames(table);
    for (int x = 1; x <= first; ++x)
        EXPECT_TRUE(s.Simulation.ShowFrame(x, 0)) << "column " << x << " up to step 1's first column draws";
    EXPECT_TRUE(Near(s.Centre(), Scaled(SlotColor(1), 255)));

    // the frame after the sync callback's flag is not drawn, the next one is
    s.Simulation.SkipNextFrame = true;
    EXPECT_FALSE(s.Simulation.ShowFrame(first + 1, 0));
    EXPECT_FALSE(s.Simulation.SkipNextFrame);
    EXPECT_EQ(s.Simulation.LastColumn, first + 1);
    EXPECT_TRUE(s.Simulation.ShowFrame(first + 2, 0));
    EXPECT_TRUE(Near(s.Centre(), QColor(((SlotColor(1).red() * 128) + (SlotColor(2).red() * 128)) >> 8,
                                        ((SlotColor(1).green() * 128) + (SlotColor(2).green() * 128)) >> 8, 0)));
    // equal brightnesses on the next column: nothing drawn although the steps changed
    const int drawn = s.Simulation.FramesDrawn;
    EXPECT_FALSE(s.Simulation.ShowFrame(first + 3, 0));
    EXPECT_EQ(s.Simulation.FramesDrawn, drawn);
    EXPECT_EQ(s.Simulation.LastStepA, 1);
    // a repaint draws the last frame all the same
    s.Simulation.ForcedRepaint = true;
    EXPECT_TRUE(s.Simulation.ShowFrame(first + 3, 0));
}

TEST(ScreenSimulationFrames, FrameModesMoveTheLamps)
{
    SimulationShow s;
    s.Frames({{1, 0, 2, 200}, {1, 100, 2, 150}, {1, 200, 2, 0}, {1, 200, 2, 60}});
    // mode 2 (ending) with lamp A dark: B's slide in A's place at B's brightness, nothing on B
    ASSERT_TRUE(s.Simulation.ShowFrame(1, 2));
    EXPECT_EQ(s.Simulation.StepA, 2);
    EXPECT_EQ(s.Simulation.BrightnessA, 200);
    EXPECT_EQ(s.Simulation.StepB, 0);
    EXPECT_TRUE(Near(s.Centre(), Scaled(SlotColor(2), 200)));
    // mode 2 with lamp A lit: A stays, B goes dark
    ASSERT_TRUE(s.Simulation.ShowFrame(2, 2));
    EXPECT_EQ(s.Simulation.StepA, 1);
    EXPECT_TRUE(Near(s.Centre(), Scaled(SlotColor(1), 100)));
    // mode 1 (a later start): lamp A suppressed
    ASSERT_TRUE(s.Simulation.ShowFrame(4, 1));
    EXPECT_EQ(s.Simulation.StepA, 0);
    EXPECT_TRUE(Near(s.Centre(), Scaled(SlotColor(2), 60)));
}

TEST(ScreenSimulationFrames, PicturesFollowTheStepPair)
{
    SimulationShow s;
    s.Frames({{1, 100, 2, 150}, {2, 100, 3, 150}, {2, 90, 4, 150}, {2, 80, 4, 150}});
    ASSERT_TRUE(s.Simulation.ShowFrame(1, 0));
    EXPECT_TRUE(Near(At(s.Simulation.PictureA, 10, 10), SlotColor(1)));
    EXPECT_TRUE(Near(At(s.Simulation.PictureB, 10, 10), SlotColor(2)));
    // the outgoing lamp takes over the incoming one's slide
    ASSERT_TRUE(s.Simulation.ShowFrame(2, 0));
    EXPECT_TRUE(Near(At(s.Simulation.PictureA, 10, 10), SlotColor(2)));
    EXPECT_TRUE(Near(At(s.Simulation.PictureB, 10, 10), SlotColor(3)));
    // lamp A keeps its slide while only lamp B's step changes (an embedded step)
    ASSERT_TRUE(s.Simulation.ShowFrame(3, 0));
    EXPECT_TRUE(Near(At(s.Simulation.PictureA, 10, 10), SlotColor(2)));
    EXPECT_TRUE(Near(At(s.Simulation.PictureB, 10, 10), SlotColor(4)));

    // the same pair keeps its pictures; the run start (pair -1) loads both again
    s.Simulation.PictureA.fill(Qt::white);
    s.Simulation.PictureB.fill(Qt::white);
    ASSERT_TRUE(s.Simulation.ShowFrame(4, 0));
    EXPECT_TRUE(Near(At(s.Simulation.PictureA, 10, 10), Qt::white));
    s.Simulation.LastStepA = s.Simulation.LastStepB = -1;
    s.Simulation.ForcedRepaint = true;
    ASSERT_TRUE(s.Simulation.ShowFrame(4, 0));
    EXPECT_TRUE(Near(At(s.Simulation.PictureA, 10, 10), SlotColor(2)));
    EXPECT_TRUE(Near(At(s.Simulation.PictureB, 10, 10), SlotColor(4)));
}

TEST(ScreenSimulationFrames, FailedLayerBlendSwitchesToSoftwareForGood)
{
    SimulationShow s(QStringLiteral("0 | 0"), 1);
    ASSERT_EQ(s.Simulation.BlendMode, 1);
    ASSERT_TRUE(s.Simulation.Layers.Made());
    s.Frames({{1, 255, 2, 0}, {1, 0, 2, 255}});
    int calls = 0;
    s.Simulation.AlphaBlend = [&calls](QImage&, const QImage&, int, bool) {
        ++calls;
        return false;
    };
    ASSERT_TRUE(s.Simulation.ShowFrame(1, 0));
    EXPECT_EQ(s.Show.Show.Settings.BlendMode, 0);
    EXPECT_EQ(s.Simulation.BlendMode, 0);
    EXPECT_FALSE(s.Simulation.Layers.Made());
    // the failed frame is shown from the software blend, and so are the next ones
    EXPECT_TRUE(Near(s.Centre(), Scaled(SlotColor(1), 255)));
    ASSERT_TRUE(s.Simulation.ShowFrame(2, 0));
    EXPECT_TRUE(Near(s.Centre(), Scaled(SlotColor(2), 255)));
    EXPECT_EQ(calls, 1);
}

TEST(ScreenSimulationFrames, LayerModeAdditiveStep)
{
    // light function 1 (fade in) is additive: A at full value plus B x b
    SimulationShow s(QStringLiteral("0 | 1 | 0"), 1);
    ASSERT_EQ(s.Show.Graph.LightCurves[2].CurveKind, 2);
    s.Frames({{1, 255, 2, 128}});
    ASSERT_TRUE(s.Simulation.ShowFrame(1, 0));
    EXPECT_TRUE(s.Simulation.Additive);
    const QColor a = SlotColor(1), b = SlotColor(2);
    EXPECT_TRUE(Near(s.Centre(), QColor(std::min(255, a.red() + b.red() * 128 / 255),
                                        std::min(255, a.green() + b.green() * 128 / 255),
                                        std::min(255, a.blue() + b.blue() * 128 / 255)),
                     2));
}

TEST(ScreenSimulationPictures, PlaceholdersCycleBySlotAndFormat)
{
    QTemporaryDir dir;
    const QImage picture = Uniform(36, 24, Qt::blue);
    ASSERT_TRUE(picture.save(dir.filePath("Slide_001_qf.jpg"), "JPEG"));
    ASSERT_TRUE(picture.save(dir.filePath("Slide_002_qf.jpeg"), "JPEG"));
    ASSERT_TRUE(picture.save(dir.filePath("Slide_003_qf.bmp"), "BMP"));
    ASSERT_TRUE(picture.save(dir.filePath("Slide_001_hf.jpg"), "JPEG"));
    ASSERT_TRUE(picture.save(dir.filePath("Slide_003_hf.jpg"), "JPEG")); // 002 missing: one
    EXPECT_EQ(CountPlaceholders(dir.path(), "_qf"), 3);
    EXPECT_EQ(CountPlaceholders(dir.path(), "_hf"), 1);
    EXPECT_EQ(CountPlaceholders(dir.path(), "_mf"), 0);
    EXPECT_EQ(PlaceholderNumber(7), "007");
    EXPECT_EQ(PlaceholderNumber(1234), "1234");

    const QString stems[] = {"", "Slide_001_qf.jpg", "Slide_002_qf.jpeg", "Slide_003_qf.bmp",
                             "Slide_001_qf.jpg", "Slide_002_qf.jpeg", "Slide_003_qf.bmp", "Slide_001_qf.jpg"};
    for (int slide = 1; slide <= 7; ++slide)
        EXPECT_EQ(QFileInfo(GetPlaceholderFileName(dir.path(), 1, slide, 3, 0)).fileName(), stems[slide]) << slide;
    EXPECT_EQ(GetPlaceholderFileName(dir.path(), 1, 2, 0, 2), "");
    EXPECT_EQ(GetPlaceholderFileName(dir.path(), 0, 2, 3, 0), "") << "number 000 does not exist";
    EXPECT_TRUE(IsJPEGFile(dir.filePath("Slide_002_qf.jpeg")));
    EXPECT_FALSE(IsJPEGFile(dir.filePath("Slide_003_qf.bmp")));
    EXPECT_TRUE(IsBitmapFile(dir.filePath("Slide_003_qf.bmp")));
    EXPECT_FALSE(IsBitmapFile(dir.filePath("Slide_009_qf.bmp")));

    // a slot without picture takes its placeholder: with its own size in format 0, stretched
    // over the target in the larger formats
    SimulationShow s;
    s.Simulation.PlaceHolderDir = dir.path();
    s.Simulation.Prepare(0, 360, false);
    QImage target;
    s.Simulation.LoadStepPicture(1, target);
    EXPECT_EQ(target.size(), QSize(36, 24));
    EXPECT_TRUE(Near(At(target, 5, 5), Qt::blue, 8));
    s.Simulation.Prepare(1, 600, false);
    s.Simulation.LoadStepPicture(3, target);
    EXPECT_EQ(target.size(), QSize(600, 400));
}

TEST(ScreenSimulationPictures, SlotColoursWithoutPlaceholders)
{
    SimulationShow s(QStringLiteral("0 | 0 | -"));
    s.Show.Show.Set(2, "SlideNo", 16);
    struct Case {
        int progNo;
        QColor expected;
    };
    for (const Case c : {Case{1, QColor(0, 128, 0)}, Case{2, QColor(128, 0, 0)}, Case{3, Qt::black}, Case{0, Qt::black}}) {
        SCOPED_TRACE(c.progNo);
        QImage target;
        s.Simulation.LoadStepPicture(c.progNo, target);
        EXPECT_EQ(target.size(), QSize(360, 240));
        EXPECT_TRUE(Near(At(target, 100, 100), c.expected));
    }
    // a portrait slot's target is p x S
    s.Show.Show.Set(1, "SlideFormat", 1);
    QImage target;
    s.Simulation.LoadStepPicture(1, target);
    EXPECT_EQ(target.size(), QSize(240, 360));
}

TEST(ScreenSimulationStill, CaptionsAndStillPicturesInFormat0)
{
    EXPECT_EQ(ScreenSimulationCaption(true, true, 1, 0, 1), "Leinwand-Simulation aktiv: Null-Zeile");
    EXPECT_EQ(ScreenSimulationCaption(false, false, 2, 17, 5), "Leinwand-Simulation inaktiv: Magazin 2 (17), Dia 5");
    EXPECT_EQ(ScreenSimulationCaption(false, false, 2, 0, 5), "Leinwand-Simulation inaktiv: Magazin 2, Dia 5");

    SimulationShow s(QStringLiteral("0 | 0 | 0 | -"));
    struct Case {
        int slide;
        int format;
        QSize size;
        QPoint topLeft;
    };
    const Case cases[] = {{1, 0, QSize(360, 240), QPoint(0, 60)},
                          {2, 1, QSize(240, 360), QPoint(60, 0)},
                          {3, 2, QSize(240, 240), QPoint(60, 60)}};
    for (const Case& c : cases) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Uniform(c.size.width(), c.size.height(), QColor(250, 250, 250)).save(&buffer, "JPEG"));
        s.Show.Show.SetSlot(1, c.slide, "Picture", jpeg);
        s.Show.Show.SetSlot(1, c.slide, "SlideFormat", c.format);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slide);
        s.Simulation.ShowStep(c.slide);
        EXPECT_EQ(s.Window.Caption.toStdString(), "Leinwand-Simulation inaktiv: Magazin 1 (1), Dia " + std::to_string(c.slide));
        const QImage& image = s.Simulation.Image;
        EXPECT_TRUE(Near(At(image, c.topLeft.x(), c.topLeft.y()), QColor(250, 250, 250), 6));
        EXPECT_TRUE(Near(At(image, c.topLeft.x() + c.size.width() - 1, c.topLeft.y() + c.size.height() - 1),
                         QColor(250, 250, 250), 6));
        if (c.topLeft.y() > 0) {
            EXPECT_TRUE(Near(At(image, c.topLeft.x(), c.topLeft.y() - 1), Qt::black));
        }
        if (c.topLeft.x() > 0) {
            EXPECT_TRUE(Near(At(image, c.topLeft.x() - 1, c.topLeft.y()), Qt::black));
        }
    }
    // the null row: its caption, and a black screen
    s.Simulation.ShowStep(4);
    EXPECT_EQ(s.Window.Caption.toStdString(), "Leinwand-Simulation inaktiv: Null-Zeile");
    EXPECT_TRUE(Near(At(s.Simulation.Image, 180, 180), Qt::black));
    // while a run is active only the caption changes
    s.Window.Run = true;
    s.Simulation.ShowStep(1);
    EXPECT_EQ(s.Window.Caption.toStdString(), "Leinwand-Simulation aktiv: Magazin 1 (1), Dia 1");
    EXPECT_TRUE(Near(At(s.Simulation.Image, 180, 180), Qt::black));
}

TEST(ScreenSimulationPlacement, FormatsSizesAndPlaces)
{
    TScreenSimulationPlacementInput in;
    in.Monitor0 = QRect(0, 0, 1920, 1200);
    in.TimelineGraph = QRect(0, 100, 1920, 400);

    // format 0 right-aligned under the graph
    TScreenSimulationPlacement p = PlaceScreenSimulation(in);
    EXPECT_EQ(p.Format, 0);
    EXPECT_EQ(p.Side, 360);
    EXPECT_EQ(p.TopLeft, QPoint(1560, 500));

    // format 1 at monitor 0's right edge, the graph narrowed
    in.StoredFormat = 1;
    in.FrameExtra = QSize(4, 24);
    p = PlaceScreenSimulation(in);
    EXPECT_EQ(p.Format, 1);
    EXPECT_EQ(p.Side, 1176);
    EXPECT_EQ(p.TopLeft, QPoint(1920 - 1180, 0));
    EXPECT_EQ(p.TimelineGraphWidth, 1920 - 1180);

    // format 2 centred on monitor 1; with one monitor the large format for this showing
    in.StoredFormat = 2;
    in.FrameExtra = QSize(0, 0);
    in.Monitor1 = QRect(1920, 0, 1280, 1024);
    p = PlaceScreenSimulation(in);
    EXPECT_EQ(p.Format, 2);
    EXPECT_EQ(p.Side, 1024);
    EXPECT_EQ(p.TopLeft, QPoint(1920 + 128, 0));
    EXPECT_FALSE(p.TimelineGraphWidth);
    in.Monitor1.reset();
    p = PlaceScreenSimulation(in);
    EXPECT_EQ(p.Format, 1);
    EXPECT_EQ(p.Side, 1200);

    // the remote control shown: format 0 beside it, pushing it and a shown player left
    in.RemoteControlVisible = true;
    in.RemoteControl = QRect(1500, 50, 300, 700);
    in.AudioPlayerVisible = true;
    in.AudioPlayer = QRect(1400, 800, 400, 200);
    p = PlaceScreenSimulation(in);
    EXPECT_EQ(p.Format, 0);
    EXPECT_EQ(p.TopLeft, QPoint(1920 - 360, 50));
    EXPECT_EQ(p.RemoteControlTopLeft, QPoint(1500 - 240, 50));
    EXPECT_EQ(p.AudioPlayerTopLeft, QPoint(1400 - 240, 800));
    // room enough: nothing moves
    in.RemoteControl = QRect(100, 50, 300, 700);
    p = PlaceScreenSimulation(in);
    EXPECT_EQ(p.TopLeft, QPoint(400, 50));
    EXPECT_FALSE(p.RemoteControlTopLeft);
    EXPECT_FALSE(p.AudioPlayerTopLeft);
}

TEST(ScreenSimulationPlacement, WholeInTheWorkArea)
{
    // A task bar of 40 at the foot of a 1366 x 768 screen.
    TScreenSimulationPlacementInput in;
    in.Monitor0 = QRect(0, 0, 1366, 768);
    in.WorkArea0 = QRect(0, 0, 1366, 728);
    in.FrameExtra = QSize(4, 24);

    // format 1 as high as the work area, at its right edge; the graph narrowed to the rest
    in.StoredFormat = 1;
    TScreenSimulationPlacement p = PlaceScreenSimulation(in);
    EXPECT_EQ(p.Side, 728 - 24);
    EXPECT_EQ(p.TopLeft, QPoint(1366 - 708, 0));
    EXPECT_EQ(p.TimelineGraphWidth, 1366 - 708);

    // format 0 under a graph that stands on the work area's foot: moved up onto it
    in.StoredFormat = 0;
    in.TimelineGraph = QRect(0, 500, 1366, 228);
    p = PlaceScreenSimulation(in);
    EXPECT_EQ(p.TopLeft, QPoint(1366 - 364, 728 - 384));

    // beside the remote control: both (and the player) pushed left, the player kept on the screen
    in.RemoteControlVisible = true;
    in.RemoteControl = QRect(235, 0, 896, 676);
    in.AudioPlayerVisible = true;
    in.AudioPlayer = QRect(100, 368, 633, 360);
    p = PlaceScreenSimulation(in);
    EXPECT_EQ(p.TopLeft, QPoint(1366 - 364, 0));
    EXPECT_EQ(p.RemoteControlTopLeft, QPoint(1366 - 364 - 896, 0));
    EXPECT_EQ(p.AudioPlayerTopLeft, QPoint(0, 368));
}

TEST(ScreenSimulationPictures, OriginalFilesInTheLargerFormats)
{
    // the original file when the setting is on, the format is 1 or 2 and the file is there; a
    // stored Windows path, a missing file or format 0 take the stored picture
    QTemporaryDir dir;
    const QString original = dir.filePath("Original.jpg");
    ASSERT_TRUE(Uniform(900, 600, QColor(0, 200, 0)).save(original, "JPEG"));
    QByteArray stored;
    QBuffer buffer(&stored);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Uniform(360, 240, QColor(200, 0, 0)).save(&buffer, "JPEG"));

    SimulationShow s(QStringLiteral("0"));
    s.Show.Show.SetSlot(1, 1, "Picture", stored);
    struct Case {
        QString file;
        bool useOriginal;
        int format;
        QSize size;
        QColor expected;
    };
    for (const Case& c : {Case{original, true, 1, QSize(600, 400), QColor(0, 200, 0)},
                          Case{"C:\\Bilder\\Original.jpg", true, 1, QSize(600, 400), QColor(200, 0, 0)},
                          Case{original, false, 2, QSize(600, 400), QColor(200, 0, 0)},
                          Case{original, true, 0, QSize(360, 240), QColor(200, 0, 0)}}) {
        SCOPED_TRACE(c.file.toStdString() + " " + std::to_string(c.format));
        s.Show.Show.SetSlot(1, 1, "PictureFileName", c.file);
        s.Show.Show.Settings.UseOriginalPictureFiles = c.useOriginal;
        s.Simulation.Prepare(std::uint8_t(c.format), c.format == 0 ? 360 : 600, false);
        QImage target;
        s.Simulation.LoadStepPicture(1, target);
        EXPECT_EQ(target.size(), c.size);
        EXPECT_TRUE(Near(At(target, 50, 50), c.expected, 6));
    }
}
