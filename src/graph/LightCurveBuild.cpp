// Steps 1 and 2 of the graph build: one light curve per program step, a polyline of times and
// rows showing how the step's slide comes up, stands and goes down, with the effects that run
// inside another step's standing time (fade-in, blink, flash, swing) stretching that step.
//
// Names below, for step n: D its dissolve, T its standing time, S its special timer, C its
// counter; D' and S' those of step n + 1; m = MinTimer; e the embedding step; P(k) the time of
// point k. A curve's last regular point is SectionCount, its last point SectionCount + 1.

#include "graph/TimelineGraph.h"

#include "app/Numbers.h"
#include "model/StepWaits.h"

#include <algorithm>
#include <cmath>

namespace {

const QString ProgressText1 =
    QStringLiteral("Erzeuge grafische Darstellung der Timeline ... (Schritt 1 von 6)");
const QString ProgressText2 =
    QStringLiteral("Erzeuge grafische Darstellung der Timeline ... (Schritt 2 von 6)");

bool IsEmbedded(int lf) { return lf == 1 || lf == 3 || lf == 4 || lf == 5; }

// Regular points of a curve by its light function.
int SectionCountOf(const LightCurve& c)
{
    if (c.NullRowFlag)
        return 1;
    switch (c.LightFunction) {
    case 2:
        return 5;
    case 3:
        return 3 * c.Counter - 1;
    case 4:
    case 5:
        return 2 * c.Counter;
    case 7:
        return 4;
    default:
        return 3;
    }
}

} // namespace

void TTimelineGraph::BuildLightCurves(const TProgress& progress)
{
    BuildCurveParameters(progress);
    BuildCurvePoints(progress);
}

// ---- step 1: the curves' parameters -----------------------------------------------------------

void TTimelineGraph::BuildCurveParameters(const TProgress& progress)
{
    LastProgNo = std::max(0, source_.StepCount());
    MinTimer = source_.MinTimer();
    Tracks = source_.TrackRange();
    const int first = std::max(Tracks.First, 0), last = std::min(Tracks.Last, 1);
    const int count = LastProgNo;

    LightCurves.Clear();
    LightCurves.Resize(0, count, false);
    Built = true;
    PointsOutsideCurves = 0;

    for (int n = 1; n <= count; ++n) {
        LightCurve& c = LightCurves[n];
        c.NullRowFlag = source_.IsNullRow(n);
        c.LightFunction = source_.GetLightFunction(n);
        c.CurveKind = c.LightFunction == 1 || c.LightFunction == 3 || c.LightFunction == 4 ? 2 : 1;
        for (int t = first; t <= last; ++t)
            c.AudioFunction[t] = source_.GetAudioFunction(n, t);
        c.Dissolve = source_.GetDissolve(n);
        c.Pause = source_.GetPause(n);
        for (int t = first; t <= last; ++t)
            c.SyncPointNext[t] = WaitsForSyncPoint(source_, count, n, t);
        // A step that waits stands for the minimum standing time up to its wait.
        c.Timer = StepWaits(c.Pause, {bool(c.SyncPointNext[0]), bool(c.SyncPointNext[1])}) ? MinTimer
                                                                                       : source_.GetTimer(n);
        c.SpecialTimer = source_.GetSpecialTimer(n);
        // A counter below 1 would leave a blink or swing without points.
        c.Counter = std::max(1, source_.GetCounter(n));
        c.EmbeddingStep = FindEmbeddingStep(n);
        if (progress)
            progress(n, count, ProgressText1);
    }

    // A freeze and a swing add points to their embedding step, in step order.
    for (int n = 1; n <= count; ++n) {
        LightCurve& c = LightCurves[n];
        c.SectionCount = SectionCountOf(c);
        if (c.NullRowFlag)
            continue;
        if (c.LightFunction == 2)
            LightCurves[c.EmbeddingStep].SectionCount += 2;
        else if (c.LightFunction == 5)
            LightCurves[c.EmbeddingStep].SectionCount += 2 * c.Counter + 1;
    }
    for (int n = 0; n <= count; ++n) {
        LightCurve& c = LightCurves[n];
        c.CurvePoints.Clear();
        c.CurvePoints.Resize(1, c.SectionCount + 1, false);
    }
}

