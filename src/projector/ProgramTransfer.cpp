/*
 * Puts a slide show into the projector's program memory line by line, or has the projector copy
 * its program to or from the memory module. The timeline is checked against the limits of the
 * projector type, then each step becomes line fields that are formatted and written, with end
 * markers behind them if the settings ask for them. Trouble comes back in a TFailure, which
 * decides on a reset of the projector and on whether the user still has to be told.
 * State.ShowState ties everything together: it is set to stTransfer at the start, may turn to
 * stCancelTransfer while progress is shown, and ends according to the outcome.
 */
#include "projector/ProgramTransfer.h"

#include "app/DefaultValues.h"
#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "model/CodeTables.h"
#include "model/ProjectorLimits.h"
#include "model/ShowNumbering.h"
#include "model/ShowTables.h"
#include "projector/RemoteControl.h"
#include "projector/ShowStepping.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

namespace {

// The projector still takes commands after this error: worth resetting it.
bool LinkStillAnswers(TLinkError error)
{
    // leNone belongs here too: a line can fail in formatting, and a module can be refused, without
    // a link error. lePortLost is absent, so nothing is sent to a port that is gone.
    return error == leNone || error == leBadAnswer || error == leDeadline || error == leRefused || error == leTooSlow;
}

} // namespace

// ---- program lines ----

TProgramLineFields StepProgramLineFields(TShowTables& tables, int n)
{
    TProgramLineFields f;
    f.Step = n;
    f.SlideNoAbs = tables.GetSlideNoAbs(n);
    // The line counts in tenths: a dissolve of 2.5 s becomes 25.
    f.Dissolve = RoundToInt(tables.GetDissolve(n) * 10);
    // The standing time is scaled by GetTimerFactor() and not by a fixed 10, so a change of that
    // factor changes the numbers sent.
    f.Timer = RoundToInt(tables.GetTimer(n) * GetTimerFactor());
    tables.EncodeSpecialFunction(f.SpecialFunctionCode, tables.GetLightFunction(n), tables.GetMechFunction(n),
                                 tables.GetSpecialTimer(n), tables.GetCounter(n));
    return f;
}

TProgramLineFields EndMarkerLineFields(int stepCount, int j, double minDissolve)
{
    TProgramLineFields f;
    f.Step = stepCount + j;
    f.Dissolve = RoundToInt(minDissolve * 10);
    return f;
}

// With 100 lines of memory, 50 steps leave room for all 4 markers, 98 steps for 2 and 100 for
// none. A timeline longer than the memory gives 0 and no negative count.
int EndMarkerLineCount(int stepCount, int maxProgSteps) { return std::clamp(maxProgSteps - stepCount, 0, 4); }

// ---- the projector type's limits ----

std::optional<TStepOutsideLimits> FindStepOutsideProjectorLimits(TShowTables& tables, const TDefaultValues& values)
{
    const int count = tables.TableTimelineHidden.RecordCount();
    const auto outside = [](int step, const TLimitViolation& v) {
        return TStepOutsideLimits{step, v.Field, v.Value, v.Allowed};
    };
    // The length is judged before the contents. A timeline that is too long is reported at the
    // first step without a place, step 101 for 100 lines, even if an earlier step has a bad value
    // as well.
    if (const std::optional<TLimitViolation> tooMany = ProgStepCountViolation(count, values))
        return outside(values.MaxProgSteps + 1, *tooMany);
    for (int n = 1; n <= count; ++n) {
        // The scan ends at the first step with a violation and passes on only the first one found
        // there; an empty timeline skips the loop and passes.
        const std::vector<TLimitViolation> violations = StepLimitViolations(ReadStepLimitValues(tables, n), values);
        if (!violations.empty())
            return outside(n, violations.front());
    }
    return std::nullopt;
}

// ---- the transfer window's texts ----

