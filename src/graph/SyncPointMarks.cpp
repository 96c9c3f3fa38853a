// The sync-point marks of the frame table and the waiting time's text. When the audio player sets
// a sync point on step n + 1 during a run, step n's wait point becomes a sync-wait frame: the run
// stops there until the audio reaches the point, then goes on at the frame's jump target, which
// remembers the wait frame for winding back.

#include "graph/TimelineGraph.h"

#include "app/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

const QString ErrorSuffix = QStringLiteral(" Fehler!!!");

// A duration as "hh:mm:ss,zzz", with a leading "-" when it is negative: a waiting time below 0
// means the audio passes the sync point before the run reaches it, and as a time of day it would
// read as a plausible time.
QString SignedDurationText(double seconds)
{
    const QString text = TimeToText(SecondsToTime(std::fabs(seconds)));
    return seconds < 0 && TimeToMilliseconds(SecondsToTime(-seconds)) > 0 ? u'-' + text : text;
}

} // namespace

// The text shows whole milliseconds, so the limit is compared at that grain: a wait that reads
// as MinTimer is no error.
QString TTimelineGraph::FormatSyncPointWaitTime(int n, int track)
{
    const bool timed = FindSyncReference(n, track).Kind != TSyncReference::None;
    const double wait = ComputeSyncPointWaitTime(n, track);
    QString text = SignedDurationText(wait);
    if (!timed || std::llround(wait * 1000.0) < std::llround(MinTimer * 1000.0))
        text += ErrorSuffix;
    return text;
}

// The wait column is n's wait point; the target follows n's light function and the next step's
// (StopJumpTarget: a null row after an embedded step goes on at the end of the embedding step).
void TTimelineGraph::SetSyncPointJumpTarget(int n)
{
    if (!HasCurve(n) || LightCurves[n].LightFunction == 7)
        return;
    FadeStep* wait = Frame(WaitPointColumn(n));
    if (!wait)
        return;
    wait->SyncWaitFrame = 1;
    wait->JumpTarget = StopJumpTarget(n, true);
}

// The target frame's back link to this wait goes too: a rewind would otherwise stop at a frame
// that no longer waits.
void TTimelineGraph::ClearSyncPointJumpTarget(int n)
{
    if (!HasCurve(n))
        return;
    const int column = WaitPointColumn(n);
    if (FadeStep* wait = Frame(column)) {
        if (FadeStep* target = Frame(wait->JumpTarget); target && target->JumpSource == column)
            target->JumpSource = 0;
        wait->SyncWaitFrame = 0;
        wait->JumpTarget = 0;
    }
}

// The back links cover the curve's columns from point 1 up to its last point (that one only on
// the last step), and n's own wait frame also where it is the end of an embedded curve, as the
// frame table's build links it.
void TTimelineGraph::MarkSyncPointWaits(int n)
{
    if (!HasCurve(n) || !FadeSteps.IsAllocated())
        return;
    const LightCurve& c = LightCurves[n];
    if (c.SyncPointNext[0] || c.SyncPointNext[1])
        SetSyncPointJumpTarget(n);
    const auto linkBack = [this](int column) {
        const FadeStep* f = Frame(column);
        if (f && f->SyncWaitFrame)
            if (FadeStep* target = Frame(f->JumpTarget))
                target->JumpSource = column;
    };
    const int lastPoint = c.CurvePoints[LastPoint(n)].X;
    const int from = std::max(c.CurvePoints[1].X, 1);
    const int to = std::min(n == LastProgNo ? lastPoint : lastPoint - 1, FadeSteps.High());
    for (int x = from; x <= to; ++x)
        linkBack(x);
    const int wait = WaitPointColumn(n);
    if (wait < from || wait > to)
        linkBack(wait);
}

int TTimelineGraph::SyncJumpTargetColumn(int n)
{
    const FadeStep* f = Frame(WaitPointColumn(n - 1));
    return f ? f->JumpTarget : 0;
}
