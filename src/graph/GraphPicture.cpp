/*
 * Lays out and paints the timeline picture: light curves, markers, thumbnails and time axis above,
 * the audio bands of two tracks below. Prepare has to run first, because the row positions and the
 * drawing's look come from it; ApplyLooks must follow before any curve is drawn, since curve
 * colours are read back from the curve points. DrawLightBand clears the whole picture and
 * DrawAudioSections clears everything from the first band down, so each has to precede whatever is
 * painted on top of it. TerminatingMoves reads the runs and returns proposals, and
 * MoveTerminatingAudioFunctions writes such a list to the show tables as one undo step.
 */
#include "graph/GraphPicture.h"

#include "app/BitmapFile.h"
#include "app/Numbers.h"
#include "model/EditingFrame.h"
#include "model/ShowTables.h"

#include <QFileInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

const QString PauseMarkerFile = QStringLiteral("TLG/Marker/000_PauseMarker.bmp");

namespace {

constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t Cyan = 0xFFFF00; // 0x00BBGGRR: red 0, green and blue full

// The table below is indexed directly by code, so its order is part of its meaning. Entry 0 has a
// null File and must stay out of reach of the lookups. Codes 11 to 15 share the pictures of codes
// 2, 4, 6, 8 and 10.
struct TAudioPictureEntry {
    const char* File;
    double VolumeColumn;
};

// By audio-function code 0..15.
const TAudioPictureEntry AudioPictures[16] = {
    {nullptr, 0.0},
    {"000_SoundOn.bmp", 0.33},
    {"001_SoundOff.bmp", 0.0},
    {"002_SoundOnAfterPause.bmp", 0.66},
    {"003_SoundOffBeforePause.bmp", 0.0},
    {"004_SoundFadeIn.bmp", 0.66},
    {"005_SoundFadeOut.bmp", 0.0},
    {"006_SoundFadeInAfterPause.bmp", 0.66},
    {"007_SoundFadeOutBeforePause.bmp", 0.0},
    {"008_SoundIncreaseVolume.bmp", 0.33},
    {"009_SoundDecreaseVolume.bmp", 0.33},
    {"001_SoundOff.bmp", 0.0},
    {"003_SoundOffBeforePause.bmp", 0.0},
    {"005_SoundFadeOut.bmp", 0.0},
    {"007_SoundFadeOutBeforePause.bmp", 0.0},
    {"009_SoundDecreaseVolume.bmp", 0.33},
};

// Measured with the canvas's own text box, the measure RedrawAudioFileText also clears with, so
// row spacing and cleared areas agree.
int TextHeightOf(const QFont& font)
{
    return TGraphCanvas::TextBox(QPoint(0, 0), QStringLiteral("Q"), font).height();
}

int TextWidthOf(const QString& text, const QFont& font)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

// Two is a minimum width: 5 gives "05", while 100 stays "100", so hours above 99 are not cut.
QString TwoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

std::uint32_t ContrastColor(std::uint32_t colour)
{
    // The complement also sets the unused top byte, and the mask takes it off again: white
    // 0x00FFFFFF gives 0x000000, not 0xFF000000. Both middle greys map to each other here, so the
    // test below catches either one.
    const std::uint32_t inverted = ~colour & 0xFFFFFFu;
    return inverted == 0x7F7F7F || inverted == 0x808080 ? Black : inverted;
}

QString ShortenedComment(const QString& comment, const QFont& font, double limit)
{
    if (TextWidthOf(comment, font) <= limit)
        return comment;
    // Starting at 1 keeps at least one character however small the limit is. With characters 10
    // pixels wide and a limit of 35, the loop stops at k = 4 (40 pixels), so the result is four
    // characters plus the dots and is wider than the limit. An empty comment has width 0 and has
    // already been returned for any limit from 0 up.
    int k = 1;
    while (k < comment.size() && TextWidthOf(comment.left(k), font) <= limit)
        ++k;
    return comment.left(k) + QStringLiteral("...");
}

TGraphRows TGraphRows::Of(int h, int pictureHeight1, int pictureHeight2)
{
    TGraphRows r;
    r.TextHeight = h;
    // An embedded step's label stands a line above the labels of normal curves: its neighbour's
    // label may lie across the same columns.
    r.LabelRowMid = std::max(0, std::min(LightRowMid, r.LabelRow - h - 1));
    r.SyncPointRow = r.MarkerRow + h;
    r.TimeAxis = r.MarkerRow + 2 * h;
    r.ThumbnailTop = r.TimeAxis + h + 6;
    r.ThumbnailLine = r.ThumbnailTop + h + 90 + 2;
    // Both text rows are placed by the taller picture, which gives the two tracks the same
    // distance from band top to text. With heights 40 and 50 the first track's zero-volume row is
    // 41 below its band top and its text row 51 below. A text row therefore lies at or below its
    // band's zero-volume row.
    const int taller = std::max(pictureHeight1, pictureHeight2);
    r.BandTop[0] = r.ThumbnailLine + 4;
    r.ZeroVolumeRow[0] = r.BandTop[0] + pictureHeight1 + 1;
    r.TextRow[0] = r.BandTop[0] + taller + 1;
    r.TrackLine = r.TextRow[0] + h + 1;
    r.BandTop[1] = r.TrackLine + 4;
    r.ZeroVolumeRow[1] = r.BandTop[1] + pictureHeight2 + 1;
    r.TextRow[1] = r.BandTop[1] + taller + 1;
    return r;
}

QString TTerminatingMove::Question() const
{
    // Track counts from 0, the question counts from 1. Target is not named in the text, so a
    // caller that wants to show the exact new step has to add it.
    return QStringLiteral("Der Audio-Track von Spur ") + QString::number(Track + 1) +
           QStringLiteral(", Programm-Nummer ") + QString::number(FirstStep) +
           QStringLiteral(" endet bei Programm-Nummer ") + QString::number(AudioEndStep) +
           QStringLiteral(",\ndie beendende Audio-Funktion ist momentan bei Programm-Nummer ") +
           QString::number(EndFunctionStep) +
           QStringLiteral(" eingetragen!\nSoll die beendende Audio-Funktion direkt hinter das Ende "
                          "des Audio-Tracks verschoben werden?");
}

QString AudioFunctionPictureFile(int code)
{
    // The range check guards the array access as well as entry 0; callers can pass any code and
    // get an empty name.
    if (code < 1 || code > 15)
        return {};
    return QStringLiteral("TLG/AudioFunctions/") + QLatin1String(AudioPictures[code].File);
}

double AudioFunctionVolumeColumn(int code)
{
    return code >= 1 && code <= 15 ? AudioPictures[code].VolumeColumn : 0.0;
}

TGraphPicture::TGraphPicture(TTimelineGraph& graph, TGraphDrawing& drawing)
    : graph_(graph), drawing_(drawing)
{
}

// The look is copied into the drawing and the graph, so a later change to Colours, Font,
// BitmapsDir or BitmapScale reaches them only through another call. The graph's band rows are set
// here too and must be in place before volumes are converted to rows.
void TGraphPicture::Prepare()
{
    Contrast = ContrastColor(Colours.Background);
    const auto load = [&](const QString& file, double scale) {
        // Without a bitmap folder the pictures are null images of height 0. The layout still
        // works, with the zero-volume row directly below the band top.
        return BitmapsDir.isEmpty() ? QImage() : LoadBitmapFile(BitmapsDir + file, scale);
    };
    // The picture of code 1 sets the height of both bands. DrawAudioFunctionPictures later
    // overwrites AudioPicture, but Rows keeps the heights taken here.
    AudioPicture[0] = AudioPicture[1] = load(AudioFunctionPictureFile(1), BitmapScale);
    MarkerPicture = load(PauseMarkerFile, 1.0);
    Rows = TGraphRows::Of(TextHeightOf(Font), AudioPicture[0].height(), AudioPicture[1].height());
    for (int t = 0; t < 2; ++t) {
        graph_.AudioBandDrawTop[t] = Rows.BandTop[t];
        graph_.AudioBandDrawBottom[t] = Rows.ZeroVolumeRow[t];
    }
    drawing_.Look.Background = Colours.Background;
    drawing_.Look.LightcurveEmbedded = Colours.LightcurveEmbedded;
    drawing_.Look.Font = Font;
    drawing_.Look.PauseMarkerRow = Rows.MarkerRow;
    drawing_.Look.SyncMarkerRow = Rows.SyncPointRow;
    drawing_.BitmapsDir = BitmapsDir;
    drawing_.BitmapScale = BitmapScale;
}

// ---- looks -------------------------------------------------------------------------------------

void TGraphPicture::ApplyLooks()
{
    TTimelineGraph& g = graph_;
    // First pass: colours, with every pen reset to solid and width 1. It has to finish before the
    // dotting pass, because a step with light function 5 dots a segment of another step's curve,
    // which a later reset would undo.
    for (int n = 1; n <= g.LastProgNo; ++n) {
        LightCurve& c = g.LightCurves[n];
        std::uint32_t colour = Colours.LightcurveOne;
        if (c.LightFunction == 1 || c.LightFunction == 3 || c.LightFunction == 4)
            colour = Colours.LightcurveEmbedded;
        else if (n > 1) {
            // The choice depends on the colour already given to step e, so the steps must be
            // coloured in ascending order. If step 2 refers to step 1 in LightcurveOne it gets
            // LightcurveTwo, and a step 3 referring to step 2 gets LightcurveOne again.
            const int e = g.FindEmbeddingStep(n);
            if (g.LightCurves[e].CurvePoints[1].LineColor == Colours.LightcurveOne)
                colour = Colours.LightcurveTwo;
        }
        // A curve with SectionCount segments has one point more, and its end point gets the look
        // as well.
        for (int i = 1; i <= c.SectionCount + 1; ++i) {
            LightCurveSection& p = c.CurvePoints[i];
            p.LineColor = colour;
            p.PenWidth = 1;
            p.PenStyle = 0;
        }
    }
    // Segment i runs from point i to point i + 1 and takes its style from point i. Indices beyond
    // the curve's segments are ignored, so the cases below can name a segment without checking
    // that it exists.
    const auto dot = [&](LightCurve& c, int i) {
        if (i >= 1 && i <= c.SectionCount)
            c.CurvePoints[i].PenStyle = 2;
    };
    for (int n = 1; n <= g.LastProgNo; ++n) {
        LightCurve& c = g.LightCurves[n];
        const bool waits = c.Pause || c.SyncPointNext[0] || c.SyncPointNext[1];
        // Null-row steps get their first segment dotted whether or not a wait is set, and their
        // light function is not looked at.
        if (c.NullRowFlag) {
            dot(c, 1);
            continue;
        }
        switch (c.LightFunction) {
        case 0:
        case 6:
            if (waits)
                dot(c, 2);
            break;
        case 2:
            if (waits)
                dot(c, 4);
            break;
        case 7:
            dot(c, 1);
            if (waits)
                dot(c, 3);
            break;
        case 5:
            if (waits && c.EmbeddingStep > 0 && c.EmbeddingStep <= g.LastProgNo) {
                // The embedding curve waits where the swing ends.
                LightCurve& e = g.LightCurves[c.EmbeddingStep];
                const int end = c.CurvePoints[c.SectionCount + 1].X;
                // The segment is found by its starting column, compared exactly since both are
                // whole pixels. The first match is dotted and the search stops; if no point lies
                // on that column, nothing is dotted.
                for (int i = 1; i <= e.SectionCount; ++i)
                    if (e.CurvePoints[i].X == end) {
                        dot(e, i);
                        break;
                    }
            }
            break;
        default:
            break;
        }
    }
}

std::uint32_t TGraphPicture::CurveColour(int n) const
{
    // Valid only after ApplyLooks, which gives all points of a curve the same colour, so the first
    // point stands for the step.
    return graph_.LightCurves[n].CurvePoints[1].LineColor;
}

// ---- size --------------------------------------------------------------------------------------

int TGraphPicture::PictureWidth(int clientWidth) const
{
    const TTimelineGraph& g = graph_;
    const LightCurve& last = g.LightCurves[g.LastProgNo];
    int end = last.CurvePoints[last.SectionCount + 1].X;
    for (const Vector<AudioTrack>& runs : g.AudioTracks)
        if (runs.Count() > 0) {
            // Only the last run of each track is examined, which relies on the runs being in time
            // order. A run without sections has no end column to read and is left out.
            const AudioTrack& run = runs[runs.High()];
            if (run.SectionCount > 0)
                end = std::max(end, run.TrackSections[run.SectionCount].X[2]);
        }
    const int width = end + g.TimeOriginColumn;
    // With the last end at 1000 and an origin column of 60 the width is 1060. A client of 1059
    // leaves it at 1060, a client of 1060 makes it 1110.
    return clientWidth >= width ? clientWidth + 50 : width;
}

bool TGraphPicture::TrackShown(int track) const
{
    return graph_.Source().CountAudioFiles(track) > 0 || ProgramRecordingTrack(*graph_.Recorder) == track;
}

int TGraphPicture::PictureHeight() const
{
    // Track 2 is asked first because its rows lie lowest: if it is shown, the height includes
    // track 1's band even when that track is empty.
    if (TrackShown(1))
        return Rows.TextRow[1] + Rows.TextHeight + 5;
    if (TrackShown(0))
        return Rows.TextRow[0] + Rows.TextHeight + 5;
    return Rows.ThumbnailLine + 5;
}

// ---- step 4 ------------------------------------------------------------------------------------

void TGraphPicture::DrawCrossLines()
{
    TGraphCanvas& canvas = Canvas();
    const int right = canvas.Size().width() - 1;
    for (int row : {Rows.TimeAxis, Rows.ThumbnailLine, Rows.TrackLine})
        canvas.FillRect(QRect(QPoint(0, row), QPoint(right, row)), Black);
}

void TGraphPicture::DrawLightBand(const TProgress& progress)
{
    TGraphCanvas& canvas = Canvas();
    const QSize size = canvas.Size();
    // This wipes the complete picture, audio bands included, so a redraw of the light band has to
    // be followed by the time axis and step 5.
    canvas.FillRect(QRect(QPoint(0, 0), size), Colours.Background);
    canvas.FillRect(QRect(0, Rows.BaseLine, size.width(), 1), Black);
    DrawCrossLines();
    // Carried from step to step: DrawStep writes its marker texts in the colour the step before
    // left here, then sets it anew. After a slide step it is black, after a null-row step it is
    // that step's curve colour.
    std::uint32_t textColour = Black;
    const int count = graph_.LastProgNo;
    for (int n = 1; n <= count; ++n) {
        DrawStep(n, textColour);
        if (progress)
            progress(n, count,
                     QStringLiteral("Erzeuge grafische Darstellung der Timeline ... (Schritt 4 von 6)"));
    }
}

void TGraphPicture::DrawStep(int n, std::uint32_t& textColour)
{
    TGraphCanvas& canvas = Canvas();
    TTimelineGraph& g = graph_;
    TTimelineGraphSource& source = g.Source();
    const LightCurve& c = g.LightCurves[n];
    const std::uint32_t colour = CurveColour(n);

    // 1. The segments.
    for (int i = 1; i <= c.SectionCount; ++i) {
        const LightCurveSection& p = c.CurvePoints[i];
        const LightCurveSection& q = c.CurvePoints[i + 1];
        const QPolygon line({QPoint(p.X, p.Y), QPoint(q.X, q.Y)});
        if (p.PenStyle != 2) {
            canvas.DrawPolyline(line, p.LineColor, p.PenWidth);
            continue;
        }
        const QPen pen(QColor::fromRgb(RgbOfColorValue(p.LineColor)), p.PenWidth, Qt::DotLine,
                       Qt::FlatCap);
        // The painted area is the line's bounding box widened by the pen width. A horizontal or
        // vertical line has a box with almost no thickness, and without the margin the pen's outer
        // pixels could fall outside the area handed to Paint.
        const int reach = std::max(p.PenWidth, 1);
        canvas.Paint(line.boundingRect().adjusted(-reach, -reach, reach, reach),
                     [&](TGraphCanvas::TPiece& piece) {
                         piece.Painter().setPen(pen);
                         piece.Painter().drawLine(line.point(0), line.point(1));
                     });
    }

    // 2. The markers where the projector waits, with their texts.
    QImage marker = MarkerPicture;
    // Works on a copy, so MarkerPicture keeps its loaded colours for the next step.
    RecolorBitmap(marker, colour);
    const QImage shownMarker = TransparentPicture(marker);
    const auto drawMarker = [&](int column, const QString& text) {
        const int half = shownMarker.width() / 2;
        canvas.DrawImage(QPoint(column - half, Rows.MarkerRow), shownMarker);
        canvas.DrawText(QPoint(column + half + 5, Rows.MarkerRow), text, Font, textColour);
    };
    if (c.NullRowFlag)
        drawMarker(c.CurvePoints[std::min(2, c.SectionCount + 1)].X, QStringLiteral("P/E"));
    else {
        if (c.LightFunction == 7)
            drawMarker(g.WaitPointColumn(n), QStringLiteral("P"));
        if (c.Pause)
            drawMarker(g.WaitPointColumn(n), QStringLiteral("P"));
    }

    // 3. The label, underlined for a step with a position marker.
    const QString label = QStringLiteral("PN: ") + QString::number(n) + QStringLiteral(", MN: ") +
                          QString::number(source.GetMagNo(n)) + QStringLiteral(", BN: ") +
                          QString::number(source.GetSlideNoAbs(n));
    QFont labelFont = Font;
    labelFont.setUnderline(source.HasPositionMarker(n));
    const int embedded = c.LightFunction == 1 || c.LightFunction == 3 || c.LightFunction == 4 ||
                         c.LightFunction == 5;
    // Centres the label over the curve's extent. The width is measured in the label's own font,
    // and a label wider than the curve sticks out equally on both sides.
    const int column = (c.CurveExtent.Left + c.CurveExtent.Right - TextWidthOf(label, labelFont)) / 2;
    canvas.DrawText(QPoint(column, embedded ? Rows.LabelRowMid : Rows.LabelRow), label, labelFont,
                    colour);
    // Set after the markers are drawn, so that it affects the next step's marker text and not this
    // one's.
    textColour = colour;

    // 4. A slide step's thumbnail and comment.
    if (!c.NullRowFlag) {
        DrawThumbnail(n, colour);
        textColour = Black;
    }
}

void TGraphPicture::DrawThumbnail(int n, std::uint32_t colour)
{
    TGraphCanvas& canvas = Canvas();
    TTimelineGraph& g = graph_;
    TTimelineGraphSource& source = g.Source();
    const LightCurve& c = g.LightCurves[n];

    QImage picture = source.GetThumbnail(n);
    int w = 0, h = 0;
    if (!picture.isNull()) {
        w = picture.width();
        h = picture.height();
    } else {
        // Without a thumbnail a placeholder of the slide's shape keeps the layout: upright, square
        // or lying.
        switch (source.GetSlideFormat(n)) {
        case 1: w = 60; h = 90; break;
        case 2: w = 60; h = 60; break;
        default: w = 90; h = 60; break;
        }
    }
    int left = 0;
    if (c.LightFunction == 1 || c.LightFunction == 3 || c.LightFunction == 4)
        left = (c.CurveExtent.Left + c.CurveExtent.Right - w) / 2;
    else {
        // A normal step's slide is centred between its own start and the next step's start, the
        // last step's within its own curve. With starts at 100 and 300 and a width of 90, left is
        // 155.
        const int nextLeft = n < g.LastProgNo ? g.LightCurves[n + 1].CurveExtent.Left : c.CurveExtent.Right;
        left = (c.CurveExtent.Left + nextLeft - w) / 2;
    }
    int top = Rows.ThumbnailTop + 15;
    // Clearly upright pictures start 15 pixels higher, as they need the height: 60 x 90 passes (90
    // > 66), while 60 x 60 and 90 x 60 stay at the lower start.
    if (!(w > 1.1 * h) && h > 1.1 * w)
        top = Rows.ThumbnailTop;

    // QRect's two corners are inclusive, so the frame lies one pixel outside the picture on each
    // side: left 155 and width 90 give columns 154 to 245. The edges drawn later therefore cover
    // no picture pixels.
    const QRect frame(QPoint(left - 1, top - 1), QPoint(left + w, top + h));
    if (!picture.isNull()) {
        canvas.DrawImage(QRect(left, top, w, h), picture, picture.rect());
    } else {
        canvas.FillRect(frame, Colours.Background);
        canvas.FillPattern(frame, Contrast, Qt::DiagCrossPattern);
    }
    // The frame's four edges as fills: exact pixels, whichever tiles they cross.
    canvas.FillRect(QRect(frame.left(), frame.top(), frame.width(), 1), colour);
    canvas.FillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), colour);
    canvas.FillRect(QRect(frame.left(), frame.top(), 1, frame.height()), colour);
    canvas.FillRect(QRect(frame.right(), frame.top(), 1, frame.height()), colour);

    // The comment, cut to the first part wider than 1.2 x the larger side, then "...".
    const QString comment = ShortenedComment(source.GetSlideComment(n), Font, 1.2 * std::max(w, h));
    // A comment wider than the thumbnail makes the offset negative and starts left of it, still
    // centred.
    if (!comment.isEmpty())
        canvas.DrawText(QPoint(left + (w - TextWidthOf(comment, Font)) / 2, top + h + 3), comment,
                        Font, Black);
}

