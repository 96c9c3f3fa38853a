#include "graph/TimelineGraph.h"

#include "app/Numbers.h"
#include "model/CodeTables.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsEmbeddedLightFunction(int lf) { return lf == 1 || lf == 3 || lf == 4 || lf == 5; }
bool IsEmbeddingLightFunction(int lf) { return lf == 0 || lf == 2 || lf == 6 || lf == 7; }

} // namespace

TTimelineGraph::TTimelineGraph(TTimelineGraphSource& source) : source_(source) {}

int TTimelineGraph::ColumnOfTime(double seconds) const
{
    return RoundToInt(seconds * PixelsPerSecond + TimeOriginColumn);
}

double TTimelineGraph::TimeOfColumn(int column) const
{
    return double(column - TimeOriginColumn) / PixelsPerSecond;
}

int TTimelineGraph::VolumeRow(int track, int percent) const
{
    const int zero = AudioBandDrawBottom[track], full = AudioBandDrawTop[track];
    return RoundToInt(zero + (full - zero) * percent * 0.01);
}

bool TTimelineGraph::HasCurve(int n) const
{
    return LightCurves.IsAllocated() && n >= LightCurves.Low() && n <= LightCurves.High();
}

// ---- audio-function classes -------------------------------------------------------------------

// The built curve's code while the graph is shown, so the classes follow what the graph shows;
// the timeline's otherwise.
TAudioFunction TTimelineGraph::AudioFunctionOf(int n, int track)
{
    if (track < 0 || track > 1)
        return 0;
    if (Shown && Built && HasCurve(n))
        return LightCurves[n].AudioFunction[track];
    return source_.GetAudioFunction(n, track);
}

bool TTimelineGraph::IsStartAudioFunction(int n, int track)
{
    return n > 0 && IsAudioStartFunction(AudioFunctionOf(n, track));
}
bool TTimelineGraph::IsEndAudioFunction(int n, int track)
{
    return n > 0 && IsAudioStopFunction(AudioFunctionOf(n, track));
}
bool TTimelineGraph::IsPauseAudioFunction(int n, int track)
{
    return n > 0 && IsAudioPauseFunction(AudioFunctionOf(n, track));
}
bool TTimelineGraph::IsResumeAudioFunction(int n, int track)
{
    return n > 0 && IsAudioResumeFunction(AudioFunctionOf(n, track));
}
bool TTimelineGraph::IsNormalAudioFunction(int n, int track)
{
    return n > 0 && IsAudioNormalFunction(AudioFunctionOf(n, track));
}
bool TTimelineGraph::IsAtEndAudioFunction(int n, int track)
{
    return n > 0 && IsAudioAtEndFunction(AudioFunctionOf(n, track));
}
bool TTimelineGraph::IsFadingEndAudioFunction(int n, int track)
{
    return n > 0 && IsAudioFadingEndFunction(AudioFunctionOf(n, track));
}

// ---- embedding and wait points ----------------------------------------------------------------

TLightFunction TTimelineGraph::LightFunctionOf(int n)
{
    if (Built && HasCurve(n))
        return LightCurves[n].LightFunction;
    return source_.GetLightFunction(n);
}

bool TTimelineGraph::IsEmbeddedStep(int n)
{
    return n > 0 && IsEmbeddedLightFunction(LightFunctionOf(n));
}

int TTimelineGraph::FindEmbeddingStep(int n)
{
    for (int j = n - 1; j >= 1; --j)
        if (IsEmbeddingLightFunction(LightFunctionOf(j)))
            return j;
    return 0;
}

int TTimelineGraph::WaitPointSection(int n) const
{
    if (!HasCurve(n))
        return 0;
    const LightCurve& c = LightCurves[n];
    switch (c.LightFunction) {
    case 0:
    case 6:
        return 2;
    case 7:
        return 3;
    case 1:
    case 2:
        return 4;
    case 3:
    case 4:
    case 5:
        return c.SectionCount + 1;
    default:
        return 0;
    }
}

