#include "projector/ShowRunner.h"

#include "app/DefaultValues.h"
#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "model/CodeTables.h"
#include "model/ShowTables.h"
#include "projector/RemoteControl.h"
#include "projector/Serial.h"
#include "projector/ShowEnd.h"
#include "projector/ShowStepping.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <utility>

bool TShowRunnerView::IsNormalAudioFunction(int n, int, TAudioFunction timelineCode)
{
    return n > 0 && IsAudioNormalFunction(timelineCode);
}

bool TShowRunnerView::IsAtEndAudioFunction(int n, int, TAudioFunction timelineCode)
{
    return n > 0 && IsAudioAtEndFunction(timelineCode);
}

TShowRunner::TShowRunner(TShowStepping& stepping, TShowEnd& ending) : Stepping(stepping), Ending(ending) {}

QString TShowRunner::ModeSwitchRefusedText()
{
    return QString::fromUtf8("Beim Projektor-Typ 2 kann die laufende Dia-Show nicht vom PC weitergeschaltet werden!\n"
                             "Pausen und Synchronisations-Punkte bitte mit der Fernbedienung des Projektors "
                             "weiterschalten.");
}

void TShowRunner::ModeSwitchRefused()
{
    TRemoteControlState& s = Stepping.Control.State;
    if (s.ModeSwitchRefusalShown)
        return;
    s.ModeSwitchRefusalShown = true;
    MessageDlgEx(ModeSwitchRefusedText(), mtInformation, mbOK);
}

bool TShowRunner::NormalAudio(int n, int track)
{
    return n > 0 && View->IsNormalAudioFunction(n, track, Stepping.Control.Tables.GetAudioFunction(n, track));
}

bool TShowRunner::AtEndAudio(int n, int track)
{
    return n > 0 && View->IsAtEndAudioFunction(n, track, Stepping.Control.Tables.GetAudioFunction(n, track));
}

QString TShowRunner::ProjectorSilentText()
{
    return QString::fromUtf8("Der Projektor antwortet nicht mehr!\n\n"
                             "Bitte den Projektor und das Verbindungskabel prüfen.\n"
                             "Sobald der Projektor wieder antwortet, folgt die Fernbedienung der Dia-Show weiter.");
}

int TShowRunner::QueryProgNo(bool* answered)
{
    TRemoteControlState& s = Stepping.Control.State;
    bool heard = false;
    if (answered)
        *answered = false;
    if (!s.Serial)
        return s.ProgNo;
    const TClock::TimePoint asked = Stepping.Clock->Now();
    const unsigned ticks = ticksBegun_;
    const int reply = s.Serial->QueryProgNo(&heard);
    // Ticks inside a question that opened meanwhile asked later: this answer tells nothing new.
    if (ticksBegun_ != ticks)
        return reply;
    NoteAnswer(heard, asked);
    if (heard)
        NoteStep(reply, asked);
    if (answered)
        *answered = heard;
    return reply;
}

void TShowRunner::NoteStep(int progNo, TClock::TimePoint asked)
{
    TRemoteControlState& s = Stepping.Control.State;
    if (progNo != s.HeardProgNo) {
        // The projector came to this step after the report before, which showed another step,
        // when that report answered the query just before this one, and not long before it.
        const bool reportJustBefore = s.HeardAt && asked - *s.HeardAt <= std::chrono::milliseconds(EntryKnownWithinMs);
        s.HeardOtherAt = reportJustBefore ? s.HeardAt : std::nullopt;
        s.HeardProgNo = progNo;
        stepFirstHeardAt_ = asked;
    }
    s.HeardAt = asked;
}

std::optional<double> TShowRunner::StepRunMost() const
{
    const TRemoteControlState& s = Stepping.Control.State;
    if (!s.HeardOtherAt)
        return std::nullopt;
    return std::max(0.0, std::chrono::duration<double>(Stepping.Clock->Now() - *s.HeardOtherAt).count());
}

