// The graph's picture as the build draws it: rows and size, the light band's colours, dots,
// markers and labels, thumbnails and comments, the time axis, the audio bands with their
// pictures, texts and the recording range; the tiled picture against one image in memory.

#include "app/BitmapFile.h"
#include "app/ui/ProgramBitmaps.h"
#include "common/RecordingRangeShow.h"
#include "graph/GraphBitmap.h"
#include "graph/GraphPicture.h"
#include "graph/GraphShow.h"

#include <QFontMetrics>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t One = 0xC00000, Two = 0x008000, Embedded = 0x0000FF, Background = 0xFFFFFF;

QRgb Rgb(std::uint32_t colour) { return RgbOfColorValue(colour); }

// A timeline built and drawn as the window's full build does it.
class TPictureShow {
public:
    explicit TPictureShow(const QString& steps) : Show(steps)
    {
        WriteProgramBitmaps(Bitmaps.path() + u'/');
        Picture.BitmapsDir = Bitmaps.path() + u'/';
        Picture.Font = QFont(QStringLiteral("DejaVu Sans"));
        Picture.Font.setPixelSize(11);
        Picture.Colours = {Background, One, Two, Embedded};
    }

    TTimelineGraph& G() { return Show.Graph; }

    void Build()
    {
        Picture.Prepare();
        G().BuildLightCurves();
        G().BuildAudioTracks();
        Picture.ApplyLooks();
    }
    QSize Size() { return QSize(Picture.PictureWidth(0), Picture.PictureHeight()); }

    void Draw(TGraphCanvas& canvas)
    {
        Drawing.Canvas = &canvas;
        Picture.DrawLightBand();
        DrawAudio();
        Picture.DrawTimeAxis();
        Picture.DrawCrossLines();
    }
    void DrawAudio()
    {
        Picture.DrawAudioSections();
        Picture.DrawRecordingRange();
        Picture.DrawAudioFunctionPictures();
    }
    // Builds and draws on a picture in memory.
    TImageGraphCanvas& BuildAndDraw()
    {
        Build();
        Canvas = std::make_unique<TImageGraphCanvas>(Size(), Background);
        Draw(*Canvas);
        return *Canvas;
    }

    // The bounding box of the pixels of that colour within the area.
    QRect Extent(const TGraphCanvas& canvas, const QRect& area, std::uint32_t colour) const
    {
        QRect box;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (canvas.Pixel(x, y) == Rgb(colour))
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    // Pixels in the area that are not the background.
    int Inked(const TGraphCanvas& canvas, const QRect& area) const
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += canvas.Pixel(x, y) != Rgb(Background);
        return count;
    }

    QTemporaryDir Bitmaps;
    TGraphShow Show;
    TGraphDrawing Drawing{Show.Graph};
    TGraphPicture Picture{Show.Graph, Drawing};
    std::unique_ptr<TImageGraphCanvas> Canvas;
};

int TextHeight(const QFont& font) { return QFontMetrics(font).height(); }

} // namespace