QString TransferDirectionCaption(TTransferDirection direction)
{
    switch (direction) {
    case tdTimelineToProjector:
        return QString::fromUtf8("Dia-Show von der Timeline in den Projektor-Speicher übertragen");
    case tdProjectorToTimeline:
        return QString::fromUtf8("Dia-Show vom Projektor-Speicher in die Timeline übertragen");
    case tdModuleToProjector: return QString::fromUtf8("Dia-Show vom Modul in den Projektor-Speicher übertragen");
    case tdProjectorToModule: return QString::fromUtf8("Dia-Show vom Projektor-Speicher in den Modul übertragen");
    }
    return QString();
}

bool TransferCancelEnabled(TTransferDirection direction)
{
    // A module copy is a single command, and TransferModule never looks for stCancelTransfer, so
    // Cancel would have nothing to stop there.
    return direction == tdTimelineToProjector || direction == tdProjectorToTimeline;
}

// The 100.0 keeps the division in floating point, so that 2 of 3 is 66.67 and rounds to 67. A
// count of 0 gives 0 instead of a division by zero.
int LineProgressPercent(int n, int count) { return count > 0 ? RoundToInt(n * 100.0 / count) : 0; }

QString LineProgressText(int n, int count)
{
    return QStringLiteral("Übertrage Programm-Zeile %1 von %2 (%3 %) ...").arg(n).arg(count).arg(LineProgressPercent(n, count));
}

// ---- the transfers ----

TProgramTransfer::TProgramTransfer(TShowStepping& stepping)
    : Stepping(stepping), State(stepping.Control.State), Values(stepping.Control.Values),
      Tables(stepping.Control.Tables), ProgramFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
{
}

QString TProgramTransfer::StartHintText()
{
    return QString::fromUtf8("Zum Starten der Dia-Show oder Beenden der Pause\ndieses Button oder die Leertaste drücken!");
}

QString TProgramTransfer::OutsideLimitsText(const TStepOutsideLimits& outside, const QString& projectorType)
{
    // The step number goes in first, then the four strings in one call. Filled together, they are
    // not searched for markers, so a percent sign in a value stays as it is.
    return QString::fromUtf8("Programm-Schritt %1: %2 %3\n\n"
                             "Der Projektor-Typ \"%4\" erlaubt: %5.\n\n"
                             "Die Übertragung wurde abgebrochen, es wurde nichts übertragen.")
        .arg(outside.Step)
        .arg(outside.Field, outside.Value, projectorType, outside.Allowed);
}

QString TProgramTransfer::LineFailedText(int n, const QString& reason)
{
    // The reason is inserted last because it is free text: a "%1" inside it would otherwise be
    // replaced by a later arg().
    return QString::fromUtf8("Die Programm-Zeile %1 konnte nicht übertragen werden,\ndie Übertragung wurde abgebrochen!\n\n%2")
        .arg(n)
        .arg(reason);
}

QString TProgramTransfer::ModuleFailedText(const QByteArray& command, const QString& reason)
{
    return QString::fromUtf8("Der Befehl \"%1\" wurde nicht ausgeführt,\ndie Übertragung wurde abgebrochen!\n\n%2")
        .arg(QString::fromLatin1(command), reason);
}

QString TProgramTransfer::CancelledText(int lastLine, int stepCount, bool connected)
{
    const QString cancelled =
        QString::fromUtf8("Die Übertragung wurde nach Programm-Zeile %1 von %2 abgebrochen!\n\n").arg(lastLine).arg(stepCount);
    if (!connected)
        return cancelled
               + QString::fromUtf8("Die Datei \"VirtualProjector.dat\" enthält jetzt nur die Programm-Zeilen 1 bis %1,\n"
                                   "ihr Programm ist unvollständig.\n\n"
                                   "Bitte die Timeline erneut vollständig übertragen!")
                     .arg(lastLine);
    return cancelled
           + QString::fromUtf8("Das Programm im Projektor-Speicher ist jetzt unvollständig:\n"
                               "bis Programm-Zeile %1 steht dort die neue Dia-Show, dahinter das vorherige Programm.\n\n"
                               "Bitte die Dia-Show nicht am Projektor starten,\n"
                               "sondern die Timeline erneut vollständig übertragen!")
                 .arg(lastLine);
}

