// The timeline graph's commands on its current step, outside a run: play, attach and remove the
// step's audio file, its light-function parameters and audio properties, the removal of an audio
// sync point, the player and recorder switches and the legend.

#include "graph/ui/FormTimelineGraph.h"

#include "app/LayoutKey.h"
#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "audio/ui/FormAudioProperties.h"
#include "files/ShowSession.h"
#include "files/ui/StepAudioActions.h"
#include "graph/ui/LightFunctionWindows.h"
#include "reports/TimelineCheck.h"

#include <QAction>
#include <QScrollArea>
#include <QScrollBar>

namespace {

const char* const RemoveSyncPointQuestion = "Soll der Audio-Synchronisations-Punkt entfernt werden?";
const char* const ReopenGraphHint = "Nach dem endgültigen Setzen oder dem Entfernen eines\n"
                                    "Audio-Synchronisations-Punktes sollten Sie die grafische\n"
                                    "Darstellung der Timeline erneuern.\nSchließen und öffnen Sie diese wieder!";

} // namespace

QString TFormTimelineGraph::LegendText()
{
    return QString::fromUtf8("Legende für die grafische Darstellung der Timeline:\nP: Pause\nP/E: Pause bzw. Ende "
                             "(Nullzeile)\nASP: Audio-Synchronisations-Punkt\nASP-WZ: Wartezeit auf "
                             "Audio-Synchronisations-Punkt\n(Audio-Synchronisations-Pause)");
}

void TFormTimelineGraph::ConnectContextActions()
{
    using A = TGraphActionId;
    ConnectAction(A::TimelineGraphPlayAudio, [this] { TimelineGraphPlayAudioExecute(); });
    ConnectAction(A::TimelineGraphSearchAudio, [this] { TimelineGraphSearchAudioExecute(); });
    ConnectAction(A::TimelineGraphRemoveAudio, [this] { TimelineGraphRemoveAudioExecute(); });
    ConnectAction(A::TimelineGraphEditDissolveProperties, [this] { TimelineGraphEditDissolvePropertiesExecute(); });
    ConnectAction(A::TimelineGraphEditAudioProperties, [this] { TimelineGraphEditAudioPropertiesExecute(); });
    ConnectAction(A::TimelineGraphRemoveAudioSyncPoint, [this] { TimelineGraphRemoveAudioSyncPointExecute(); });
    ConnectAction(A::TimelineGraphShowAudioPlayer, [this] { TimelineGraphShowAudioPlayerExecute(); });
    ConnectAction(A::TimelineGraphShowAudioRecorder, [this] { TimelineGraphShowAudioRecorderExecute(); });
    ConnectAction(A::TimelineGraphShowLegend, [this] { TimelineGraphShowLegendExecute(); });

    // The keys act wherever the focus is in the window (the menus are not always open).
    const std::pair<A, QList<QKeySequence>> keys[] = {
        {A::TimelineGraphPlayAudio, {QKeySequence(Qt::CTRL | Qt::Key_P)}},
        {A::TimelineGraphSearchAudio, {QKeySequence(Qt::CTRL | Qt::Key_I)}},
        {A::TimelineGraphRemoveAudio, {QKeySequence(Qt::CTRL | Qt::Key_E)}},
        {A::TimelineGraphEditAudioProperties, {QKeySequence(Qt::CTRL | Qt::Key_H)}},
        {A::TimelineGraphRemoveAudioSyncPoint, {QKeySequence(Qt::CTRL | Qt::Key_F9)}},
        {A::TimelineGraphEditDissolveProperties, LayoutKeySequences(Qt::ControlModifier, vkOem1)},
    };
    for (const auto& [id, sequences] : keys) {
        Action(id)->setShortcuts(sequences);
        Action(id)->setShortcutContext(Qt::WindowShortcut);
        addAction(Action(id));
    }
}

void TFormTimelineGraph::RebuildAudioPart()
{
    AudioOnlyRebuild = true;
    FormShow();
    AudioOnlyRebuild = false;
}

void TFormTimelineGraph::TimelineGraphPlayAudioExecute()
{
    Window.CloseBalloonTips(false);
    // Showing the player loads the file that plays at the timeline's current step.
    if (Run.Audio->PlayerShown())
        Run.Audio->ClosePlayer();
    Run.Audio->ShowPlayer();
    AudioPlayerShown = true;
    UpdateActionStates();
}

