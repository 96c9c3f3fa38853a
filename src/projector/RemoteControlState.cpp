/*
 * Chooses the run mode of a showing, resets the run state for it and tells what forbids closing
 * the window. BeginShowing has to run before the mode is relied on, as it takes Mode from the link
 * and the document. The mark for an incomplete program is passed through to the serial link and
 * not held here.
 */
#include "projector/RemoteControlState.h"

#include "projector/Serial.h"

TRemoteControlMode DecideRemoteControlMode(bool connected, bool documentOpen, bool timelineCheckDone,
                                           bool magazinesExist)
{
    if (!connected && documentOpen && timelineCheckDone)
        return rmSimulation;
    // Without a document or magazines a connected projector is run manually, even if the timeline
    // check is done.
    if (connected && (!documentOpen || !magazinesExist))
        return rmManual;
    if (connected && !timelineCheckDone)
        return rmLive;
    if (connected)
        return rmProgram;
    return rmNone;
}

QString RemoteControlModeTitle(TRemoteControlMode mode)
{
    switch (mode) {
    case rmSimulation: return QStringLiteral("Simulations-Modus");
    case rmManual: return QStringLiteral("Manueller Modus");
    case rmLive: return QStringLiteral("Live-Modus");
    case rmProgram: return QStringLiteral("Programm-Modus");
    case rmNone: break;
    }
    return QString();
}

void TRemoteControlState::BeginShowing(const TShowingStart& start)
{
    // Files on track 0 only give 0..0, on track 1 only 1..1, on both 0..1, and on neither the
    // empty range 1..0.
    FirstAudioTrack = start.AudioFileStepsTrack0 <= 0 ? 1 : 0;
    LastAudioTrack = start.AudioFileStepsTrack1 > 0 ? 1 : 0;
    Mode = DecideRemoteControlMode(Connected, start.DocumentOpen, start.TimelineCheckDone, start.MagazinesExist);
    // Other modes leave the old slot standing; CloseRefusal ignores it because it tests LiveMode
    // first.
    if (Mode == rmLive) {
        LiveMagNo = PrevLiveMagNo = 0;
        LiveSlideNo = PrevLiveSlideNo = 0;
    }
    ProgStepCount = start.TimelineCheckDone ? start.TimelineStepCount : 0;
    SimulateScreen = Mode == rmSimulation && start.ShowDialogScreenSimulation;
    AwaitSlideEntry = ManualPaused = HaltedAtNullRow = BlinkPhase = false;
    ProjectorSilent = false;
    UnansweredSince.reset();
    HeardProgNo = -1;
    HeardAt.reset();
    HeardOtherAt.reset();
    EndInProgress = false;
    StartInProgress = false;
    FullView = true;
    ShowState = stIdle;
}

TCloseRefusal TRemoteControlState::CloseRefusal() const
{
    // ShowState is atomic and may change between reads; one copy lets all tests judge the same
    // value.
    const TShowState state = ShowState;
    if (state == stTransfer || state == stCancelTransfer)
        return TCloseRefusal::Transfer;
    if (state == stRunning || state == stPaused || StartInProgress)
        return TCloseRefusal::Run;
    if (LiveMode() && LiveMagNo != 0 && LiveSlideNo != 0)
        return TCloseRefusal::LiveSlide;
    return TCloseRefusal::None;
}

bool TRemoteControlState::ProgramIncomplete() const { return Serial && Serial->ProgramIncomplete(Connected); }

void TRemoteControlState::SetProgramIncomplete(bool incomplete)
{
    // Without a link object the value is dropped.
    if (Serial)
        Serial->SetProgramIncomplete(Connected, incomplete);
}
