// Step 6 of the graph build: the frame table, one FadeStep per pixel column, which is one frame
// of the simulated run. Each step's curve writes the columns it covers; a later step overwrites
// an earlier one, so a column ends with the last step covering it (lamp B) and that step's lamp A.
// Then the step's stops: where the run halts for the user (pause frames) or until the audio
// reaches the next step's sync point (sync-wait frames), each with the column it goes on at.
// Last, the recorder's start and stop columns of a program-controlled recording.

#include "graph/TimelineGraph.h"

#include <algorithm>
#include <limits>

namespace {

const QString ProgressText6 =
    QStringLiteral("Erzeuge grafische Darstellung der Timeline ... (Schritt 6 von 6)");

// Lamp brightness 0..255 at row y: the dark row gives 0, the full row 255, rounded half up.
std::uint8_t BrightnessOfRow(double y)
{
    const double b = (LightRowDark - y) / double(LightRowDark - LightRowFull) * 255.0 + 0.5;
    return std::uint8_t(std::clamp(b, 0.0, 255.0)); // whole part: floor of what is not negative
}

// The brightness of each light row, so the flat segments (most columns) need no arithmetic.
struct TRowBrightness {
    std::uint8_t Of[LightRowDark + 1];
    TRowBrightness()
    {
        for (int y = 0; y <= LightRowDark; ++y)
            Of[y] = BrightnessOfRow(y);
    }
};
const TRowBrightness RowBrightness;

// The brightness on the segment from p to q at column x (p.X <= x <= q.X).
inline std::uint8_t BrightnessAt(const LightCurveSection& p, const LightCurveSection& q, int x)
{
    const int width = q.X - p.X;
    if (p.Y == q.Y || width <= 0)
        return q.Y >= 0 && q.Y <= LightRowDark ? RowBrightness.Of[q.Y] : BrightnessOfRow(q.Y);
    return BrightnessOfRow(p.Y + double(x - p.X) * (q.Y - p.Y) / width);
}

// The first segment k of a curve with X(k) <= x < X(k + 1), 0 when none, and how far that answer
// holds. Columns asked in growing order resume where the last answer stood, so a step's columns
// cost one pass over the curve of its lamp A.
class TSegmentCursor {
public:
    explicit TSegmentCursor(const LightCurve* curve)
        : points_(curve ? curve->CurvePoints.Data() : nullptr),
          count_(curve ? curve->SectionCount : 0)
    {
    }

    const LightCurveSection& Point(int k) const { return points_[k - 1]; }

    int SegmentAt(int x)
    {
        if (!points_)
            return 0;
        if (x < lastX_)
            k_ = 1;
        lastX_ = x;
        // A segment ending at or before x spans no later column either.
        while (k_ <= count_ && Point(k_ + 1).X <= x)
            ++k_;
        for (int k = k_; k <= count_; ++k)
            if (Point(k).X <= x && x < Point(k + 1).X)
                return k;
        return 0;
    }

    // The last column from x on that SegmentAt answers k for, as SegmentAt(x) did: before the
    // end of segment k and before the start of any segment after x.
    int StretchEnd(int x, int k) const
    {
        int end = std::numeric_limits<int>::max();
        if (k >= 1)
            end = Point(k + 1).X - 1;
        for (int j = k_; j <= count_; ++j)
            if (Point(j).X > x)
                end = std::min(end, Point(j).X - 1);
        return end;
    }

private:
    const LightCurveSection* points_;
    int count_;
    int k_ = 1;
    int lastX_ = 0;
};

} // namespace

bool TTimelineGraph::BuildFadeSteps(int width, const TProgress& progress)
{
    FadeSteps.Clear();
    if (width < 1 || !FadeSteps.Resize(1, width, false))
        return false;
    const int count = LastProgNo;
    if (count < 1 || !HasCurve(count))
        return true;
    for (int n = 1; n <= count; ++n) {
        WriteStepFrames(n);
        MarkStepStops(n);
        const LightCurve& c = LightCurves[n];
        for (int t = 0; t < 2; ++t)
            if (c.SyncPointNext[t]) {
                const int wait = WaitPointColumn(n);
                const FadeStep* frame = Frame(wait);
                View->DrawSyncMarkers(n, t, wait, frame ? frame->JumpTarget : 0);
            }
        if (progress)
            progress(n, count, ProgressText6);
    }
    MarkRecordingFrames();
    return true;
}