// ---- time axis ---------------------------------------------------------------------------------

void TGraphPicture::DrawTimeAxis()
{
    TGraphCanvas& canvas = Canvas();
    const TTimelineGraph& g = graph_;
    const LightCurve& last = g.LightCurves[g.LastProgNo];
    const double end = last.CurvePoints[last.SectionCount + 1].PointTime;
    // Each column is computed from s itself, so truncation to whole pixels does not add up along
    // the axis. At 10 pixels per second and origin 60, second 5 lands on column 110. The tick at 0
    // is drawn even when the curve ends there.
    for (long long s = 0; s <= end; s += 5) {
        const int x = int(g.PixelsPerSecond * s + g.TimeOriginColumn);
        canvas.FillRect(QRect(x, Rows.TimeAxis, 1, 7), Black);
        // Second 3725 becomes 01:02:05.
        const QString text = TwoDigits(int(s / 3600)) + u':' + TwoDigits(int(s / 60 % 60)) + u':' +
                             TwoDigits(int(s % 60));
        canvas.DrawText(QPoint(x - TextWidthOf(text, Font) / 2, Rows.TimeAxis + 5), text, Font, Black);
    }
}

// ---- step 5 ------------------------------------------------------------------------------------

void TGraphPicture::DrawAudioSections()
{
    TGraphCanvas& canvas = Canvas();
    const QSize size = canvas.Size();
    // The fill starts three rows below the thumbnail line, so that line survives. The line between
    // the tracks is covered, and DrawCrossLines has to run again after this to show it.
    canvas.FillRect(QRect(QPoint(0, Rows.BandTop[0] - 1), QPoint(size.width() - 1, size.height() - 1)),
                    Colours.Background);
    for (int t = graph_.Tracks.First; t <= graph_.Tracks.Last; ++t) {
        const Vector<AudioTrack>& runs = graph_.AudioTracks[t];
        if (runs.Count() == 0)
            continue;
        // Runs are indexed from the vector's own lower bound, sections from 1.
        for (int r = runs.Low(); r <= runs.High(); ++r)
            for (int a = 1; a <= runs[r].SectionCount; ++a) {
                drawing_.DrawAudioSection(t, r, a);
                drawing_.DrawVolumeLine(t, r, a);
            }
    }
}