// A null row carrying a fade-in or freeze code has no point 4: such a step has no wait point.
int TTimelineGraph::WaitPointColumn(int n) const
{
    const int k = WaitPointSection(n);
    return k >= 1 && k <= LightCurves[n].SectionCount + 1 ? LightCurves[n].CurvePoints[k].X : 0;
}

double TTimelineGraph::WaitPointTime(int n) const
{
    const int k = WaitPointSection(n);
    return k >= 1 && k <= LightCurves[n].SectionCount + 1
               ? LightCurves[n].CurvePoints[k].PointTime
               : 0.0;
}

// ---- audio timing on the curves ---------------------------------------------------------------

// Each start or resume opens a stretch of playing; the next end or pause closes it, at point 1
// of its curve when it acts at the dissolve, at the last regular point when it acts at the end,
// plus its fade. An end or pause without an open stretch adds nothing.
double TTimelineGraph::GetAudioPlayDuration(int a, int b, int track)
{
    double sum = 0.0;
    double playStart = 0.0;
    bool playing = false;
    for (int i = std::max(a, 1); i <= b && HasCurve(i); ++i) {
        const LightCurve& c = LightCurves[i];
        if (IsStartAudioFunction(i, track) || IsResumeAudioFunction(i, track)) {
            playStart = c.CurvePoints[1].PointTime;
            playing = true;
        } else if (IsEndAudioFunction(i, track) || IsPauseAudioFunction(i, track)) {
            if (!playing)
                continue;
            double end = IsNormalAudioFunction(i, track)
                             ? c.CurvePoints[1].PointTime
                             : c.CurvePoints[c.SectionCount].PointTime;
            if (IsFadingEndAudioFunction(i, track))
                end += source_.GetAudioDissolve(i, track);
            sum += end - playStart;
            playing = false;
        }
    }
    return sum;
}

TSyncReference TTimelineGraph::FindSyncReference(int n, int track)
{
    for (int r = n - 1; r >= 1; --r) {
        if (IsStartAudioFunction(r, track))
            return {TSyncReference::Start, r};
        if (IsResumeAudioFunction(r, track))
            return {TSyncReference::Resume, r};
        if (source_.GetAudioSyncPoint(r, track) != 0.0)
            return {TSyncReference::SyncPoint, r};
        const bool stops = Built && HasCurve(r)
                               ? LightCurves[r].Pause || LightCurves[r].LightFunction == 7 ||
                                     LightCurves[r].NullRowFlag
                               : source_.GetPause(r) || source_.GetLightFunction(r) == 7 ||
                                     source_.IsNullRow(r);
        if (stops)
            break;
    }
    return {};
}

// wait = (C - D) - (B - A): the audio reaches the sync point C - D seconds after the reference
// step's curve starts, the run reaches the wait point B - A seconds after it. Without a
// reference the step does not wait at all, as when the audio has already passed the point.
double TTimelineGraph::ComputeSyncPointWaitTime(int n, int track)
{
    const TSyncReference ref = FindSyncReference(n, track);
    if (ref.Kind == TSyncReference::None || !HasCurve(n - 1) || !HasCurve(ref.Step))
        return 0.0;
    const int s = ref.Step;
    const double a = LightCurves[s].CurvePoints[1].PointTime;
    const double b = WaitPointTime(n - 1);
    const double c = source_.GetAudioSyncPoint(n, track);
    double d = 0.0;
    switch (ref.Kind) {
    case TSyncReference::Start:
        d = source_.GetAudioStartPos(s, track);
        break;
    case TSyncReference::Resume: {
        const int p = source_.FindPlayingAudioFileStep(n, track);
        d = source_.GetAudioStartPos(p, track) + GetAudioPlayDuration(p, s - 1, track);
        break;
    }
    default:
        d = source_.GetAudioSyncPoint(s, track);
        break;
    }
    return (c - d) - (b - a);
}

