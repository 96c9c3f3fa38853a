#include "graph/GraphDrawing.h"

#include "app/BitmapFile.h"
#include "app/MediaFileNames.h"
#include "app/Numbers.h"
#include "graph/TimelineGraph.h"
#include "graph/WaveformPicture.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

const QString SyncPauseMarkerFile = QStringLiteral("TLG/Marker/001_SyncPauseMarker.bmp");
const QString SyncPointMarkerFile = QStringLiteral("TLG/Marker/002_SyncPoint.bmp");

namespace {

constexpr std::uint32_t Red = 0x0000FF;
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Black = 0x000000;

constexpr size_t MaxCachedWaveForms = 256;

// The widest labels a sync point can have, drawn in the background colour to clear the place of
// the last ones; with a sign, as a waiting time can be negative.
const QString WaitLabelPlaceholder = QStringLiteral("ASP-WZ: -XX:XX:XX,XXX Fehler!!!");
const QString SyncLabelPlaceholder = QStringLiteral("ASP: XX:XX:XX,XXX");

const LightCurve* CurveOf(const TTimelineGraph& g, int n)
{
    const Vector<LightCurve>& curves = g.LightCurves;
    return curves.IsAllocated() && n >= curves.Low() && n <= curves.High() ? &curves[n] : nullptr;
}

std::uint32_t CurveColour(const TTimelineGraph& g, int n)
{
    const LightCurve* c = CurveOf(g, n);
    return c ? c->CurvePoints[1].LineColor : Black;
}

AudioTrack* RunOf(TTimelineGraph& g, int track, int r)
{
    if (track < 0 || track > 1)
        return nullptr;
    Vector<AudioTrack>& runs = g.AudioTracks[track];
    if (runs.Count() == 0 || r < runs.Low() || r > runs.High())
        return nullptr;
    AudioTrack& run = runs[r];
    return run.TrackSections.Count() > 0 ? &run : nullptr;
}

// Columns left .. right and rows top .. bottom, both ends included.
QRect Span(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace


void RecolorBitmap(QImage& bitmap, std::uint32_t colour)
{
    if (bitmap.isNull())
        return;
    bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    const QRgb key = bitmap.pixel(0, 0) & 0xFFFFFF;
    const QRgb paint = RgbOfColorValue(colour);
    for (int y = 0; y < bitmap.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x)
            if ((line[x] & 0xFFFFFF) != key)
                line[x] = paint;
    }
}

QImage TransparentPicture(const QImage& bitmap)
{
    if (bitmap.isNull())
        return bitmap;
    QImage picture = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = picture.pixel(0, 0) & 0xFFFFFF;
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return picture;
}

TGraphDrawing::TGraphDrawing(TTimelineGraph& graph) : graph_(graph) {}

QImage TGraphDrawing::LoadMarker(const QString& file) const
{
    return BitmapsDir.isEmpty() ? QImage() : LoadBitmapFile(BitmapsDir + file, BitmapScale);
}

// ---- sync-point markers -------------------------------------------------------------------------

TGraphDrawing::TLabels TGraphDrawing::LabelPlaces(int n, int waitWidth, int syncWidth)
{
    return {QPoint(graph_.WaitPointColumn(n) + waitWidth / 2 + 5, Look.PauseMarkerRow),
            QPoint(graph_.SyncJumpTargetColumn(n + 1) + syncWidth / 2 + 5, Look.SyncMarkerRow)};
}

// The placeholders' boxes in bold, the wider face, as high as either face: every label that was
// drawn there lies inside them.
void TGraphDrawing::EraseLabels(const TLabels& labels)
{
    QFont bold = Look.Font;
    bold.setBold(true);
    for (const auto& [at, placeholder] :
         {std::pair{labels.Wait, WaitLabelPlaceholder}, std::pair{labels.Sync, SyncLabelPlaceholder}}) {
        QRect box = TGraphCanvas::TextBox(at, placeholder, bold);
        box.setHeight(std::max(box.height(), TGraphCanvas::TextBox(at, placeholder, Look.Font).height()));
        Canvas->FillRect(box, Look.Background);
    }
}

bool TGraphDrawing::DrawSyncPointMarkers(int n, int track, QPoint* screenPoint)
{
    TTimelineGraph& g = graph_;
    const int jump = g.SyncJumpTargetColumn(n + 1);
    const QString waitText = g.FormatSyncPointWaitTime(n + 1, track);
    const bool error = waitText.contains(QStringLiteral("Fehler"));
    const LightCurve* curve = CurveOf(g, n);
    if (Canvas && curve && track >= 0 && track <= 1 && curve->SyncPointNext[track]) {
        QImage waitMarker = LoadMarker(SyncPauseMarkerFile);
        QImage syncMarker = LoadMarker(SyncPointMarkerFile);
        RecolorBitmap(waitMarker, CurveColour(g, n));
        RecolorBitmap(syncMarker, CurveColour(g, n + 1));
        const int waitColumn = g.WaitPointColumn(n);
        Canvas->DrawImage(QPoint(waitColumn - waitMarker.width() / 2, Look.PauseMarkerRow),
                          TransparentPicture(waitMarker));
        Canvas->DrawImage(QPoint(jump - syncMarker.width() / 2, Look.SyncMarkerRow),
                          TransparentPicture(syncMarker));

        const TLabels labels = LabelPlaces(n, waitMarker.width(), syncMarker.width());
        EraseLabels(labels);
        QFont font = Look.Font;
        font.setBold(error);
        const std::uint32_t colour = error ? Red : Black;
        const double syncPoint = g.Source().GetAudioSyncPoint(n + 1, track);
        Canvas->DrawText(labels.Wait, QStringLiteral("ASP-WZ: ") + waitText, font, colour);
        Canvas->DrawText(labels.Sync, QStringLiteral("ASP: ") + TimeToText(SecondsToTime(syncPoint)),
                         font, colour);
    }
    g.View->ReassignPicture();
    g.View->SelectStep(n + 1);
    if (screenPoint)
        *screenPoint = g.View->ScreenPointOf(QPoint(jump, Look.SyncMarkerRow));
    return !error;
}

void TGraphDrawing::EraseSyncPointMarkers(int n, int track)
{
    Q_UNUSED(track);
    TTimelineGraph& g = graph_;
    if (Canvas) {
        const QImage waitMarker = LoadMarker(SyncPauseMarkerFile);
        const QImage syncMarker = LoadMarker(SyncPointMarkerFile);
        const auto eraseMarker = [&](const QImage& marker, int column, int row) {
            if (marker.isNull())
                return;
            const int half = marker.width() / 2;
            Canvas->FillRect(Span(column - half, row, column + half, row + marker.height() - 1),
                             Look.Background);
        };
        eraseMarker(waitMarker, g.WaitPointColumn(n), Look.PauseMarkerRow);
        eraseMarker(syncMarker, g.SyncJumpTargetColumn(n + 1), Look.SyncMarkerRow);
        EraseLabels(LabelPlaces(n, waitMarker.width(), syncMarker.width()));
    }
    g.View->ReassignPicture();
    g.View->SelectStep(n + 1);
}

// ---- audio bands ----------------------------------------------------------------------------------

void TGraphDrawing::DrawVolumeLine(int track, int r, int a)
{
    const AudioTrack* run = RunOf(graph_, track, r);
    if (!Canvas || !run || a < 1 || a > run->TrackSections.High())
        return;
    const AudioTrackSection& s = run->TrackSections[a];
    Canvas->DrawPolyline(QPolygon({QPoint(s.X[0], s.Y[0]), QPoint(s.X[1], s.Y[1]),
                                   QPoint(s.X[2], s.Y[2])}),
                         Look.LightcurveEmbedded, 2);
}

void TGraphDrawing::DrawAudioSection(int track, int r, int a)
{
    TTimelineGraph& g = graph_;
    AudioTrack* run = RunOf(g, track, r);
    if (!Canvas || !run || a < 1 || a > run->TrackSections.High())
        return;
    const AudioTrackSection& s = run->TrackSections[a];
    const bool lastSection = s.IsLast || a == run->TrackSections.High();
    const int pps = g.PixelsPerSecond;
    const int top = g.AudioBandDrawTop[track], bottom = g.AudioBandDrawBottom[track];
    const int height = bottom - top + 1;

    const int xStart = g.IsPauseAudioFunction(s.FirstStep, track) &&
                               g.IsFadingEndAudioFunction(s.FirstStep, track)
                           ? s.X[1]
                           : s.X[0];
    int xEnd = s.X[2];
    if (!lastSection) {
        const AudioTrackSection& next = run->TrackSections[a + 1];
        if (g.IsPauseAudioFunction(next.FirstStep, track))
            xEnd = next.X[1];
    }

    // A loop of no length (start and stop equal or crossed) or narrower than a column cannot be
    // tiled: such a run is drawn as one that does not loop. Later sections tile the loop's
    // picture that the first made.
    const bool looping = run->IsLooping && run->PlayLength > 0.0 &&
                         RoundToInt(pps * run->PlayLength) >= 1 && (a == 1 || BandLoopBitmap);
    if (looping && !s.IsAudioPause) {
        if (a == 1) {
            BandLoopLength = run->PlayLength;
            BandLoopOffset = 0.0;
            BandLoopCopyStart = BandLoopCopyEnd = xStart;
        } else {
            BandLoopOffset = BandLoopLength - BandLoopRemainder;
        }
        const double d = s.SectionDuration;
        if (d < BandLoopOffset) {
            // The section ends before the cut loop is finished: the loop goes on from there.
            BandLoopRepeatCount = 0;
            BandLoopRemainder = BandLoopLength - BandLoopOffset + d;
        } else {
            BandLoopRepeatCount =
                int(std::min(std::floor((d - BandLoopOffset) / BandLoopLength), double(INT_MAX)));
            BandLoopRemainder =
                std::max(0.0, d - BandLoopRepeatCount * BandLoopLength - BandLoopOffset);
        }
        if (a == 1) {
            // The first loop of the file as its own picture, also where the first section is
            // shorter than a loop.
            const double start = g.Source().GetAudioStartPos(run->TrackSections[1].FirstStep, track);
            BandLoopBitmap = WaveformOf(track, *run, start, start + BandLoopLength,
                                        RoundToInt(pps * BandLoopLength), height, true);
        }
    } else if (looping) {
        BandLoopCopyStart = BandLoopCopyEnd = xEnd;
    }

    if (s.IsAudioPause) {
        Canvas->FillRect(Span(xStart, top, xEnd, bottom), White);
        Canvas->FillPattern(Span(xStart, top, xEnd, bottom), Green, Qt::VerPattern);
    } else if (s.HasTimelinePause) {
        Canvas->FillRect(Span(xStart, top, xEnd, bottom), Green);
    } else if (s.SectionDuration > s.AudioRemaining) {
        const int u = RoundToInt(s.AudioRemaining * pps) + xStart + 1;
        DrawWaveform(track, r, a, xStart, u);
        if (looping) {
            TileLoop(top, height, xStart, xEnd, lastSection, s.SectionDuration);
        } else {
            Canvas->FillRect(Span(u, top, xEnd, bottom), Red);
            if (run->AudioEndStep == 0)
                run->AudioEndStep = g.AudioRunOutStep(r, a, track);
        }
    } else {
        DrawWaveform(track, r, a, xStart, xEnd);
    }

    if (looping && lastSection)
        BandLoopBitmap.reset();
}

// The loop tiled over the section from its start: the rest of the loop the section before cut
// off, the full loops, each closed by a red seam (but where it ends the last section), then the
// loop begun at the section's end.
void TGraphDrawing::TileLoop(int top, int height, int xStart, int xEnd, bool lastSection,
                             double duration)
{
    const int pps = graph_.PixelsPerSecond;
    const auto seam = [&] {
        if (lastSection && BandLoopCopyEnd == xEnd)
            return;
        Canvas->FillRect(QRect(BandLoopCopyEnd - 2, top, 2, height), Red);
    };
    BandLoopCopyEnd = xStart;
    if (BandLoopOffset > 0.0) {
        const bool cut = duration < BandLoopOffset; // the section ends inside the cut loop
        CopyLoop(top, height, RoundToInt(pps * (cut ? duration : BandLoopOffset)),
                 int(std::trunc((BandLoopLength - BandLoopOffset) * pps)), xEnd);
        if (cut)
            return;
        seam();
    }
    for (int i = 0; i < BandLoopRepeatCount && BandLoopCopyEnd < xEnd; ++i) {
        CopyLoop(top, height, RoundToInt(pps * BandLoopLength), 0, xEnd);
        seam();
    }
    if (BandLoopRemainder > 0.0 && BandLoopCopyEnd < xEnd)
        CopyLoop(top, height, RoundToInt(pps * BandLoopRemainder), 0, xEnd);
}

// One copy: the columns from sourceColumn of the loop's picture into the next `columns` columns
// of the band, cut at xEnd; a copy is never squeezed, so the audio stays where it plays.
void TGraphDrawing::CopyLoop(int top, int height, int columns, int sourceColumn, int xEnd)
{
    BandLoopCopyStart = BandLoopCopyEnd;
    BandLoopCopyEnd = std::min(columns + BandLoopCopyStart, xEnd);
    const int width = std::min(BandLoopCopyEnd - BandLoopCopyStart,
                               BandLoopBitmap->Width() - sourceColumn);
    if (width <= 0)
        return;
    const QPoint at(BandLoopCopyStart - sourceColumn, top);
    Canvas->Paint(QRect(BandLoopCopyStart, top, width, height), [&](TGraphCanvas::TPiece& piece) {
        BandLoopBitmap->Write(piece.Image, piece.Origin, at, piece.Area);
    });
}

// ---- waveforms --------------------------------------------------------------------------------

// The cache lies beside the audio copy in the show's audio folder; only a plain name is looked up.
// The file is looked at again for a run's first section, and read again when it changed; its later
// sections take what was read.
const TWaveFormCache* TGraphDrawing::WaveFormOf(int n, int track, bool recheck)
{
    const QString audio =
        PathInFolder(graph_.Source().AudioDir(), graph_.Source().GetAudioAliasName(n, track));
    const QString path = audio.isEmpty() ? QString() : WaveFormCacheName(audio);
    if (path.isEmpty() || !WaveFormReader)
        return nullptr;
    if (!recheck && path == cachePath_ && cache_)
        return cache_->Cache ? &*cache_->Cache : nullptr;
    if (caches_.size() >= MaxCachedWaveForms && !caches_.count(path))
        caches_.clear(); // a show has far fewer files: these are of shows drawn before
    TCacheFile& file = caches_[path];
    const QFileInfo info(path);
    const QDateTime time = info.lastModified();
    const qint64 size = info.exists() ? info.size() : -1;
    if (file.Size < 0 || time != file.Time || size != file.Size) {
        file.Time = time;
        file.Size = size;
        file.Cache = size >= 0 ? WaveFormReader(path) : std::nullopt;
    }
    cachePath_ = path;
    cache_ = &file;
    return file.Cache ? &*file.Cache : nullptr;
}

// The audio from begin to end (seconds in the file) of the run's file over width x height; only
// the ground without a cache, with a silent one or for a file of no length.
TWaveformPicture TGraphDrawing::WaveformOf(int track, const AudioTrack& run, double begin,
                                           double end, int width, int height, bool recheck)
{
    TWaveformPicture picture(width, height, Look.TrackBackColor);
    const int first = run.TrackSections[1].FirstStep;
    const double length = graph_.Source().GetAudioTrackLength(first, track);
    const TWaveFormCache* cache = WaveFormOf(first, track, recheck);
    if (!cache || cache->Peak == 0 || cache->Count() < 1 || !(length > 0.0))
        return picture;
    const int n = int(cache->Count());
    const auto index = [&](double seconds) {
        return std::clamp(RoundToInt(seconds / length * n), 0, n - 1);
    };
    picture.SetLevels(*cache, index(begin), std::max(index(begin), index(end)));
    return picture;
}

void TGraphDrawing::DrawWaveform(int track, int r, int a, int xStart, int xEnd)
{
    TTimelineGraph& g = graph_;
    const AudioTrack* run = RunOf(g, track, r);
    if (!Canvas || !run || a < 1 || a > run->TrackSections.High())
        return;
    // The part of the file that section a plays: after what the sections before it played.
    const auto played = [&](int i) {
        const AudioTrackSection& s = run->TrackSections[i];
        return std::min(s.SectionDuration, s.AudioRemaining);
    };
    double begin = g.Source().GetAudioStartPos(run->TrackSections[1].FirstStep, track);
    for (int i = 1; i < a; ++i)
        begin += played(i);
    const double end = begin + played(a);
    const int top = g.AudioBandDrawTop[track];
    const int width = xEnd - xStart + 1, height = g.AudioBandDrawBottom[track] - top + 1;
    if (!(begin < end) || width < 1 || height < 1)
        return;
    const TWaveformPicture waveform = WaveformOf(track, *run, begin, end, width, height, a == 1);
    const QPoint at(xStart, top);
    Canvas->Paint(QRect(at, QSize(width, height)), [&](TGraphCanvas::TPiece& piece) {
        waveform.Write(piece.Image, piece.Origin, at, piece.Area);
    });
}