// Needs the band ground painted before it, since DrawAudioSections would erase the cyan. The range
// is returned even when nothing is drawn, and the recorder is told the length only when there is a
// range to draw.
TRecordingRange TGraphPicture::DrawRecordingRange()
{
    const TRecordingRange range = graph_.RecordingRange();
    if (range.Track < 0 || range.StopColumn <= 0)
        return range;
    TGraphCanvas& canvas = Canvas();
    const int t = range.Track;
    canvas.FillRect(QRect(QPoint(range.StartColumn, Rows.BandTop[t]),
                          QPoint(range.StopColumn, Rows.ZeroVolumeRow[t])),
                    Cyan);
    graph_.Recorder->SetRecordingLength(range.Length);
    const QString text =
        QStringLiteral("Aufnahmedauer: ") + FormatFloat(QStringLiteral("###0.0"), range.Length) +
        QStringLiteral(" sec");
    const QPoint at(range.StartColumn, Rows.TextRow[t]);
    canvas.FillRect(TGraphCanvas::TextBox(at, text, Font), Colours.Background);
    canvas.DrawText(at, text, Font, Black);
    return range;
}

std::vector<TTerminatingMove> TGraphPicture::TerminatingMoves()
{
    std::vector<TTerminatingMove> moves;
    TTimelineGraph& g = graph_;
    for (int t = g.Tracks.First; t <= g.Tracks.Last; ++t) {
        Vector<AudioTrack>& runs = g.AudioTracks[t];
        if (runs.Count() == 0)
            continue;
        for (int r = runs.Low(); r <= runs.High(); ++r) {
            g.AudioTrackEndStep(r, t); // sets the run's first and end-function steps
            const AudioTrack& run = runs[r];
            // No move is proposed when the audio end is not known as a step, when the function
            // already stands there, or when it stands directly behind the run's first step and has
            // no room to move forward.
            if (run.AudioEndStep < 1 || run.AudioEndStep == run.EndFunctionStep ||
                run.EndFunctionStep == run.FirstStep + 1)
                continue;
            TTerminatingMove m;
            m.Track = t;
            m.FirstStep = run.FirstStep;
            m.AudioEndStep = run.AudioEndStep;
            m.EndFunctionStep = run.EndFunctionStep;
            // The audio's end step is the target, unless the audio ends in the run's first step,
            // where the starting function stands; then it is the step after. A run from 3 ending
            // in 5 gives 5, one from 3 ending in 3 gives 4. The cap keeps the target before the
            // last step; in a show of one step it becomes 0, which MoveTerminatingAudioFunctions
            // skips.
            m.Target = std::min(run.FirstStep >= run.AudioEndStep ? run.AudioEndStep + 1 : run.AudioEndStep,
                                g.LastProgNo - 1);
            moves.push_back(m);
        }
    }
    return moves;
}

