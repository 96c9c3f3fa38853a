#pragma once
// TTimelineGraph: the timeline graph without its window. It owns the graph's records (one light
// curve per program step, the frame table, the audio runs of both tracks), builds them from the
// timeline and answers the queries on them that the drawing, the simulated run, the audio player,
// the recorder and the remote control share: the audio-function classes, the embedding of light
// functions, the wait point of a step, the waiting time for a sync point, audio pauses and the
// steps and sections under a column.
//
// The graph window owns one and tells it whether it is shown (Shown); the queries that read a
// step's audio function take it from the built curves while the graph is shown, else from the
// timeline. The other queries read the built curves and are valid between a build and the next.

#include "app/ViewRef.h"
#include "graph/GraphRecorder.h"
#include "graph/GraphRecords.h"
#include "graph/TimelineGraphSource.h"
#include "graph/TimelineGraphView.h"

#include <QString>
#include <functional>
#include <vector>

// Where the audio stood when a sync wait's reference step began (FindSyncReference).
struct TSyncReference {
    enum Kind { None = 0, Start = 1, Resume = 2, SyncPoint = 3 };
    int Kind = None;
    int Step = 0;

    bool operator==(const TSyncReference&) const = default;
};

// Where a program-controlled recording starts and stops on the graph (RecordingRange).
struct TRecordingRange {
    int Track = -1;      // the recorder's track; -1 when it records nothing
    int StartColumn = 0; // X of point 1 of the start step
    int StopColumn = 0;  // the stop point's column; 0 when the stop function chooses none
    double Length = 0.0; // seconds from the start point to the stop point

    bool operator==(const TRecordingRange&) const = default;
};

class TTimelineGraph {
public:
    explicit TTimelineGraph(TTimelineGraphSource& source);

    // The picture the build draws into (nothing is drawn until the window sets its own) and the
    // recorder whose program-controlled recording the frame table marks (idle until set).
    TViewRef<TTimelineGraphView> View;
    TViewRef<TGraphRecorder> Recorder;

    // ---- records -------------------------------------------------------------------------------
    Vector<LightCurve> LightCurves;    // 0..LastProgNo; 0 is a dummy null row ending at time 0
    Vector<FadeStep> FadeSteps;        // 1..picture width
    Vector<AudioTrack> AudioTracks[2]; // the runs of track 1 and track 2

    // ---- state of the last full build --------------------------------------------------------
    int PixelsPerSecond = 25;  // "FadingFrameCount"
    int TimeOriginColumn = 62; // the margin: the column of show time 0
    int LastProgNo = 0;        // number of steps
    double MinTimer = 4.0;
    TTrackRange Tracks;        // the build's track range
    bool Built = false;        // a build ran since the graph was last closed
    bool Shown = false;        // the graph window is shown (set by the window)

    // Rows of each track's audio band, laid out by the drawing before the audio runs are built:
    // full volume on the top row, zero volume on the bottom row.
    int AudioBandDrawTop[2] = {0, 0};
    int AudioBandDrawBottom[2] = {0, 0};

    // The column of a time on the graph: RoundToInt(seconds x PixelsPerSecond + margin).
    int ColumnOfTime(double seconds) const;
    // The time of a column: (column - margin) / PixelsPerSecond.
    double TimeOfColumn(int column) const;
    // The row of a volume (percent) in the track's band.
    int VolumeRow(int track, int percent) const;

    // ---- the light-curve build ---------------------------------------------------------------
    // Progress after each step: (step, number of steps, text for the wait window).
    using TProgress = std::function<void(int position, int count, const QString& text)>;
    // Steps 1 and 2 of the graph build: the curves' parameters, then their points.
    void BuildLightCurves(const TProgress& progress = {});
    void BuildCurveParameters(const TProgress& progress = {});
    void BuildCurvePoints(const TProgress& progress = {});
    // Accesses the build made outside a curve's points (orders of light functions the curve
    // rules do not foresee); reads take the nearest point, writes are dropped.
    int PointsOutsideCurves = 0;

    // ---- step 3: the audio runs -------------------------------------------------------------
    // The runs of every track in range that has audio files, and the curves' audio fields
    // (AudioFunction, AudioFollows, AudioPauseTime). Needs the light curves and the audio band
    // rows (AudioBandDrawTop/Bottom) for the volume lines.
    void BuildAudioTracks(const TProgress& progress = {});
    // The audio-only rebuild: the audio runs again and the recording flags added to the frame
    // table; the light curves and the rest of the frame table stay.
    void RebuildAudio(const TProgress& progress = {});