// stCancelTransfer is asked for beside Busy() because a cancelled transfer still has commands and
// messages to finish before another may begin.
bool TProgramTransfer::TransferRefused() const { return State.Busy() || State.ShowState == stCancelTransfer; }

// Returns true only when the line was written; each false return has filled in the failure, so the
// pointer must not be null. The caller must stop at the first false.
bool TProgramTransfer::WriteLine(const TProgramLineFields& fields, TFailure* failure)
{
    const std::uint8_t type = std::uint8_t(Values.ProjectorType);
    QByteArray line;
    QString reason;
    bool ok = FormatProgramLine(type, fields, &line, &reason);
    // Without a link object the line fails here like one that could not be formatted, and the
    // cleared ok keeps the code below from using the null pointer.
    if (ok && !State.Serial) {
        ok = false;
        reason = LinkErrorText(leNotOpen);
    }
    // The link went (or came) since the transfer began: the rest would go elsewhere. Whoever
    // switched it told the user.
    if (ok && State.Connected != connectedAtStart_) {
        failure->Failed = true;
        failure->Error = lePortLost;
        failure->Reported = true;
        return false;
    }
    // The line goes on the wire (else into the file, or the link refuses a line of another type).
    const bool wire = ok && State.Connected && State.Serial->Settings.ProjectorType == type;
    // Skipped after an earlier fault, so the reason set above survives for the message.
    if (ok)
        ok = State.Serial->WriteProgramLine(line, &reason);
    if (ok)
        return true;
    failure->Failed = true;
    // On the wire the link's own words say what went wrong; a vanished port it reports itself.
    if (wire && State.Serial->LastError() != leNone) {
        // The link's error is taken only for a line that went on the wire; for other failures the
        // reason from formatting or writing stands.
        failure->Error = State.Serial->LastError();
        reason = LinkErrorText(failure->Error);
        failure->Reported = failure->Error == lePortLost;
    }
    failure->Reason = LineFailedText(fields.Step, reason);
    return false;
}

void TProgramTransfer::ResetAfterFailure(const TFailure& failure)
{
    // A transfer into the file sends no reset, since State.Connected is false there.
    if (State.Serial && State.Connected && LinkStillAnswers(failure.Error))
        State.Serial->SendCommand(QByteArray("RS"));
}