void TGraphPicture::DrawAudioFunctionPictures(const TProgress& progress)
{
    TGraphCanvas& canvas = Canvas();
    TTimelineGraph& g = graph_;
    TTimelineGraphSource& source = g.Source();
    QFont bold = Font;
    bold.setBold(true);
    const int boldHeight = TextHeightOf(bold);
    // Loaded once per code rather than once per step. Index 0, and all entries when there is no
    // bitmap folder, stay null.
    QImage pictures[16];
    for (int code = 1; code <= 15; ++code)
        if (!BitmapsDir.isEmpty())
            pictures[code] = LoadBitmapFile(BitmapsDir + AudioFunctionPictureFile(code), BitmapScale);
    const int count = g.LastProgNo;
    for (int t = g.Tracks.First; t <= g.Tracks.Last; ++t) {
        for (int n = 1; n <= count; ++n) {
            const int code = source.GetAudioFunction(n, t);
            if (code >= 1 && code <= 15) {
                // The conversion gives a separate picture in a format QPainter can paint on, so
                // this step's volume number does not end up in the loaded picture that other steps
                // share.
                QImage picture = pictures[code].convertToFormat(QImage::Format_RGB32);
                const double at = AudioFunctionVolumeColumn(code);
                if (at > 0.0 && !picture.isNull()) {
                    QPainter painter(&picture);
                    painter.setFont(bold);
                    painter.setPen(Qt::black);
                    // drawText takes the baseline, so the ascent is added to put the text box's
                    // lower edge on the picture's. With height 40, text height 16 and ascent 13
                    // the baseline is 37; a fraction of 0.33 in a width of 60 starts at column 19.
                    painter.drawText(QPoint(int(at * picture.width()),
                                            picture.height() - boldHeight + QFontMetrics(bold).ascent()),
                                     QString::number(source.GetAudioVolume(n, t)));
                }
                AudioPicture[t] = picture;
                canvas.DrawImage(QPoint(g.ActionColumn(n, t), Rows.BandTop[t] + 1),
                                 TransparentPicture(picture));
            } else {
                // After the loop AudioPicture holds what the last step left: its picture, or a
                // null image when it has no function.
                AudioPicture[t] = QImage();
            }
            const QString file = source.GetAudioFileName(n, t);
            if (!file.isEmpty()) {
                const double length = source.GetAudioTrackLength(n, t);
                const double stop = source.GetAudioStopPos(n, t);
                const auto time = [](double seconds) { return TimeToText(SecondsToTime(seconds)); };
                // A stop position of exactly 0 stands for playing to the end, so the file's length
                // is shown in its place.
                const QString text = QStringLiteral("Audio-Datei: ") + QFileInfo(file).fileName() +
                                     QStringLiteral(", Länge: ") + time(length) +
                                     QStringLiteral(", Start: ") + time(source.GetAudioStartPos(n, t)) +
                                     QStringLiteral(", Stop: ") + time(stop == 0.0 ? length : stop);
                canvas.DrawText(AudioFileTextAt(n, t), text, Font, Black);
            }
            // The count starts again at 1 for each track, so with two tracks the progress runs
            // through twice.
            if (progress)
                progress(n, count,
                         QStringLiteral("Erzeuge grafische Darstellung der Timeline ... (Schritt 5 von 6)"));
        }
    }
}