FadeStep* TTimelineGraph::Frame(int column)
{
    return FadeSteps.IsAllocated() && column >= 1 && column <= FadeSteps.High()
               ? &FadeSteps.Data()[column - 1]
               : nullptr;
}

// Lamp A shows the step before n, or for an embedded n the step it runs in; when that one is
// embedded itself, the step it runs in.
int TTimelineGraph::LampA(int n)
{
    const int p = IsEmbeddedStep(n) ? LightCurves[n].EmbeddingStep : n - 1;
    if (p < 1)
        return 0;
    return IsEmbeddedStep(p) ? LightCurves[p].EmbeddingStep : p;
}

// Columns X(i) .. X(i + 1) - 1 of each segment i, the last step's to X(i + 1).
void TTimelineGraph::WriteStepFrames(int n)
{
    const LightCurve& c = LightCurves[n];
    const int lampA = LampA(n);
    TSegmentCursor lamp(lampA >= 1 ? &LightCurves[lampA] : nullptr);
    const int width = FadeSteps.High();
    FadeStep* frames = FadeSteps.Data();
    const bool last = n == LastProgNo;
    const LightCurveSection* points = c.CurvePoints.Data();
    for (int i = 1; i <= c.SectionCount; ++i) {
        const LightCurveSection& p = points[i - 1];
        const LightCurveSection& q = points[i];
        const int from = std::max(p.X, 1), to = std::min(last ? q.X : q.X - 1, width);
        // Stretches of columns on one segment of lamp A (or none) at a time.
        for (int x = from; x <= to;) {
            const int k = lamp.SegmentAt(x);
            const int end = std::min(to, lamp.StretchEnd(x, k));
            const LightCurveSection* a = k ? &lamp.Point(k) : nullptr;
            for (; x <= end; ++x) {
                FadeStep& f = frames[x - 1];
                f.StepA = lampA;
                f.StepB = n;
                if (a)
                    f.BrightnessA = BrightnessAt(a[0], a[1], x);
                f.BrightnessB = BrightnessAt(p, q, x);
            }
        }
    }
}

// Segment k of step n's curve has a column in the table's loop (a segment of no width has none,
// but for the last step, whose loop takes the segment's end column as well).
bool TTimelineGraph::SegmentHasColumns(int n, int k) const
{
    const LightCurve& c = LightCurves[n];
    if (k < 1 || k > c.SectionCount)
        return false;
    const int a = c.CurvePoints[k].X, b = c.CurvePoints[k + 1].X;
    return a < b || (n == LastProgNo && a == b);
}

// The frame where step n's standing time begins, its wait point: the first column of that
// segment, or for the embedded light functions (whose wait point ends their curve) the column
// after the last one of the segment before. 0 when the loop never reaches that segment.
int TTimelineGraph::StopFrameColumn(int n)
{
    const LightCurve& c = LightCurves[n];
    const int k = WaitPointSection(n);
    if (IsEmbeddedStep(n) ? k < 2 || c.CurvePoints[k - 1].X >= c.CurvePoints[k].X
                          : !SegmentHasColumns(n, k))
        return 0;
    return c.CurvePoints[k].X;
}

void TTimelineGraph::MarkStepStops(int n)
{
    const LightCurve& c = LightCurves[n];
    const auto x = [&](int k) { return c.CurvePoints[k].X; };
    if (c.NullRowFlag) {
        // A null row stops at its start and goes on at the end of its dark time.
        if (SegmentHasColumns(n, 1))
            SetStop(x(1), x(2), false);
        return;
    }
    // "Aus-/Einblenden mit Pause" always stops at the start of its dark pause.
    if (c.LightFunction == 7 && SegmentHasColumns(n, 1))
        SetStop(x(1), x(2), false);
    if (c.Pause)
        if (const int column = StopFrameColumn(n))
            SetStop(column, StopJumpTarget(n, false), false);
    if ((c.SyncPointNext[0] || c.SyncPointNext[1]) && c.LightFunction != 7)
        if (const int column = StopFrameColumn(n))
            SetStop(column, StopJumpTarget(n, true), true);
}

