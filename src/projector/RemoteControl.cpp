/*
 * Carries out the remote control's actions: it turns them into short projector commands, asks the
 * projector whether it took those that move it, and only then changes the shared run state.
 * BeginShowing and DimForShowing set a showing up, EndShowing and Undim take it back. Without a
 * link the commands go nowhere and count as not refused, so that the simulation runs through the
 * same methods. ControlInput gathers state, tables, settings and view into one snapshot for the
 * enabling of the controls.
 */
#include "projector/RemoteControl.h"

#include "app/DefaultValues.h"
#include "app/MessageDlg.h"
#include "app/ScreenSaverInhibit.h"
#include "model/DocumentState.h"
#include "model/ShowTables.h"
#include "projector/ProjectorActivation.h"
#include "projector/ProjectorStatus.h"
#include "projector/ScreenBrightness.h"
#include "projector/Serial.h"
#include "projector/VirtualProjector.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

// Event handlers run inside this call, so State may differ afterwards from what the caller read
// before it.
void TRemoteControlView::ProcessMessages() { QCoreApplication::processEvents(); }

TRemoteControl::TRemoteControl(TRemoteControlState& state, TDefaultValues& values, TShowTables& tables,
                               const TDocumentState& document)
    : State(state), Values(values), Tables(tables), Document(document)
{
}

QString TRemoteControl::NotExecutedText()
{
    return QString::fromUtf8("Der Befehl konnte nicht ausgeführt werden!\nMöglicherweise ist kein Magazin angesetzt.");
}

QString TRemoteControl::NoConnectionText()
{
    return QString::fromUtf8("Es besteht keine Verbindung zum Projektor!\n\nDas Lesen und Beschreiben des "
                             "Projektorspeichers und\nder zeitliche Ablauf der Dia-Show werden lediglich simuliert.");
}

// False without a link object or when SendCommand returns 0. Most callers ignore the result;
// StopGo relies on the status query in Refused instead.
bool TRemoteControl::Send(const char* command)
{
    return State.Serial && State.Serial->SendCommand(QByteArray(command)) != 0;
}

QString TRemoteControl::BeginShowing()
{
    TShowingStart start;
    start.DocumentOpen = Document.DocumentOpen();
    start.TimelineCheckDone = Document.TimelineCheckDone();
    // The counts are read only when both tables are active; otherwise the showing starts as one
    // with no magazines, steps or audio.
    const bool tables = Tables.TableMagazineHidden.Active() && Tables.TableTimelineHidden.Active();
    start.MagazinesExist = tables && Tables.TableMagazineHidden.RecordCount() > 0;
    start.TimelineStepCount = tables ? Tables.TableTimelineHidden.RecordCount() : 0;
    start.AudioFileStepsTrack0 = tables ? Tables.CountAudioFileSteps(0) : 0;
    start.AudioFileStepsTrack1 = tables ? Tables.CountAudioFileSteps(1) : 0;
    start.ShowDialogScreenSimulation = Values.ShowDialogScreenSimulation;
    State.BeginShowing(start);
    // A focus key still marked as held from an earlier showing would keep RepeatFocus sending.
    State.FocusKeyHeld = false;
    ScreenSaverActive = false;

    QString title = QStringLiteral("Virtuelle Fernbedienung, Firmware-Version: ");
    if (State.Connected && State.Serial) {
        title += Values.FirmwareVersion + QStringLiteral(", ");
        Values.FirmwareVersion = State.Serial->QueryFirmwareVersion();
        if (IsFirmwareVersionOutdated(Values.FirmwareVersion))
            View->ShowFirmwareBalloon(TProjectorActivation::FirmwareBalloonText(Values.FirmwareVersion));
    } else {
        if (Values.ShowGeneralDialogs)
            MessageDlgEx(NoConnectionText(), mtInformation, mbOK);
        title += QString::fromUtf8("Nicht verfügbar, ");
    }
    View->ProcessMessages();
    return title + RemoteControlModeTitle(State.Mode);
}

void TRemoteControl::PCModeOn(const std::function<bool()>& stop)
{
    Send("PE");
    // The stop callback is asked between the two commands; when it returns true, "PE" has gone out
    // but the operation mode is left as it was.
    if (stop && stop())
        return;
    Send(State.Mode == rmProgram ? "MOT" : "MOM");
}

void TRemoteControl::ProjectorReset() { Send("RS"); }
void TRemoteControl::PCModeOff() { Send("PA"); }

