// The audio player's track controls: transport with the shuffle preview, start and stop
// positions, the sync point of the timeline editor's current step, the modes, tags, volume,
// waveform options and the player's keys. Every handler serves both tracks by its sender.

#include "audio/ui/FormAudioPlayerPro.h"

#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/UpDown.h"
#include "audio/PlayerControlRules.h"
#include "audio/ui/FormAudioPlayList.h"
#include "audio/ui/FormID3TagInfo.h"
#include "files/ShowSession.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/MultimediaKeys.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

// The literals here hold umlauts as UTF-8, so they go through fromUtf8; a Latin-1 conversion would
// garble them.
QString Text(const char* s) { return QString::fromUtf8(s); }

// Half the primary screen's width in pixels, the dividing line for the balloon arrows and the
// target for centring a marker. On a 1920 pixel screen this gives 960, so ArrowFor puts the arrow
// top right up to x = 949 and top left from 950 on.
int PrimaryScreenHalfWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen it falls back to 960, so callers need no null check of their own.
    return screen ? screen->geometry().width() / 2 : 960;
}

// Arrow at the top right while the point lies in the left half of the first monitor.
TBalloonPosition ArrowFor(int x) { return x < PrimaryScreenHalfWidth() - 10 ? blnArrowTopRight : blnArrowTopLeft; }

// Writes a field of the timeline editor's current step through its rule. The grid's read-only
// flag guards typing in the editor (a checked timeline is read-only there); the player's write is
// its own action, checked by the rule.
void WriteCurrentStepField(TSQLMemTable& timeline, const QString& name, const QVariant& value)
{
    // A table already in an edit state stays in it, so the Post below also commits whatever was
    // pending in that row.
    if (timeline.State() == dsBrowse)
        timeline.Edit();
    // The edit sets the flags of the row anew: lifted after it.
    TField& field = timeline.FieldByName(name);
    // The flag is remembered per call and put back after the post, so a field that was writable
    // before stays writable and a read-only one is locked again for the grid.
    const bool readOnly = field.ReadOnly;
    field.ReadOnly = false;
    field.SetValue(value);
    // Posts only while the table is still being edited; if the state is back to browse after
    // SetValue there is nothing left to post.
    if (timeline.State() != dsBrowse)
        timeline.Post();
    field.ReadOnly = readOnly;
}

} // namespace