// A pause starts where its function acts, after its fade; the next resume ends it at point 1.
void TTimelineGraph::AddAudioPause(int i, int track, TPauseSum& sum)
{
    const LightCurve& c = LightCurves[i];
    if (IsPauseAudioFunction(i, track)) {
        sum.PauseStart = IsNormalAudioFunction(i, track) ? c.CurvePoints[1].PointTime
                                                         : c.CurvePoints[c.SectionCount].PointTime;
        if (IsFadingEndAudioFunction(i, track))
            sum.PauseStart += source_.GetAudioDissolve(i, track);
        sum.Paused = true;
    } else if (IsResumeAudioFunction(i, track) && sum.Paused) {
        sum.Seconds += c.CurvePoints[1].PointTime - sum.PauseStart;
        sum.Paused = false;
    }
}

double TTimelineGraph::GetAudioPauseDuration(int a, int b, int track)
{
    TPauseSum sum;
    for (int i = std::max(a, 1); i <= b && HasCurve(i); ++i)
        AddAudioPause(i, track, sum);
    return sum.Seconds;
}

bool TTimelineGraph::IsPauseBeforeAudioStop(int a, int b, int track)
{
    if (b < 1 || !HasCurve(b))
        return false;
    const bool normal = IsNormalAudioFunction(b, track);
    int last = normal ? b - 1 : b;
    if (IsFadingEndAudioFunction(b, track)) {
        const LightCurve& c = LightCurves[b];
        const int x = c.CurvePoints[normal ? 1 : c.SectionCount].X;
        const int fadeEnd = int(std::trunc(x + source_.GetAudioDissolve(b, track) * PixelsPerSecond));
        const bool cached = int(waitColumns_.size()) == LastProgNo + 1;
        int here = LastProgNo < 1 ? 0 : cached ? waitColumns_[1] : WaitPointColumn(1);
        for (int i = 1; i < LastProgNo; ++i) {
            const int next = cached ? waitColumns_[size_t(i) + 1] : WaitPointColumn(i + 1);
            if (here < fadeEnd && fadeEnd <= next) {
                last = i;
                break;
            }
            here = next;
        }
    }
    for (int i = std::max(a, 1); i <= last; ++i)
        if (source_.GetPause(i) || source_.GetLightFunction(i) == 7)
            return true;
    return false;
}

// ---- columns and audio runs -------------------------------------------------------------------

int TTimelineGraph::StepSpanning(double v, int first, double (*at)(const LightCurveSection&), bool end) const
{
    // A place where something begins belongs to the step whose curve runs from it, [point 1,
    // point n); a place where something ends, to the step whose curve runs up to it, (point 1,
    // point n]: what stops where one step ends and the next begins stops in the first of them.
    const auto within = [end](double lo, double v, double hi) { return end ? lo < v && v <= hi : lo <= v && v < hi; };
    if (LastProgNo < 1 || !HasCurve(LastProgNo))
        return 0;
    const double start = at(LightCurves[1].CurvePoints[1]);
    if (v < start || (end && v <= start))
        return 0;
    for (int i = std::max(first, 1); i <= LastProgNo; ++i) {
        const LightCurve& c = LightCurves[i];
        if (within(at(c.CurvePoints[1]), v, at(c.CurvePoints[c.SectionCount])))
            return i;
    }
    // No curve spans v: it lies in a step's fade-out with no next curve begun yet (before a null
    // row or an "Aus-/Einblenden") or in a null row's dark time. It belongs to the step begun
    // last, not to the show's end.
    int begun = 0;
    for (int i = std::max(first, 1); i <= LastProgNo; ++i) {
        const double p1 = at(LightCurves[i].CurvePoints[1]);
        if (end ? p1 < v : p1 <= v)
            begun = i;
    }
    return begun > 0 ? begun : LastProgNo;
}

int TTimelineGraph::StepAtColumn(int x, int first)
{
    return StepSpanning(x, first, [](const LightCurveSection& p) { return double(p.X); });
}

int TTimelineGraph::StepAtTime(double t, int first)
{
    return StepSpanning(t, first, [](const LightCurveSection& p) { return p.PointTime; });
}

int TTimelineGraph::SectionAtColumn(int x, int n)
{
    if (n <= 0 || !HasCurve(n) || x < LightCurves[1].CurvePoints[1].X)
        return 0;
    const LightCurve& c = LightCurves[n];
    for (int i = 1; i <= c.SectionCount; ++i)
        if (c.CurvePoints[i].X <= x && x < c.CurvePoints[i + 1].X)
            return i;
    return 0;
}

