#include "projector/ProgramReadBack.h"

#include "app/DefaultValues.h"
#include "app/MessageDlg.h"
#include "model/DocumentState.h"
#include "model/ShowTables.h"
#include "model/TableRules.h"
#include "model/UndoList.h"
#include "projector/ProgramLine.h"
#include "projector/ProgramTransfer.h"
#include "projector/RemoteControl.h"
#include "projector/ShowStepping.h"

TProgramReadBack::TProgramReadBack(TProgramTransfer& transfer, TTableRules& rules) : Transfer(transfer), Rules(rules)
{
}

QString TProgramReadBack::BadLineText(int n)
{
    return QStringLiteral("Beim Transfer Projektor >> Timeline ist in Zeile %1 ein Fehler aufgetreten!\nDiese und alle "
                          "folgenden Programmzeilen werden ignoriert!")
        .arg(n);
}

QString TProgramReadBack::SlotOutsideText(int n)
{
    return QString::fromUtf8("Die Timeline ist nicht in Ordnung!\n\nProgramm-Schritt %1 liegt in einem Dia-Fach, das "
                             "sein Magazin nicht hat.\n\nDie Null-Zeilen wurden entfernt, der Timeline-Check muss "
                             "wiederholt werden.\n\nDie Wahl eines anderen Magazin-Typs beim Übertragen behebt das "
                             "möglicherweise.")
        .arg(n);
}

QString TProgramReadBack::SlideNoTooLargeText(int n, int maxSlideNoAbs)
{
    return QString::fromUtf8("Die gelesene Bild-Nummer in Zeile %1 ist größer als %2!\nAlle folgenden Programmzeilen "
                             "werden ignoriert!")
        .arg(n)
        .arg(maxSlideNoAbs);
}

QString TProgramReadBack::MemoryFullText(int n, int slideNoAbs)
{
    return QString::fromUtf8("Beim Transfer Projektor >> Timeline war der Projektor-Speicher voll!\nDie letzte "
                             "Programmzeile %1 (Bild-Nummer %2) wurde nicht übernommen,\ndamit die Timeline mit einer "
                             "Null-Zeile enden kann.")
        .arg(n)
        .arg(slideNoAbs);
}

QString TProgramReadBack::ReadFailedText(int n, const QString& reason)
{
    return QString::fromUtf8("Beim Transfer Projektor >> Timeline konnte die Zeile %1 nicht gelesen werden,\ndie "
                             "Übertragung wurde abgebrochen!\n\n%2")
        .arg(n)
        .arg(reason);
}

std::uint8_t TProgramReadBack::LineType() const { return std::uint8_t(Transfer.Values.ProjectorType); }

bool TProgramReadBack::Cancelled() const { return Transfer.State.ShowState == stCancelTransfer; }

bool TProgramReadBack::ReadLine(int n, QByteArray* reply, QString* failure)
{
    TRemoteControlState& state = Transfer.State;
    QString reason;
    if (!ReadProgramLine && !state.Serial) {
        *failure = ReadFailedText(n, LinkErrorText(leNotOpen));
        return false;
    }
    // The link went (or came) since the reading began: the rest would come from elsewhere.
    // Whoever switched it told the user.
    if (state.Connected != connectedAtStart_) {
        failure->clear();
        return false;
    }
    const bool read = ReadProgramLine ? ReadProgramLine(n, reply, &reason) : state.Serial->ReadProgramLine(n, reply, &reason);
    // An empty reply ends the program; anything else must be a line.
    if (read && (reply->isEmpty() || ParseProgramLineReply(LineType(), *reply, nullptr, &reason)))
        return true;
    // A vanished port the link reports itself.
    failure->clear();
    if (!(state.Serial && state.Connected && state.Serial->LastError() == lePortLost))
        *failure = ReadFailedText(n, reason);
    return false;
}

