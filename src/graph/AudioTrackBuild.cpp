// Step 3 of the graph build: the audio functions of each track become runs (one per start
// function) of sections (one per function after it) on the light curves' time axis, with their
// volume lines; then the steps during which the run clock follows the audio and each step's
// audio pause time.
//
// A function acts at its action column: point 1 of its step's curve for the functions at the
// dissolve, the last regular point for those at the end. A section's times are those of its
// columns, so the band and the volume line meet the picture's pixels.

#include "graph/TimelineGraph.h"

#include "app/Numbers.h"
#include "model/CodeTables.h"

#include <algorithm>

namespace {

const QString ProgressText3 =
    QStringLiteral("Erzeuge grafische Darstellung der Timeline ... (Schritt 3 von 6)");

} // namespace

void TTimelineGraph::BuildAudioTracks(const TProgress& progress)
{
    Tracks = source_.TrackRange();
    // Both tracks start empty and every step's audio fields fresh, as after a full build: a
    // track that left the range keeps no runs, a step no flags of audio removed since.
    for (Vector<AudioTrack>& runs : AudioTracks)
        runs.Clear();
    const int count = LastProgNo;
    if (count < 1 || !HasCurve(count))
        return;
    for (int n = 1; n <= count; ++n) {
        LightCurve& c = LightCurves[n];
        for (int t = 0; t < 2; ++t) {
            c.AudioFunction[t] = Tracks.Contains(t) ? source_.GetAudioFunction(n, t) : 0;
            c.AudioFollows[t] = 0;
            c.AudioPauseTime[t] = 0.0;
        }
    }

    waitColumns_.assign(size_t(count) + 1, 0);
    for (int n = 1; n <= count; ++n)
        waitColumns_[size_t(n)] = WaitPointColumn(n);
    for (int t = std::max(Tracks.First, 0); t <= std::min(Tracks.Last, 1); ++t) {
        // A track in range only for the recorder has no runs.
        if (source_.CountAudioFiles(t) <= 0)
            continue;
        for (int n = 1; n <= count; ++n) {
            const TAudioFunction f = LightCurves[n].AudioFunction[t];
            if (f < 1)
                continue;
            if (IsAudioStartFunction(f))
                StartAudioRun(n, t);
            else
                ApplyAudioFunction(n, t);
            if (progress)
                progress(n, count, ProgressText3);
        }
        Vector<AudioTrack>& runs = AudioTracks[t];
        for (int r = 1; r <= runs.High(); ++r)
            runs[r].TrackSections[runs[r].SectionCount].IsLast = 1;
        MarkAudioFollows(t);
        SumAudioPauses(t);
    }
    waitColumns_.clear();
}

void TTimelineGraph::RebuildAudio(const TProgress& progress)
{
    BuildAudioTracks(progress);
    MarkRecordingFrames();
}

int TTimelineGraph::ActionColumn(int n, int track)
{
    const LightCurve& c = LightCurves[n];
    return c.CurvePoints[IsAudioNormalFunction(c.AudioFunction[track]) ? 1 : c.SectionCount].X;
}

double TTimelineGraph::ActionTime(int n, int track)
{
    const LightCurve& c = LightCurves[n];
    return c.CurvePoints[IsAudioNormalFunction(c.AudioFunction[track]) ? 1 : c.SectionCount].PointTime;
}

// The whole-show defaults of a section: it reaches from step 1 to the end of the last step.
void TTimelineGraph::OpenSection(AudioTrackSection& s) const
{
    const LightCurve& last = LightCurves[LastProgNo];
    const LightCurveSection& end = last.CurvePoints[last.SectionCount];
    s.InitWholeShow(end.PointTime, LightCurves[1].CurvePoints[1].X, end.X, AudioBandDrawBottom[0]);
}

void TTimelineGraph::SetVolumes(AudioTrackSection& s, int track, int v0, int v1, int v2) const
{
    const int v[3] = {v0, v1, v2};
    for (int i = 0; i < 3; ++i) {
        s.VolumePercent[i] = v[i];
        s.Y[i] = VolumeRow(track, v[i]);
    }
}

// A start function opens a run with one section open to the end of the show: "Ton ein" at its
// volume from its column, "Ton einblenden" ramping up from 0 over the audio dissolve.
void TTimelineGraph::StartAudioRun(int n, int track)
{
    const TAudioFunction f = LightCurves[n].AudioFunction[track];
    const double dissolve = source_.GetAudioDissolve(n, track);
    const int volume = source_.GetAudioVolume(n, track);
    const double stop = source_.GetAudioStopPos(n, track);

    AudioTrack run;
    run.PlayLength = (stop != 0.0 ? stop : source_.GetAudioTrackLength(n, track)) -
                     source_.GetAudioStartPos(n, track);
    AudioTrackSection s;
    OpenSection(s);
    s.FirstStep = n;
    s.IsFirst = 1;
    // A stop position before the start leaves nothing to play, never a negative rest.
    s.AudioRemaining = std::max(0.0, run.PlayLength);
    SetVolumes(s, track, f == 5 ? 0 : volume, volume, volume);
    s.X[0] = LightCurves[n].CurvePoints[1].X;
    s.X[1] = RoundToInt(PixelsPerSecond * dissolve + s.X[0]);
    s.StartTime = TimeOfColumn(s.X[0]);
    s.RampEndTime = s.StartTime + dissolve;
    run.TrackSections.Append(s, 1);
    run.SectionCount = 1;
    run.FirstStep = n;
    run.IsLooping = source_.GetAudioLooping(n, track);
    AudioTracks[track].Append(run, 1);
}

