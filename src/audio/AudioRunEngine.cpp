#include "audio/AudioRunEngine.h"

#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "audio/AudioLibrary.h"
#include "graph/TimelineGraph.h"
#include "model/CodeTables.h"
#include "model/StepWaits.h"
#include "model/SQLMemTable.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

TClock::Duration Seconds(double seconds)
{
    return std::chrono::duration_cast<TClock::Duration>(std::chrono::duration<double>(seconds));
}

// The start position of a looping track PlayOffset seconds into its run, with the loops done.
struct TLoopPosition {
    double Position = 0;
    int Count = 0;
};
TLoopPosition LoopPosition(const AudioChannelInfo& c)
{
    return {c.StartPos + std::fmod(c.PlayOffset, c.LoopLength), int(std::floor(c.PlayOffset / c.LoopLength))};
}

} // namespace

TAudioRunEngine::TAudioRunEngine(TAudioTracks& tracks, TClock& clock) : Tracks(tracks), Clock(clock)
{
    Tracks.OnSyncPoint = [this](int t) { SyncPointProc(t); };
    Tracks.OnDeviceLost = [this] { return DeviceLost(); };
}

TAudioRunEngine::~TAudioRunEngine()
{
    Tracks.OnSyncPoint = nullptr;
    Tracks.OnDeviceLost = nullptr;
}

// ---- helpers --------------------------------------------------------------------------------

void TAudioRunEngine::Later(int ms, std::function<void()> action)
{
    // Timers that have fired are dropped here, never inside their own call-back.
    std::erase_if(later_, [](const std::unique_ptr<TLater>& l) { return l->Done; });
    auto later = std::make_unique<TLater>();
    TLater* raw = later.get();
    raw->Action = std::move(action);
    raw->Timer = Clock.CreateTimer([raw] {
        raw->Done = true;
        std::function<void()> run = std::move(raw->Action);
        if (run)
            run();
    });
    raw->Timer->SingleShot = true;
    raw->Timer->Start(std::chrono::milliseconds(ms));
    later_.push_back(std::move(later));
}

TAudioHandle TAudioRunEngine::SetTrackSync(int t, TSyncKind kind, double seconds, void (TAudioRunEngine::*proc)(int))
{
    const TAudioHandle stream = Channel(t).Stream;
    if (!stream)
        return 0;
    const std::int64_t bytes = kind == TSyncKind::Position ? Tracks.Library.SecondsToBytes(stream, seconds) : 0;
    return Tracks.Library.SetSync(stream, kind, bytes, [this, t, stream, proc](const TSyncEvent&) {
        // An event of a stream the track no longer plays is late news.
        if (Channel(t).Stream == stream)
            (this->*proc)(t);
    });
}

void TAudioRunEngine::RemoveSync(int t, TAudioHandle& sync)
{
    if (sync)
        Tracks.Library.RemoveSync(Channel(t).Stream, sync);
    sync = 0;
}

void TAudioRunEngine::SetStopSync(int t)
{
    if (!ValidTrack(t))
        return;
    const TAudioHandle stream = Channel(t).Stream;
    Tracks.ArmStopSync(t, [this, t, stream](const TSyncEvent&) {
        // An event of a stream the track no longer plays is late news.
        if (Channel(t).Stream == stream)
            TrackEndProc(t);
    });
}

void TAudioRunEngine::SetShuffleSync(int t, double seconds)
{
    if (!ValidTrack(t))
        return;
    AudioChannelInfo& c = Channel(t);
    RemoveSync(t, c.ShuffleSync);
    c.ShuffleSync = SetTrackSync(t, TSyncKind::Position, seconds, &TAudioRunEngine::ShuffleProc);
}

void TAudioRunEngine::ReopenTrackAtStep(int n, int t)
{
    AudioChannelInfo& c = Channel(t);
    TShowTables* tables = Tracks.Tables;
    if (!tables)
        return;
    const int fileStep = tables->FindPlayingAudioFileStep(n, t);
    const QString playing = fileStep > 0 ? tables->GetAudioAliasName(fileStep, t) : QString();
    if (!Tracks.IsTrackLoaded(t) || QFileInfo(c.AliasFileName).fileName() != playing)
        Tracks.OpenTrackAtStep(n, t);
}