void TFormTimelineGraph::TimelineGraphSearchAudioExecute()
{
    Window.CloseBalloonTips(false);
    const int n = CurrentProgNo;
    TShowSession& session = *Window.Session;
    // The dialog's file name tells whether a file was chosen this time.
    session.StepAudio.AudioDialogFileName.clear();
    if (Window.StepAudioActions)
        Window.StepAudioActions->TimelineSearchAudioExecute();
    if (session.StepAudio.AudioDialogFileName.isEmpty())
        return;
    RebuildAudioPart();
    SelectStep(n, false);
    session.ShowTables.GotoProgStep(n, true, false);
}

void TFormTimelineGraph::TimelineGraphRemoveAudioExecute()
{
    Window.CloseBalloonTips(false);
    const int n = CurrentProgNo;
    TShowSession& session = *Window.Session;
    if (!session.StepAudio.RemoveAudioInGraph(n, Run.FirstRunTrack, Run.LastRunTrack))
        return;
    RebuildAudioPart();
    SelectStep(n, false);
    session.ShowTables.GotoProgStep(n, true, false);
}

void TFormTimelineGraph::TimelineGraphEditDissolvePropertiesExecute()
{
    const int n = CurrentProgNo;
    const int position = ScrollBox->horizontalScrollBar()->value();
    TShowSession& session = *Window.Session;
    const TUndoAction action(session.UndoHistory);
    const qint32 undoPosition = session.UndoHistory.UndoPosition;
    if (Window.LightFunctionWindows)
        Window.LightFunctionWindows->DBGridTimelineEditButtonClick();
    if (session.UndoHistory.UndoPosition > undoPosition) {
        // Stored: the graph is built anew where it stood.
        close();
        TimelineGraphExecute();
        ScrollBox->horizontalScrollBar()->setValue(position);
    }
    session.ShowTables.GotoProgStep(n, true, false);
}

TFormAudioProperties* TFormTimelineGraph::FormAudioProperties()
{
    if (!audioProperties_)
        audioProperties_ = std::make_unique<TFormAudioProperties>(Window, *this);
    return audioProperties_.get();
}

void TFormTimelineGraph::TimelineGraphEditAudioPropertiesExecute() { FormAudioProperties()->exec(); }

void TFormTimelineGraph::TimelineGraphRemoveAudioSyncPointExecute()
{
    if (MessageDlgEx(QString::fromUtf8(RemoveSyncPointQuestion), mtConfirmation, mbYesNoCancel) != mrYes)
        return;
    TShowSession& session = *Window.Session;
    TShowTables& tables = session.ShowTables;
    const int n = tables.GetCurrentProgNo(true);
    // Track 1's sync point goes first when both tracks have one.
    const int t = tables.GetAudioSyncPoint(n, 0) != 0.0 ? 0 : 1;
    if (CurvesExist() && n > 1 && n <= Graph.LastProgNo) {
        LightCurve& before = Graph.LightCurves[n - 1];
        before.SyncPointNext[t] = 0;
        // While the other track's sync point stays, step n - 1 still waits at the same frame
        // behind the same markers. Else the markers go first: they are found through the frame
        // table.
        if (!before.SyncPointNext[1 - t]) {
            Drawing.EraseSyncPointMarkers(n - 1, t);
            Graph.ClearSyncPointJumpTarget(n - 1);
        }
    }
    session.TableRules.RemoveAudioSyncPoint(n, t);
    const QPoint at = mapToGlobal(QPoint(width() - 30, 0));
    Window.ShowBalloonTipAtPixel(blnInfo, true, 0, blnArrowBottomLeft, at.y(), at.x(),
                                 QString::fromUtf8(ReopenGraphHint), this);
}

void TFormTimelineGraph::TimelineGraphShowAudioPlayerExecute()
{
    AudioPlayerShown = !AudioPlayerShown;
    if (AudioPlayerShown)
        Run.Audio->ShowPlayer();
    else
        Run.Audio->ClosePlayer();
    UpdateActionStates();
}

void TFormTimelineGraph::TimelineGraphShowAudioRecorderExecute()
{
    // The switch shows whether the recorder is open (UpdateActionStates): a click opens a closed
    // one and closes an open one, however it was closed before.
    AudioRecorderShown = !(AudioRecorderShown && Run.Recorder->Shown());
    if (AudioRecorderShown) {
        // Without a recorder to show the switch stays off.
        if (!Run.Recorder->ShowProgramControlled())
            AudioRecorderShown = false;
    } else {
        Run.Recorder->Close();
    }
    UpdateActionStates();
}

void TFormTimelineGraph::TimelineGraphShowLegendExecute()
{
    Window.CloseBalloonTips(false);
    QWidget* client = ScrollBox->viewport();
    const QPoint at = client->mapToGlobal(QPoint(0, client->height()));
    Window.ShowBalloonTipAtPixel(blnInfo, true, 0, blnArrowTopRight, at.y(), at.x(), LegendText(), this);
}