void TShowRunner::PlaceTracks()
{
    const TRemoteControlState& s = Stepping.Control.State;
    const std::optional<double> most = StepRunMost();
    if (!most || s.HeardProgNo != s.ProgNo || !stepFirstHeardAt_)
        return;
    const double least = std::clamp(std::chrono::duration<double>(Stepping.Clock->Now() - *stepFirstHeardAt_).count(), 0.0, *most);
    for (int track = s.FirstAudioTrack; track <= s.LastAudioTrack; ++track)
        View->PlaceTrackAtStep(s.ProgNo, track, least, *most);
}

int TShowRunner::Ask(int (TSerial::*query)(bool*))
{
    const TClock::TimePoint asked = Stepping.Clock->Now();
    bool answered = false;
    const int reply = (Stepping.Control.State.Serial->*query)(&answered);
    NoteAnswer(answered, asked);
    return reply;
}

void TShowRunner::NoteAnswer(bool answered, TClock::TimePoint asked)
{
    TRemoteControlState& s = Stepping.Control.State;
    // A lost link is told otherwise; an answer ends the silence.
    if (answered || LinkLost()) {
        ForgetSilence();
        return;
    }
    // A query that got no report (no answer, a garbled one, the link held elsewhere) leaves a
    // gap: a step first reported after it may have been entered at any time since the report
    // before. A report noted since the query was asked (an accepted "EN") stands.
    const TLinkError error = s.Serial->LastError();
    if (error != leNone && !(s.HeardAt && *s.HeardAt >= asked))
        s.HeardAt.reset();
    // Only silence counts, and answers too late for the read time-outs: a query that asked
    // nothing (a show end) or lost the port says nothing about the projector.
    if (error != leNoAnswer && error != leDeadline && error != leTooSlow)
        return;
    if (!s.UnansweredSince)
        s.UnansweredSince = asked;
    answeredLate_ = answeredLate_ || error == leTooSlow;
    if (Stepping.Clock->Now() - *s.UnansweredSince < std::chrono::milliseconds(SilenceReportMs))
        return;
    // A projector that answers, only too late each time, is no silent one: the link cannot carry
    // the show, and the user is told as of a lost link.
    if (answeredLate_) {
        if (!tooSlowTold_) {
            tooSlowTold_ = true;
            View->ProjectorTooSlow();
        }
    } else if (!s.ProjectorSilent) {
        s.ProjectorSilent = true;
        View->ShowProjectorSilence(true);
    }
}

void TShowRunner::ForgetSilence()
{
    TRemoteControlState& s = Stepping.Control.State;
    s.UnansweredSince.reset();
    answeredLate_ = false;
    tooSlowTold_ = false;
    if (s.ProjectorSilent) {
        s.ProjectorSilent = false;
        View->ShowProjectorSilence(false);
    }
}

// Program mode needs the link; once it is gone (switched off, or the port vanished and was
// closed) the projector is asked nothing more.
bool TShowRunner::LinkLost() const
{
    const TRemoteControlState& s = Stepping.Control.State;
    return !s.Connected || !s.Serial || !s.Serial->IsOpen();
}

void TShowRunner::MainTimerOnTimer()
{
    TShowSteppingView& w = *Stepping.View;
    if (View->FatalError()) {
        w.StopMainTimer();
        return;
    }
    const TRemoteControlMode mode = Stepping.Control.State.Mode.load();
    if (mode != rmProgram && mode != rmLive)
        return;
    // A tick under way at this level of the event loop: its own waits let the event through.
    const int level = QThread::currentThread()->loopLevel();
    if (tickLevel_ && level <= *tickLevel_)
        return;
    struct TTickUnderWay {
        std::optional<int>& level;
        const std::optional<int> below;
        ~TTickUnderWay() { level = below; }
    } underWay{tickLevel_, std::exchange(tickLevel_, level)};
    ++ticksBegun_;
    // The timer starts afresh: a question that opens inside this tick runs an event loop of its
    // own, and the timer's events reach it only after a fresh start (Qt holds a timer's event
    // back while its previous one is still being handled).
    w.StartMainTimer();
    if (mode == rmProgram)
        ProgramTick();
    else
        LiveTick();
}

