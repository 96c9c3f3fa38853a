// What the graph draws from its records: the sync-point markers with their labels and the audio
// bands with their waveforms, loop copies, run-outs, pauses and volume lines.

#include "app/MediaFileNames.h"
#include "app/ui/ProgramBitmaps.h"
#include "audio/WaveFormCache.h"
#include "graph/GraphDrawing.h"
#include "graph/GraphShow.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::uint32_t Background = 0xF0F0F0;
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Green = qRgb(0, 255, 0);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr int BandTop = 120;
constexpr int BandBottom = 154; // 35 rows: the waveform's centre row is BandTop + 18

// The window's part as the drawing sees it: scrolled by 40 columns, 7 rows below the screen's top.
struct TFakeWindow : TTimelineGraphView {
    int Reassigned = 0;
    std::vector<int> Selected;
    void ReassignPicture() override { ++Reassigned; }
    void SelectStep(int n) override { Selected.push_back(n); }
    QPoint ScreenPointOf(const QPoint& p) override { return p + QPoint(-40, 7); }
};

// A timeline built into its records, drawn on a picture as wide as the graph.
class TDrawnGraph {
public:
    explicit TDrawnGraph(const QString& steps) : Show(steps)
    {
        TTimelineGraph& g = Show.Graph;
        g.AudioBandDrawTop[0] = BandTop;
        g.AudioBandDrawBottom[0] = BandBottom;
        g.AudioBandDrawTop[1] = BandBottom + 10;
        g.AudioBandDrawBottom[1] = BandBottom + 44;
        g.View.Set(&Window);
        Show.BuildAll();
        Canvas = std::make_unique<TImageGraphCanvas>(QSize(Show.PictureWidth(), 200), Background);
        Drawing.Canvas = Canvas.get();
        Drawing.Look.Background = Background;
        Drawing.Look.Font = QFont(QStringLiteral("DejaVu Sans"));
        Drawing.Look.Font.setPixelSize(11);
        Drawing.Look.PauseMarkerRow = 80;
        Drawing.Look.SyncMarkerRow = 95;
        Drawing.BitmapsDir = Bitmaps.path() + u'/';
        WriteProgramBitmaps(Drawing.BitmapsDir);
        Drawing.WaveFormReader = [](const QString& path) { return ReadWaveFormCache(path); };
    }