QPoint TGraphPicture::AudioFileTextAt(int n, int track) const
{
    // The mask keeps the index within the two text rows whatever track is passed;
    // RedrawAudioFileText checks the range itself before calling.
    return QPoint(graph_.LightCurves[n].CurvePoints[1].X, Rows.TextRow[track & 1]);
}

void TGraphPicture::RedrawAudioFileText(int n, int track, const QString& text)
{
    const TTimelineGraph& g = graph_;
    if (!g.Tracks.Contains(track) || n < 1 || n > g.LastProgNo)
        return;
    const QPoint at = AudioFileTextAt(n, track);
    // The text row can be the band's zero-volume row, the sections' lowest: that row keeps what
    // they drew there (the build writes the text over it).
    QRect box = TGraphCanvas::TextBox(at, text, Font);
    // With zero-volume row and text row both at 279, clearing starts at 280. Only the cleared box
    // is lowered; the text is still drawn at its usual position.
    box.setTop(std::max(box.top(), Rows.ZeroVolumeRow[track] + 1));
    Canvas().FillRect(box, Colours.Background);
    Canvas().DrawText(at, text, Font, Black);
}

// ---- moving terminating functions ---------------------------------------------------------------

bool MoveTerminatingAudioFunctions(TTableRules& rules, const std::vector<TTerminatingMove>& moves)
{
    if (moves.empty())
        return false;
    TShowTables& tables = rules.Tables;
    TEditingFrame frame(rules, 4, &tables.TableTimeline);
    TUndoInfo record = TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::ListedRows);
    // Both rows of every move are listed before anything is written, so the undo record is begun
    // while they still hold their old contents.
    for (const TTerminatingMove& m : moves) {
        record.ProgStepRows.Append(m.EndFunctionStep, 1);
        record.ProgStepRows.Append(m.Target, 1);
    }
    frame.BeginUndo(record);
    bool changed = false;
    {
        // The bracket's block closes before Commit, so the table handlers' bracket has ended by
        // the time the edit is committed.
        TTableHandlerBracket bracket(tables, nullptr, false);
        for (const TTerminatingMove& m : moves) {
            // A move onto the same step would write the old values back and still count as a
            // change; a target below 1 is no step.
            if (m.Target == m.EndFunctionStep || m.Target < 1)
                continue;
            // The function goes with its fade time, as a cleared step has none.
            const QString field = TShowTables::AudioFieldName(QStringLiteral("AudioFunction"), m.Track);
            const QString fade = TShowTables::AudioFieldName(QStringLiteral("AudioDissolve"), m.Track);
            // Code and fade time are read before the source is cleared, otherwise zeros would be
            // moved. Function 6 with 2.5 s at step 9 and target 5 leaves step 5 with 6 and 2.5 and
            // step 9 with 0 and 0. Whatever function the target held before is overwritten.
            const TAudioFunction code = tables.GetAudioFunction(m.EndFunctionStep, m.Track);
            const double dissolve = tables.GetAudioDissolve(m.EndFunctionStep, m.Track);
            tables.SetProgStepField(m.EndFunctionStep, field, true, QString::number(0));
            tables.SetProgStepField(m.EndFunctionStep, fade, true, 0.0);
            tables.SetProgStepField(m.Target, field, true, QString::number(code));
            tables.SetProgStepField(m.Target, fade, true, dissolve);
            changed = true;
        }
    }
    // When all moves were skipped, nothing is committed and the caller gets false.
    if (changed)
        frame.Commit();
    return changed;
}