void TShowRunner::ProgramTick()
{
    TRemoteControlState& s = Stepping.Control.State;
    TShowTables& t = Stepping.Control.Tables;
    TShowSteppingView& w = *Stepping.View;
    // A start from the PC is under way (its prompts and queries let the timer through): the start
    // goes to the step the user chose, and the next tick follows it.
    if (s.StartInProgress) {
        w.StartMainTimer();
        return;
    }
    if (LinkLost()) {
        ForgetSilence();
        // The run cannot be followed any more: it ends as through the End key, so the window can
        // be closed.
        if (s.ShowState == stRunning || s.ShowState == stPaused)
            Ending.EndSlideShow();
        w.StartMainTimer();
        return;
    }
    s.PrevProgNo = s.ProgNo;
    // The queries let events through while they wait, and an End key among them ends the run
    // there and then (the end may be over by the time the reply comes); the rest of the tick
    // would take the run that is over for a halt on a null row or for one started at the
    // projector, and end it a second time. A question among them runs ticks of its own, which
    // followed the projector further than this tick's reply tells: the tick is overtaken.
    const int endsBefore = s.EndCount;
    const unsigned tick = ticksBegun_;
    const auto overtaken = [&] { return s.EndCount != endsBefore || ticksBegun_ != tick; };
    const int progNo = QueryProgNo();
    // The port may have gone while the projector was asked: the loss ends the run (it may have
    // done so already, in the events the query let through), the reply counts for nothing.
    if (LinkLost() || overtaken()) {
        w.StartMainTimer();
        return;
    }
    s.ProgNo = progNo;
    if (s.HaltedAtNullRow && s.ProgNo != 0)
        s.HaltedAtNullRow = false;

    // A show started at the projector itself. A paused show is not: its ticks only follow the
    // reported step, so its elapsed time and audio stay as they are.
    if (s.ShowState != stRunning && s.ShowState != stPaused && s.ProgNo > 0) {
        TakeOver(overtaken);
        w.StartMainTimer();
        return;
    }

    if (s.ShowState == stRunning) {
        // A 0 counts only as the projector's report: a query it left unanswered keeps the number
        // the run had, which may be the 0 just reported, and would end a run the projector never
        // ended. Such a tick concludes nothing, and the next one asks again where it stood.
        // Gives whether the projector reported 0; none where the tick is over.
        const auto reportsZero = [&]() -> std::optional<bool> {
            bool answered = false;
            s.ProgNo = QueryProgNo(&answered);
            if (overtaken()) {
                w.StartMainTimer();
                return std::nullopt;
            }
            if (s.ProgNo == 0 && !answered) {
                s.ProgNo = s.PrevProgNo;
                w.StartMainTimer();
                return std::nullopt;
            }
            return s.ProgNo == 0;
        };
        const std::optional<bool> zero = reportsZero();
        if (!zero)
            return;
        if (*zero) {
            const int after = s.PrevProgNo + 1;
            if (after < s.ProgStepCount && t.IsNullRow(after)) {
                Stepping.HaltAtNullRow();
                return;
            }
            if (after == s.ProgStepCount && t.IsNullRow(after) && Stepping.Control.View->AudioPlayerVisible())
                for (int track = s.FirstAudioTrack; track <= s.LastAudioTrack; ++track)
                    if (AtEndAudio(s.PrevProgNo, track))
                        w.ExecuteAudioFunction(s.PrevProgNo, track);
            if (!View->DeactivateEndButton() && !s.EndInProgress && s.ShowState != stEnded && !s.HaltedAtNullRow) {
                const std::optional<bool> again = reportsZero();
                if (!again)
                    return;
                if (*again) {
                    Ending.EndSlideShow();
                    w.StartMainTimer();
                    return;
                }
            }
        }
    }
    FollowUp(s.ShowState == stRunning);
}