double TAudioRunEngine::T1(TTimelineGraph& graph, int k) const
{
    if (k < graph.LightCurves.Low() || k > graph.LightCurves.High() || !graph.LightCurves.IsAllocated())
        return 0;
    const LightCurve& curve = graph.LightCurves[k];
    return curve.CurvePoints.IsAllocated() ? curve.CurvePoints[1].PointTime : 0.0;
}

double TAudioRunEngine::TL(TTimelineGraph& graph, int k) const
{
    if (k < graph.LightCurves.Low() || k > graph.LightCurves.High() || !graph.LightCurves.IsAllocated())
        return 0;
    const LightCurve& curve = graph.LightCurves[k];
    const int last = std::clamp(curve.SectionCount, curve.CurvePoints.Low(), curve.CurvePoints.High());
    return curve.CurvePoints.IsAllocated() ? curve.CurvePoints[last].PointTime : 0.0;
}

// ---- ExecuteAudioFunction -------------------------------------------------------------------

bool TAudioRunEngine::SlideEntryPending()
{
    if (!View->Connected() || !View->StartAudioAfterSlideEntry() || View->EndInProgress())
        return false;
    // The runner's first tick already sets the previous program number, long before the projector
    // has a slide in its gate: the run's own flag holds the wait until a slide is reported.
    return View->PrevProgNo() == 0 || View->AwaitSlideEntry();
}

bool TAudioRunEngine::IsAwaitedSlide(int slide)
{
    if (slide == 0)
        return false;
    const int awaited = View->AwaitedSlideNoAbs();
    return awaited <= 0 || slide == awaited;
}

bool TAudioRunEngine::SlideReported()
{
    bool failed = false;
    const int slide = Link->QuerySlideNoAbs(&failed);
    // Without the projector's answer no slide is known to have entered.
    if (failed || !IsAwaitedSlide(slide))
        return false;
    View->SlideEntered();
    return true;
}

bool TAudioRunEngine::DeferForSlideEntry() { return SlideEntryPending() && !SlideReported(); }

void TAudioRunEngine::ExecuteAudioFunction(int n, int t)
{
    TShowTables* tables = Tracks.Tables;
    if (!ValidTrack(t) || !tables || !Tracks.SoundAvailable || n == 0 || !tables->HasAudioFunction(n, t))
        return;
    AudioChannelInfo& c = Channel(t);
    if (c.LastExecutedStep == n)
        return;
    if (DeferForSlideEntry())
        return;
    if (slideWaitStep_[t] == n) {
        // The track waits for this step's slide, which is in: it starts at its place in the step,
        // as the end of its wait would start it, whichever hears of the slide first.
        ContinueTrackAtStep(n, t, EndSlideWait(t));
        return;
    }
    c.LastExecutedStep = n;
    c.CurrentStep = n;
    const TAudioFunction code = tables->GetAudioFunction(n, t);
    c.AudioFunction = code;
    if (code == 1 || code == 5)
        ReopenTrackAtStep(n, t);

    const int volume = tables->GetAudioVolume(n, t);
    const double fade = tables->GetAudioDissolve(n, t);
    switch (code) {
    case 1: AudioOn(t, volume); break;
    case 2:
    case 11: AudioOff(t); break;
    case 3: AudioResume(t, volume); break;
    case 4:
    case 12: AudioPause(t); break;
    case 5: AudioFadeIn(t, volume, fade, true); break;
    case 6:
    case 13: AudioFadeOut(t, fade); break;
    case 7: AudioFadeInResume(t, volume, fade); break;
    case 8:
    case 14: AudioFadeOutPause(t, fade); break;
    case 9: AudioLouder(t, volume, fade); break;
    case 10:
    case 15: AudioSofter(t, volume, fade); break;
    default: break;
    }
}

// ---- the handlers ---------------------------------------------------------------------------

void TAudioRunEngine::AudioOn(int t, int volume)
{
    if (Tracks.IsTrackPlaying(t))
        return;
    Tracks.SetPosition(t, Channel(t).StartPos);
    SetStopSync(t);
    Tracks.SetVolume(t, volume);
    Tracks.ChannelPlay(t);
    Tracks.View->EnableDisplayTimer(true);
    Refresh(t);
}

void TAudioRunEngine::AudioOff(int t)
{
    Tracks.ChannelStop(t);
    Tracks.StreamFree(t);
    Channel(t).Reset();
    Tracks.SetVolumeSlider(t, 0);
    Repaint(t);
    TimerFollows();
    Refresh(t);
}