    // ---- step 6: the frame table --------------------------------------------------------------
    // One frame per column 1..width from the light curves: lamps, brightnesses, pause and
    // sync-wait frames with their jumps, and the recording flags; after each step's columns its
    // sync markers go to the view. False when a table of that width cannot be made (it is left
    // empty).
    bool BuildFadeSteps(int width, const TProgress& progress = {});
    // The column where the run goes on after step n's pause frame (syncWait false) or sync-wait
    // frame, by n's light function and the next step's; for a null row the end of its dark time.
    int StopJumpTarget(int n, bool syncWait);
    // A program-controlled recording of the recorder: its track, columns and length; Track -1
    // when the recorder records nothing or its start step is no step of the graph.
    TRecordingRange RecordingRange() const;
    // The recording flags of that recording: StartRecording one column after the start step's
    // point 1, StopRecording at the stop column. Full build and audio-only rebuild.
    void MarkRecordingFrames();
    // Removes every recording flag (the recorder does, before it asks for a rebuild).
    void ClearRecordingFrames();
    // The first column after `column` whose frame starts a recording; 0 when none lies ahead
    // (nothing armed, or the recording has started).
    int RecordingStartAfter(int column) const;

    // ---- audio-function classes (false for n <= 0) ----------------------------------------
    bool IsStartAudioFunction(int n, int track);     // 1, 5
    bool IsEndAudioFunction(int n, int track);       // 2, 6, 11, 13
    bool IsPauseAudioFunction(int n, int track);     // 4, 8, 12, 14
    bool IsResumeAudioFunction(int n, int track);    // 3, 7
    bool IsNormalAudioFunction(int n, int track);    // 1..10: acts where the dissolve starts
    bool IsAtEndAudioFunction(int n, int track);     // 11..15: acts at the end of the step
    bool IsFadingEndAudioFunction(int n, int track); // 6, 8, 13, 14
    // The column where step n's audio function acts: point 1 of its curve, the last regular
    // point for the functions at the end of the step.
    int ActionColumn(int n, int track);
    // The same point's time (seconds).
    double ActionTime(int n, int track);

    // ---- embedding and wait points -----------------------------------------------------------
    // Light functions 1, 3, 4 and 5 run inside the standing time of an earlier step.
    bool IsEmbeddedStep(int n);
    // The nearest step below n whose light function is 0, 2, 6 or 7; 0 when none (n <= 1).
    int FindEmbeddingStep(int n);
    // The point where step n's standing time begins: 2 for light functions 0 and 6, 3 for 7,
    // 4 for 1 and 2, SectionCount + 1 for 3, 4 and 5; 0 for any other code or no curve.
    int WaitPointSection(int n) const;
    // Column and time of that point; 0 when the step has no such point.
    int WaitPointColumn(int n) const;
    double WaitPointTime(int n) const;

    // ---- audio timing on the curves ----------------------------------------------------------
    // Seconds track t plays over the steps a..b (from each start or resume to the next end or
    // pause, a fading end with its fade).
    double GetAudioPlayDuration(int a, int b, int track);
    // Seconds track t is paused over the steps a..b (from each pause, after its fade, to the next
    // resume); a resume without a pause before it in the range adds nothing.
    double GetAudioPauseDuration(int a, int b, int track);
    // A step from a to the last step the audio of b's function still plays in has Pause or light
    // function 7: b - 1 for a function at the dissolve, b at the end, and for a fading one the
    // step whose wait point the fade passes last.
    bool IsPauseBeforeAudioStop(int a, int b, int track);
    // The step before n that fixes where the audio stands: walking back from n - 1, a start
    // function, a resume function or a sync point on the track; a step that pauses, has light
    // function 7 or is a null row ends the walk without a reference.
    TSyncReference FindSyncReference(int n, int track);
    // Seconds the run waits at step n - 1's wait point until the audio reaches step n's sync
    // point; negative when the audio passes it earlier; 0 when there is no reference.
    double ComputeSyncPointWaitTime(int n, int track);