    // The waveform cache beside the audio copy of that name.
    void WriteCache(const QString& audioName, const TWaveFormCache& cache)
    {
        QFile file(WaveFormCacheName(PathInFolder(Show.AudioFolder.path(), audioName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(WaveFormCacheBytes(cache));
    }

    void DrawSections(int track = 0)
    {
        const Vector<AudioTrack>& runs = Show.Graph.AudioTracks[track];
        for (int r = 1; r <= runs.High(); ++r)
            for (int a = 1; a <= runs[r].SectionCount; ++a)
                Drawing.DrawAudioSection(track, r, a);
    }

    AudioTrack& Run(int r = 1, int track = 0) { return Show.Graph.AudioTracks[track][r]; }
    AudioTrackSection& Section(int a, int r = 1) { return Run(r).TrackSections[a]; }

    // One column of the band, top to bottom.
    QImage BandColumn(int x) const { return Canvas->Copy(QRect(x, BandTop, 1, BandBottom - BandTop + 1)); }
    bool ColumnIs(int x, QRgb colour) const
    {
        const QImage column = BandColumn(x);
        for (int y = 0; y < column.height(); ++y)
            if (column.pixel(0, y) != colour)
                return false;
        return true;
    }

    TFakeWindow Window;
    TGraphShow Show;
    QTemporaryDir Bitmaps;
    std::unique_ptr<TImageGraphCanvas> Canvas;
    TGraphDrawing Drawing{Show.Graph};
};

TWaveFormCache SteadyCache(int readings, quint16 left, quint16 right, quint16 peak)
{
    TWaveFormCache cache;
    cache.Left.fill(left, readings);
    cache.Right.fill(right, readings);
    cache.Peak = peak;
    return cache;
}

// ---- sync-point markers -------------------------------------------------------------------------

// Step 1 starts the audio and dissolves in 2 s; step 2 carries a sync point at 8 s: a 6 s wait.
TEST(GraphDrawing, SyncMarkersDrawOnceAndEraseToTheGround)
{
    TDrawnGraph g(QStringLiteral("0 af=1 | 0 sync=8 | 0"));
    TTimelineGraph& graph = g.Show.Graph;
    ASSERT_EQ(graph.LightCurves[1].SyncPointNext[0], 1);
    graph.LightCurves[1].CurvePoints[1].LineColor = 0x00FF00;
    graph.LightCurves[2].CurvePoints[1].LineColor = 0xFF0000;
    const QImage ground = g.Canvas->Image();

    QPoint screen;
    EXPECT_TRUE(g.Drawing.DrawSyncPointMarkers(1, 0, &screen));
    const QImage once = g.Canvas->Image();
    EXPECT_NE(once, ground);
    const int jump = graph.SyncJumpTargetColumn(2);
    EXPECT_EQ(screen, QPoint(jump - 40, 95 + 7));
    EXPECT_EQ(g.Window.Reassigned, 1);
    EXPECT_EQ(g.Window.Selected, std::vector<int>{2});

    // The wait marker takes its curve's colour; the labels are black, nothing is red.
    const int wait = graph.WaitPointColumn(1);
    const QImage waitMarker = g.Canvas->Copy(QRect(wait - 8, 80, 17, 13));
    int green = 0, red = 0;
    for (int y = 0; y < waitMarker.height(); ++y)
        for (int x = 0; x < waitMarker.width(); ++x) {
            const QRgb p = waitMarker.pixel(x, y);
            green += p == Green;
            EXPECT_TRUE(p == Green || p == RgbOfColorValue(Background)) << x << "," << y;
        }
    EXPECT_GT(green, 10);
    for (int y = 78; y < 120; ++y)
        for (int x = 0; x < once.width(); ++x)
            red += once.pixel(x, y) == Red;
    EXPECT_EQ(red, 0);

    EXPECT_TRUE(g.Drawing.DrawSyncPointMarkers(1, 0));
    EXPECT_EQ(g.Canvas->Image(), once) << "drawn twice equals drawn once";

    g.Drawing.EraseSyncPointMarkers(1, 0);
    EXPECT_EQ(g.Canvas->Image(), ground);
    EXPECT_EQ(g.Window.Reassigned, 3);
    EXPECT_EQ(g.Window.Selected, (std::vector<int>{2, 2, 2}));
}

// A wait below the minimum standing time, a negative one and one without a reference are errors:
// red bold labels and false. A step without the flag on the track draws nothing.
TEST(GraphDrawing, SyncMarkersOfErrorsAndOfOtherTracks)
{
    for (const QString& steps : {QStringLiteral("0 af=1 | 0 sync=5 | 0"),
                                 QStringLiteral("0 af=1 | 0 sync=1 | 0"),
                                 QStringLiteral("0 P=1 | 0 sync=9 | 0")}) {
        TDrawnGraph g(steps);
        EXPECT_FALSE(g.Drawing.DrawSyncPointMarkers(1, 0)) << steps.toStdString();
        const QImage drawn = g.Canvas->Image();
        int red = 0;
        for (int y = 80; y < 110; ++y)
            for (int x = 0; x < drawn.width(); ++x)
                red += drawn.pixel(x, y) == Red;
        EXPECT_GT(red, 20) << steps.toStdString();
        g.Drawing.EraseSyncPointMarkers(1, 0);
        EXPECT_EQ(g.Canvas->Image(), TImageGraphCanvas(drawn.size(), Background).Image());
    }

    TDrawnGraph g(QStringLiteral("0 af=1 | 0 sync=8 | 0"));
    const QImage ground = g.Canvas->Image();
    EXPECT_FALSE(g.Drawing.DrawSyncPointMarkers(1, 1)) << "track 2 has no sync point: no reference";
    EXPECT_EQ(g.Canvas->Image(), ground);
    EXPECT_EQ(g.Window.Selected, std::vector<int>{2}) << "the next step is selected all the same";
}

TEST(GraphDrawing, RecolouringKeepsTheTransparentGround)
{
    const QRgb key = qRgb(255, 0, 255);
    QImage bitmap(4, 1, QImage::Format_RGB888);
    bitmap.setPixel(0, 0, key);
    bitmap.setPixel(1, 0, qRgb(0, 0, 0));
    bitmap.setPixel(2, 0, qRgb(128, 0, 128)); // anti-aliased: black blended into the ground
    bitmap.setPixel(3, 0, key);
    RecolorBitmap(bitmap, 0x00FF00);
    EXPECT_EQ(bitmap.pixel(0, 0), key);
    EXPECT_EQ(bitmap.pixel(1, 0), Green);
    EXPECT_EQ(bitmap.pixel(2, 0), Green);
    EXPECT_EQ(bitmap.pixel(3, 0), key);

    const QImage picture = TransparentPicture(bitmap);
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(3, 0)), 0);
    EXPECT_EQ(picture.pixel(1, 0), Green);
}

// ---- audio bands ----------------------------------------------------------------------------------

// Steps of 5 s (1 s dissolve, 4 s standing) at 25 pixels per second: 125 columns each.
const QString FiveSecondSteps = QStringLiteral(" D=1 T=4");

// 10 s of audio in a 15 s section: the waveform to xStart + 251, red from there, and the run-out
// step is the one under that column (step 3, from 10 s to 15 s).
TEST(GraphDrawing, AudioThatRunsOutTurnsRed)
{
    TDrawnGraph g(QStringLiteral("0 af=1 file=a.mp3 len=10") + FiveSecondSteps + " | 0" +
                  FiveSecondSteps + " | 0" + FiveSecondSteps + " | 0 af=2" + FiveSecondSteps +
                  " | 0" + FiveSecondSteps);
    g.WriteCache(QStringLiteral("a.mp3"), SteadyCache(500, 1000, 500, 1000));
    ASSERT_DOUBLE_EQ(g.Section(1).SectionDuration, 15.0);
    ASSERT_DOUBLE_EQ(g.Section(1).AudioRemaining, 10.0);
    g.DrawSections();

    const int x = g.Section(1).X[0], xEnd = g.Section(1).X[2];
    const int centre = BandTop + 18;
    for (int c = x; c <= x + 250; ++c) {
        ASSERT_EQ(g.Canvas->Pixel(c, centre), qRgb(0, 0, 0)) << c;
        // left channel at its peak: a full bar down to the band's bottom (ramp colour 15 of 18);
        // right at half: 9 rows up
        ASSERT_EQ(g.Canvas->Pixel(c, BandBottom), qRgb(255 * 15 / 18, 255 * 2 / 18, 0)) << c;
        ASSERT_EQ(g.Canvas->Pixel(c, centre - 9), qRgb(255 * 8 / 18, 255 * 9 / 18, 0)) << c;
        ASSERT_EQ(g.Canvas->Pixel(c, centre - 10), qRgb(0xDD, 0xDD, 0xFF)) << c;
    }
    for (int c = x + 251; c <= xEnd; ++c)
        ASSERT_TRUE(g.ColumnIs(c, Red)) << c;
    EXPECT_FALSE(g.ColumnIs(xEnd + 1, Red));
    EXPECT_EQ(g.Run().AudioEndStep, 3);
}

// A 4 s loop in a 10 s section: two full copies closed by seams and a half copy without one; the
// next section (5 s, the last) first finishes that loop, then a seam and 3 s of the next loop.
TEST(GraphDrawing, LoopingAudioIsTiled)
{
    TDrawnGraph g(QStringLiteral("0 af=1 file=b.mp3 len=4 loop=1 D=1 T=9 | 0 af=9") +
                  FiveSecondSteps + " | 0 af=2" + FiveSecondSteps + " | 0" + FiveSecondSteps);
    TWaveFormCache cache = SteadyCache(200, 0, 0, 1000);
    for (int i = 0; i < 200; ++i) {
        cache.Left[i] = quint16(i * 5);
        cache.Right[i] = quint16(1000 - i * 5);
    }
    g.WriteCache(QStringLiteral("b.mp3"), cache);
    ASSERT_EQ(g.Run().SectionCount, 2);
    ASSERT_DOUBLE_EQ(g.Section(1).SectionDuration, 10.0);
    ASSERT_DOUBLE_EQ(g.Section(2).SectionDuration, 5.0);
    g.DrawSections();

    const int x = g.Section(1).X[0];
    ASSERT_EQ(g.Section(2).X[0], x + 250);
    ASSERT_EQ(g.Section(2).X[2], x + 375);
    EXPECT_NE(g.BandColumn(x + 10), g.BandColumn(x + 60)) << "the loop differs along its length";
    for (int c = 0; c < 98; ++c)
        ASSERT_EQ(g.BandColumn(x + 100 + c), g.BandColumn(x + c)) << c;
    for (int seam : {98, 99, 198, 199, 298, 299})
        EXPECT_TRUE(g.ColumnIs(x + seam, Red)) << seam;
    for (int c = 0; c < 50; ++c)
        ASSERT_EQ(g.BandColumn(x + 200 + c), g.BandColumn(x + c)) << "half copy " << c;
    EXPECT_FALSE(g.ColumnIs(x + 249, Red)) << "the half copy has no seam";
    for (int c = 0; c < 48; ++c)
        ASSERT_EQ(g.BandColumn(x + 250 + c), g.BandColumn(x + 50 + c)) << "rest of the loop " << c;
    for (int c = 0; c < 75; ++c)
        ASSERT_EQ(g.BandColumn(x + 300 + c), g.BandColumn(x + c)) << "next loop " << c;
    EXPECT_FALSE(g.ColumnIs(x + 374, Red)) << "no seam where the last section ends";
    EXPECT_FALSE(g.Drawing.BandLoopBitmap) << "freed after the last section";
}

// The tiling of a section starts where the section starts and carries the loop on over sections
// shorter than a loop: a 4 s loop over sections of 2 s and 5 s, and over 5 s, 1 s and 4 s. The
// loop's columns are those of a section that tiles it from its start.
TEST(GraphDrawing, LoopCarriesOnOverShortSections)
{
    TWaveFormCache cache = SteadyCache(200, 0, 0, 1000);
    for (int i = 0; i < 200; ++i) {
        cache.Left[i] = quint16(i * 5);
        cache.Right[i] = quint16(1000 - i * 5);
    }
    TDrawnGraph loop(QStringLiteral("0 af=1 file=b.mp3 len=4 loop=1 D=1 T=9 | 0 af=2"));
    loop.WriteCache(QStringLiteral("b.mp3"), cache);
    loop.DrawSections();
    const int x = loop.Section(1).X[0];
    const auto loopColumn = [&](int c) { return loop.BandColumn(x + c); };

    TDrawnGraph a(QStringLiteral("0 af=1 file=b.mp3 len=4 loop=1 D=1 T=1 | 0 af=9 D=1 T=4 | 0 af=2"));
    a.WriteCache(QStringLiteral("b.mp3"), cache);
    ASSERT_DOUBLE_EQ(a.Section(1).SectionDuration, 2.0);
    ASSERT_DOUBLE_EQ(a.Section(2).SectionDuration, 5.0);
    a.DrawSections();
    const int x2 = a.Section(2).X[0];
    // section 2 finishes the first loop (2 s), closes it with a seam, then begins the next one
    for (int c = 0; c < 48; ++c)
        ASSERT_EQ(a.BandColumn(x2 + c), loopColumn(50 + c)) << c;
    EXPECT_TRUE(a.ColumnIs(x2 + 48, Red));
    EXPECT_TRUE(a.ColumnIs(x2 + 49, Red));
    for (int c = 0; c < 75; ++c)
        ASSERT_EQ(a.BandColumn(x2 + 50 + c), loopColumn(c)) << c;

    TDrawnGraph b(QStringLiteral("0 af=1 file=b.mp3 len=4 loop=1 D=1 T=4 | 0 af=9 D=0.5 T=0.5 | "
                                 "0 af=10 D=1 T=3 | 0 af=2"));
    b.WriteCache(QStringLiteral("b.mp3"), cache);
    ASSERT_DOUBLE_EQ(b.Section(2).SectionDuration, 1.0);
    b.DrawSections();
    const int y2 = b.Section(2).X[0], y3 = b.Section(3).X[0];
    for (int c = 0; c < 25; ++c)
        ASSERT_EQ(b.BandColumn(y2 + c), loopColumn(25 + c)) << "1 s into the second loop " << c;
    EXPECT_FALSE(b.ColumnIs(y2 + 24, Red)) << "no seam inside a loop";
    for (int c = 0; c < 48; ++c)
        ASSERT_EQ(b.BandColumn(y3 + c), loopColumn(50 + c)) << "its last 2 s " << c;
    EXPECT_TRUE(b.ColumnIs(y3 + 49, Red));
    for (int c = 0; c < 48; ++c)
        ASSERT_EQ(b.BandColumn(y3 + 50 + c), loopColumn(c)) << "the third loop " << c;
}

// Start and stop equal leave a looping run nothing to play: drawn red like a file that ran out.
// A file of length 0 or without a cache draws the waveform's ground only.
TEST(GraphDrawing, RunsWithoutPlayableAudio)
{
    TDrawnGraph empty(QStringLiteral("0 af=1 file=c.mp3 len=4 loop=1 start=2 stop=2 D=1 T=9 | 0 af=2") +
                      FiveSecondSteps + " | 0");
    empty.WriteCache(QStringLiteral("c.mp3"), SteadyCache(200, 500, 500, 1000));
    empty.DrawSections();
    const int x = empty.Section(1).X[0];
    for (int c = x + 1; c <= empty.Section(1).X[2]; ++c)
        ASSERT_TRUE(empty.ColumnIs(c, Red)) << c;
    EXPECT_EQ(empty.Run().AudioEndStep, 1);

    const QRgb ground = qRgb(0xDD, 0xDD, 0xFF);
    for (const char* steps : {"0 af=1 file=d.mp3 len=0 stop=5 D=1 T=9 | 0 af=2 | 0",
                              "0 af=1 file=e.mp3 len=5 D=1 T=9 | 0 af=2 | 0"}) {
        TDrawnGraph g(QString::fromLatin1(steps));
        if (QByteArray(steps).contains("d.mp3"))
            g.WriteCache(QStringLiteral("d.mp3"), SteadyCache(250, 500, 500, 1000));
        g.DrawSections();
        const int from = g.Section(1).X[0];
        for (int c = from; c <= from + 125; ++c)
            ASSERT_TRUE(g.ColumnIs(c, ground)) << steps << " " << c;
        EXPECT_TRUE(g.ColumnIs(from + 126, Red)) << steps;
    }

    // A silent cache (peak 0) draws no bars either.
    TDrawnGraph silent(QStringLiteral("0 af=1 file=f.mp3 len=10 D=1 T=9 | 0 af=2 | 0"));
    silent.WriteCache(QStringLiteral("f.mp3"), SteadyCache(500, 0, 0, 0));
    silent.DrawSections();
    EXPECT_TRUE(silent.ColumnIs(silent.Section(1).X[0] + 10, ground));
}

// A section that runs into a pause of the show is a plain green block; one where the audio
// pauses is white with green vertical hatching.
TEST(GraphDrawing, PauseSections)
{
    TDrawnGraph show(QStringLiteral("0 af=1 file=g.mp3 len=100 | 0 P=1 | 0 af=2 | 0"));
    ASSERT_EQ(show.Section(1).HasTimelinePause, 1);
    show.DrawSections();
    for (int c = show.Section(1).X[0]; c <= show.Section(1).X[2]; ++c)
        ASSERT_TRUE(show.ColumnIs(c, Green)) << c;

    TDrawnGraph audio(QStringLiteral("0 af=1 file=h.mp3 len=100 | 0 af=4 | 0 af=3 | 0 af=2 | 0"));
    ASSERT_EQ(audio.Section(2).IsAudioPause, 1);
    audio.DrawSections();
    // (the section's last column is the first of the next one, drawn after it)
    int green = 0, white = 0;
    for (int c = audio.Section(2).X[0]; c < audio.Section(2).X[2]; ++c) {
        green += audio.ColumnIs(c, Green);
        white += audio.ColumnIs(c, White);
    }
    EXPECT_GT(green, 3);
    EXPECT_GT(white, 3 * green);
    EXPECT_EQ(green + white, audio.Section(2).X[2] - audio.Section(2).X[0]);
}

TEST(GraphDrawing, VolumeLineIsTwoPixelsWide)
{
    TDrawnGraph g(QStringLiteral("0 af=1 file=i.mp3 len=100 vol=50 | 0 | 0 af=2 | 0"));
    g.Drawing.Look.LightcurveEmbedded = 0x008000;
    g.Drawing.DrawVolumeLine(0, 1, 1);
    const AudioTrackSection& s = g.Section(1);
    ASSERT_EQ(s.Y[1], s.Y[2]);
    for (int c = s.X[1] + 2; c < s.X[2] - 2; c += 17) {
        int rows = 0;
        for (int y = 0; y < 200; ++y)
            rows += g.Canvas->Pixel(c, y) == qRgb(0, 0x80, 0);
        EXPECT_EQ(rows, 2) << c;
    }
}

} // namespace