TEST(GraphPicture, RowsAndSize)
{
    TPictureShow plain("0 | 0");
    plain.Build();
    const int h = TextHeight(plain.Picture.Font);
    EXPECT_EQ(plain.Picture.Rows.TimeAxis, 72 + 2 * h);
    EXPECT_EQ(plain.Picture.PictureHeight(), 175 + 4 * h);

    TPictureShow track1("0 af=1 file=a.mp3 len=20 | 0 | 0 af=2");
    track1.Build();
    const TGraphRows& r = track1.Picture.Rows;
    EXPECT_EQ(track1.Picture.PictureHeight(), r.TextRow[0] + h + 5);
    EXPECT_EQ(r.BandTop[0], r.ThumbnailLine + 4);
    EXPECT_EQ(r.ZeroVolumeRow[0], r.BandTop[0] + track1.Picture.AudioPicture[0].height() + 1);
    EXPECT_EQ(track1.G().AudioBandDrawTop[0], r.BandTop[0]);
    EXPECT_EQ(track1.G().AudioBandDrawBottom[0], r.ZeroVolumeRow[0]);

    TPictureShow track2("0 af1=1 file1=a.mp3 len1=20 | 0 | 0 af1=2");
    track2.Build();
    EXPECT_EQ(track2.Picture.PictureHeight(), track2.Picture.Rows.TextRow[1] + h + 5);

    // A ready recorder counts like audio files; the width follows the client when that is wider.
    TPictureShow recorded("0 | 0 | 0");
    recorded.Show.Recorder.Channel = 1;
    recorded.G().Recorder.Set(&recorded.Show.Recorder);
    recorded.Build();
    EXPECT_EQ(recorded.Picture.PictureHeight(), recorded.Picture.Rows.TextRow[1] + h + 5);
    const int width = recorded.Picture.PictureWidth(0);
    EXPECT_EQ(recorded.Picture.PictureWidth(width - 1), width);
    EXPECT_EQ(recorded.Picture.PictureWidth(width), width + 50);
}

TEST(GraphPicture, ContrastColour)
{
    EXPECT_EQ(ContrastColor(0xFFFFFF), 0x000000u);
    EXPECT_EQ(ContrastColor(0x000000), 0xFFFFFFu);
    EXPECT_EQ(ContrastColor(0x123456), 0xEDCBA9u);
    EXPECT_EQ(ContrastColor(0x808080), 0x000000u); // gives 7F7F7F
    EXPECT_EQ(ContrastColor(0x7F7F7F), 0x000000u); // gives 808080
}

TEST(GraphPicture, CurveColoursDotsAndMarkers)
{
    TPictureShow s("0 | 0 | 1 | 0 P=1 | 0 | - | 0");
    const TImageGraphCanvas& canvas = s.BuildAndDraw();
    TTimelineGraph& g = s.G();
    EXPECT_EQ(s.Picture.CurveColour(1), One);
    EXPECT_EQ(s.Picture.CurveColour(2), Two);
    EXPECT_EQ(s.Picture.CurveColour(3), Embedded); // the fade-in
    EXPECT_EQ(s.Picture.CurveColour(4), One);      // follows step 2, not the fade-in
    EXPECT_EQ(s.Picture.CurveColour(5), Two);

    // Step 2's standing time is solid in its colour; step 4's (Pause) is dotted.
    const auto segment = [&](int n, int k) {
        const LightCurve& c = g.LightCurves[n];
        return std::pair{c.CurvePoints[k], c.CurvePoints[k + 1]};
    };
    const auto [a2, b2] = segment(2, 2);
    ASSERT_EQ(a2.Y, b2.Y);
    int solid = 0;
    for (int x = a2.X + 1; x < b2.X; ++x)
        solid += canvas.Pixel(x, a2.Y) == Rgb(Two);
    EXPECT_EQ(solid, b2.X - a2.X - 1);
    const auto [a4, b4] = segment(4, 2);
    EXPECT_EQ(g.LightCurves[4].CurvePoints[2].PenStyle, 2);
    int on = 0, off = 0;
    for (int x = a4.X + 1; x < b4.X; ++x)
        (canvas.Pixel(x, a4.Y) == Rgb(One) ? on : off)++;
    EXPECT_GT(on, 10);
    EXPECT_GT(off, 10);

    // The pause marker in the curve's colour at the wait point, "P" beside it; the null row's
    // first segment dotted, with its marker and "P/E".
    const int rows = s.Picture.MarkerPicture.height();
    const QRect marker4(g.WaitPointColumn(4) - 6, s.Picture.Rows.MarkerRow, 12, rows);
    EXPECT_TRUE(s.Extent(canvas, marker4, One).isValid());
    EXPECT_GT(s.Inked(canvas, QRect(marker4.right() + 4, s.Picture.Rows.MarkerRow, 10, rows)), 0);
    EXPECT_EQ(g.LightCurves[6].CurvePoints[1].PenStyle, 2);
    const int nullColumn = g.LightCurves[6].CurvePoints[2].X;
    const QRect marker6(nullColumn - 6, s.Picture.Rows.MarkerRow, 12, rows);
    EXPECT_TRUE(s.Extent(canvas, marker6, s.Picture.CurveColour(6)).isValid());
    const int pe = QFontMetrics(s.Picture.Font).horizontalAdvance(QStringLiteral("P/E"));
    EXPECT_GT(s.Inked(canvas, QRect(marker6.right() + 4, s.Picture.Rows.MarkerRow, pe, rows)), 0);
    // No marker where nothing waits.
    EXPECT_EQ(s.Inked(canvas, QRect(g.WaitPointColumn(2) - 6, s.Picture.Rows.MarkerRow, 12, rows)), 0);
}