void TRemoteControl::ShowProjectorStatus()
{
    // The query comes before the look at LastError, so that a port lost during this very query is
    // noticed too.
    const QString name = State.Serial ? State.Serial->QueryStatusText() : ProjectorStatusName(psNotAvailable);
    // A port that went away is reported by its own message once the link is off.
    if (State.Serial && State.Serial->LastError() == lePortLost)
        return;
    MessageDlgEx(QStringLiteral("Projektor-Status: ") + name, mtInformation, mbOK);
}

void TRemoteControl::SetAutofocus(bool on) { Send(on ? "AE" : "AA"); }
void TRemoteControl::SetOperationMode(bool test) { Send(test ? "MOT" : "MOM"); }
// The command passes through a C string, so it ends at its first zero byte.
void TRemoteControl::SendKeyCommand(const QByteArray& command) { Send(command.constData()); }

void TRemoteControl::DimForShowing(bool disableScreenSaver)
{
    State.ScreenDimmed = false;
    if (!State.Connected || !disableScreenSaver)
        return;
    // Remembers whether the inhibit succeeded, so that Undim releases only one that was really
    // obtained.
    ScreenSaverActive = ScreenSaver && ScreenSaver->Inhibit(QStringLiteral("Dia-Show"));
    if (Brightness && Brightness->GammaRampValid()) {
        // The ramp has to be read before the brightness goes to 0; read afterwards, it would be
        // the darkened one.
        Brightness->ReadGammaRamp();
        Brightness->SetScreenBrightness(0);
    }
    if (Values.ProjectorType == ptTwinDigitalP && State.Serial)
        State.Serial->SendTwinDigitalPCommand(QByteArrayLiteral("SL:004"), true);
}

bool TRemoteControl::CloseRefused() const
{
    // A start lets events through while it asks the projector and shows its prompts: closed then,
    // the window would leave the start going on without it.
    return State.CloseRefused();
}

QString TRemoteControl::QuitRefusedText(TCloseRefusal why)
{
    switch (why) {
    case TCloseRefusal::Run:
        return QString::fromUtf8("Die Dia-Show läuft noch!\n\n"
                                 "Carvelin kann erst beendet werden, wenn die Dia-Show beendet ist\n"
                                 "(Taste \"end\" der virtuellen Fernbedienung oder Taste \"Ende\").");
    case TCloseRefusal::Transfer:
        return QString::fromUtf8("Die Übertragung läuft noch!\n\n"
                                 "Carvelin kann erst nach dem Ende der Übertragung beendet werden.");
    case TCloseRefusal::LiveSlide:
        return QString::fromUtf8("Im Projektor steht noch ein Dia!\n\n"
                                 "Carvelin kann erst beendet werden, wenn der Live-Modus beendet ist\n"
                                 "(Taste \"end\" der virtuellen Fernbedienung oder Taste \"Ende\").");
    case TCloseRefusal::None:
        break;
    }
    return QString();
}

// Applies a change of the option at once by the same two paths that the start and the end of a
// showing use.
void TRemoteControl::DisableScreenSaverChanged(bool on)
{
    if (on)
        DimForShowing(true);
    else
        Undim();
}

void TRemoteControl::EndShowing()
{
    // Manual operation, PC mode off.
    Send("MOM");
    // Sent whatever became of the command before it, since neither result is checked.
    Send("PA");
    // Whatever became of the link meanwhile, what this showing changed at the display goes back.
    Undim();
}

void TRemoteControl::Undim()
{
    if (ScreenSaverActive && ScreenSaver)
        ScreenSaver->UnInhibit();
    // Clearing the flag makes a second Undim harmless: the inhibit is not released twice.
    ScreenSaverActive = false;
    if (State.ScreenDimmed && Brightness)
        Brightness->RestoreGammaRamp();
    State.ScreenDimmed = false;
    // Tied to no flag of its own: a connected type 2 projector gets this command at every Undim,
    // even when DimForShowing returned early.
    if (State.Connected && Values.ProjectorType == ptTwinDigitalP && State.Serial)
        State.Serial->SendTwinDigitalPCommand(QByteArrayLiteral("SL:005"), true);
}

// After a command that moves the projector: types 0 and 1 with a link ask its status; a refusal
// is shown and nothing changes.
bool TRemoteControl::StatusRefuses()
{
    if (!State.Connected || Values.ProjectorType == ptTwinDigitalP || !State.Serial)
        return false;
    const TProjectorStatus status = State.Serial->QueryStatus();
    // Only these two answers refuse. Busy, error or no usable answer (psNotAvailable) let the
    // caller go on as if the command had been taken.
    return status == psNotAccepted || status == psNotExecutable;
}

bool TRemoteControl::Refused()
{
    if (!StatusRefuses())
        return false;
    MessageDlgEx(NotExecutedText(), mtError, mbOK);
    return true;
}