void TProgramTransfer::TransferTimelineToProjector()
{
    if (TransferRefused())
        return;
    // The guard needs a name: an unnamed one would be destroyed at once and UnderWay() would be
    // false during the transfer.
    const auto running = Running();
    // Only what the projector type takes is sent: a step outside its limits stops the transfer
    // before anything goes out.
    if (const std::optional<TStepOutsideLimits> outside = FindStepOutsideProjectorLimits(Tables, Values)) {
        // Nothing has been changed yet at this point, neither show state nor program memory, so
        // there is nothing to undo.
        MessageDlgEx(OutsideLimitsText(*outside, ProjectorTypeText(Values.ProjectorType)), mtError, mbOK);
        View->TakeFocus();
        return;
    }
    // WriteLine compares every line with this value, so it has to be set before the first one.
    connectedAtStart_ = State.Connected;
    View->TickerRebuild();
    // Direction and state come before the calls to the view, because the transfer window is shown
    // for the direction found in State.
    State.TransferDirection = tdTimelineToProjector;
    State.ShowState = stTransfer;
    View->StopMainTimer();
    View->EnableControls();
    View->ShowTransferWindow();
    Stepping.Control.PCModeOn();

    TFailure failure;
    // Asked anew each time: the state changes while ShowLineProgress handles pending messages,
    // which a stored value would miss.
    const auto cancelled = [this] { return State.ShowState == stCancelTransfer; };
    int lastLine = 0; // the last step whose line went out
    // From the first line on, the program memory holds a mix until the last line is in (whatever
    // becomes of the link, the lines went where the transfer began).
    const auto markIncomplete = [this](bool incomplete) {
        if (State.Serial)
            State.Serial->SetProgramIncomplete(connectedAtStart_, incomplete);
    };
    // Set before the first line, so a failure or cancel at whatever point leaves the mark
    // standing. Only the complete run below takes it away.
    markIncomplete(true);
    for (int i = 1; i <= Tables.TableTimelineHidden.RecordCount(); ++i) {
        if (!WriteLine(StepProgramLineFields(Tables, i), &failure))
            break;
        lastLine = i;
        View->ShowLineProgress(i);
        if (cancelled())
            break;
    }
    // The end markers (the first one also after a cancel), only as far as the memory reaches.
    if (!failure.Failed && Values.SlideShowTransferWithEndMarker) {
        const int count = Tables.TableTimelineHidden.RecordCount();
        const int markers = EndMarkerLineCount(count, Values.MaxProgSteps);
        for (int j = 1; j <= markers; ++j) {
            if (!WriteLine(EndMarkerLineFields(count, j, Values.MinDissolve), &failure) || cancelled())
                break;
        }
    }

    if (failure.Failed) {
        // A broken program in the projector: nothing is ready, nothing is marked, nothing starts.
        ResetAfterFailure(failure);
        // The state is idle before the window closes and the controls and ticker are refreshed, so
        // they show the failed outcome. The incomplete mark stays set.
        State.ShowState = stIdle;
        View->CloseTransferWindow();
        View->EnableControls();
        View->TickerUpdate(0);
        if (!failure.Reported)
            MessageDlgEx(failure.Reason, mtError, mbOK);
        View->TakeFocus();
        return;
    }

    // Kept in a variable because ShowState is overwritten just below, after which cancelled()
    // would answer false.
    const bool wasCancelled = cancelled();
    if (wasCancelled) {
        if (State.Serial)
            State.Serial->SendCommand(QByteArray("RS"));
        State.ShowState = stIdle;
    } else {
        State.ShowState = stReady;
        markIncomplete(false);
    }
    // An empty timeline has no step 1 to go to.
    if (Tables.TableTimelineHidden.RecordCount() > 0)
        Tables.GotoProgStep(1, true, false);
    View->CloseTransferWindow();
    View->MarkTransferTarget(TTransferTarget::Projector);
    Tables.CalcMagTypeMix();
    if (!View->GraphLightCurvesAllocated())
        View->BuildGraphLightCurves(Values.ShowTimelineGraph);
    View->TickerToFront();
    View->EnableControls();
    View->TakeFocus();
    // Before the runner looks again: no start prompt for a mixed program, and the user is told
    // once what the projector now holds.
    View->TickerUpdate(0);
    if (wasCancelled) {
        MessageDlgEx(CancelledText(lastLine, Tables.TableTimelineHidden.RecordCount(), State.Connected), mtWarning, mbOK);
        View->TakeFocus();
    }
    // Also after a cancel the position returns to the beginning; steps count from 1, so 0 stands
    // for no previous step.
    State.PrevProgNo = 0;
    State.StartProgNo = 1;
    Stepping.SendBrightness(Tables.GetBrightness(1));
    // The link is looked at again here and not taken from connectedAtStart_, as it may have
    // changed while the warning was open.
    if (State.Connected) {
        State.HaltedAtNullRow = false;
        if (View->RemoteControlOpen())
            View->StartMainTimer();
    } else {
        StartHint();
    }
    View->TakeFocus();
}

// Without a link, only under the program's own name: the hint at Next, or closable balloons
// closed where Next cannot be pressed.
void TProgramTransfer::StartHint()
{
    // Upper and lower case do not matter, and a path is stripped first: "/opt/Carvelin" matches,
    // "carvelin-test" does not.
    if (QFileInfo(ProgramFileName).fileName().toLower() != QLatin1String("carvelin"))
        return;
    if (View->NextHotSpotEnabled())
        View->ShowStartHint();
    else
        View->CloseClosableBalloons();
}