void TAudioRunEngine::AudioPause(int t)
{
    Tracks.ChannelPause(t);
    Repaint(t);
    TimerFollows();
    Refresh(t);
}

void TAudioRunEngine::AudioResume(int t, int volume)
{
    if (Tracks.IsTrackPlaying(t))
        return;
    Tracks.SetVolume(t, volume);
    Tracks.ChannelPlay(t);
    Repaint(t);
    Tracks.View->EnableDisplayTimer(true);
    Refresh(t);
}

double TAudioRunEngine::NudgedFromSyncPoints(int t, double position) const
{
    const Vector<double>& points = Tracks.Channels[t].SyncPoints;
    for (int i = points.Low(); points.IsAllocated() && i <= points.High(); ++i)
        // Compared in whole milliseconds: stored sync points are times of day.
        if (RoundToInt(std::fabs(points[i] - position) * 1000.0) < RoundToInt(SyncPointClearance * 1000.0))
            return position + SyncPointClearance;
    return position;
}

void TAudioRunEngine::AudioFadeIn(int t, int volume, double seconds, bool follow)
{
    if (Tracks.IsTrackPlaying(t))
        return;
    AudioChannelInfo& c = Channel(t);
    std::optional<double> position;
    if (!follow && View->RemoteControlShown() && c.RestartPos > 0) {
        position = c.RestartPos;
    } else if (c.Looping && c.StopPos - c.StartPos > 0) {
        // A loop of no length cannot be divided into; such a track starts as a plain one.
        c.LoopLength = c.StopPos - c.StartPos;
        const TLoopPosition loop = LoopPosition(c);
        c.LoopCount = loop.Count;
        position = loop.Position;
    } else if (c.StartPos + c.PlayOffset >= c.Length) {
        // Past the end: the last byte, which no sync point can be near.
        const std::int64_t bytes = c.Stream ? Tracks.Library.Length(c.Stream) : 0;
        Tracks.ChannelSetPosition(t, std::max<std::int64_t>(bytes - 1, 0));
    } else {
        position = c.StartPos + c.PlayOffset;
    }
    if (position)
        Tracks.SetPosition(t, NudgedFromSyncPoints(t, *position));
    c.RestartPos = 0;
    c.PlayOffset = 0;
    SetStopSync(t);
    Tracks.SetVolume(t, 0);
    Tracks.SlideVolume(t, volume, seconds);
    Tracks.ChannelPlay(t);
    Tracks.View->EnableDisplayTimer(true);
    Refresh(t);
}

void TAudioRunEngine::AudioFadeOut(int t, double seconds)
{
    AudioChannelInfo& c = Channel(t);
    RemoveSync(t, c.SlideSync);
    c.SlideSync = SetTrackSync(t, TSyncKind::SlideEnd, 0, &TAudioRunEngine::FadeOutStopProc);
    Tracks.SlideVolume(t, 0, seconds);
    c.FadingOutToStop = true;
    TimerFollows();
    Refresh(t);
}

void TAudioRunEngine::AudioFadeOutPause(int t, double seconds)
{
    AudioChannelInfo& c = Channel(t);
    Tracks.SlideVolume(t, 0, seconds);
    RemoveSync(t, c.SlideSync);
    c.SlideSync = SetTrackSync(t, TSyncKind::SlideEnd, 0, &TAudioRunEngine::FadeOutPauseProc);
    TimerFollows();
    Refresh(t);
}

void TAudioRunEngine::AudioFadeInResume(int t, int volume, double seconds)
{
    if (Tracks.IsTrackPlaying(t))
        return;
    Tracks.SetVolume(t, 0);
    Tracks.SlideVolume(t, volume, seconds);
    Tracks.ChannelPlay(t);
    Repaint(t);
    Tracks.View->EnableDisplayTimer(true);
    Refresh(t);
}

void TAudioRunEngine::AudioLouder(int t, int volume, double seconds)
{
    // Only the stream's volume moves: the track keeps no state of it.
    Tracks.Library.SlideVolume(Channel(t).Stream, float(volume * 0.01), int(std::trunc(seconds * 1000.0)));
    Refresh(t);
}

void TAudioRunEngine::AudioSofter(int t, int volume, double seconds) { AudioLouder(t, volume, seconds); }

// ---- StartTrackAtStep -----------------------------------------------------------------------

bool TAudioRunEngine::WaitingForSlideEntry(int t) const { return ValidTrack(t) && slideWaitStep_[t] > 0; }