// ---- step 2: the points -----------------------------------------------------------------------

void TTimelineGraph::BuildCurvePoints(const TProgress& progress)
{
    PixelsPerSecond = source_.FadingFrameCount();
    TimeOriginColumn = int(std::trunc(PixelsPerSecond * 2.5));
    const int count = LastProgNo;
    if (!HasCurve(count))
        return;
    LightCurves[0].CurvePoints[2].PointTime = 0.0;

    for (int n = 1; n <= count; ++n) {
        ComputePoints(n);
        ApplySyncWaits(n);
        EndEmbeddingStep(n);
        if (progress)
            progress(n, count, ProgressText2);
    }

    for (int n = 0; n <= count; ++n) {
        LightCurve& c = LightCurves[n];
        const int lastPoint = c.SectionCount + 1;
        for (int k = 1; k <= lastPoint; ++k)
            c.CurvePoints[k].X = ColumnOfTime(c.CurvePoints[k].PointTime);
        const LightCurveSection& p1 = c.CurvePoints[1];
        const LightCurveSection& pl = c.CurvePoints[lastPoint];
        c.CurveExtent = TRect{p1.X, p1.Y, pl.X, pl.Y};
    }
}

// Points of other curves are reached by index rules that hold for the orders of light functions
// the curves are made for; any other order (a freeze straight after a null row, an effect on a
// null row) would reach past a curve. Reads then take the nearest point and writes are dropped.
double TTimelineGraph::TimeAt(int step, int k)
{
    const LightCurve& c = LightCurves[step];
    const int last = c.SectionCount + 1;
    if (k < 1 || k > last) {
        ++PointsOutsideCurves;
        k = std::clamp(k, 1, last);
    }
    return c.CurvePoints[k].PointTime;
}

void TTimelineGraph::SetTime(int step, int k, double time)
{
    LightCurve& c = LightCurves[step];
    if (k < 1 || k > c.SectionCount + 1) {
        ++PointsOutsideCurves;
        return;
    }
    c.CurvePoints[k].PointTime = time;
}

void TTimelineGraph::SetPoint(int step, int k, double time, int row)
{
    LightCurve& c = LightCurves[step];
    if (k < 1 || k > c.SectionCount + 1) {
        ++PointsOutsideCurves;
        return;
    }
    c.CurvePoints[k].PointTime = time;
    c.CurvePoints[k].Y = row;
}

// Moves the points from index `from` to the curve's last point later by delta.
void TTimelineGraph::MovePoints(int step, int from, double delta)
{
    LightCurve& c = LightCurves[step];
    for (int k = std::max(from, 1); k <= c.SectionCount + 1; ++k)
        c.CurvePoints[k].PointTime += delta;
}

// The point where the embedding step's standing time ends, by its light function.
int TTimelineGraph::EmbeddingBase(int e)
{
    switch (LightCurves[e].LightFunction) {
    case 2:
        return 5;
    case 7:
        return 4;
    default:
        return 3;
    }
}

// The points the swings from step `from` back to the embedding step added to it: each swing
// takes 2 C + 1 of e's points, the next effect starts behind them. Every swing counts, also one
// before another embedded effect, so a later swing never lays its points over an earlier one's.
int TTimelineGraph::SwingAllowance(int from, int e)
{
    int w = 0;
    for (int k = from; k > e && k >= 1; --k)
        if (LightCurves[k].LightFunction == 5 && !LightCurves[k].NullRowFlag)
            w += 2 * LightCurves[k].Counter + 1;
    return w;
}

// A freeze fades the other lamp to mid brightness over half its dissolve, holds it for its
// special timer and takes it dark over the other half: points j, j + 1, j + 2 from time `from`.
void TTimelineGraph::ShapeFreezeOn(int step, int j, double from, const LightCurve& freeze)
{
    const double half = freeze.Dissolve / 2.0;
    SetPoint(step, j, from + half, LightRowMid);
    SetPoint(step, j + 1, from + half + freeze.SpecialTimer, LightRowMid);
    SetPoint(step, j + 2, from + half + freeze.SpecialTimer + half, LightRowDark);
}

