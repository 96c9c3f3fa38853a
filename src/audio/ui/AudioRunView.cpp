/*
 * Answers the run engine's questions from the main window's state and passes its requests on to
 * the graph, the screen simulation, the remote control and the player's play list. The windows are
 * looked up anew at each call, because they may not exist yet or may be gone; a request to a
 * missing one does nothing, and a question gets a neutral answer such as false, null or -1.
 * ConnectAudioRunEngine joins the view and the projector link to a new engine and hooks the
 * player's call-backs to it.
 */
#include "audio/ui/AudioRunView.h"

#include "app/ui/Carvelin.h"
#include "audio/ui/FormAudioPlayList.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "files/ShowSession.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/RemoteControlAudio.h"
#include "projector/ui/FormRemoteControl.h"

bool TPlayerRunView::Connected() { return Window.RemoteControlState.Connected; }
bool TPlayerRunView::StartAudioAfterSlideEntry() { return Window.DefaultValues.StartAudioAfterSlideEntry; }
int TPlayerRunView::PrevProgNo() { return Window.RemoteControlState.PrevProgNo; }
bool TPlayerRunView::AwaitSlideEntry() { return Window.RemoteControlState.AwaitSlideEntry; }
int TPlayerRunView::AwaitedSlideNoAbs()
{
    const int start = Window.RemoteControlState.StartProgNo;
    // Without a start number above 0 no slide is awaited, and the tables are not asked.
    return start > 0 ? Window.Session->ShowTables.GetSlideNoAbs(start) : 0;
}
void TPlayerRunView::SlideEntered() { Window.RemoteControlState.AwaitSlideEntry = false; }
bool TPlayerRunView::EndInProgress() { return Window.RemoteControlState.EndInProgress; }
bool TPlayerRunView::RemoteControlShown()
{
    return Window.FormRemoteControl && Window.FormRemoteControl->isVisible();
}
bool TPlayerRunView::IsProgramModeRunning() { return Window.IsProgramModeRunning(); }
TAudioFunction TPlayerRunView::ActiveAudioFunctionAtProgNo(int n, int track)
{
    // The leading :: is needed: without it the name would find this method itself and recurse
    // without end. The volume look-up below has the same need.
    return ::ActiveAudioFunctionAtProgNo(Window.Session->ShowTables, n, track);
}
int TPlayerRunView::ActiveAudioVolumeAtProgNo(int n, int track)
{
    return ::ActiveAudioVolumeAtProgNo(Window.Session->ShowTables, n, track);
}
bool TPlayerRunView::IsScreenSimulationActive() { return Window.IsScreenSimulationActive(); }
bool TPlayerRunView::TimelineCheckDone() { return Window.Session->State.TimelineCheckDone(); }

TTimelineGraph* TPlayerRunView::ShownGraph()
{
    TFormTimelineGraph* graph = Window.FormTimelineGraph.get();
    // A graph window that exists but is hidden, or whose graph is not built, counts as no graph.
    return graph && graph->isVisible() && graph->Graph.Built ? &graph->Graph : nullptr;
}

// Unlike ShownGraph this does not ask whether the window is visible, so the ending of a run is
// still seen while the graph is hidden.
bool TPlayerRunView::GraphRunEnding() { return Window.FormTimelineGraph && Window.FormTimelineGraph->RunEnding; }

// Set on the window thread just before the Next it belongs to.
void TPlayerRunView::SkipNextSimulationFrame()
{
    if (Window.FormScreenSimulation && Window.FormScreenSimulation->isVisible())
        Window.FormScreenSimulation->Simulation.SkipNextFrame = true;
}

void TPlayerRunView::ScreenSimulationNext()
{
    if (Window.FormTimelineGraph)
        Window.FormTimelineGraph->ScreenSimulationNextExecute();
}

void TPlayerRunView::EraseWaitingMark(int track)
{
    // Column 0 means that no mark stands, which saves both the erasing and the repaint.
    if (FormAudioPlayerPro && FormAudioPlayerPro->WaitMarks.WaitMarkColumn[track & 1] > 0) {
        FormAudioPlayerPro->WaitMarks.Erase(track);
        if (Window.FormTimelineGraph)
            Window.FormTimelineGraph->ImageTimeline->update();
    }
}