TEST(GraphPicture, LabelIsUnderlinedForAMarkedStep)
{
    TPictureShow plain("0 | 0 | 0");
    TPictureShow marked("0 | 0 | 0");
    marked.Show.Show.Set(3, QStringLiteral("PositionMarker"), true);
    const TImageGraphCanvas& a = plain.BuildAndDraw();
    const TImageGraphCanvas& b = marked.BuildAndDraw();
    const LightCurve& c = plain.G().LightCurves[3];
    const QString label = QStringLiteral("PN: 3, MN: 1, BN: 3");
    const int width = QFontMetrics(plain.Picture.Font).horizontalAdvance(label);
    const QRect box((c.CurveExtent.Left + c.CurveExtent.Right - width) / 2, plain.Picture.Rows.LabelRow,
                    width, TextHeight(plain.Picture.Font));
    EXPECT_GT(plain.Inked(a, box), 0);
    EXPECT_NE(a.Copy(box), b.Copy(box));
    // Only the label differs.
    QImage left = a.Image(), right = b.Image();
    for (QImage* image : {&left, &right}) {
        QPainter painter(image);
        painter.fillRect(box, Qt::white);
    }
    EXPECT_EQ(left, right);
}

// A blink step's label stands a line above its neighbours' labels: the two never lie over each
// other, whatever the font.
TEST(GraphPicture, EmbeddedLabelsStandAboveTheirNeighbours)
{
    for (int pixels : {9, 11, 16}) {
        SCOPED_TRACE(pixels);
        TPictureShow s("0 | 0 | 0 | 0 | 0 T=8 | 3 | 0");
        s.Picture.Font.setPixelSize(pixels);
        const TImageGraphCanvas& canvas = s.BuildAndDraw();
        const TGraphRows& rows = s.Picture.Rows;
        const int h = TextHeight(s.Picture.Font);
        EXPECT_LE(rows.LabelRowMid + h, rows.LabelRow);
        EXPECT_GE(rows.LabelRowMid, 0);
        const auto box = [&](int n, int row) {
            const LightCurve& c = s.G().LightCurves[n];
            const QString label = QStringLiteral("PN: %1, MN: 1, BN: %1").arg(n);
            const int width = QFontMetrics(s.Picture.Font).horizontalAdvance(label);
            return QRect((c.CurveExtent.Left + c.CurveExtent.Right - width) / 2, row, width, h);
        };
        const QRect neighbour = box(5, rows.LabelRow), blink = box(6, rows.LabelRowMid);
        EXPECT_FALSE(neighbour.intersects(blink));
        EXPECT_TRUE(s.Extent(canvas, blink, s.Picture.CurveColour(6)).isValid());
        EXPECT_TRUE(s.Extent(canvas, neighbour, s.Picture.CurveColour(5)).isValid());
    }
}