TProgramReadBack::TOutcome TProgramReadBack::ReadFirstPass(TProgramShowBuilder& builder)
{
    const TDefaultValues& values = Transfer.Values;
    const std::uint8_t type = LineType();
    // The last line of the memory stays unread, so that the closing null row fits into it.
    int i = 1;
    for (; i < values.MaxProgSteps; ++i) {
        // Cancel in the transfer window is seen between the lines.
        Transfer.Stepping.Control.View->ProcessMessages();
        if (Cancelled())
            return TOutcome::Cancelled;
        QByteArray reply;
        if (!ReadLine(i, &reply, &failure_))
            return TOutcome::Failed;
        if (reply.isEmpty())
            break;
        TProgramLineFields line;
        ParseProgramLineReply(type, reply, &line);
        // In this order: the projector's mark of a bad line, a slide beyond the limit, no dissolve.
        const QString bad = line.Step == 0 ? BadLineText(i)
                            : line.SlideNoAbs > values.MaxSlideNoAbs ? SlideNoTooLargeText(i, values.MaxSlideNoAbs)
                            : line.Dissolve == 0 ? BadLineText(i)
                                                 : QString();
        if (!bad.isEmpty()) {
            MessageDlgEx(bad, mtError, mbOK);
            break;
        }
        if (!builder.AddLine(i, line.SlideNoAbs))
            break;
    }
    if (Cancelled())
        return TOutcome::Cancelled;
    if (i == values.MaxProgSteps)
        droppedSlideNo_ = SlideOfLastLine();
    return TOutcome::Done;
}

int TProgramReadBack::SlideOfLastLine()
{
    const TDefaultValues& values = Transfer.Values;
    QByteArray reply;
    QString failure;
    TProgramLineFields line;
    // Whatever keeps the line from reading as a good one with a slide goes untold here; when the
    // closing null row takes the last step, the second pass reads the line again and reports a
    // line the link could not read.
    if (!ReadLine(values.MaxProgSteps, &reply, &failure) || reply.isEmpty() ||
        !ParseProgramLineReply(LineType(), reply, &line))
        return 0;
    const bool good = line.Step != 0 && line.Dissolve != 0 && line.SlideNoAbs <= values.MaxSlideNoAbs;
    return good ? line.SlideNoAbs : 0;
}

TProgramReadBack::TOutcome TProgramReadBack::ReadSecondPass(TProgramShowBuilder& builder, int stepCount)
{
    const std::uint8_t type = LineType();
    for (int k = 1; k <= stepCount; ++k) {
        TProgramStepValues values;
        QByteArray reply;
        if (!ReadLine(k, &reply, &failure_))
            return TOutcome::Failed;
        TProgramLineFields line;
        if (k < stepCount && !reply.isEmpty() && ParseProgramLineReply(type, reply, &line))
            values = {line.SlideNoAbs, line.Dissolve, line.Timer, line.SpecialFunctionCode};
        builder.PlaceStep(k, values);
        Transfer.View->ShowLineProgress(k);
        if (Cancelled())
            return TOutcome::Cancelled;
    }
    return TOutcome::Done;
}

void TProgramReadBack::ReadProjectorProgram()
{
    if (Transfer.TransferRefused())
        return;
    const auto running = Transfer.Running();
    TRemoteControlState& state = Transfer.State;
    TShowTables& tables = Transfer.Tables;
    TProgramTransferView& view = *Transfer.View;
    // The result is a new untitled show: the open one is closed first, or kept at the user's word.
    if (!View->NewReadBackDocument())
        return;

    connectedAtStart_ = state.Connected;
    view.TickerRebuild();
    Rules.State.SetTimelineCheckDone(false);
    state.TransferDirection = tdProjectorToTimeline;
    state.ShowState = stTransfer;
    const bool timerWasOn = view.MainTimerActive();
    if (timerWasOn)
        view.StopMainTimer();
    view.EnableControls();
    tables.CloseTables();
    tables.EmptyTables();
    tables.OpenTables();
    View->ClearGridSelections();
    View->UpdateGridFooters(7);
    view.ShowTransferWindow();
    Transfer.Stepping.Control.PCModeOn();

    TProgramShowBuilder builder(tables);
    failure_.clear();
    droppedSlideNo_ = 0;
    TOutcome outcome;
    {
        TTableHandlerBracket bracket(tables, nullptr, true);
        outcome = ReadFirstPass(builder);
        if (outcome == TOutcome::Done)
            builder.CloseProgram();
    }
    if (outcome != TOutcome::Done) {
        Abandon(timerWasOn, failure_);
        return;
    }

    const TMagType type = View->ChooseMagType(builder.Offer());
    tables.MagTypeMix = TMagTypeMix(type + 8);
    builder.CreateMagazines(Rules, type);
    const int stepCount = builder.StepCount();
    {
        TTableHandlerBracket bracket(tables, nullptr, true);
        View->UpdateGridFooters(3);
        builder.BeginPlacing(type);
        outcome = ReadSecondPass(builder, stepCount);
    }
    if (outcome != TOutcome::Done) {
        Abandon(timerWasOn, failure_);
        return;
    }
    Finish(builder, timerWasOn);
}