// Any other function closes the last section of the track's last run at its action column and
// opens the next one there (a plain stop opens none); without a run it does nothing.
void TTimelineGraph::ApplyAudioFunction(int n, int track)
{
    Vector<AudioTrack>& runs = AudioTracks[track];
    if (runs.Count() == 0)
        return;
    AudioTrack& run = runs[runs.High()];
    const TAudioFunction f = LightCurves[n].AudioFunction[track];
    const TAudioFunctionGroup group = AudioFunctionGroup(f);
    const bool fading = IsAudioFadingEndFunction(f);
    const double dissolve = source_.GetAudioDissolve(n, track);
    const int volume = source_.GetAudioVolume(n, track);

    const int closedIndex = run.SectionCount;
    AudioTrackSection& closed = run.TrackSections[closedIndex];
    closed.LastStep = n;
    closed.X[2] = ActionColumn(n, track);
    closed.EndTime = TimeOfColumn(closed.X[2]);
    if (group == TAudioFunctionGroup::Resume) {
        closed.HasTimelinePause = 0;
        closed.SectionDuration = 0.0;
    } else {
        // A pause of the show in the section's range, else what the section before had.
        closed.HasTimelinePause =
            IsPauseBeforeAudioStop(closed.FirstStep, n, track) ||
            (closedIndex > 1 && run.TrackSections[closedIndex - 1].HasTimelinePause);
        closed.SectionDuration = closed.EndTime - closed.StartTime;
        if (group == TAudioFunctionGroup::Pause && fading)
            closed.SectionDuration += dissolve;
        if (group == TAudioFunctionGroup::Stop && !fading)
            closed.IsLast = 1;
    }
    if (group == TAudioFunctionGroup::Stop && !fading)
        return;

    AudioTrackSection next;
    OpenSection(next);
    next.FirstStep = n;
    next.AudioRemaining = std::max(0.0, closed.AudioRemaining - closed.SectionDuration);
    next.X[0] = closed.X[2];
    next.StartTime = closed.EndTime;
    next.X[1] = RoundToInt(PixelsPerSecond * dissolve + next.X[0]);
    next.RampEndTime = next.StartTime + dissolve;
    const int from = closed.VolumePercent[2];
    switch (group) {
    case TAudioFunctionGroup::Pause:
        next.IsAudioPause = 1;
        SetVolumes(next, track, from, 0, 0);
        break;
    case TAudioFunctionGroup::Stop:
        // The fade of a fading stop: a last section of the audio dissolve's length.
        next.LastStep = n;
        next.IsLast = 1;
        next.HasTimelinePause =
            IsPauseBeforeAudioStop(n, n, track) || closed.HasTimelinePause;
        next.SectionDuration = dissolve;
        SetVolumes(next, track, from, 0, 0);
        next.X[2] = next.X[1];
        next.EndTime = next.RampEndTime;
        break;
    default:
        SetVolumes(next, track, from, volume, volume);
        break;
    }
    run.TrackSections.Append(next, 1);
    run.SectionCount = run.TrackSections.High();
}

// The run clock follows the audio through the steps of each section that plays on without a
// pause of the show or of the audio, but not on a step that waits for the next sync point.
void TTimelineGraph::MarkAudioFollows(int track)
{
    Vector<AudioTrack>& runs = AudioTracks[track];
    for (int r = 1; r <= runs.High(); ++r) {
        for (int i = 1; i <= runs[r].SectionCount; ++i) {
            const AudioTrackSection& s = runs[r].TrackSections[i];
            if (s.HasTimelinePause || s.IsAudioPause)
                continue;
            const int first = s.FirstStep;
            const int last = i == runs[r].SectionCount ? AudioTrackEndStep(r, track) : s.LastStep;
            for (int n = std::max(first, 1); n <= std::min(last, LastProgNo); ++n)
                if (!LightCurves[n].SyncPointNext[track])
                    LightCurves[n].AudioFollows[track] = 1;
        }
    }
}

// Each step's audio pauses since the step whose audio file plays there, summed on as the steps
// go (the playing step stays the same over a run of steps).
void TTimelineGraph::SumAudioPauses(int track)
{
    const std::vector<int> playing = source_.FindPlayingAudioFileSteps(track);
    TPauseSum sum;
    int from = 0;
    for (int n = 1; n <= LastProgNo; ++n) {
        const int s = n < int(playing.size()) ? playing[size_t(n)] : 0;
        if (s < 1) {
            from = 0;
            continue;
        }
        if (s != from) {
            sum = TPauseSum();
            from = s;
            for (int i = s; i < n; ++i)
                AddAudioPause(i, track, sum);
        }
        AddAudioPause(n, track, sum);
        LightCurves[n].AudioPauseTime[track] = sum.Seconds;
    }
}