double TAudioRunEngine::RunIntoStep(int n, double alreadyRun) const
{
    TShowTables* tables = Tracks.Tables;
    if (alreadyRun <= 0 || !tables)
        return 0.0;
    // The tracks the graph covers: those with audio files.
    const TTrackRange tracks = GraphTrackRange(tables->CountAudioFiles(0), tables->CountAudioFiles(1), -1);
    if (StepWaits(*tables, tables->TableTimelineHidden.RecordCount(), n, tracks.First, tracks.Last))
        return alreadyRun;
    return std::min(alreadyRun, tables->GetDissolve(n) + std::max(tables->GetTimer(n), 0.0));
}

double TAudioRunEngine::SecondsSince(TClock::TimePoint at) const
{
    return std::max(0.0, std::chrono::duration<double>(Clock.Now() - at).count());
}

void TAudioRunEngine::StartTrackAtStep(int n, int t, double alreadyRun)
{
    if (!ValidTrack(t))
        return;
    TShowTables* tables = Tracks.Tables;
    // Learned of late with nothing to tell where the projector stands: the track starts at the
    // step's place until a step change tells (PlaceTrackAtStep).
    placeUnknownFileStep_[t] = alreadyRun < 0 && tables ? std::max(tables->FindPlayingAudioFileStep(n, t), 0) : 0;
    alreadyRun = std::max(alreadyRun, 0.0);
    if (SlideEntryPending()) {
        bool failed = false;
        const int slide = Link->QuerySlideNoAbs(&failed);
        if (failed)
            return;
        if (!IsAwaitedSlide(slide)) {
            // The track starts once the projector reports the start step's slide; until then the
            // runner's ticks find the step's own function held back.
            const bool waiting = slideWaitStep_[0] > 0 || slideWaitStep_[1] > 0;
            slideWaitStep_[t] = n;
            // Where the projector came to the step a while ago, the track starts as far into the
            // step as it has got by the time the slide enters (its dissolve runs meanwhile).
            slideWaitEnteredAt_[t] = alreadyRun > 0 ? std::optional(Clock.Now() - Seconds(alreadyRun)) : std::nullopt;
            if (!waiting) {
                slideWaitDeadline_ = Clock.AfterMs(SlideEntryWaitMs);
                if (!slidePoll_)
                    slidePoll_ = Clock.CreateTimer([this] { PollSlideEntry(); });
                slidePoll_->Start(std::chrono::milliseconds(SlideEntryPollMs));
            }
            return;
        }
        View->SlideEntered();
    }
    ContinueTrackAtStep(n, t, RunIntoStep(n, alreadyRun));
}

void TAudioRunEngine::EndSlideWait()
{
    slideWaitStep_[0] = slideWaitStep_[1] = 0;
    slideWaitEnteredAt_[0] = slideWaitEnteredAt_[1] = std::nullopt;
    if (slidePoll_)
        slidePoll_->Stop();
}

void TAudioRunEngine::PollSlideEntry()
{
    if (!View->Connected() || View->EndInProgress()) {
        EndSlideWait();
        return;
    }
    // Once the runner has seen the projector move past the start step, its slide has been in.
    if (SlideEntryPending()) {
        bool failed = false;
        const int slide = Link->QuerySlideNoAbs(&failed);
        const bool entered = !failed && IsAwaitedSlide(slide);
        if (failed || (!entered && Clock.Now() >= slideWaitDeadline_)) {
            EndSlideWait();
            return;
        }
        if (!entered)
            return;
    }
    View->SlideEntered();
    const int steps[2] = {slideWaitStep_[0], slideWaitStep_[1]};
    const double run[2] = {EndSlideWait(0), EndSlideWait(1)};
    for (int t = 0; t < 2; ++t)
        if (steps[t] > 0)
            ContinueTrackAtStep(steps[t], t, run[t]);
}

double TAudioRunEngine::EndSlideWait(int t)
{
    const int n = slideWaitStep_[t];
    const std::optional<TClock::TimePoint> entered = slideWaitEnteredAt_[t];
    slideWaitStep_[t] = 0;
    slideWaitEnteredAt_[t] = std::nullopt;
    if (slideWaitStep_[0] == 0 && slideWaitStep_[1] == 0 && slidePoll_)
        slidePoll_->Stop();
    return n > 0 && entered ? RunIntoStep(n, SecondsSince(*entered)) : 0.0;
}