void TShowRunner::TakeOver(const std::function<bool()>& overtaken)
{
    TRemoteControlState& s = Stepping.Control.State;
    TShowSteppingView& w = *Stepping.View;
    if (s.FullView)
        w.ToggleCompactView();
    s.AwaitSlideEntry = true;
    s.EndInProgress = false;
    // The run starts where the projector started it: the audio waits for that step's slide as at
    // a start from here, and the next step's brightness goes out ahead at the first follow-up.
    s.StartProgNo = s.ProgNo;
    s.ShowState = stRunning;
    s.ModeSwitchRefusalShown = false;
    for (int track = s.FirstAudioTrack; track <= s.LastAudioTrack; ++track)
        w.ResetLastExecutedStep(track);
    Stepping.Control.Tables.GotoProgStep(s.ProgNo, true, true);
    Stepping.ShowProgramStatus(s.ProgNo, false);
    s.StartTime = Stepping.Clock->Now();
    fadeOutInStep_ = 0;
    ShowElapsedTime();
    // The sound as at a start from here at that step: a track that an earlier step started plays
    // on from its place, once the step's slide is in. Where the report before, just one query
    // earlier, showed another step, the projector came to the step since then: a track that
    // starts at once starts that far into the step, never behind the projector and at most a
    // query ahead. Where nothing tells when it came (a silent link before the report, no report
    // before it), the track starts at the step's own place, and the first step change heard with
    // known timing puts it at the projector's (FollowUp).
    const double alreadyRun = StepRunMost().value_or(RunNotKnown);
    if (Stepping.Control.View->AudioPlayerVisible())
        for (int track = s.FirstAudioTrack; track <= s.LastAudioTrack && !overtaken(); ++track)
            w.StartTrackAtStep(s.ProgNo, track, alreadyRun);
}

void TShowRunner::FollowUp(bool running)
{
    TRemoteControlState& s = Stepping.Control.State;
    TShowTables& t = Stepping.Control.Tables;
    TShowSteppingView& w = *Stepping.View;
    const int n = s.ProgNo;
    // Once the projector has moved past the run's start step, its slides are in.
    if (n > s.StartProgNo)
        s.AwaitSlideEntry = false;
    w.EnableControls();
    // Back in the compact view after a magazine change.
    if (n > 1 && t.IsNullRow(n - 1) && s.FullView)
        w.ToggleCompactView();
    if (n > 0)
        t.GotoProgStep(n, true, true);
    Stepping.ShowProgramStatus(n, false);
    if (!View->ShowBlink() && (n != s.PrevProgNo || n == 0))
        w.TickerUpdate(n);
    SendBrightnessAhead();
    s.PriorEnabled = n > 1;
    Stepping.UpdateMagazineChangeDialog();
    if (running) {
        ShowElapsedTime();
        if (Stepping.Control.View->AudioPlayerVisible()) {
            RunAudio();
            if (n > 0 && n != s.PrevProgNo)
                PlaceTracks();
        }
        ArmSyncWaits();
    }
    w.StartMainTimer();
    Stepping.Control.View->ProcessMessages();
}

void TShowRunner::SendBrightnessAhead()
{
    TRemoteControlState& s = Stepping.Control.State;
    TShowTables& t = Stepping.Control.Tables;
    const int n = s.ProgNo;
    if ((n == s.PrevProgNo && n != s.StartProgNo) || n + 1 >= s.ProgStepCount)
        return;
    s.NextBrightnessProgNo = t.IsNullRow(n + 1) ? n + 2 : n + 1;
    const int next = t.GetBrightness(s.NextBrightnessProgNo);
    const int current = n > 0 ? t.GetBrightness(n) : Stepping.Control.Values.Brightness;
    if (next != current)
        Stepping.SendBrightness(next);
}

void TShowRunner::RunAudio()
{
    TRemoteControlState& s = Stepping.Control.State;
    TShowTables& t = Stepping.Control.Tables;
    TShowSteppingView& w = *Stepping.View;
    const int n = s.ProgNo;
    const TLightFunction lf = n > 0 ? t.GetLightFunction(n) : 0;
    std::uint8_t fade = 4;
    for (int track = s.FirstAudioTrack; track <= s.LastAudioTrack; ++track) {
        if (lf != 7 && NormalAudio(n, track)) {
            if (lf != 6)
                w.ExecuteAudioFunction(n, track);
            else
                fade = fade == 4 ? std::uint8_t(track) : fade < 2 ? std::uint8_t(2) : fade;
        }
        if (n > 1 && AtEndAudio(n - 1, track))
            w.ExecuteAudioFunction(n - 1, track);
    }
    // "Aus-/Einblenden": the audio starts once the dissolve is over. The timer is started once per
    // step; started again at every tick it would run out only after the step.
    if (fade != 4 && fadeOutInStep_ != n) {
        fadeOutInStep_ = n;
        s.FadeOutInTrack = fade;
        View->StartFadeOutInTimer(RoundToInt(t.GetDissolve(n) * 1000.0));
    }
}