TEST(GraphPicture, HatchedFramesByFormatWithoutPictures)
{
    TPictureShow s("0 T=8 | 0 T=8 | 0 T=8 | 0 T=8");
    s.Show.Show.Set(2, QStringLiteral("SlideFormat"), 1);
    s.Show.Show.Set(3, QStringLiteral("SlideFormat"), 2);
    const TImageGraphCanvas& canvas = s.BuildAndDraw();
    const TGraphRows& r = s.Picture.Rows;
    const QSize expected[] = {{92, 62}, {62, 92}, {62, 62}};
    for (int n = 1; n <= 3; ++n) {
        const int left = s.G().LightCurves[n].CurveExtent.Left;
        const int right = s.G().LightCurves[n + 1].CurveExtent.Left;
        const QRect area(QPoint(left, r.ThumbnailTop - 1), QPoint(right, r.ThumbnailLine - 1));
        const QRect frame = s.Extent(canvas, area, s.Picture.CurveColour(n));
        EXPECT_EQ(frame.size(), expected[n - 1]) << n;
        // Landscape and square 15 rows lower than portrait.
        EXPECT_EQ(frame.top(), r.ThumbnailTop - 1 + (n == 2 ? 0 : 15)) << n;
        EXPECT_GT(s.Extent(canvas, frame.adjusted(1, 1, -1, -1), s.Picture.Contrast).width(), 40) << n;
    }
}

TEST(GraphPicture, LongCommentsEndInDots)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    const double limit = 1.2 * 90;
    const QFontMetrics metrics(font);
    const QString shortText = QStringLiteral("Alpen");
    EXPECT_EQ(ShortenedComment(shortText, font, limit), shortText);
    const QString longText = QStringLiteral("Sonnenaufgang über dem Gletscher am Morgen");
    const QString cut = ShortenedComment(longText, font, limit);
    ASSERT_TRUE(cut.endsWith(QStringLiteral("...")));
    const QString kept = cut.chopped(3);
    EXPECT_TRUE(longText.startsWith(kept));
    EXPECT_GT(metrics.horizontalAdvance(kept), limit);
    EXPECT_LE(metrics.horizontalAdvance(kept.chopped(1)), limit);
    EXPECT_EQ(ShortenedComment(QString(), font, limit), QString());
}

TEST(GraphPicture, TimeAxisTicksEveryFiveSeconds)
{
    TPictureShow s("0 T=10 | 0 T=10 | 0 T=10");
    const TImageGraphCanvas& canvas = s.BuildAndDraw();
    const int axis = s.Picture.Rows.TimeAxis;
    const double end = s.G().LightCurves[3].CurvePoints[s.G().LightCurves[3].SectionCount + 1].PointTime;
    int ticks = 0;
    for (int x = 62; x < canvas.Size().width(); x += 125) {
        const bool tick = (x - 62) / 25 <= end;
        EXPECT_EQ(canvas.Pixel(x, axis + 3) == qRgb(0, 0, 0), tick) << x;
        EXPECT_NE(canvas.Pixel(x + 2, axis + 3), qRgb(0, 0, 0)) << x;
        ticks += tick;
    }
    EXPECT_EQ(ticks, int(end / 5) + 1);
    // "00:00:05" centred under its tick.
    const int w = QFontMetrics(s.Picture.Font).horizontalAdvance(QStringLiteral("00:00:05"));
    EXPECT_GT(s.Inked(canvas, QRect(187 - w / 2, axis + 5, w, TextHeight(s.Picture.Font))), 0);
}