void TAudioRunEngine::ContinueTrackAtStep(int n, int t, double run)
{
    TShowTables* tables = Tracks.Tables;
    if (!tables)
        return;
    AudioChannelInfo& c = Channel(t);
    const int f = tables->FindPlayingAudioFileStep(n, t);
    const int s = tables->FindPrevSyncPointStep(n, t);
    const int base = std::max(f, s);
    if (base <= 0)
        return;
    if (n <= base) {
        // The step that opens the file: a fade-in starts `run` into it, a plain start is moved
        // there once it plays.
        const bool wasPlaying = Tracks.IsTrackPlaying(t);
        c.PlayOffset = run;
        ExecuteAudioFunction(n, t);
        c.PlayOffset = 0;
        if (run > 0 && !wasPlaying && c.LastExecutedStep == n && c.AudioFunction == 1 && Tracks.IsTrackPlaying(t)
            && c.StartPos + run < c.StopPos)
            Tracks.SetPosition(t, NudgedFromSyncPoints(t, c.StartPos + run));
        return;
    }
    const TAudioFunction active = View->ActiveAudioFunctionAtProgNo(n, t);
    if (active == 0 || IsAudioStopFunction(active))
        return;
    TTimelineGraph* graph = View->ShownGraph();
    if (IsAudioPauseFunction(active)) {
        ReopenTrackAtStep(f, t);
        c.PlayOffset = 0;
        const int p = tables->FindPrevAudioPauseStep(n, t);
        if (graph && p > 0) {
            const double pauseTime = graph->IsNormalAudioFunction(p, t) ? T1(*graph, p) : TL(*graph, p);
            const double pauseFade = graph->IsFadingEndAudioFunction(p, t) ? tables->GetAudioDissolve(p, t) : 0.0;
            c.PlayOffset = pauseTime + pauseFade - T1(*graph, f) - graph->GetAudioPauseDuration(f, p, t);
        }
        PositionAtPlayOffset(t);
        Repaint(t);
        return;
    }
    c.PlayOffset = graph ? T1(*graph, n) - T1(*graph, f) - graph->GetAudioPauseDuration(f, n, t) + run : 0.0;
    FadeInTrackAtStep(n, t);
}

void TAudioRunEngine::PositionAtPlayOffset(int t)
{
    AudioChannelInfo& c = Channel(t);
    if (c.Looping && c.StopPos - c.StartPos > 0) {
        c.LoopLength = c.StopPos - c.StartPos;
        const TLoopPosition loop = LoopPosition(c);
        c.LoopCount = loop.Count;
        Tracks.SetPosition(t, loop.Position);
    } else if (c.StartPos + c.PlayOffset >= c.Length) {
        const std::int64_t bytes = c.Stream ? Tracks.Library.Length(c.Stream) : 0;
        Tracks.ChannelSetPosition(t, std::max<std::int64_t>(bytes - 1, 0));
    } else {
        Tracks.SetPosition(t, c.StartPos + c.PlayOffset);
    }
}