int TTimelineGraph::StopJumpTarget(int n, bool syncWait)
{
    if (!HasCurve(n))
        return 0;
    const LightCurve& c = LightCurves[n];
    const auto x = [](const LightCurve& curve, int k) { return curve.CurvePoints[k].X; };
    if (c.NullRowFlag)
        return x(c, 2); // the end of its dark time
    // After the last step the run ends as before a null row.
    const LightCurve* next = HasCurve(n + 1) ? &LightCurves[n + 1] : nullptr;
    const bool nextNull = !next || next->NullRowFlag;
    const int nextLf = next ? next->LightFunction : 0;
    const bool nextOutIn = nextLf == 6 || nextLf == 7;
    const int nextStart = next ? x(*next, 1) : 0;
    switch (c.LightFunction) {
    case 0:
        // Only a step running inside this one's standing time starts before its end.
        return nextLf == 1 || nextLf == 3 || nextLf == 4 ? nextStart : x(c, 3);
    case 1:
    case 3:
    case 4:
    case 5: {
        const LightCurve& e = LightCurves[c.EmbeddingStep];
        return nextNull || nextOutIn ? x(e, e.SectionCount) : nextStart;
    }
    case 2:
    case 6:
    case 7:
        // A sync wait tells no null row apart: it goes on at point 1 of whatever comes next.
        if (nextNull && !syncWait)
            return x(c, c.SectionCount);
        if (!nextOutIn)
            return nextStart;
        return c.LightFunction == 2 ? x(c, c.SectionCount) : x(c, c.LightFunction == 6 ? 3 : 4);
    default:
        return 0;
    }
}

// The run stops at column and goes on at target; the target remembers where the run came from
// for winding back.
void TTimelineGraph::SetStop(int column, int target, bool syncWait)
{
    FadeStep* f = Frame(column);
    if (!f)
        return;
    (syncWait ? f->SyncWaitFrame : f->PauseFrame) = 1;
    f->JumpTarget = target;
    if (FadeStep* to = Frame(target))
        to->JumpSource = column;
}

TRecordingRange TTimelineGraph::RecordingRange() const
{
    TRecordingRange range;
    const int track = ProgramRecordingTrack(*Recorder);
    const int start = Recorder->StartProgNo(), stop = Recorder->StopProgNo();
    if (track < 0 || start < 1 || start > LastProgNo || !HasCurve(start))
        return range;
    range.Track = track;
    const LightCurveSection& from = LightCurves[start].CurvePoints[1];
    range.StartColumn = from.X;
    if (stop < 1 || stop > LastProgNo || !HasCurve(stop))
        return range;
    const LightCurve& c = LightCurves[stop];
    int k = 0;
    switch (Recorder->StopAudioFunction()) {
    case 2: // "Ton aus": where the stop step's dissolve starts
        k = 1;
        break;
    case 6: // "Ton ausblenden": where it ends
        k = 2;
        break;
    case 11: // "Ton aus, am Ende"
        k = c.SectionCount;
        break;
    case 13: // "Ton ausblenden, am Ende"
        k = c.SectionCount + 1;
        break;
    default:
        return range;
    }
    range.StopColumn = c.CurvePoints[k].X;
    range.Length = c.CurvePoints[k].PointTime - from.PointTime;
    return range;
}

void TTimelineGraph::MarkRecordingFrames()
{
    const TRecordingRange range = RecordingRange();
    if (range.Track < 0)
        return;
    if (FadeStep* f = Frame(range.StartColumn + 1))
        f->StartRecording = 1;
    if (range.StopColumn > 0)
        if (FadeStep* f = Frame(range.StopColumn))
            f->StopRecording = 1;
}

int TTimelineGraph::RecordingStartAfter(int column) const
{
    for (int x = std::max(column + 1, 1); x <= FadeSteps.High(); ++x)
        if (FadeSteps.Data()[x - 1].StartRecording)
            return x;
    return 0;
}

void TTimelineGraph::ClearRecordingFrames()
{
    for (int x = 1; x <= FadeSteps.High(); ++x) {
        FadeStep& f = FadeSteps.Data()[x - 1];
        f.StartRecording = f.StopRecording = 0;
    }
}