void TTimelineGraph::ComputePoints(int n)
{
    static const LightCurve NoStep;
    LightCurve& c = LightCurves[n];
    const int prev = n - 1;
    const LightCurve& pc = LightCurves[prev];
    const LightCurve& next = n < LastProgNo ? LightCurves[n + 1] : NoStep;
    const int e = c.EmbeddingStep;
    const double D = c.Dissolve, T = c.Timer, S = c.SpecialTimer, m = MinTimer;
    const int C = c.Counter;
    const int lastE = LightCurves[e].SectionCount;

    // The curve's own points follow each other from point 1.
    int k = 1;
    double time = 0.0;
    auto start = [&](double t) {
        k = 1;
        time = t;
        c.CurvePoints[1].PointTime = t;
        c.CurvePoints[1].Y = LightRowDark;
    };
    auto add = [&](double dt, int row) {
        ++k;
        time += dt;
        c.CurvePoints[k].PointTime = time;
        c.CurvePoints[k].Y = row;
    };

    if (c.NullRowFlag) {
        if (c.LightFunction == 0)
            SetTime(e, lastE + 1, TimeAt(e, lastE) + D);
        else if (c.LightFunction == 2)
            SetTime(e, lastE + 1, TimeAt(e, lastE) + D / 2.0);
        start(IsEmbedded(pc.LightFunction) ? TimeAt(e, lastE + 1) : TimeAt(prev, pc.SectionCount + 1));
        add(m, LightRowDark);
        return;
    }

    switch (c.LightFunction) {
    case 1:
    case 3:
    case 4: {
        // Rule B: after the previous step's standing time.
        int x = 2;
        switch (pc.LightFunction) {
        case 2:
            x = 4;
            break;
        case 7:
            x = 3;
            break;
        case 1:
        case 3:
        case 4:
        case 5:
            x = pc.SectionCount + 1;
            break;
        default:
            break;
        }
        start(TimeAt(prev, x) + pc.Timer);
        const int j = EmbeddingBase(e) + SwingAllowance(prev, e);
        if (c.LightFunction == 1) {
            add(D, LightRowPlateau);
            add(S, LightRowPlateau);
            add(D, LightRowDark);
            MovePoints(e, j, 2 * D + S + T);
        } else if (c.LightFunction == 3) {
            for (int i = 2; i <= 3 * C; ++i)
                add(i % 3 == 1 ? 0.5 : D, i % 3 == 2 ? LightRowPlateau : LightRowDark);
            MovePoints(e, j, T + 0.5 * (C - 1) + 2 * C * D);
        } else {
            for (int i = 2; i <= 2 * C + 1; ++i)
                add(D, i % 2 == 0 ? LightRowPlateau : LightRowDark);
            MovePoints(e, j, T + 2 * C * D);
        }
        break;
    }
    case 2: {
        // Rule C: where the lamp that is frozen with stops standing.
        switch (pc.LightFunction) {
        case 7:
            start(TimeAt(prev, 4));
            ShapeFreezeOn(prev, 5, TimeAt(prev, 4), c);
            break;
        case 2: {
            start(TimeAt(prev, 5));
            const int j = pc.SectionCount - 1;
            ShapeFreezeOn(prev, j, TimeAt(prev, j - 1), c);
            break;
        }
        case 1:
        case 3:
        case 4: {
            start(TimeAt(e, lastE - 2));
            const int j = lastE - 1;
            ShapeFreezeOn(e, j, TimeAt(e, j - 1), c);
            break;
        }
        case 5:
            // The swing shapes the embedding step's freeze itself.
            start(TimeAt(e, EmbeddingBase(e) + 2 * pc.Counter + 1 + SwingAllowance(n - 2, e)));
            break;
        default:
            start(TimeAt(prev, 3));
            ShapeFreezeOn(prev, 4, TimeAt(prev, 3), c);
            break;
        }
        add(D / 2.0, LightRowFreeze);
        add(S, LightRowFreeze);
        add(D / 2.0, LightRowFull);
        add(T, LightRowFull);
        add(next.Dissolve, LightRowDark);
        break;
    }
    case 5: {
        // Rule D: the swing starts where e stops standing; e swings against it.
        const int j = EmbeddingBase(e) + SwingAllowance(prev, e);
        start(TimeAt(e, j));
        for (int i = 2; i <= 2 * C + 1; ++i)
            add(D, i % 2 == 0 ? LightRowFull : LightRowDark);
        double t = TimeAt(e, j);
        for (int i = 1; i <= 2 * C; ++i) {
            t += D;
            SetPoint(e, j + i, t, i % 2 == 1 ? LightRowDark : LightRowFull);
        }
        t += T;
        SetPoint(e, j + 2 * C + 1, t, LightRowFull);
        // A null row's freeze code adds no points to e: e then goes down as before any step.
        if (next.LightFunction == 2 && !next.NullRowFlag) {
            t += next.Dissolve / 2.0;
            SetPoint(e, j + 2 * C + 2, t, LightRowMid);
            t += next.SpecialTimer;
            SetPoint(e, j + 2 * C + 3, t, LightRowMid);
            t += next.Dissolve / 2.0;
            SetPoint(e, j + 2 * C + 4, t, LightRowDark);
        } else {
            SetPoint(e, j + 2 * C + 2, t + next.Dissolve, LightRowDark);
        }
        break;
    }
    case 6:
    case 7: {
        // Rule D: e fades out over this step's dissolve first.
        const int j = EmbeddingBase(e) + SwingAllowance(prev, e);
        const double t = TimeAt(e, j) + D;
        SetTime(e, j + 1, t);
        start(t);
        if (c.LightFunction == 7)
            add(m, LightRowDark);
        add(D, LightRowFull);
        add(T, LightRowFull);
        add(next.Dissolve, LightRowDark);
        break;
    }
    default:
        // Rule A: after a null row where its dark time ends, else where e stops standing.
        start(pc.NullRowFlag ? TimeAt(prev, 2) : TimeAt(e, lastE));
        add(D, LightRowFull);
        add(T, LightRowFull);
        add(next.Dissolve, LightRowDark);
        break;
    }
}