// Wires the controls of both tracks to the handlers. It needs the components and the shared
// actions to exist already, since it connects through their pointers and installs the event filter
// on the children present at this moment; a child widget added later is not covered.
void TFormAudioPlayerPro::ConnectTrackControls()
{
    for (int t = 0; t < 2; ++t) {
        // The lambda passes the button itself as the sender, because the handlers find their track
        // from the sender's name. Button and handler are captured by value, as both locals are
        // gone when the click comes.
        const auto click = [this](QToolButton* b, void (TFormAudioPlayerPro::*handler)(QObject*)) {
            connect(b, &QToolButton::clicked, this, [this, b, handler] { (this->*handler)(b); });
        };
        click(ToolButtonPlay[t], &TFormAudioPlayerPro::PlayExecute);
        click(ToolButtonPause[t], &TFormAudioPlayerPro::PauseExecute);
        click(ToolButtonStop[t], &TFormAudioPlayerPro::StopExecute);
        click(ToolButtonAudioStartPos[t], &TFormAudioPlayerPro::AudioStartPosExecute);
        click(ToolButtonAudioStopPos[t], &TFormAudioPlayerPro::AudioStopPosExecute);
        click(ToolButtonAudioFullTrackLength[t], &TFormAudioPlayerPro::AudioFullTrackLengthExecute);
        click(ToolButtonAudioSyncPoint[t], &TFormAudioPlayerPro::AudioSyncPointExecute);
        click(ToolButtonID3Tags[t], &TFormAudioPlayerPro::ID3TagsExecute);
        click(ToolButtonSoundOnOff[t], &TFormAudioPlayerPro::SoundOnOffExecute);
        click(ToolButtonFile[t], &TFormAudioPlayerPro::OpenAudioFileExecute);
        // Uses clicked, not toggled: Qt emits clicked for the user's action but not for
        // setChecked, so code can set these boxes without running their handlers.
        const auto box = [this](QCheckBox* b, void (TFormAudioPlayerPro::*handler)(QObject*)) {
            connect(b, &QCheckBox::clicked, this, [this, b, handler] { (this->*handler)(b); });
        };
        box(CheckBoxQuickStart[t], &TFormAudioPlayerPro::CheckBoxQuickStartClick);
        box(CheckBoxNormalized[t], &TFormAudioPlayerPro::CheckBoxNormalizedClick);
        box(CheckBoxScaled[t], &TFormAudioPlayerPro::CheckBoxScaledClick);
        QSlider* bar = TrackBarVolume[t];
        // Unlike the boxes, valueChanged also fires when code moves the slider. The volume keys
        // rely on this: they only set the slider, and TrackBarVolumeChange passes the value on to
        // the track.
        connect(bar, &QSlider::valueChanged, this, [this, bar] { TrackBarVolumeChange(bar); });
        TUpDown* upDown = UpDownVolume[t];
        connect(upDown, &TUpDown::Click, this, [this, upDown](bool upper) { UpDownVolumeClick(upDown, upper); });
        const auto item = [this](QAction* a, void (TFormAudioPlayerPro::*handler)(QObject*)) {
            connect(a, &QAction::triggered, this, [this, a, handler] { (this->*handler)(a); });
        };
        item(PopupMenuOpenAudioFile[t], &TFormAudioPlayerPro::OpenAudioFileExecute);
        item(PopupMenuOpenAudioFileFromTimeline[t], &TFormAudioPlayerPro::OpenAudioFileFromTimelineExecute);
        item(PopupMenuSaveAudioFileToTimeline[t], &TFormAudioPlayerPro::SaveAudioFileToTimelineExecute);
        item(PopupMenuCloseAudioFile[t], &TFormAudioPlayerPro::CloseAudioFileExecute);
        item(PopupMenuEditPlayList[t], &TFormAudioPlayerPro::EditPlayListExecute);
        item(PopupMenuLoadPlayList[t], &TFormAudioPlayerPro::LoadPlayListExecute);
    }
    connect(CheckBoxDrawAudioWaveForms, &QCheckBox::clicked, this, [this] { CheckBoxDrawAudioWaveFormsClick(); });
    // The file actions' keys (Ctrl+O, Ctrl+T, Ctrl+S) act on the track used last, as its popup
    // item would, and only while that item is enabled.
    const std::pair<const char*, std::array<QAction*, 2>*> keyed[] = {
        {"OpenAudioFile", &PopupMenuOpenAudioFile},
        {"OpenAudioFileFromTimeline", &PopupMenuOpenAudioFileFromTimeline},
        {"SaveAudioFileToTimeline", &PopupMenuSaveAudioFileToTimeline},
    };
    for (const auto& [name, items] : keyed) {
        QAction* action = ActionNamed(QString::fromLatin1(name));
        addAction(action);
        // The captured pointer leads to a member array of the window, not to the local table, so
        // it stays valid after this method returns. The init capture is there because a structured
        // binding cannot be captured plainly before C++20.
        connect(action, &QAction::triggered, this, [this, items = items] {
            // The mask keeps the index at 0 or 1 whatever CurrentTrack holds, as the array has two
            // elements.
            QAction* item = (*items)[CurrentTrack & 1];
            if (item->isEnabled())
                item->trigger();
        });
    }
    // Every key of the window comes to the player first.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// False as well when there is no main window or its menu item does not exist, so the balloon
// methods can ask without further checks.
bool TFormAudioPlayerPro::BalloonTipsOn() const
{
    const TCarvelin* main = Main();
    return main && main->MenuUseBalloonTips && main->MenuUseBalloonTips->isChecked();
}

// A graph window that exists but is hidden counts as none. Callers therefore touch its drawing
// only while it is visible.
TFormTimelineGraph* TFormAudioPlayerPro::ShownGraph() const
{
    const TCarvelin* main = Main();
    return main && main->FormTimelineGraph && main->FormTimelineGraph->isVisible() ? main->FormTimelineGraph.get()
                                                                                   : nullptr;
}

// Called after each change of StopPos made here and before playing from StartPos, so that the
// armed end matches the current stop position. With an engine the engine sets the sync; without
// one the sync gets an empty callback.
void TFormAudioPlayerPro::ArmEndSync(int t)
{
    if (Engine)
        Engine->SetStopSync(t);
    else
        Tracks.ArmStopSync(t, [](const TSyncEvent&) {});
}

void TFormAudioPlayerPro::PositionBalloon(int t, double p, const QString& text)
{
    TCarvelin* main = Main();
    if (!main || !BalloonTipsOn())
        return;
    // Closes the balloon on display first, so that repeated wrong clicks do not leave several on
    // the screen.
    main->CloseBalloonTips(false);
    // A negative byte position is raised to 0 before the unsigned cast below, which would
    // otherwise turn it into a huge column.
    const std::int64_t bytes = std::max<std::int64_t>(0, Library->SecondsToBytes(Channels[t].Stream, p));
    // Rounds to the nearest waveform column: 10,700 bytes at 4,000 bytes per column give 2.675,
    // plus 0.5 is 3.175, so column 3. The divisor is at least 1, which covers a track whose
    // BytesPerColumn is still 0.
    const int column =
        int(std::floor(double(std::uint64_t(bytes)) / double(std::max<std::uint64_t>(1, Channels[t].BytesPerColumn)) + 0.5));
    const QPoint at = PaintBox[t]->mapToGlobal(QPoint(column, int(std::lround(WaveAreaHeight * 0.5))));
    main->ShowBalloonTipAtPixel(1, true, 3, ArrowFor(column), at.y(), at.x(), text, this);
}

// Does nothing without a visible graph, since only an open graph has a picture to renew. The
// balloon points at the graph's top edge, 30 pixels in from its right side.
void TFormAudioPlayerPro::ReopenGraphBalloon()
{
    TCarvelin* main = Main();
    TFormTimelineGraph* graph = ShownGraph();
    if (!main || !graph || !BalloonTipsOn())
        return;
    const QPoint at = graph->mapToGlobal(QPoint(graph->width() - 30, 0));
    main->ShowBalloonTipAtPixel(0, true, 0, blnArrowBottomLeft, at.y(), at.x(),
                                Text("Nach dem endgültigen Setzen oder dem Entfernen eines\n"
                                     "Audio-Synchronisations-Punktes müssen Sie die grafische\n"
                                     "Darstellung der Timeline erneuern.\nSchließen und öffnen Sie diese wieder!"),
                                graph);
}

// ---- transport ------------------------------------------------------------------------------

void TFormAudioPlayerPro::PlayExecute(QObject* sender)
{
    // GetTrackOfSender falls back to CurrentTrack for a sender without a track in its name. The
    // check against 1 comes before any use of Channels, which has two elements; the other handlers
    // follow the same pattern.
    const int t = GetTrackOfSender(sender);
    if (t > 1)
        return;
    AudioChannelInfo& c = Channels[t];
    // Quick-start without a play list plays on from the locator and arms no end.
    if (!(c.QuickStart && !PlayListShown())) {
        // Position first, then the end sync, then the start of the channel: the end is armed
        // before the track runs. A shown play list takes this path even with QuickStart on.
        Tracks.SetPosition(t, c.StartPos);
        ArmEndSync(t);
    }
    // The play list starts with its first checked entry, highlighted as the playing one.
    if (PlayListShown() && RunView) {
        // The current entry is set before the highlight is drawn, and both happen before the
        // channel starts.
        RunView->SetPlayListCurrentEntry(PlayListWindow->FirstCheckedEntry());
        RunView->ShowPlayingEntry(PlayListWindow->PlayingIndex);
    }
    ChannelPlay(t);
    TimerUpdate->start();
    UpdateActionStates(t);
    // Comes after UpdateActionStates, so no later state update in this method touches the other
    // track's controls once they are disabled for the play list.
    if (PlayListShown() && RunView)
        RunView->DisableFileAndPlay(OtherTrack(std::uint8_t(t)));
}

void TFormAudioPlayerPro::ToolButtonPlayMouseDown(QObject* sender, Qt::MouseButton button)
{
    // Starts the shuffle preview, for the right button only and only with an engine, which drives
    // the snippets. It is refused while the play list is shown.
    const int t = GetTrackOfSender(sender);
    if (t > 1 || button != Qt::RightButton || PlayListShown() || !Engine)
        return;
    AudioChannelInfo& c = Channels[t];
    // The snippet count restarts at 0 before the sync is set, so a preview broken off earlier does
    // not shorten this one.
    c.ShuffleCount = 0;
    Engine->SetShuffleSync(t, TAudioRunEngine::ShuffleSnippetSeconds);
    Tracks.ChannelSetPosition(t, 0);
    // The tool button is passed on instead of the sender, so the usual start path with its timer
    // and button states serves the preview too, including its QuickStart rule.
    PlayExecute(ToolButtonPlay[t]);
}

void TFormAudioPlayerPro::PauseExecute(QObject* sender)
{
    const int t = GetTrackOfSender(sender);
    if (t > 1)
        return;
    // One button toggles: state 1 is paused, state 3 is resumed from where it stands. In other
    // states the channel is left alone, so Pause cannot start a stopped track.
    switch (Tracks.GetChannelState(t)) {
    case 1: Tracks.ChannelPause(t); break;
    case 3: Tracks.ChannelPlay(t); break;
    default: break;
    }
    RepaintTrack(t);
    EnableDisplayTimer(IsTrackPlaying(3));
    UpdateActionStates(t);
}

void TFormAudioPlayerPro::StopExecute(QObject* sender)
{
    const int t = GetTrackOfSender(sender);
    if (t > 1)
        return;
    if (Engine) {
        // The engine does the whole stop itself, so nothing below may run after it.
        Engine->StopExecute(t);
        return;
    }
    Tracks.ChannelStop(t);
    // Without an engine, Stop rewinds to the beginning of the file and not to StartPos;
    // PlayExecute moves to StartPos when it needs to.
    Tracks.ChannelSetPosition(t, 0);
    RepaintTrack(t);
    EnableDisplayTimer(IsTrackPlaying(3));
    UpdateActionStates(t);
}

// ---- positions ------------------------------------------------------------------------------

void TFormAudioPlayerPro::AudioStartPosExecute(QObject* sender)
{
    // Takes the current position as the new start. It must lie strictly before StopPos: with
    // StopPos at 120 s, a position of 119.9 s is accepted, while 120 s leaves StartPos as it was
    // and shows the balloon.
    const int t = GetTrackOfSender(sender);
    if (t > 1)
        return;
    AudioChannelInfo& c = Channels[t];
    const double p = GetPosition(t);
    if (p < c.StopPos) {
        c.StartPos = p;
        // PositionsChanged is only ever raised here, not lowered, so returning to the saved
        // position by hand does not clear a change noted earlier.
        if (c.StartPos != c.SavedStartPos)
            c.PositionsChanged = true;
    } else {
        PositionBalloon(t, p, Text("Die Audio-Start-Position muss vor der Audio-Stop-Position liegen!\n"));
    }
    RepaintTrack(t);
}

void TFormAudioPlayerPro::AudioStopPosExecute(QObject* sender)
{
    // The mirror of the start position: the point must lie strictly behind StartPos, or StopPos
    // and its armed sync stay unchanged.
    const int t = GetTrackOfSender(sender);
    if (t > 1)
        return;
    AudioChannelInfo& c = Channels[t];
    const double p = GetPosition(t);
    if (p > c.StartPos) {
        c.StopPos = p;
        // The sync still belongs to the old stop position and has to be armed anew, also while the
        // track is playing.
        ArmEndSync(t);
        if (c.StopPos != c.SavedStopPos)
            c.PositionsChanged = true;
    } else {
        PositionBalloon(t, p, Text("Die Audio-Stop-Position muss hinter der Audio-Start-Position liegen!\n"));
    }
    RepaintTrack(t);
}

void TFormAudioPlayerPro::ToolButtonAudioStartPosMouseDown(QObject* sender, Qt::MouseButton button)
{
    const int t = GetTrackOfSender(sender);
    if (t > 1 || button != Qt::RightButton || PlayListShown())
        return;
    AudioChannelInfo& c = Channels[t];
    // Removing the start means 0, the beginning of the file. No comparison with StopPos is made.
    c.StartPos = 0;
    RepaintTrack(t);
    if (c.StartPos != c.SavedStartPos)
        c.PositionsChanged = true;
}

void TFormAudioPlayerPro::ToolButtonAudioStopPosMouseDown(QObject* sender, Qt::MouseButton button)
{
    const int t = GetTrackOfSender(sender);
    if (t > 1 || button != Qt::RightButton || PlayListShown())
        return;
    AudioChannelInfo& c = Channels[t];
    // A removed stop position is stored as the full length, not as 0. StopPos thus stays
    // comparable with the play position in AudioStartPosExecute.
    c.StopPos = c.Length;
    ArmEndSync(t);
    RepaintTrack(t);
    if (c.StopPos != c.SavedStopPos)
        c.PositionsChanged = true;
}

void TFormAudioPlayerPro::AudioFullTrackLengthExecute(QObject* sender)
{
    const int t = GetTrackOfSender(sender);
    if (t > 1)
        return;
    AudioChannelInfo& c = Channels[t];
    // Resets both ends together but arms the sync only once, after StopPos has its final value.
    c.StartPos = 0;
    c.StopPos = c.Length;
    ArmEndSync(t);
    RepaintTrack(t);
    if (c.StartPos != c.SavedStartPos || c.StopPos != c.SavedStopPos)
        c.PositionsChanged = true;
}

// ---- sync point -----------------------------------------------------------------------------

void TFormAudioPlayerPro::AudioSyncPointExecute(QObject* sender)
{
    // Sets the sync point of the current step in this order: hold the track, write the field, read
    // it back, then update the graph. Nothing happens without a session or a current step.
    const int t = GetTrackOfSender(sender);
    TCarvelin* main = Main();
    if (t > 1 || !main || !main->Session)
        return;
    TShowTables& tables = main->Session->ShowTables;
    const int n = tables.GetCurrentProgNo(true);
    if (n < 1)
        return;
    AudioChannelInfo& c = Channels[t];
    // The track is held so that its position does not run on while the field is written and the
    // graph redrawn. Every path below reaches the matching ChannelPlay, and a track that was not
    // playing is not started.
    const bool wasPlaying = IsTrackPlaying(t);
    if (wasPlaying)
        Tracks.ChannelPause(t);
    c.SyncTime = GetPosition(t);

    // Through the field's rule: it checks the point, records the undo step and lets the step
    // before wait. A step that starts a file of the track has no sync point on it.
    if (tables.GetAudioAliasName(n, t).isEmpty())
        WriteCurrentStepField(tables.TableTimeline, TShowTables::AudioFieldName(QStringLiteral("AudioSyncPoint"), t),
                              SecondsToDateTime(c.SyncTime));

    TFormTimelineGraph* graph = ShownGraph();
    // The value is read back from the table after the write, so the graph is marked only when a
    // point is really stored. The step must be at least 2, because the marker belongs to the curve
    // of the step before it, n - 1.
    if (graph && tables.GetAudioSyncPoint(n, t) > 0 && n > 1 && graph->Graph.Built) {
        TTimelineGraph& g = graph->Graph;
        g.LightCurves[n - 1].SyncPointNext[t] = 1;
        g.SetSyncPointJumpTarget(n - 1);
        QPoint point;
        const bool ok = graph->Drawing.DrawSyncPointMarkers(n - 1, t, &point);
        // The marker comes to the middle of the first monitor.
        QScrollBar* bar = graph->ScrollBox->horizontalScrollBar();
        const int old = bar->value();
        // Scrolls by the marker's distance from the screen's middle. With the bar at 200, the
        // marker at 1500 and a half width of 960, the new value is 740.
        bar->setValue(point.x() - PrimaryScreenHalfWidth() + old);
        // Follows the scroll that really took place, as the bar limits its value to its range. In
        // the example the marker moves by 540 to 960; if the bar ends at 600 it moves by only 400
        // and the balloon points at 1100.
        point.rx() -= bar->value() - old;
        main->CloseBalloonTips(false);
        if (BalloonTipsOn()) {
            // The result of the drawing decides the message: the wait time when the point fits,
            // else the least time allowed. The steps after the balloons run in both cases.
            if (ok)
                main->ShowBalloonTipAtPixel(0, true, 3, ArrowFor(point.x()), point.y(), point.x(),
                                            Text("Der Audio-Synchronisations-Punkt wurde gesetzt!\nDie Wartezeit beträgt ") +
                                                g.FormatSyncPointWaitTime(n, t) + u'.',
                                            graph);
            else
                main->ShowBalloonTipAtPixel(
                    1, true, 3, ArrowFor(point.x()), point.y(), point.x(),
                    Text("Der gesetzte Audio-Synchronisations-Punkt ist fehlerhaft!\nDie Wartezeit darf nicht kleiner als ") +
                        FormatFloat(QStringLiteral("0.##########"), main->DefaultValues.MinTimer) + Text(" sec sein!"),
                    graph);
        }
        g.MarkSyncPointWaits(n - 1);
        ++graph->NewSyncPointCount;
        ReopenGraphBalloon();
        main->Session->State.SetDocumentModified(true);
    } else {
        // SyncTime keeps its value only together with a marked graph. Back at 0, it counts as no
        // sync point for the right button's handler.
        c.SyncTime = 0;
    }
    if (wasPlaying)
        Tracks.ChannelPlay(t);
    RepaintTrack(t);
    UpdateActionStates(2);
}

void TFormAudioPlayerPro::ToolButtonAudioSyncPointMouseDown(QObject* sender, Qt::MouseButton button)
{
    const int t = GetTrackOfSender(sender);
    TCarvelin* main = Main();
    if (t > 1 || button != Qt::RightButton || PlayListShown() || !main || !main->Session)
        return;
    AudioChannelInfo& c = Channels[t];
    // A SyncTime of 0 stands for no sync point, so there is nothing to remove.
    if (c.SyncTime == 0)
        return;
    const int n = main->Session->ShowTables.GetCurrentProgNo(true);
    // The graph is cleaned at n - 1, the same curve that AudioSyncPointExecute marked; step 1 has
    // no predecessor and skips this.
    if (TFormTimelineGraph* graph = ShownGraph(); graph && graph->Graph.Built && n > 1) {
        graph->Graph.LightCurves[n - 1].SyncPointNext[t] = 0;
        graph->Drawing.EraseSyncPointMarkers(n - 1, t);
        graph->Graph.ClearSyncPointJumpTarget(n - 1);
    }
    c.SyncTime = 0;
    main->Session->TableRules.RemoveAudioSyncPoint(n, t);
    // Must precede the notice below, which would otherwise be closed at once.
    main->CloseBalloonTips(false);
    ReopenGraphBalloon();
    RepaintTrack(t);
    UpdateActionStates(2);
}

// ---- modes and tags -------------------------------------------------------------------------

void TFormAudioPlayerPro::CheckBoxQuickStartClick(QObject* sender)
{
    // Ignored while the window is hidden. The new mode takes effect at the next PlayExecute; a
    // track already running is not touched.
    const int t = GetTrackOfSender(sender);
    if (t > 1 || !isVisible())
        return;
    Channels[t].QuickStart = CheckBoxQuickStart[t]->isChecked();
    UpdateActionStates(t);
}

void TFormAudioPlayerPro::CheckBoxUseLoopingClick(QObject* sender)
{
    const int t = GetTrackOfSender(sender);
    TCarvelin* main = Main();
    if (t > 1 || !isVisible())
        return;
    const bool checked = CheckBoxUseLooping[t]->isChecked();
    if (main && main->Session) {
        TShowTables& tables = main->Session->ShowTables;
        TSQLMemTable& timeline = tables.TableTimeline;
        // The flag belongs to a step that carries a file of the track; elsewhere nothing reads it.
        if (timeline.Active() && !timeline.IsEmpty() &&
            !tables.GetAudioAliasName(tables.GetCurrentProgNo(true), t).isEmpty())
            WriteCurrentStepField(timeline, TShowTables::AudioFieldName(QStringLiteral("AudioLooping"), t), checked);
        // The graph draws looping runs only when it is built: it is built anew.
        // (Closing the graph closes this window; the simulation's switch shows it again.)
        if (TFormTimelineGraph* graph = ShownGraph(); graph && checked != Channels[t].Looping) {
            // Step and simulation mode are read before the graph closes, since both have to be
            // restored afterwards.
            const int n = tables.GetCurrentProgNo(true);
            const bool simulation = GraphRun->RunState().SimulationMode;
            graph->close();
            graph->show();
            if (simulation) {
                graph->ScreenSimulationShowHideExecute(TShowHideSender::On);
            } else {
                show();
                raise();
            }
            // Returns to the step that was current before the rebuild.
            tables.GotoProgStep(n, true, false);
        }
    }
    Channels[t].Looping = checked;
    UpdateActionStates(t);
}

void TFormAudioPlayerPro::ID3TagsExecute(QObject* sender)
{
    const int t = GetTrackOfSender(sender);
    // Set before the range check; a negative track is stored as 0 because the field is unsigned.
    TagInfoTrack = std::uint8_t(std::max(0, int(t)));
    if (t > 1)
        return;
    TFormID3TagInfo info(Channels[t], DialogParent());
    // The dialog is modal and works with the track's channel data, so the display is repainted
    // after it returns.
    info.exec();
    RepaintTrack(t);
}

// ---- volume ---------------------------------------------------------------------------------

void TFormAudioPlayerPro::TrackBarVolumeChange(QObject* sender)
{
    // While volumeFollowing_ is set the slider's change is not passed on to the track, which keeps
    // a slider that is being adjusted to the stream from writing back to it.
    const int t = GetTrackOfSender(sender);
    if (t > 1 || volumeFollowing_)
        return;
    // Also with the sound off: the track bar is the volume the sound comes back with.
    Tracks.SetVolume(t, TrackBarVolume[t]->value());
    RepaintTrack(t);
}

void TFormAudioPlayerPro::UpDownVolumeClick(QObject* sender, bool next)
{
    const int t = GetTrackOfSender(sender);
    if (t > 1)
        return;
    // An empty result means there is no further step in this direction; volume and slider then
    // stay as they are.
    if (const std::optional<int> v = SteppedVolume(Tracks.GetVolume(t), next)) {
        Tracks.SetVolume(t, *v);
        // If this changes the slider, valueChanged runs TrackBarVolumeChange, which sets the same
        // volume once more.
        TrackBarVolume[t]->setValue(*v);
    }
    RepaintTrack(t);
}

void TFormAudioPlayerPro::SoundOnOffExecute(QObject* sender)
{
    const int t = GetTrackOfSender(sender);
    if (t > 1)
        return;
    AudioChannelInfo& c = Channels[t];
    c.SoundOn = !c.SoundOn;
    ShowSoundImage(t);
    // The slider is not moved when the sound goes off, so it remembers the volume: at 70 the track
    // gets 0 when switched off and 70 when switched on again.
    Tracks.SetVolume(t, c.SoundOn ? TrackBarVolume[t]->value() : 0);
    RepaintTrack(t);
}

// ---- waveform options -----------------------------------------------------------------------

void TFormAudioPlayerPro::CheckBoxNormalizedClick(QObject* sender)
{
    const int t = GetTrackOfSender(sender);
    if (t > 1)
        return;
    AudioChannelInfo& c = Channels[t];
    // The flag has to be set before InstallNormalizeDsp, which gets only the track number.
    c.Normalize = CheckBoxNormalized[t]->isChecked();
    // Removes the old filter and, when checked, installs a new one.
    Tracks.InstallNormalizeDsp(t);
    if (c.Normalize) {
        CheckBoxScaled[t]->setChecked(true);
        // Set by hand because setChecked emits no clicked signal, so CheckBoxScaledClick does not
        // run. Switching normalising off leaves the scaling on.
        c.Scaled = true;
    }
    DrawWaveForm(t);
    RepaintTrack(t);
    UpdateActionStates(2);
}

void TFormAudioPlayerPro::CheckBoxScaledClick(QObject* sender)
{
    const int t = GetTrackOfSender(sender);
    if (t > 1 || !isVisible())
        return;
    AudioChannelInfo& c = Channels[t];
    // Without a work picture there is nothing to draw the scaling into.
    if (!c.WaveFormBitmap)
        return;
    c.Scaled = CheckBoxScaled[t]->isChecked();
    if (c.WaveFormReady) {
        // Drawn anew from the level columns, not from the finished picture.
        c.WaveFormReady = false;
        FinishWaveForm(t);
        c.WaveFormReady = true;
    }
    RepaintTrack(t);
}

void TFormAudioPlayerPro::CheckBoxDrawAudioWaveFormsClick()
{
    // Tracks whose scan never began are skipped. Checking the box restarts an unfinished scan,
    // stopping the running one first; a finished waveform, or unchecking the box, needs only a
    // repaint.
    for (int t = 0; t < 2; ++t) {
        AudioChannelInfo& c = Channels[t];
        if (!c.WaveFormScanStarted)
            continue;
        if (CheckBoxDrawAudioWaveForms->isChecked() && !c.WaveFormReady) {
            EndScan(t);
            StartWaveFormScan(t);
        }
        RepaintTrack(t);
    }
}

// ---- keys -----------------------------------------------------------------------------------

void TFormAudioPlayerPro::FormKeyDown(QKeyEvent* event)
{
    // Multimedia keys are translated first, so the switch below and the graph both see the mapped
    // key. Keys the player does not use itself go to the graph.
    int key = event->key();
    Qt::KeyboardModifiers modifiers = event->modifiers();
    MapMultimediaKeys(key, modifiers);
    const bool ctrl = modifiers & Qt::ControlModifier;
    TCarvelin* main = Main();
    const TGraphRunState graph = GraphRun->RunState();
    const bool graphShown = ShownGraph() != nullptr || graph.Shown;
    const bool transport = PlayerTakesTransportKeys(graphShown, graph.SimulationMode, main && main->RemoteControlOpen,
                                                    main ? int(main->RemoteControlState.ShowState) : 0);
    // The track index for the editing keys (+, 8, 9, F11, F12); a negative value turns them off,
    // and so does a shown play list.
    const int single = SinglePlayingTrack(IsTrackPlaying(0), IsTrackPlaying(1));
    const bool listHidden = !PlayListShown();
    // Builds a new event, because the mapped key and modifiers exist only in the local variables.
    // Without a handler the key is dropped.
    const auto toGraph = [&] {
        if (GraphKeyDown) {
            QKeyEvent mapped(QEvent::KeyPress, key, modifiers, event->text());
            GraphKeyDown(&mapped);
        }
    };
    switch (key) {
    case Qt::Key_Space:
        if (!transport) {
            toGraph();
            break;
        }
        // Each track is decided on its own by its enabled buttons, Play before Pause. One press
        // can therefore start one track and pause the other.
        for (int t = 0; t < 2; ++t) {
            if (ToolButtonPlay[t]->isEnabled())
                PlayExecute(ToolButtonPlay[t]);
            else if (ToolButtonPause[t]->isEnabled())
                PauseExecute(ToolButtonPause[t]);
        }
        break;
    case Qt::Key_End:
        if (!transport) {
            toGraph();
            break;
        }
        for (int t = 0; t < 2; ++t)
            if (ToolButtonStop[t]->isEnabled())
                StopExecute(ToolButtonStop[t]);
        break;
    case Qt::Key_Plus:
        if (listHidden && single >= 0)
            AudioSyncPointExecute(ToolButtonAudioSyncPoint[single]);
        break;
    case Qt::Key_8:
        if (listHidden && single >= 0)
            AudioStartPosExecute(ToolButtonAudioStartPos[single]);
        break;
    case Qt::Key_9:
        if (listHidden && single >= 0)
            AudioStopPosExecute(ToolButtonAudioStopPos[single]);
        break;
    case Qt::Key_F8:
        for (int t = 0; t < 2; ++t)
            if (ToolButtonSoundOnOff[t]->isEnabled())
                SoundOnOffExecute(ToolButtonSoundOnOff[t]);
        break;
    case Qt::Key_F9:
    case Qt::Key_F10:
        // Moves the slider only; its valueChanged signal sets the track's volume. F10 passes true
        // for the direction, F9 false, and Ctrl is handed on to the rule.
        for (int t = 0; t < 2; ++t)
            if (TrackBarVolume[t]->isEnabled())
                TrackBarVolume[t]->setValue(VolumeKeyPosition(TrackBarVolume[t]->value(), key == Qt::Key_F10, ctrl));
        break;
    case Qt::Key_F11:
    case Qt::Key_F12:
        // Steps by half a second: from 10.0 s, F12 goes to 10.5 s and F11 to 9.5 s. With Ctrl held
        // neither key does anything.
        if (!ctrl && listHidden && single >= 0)
            Tracks.SetPosition(single, GetPosition(single) + (key == Qt::Key_F12 ? 0.5 : -0.5));
        break;
    default: toGraph(); break;
    }
    // Accepts the event in every case, also for keys without effect, so no focused control acts on
    // it as well.
    event->accept();
}