void TAudioRunEngine::PlaceTrackAtStep(int n, int t, double least, double most)
{
    TShowTables* tables = Tracks.Tables;
    if (!ValidTrack(t) || placeUnknownFileStep_[t] <= 0 || !tables || !Tracks.SoundAvailable || n <= 0)
        return;
    AudioChannelInfo& c = Channel(t);
    const int f = tables->FindPlayingAudioFileStep(n, t);
    if (f != placeUnknownFileStep_[t]) {
        // Another file since: it was started at its step as the run went, its place is the run's.
        placeUnknownFileStep_[t] = 0;
        return;
    }
    if (WaitingForSlideEntry(t)) {
        slideWaitStep_[t] = n;
        slideWaitEnteredAt_[t] = Clock.Now() - Seconds(std::max(most, 0.0));
        placeUnknownFileStep_[t] = 0;
        return;
    }
    // A track that stands (paused, faded out, not started) is placed at a later step that plays.
    if (!Tracks.IsTrackPlaying(t) || c.FadingOutToStop || QFileInfo(c.AliasFileName).fileName() != tables->GetAudioAliasName(f, t))
        return;
    const TAudioFunction active = View->ActiveAudioFunctionAtProgNo(n, t);
    if (active == 0 || IsAudioStopFunction(active) || IsAudioPauseFunction(active))
        return;
    // Where the step begins in the file: at its start for the step that carries it, else from the
    // shown graph's light curves (without them the place cannot be told).
    TTimelineGraph* graph = View->ShownGraph();
    if (n > f && !graph)
        return;
    const double atStep = n > f ? T1(*graph, n) - T1(*graph, f) - graph->GetAudioPauseDuration(f, n, t) : 0.0;
    placeUnknownFileStep_[t] = 0;
    const double from = atStep + RunIntoStep(n, std::max(least, 0.0));
    const double to = atStep + RunIntoStep(n, most);
    const bool looping = c.Looping && c.StopPos - c.StartPos > 0;
    if (!looping && to >= c.StopPos - c.StartPos) {
        // The projector is past the track's stop position: the track ends as there.
        TrackEndProc(t);
        return;
    }
    if (looping)
        c.LoopLength = c.StopPos - c.StartPos;
    // The positions in the file of the span where the projector can be (a loop may wrap in it).
    const auto inFile = [&c, looping](double offset) {
        return looping ? TLoopPosition{c.StartPos + std::fmod(offset, c.LoopLength), int(std::floor(offset / c.LoopLength))}
                       : TLoopPosition{c.StartPos + offset, 0};
    };
    const double low = inFile(from).Position;
    const TLoopPosition high = inFile(to);
    // A track within the span stays where it is: no jump in the sound.
    const double position = Tracks.GetPosition(t);
    const bool above = position >= low - PlaceToleranceSeconds, below = position <= high.Position + PlaceToleranceSeconds;
    if (low <= high.Position ? above && below : above || below)
        return;
    if (looping)
        c.LoopCount = high.Count;
    Tracks.SetPosition(t, NudgedFromSyncPoints(t, high.Position));
    Repaint(t);
}

void TAudioRunEngine::FadeInTrackAtStep(int n, int t)
{
    TShowTables* tables = Tracks.Tables;
    if (!ValidTrack(t) || !tables || !Tracks.SoundAvailable || n == 0 || Tracks.IsTrackPlaying(t) ||
        Tracks.IsTrackPaused(t))
        return;
    const double fade = tables->GetDissolve(n);
    const int volume = View->ActiveAudioVolumeAtProgNo(n, t);
    ReopenTrackAtStep(n, t);
    AudioChannelInfo& c = Channel(t);
    if (c.StopPos - c.StartPos > c.PlayOffset || c.Looping) {
        TTimelineGraph* graph = View->ShownGraph();
        bool follow = false;
        if (graph && n >= graph->LightCurves.Low() && n <= graph->LightCurves.High() && graph->LightCurves.IsAllocated())
            follow = graph->LightCurves[n].AudioFollows[t] != 0;
        AudioFadeIn(t, volume, fade, follow);
    }
}

void TAudioRunEngine::EndTrack(int t)
{
    if (!ValidTrack(t) || !Tracks.SoundAvailable)
        return;
    // A track still waiting for its first slide will not start any more.
    EndSlideWait(t);
    placeUnknownFileStep_[t] = 0;
    if (!Tracks.IsTrackPlaying(t))
        AudioOff(t);
    else if (!Channel(t).FadingOutToStop)
        AudioFadeOut(t, EndTrackFadeSeconds);
}

bool TAudioRunEngine::DeviceLost()
{
    const bool awaited = slideWaitStep_[0] != 0 || slideWaitStep_[1] != 0;
    EndSlideWait();
    placeUnknownFileStep_[0] = placeUnknownFileStep_[1] = 0;
    for (int t = 0; t < 2; ++t) {
        AudioChannelInfo& c = Channel(t);
        if (c.WaitingForSync)
            View->EraseWaitingMark(t);
        c.WaitingForSync = false;
        if (Tracks.IsTrackLoaded(t) || c.Stream)
            AudioOff(t);
    }
    View->RefreshRunControls();
    return awaited;
}

// ---- the callbacks --------------------------------------------------------------------------

void TAudioRunEngine::SyncPointProc(int t)
{
    if (!ValidTrack(t))
        return;
    Channel(t).WaitingForSync = false;
    View->EraseWaitingMark(t);
    if (View->IsProgramModeRunning() && !View->EndInProgress()) {
        Link->SendCommand(QByteArrayLiteral("BV"));
    } else if (View->IsScreenSimulationActive() && !View->GraphRunEnding()) {
        View->SkipNextSimulationFrame();
        View->ScreenSimulationNext();
    }
    Refresh(t);
}