void TProgramReadBack::Abandon(bool timerWasOn, const QString& message)
{
    TRemoteControlState& state = Transfer.State;
    TShowTables& tables = Transfer.Tables;
    TProgramTransferView& view = *Transfer.View;
    tables.CloseTables();
    tables.EmptyTables();
    tables.OpenTables();
    tables.MagTypeMix = 10;
    Rules.State.SetTimelineCheckDone(false);
    Rules.State.SetDocumentModified(false);
    Rules.Undo.ClearUndoList();
    state.ShowState = stIdle;
    state.ProgStepCount = 0;
    state.ProgNo = 0;
    View->UpdateGridFooters(7);
    view.CloseTransferWindow();
    view.EnableControls();
    View->UpdateActionStates();
    (void)timerWasOn; // nothing to follow in an empty show: the runner's timer stays off
    if (!message.isEmpty())
        MessageDlgEx(message, mtError, mbOK);
    view.TakeFocus();
}

void TProgramReadBack::Finish(const TProgramShowBuilder& builder, bool timerWasOn)
{
    TRemoteControlState& state = Transfer.State;
    TShowTables& tables = Transfer.Tables;
    TProgramTransferView& view = *Transfer.View;
    View->FinishTables();
    // A step in a slot its magazine lacks cannot be run: such a timeline does not count as
    // checked, and without its null rows it is not taken for checked when it is opened again.
    std::vector<int> outside = tables.StepsOutsideTheirMagazines();
    const bool checked = builder.NullRowCount > 0 && outside.empty();
    if (!outside.empty()) {
        tables.RemoveNullRows();
        outside = tables.StepsOutsideTheirMagazines(); // the steps as numbered now
    }
    Rules.State.SetTimelineCheckDone(checked);
    state.ShowState = stReady;
    // The timeline now holds what the projector holds, whatever an earlier transfer left there.
    state.SetProgramIncomplete(false);
    state.SimulateScreen = !state.Connected && checked && Transfer.Values.ShowDialogScreenSimulation;
    if (state.SimulateScreen)
        View->ShowScreenSimulation();
    Rules.State.SetDocumentModified(true);
    // The new show begins its own history.
    Rules.Undo.ClearUndoList();
    View->UpdateGridFooters(7);
    view.CloseTransferWindow();
    state.ProgStepCount = checked ? builder.StepCount() : 0;
    state.ProgNo = 0;
    tables.GotoMagazine(1, true, false);
    tables.GotoFirstSlideOfMagazine(1);
    view.MarkTransferTarget(TTransferTarget::Timeline);
    if (!view.GraphLightCurvesAllocated())
        view.BuildGraphLightCurves(Transfer.Values.ShowTimelineGraph);
    view.EnableControls();
    View->UpdateActionStates();
    if (timerWasOn && view.RemoteControlOpen())
        view.StartMainTimer();
    if (droppedSlideNo_ > 0)
        MessageDlgEx(MemoryFullText(Transfer.Values.MaxProgSteps, droppedSlideNo_), mtWarning, mbOK);
    if (!outside.empty())
        MessageDlgEx(SlotOutsideText(outside.front()), mtError, mbOK);
    view.TakeFocus();
}
