#include "projector/ShowEnd.h"

#include "app/DefaultValues.h"
#include "app/MessageDlg.h"
#include "model/LiveSlideEdits.h"
#include "model/ShowTables.h"
#include "model/TableRules.h"
#include "projector/ProgramTransfer.h"
#include "projector/RemoteControl.h"
#include "projector/Serial.h"
#include "projector/ShowStepping.h"

TShowEnd::TShowEnd(TShowStepping& stepping, TTableRules& rules) : Stepping(stepping), Rules(rules)
{
    // A start stopped at one of its prompts ends here.
    Stepping.EndSlideShow = [this] { EndSlideShow(); };
}

TShowEnd::~TShowEnd() { Stepping.EndSlideShow = nullptr; }

void TShowEnd::SendEnd()
{
    if (TSerial* serial = Stepping.Control.State.Serial)
        serial->SendCommand(QByteArrayLiteral("EN"));
}

bool TShowEnd::EndRefused() { return quiet_ ? Stepping.Control.StatusRefuses() : Stepping.Control.Refused(); }

void TShowEnd::FollowWhileTelling()
{
    const TRemoteControlState& s = Stepping.Control.State;
    if (s.Mode == rmProgram && s.Connected)
        Stepping.View->StartMainTimer();
}

void TShowEnd::EndSlideShow()
{
    const TRemoteControlMode mode = Stepping.Control.State.Mode;
    if (mode == rmManual || mode == rmLive)
        EndManualOrLive();
    else
        EndRun();
    View->DefaultCursor();
}

void TShowEnd::FadeOutForLostLink()
{
    TRemoteControl& rc = Stepping.Control;
    const TRemoteControlState& s = rc.State;
    if (s.Mode != rmProgram || (s.ShowState != stRunning && s.ShowState != stPaused) || !rc.View->AudioPlayerVisible())
        return;
    // The end that follows finds them faded (or fading) and waits for nothing more.
    for (int track = s.FirstAudioTrack; track <= s.LastAudioTrack; ++track)
        View->EndTrack(track);
}

void TShowEnd::EndForLostLink()
{
    TRemoteControlState& s = Stepping.Control.State;
    if (s.Mode == rmProgram && (s.ShowState == stRunning || s.ShowState == stPaused)) {
        EndRun();
        View->DefaultCursor();
    }
    s.LiveMagNo = 0;
    s.PrevLiveMagNo = 0;
    s.LiveSlideNo = 0;
    s.PrevLiveSlideNo = 0;
}

void TShowEnd::EndForSessionEnd()
{
    TRemoteControlState& s = Stepping.Control.State;
    if (s.ShowState == stTransfer && TransferCancelEnabled(s.TransferDirection))
        s.ShowState = stCancelTransfer;
    const TCloseRefusal why = s.CloseRefusal();
    if (why != TCloseRefusal::Run && why != TCloseRefusal::LiveSlide)
        return;
    // Nobody is there to answer a message: the program ends.
    const bool quiet = quiet_;
    quiet_ = true;
    EndSlideShow();
    quiet_ = quiet;
}

void TShowEnd::EndManualOrLive()
{
    TRemoteControl& rc = Stepping.Control;
    TRemoteControlState& s = rc.State;
    TShowSteppingView& w = *Stepping.View;
    SendEnd();
    View->ShowSlotStatus(std::nullopt, std::nullopt);
    if (s.Mode == rmLive) {
        TStartNumberEdits e = w.StartEdits();
        e.MagSlideMagNo = 1;
        e.MagSlideSlideNo = 1;
        w.SetStartEdits(e);
        s.LiveSlideNo = 0;
        s.PrevLiveSlideNo = 0;
        s.LiveMagNo = 0;
        s.PrevLiveMagNo = 0;
        rc.Tables.GotoMagazine(1, true, true);
        rc.Tables.GotoFirstSlideOfMagazine(1);
        w.EnableControls();
    }
    if (EndRefused())
        return;
    rc.View->ProcessMessages();
    w.SetOKEnabled(true);
}