// The projector waits at step n's wait point until the audio reaches the next step's sync
// point: the standing time becomes the waiting time (never below 0) and everything after the
// wait point moves by what it differs from the MinTimer the points were laid with. An embedded
// step stands inside its embedding step, whose points from the end of that standing on move
// with it (with nothing after the effect yet, e's last regular point and its last point).
void TTimelineGraph::ApplySyncWaits(int n)
{
    LightCurve& c = LightCurves[n];
    for (int t = std::max(Tracks.First, 0); t <= std::min(Tracks.Last, 1); ++t) {
        if (!c.SyncPointNext[t])
            continue;
        const double wait = std::max(0.0, ComputeSyncPointWaitTime(n + 1, t));
        const double delta = wait - MinTimer;
        c.Timer = wait;
        const int k = WaitPointSection(n);
        if (k >= 1)
            MovePoints(n, k + 1, delta);
        if (IsEmbeddedStep(n))
            MovePoints(c.EmbeddingStep, EmbeddedStandingEnd(n), delta);
    }
}

// The point of the embedding step where embedded step n's standing time ends: where the effect
// put e's standing end (a fade-in, blink or flash), or behind the swing's own points.
int TTimelineGraph::EmbeddedStandingEnd(int n)
{
    const LightCurve& c = LightCurves[n];
    const int j = EmbeddingBase(c.EmbeddingStep) + SwingAllowance(n - 1, c.EmbeddingStep);
    return c.LightFunction == 5 ? j + 2 * c.Counter + 1 : j;
}

// A normal dissolve or a freeze takes the embedding step down over its own dissolve.
void TTimelineGraph::EndEmbeddingStep(int n)
{
    if (n <= 1 || LightCurves[n - 1].NullRowFlag)
        return;
    const LightCurve& c = LightCurves[n];
    const int e = c.EmbeddingStep;
    const int lastE = LightCurves[e].SectionCount;
    if (c.LightFunction == 0)
        SetTime(e, lastE + 1, TimeAt(e, lastE) + c.Dissolve);
    else if (c.LightFunction == 2)
        SetTime(e, lastE + 1, TimeAt(e, lastE) + c.Dissolve / 2.0);
}