    // ---- columns and audio runs ----------------------------------------------------------------
    // 0 left of step 1's curve; else the first step from `first` (at least 1) whose curve spans x
    // from point 1 to its last regular point; when none does (x in a step's fade-out with no next
    // curve begun, or in a null row's dark time), the last step from `first` begun at or before
    // x; LastProgNo when none has begun.
    int StepAtColumn(int x, int first);
    // The segment i of step n's curve with X(i) <= x < X(i + 1); 0 when none, for n <= 0 or left
    // of step 1's curve.
    int SectionAtColumn(int x, int n);
    // Run r (1..) of the track: sets its FirstStep and EndFunctionStep from its sections and
    // gives the step in which it stops sounding (its end column on a step's last regular point is
    // that step's; at least the step holding its end function), or the step under column x; 0 for
    // no such run.
    int AudioTrackEndStep(int r, int track);
    int StepOfAudioTrackColumn(int r, int x, int track);
    // As StepAtColumn, for a time (seconds) against the curves' times.
    int StepAtTime(double t, int first);
    // Where the file of run r runs out in its section a, decided from times (the columns round):
    // the playing that reaches into the section began at its last start or resume, with the
    // file's seconds left after what the run played before; the step of that moment. 0 when the
    // file plays to the section's end (or the section plays no file).
    int AudioRunOutStep(int r, int a, int track);
    // A run of the track reaches from its first step to at least step n.
    bool IsStepInAudioTrack(int n, int track);

    // ---- sync-point marks in the frame table --------------------------------------------------
    // The waiting time for step n's sync point as a text: "hh:mm:ss,zzz", signed when the audio
    // passes the point before the run gets there ("-00:00:01,500"), with " Fehler!!!" appended
    // when it is below MinTimer or the point has no reference to be timed from.
    QString FormatSyncPointWaitTime(int n, int track);
    // Step n + 1 carries a sync point: the frame at n's wait point becomes a sync-wait frame
    // with the column where the run goes on (nothing for light function 7).
    void SetSyncPointJumpTarget(int n);
    // The same when curve n has a next-step sync flag, then every sync-wait frame among n's
    // columns writes its column as the back link into the frame at its jump target.
    void MarkSyncPointWaits(int n);
    // Step n + 1's sync point is gone: n's wait frame is a plain frame again (no sync wait, no
    // jump target).
    void ClearSyncPointJumpTarget(int n);
    // The jump target stored in the frame at step n - 1's wait point: where the run goes on
    // once the audio reaches step n's sync point; 0 when there is no such frame.
    int SyncJumpTargetColumn(int n);

    // What the graph reads of the show (the drawing reads the audio files' names through it).
    TTimelineGraphSource& Source() const { return source_; }

private:
    // A running sum of audio pauses, step by step.
    struct TPauseSum {
        double Seconds = 0.0;
        double PauseStart = 0.0;
        bool Paused = false;
    };
    void AddAudioPause(int i, int track, TPauseSum& sum);

    TAudioFunction AudioFunctionOf(int n, int track);
    TLightFunction LightFunctionOf(int n);
    bool HasCurve(int n) const;
    // StepAtColumn's rule on either axis of the curves: `at` gives a point's column or time. With
    // `end` v is where something ends: a curve spans it from after point 1 up to its last regular
    // point, so an end where one curve ends and the next begins is the first one's.
    int StepSpanning(double v, int first, double (*at)(const LightCurveSection&), bool end = false) const;

    // Points of the curves as the build reaches them: checked against each curve's points.
    double TimeAt(int step, int k);
    void SetPoint(int step, int k, double time, int row);
    void SetTime(int step, int k, double time);
    void MovePoints(int step, int from, double delta);
    int LastPoint(int step) const { return LightCurves[step].SectionCount + 1; }

    void ComputePoints(int n);
    void ApplySyncWaits(int n);
    void EndEmbeddingStep(int n);
    void ShapeFreezeOn(int step, int j, double from, const LightCurve& freeze);
    int SwingAllowance(int from, int e);
    int EmbeddedStandingEnd(int n);
    int EmbeddingBase(int e);

    // The audio build.
    void StartAudioRun(int n, int track);
    void ApplyAudioFunction(int n, int track);
    void OpenSection(AudioTrackSection& s) const;
    void SetVolumes(AudioTrackSection& s, int track, int v0, int v1, int v2) const;
    void MarkAudioFollows(int track);
    void SumAudioPauses(int track);

    // Every step's WaitPointColumn while the audio runs are built (the fading stops' search
    // asks them over and over); empty otherwise.
    std::vector<int> waitColumns_;

    // Run r of the track with its first and end-function steps set; nullptr for no such run.
    AudioTrack* ClosedRun(int r, int track);

    // The frame table.
    int LampA(int n);
    void WriteStepFrames(int n);
    void MarkStepStops(int n);
    int StopFrameColumn(int n);
    bool SegmentHasColumns(int n, int k) const;
    void SetStop(int column, int target, bool syncWait);
    FadeStep* Frame(int column);

    TTimelineGraphSource& source_;
};