void TPlayerRunView::DrawAudioFileLabel(int n, int track, const QString& text, int select)
{
    if (Window.FormTimelineGraph)
        Window.FormTimelineGraph->DrawAudioFileLabel(n, track, text, select);
}

// The graph's actions are refreshed even while its window is hidden, the remote control's only
// while it is visible. The main window is refreshed in either case.
void TPlayerRunView::RefreshRunControls()
{
    if (Window.FormTimelineGraph)
        Window.FormTimelineGraph->UpdateActionStates();
    if (Window.FormRemoteControl && Window.FormRemoteControl->isVisible())
        Window.FormRemoteControl->EnableControls();
    Window.UpdateActionStates(true);
}

TFormAudioPlayList* TPlayerRunView::PlayList()
{
    return Window.AudioPlayerWindow ? Window.AudioPlayerWindow->PlayListWindow.get() : nullptr;
}
bool TPlayerRunView::PlayListShown() { return Window.AudioPlayerWindow && Window.AudioPlayerWindow->PlayListShown(); }
// The entry the continuation goes on from is the one playing.
int TPlayerRunView::PlayListCurrentEntry() { return PlayList() ? PlayList()->PlayingIndex : -1; }
void TPlayerRunView::SetPlayListCurrentEntry(int index)
{
    // Both indexes move together, so the current entry and the playing one agree afterwards;
    // PlayListCurrentEntry reads back only PlayingIndex.
    if (TFormAudioPlayList* list = PlayList())
        list->CurrentIndex = list->PlayingIndex = index;
}
void TPlayerRunView::SetPlayListNextEntry(int index)
{
    if (TFormAudioPlayList* list = PlayList())
        list->NextIndex = index;
}
int TPlayerRunView::PlayListNextCheckedEntry(int after) { return PlayList() ? PlayList()->NextCheckedEntry(after) : -1; }
void TPlayerRunView::PlayListClearSelection()
{
    if (TFormAudioPlayList* list = PlayList())
        list->ShowPlayingEntry(-1);
}
void TPlayerRunView::ShowPlayingEntry(int index)
{
    if (TFormAudioPlayList* list = PlayList())
        list->ShowPlayingEntry(index);
}
// Only switches the two buttons off; enabling them again is left to other code.
void TPlayerRunView::DisableFileAndPlay(int track)
{
    if (TFormAudioPlayerPro* player = Window.AudioPlayerWindow.get()) {
        player->ToolButtonFile[track & 1]->setEnabled(false);
        player->ToolButtonPlay[track & 1]->setEnabled(false);
    }
}

int TPlayerProjectorLink::QuerySlideNoAbs(bool* failed)
{
    // The base class works on its own Serial member, so it is renewed before each call. A pointer
    // kept from an earlier call could outlive the connection it belongs to.
    Serial = Window.RemoteControlState.Serial;
    return TSerialProjectorLink::QuerySlideNoAbs(failed);
}

void TPlayerProjectorLink::SendCommand(const QByteArray& command)
{
    Serial = Window.RemoteControlState.Serial;
    TSerialProjectorLink::SendCommand(command);
}

// The player owns the view, the link and the engine, while the engine is handed only plain
// pointers to the first two. They therefore have to stay alive as long as the engine uses them.
void ConnectAudioRunEngine(TCarvelin& window, TFormAudioPlayerPro& player)
{
    player.RunView = std::make_unique<TPlayerRunView>(window);
    player.RunLink = std::make_unique<TPlayerProjectorLink>(window);
    player.Engine = std::make_unique<TAudioRunEngine>(player.Tracks, SteadyClock());
    player.Engine->View.Set(player.RunView.get());
    player.Engine->Link.Set(player.RunLink.get());
    // The call-backs below capture this plain pointer. Whoever replaces player.Engine has to set
    // both again, or they would call into a destroyed engine.
    TAudioRunEngine* engine = player.Engine.get();
    player.WritePositionsBack = [engine](int t) { engine->StorePositionsToTimeline(t); };
    // The stop sync that the mouse re-arms ends the track as the run's own stop sync does.
    player.Mouse.TrackEndProc = [engine](int t) { engine->TrackEndProc(t); };
}