void TAudioRunEngine::TrackEndProc(int t)
{
    AudioChannelInfo& c = Channel(t);
    c.EndSync = 0; // fired: gone
    if (View->PlayListShown()) {
        Tracks.ChannelStop(t);
        Tracks.CloseAudioFile(t);
        View->PlayListClearSelection();
        int next = View->PlayListNextCheckedEntry(View->PlayListCurrentEntry());
        const int u = TAudioTracks::OtherTrack(std::uint8_t(t));
        // The next entry waits in the other track; one that could not be opened there (its message
        // said why) ends the list as its last entry does.
        if (next >= 0 && Tracks.IsTrackLoaded(u)) {
            AudioChannelInfo& other = Channel(u);
            Tracks.SetPosition(u, other.StartPos);
            // The next entry was opened fresh: it has no stop sync to replace.
            other.EndSync = SetTrackSync(u, TSyncKind::Position, other.StopPos, &TAudioRunEngine::TrackEndProc);
            View->SetPlayListCurrentEntry(next);
            Tracks.ChannelPlay(u);
            View->ShowPlayingEntry(next);
            next = View->PlayListNextCheckedEntry(next);
            if (next >= 0 && !Tracks.OpenPlayListEntry(next, t))
                next = -1;
            View->SetPlayListNextEntry(next);
            if (next >= 0) {
                Later(PlayListSettleMs, [this, t] {
                    Repaint(t);
                    FinishTrackEnd(t, true);
                });
                return;
            }
        } else {
            Tracks.CloseAudioFile(t);
            View->PlayListClearSelection();
            View->SetPlayListNextEntry(-1);
        }
        Repaint(t);
        FinishTrackEnd(t, false);
        return;
    }
    if (c.Looping) {
        Tracks.SetPosition(t, c.StartPos);
        SetStopSync(t);
        Tracks.ChannelPlay(t);
        ++c.LoopCount;
        return;
    }
    Tracks.ChannelStop(t);
    Tracks.ChannelSetPosition(t, 0);
    if (View->IsScreenSimulationActive() || View->IsProgramModeRunning()) {
        Tracks.StreamFree(t);
        c.Reset();
    }
    FinishTrackEnd(t, false);
}

void TAudioRunEngine::FinishTrackEnd(int t, bool preloaded)
{
    TimerFollows();
    Refresh(t);
    if (preloaded && View->PlayListShown())
        View->DisableFileAndPlay(t);
}

void TAudioRunEngine::FadeOutStopProc(int t)
{
    AudioChannelInfo& c = Channel(t);
    c.SlideSync = 0;
    Tracks.ChannelStop(t);
    Tracks.StreamFree(t);
    c.Reset();
    Tracks.SetVolumeSlider(t, 0);
    Repaint(t);
    Later(FadeOutSettleMs, [this, t] {
        TimerFollows();
        Refresh(t);
    });
}

void TAudioRunEngine::FadeOutPauseProc(int t)
{
    Channel(t).SlideSync = 0;
    Tracks.ChannelPause(t);
    Later(FadeOutSettleMs, [this, t] {
        TimerFollows();
        Refresh(t);
    });
}

void TAudioRunEngine::ShuffleProc(int t)
{
    AudioChannelInfo& c = Channel(t);
    ++c.ShuffleCount;
    RemoveSync(t, c.ShuffleSync);
    if (c.ShuffleCount > 0 && c.ShuffleCount < 10) {
        const double start = c.ShuffleCount * 0.1 * c.Length;
        SetShuffleSync(t, start + ShuffleSnippetSeconds);
        Tracks.SetPosition(t, start);
    } else {
        StopExecute(t);
    }
    TimerFollows();
    Refresh(t);
}

void TAudioRunEngine::StopExecute(int t)
{
    if (!ValidTrack(t))
        return;
    AudioChannelInfo& c = Channel(t);
    Tracks.ChannelStop(t);
    Tracks.ChannelSetPosition(t, 0);
    RemoveSync(t, c.ShuffleSync);
    c.ShuffleCount = 0;
    if (View->PlayListShown()) {
        Tracks.CloseAudioFile(0);
        Tracks.CloseAudioFile(1);
        View->ShowPlayingEntry(-1);
    }
    Repaint(t);
    TimerFollows();
    Refresh(t);
}

// ---- StorePositionsToTimeline ---------------------------------------------------------------