TEST(GraphPicture, AudioFunctionPicturesAndFileText)
{
    EXPECT_EQ(AudioFunctionPictureFile(0), QString());
    EXPECT_EQ(AudioFunctionPictureFile(1), QStringLiteral("TLG/AudioFunctions/000_SoundOn.bmp"));
    EXPECT_EQ(AudioFunctionPictureFile(11), AudioFunctionPictureFile(2));
    EXPECT_EQ(AudioFunctionPictureFile(14), QStringLiteral("TLG/AudioFunctions/007_SoundFadeOutBeforePause.bmp"));
    EXPECT_EQ(AudioFunctionPictureFile(15), AudioFunctionPictureFile(10));
    for (int code = 0; code <= 15; ++code) {
        const bool number = code == 1 || code == 3 || code == 5 || code == 7 || code == 9 ||
                            code == 10 || code == 15;
        EXPECT_EQ(AudioFunctionVolumeColumn(code) > 0.0, number) << code;
    }

    TPictureShow s("0 af=1 file=Musik.mp3 len=20 vol=80 | 0 | 0 af=2 | 0");
    const TImageGraphCanvas& canvas = s.BuildAndDraw();
    const TGraphRows& r = s.Picture.Rows;
    const QImage& picture = s.Picture.AudioPicture[0]; // the last one drawn: none
    EXPECT_TRUE(picture.isNull());
    const int pictureWidth = LoadBitmapFile(s.Picture.BitmapsDir + AudioFunctionPictureFile(1), 1.0).width();
    for (int n : {1, 3}) {
        const QRect at(s.G().ActionColumn(n, 0), r.BandTop[0] + 1, pictureWidth, r.ZeroVolumeRow[0] - r.BandTop[0]);
        EXPECT_GT(s.Inked(canvas, at), 20) << n;
    }
    const QString text = QStringLiteral("Audio-Datei: Musik.mp3, Länge: 00:00:20,000, Start: "
                                        "00:00:00,000, Stop: 00:00:20,000");
    const int x = s.G().LightCurves[1].CurvePoints[1].X;
    const int w = QFontMetrics(s.Picture.Font).horizontalAdvance(text);
    const QRect box(x, r.TextRow[0], w, TextHeight(s.Picture.Font));
    EXPECT_GT(s.Inked(canvas, box.adjusted(w - 30, 0, 0, 0)), 0); // the text's end is there
    EXPECT_EQ(s.Inked(canvas, QRect(box.right() + 3, box.top(), 30, box.height())), 0);
}

TEST(GraphPicture, RecordingRangeInCyan)
{
    TPictureShow s("0 | 0 | 0 | 0");
    s.Show.Recorder.Start = 1;
    s.Show.Recorder.Stop = 3;
    s.Show.Recorder.StopFunction = 2; // point 1 of the stop step
    s.G().Recorder.Set(&s.Show.Recorder);
    const TImageGraphCanvas& canvas = s.BuildAndDraw();
    const TGraphRows& r = s.Picture.Rows;
    const int start = s.G().LightCurves[1].CurvePoints[1].X, stop = s.G().LightCurves[3].CurvePoints[1].X;
    const QRect cyan = s.Extent(canvas, QRect(QPoint(0, r.BandTop[0]), QPoint(canvas.Size().width() - 1, r.ZeroVolumeRow[0])),
                                0xFFFF00);
    EXPECT_EQ(cyan, QRect(QPoint(start, r.BandTop[0]), QPoint(stop, r.ZeroVolumeRow[0])));
    EXPECT_DOUBLE_EQ(s.Show.Recorder.Length, s.G().LightCurves[3].CurvePoints[1].PointTime);
    EXPECT_GT(s.Inked(canvas, QRect(start, r.TextRow[0], 40, TextHeight(s.Picture.Font))), 0);
}

TEST(GraphPicture, TerminatingFunctionQuestion)
{
    TTerminatingMove m;
    m.Track = 1;
    m.FirstStep = 2;
    m.AudioEndStep = 4;
    m.EndFunctionStep = 7;
    EXPECT_EQ(m.Question(),
              QStringLiteral("Der Audio-Track von Spur 2, Programm-Nummer 2 endet bei Programm-Nummer 4,\n"
                             "die beendende Audio-Funktion ist momentan bei Programm-Nummer 7 eingetragen!\n"
                             "Soll die beendende Audio-Funktion direkt hinter das Ende des Audio-Tracks "
                             "verschoben werden?"));

    // A 4-second file over a run to step 5 ends in step 1's standing time; a 57-second file over
    // a run to step 12 runs out in step 8's fade-out before the null row: there, not at the
    // show's end.
    const struct {
        const char* steps;
        int endFunction, audioEnd, target;
    } cases[] = {
        {"0 af=1 file=a.mp3 len=4 | 0 | 0 | 0 | 0 af=2 | 0 | 0", 5, 1, 2}, // behind the step where the audio ends
        {"0 af=1 file=a.mp3 len=57 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | - | 0 | 0 | 0 af=2 | 0 | -", 12, 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        TPictureShow s(QString::fromLatin1(c.steps));
        s.BuildAndDraw();
        const std::vector<TTerminatingMove> moves = s.Picture.TerminatingMoves();
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].FirstStep, 1);
        EXPECT_EQ(moves[0].EndFunctionStep, c.endFunction);
        EXPECT_EQ(moves[0].AudioEndStep, c.audioEnd);
        EXPECT_EQ(moves[0].Target, c.target);
    }
}