void TProgramTransfer::TransferModule(TTransferDirection direction)
{
    // The two timeline directions are turned away before anything is touched, so below here
    // direction is one of the two module copies.
    if (TransferRefused() || (direction != tdModuleToProjector && direction != tdProjectorToModule))
        return;
    const auto running = Running();
    const QByteArray command = direction == tdModuleToProjector ? "ML" : "MS";
    // Put back after a failure, and also after a copy that succeeded while the program was marked
    // incomplete.
    const TShowState before = State.ShowState;
    // A cancelled or failed transfer of the timeline left a mixed program behind: only a complete
    // transfer or a read-back into the timeline ends that, not a module.
    const bool incomplete = State.ProgramIncomplete();
    View->TickerRebuild();
    View->BusyCursor(true);
    State.TransferDirection = direction;
    State.ShowState = stTransfer;
    // Remembered so that the timer is restarted at the end only if it was running before.
    const bool timerWasOn = View->MainTimerActive();
    if (timerWasOn)
        View->StopMainTimer();
    View->EnableControls();
    View->ShowTransferWindow();

    TFailure failure;
    // Read before the command goes out, so that a link dropping during it still has its error
    // examined. Without a link there is no answer to judge and the copy counts as done.
    const bool connected = State.Connected;
    if (State.Serial)
        State.Serial->SendCommand(command);
    if (connected && State.Serial) {
        const TLinkError error = State.Serial->LastError();
        const TProjectorStatus status = State.Serial->LastModuleStatus();
        // The link has shown the module's own messages: none, too small, and the digital P's
        // refusal.
        const bool moduleFault = status == psNoModule || status == psModuleTooSmall
                                 || (Values.ProjectorType == ptTwinDigitalP && status == psNotExecutable);
        // The projector can refuse a copy although the link itself worked, so the module status
        // counts beside the error. Such a refusal has leNone as its error, which still leads to a
        // reset.
        if (error != leNone || moduleFault) {
            failure.Failed = true;
            failure.Error = error;
            failure.Reported = moduleFault || error == lePortLost;
            failure.Reason = ModuleFailedText(command, LinkErrorText(error));
        }
    }

    if (failure.Failed) {
        ResetAfterFailure(failure);
        View->CloseTransferWindow();
        State.ShowState = before;
    } else {
        if (State.Serial)
            State.Serial->SendCommand(QByteArray("MOT"));
        View->CloseTransferWindow();
        // Nothing starts a program that is still incomplete: the show stays as it was.
        State.ShowState = incomplete ? before : stReady;
        View->MarkTransferTarget(direction == tdModuleToProjector ? TTransferTarget::Projector : TTransferTarget::Module);
    }
    View->EnableControls();
    // The window may have been closed during the copy; its timer is then left off.
    if (timerWasOn && View->RemoteControlOpen())
        View->StartMainTimer();
    View->BusyCursor(false);
    // At most one message appears: a failure not yet reported, or the warning about an incomplete
    // program after a copy that worked.
    if (failure.Failed && !failure.Reported)
        MessageDlgEx(failure.Reason, mtError, mbOK);
    else if (!failure.Failed && incomplete)
        MessageDlgEx(IncompleteModuleText(direction), mtWarning, mbOK);
    View->TakeFocus();
}

QString TProgramTransfer::IncompleteModuleText(TTransferDirection direction)
{
    const QString why = QString::fromUtf8("Die letzte Übertragung der Timeline in den Projektor-Speicher wurde abgebrochen,\n"
                                          "das Programm im Projektor-Speicher war unvollständig.\n\n");
    // Only tdProjectorToModule is tested; any other value gets the text for a loaded module, which
    // fits because TransferModule lets just two directions through.
    if (direction == tdProjectorToModule)
        return why + QString::fromUtf8("Dieses unvollständige Programm steht jetzt auch im Modul!\n\n"
                                       "Bitte die Timeline erneut vollständig übertragen\n"
                                       "und danach das Modul erneut beschreiben.");
    return why + QString::fromUtf8("Das Programm des Moduls steht jetzt im Projektor-Speicher, die Dia-Show kann\n"
                                   "aber erst nach einer vollständigen Übertragung der Timeline\n"
                                   "oder nach dem Einlesen des Projektor-Speichers in die Timeline gestartet werden.");
}