QString TAudioRunEngine::AudioFileLabelText(const QString& fileName, double length, double start, double stop)
{
    return QStringLiteral("Audio-Datei: ") + fileName + QStringLiteral(", Länge: ") +
           TimeToText(SecondsToTime(length)) + QStringLiteral(", Start: ") + TimeToText(SecondsToTime(start)) +
           QStringLiteral(", Stop: ") + TimeToText(SecondsToTime(stop > 0 ? stop : length));
}

bool TAudioRunEngine::WritePosition(int n, int t, bool start)
{
    TShowTables& tables = *Tracks.Tables;
    const AudioChannelInfo& c = Channel(t);
    const double seconds = start ? c.StartPos : (c.StopPos < c.Length ? c.StopPos : 0.0);
    const QString field = TShowTables::AudioFieldName(start ? QStringLiteral("AudioStartPos") : QStringLiteral("AudioStopPos"), t);
    TSQLMemTable& table = tables.TableTimeline;
    const QString what = (start ? Text("Die Audio-Start-Position") : Text("Die Audio-Stop-Position")) +
                         Text(" konnte nicht in Programm-Schritt ") + QString::number(n) + Text(" gespeichert werden!");
    if (table.RecNo() != n) {
        MessageDlgEx(what, mtError, mbOK);
        return false;
    }
    try {
        table.Edit();
        // The field's rule checks the value and refuses it with its own message.
        table.FieldByName(field).SetValue(SecondsToTime(seconds));
        if (table.State() == dsEdit)
            table.Post();
        return true;
    } catch (const EDatabaseError& e) {
        if (table.State() == dsEdit)
            table.Cancel();
        MessageDlgEx(what + QStringLiteral("\n") + QString::fromUtf8(e.what()), mtError, mbOK);
        return false;
    }
}

void TAudioRunEngine::StorePositionsToTimeline(int t)
{
    TShowTables* tables = Tracks.Tables;
    if (!ValidTrack(t) || !tables || !tables->TableTimeline.Active() || tables->TableTimeline.IsEmpty())
        return;
    AudioChannelInfo& c = Channel(t);
    const int current = tables->GetCurrentProgNo(true);
    int f = tables->FindPlayingAudioFileStep(current, t);
    // The positions belong to the file the track holds: when the editor has moved on to another
    // file's steps, they go to the step the track was opened from.
    const QString loaded = QFileInfo(c.AliasFileName).fileName();
    auto carries = [&](int step) { return step > 0 && tables->GetAudioAliasName(step, t) == loaded; };
    if (!carries(f))
        f = carries(c.FileStep) ? c.FileStep : 0;
    if (f <= 0) {
        MessageDlgEx(Text("Die Audio-Positionen der Audio-Spur ") + QString::number(t + 1) +
                         Text(" konnten nicht gespeichert werden:\nKein Programm-Schritt trägt die Audio-Datei!"),
                     mtError, mbOK);
        return;
    }
    const bool startMoved = c.StartPos != c.SavedStartPos;
    const bool stopMoved = c.StopPos != c.SavedStopPos;
    // A checked timeline takes no positions until its null rows go: the user is told why, once,
    // instead of each write's refusal of a field that "kann nicht modifiziert werden".
    if ((startMoved || stopMoved) && View->TimelineCheckDone()) {
        MessageDlgEx(Text("Die Audio-Positionen der Audio-Spur ") + QString::number(t + 1) +
                         Text(" konnten nicht in Programm-Schritt ") + QString::number(f) +
                         Text(" gespeichert werden:\nDie Timeline ist nach dem Timeline-Check gesperrt.\n"
                              "Zum Editieren bitte zuerst die Null-Zeilen entfernen!"),
                     mtError, mbOK);
        return;
    }
    tables->GotoProgStep(f, true, false);
    // Both moved beyond the old stop: the stop goes first, or the start would be refused.
    if (startMoved) {
        if (stopMoved)
            WritePosition(f, t, false);
        WritePosition(f, t, true);
    }
    if (stopMoved) {
        if (startMoved)
            WritePosition(f, t, true);
        WritePosition(f, t, false);
    }
    tables->GotoProgStep(current, true, false);

    if (View->ShownGraph()) {
        const QString name = AudioFileNamePart(tables->GetAudioFileName(f, t));
        if (!name.isEmpty())
            View->DrawAudioFileLabel(f, t, AudioFileLabelText(name, c.Length, c.StartPos, c.StopPos), current);
    }
}