// The show users recorded into, with the recording on track 1 from step 10 to the end of step 16
// (45,5 s, its end function "Ton aus, am Ende" at 16). The step a file runs out in follows from
// the times: 45,468 s runs out 32 ms before step 16 ends, where its end function stands, so no
// question is asked, though the columns round that end into step 17's first column. A file that
// runs out 10 ms before step 16's dissolve begins ends in step 15; one that plays to the end or
// beyond does not run out at all.
TEST(GraphPicture, TheStepARecordingRunsOutInFollowsItsTimes)
{
    const struct {
        double seconds;
        int audioEnd;
    } cases[] = {{45.468, 16}, {45.499, 0}, {45.5, 0}, {60.0, 0}, {39.0, 16}, {38.99, 15}, {20.0, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        TPictureShow s(QString{});
        BuildRecordingRangeShow(s.Show.Show.Tables, s.Show.AudioFolder.path());
        AddRecordedTrack(s.Show.Show.Tables, s.Show.AudioFolder.path(), c.seconds);
        s.BuildAndDraw();
        const TTimelineGraph& g = s.G();
        ASSERT_DOUBLE_EQ(g.LightCurves[17].CurvePoints[1].PointTime - g.LightCurves[10].CurvePoints[1].PointTime, 45.5);
        ASSERT_EQ(g.AudioTracks[0].Count(), 1);
        EXPECT_EQ(g.AudioTracks[0][1].AudioEndStep, c.audioEnd);
        const std::vector<TTerminatingMove> moves = s.Picture.TerminatingMoves();
        if (c.audioEnd == 0 || c.audioEnd == 16) {
            EXPECT_TRUE(moves.empty());
        } else {
            ASSERT_EQ(moves.size(), 1u);
            EXPECT_EQ(moves[0].FirstStep, 10);
            EXPECT_EQ(moves[0].EndFunctionStep, 16);
            EXPECT_EQ(moves[0].Target, c.audioEnd);
        }
        // Track 2's files outlast their steps.
        for (int r = 1; r <= g.AudioTracks[1].Count(); ++r)
            EXPECT_EQ(g.AudioTracks[1][r].AudioEndStep, 0) << r;
    }
}

// The same recording ended with "Ton ausblenden, am Ende" at step 16, its fade time 4 s: the fade
// begins where step 16 ends (45,5 s after step 10's dissolve) and reaches 4 s into step 17's
// curve. A file that runs out in that fade ends where its end function stands, not in step 17,
// so nothing is asked; one that runs out before the fade ends in its step as before.
TEST(GraphPicture, AFileThatRunsOutInItsOwnFadeEndsAtItsEndFunction)
{
    const struct {
        double seconds;
        int audioEnd;
    } cases[] = {{48.0, 16}, {45.6, 16}, {49.4, 16}, {49.6, 0}, {44.0, 16}, {38.0, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        TPictureShow s(QString{});
        TShowTables& t = s.Show.Show.Tables;
        BuildRecordingRangeShow(t, s.Show.AudioFolder.path());
        AddAudioRun(t, s.Show.AudioFolder.path(), 0, 10, 16, QStringLiteral("Kommentar.ogg"), c.seconds, 13);
        t.SetProgStepField(16, QStringLiteral("AudioDissolve"), true, 4.0);
        s.BuildAndDraw();
        const TTimelineGraph& g = s.G();
        ASSERT_EQ(g.AudioTracks[0].Count(), 1);
        EXPECT_EQ(g.AudioTracks[0][1].AudioEndStep, c.audioEnd);
        const std::vector<TTerminatingMove> moves = s.Picture.TerminatingMoves();
        if (c.audioEnd == 0 || c.audioEnd == 16) {
            EXPECT_TRUE(moves.empty());
        } else {
            ASSERT_EQ(moves.size(), 1u);
            EXPECT_EQ(moves[0].Target, c.audioEnd);
        }
    }
}

// ---- the tiled picture ------------------------------------------------------------------------

TEST(GraphBitmap, DrawsBeyondColumn32767)
{
    TGraphBitmap bitmap(0xFFFFFF);
    ASSERT_TRUE(bitmap.Resize(QSize(40000, 60)));
    EXPECT_EQ(bitmap.TileCount(), (40000 + TGraphBitmap::TileWidth - 1) / TGraphBitmap::TileWidth);
    bitmap.FillRect(QRect(QPoint(32760, 10), QPoint(32780, 12)), 0x0000FF);
    bitmap.DrawPolyline(QPolygon({QPoint(34000, 20), QPoint(36000, 20)}), 0xFF0000, 1);
    bitmap.FillPattern(QRect(QPoint(38000, 30), QPoint(38100, 40)), 0x00FF00, Qt::VerPattern);
    for (int x : {32760, 32767, 32768, 32780})
        EXPECT_EQ(bitmap.Pixel(x, 11), qRgb(255, 0, 0)) << x;
    EXPECT_EQ(bitmap.Pixel(32781, 11), qRgb(255, 255, 255));
    for (int x : {34000, 35000, 35999})
        EXPECT_EQ(bitmap.Pixel(x, 20), qRgb(0, 0, 255)) << x;
    EXPECT_EQ(bitmap.Pixel(38000, 35), qRgb(0, 255, 0));
    EXPECT_EQ(bitmap.Pixel(38001, 35), qRgb(255, 255, 255));
    const QRect text = bitmap.DrawText(QPoint(39000, 45), QStringLiteral("Ende"), QFont(), 0);
    int ink = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            ink += bitmap.Pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 5);
}

TEST(GraphBitmap, SamePixelsAsOneImageWithoutSeams)
{
    TPictureShow s("0 af=1 file=a.mp3 len=30 | 0 P=1 | 1 | 0 | - | 0 | 0 af=2 | 0 | 0 | 0 | 0 T=9 | 0 T=9");
    s.Build();
    const QSize size = s.Size();
    ASSERT_GT(size.width(), 2 * TGraphBitmap::TileWidth);
    TImageGraphCanvas image(size, Background);
    TGraphBitmap tiles(Background);
    ASSERT_TRUE(tiles.Resize(size));
    s.Draw(image);
    s.Draw(tiles);
    // Patterns and lines across the tiles' borders as well.
    for (TGraphCanvas* canvas : {static_cast<TGraphCanvas*>(&image), static_cast<TGraphCanvas*>(&tiles)}) {
        canvas->FillPattern(QRect(TGraphBitmap::TileWidth - 37, 2, 80, 30), 0x000000, Qt::DiagCrossPattern);
        canvas->DrawPolyline(QPolygon({QPoint(TGraphBitmap::TileWidth - 50, 3),
                                       QPoint(TGraphBitmap::TileWidth + 50, 60)}),
                             0x0000FF, 2);
    }
    const QImage tiled = tiles.Copy(QRect(QPoint(0, 0), size));
    int differing = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (tiled.pixel(x, y) != image.Image().pixel(x, y) && differing++ < 8)
                ADD_FAILURE() << "differs at " << x << ", " << y << ": " << std::hex << tiled.pixel(x, y)
                              << " vs " << image.Image().pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(GraphBitmap, TransientMarksLeaveThePictureAlone)
{
    TGraphBitmap bitmap(0xFFFFFF);
    ASSERT_TRUE(bitmap.Resize(QSize(3000, 80)));
    bitmap.FillRect(QRect(1000, 10, 100, 20), 0x00FF00);
    const QRect area(900, 0, 400, 80);
    const QImage before = bitmap.Copy(area);
    const TGraphMark cursor{QPolygon({QPoint(1023, 0), QPoint(1023, 79)}), 0x000000, 3, false};
    bitmap.ToggleMark(cursor);
    EXPECT_NE(bitmap.Shown(area), before);
    EXPECT_EQ(bitmap.Copy(area), before);
    bitmap.ToggleMark(cursor);
    EXPECT_EQ(bitmap.Shown(area), before);
    bitmap.ToggleMark(cursor);
    bitmap.ClearMarks();
    EXPECT_EQ(bitmap.Shown(area), before);
}

TEST(GraphBitmap, HeightChangeKeepsTheRowsAndRefusesTooMuch)
{
    TGraphBitmap bitmap(0xFFFFFF);
    ASSERT_TRUE(bitmap.Resize(QSize(2500, 100)));
    bitmap.DrawPolyline(QPolygon({QPoint(0, 5), QPoint(2499, 95)}), 0xFF0000, 1);
    const QImage top = bitmap.Copy(QRect(0, 0, 2500, 80));
    ASSERT_TRUE(bitmap.SetHeight(80));
    EXPECT_EQ(bitmap.Copy(QRect(0, 0, 2500, 80)), top);
    ASSERT_TRUE(bitmap.SetHeight(150));
    EXPECT_EQ(bitmap.Copy(QRect(0, 0, 2500, 80)), top);
    EXPECT_EQ(bitmap.Pixel(10, 140), qRgb(255, 255, 255));

    bitmap.MaxBytes = 1000 * 150 * 4;
    EXPECT_FALSE(bitmap.SetHeight(200));
    EXPECT_EQ(bitmap.Size(), QSize(2500, 150)); // kept as it was
    EXPECT_FALSE(bitmap.Resize(QSize(2500, 150)));
    EXPECT_TRUE(bitmap.Size().isEmpty());
}

TEST(GraphBitmap, AudioOnlyRebuildKeepsTheLightBand)
{
    TPictureShow s("0 af=1 file=a.mp3 len=12 | 0 P=1 | 0 af=2 | 0");
    s.Build();
    TGraphBitmap bitmap(Background);
    ASSERT_TRUE(bitmap.Resize(s.Size()));
    s.Draw(bitmap);
    const QRect band(QPoint(0, 0), QPoint(bitmap.Size().width() - 1, s.Picture.Rows.ThumbnailLine));
    const QImage light = bitmap.Copy(band);

    // The audio changes (a longer file, a second track); only the audio part is drawn again.
    s.Show.SetFields(1, QStringLiteral("len=40"));
    s.Show.SetFields(1, QStringLiteral("af1=1 file1=b.mp3 len1=10"));
    s.Show.SetFields(3, QStringLiteral("af1=2"));
    s.Picture.Prepare();
    s.G().BuildAudioTracks();
    ASSERT_TRUE(bitmap.SetHeight(s.Picture.PictureHeight()));
    s.DrawAudio();
    s.Picture.DrawCrossLines();
    EXPECT_EQ(bitmap.Copy(band), light);
    // Track 2's band is there now.
    const QRect band2(QPoint(0, s.Picture.Rows.BandTop[1]),
                      QPoint(bitmap.Size().width() - 1, s.Picture.Rows.ZeroVolumeRow[1]));
    EXPECT_GT(s.Inked(bitmap, band2), 100);
    EXPECT_EQ(bitmap.Size().height(), s.Picture.Rows.TextRow[1] + s.Picture.Rows.TextHeight + 5);
}