void TShowEnd::EndRun()
{
    TRemoteControl& rc = Stepping.Control;
    TRemoteControlState& s = rc.State;
    TShowSteppingView& w = *Stepping.View;
    // Once per run: not while its end is under way, nor once it is over. A start under way from
    // an ended run is ended all the same: End stops it before it runs.
    if (s.EndInProgress || (s.ShowState == stEnded && !s.StartInProgress))
        return;
    s.EndInProgress = true;
    ++s.EndCount;
    w.TickerRebuild();
    w.TickerMagazineMarks(false, false);
    const TClock::TimePoint endSent = Stepping.Clock->Now();
    SendEnd();
    if (s.Connected) {
        // A refused end leaves the run as it is; the End key may try again. The projector is
        // followed again before the user is told.
        if (rc.StatusRefuses()) {
            s.EndInProgress = false;
            FollowWhileTelling();
            if (!quiet_)
                MessageDlgEx(TRemoteControl::NotExecutedText(), mtError, mbOK);
            return;
        }
        s.AwaitSlideEntry = false;
        // The projector stands ended from "EN" on, as good as a report of 0 asked then: a show
        // started at it right after the end came to its step since then, whatever step it stood
        // at before.
        if (s.HeardProgNo != 0) {
            s.HeardOtherAt.reset();
            s.HeardProgNo = 0;
        }
        s.HeardAt = endSent;
    }
    const bool player = rc.View->AudioPlayerVisible();
    if (player)
        for (int track = s.FirstAudioTrack; track <= s.LastAudioTrack; ++track)
            View->EndTrack(track);
    w.StopBlinkTimer();
    w.TickerSteadyColour();
    if (s.Mode == rmSimulation && w.SimulationRunActive()) {
        View->EndSimulationRun();
        while (w.SimulationRunActive())
            View->WaitAMoment();
    }
    // The fade-out runs to its end before the show is declared ended.
    if (player)
        while (View->AnyTrackPlaying())
            View->WaitAMoment();
    for (int track = 0; track < 2; ++track)
        View->EndWaveFormScan(track);

    s.ShowState = stEnded;
    s.PrevProgNo = 0;
    s.ProgNo = 0;
    Stepping.ShowProgramStatus(0, false);
    s.PriorEnabled = false;
    w.TickerUpdate(0);

    // The checked start number back to the first step.
    TStartNumberEdits e;
    e.Kind = w.StartEdits().Kind;
    switch (e.Kind.value_or(TStartNumberKind::ProgNo)) {
    case TStartNumberKind::ProgNo: e.ProgNo = 1; break;
    case TStartNumberKind::MagNo: e.MagNo = 1; break;
    case TStartNumberKind::MagSlideNo: e.MagSlideMagNo = e.MagSlideSlideNo = 1; break;
    case TStartNumberKind::SlideNoAbs: e.SlideNoAbs = 1; break;
    }
    w.SetStartEdits(e);
    if (s.FullView)
        w.FocusStartEdit();

    w.ClearTimelineSelection();
    if (rc.Tables.TableTimeline.Active())
        rc.Tables.TableTimeline.First();
    View->StoreDialogPositions();
    w.TickerRebuild();
    if (!s.FullView)
        w.ToggleCompactView();
    w.EnableControls();
    if (player)
        View->UpdatePlayerActionStates();
    w.CloseMagazineChange();
    rc.PCModeOn();
    // The end is over: the projector is asked again, so a show started at its own remote control
    // is taken over as after a transfer. A start that the end stopped is over too (it returns
    // once its query is back), so the runner's ticks act again.
    s.EndInProgress = false;
    s.StartInProgress = false;
    // Said last, with the projector followed again: a show started at the projector while the
    // message stands is taken over as it starts, not once the user has read it.
    if (View->ShowGeneralDialogs() && !quiet_) {
        FollowWhileTelling();
        View->DefaultCursor();
        TMessageDlgRequest told;
        told.Text = QStringLiteral("Ende der Dia-Show!");
        told.Type = mtInformation;
        told.Buttons = mbOK;
        // A show taken over meanwhile runs: the message would read as if it had ended, and goes.
        told.Withdrawn = [&s] { return s.ShowState != stEnded; };
        MessageDlgEx(told);
        // Gone by itself, the message leaves the remote control's controls to the show taken over
        // and the keyboard to the window: End reaches that show.
        if (s.ShowState != stEnded) {
            Stepping.View->EnableControls();
            Stepping.View->TakeFocus();
        }
    }
}

void TShowEnd::LiveEdit(std::uint8_t code)
{
    TRemoteControl& rc = Stepping.Control;
    TRemoteControlState& s = rc.State;
    TShowSteppingView& w = *Stepping.View;
    if (s.Mode != rmLive) {
        if (s.Serial)
            s.Serial->SendCommand(QByteArrayLiteral("MO"));
        rc.View->ProcessMessages();
        return;
    }
    // The live runner must not move the slide editor while the window is open.
    w.StopMainTimer();
    s.LiveSlideNo = s.Serial ? s.Serial->QuerySlideNoAbs() : 0;
    bool edit = s.LiveSlideNo > 0;
    if (edit && code <= lcProperties) {
        edit = View->ShowSlideProperties(LiveEditActionText(code));
        if (!edit) {
            w.StartMainTimer();
            w.TakeFocus();
            return;
        }
        View->ShowSlotStatus(s.LiveMagNo, int(s.LiveSlideNo));
    }
    if (edit) {
        TLiveSlideEdit e;
        e.Code = code;
        e.Slot = TSlidePos(s.LiveMagNo, s.LiveSlideNo);
        e.SlideFormat = s.LiveSlideFormat;
        e.SlideComment = s.LiveSlideComment;
        ApplyLiveEdit(Rules, e);
    }
    w.RepaintTimeline();
    Rules.View->UpdateGridFooters(4, true);
    w.EnableControls();
    w.StartMainTimer();
    w.TakeFocus();
}