// The run's first and end-function steps as its sections give them; nullptr for no such run.
AudioTrack* TTimelineGraph::ClosedRun(int r, int track)
{
    if (track < 0 || track > 1)
        return nullptr;
    Vector<AudioTrack>& runs = AudioTracks[track];
    if (runs.Count() == 0 || r < runs.Low() || r > runs.High())
        return nullptr;
    AudioTrack& run = runs[r];
    if (run.TrackSections.Count() == 0)
        return nullptr;
    run.FirstStep = run.TrackSections[run.TrackSections.Low()].FirstStep;
    run.EndFunctionStep = run.TrackSections[run.TrackSections.High()].LastStep;
    return &run;
}

int TTimelineGraph::AudioTrackEndStep(int r, int track)
{
    AudioTrack* run = ClosedRun(r, track);
    if (!run)
        return 0;
    // A run that a function ends ends in the step in which it stops sounding: an end on a step's
    // last regular point (where the next step's dissolve begins) is that step's, as a start on
    // point 1 is its own. A run no function ends reaches the show's end, the last step. An end
    // function on an embedded step ends inside its embedding step's curve: the run still reaches
    // the step that holds it.
    const double endColumn = run->TrackSections[run->TrackSections.High()].X[2];
    const auto column = [](const LightCurveSection& p) { return double(p.X); };
    return std::max(StepSpanning(endColumn, run->FirstStep, column, run->EndFunctionStep > 0), run->EndFunctionStep);
}

int TTimelineGraph::StepOfAudioTrackColumn(int r, int x, int track)
{
    AudioTrack* run = ClosedRun(r, track);
    return run ? StepAtColumn(x, run->FirstStep) : 0;
}

int TTimelineGraph::AudioRunOutStep(int r, int a, int track)
{
    AudioTrack* run = ClosedRun(r, track);
    if (!run || a < run->TrackSections.Low() || a > run->TrackSections.High())
        return 0;
    const AudioTrackSection& s = run->TrackSections[a];
    int began = 0;
    for (int i = s.FirstStep; i >= std::max(run->FirstStep, 1) && began == 0; --i)
        if (HasCurve(i) && (IsStartAudioFunction(i, track) || IsResumeAudioFunction(i, track)))
            began = i;
    if (began == 0 || s.IsAudioPause)
        return 0;
    const double left = std::max(0.0, run->PlayLength - GetAudioPlayDuration(run->FirstStep, began - 1, track));
    const double runOut = LightCurves[began].CurvePoints[1].PointTime + left;
    // The section's end: its closing function's time (a fading stop's own section after it
    // ends with the fade), or the show's end for a section no function closes.
    double end = 0.0;
    bool ownFade = false; // the section is the fade-out of the run's end function
    if (s.LastStep >= 1 && HasCurve(s.LastStep)) {
        end = ActionTime(s.LastStep, track);
        if (s.FirstStep == s.LastStep && IsFadingEndAudioFunction(s.LastStep, track)) {
            end += source_.GetAudioDissolve(s.LastStep, track);
            ownFade = IsEndAudioFunction(s.LastStep, track);
        }
    } else {
        const LightCurve& last = LightCurves[LastProgNo];
        end = last.CurvePoints[last.SectionCount].PointTime;
    }
    if (runOut >= end)
        return 0;
    // Audio that runs out in the fade-out its end function began ends at that function's step,
    // though the fade reaches into the next step's curve: the function stands at its end.
    if (ownFade && runOut >= ActionTime(s.LastStep, track))
        return s.LastStep;
    return StepAtTime(runOut, run->FirstStep);
}

bool TTimelineGraph::IsStepInAudioTrack(int n, int track)
{
    if (track < 0 || track > 1 || AudioTracks[track].Count() == 0)
        return false;
    const Vector<AudioTrack>& runs = AudioTracks[track];
    for (int r = runs.Low(); r <= runs.High(); ++r) {
        if (runs[r].FirstStep > n)
            break;
        if (AudioTrackEndStep(r, track) >= n)
            return true;
    }
    return false;
}