void TShowRunner::ArmSyncWaits()
{
    TRemoteControlState& s = Stepping.Control.State;
    if (!Stepping.View->GraphHasLightCurves())
        return;
    for (int track = s.FirstAudioTrack; track <= s.LastAudioTrack; ++track)
        if (View->CurveSyncPointNext(s.ProgNo, track) && View->IsTrackLoaded(track))
            View->SetWaitingForSync(track);
}

// The elapsed time of the run from its start on the clock: "hh:mm:ss".
void TShowRunner::ShowElapsedTime()
{
    const TRemoteControlState& s = Stepping.Control.State;
    const auto elapsed = Stepping.Clock->Now() - s.StartTime;
    const long long seconds = std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    Stepping.View->SetElapsedText(QStringLiteral("%1:%2:%3")
                                      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                                      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                      .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void TShowRunner::FadeOutInTimerTimer()
{
    View->StopFadeOutInTimer();
    if (View->FatalError())
        return;
    const int n = fadeOutInStep_;
    const std::uint8_t track = Stepping.Control.State.FadeOutInTrack;
    TShowSteppingView& w = *Stepping.View;
    if (n <= 0 || track == 4)
        return;
    if (track < 2) {
        w.ExecuteAudioFunction(n, track);
    } else {
        w.ExecuteAudioFunction(n, 0);
        w.ExecuteAudioFunction(n, 1);
    }
}

void TShowRunner::BlinkTimerTimer()
{
    TShowSteppingView& w = *Stepping.View;
    if (View->FatalError()) {
        w.StopBlinkTimer();
        return;
    }
    TRemoteControlState& s = Stepping.Control.State;
    s.BlinkPhase = !s.BlinkPhase;
    View->RedrawRemoteControl();
    View->TickerBlinkColour();
    Stepping.Control.View->ProcessMessages();
}

void TShowRunner::LiveTick()
{
    TRemoteControlState& s = Stepping.Control.State;
    TShowTables& t = Stepping.Control.Tables;
    s.PrevLiveMagNo = s.LiveMagNo;
    s.PrevLiveSlideNo = s.LiveSlideNo;
    if (s.Serial) {
        const unsigned tick = ticksBegun_;
        const int slide = Ask(&TSerial::QuerySlideNoAbs);
        // A port that went while asked: its loss forgets the slot; the reply counts for nothing.
        // Nor does it after ticks inside a question that opened meanwhile followed the slot on.
        if (LinkLost() || ticksBegun_ != tick)
            return;
        s.LiveSlideNo = slide;
    }
    const int magazines = t.TableMagazineHidden.RecordCount();
    // On from the last slot into the next magazine, back from the first into the one before.
    if (s.PrevLiveSlideNo == t.GetSlideCount(s.LiveMagNo) && s.LiveSlideNo < s.PrevLiveSlideNo && s.LiveMagNo < magazines)
        s.LiveMagNo += 1;
    if (s.PrevLiveSlideNo == 1 && s.LiveSlideNo > s.PrevLiveSlideNo && s.LiveMagNo > 1)
        s.LiveMagNo -= 1;
    const int mag = s.LiveMagNo, slot = s.LiveSlideNo;
    Ending.View->ShowSlotStatus(mag >= 1 ? std::optional<int>(mag) : std::nullopt,
                                slot >= 1 ? std::optional<int>(slot) : std::nullopt);
    if (t.GetCurrentMagNo(true) != mag)
        t.GotoMagazine(mag, true, true);
    if (t.GetCurrentSlidePos(true).SlideNo != slot)
        t.GotoSlide(true, true, TSlidePos(mag, slot));
    Stepping.View->RepaintTimeline();
    Stepping.Control.View->ProcessMessages();
}