// Toggles between pause and go. Manual and live mode keep their own flag, ManualPaused, and return
// early; the other modes go on to the audio tracks, the simulation and ShowState. False means that
// the projector refused and the user has been told.
bool TRemoteControl::StopGo()
{
    if (State.Mode == rmManual || State.Mode == rmLive) {
        // With ManualPaused false "ST" goes out, and once it is not refused the flag turns true,
        // so the next call sends "WE". A refusal leaves the flag alone and the same command is
        // tried again.
        Send(State.ManualPaused ? "WE" : "ST");
        const bool refused = Refused();
        if (!refused)
            State.ManualPaused = !State.ManualPaused;
        View->ProcessMessages();
        return !refused;
    }
    if (View->AudioPlayerVisible()) {
        View->PauseTrack(0);
        View->PauseTrack(1);
    }
    if (State.Mode == rmSimulation)
        View->SimulationPause();
    // In any other show state no command is sent and the call still returns true.
    if (State.ShowState == stRunning || State.ShowState == stPaused) {
        const bool running = State.ShowState == stRunning;
        Send(running ? "ST" : "WE");
        if (Refused())
            return false;
        // Set only after the refusal check, so that ShowState keeps matching what the projector is
        // doing.
        State.ShowState = running ? stPaused : stRunning;
    }
    return true;
}

// Nothing in the loop clears FocusKeyHeld itself. It ends because ProcessMessages lets the key's
// release be handled; without that call it would not stop.
void TRemoteControl::RepeatFocus(const char* command)
{
    while (State.FocusKeyHeld) {
        Send(command);
        View->ProcessMessages();
    }
}

void TRemoteControl::RepeatFocusForward() { RepeatFocus("FV"); }
void TRemoteControl::RepeatFocusBackward() { RepeatFocus("FR"); }

bool TRemoteControl::VirtualFileHasContent() const
{
    const QString folder = State.Serial ? State.Serial->Settings.JournalDir : QString();
    if (folder.isEmpty())
        return false;
    // The path depends on the journal folder and the projector type, so a file written for another
    // type may not be found. An empty file counts as no content.
    const QFileInfo file(TVirtualProjector(folder, Values.ProjectorType).FilePath());
    return file.isFile() && file.size() > 0;
}

TControlStateInput TRemoteControl::ControlInput(TStartNumberKind startNumber, TTimelineInfoOption timelineInfo,
                                                bool dispScreenSimulationChecked)
{
    TControlStateInput in;
    in.Mode = State.Mode;
    in.ShowState = State.ShowState;
    in.Connected = State.Connected;
    in.Checked = Document.TimelineCheckDone();
    in.ProgNo = State.ProgNo;
    in.ProgStepCount = State.ProgStepCount;
    in.LiveMagNo = State.LiveMagNo;
    in.LiveSlideNo = State.LiveSlideNo;
    in.PriorEnabled = State.PriorEnabled;
    // Guards the table lookups below, which are made only while the timeline table is active.
    const bool steps = Tables.TableTimelineHidden.Active();
    // With a link the pause comes from the timeline row of the current step; without one the
    // simulation in the view decides.
    if (State.Connected)
        in.StepPauses = steps && in.ProgNo > 0 && Tables.GetPause(in.ProgNo);
    else
        in.StepPauses = View->SimulationFramePauses();
    // Needs a step before the current one: at ProgNo 1 it stays false rather than asking for row
    // 0.
    in.PrevStepIsNullRow = steps && in.ProgNo > 1 && Tables.IsNullRow(in.ProgNo - 1);
    in.BothTracksFollow = View->TrackFollowsRun(0) && View->TrackFollowsRun(1);
    in.MagTypeMix = Tables.MagTypeMix;
    in.UseOnlyLowSlideNosAbs = Values.UseOnlyLowSlideNosAbs;
    in.ShowBlink = Values.ShowBlink;
    // Only where the read-back button could be enabled by it is the file looked at.
    const bool busy = State.Busy() || State.Mode == rmLive;
    in.VirtualFileHasContent = !busy && !State.Connected && VirtualFileHasContent();
    in.StartNumber = startNumber;
    in.TimelineInfo = timelineInfo;
    in.DispScreenSimulationChecked = dispScreenSimulationChecked;
    in.ProjectorType = std::uint8_t(Values.ProjectorType);
    // As Next sees it: the projector reported 0, or the runner moved onto the null row it halted at.
    in.HaltedAtNullRow = in.ProgNo == 0 || (State.HaltedAtNullRow && steps && Tables.IsNullRow(in.ProgNo));
    in.StartInProgress = State.StartInProgress;
    return in;
}
