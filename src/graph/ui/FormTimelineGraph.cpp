/*
 * Runs the window that draws a show's timeline as light curves and audio sections, lets the user
 * pick steps and change the looks, and drives a simulated run. Showing it leads through FormShow
 * to Build, which computes the graph and paints it into the canvas, unless the last picture is
 * still good; closing drops the data and asks for a new build. Mouse, wheel and keys come in
 * through eventFilter and mostly move the timeline table. SelectStep moves the highlight and
 * brings scroll position, actions and status bar after it. The run itself is in Run, to which this
 * window lends timer, flags and adapters.
 */
#include "graph/ui/FormTimelineGraph.h"

#include "app/MessageDlg.h"
#include "app/SettingFields.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/FormWait.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/TypedAheadKeys.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "audio/TrackDisplay.h"
#include "audio/WaveFormCache.h"
#include "audio/ui/FormAudioProperties.h"
#include "audio/ui/FormAudioPlayList.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "audio/ui/FormAudioRecorder.h"
#include "files/ShowSession.h"
#include "graph/GraphWindowRules.h"
#include "graph/ui/ScreenMonitors.h"
#include "graph/ui/SimulationRunViews.h"
#include "model/CodeTables.h"
#include "model/ShowTables.h"
#include "projector/MultimediaKeys.h"
#include "projector/ui/FormCOMPortMonitor.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormTimelineInfo.h"
#include "app/ui/VelEdits.h"
#include "reports/TimelineCheck.h"

#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The view of the picture in the scroll box: paints the visible part of the tiles with the
// transient marks over it.
class TGraphImage : public QWidget {
public:
    TGraphImage(TGraphCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas)
    {
        // Qt no longer clears the background before painting, so paintEvent has to cover the whole
        // exposed area; an image smaller than that area would leave old pixels standing.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QRect area = event->rect();
        // View and picture share their coordinates, so the exposed rectangle is both the part
        // asked from the canvas and the place where it is drawn.
        painter.drawImage(area.topLeft(), canvas_.Shown(area));
    }

private:
    TGraphCanvas& canvas_;
};

// Shown by ResourceFailure when Build cannot get the canvas size or the fade steps it needs.
const QString ResourceMessage = QStringLiteral(
    "Der Computer verfügt nicht über ausreichend System-Ressourcen,\num die grafische Darstellung "
    "der Timeline erzeugen zu können!\n\nLösungsvorschläge:\n- Verkleinern Sie in der virtuellen "
    "Fernbedienung die \"Zahl der Bilder beim Überblenden\"\n- Gönnen Sie Ihrem Computer mehr "
    "Hauptspeicher\n");

} // namespace

// Graph takes Source, Drawing takes Graph, and Picture takes both. C++ initialises members in the
// order of their declaration, whatever this list says, so the class must declare them in this
// sequence.
TFormTimelineGraph::TFormTimelineGraph(TCarvelin& window)
    : QDialog(&window, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint),
      Window(window), Source(window.Session->ShowTables, window.DefaultValues), Graph(Source),
      Drawing(Graph), GraphBitmap(window.DefaultValues.ColorBackground), Picture(Graph, Drawing)
{
    setObjectName(QStringLiteral("FormTimelineGraph"));
    setWindowTitle(QStringLiteral("Grafische Darstellung der Timeline"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The panels flow into rows at the width the window has, so that every text stands whole.
    StatusBar = new TGraphStatusBar(this);
    // Short cuts to the bar's own panels. ShowTimeReadout writes the last one, index 5;
    // StatusBarDrawPanel takes its base palette from the first.
    for (int i = 0; i < 6; ++i)
        StatusPanels[i] = StatusBar->Panels[i];
    layout->addWidget(StatusBar);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // The tool bar shows only the pictures; the captions are the menu texts and hints.
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setOrientation(Qt::Vertical);
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    row->addWidget(ToolBar);
    ScrollBox = new QScrollArea(this);
    // The bar is there at any picture width, because LeastFrameHeight and RuleClientHeight add its
    // height without asking whether it shows.
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ImageTimeline = new TGraphImage(GraphBitmap, ScrollBox);
    ImageTimeline->setObjectName(QStringLiteral("ImageTimeline"));
    // Without tracking Qt reports moves just while a button is held, and the time readout under a
    // freely moving mouse would stand still.
    ImageTimeline->setMouseTracking(true);
    ImageTimeline->setFocusPolicy(Qt::StrongFocus);
    // The scroll area leaves the size of its widget alone by default; Build gives the view the
    // size of the canvas.
    ScrollBox->setWidget(ImageTimeline);
    // A mark that comes or goes shows at once (the picture's coordinates are the view's).
    GraphBitmap.MarksChanged = [this](const QRect& area) { ImageTimeline->update(area); };
    row->addWidget(ScrollBox, 1);
    layout->addLayout(row, 1);
    // The picture's mouse, and the keys and the wheel wherever the focus is in the window.
    for (QObject* o : {static_cast<QObject*>(ImageTimeline), static_cast<QObject*>(ScrollBox),
                       static_cast<QObject*>(ScrollBox->viewport())})
        o->installEventFilter(this);
    BuildActions();

    // The destructor takes this pointer out again.
    Graph.View.Set(this);
    Drawing.Canvas = &GraphBitmap;
    // The run's clock: disabled until a run starts it.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(100);
    // The flag is asked at each tick, so clearing Run.ClockRunning silences the run even while the
    // QTimer itself goes on.
    connect(Timer, &QTimer::timeout, this, [this] {
        if (Run.ClockRunning)
            TimerOnTimer();
    });
    // One adapter serves the run as view, audio and remote control, the other as its screen. This
    // window owns both and the run gets bare pointers. FormShow hands RunWindows to the audio
    // player as well, which is why the destructor has to take it back there.
    RunWindows = std::make_unique<TSimulationRunWindows>(*this);
    RunScreen = std::make_unique<TSimulationScreenWindow>(*this);
    Run.View.Set(RunWindows.get());
    Run.Audio.Set(RunWindows.get());
    Run.Remote.Set(RunWindows.get());
    Run.Screen.Set(RunScreen.get());
    Drawing.WaveFormReader = [](const QString& path) { return ReadWaveFormCache(path); };
    FormCreate();
    RefreshActionStatesWhenDeactivated(this);
    Window.ActionStates->AddSource(this);
    Window.ConnectAction(TActionId::TimelineGraph, this, [this] { TimelineGraphExecute(); });
    // The "Nein" answers hold for the show they were given for.
    TDocumentState& document = Window.Session->State;
    // The state reports changes of several kinds; a change that leaves a document open keeps the
    // answers.
    connect(&document, &TDocumentState::Changed, this, [this, &document] {
        if (!document.DocumentOpen())
            declinedMoves_.clear();
    });
}

// One value for all instances of the window; each left click hands it to PickStep.
bool TFormTimelineGraph::AlternatePick = false;

// Takes back the pointers that objects outside this window hold to it or to its adapter. This must
// stand in the destructor body: RunWindows is a member and is destroyed right after it.
TFormTimelineGraph::~TFormTimelineGraph()
{
    Window.ActionStates->RemoveSource(this);
    Graph.View.Unset(this);
    if (FormAudioPlayerPro)
        FormAudioPlayerPro->GraphRun.Unset(RunWindows.get());
}

// Sets the flags so that the first showing makes a full build.
void TFormTimelineGraph::FormCreate()
{
    AdjustFormToScreen(this);
    RebuildNeeded = true;
    AudioOnlyRebuild = false;
    // Fills an empty list with 16 entries in the form name=hex value, ColorA light grey and ColorB
    // to ColorP dark grey. A list that already has entries is kept.
    if (CustomColors.isEmpty()) {
        CustomColors << QStringLiteral("ColorA=e0e0e0");
        for (char letter = 'B'; letter <= 'P'; ++letter)
            CustomColors << QStringLiteral("Color") + QChar(letter) + QStringLiteral("=404040");
    }
}

// For a hidden window show() brings a show event and with it FormShow and, where needed, a build.
// A window already visible is just brought to the front and activated.
void TFormTimelineGraph::TimelineGraphExecute()
{
    show();
    raise();
    activateWindow();
}

// Activates the graph and then raises the remote control, the player and the recorder above it,
// since the graph stays on top and would cover them. They are raised without being activated, so
// the keys remain with the graph.
void TFormTimelineGraph::TakeFocus()
{
    // A question standing keeps the focus and its place in front.
    if (QApplication::activeModalWidget())
        return;
    if (!isActiveWindow())
        activateWindow();
    QWidget* const inFront[] = {Window.FormRemoteControl.get(), FormAudioPlayerPro, Window.AudioRecorderWindow.get()};
    for (QWidget* w : inFront)
        if (w && w->isVisible())
            w->raise();
}

void TFormTimelineGraph::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. The picture is still there then and nothing is set up again.
    if (!event->spontaneous())
        FormShow();
}

// FormClose runs before the base class, while the window is still visible; its reminder about new
// synchronisation points asks isVisible and depends on this order. A refused close leaves the
// built graph untouched.
void TFormTimelineGraph::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    QDialog::closeEvent(event);
}

// The answer also binds the close() calls made in this class, because they go through closeEvent
// too.
bool TFormTimelineGraph::FormCloseQuery() { return !Window.RemoteControlOpen; }

// Takes the window back to the state before a build: run forgotten, tracks, curves and fade steps
// dropped, canvas emptied, RebuildNeeded set. Graph.Built goes down before the other windows are
// closed, so a refresh of the action states set off by their closing already reads the graph as
// not open (see ReadActionStates).
void TFormTimelineGraph::FormClose()
{
    TFormAudioPlayerPro* player = FormAudioPlayerPro;
    Run.Forget();
    RebuildNeeded = true;
    Graph.Built = false;
    Graph.Shown = false;
    // A shown recorder goes with the graph (which it no longer rebuilds), unless its preview
    // reopens the graph.
    if (Run.Recorder->Shown() && !Run.Recorder->GraphReopening())
        Run.Recorder->Close();
    QWidget* simulation = Window.FormRemoteControl ? Window.FormRemoteControl->ScreenSimulationWindow : nullptr;
    if (simulation && simulation->isVisible())
        simulation->close();
    // A player playing a list goes on without the graph.
    const bool playListShown = player && player->PlayListWindow && player->PlayListWindow->isVisible();
    // A player that is already on its way out (Closing) is not closed a second time.
    if (player && player->isVisible() && !player->Closing && !playListShown)
        player->CloseForShowWindows();
    for (Vector<AudioTrack>& runs : Graph.AudioTracks)
        runs.Clear();
    Graph.LightCurves.Clear();
    Graph.FadeSteps.Clear();
    Window.CloseBalloonTips(false);
    GraphBitmap.Resize(QSize());
    HighlightedStep = 0;
    // NewSyncPointCount is set to 0 by a successful build and again below, so the points set
    // during one showing bring one reminder at most.
    if (isVisible() && NewSyncPointCount > 0)
        MessageDlgEx(QStringLiteral("Da neue Audio-Synchronisations-Punkte gesetzt\nwurden, sollten Sie den "
                                    "Timeline-Check wiederholen!"),
                     mtInformation, mbOK);
    NewSyncPointCount = 0;
}

void TFormTimelineGraph::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // The graph action comes back once the window is gone.
    if (!event->spontaneous())
        Window.UpdateActionStates(true);
}

// A closed window needs nothing here, as FormClose has set RebuildNeeded. For a visible one
// FormShow is called directly, because no show event will come. AudioOnlyRebuild is left as the
// caller set it, so it can still limit the build to the audio part.
void TFormTimelineGraph::RebuildIfVisible()
{
    if (!isVisible())
        return;
    RebuildNeeded = true;
    FormShow();
}

// Passed on by Build to its long steps as their progress callback; without a wait window the
// reports are dropped.
void TFormTimelineGraph::Progress(int position, int count, const QString& text)
{
    if (FormWait)
        FormWait->ShowProgress(position, count, text);
}

// Prepares a showing. With a good picture it just sets the flags; otherwise it stops any run,
// builds, places the window, selects step 1 and lets the audio tracks be checked. showEvent and
// RebuildIfVisible call it.
void TFormTimelineGraph::FormShow()
{
    if (FormLongMessage && FormLongMessage->isVisible())
        FormLongMessage->close();
    Graph.Built = true;
    Graph.Shown = true;
    if (!RebuildNeeded && !AudioOnlyRebuild)
        return;
    // The questions asked during a build run their own event loop, so a second call can come in
    // while the first is at work; it is dropped. While building_ is set CurvesExist answers false
    // as well, which keeps selection, mouse and drawing away from half-built data.
    if (building_)
        return;
    building_ = true;
    // The build's moved terminating functions and the audio checks' additions are one action.
    const TUndoAction action(Window.Session->UndoHistory);
    const bool remoteVisible = Window.FormRemoteControl && Window.FormRemoteControl->isVisible();
    if (Window.DefaultValues.ShowTimelineInfo && remoteVisible && Window.FormTimelineInfo)
        Window.FormTimelineInfo->show();
    if (FormWait)
        FormWait->show();
    // Decided before Place runs, because RuleClientHeight counts the tool bar's height just when
    // the bar shows.
    ToolBar->setVisible(!remoteVisible);
    SetBusyCursor(true);
    // The frame, border and all, spans the screen's width.
    if (QScreen* screen = MonitorScreen(0))
        resize(screen->geometry().width() - (WindowFrame(this).width() - width()), height());
    // The run is stopped before Build: a tick of the clock must not work with curves and fade
    // steps that are being replaced.
    RunStarted = RunPaused = RunEnding = false;
    Run.Halt = TRunHalt::None;
    Run.ClockRunning = false;
    Timer->stop();

    const bool built = Build();

    if (built) {
        // The run drives the tracks a program-controlled recording leaves free.
        const int recording = ProgramRecordingTrack(*Graph.Recorder);
        // Tracks are numbered 0 and 1. A recording on track 0 leaves the range 1 to 1, one on
        // track 1 leaves 0 to 0, and any other value leaves both, 0 to 1.
        Run.FirstRunTrack = recording == 0 ? 1 : 0;
        Run.LastRunTrack = recording == 1 ? 0 : 1;
        // Red: not-XORed it stands out on light and dark grounds alike.
        Run.CursorColor = 0x0000FF;
        if (FormAudioPlayerPro)
            FormAudioPlayerPro->GraphRun.Set(RunWindows.get());
        Place();
        HighlightedStep = 0;
        CurrentProgNo = 1;
        // Has to be cleared before the next calls: with building_ set CurvesExist is false, so
        // UpdateActionStates would see no curves and SelectStep would return without a highlight.
        building_ = false;
        UpdateActionStates();
        Window.Session->ShowTables.GotoProgStep(1, true, false);
        SelectStep(1, false);
        // First greater than Last means that there is no track to check. Rebuilds of the audio
        // part alone and quiet ones skip the check too.
        if (Graph.Tracks.First <= Graph.Tracks.Last && !AudioOnlyRebuild && !QuietRebuild)
            Window.Session->TimelineCheck.CheckAudioTracks(Graph.Tracks.First, Graph.Tracks.Last);
        // Cleared after a successful build alone, so a failed one is tried again at the next
        // showing.
        RebuildNeeded = false;
        NewSyncPointCount = 0;
    }
    SetBusyCursor(false);
    if (FormWait)
        FormWait->close();
    // For the failed build, which did not pass the place above where the flag is cleared.
    building_ = false;
    Window.UpdateActionStates(true);
    // Comes last, when the window has its final place and the wait window is gone, because the
    // balloon tips are set at screen positions taken from the picture.
    if (built && isVisible())
        FormPaint();
}

// Reports the failure and closes the window, where FormClose drops what was built so far. The
// result is false in each case, so Build can return it directly.
bool TFormTimelineGraph::ResourceFailure()
{
    MessageDlgEx(ResourceMessage, mtError, mbOK);
    close();
    return false;
}

// Computes the graph and paints it. A full build makes the light curves, sizes the canvas in both
// directions and draws all parts; an audio-only build keeps curves, light band and width, and
// renews the audio part at a new height. False means that the canvas or the fade steps could not
// be had and the window was told to close.
bool TFormTimelineGraph::Build()
{
    const TDefaultValues& d = Window.DefaultValues;
    TShowTables& tables = Window.Session->ShowTables;
    // An audio-only build needs curves to keep. Without them the build is full, whatever the flag
    // says.
    const bool full = !AudioOnlyRebuild || !Graph.LightCurves.IsAllocated();
    const auto progress = [this](int p, int c, const QString& t) { Progress(p, c, t); };

    // Step 4 of the frame: the track range.
    Source.SetTrackRange(GraphTrackRange(tables.CountAudioFiles(0), tables.CountAudioFiles(1),
                                         ProgramRecordingTrack(*Graph.Recorder)));
    Picture.Colours = {std::uint32_t(d.ColorBackground), std::uint32_t(d.ColorLightcurveOne),
                       std::uint32_t(d.ColorLightcurveTwo), std::uint32_t(d.ColorLightcurveEmbedded)};
    GraphBitmap.SetBackground(Picture.Colours.Background);
    QFont font = this->font();
    font.setPointSize(ClampGraphFontSize(d.FontSizeTimelineGraph));
    Picture.Font = font;
    Picture.BitmapsDir = Window.BitmapsDir;
    Picture.BitmapScale = Window.BitmapScale;
    // Colours, font and bitmap settings are taken anew at each build, as the user may have changed
    // them since the last one. Prepare follows once they are all in place.
    Picture.Prepare();

    if (full)
        Graph.BuildLightCurves(progress); // steps 1 and 2
    Graph.BuildAudioTracks(progress);     // step 3

    // Measured after FormShow has set the window's width, because the width of the picture depends
    // on it.
    const int clientWidth = ScrollBox->viewport()->width();
    if (full) {
        Picture.ApplyLooks();
        // The canvas is sized after the curves and the audio tracks have been computed, since its
        // measures come from them, and before the first drawing.
        if (!GraphBitmap.Resize(QSize(Picture.PictureWidth(clientWidth), Picture.PictureHeight())))
            return ResourceFailure();
        Picture.DrawLightBand(progress);
    } else if (!GraphBitmap.SetHeight(Picture.PictureHeight())) {
        // The audio-only build changes just the height, so the light band already painted need not
        // be drawn again.
        return ResourceFailure();
    }
    Picture.DrawAudioSections();
    Picture.DrawRecordingRange();
    // Asked between the sections and the function pictures: an accepted move changes functions in
    // the tables and has the sections built and drawn again, and the function pictures below are
    // then painted once, for the final state.
    AskTerminatingMoves();
    Picture.DrawAudioFunctionPictures(progress);
    if (full)
        Picture.DrawTimeAxis();
    Picture.DrawCrossLines();
    // The view gets the size of the canvas, which keeps its coordinates equal to those of the
    // picture for painting, marks and screen positions.
    ImageTimeline->resize(GraphBitmap.Size());
    ReassignPicture();

    if (full) {
        // Fade steps are addressed by picture column (UpdateActionStates reads them at
        // CursorColumn), so they need the final width of the canvas.
        if (!Graph.BuildFadeSteps(GraphBitmap.Size().width(), progress))
            return ResourceFailure();
    } else {
        // The fade steps of the last full build stay; just the marks that a recording left in them
        // are removed and set again.
        Graph.ClearRecordingFrames();
        Graph.MarkRecordingFrames();
    }
    ReassignPicture();
    return true;
}

// Runs whose audio ends away from their terminating function: one question per run and build;
// the functions the user lets move go in one undo step, then the audio part is built again.
void TFormTimelineGraph::AskTerminatingMoves()
{
    // Without the user's wish for this hint, or in a quiet rebuild, nothing is asked and nothing
    // is moved.
    if (!Window.DefaultValues.ShowHintForTerminatingAudioFct || QuietRebuild)
        return;
    TShowTables& tables = Window.Session->ShowTables;
    // The accepted moves are collected and made after the last question, so the tables stay
    // unchanged while the list is still being gone through.
    std::vector<TTerminatingMove> accepted;
    for (const TTerminatingMove& m : Picture.TerminatingMoves()) {
        // A question answered "Nein" is not asked again; a move whose "Ja" would leave the audio
        // checks more to find (a function overwritten or passed, a neighbour's function met at
        // one dissolve, also that of a recording's range still to be written) is not offered.
        const std::array<int, 4> question{m.Track, m.FirstStep, m.AudioEndStep, m.EndFunctionStep};
        if (declinedMoves_.count(question) > 0 ||
            !AudioFunctionMayMove(tables, m.Track, m.EndFunctionStep, m.Target, PendingRecordingFunctions(m.Track)))
            continue;
        const int answer = MessageDlgEx(m.Question(), mtConfirmation, mbYes | mbNo | mbCancel);
        // Cancel neither moves the function nor is remembered, so the question returns at the next
        // build. A "Nein" is kept under track, first step, end step of the audio and step of the
        // function: after a "Nein" to 0, 3, 9, 12 the same four numbers stay silent, while audio
        // that later ends at step 10 gives 0, 3, 10, 12 and is asked about again.
        if (answer == mrYes)
            accepted.push_back(m);
        else if (answer == mrNo)
            declinedMoves_.insert(question);
    }
    // With a false result the audio part stays as Build has drawn it.
    if (!MoveTerminatingAudioFunctions(Window.Session->TableRules, accepted))
        return;
    Graph.BuildAudioTracks([this](int p, int c, const QString& t) { Progress(p, c, t); });
    Picture.DrawAudioSections();
    Picture.DrawRecordingRange();
}

// Gives, by step number, the functions that a program-controlled recording on this track has still
// to write. The tables do not hold them yet, so AskTerminatingMoves passes them to
// AudioFunctionMayMove separately. The map is empty for the other track and for other kinds of
// recording.
std::map<int, std::vector<int>> TFormTimelineGraph::PendingRecordingFunctions(int track) const
{
    std::map<int, std::vector<int>> pending;
    const TGraphRecorder& recorder = *Graph.Recorder;
    if (recorder.ControlMode() != rcmProgram || recorder.RecordChannel() != track)
        return pending;
    // A start or stop step of 0 or less counts as not set and gives no entry.
    if (recorder.StartProgNo() > 0)
        pending[recorder.StartProgNo()].assign(TAudioRecorder::StartFunctions.begin(), TAudioRecorder::StartFunctions.end());
    if (recorder.StopProgNo() > 0)
        pending[recorder.StopProgNo()].assign(TAudioRecorder::StopFunctions.begin(), TAudioRecorder::StopFunctions.end());
    return pending;
}

// The least height of the whole frame, handed to the placement by Place. It is the title bar and
// borders plus the largest of three minimums: with a frame 39 taller than the client, bars of 60,
// a minimum height of 0 and a size hint of 45 the result is 39 + 60 = 99.
int TFormTimelineGraph::LeastFrameHeight() const
{
    // The status bar (the current step) and the scroll bar stay whole: squeezed below the remote
    // control the window covers as little of it as it can.
    const int frameExtra = WindowFrame(this).height() - height();
    // The status bar with as many rows as at its least width, where the window may be narrowed.
    const int bars = StatusBar->LeastWidthHeight() + 2 * ScrollBox->frameWidth() +
                     ScrollBox->horizontalScrollBar()->sizeHint().height();
    return frameExtra + std::max({bars, minimumHeight(), minimumSizeHint().height()});
}

// The client height that shows the whole picture or the whole tool bar, whichever is taller, plus
// the status bar. A canvas 500 high with a box frame of 1 and a scroll bar of 17 needs 519; with a
// tool bar of 400 and a status bar of 22 the result is 541. A canvas 200 high needs 219, so the
// tool bar decides and the result is 422.
int TFormTimelineGraph::RuleClientHeight() const
{
    // The scroll box's frame and its horizontal scroll bar (the picture is wider than the screen
    // or 50 wider than the client), taken from the controls: the layout has not run yet.
    // A short picture (a show without audio) leaves the window lower than the tool bar of
    // pictures: the window keeps every tool button reachable.
    const int pictureHeight = GraphBitmap.Size().height() + 2 * ScrollBox->frameWidth() +
                              ScrollBox->horizontalScrollBar()->sizeHint().height();
    // isVisibleTo tells whether the bar would show along with its window, so the answer holds even
    // while the window itself is not on the screen.
    const int toolBarHeight = ToolBar->isVisibleTo(this) ? ToolBar->sizeHint().height() : 0;
    return std::max(pictureHeight, toolBarHeight) + StatusBar->sizeHint().height();
}

// Gathers the measures of screen, frame and neighbouring windows, has TimelineGraphPlacement work
// out the rectangle, and applies its position and height. The width stays as FormShow set it.
// Without a screen the window stays where it is.
void TFormTimelineGraph::Place()
{
    QScreen* screen = MonitorScreen(0);
    if (!screen)
        return;
    // The height by rule comes first, since the frame size passed to the placement is taken from
    // the window after this call.
    resize(width(), RuleClientHeight());
    const QSize frameExtra = WindowFrame(this).size() - size();
    TGraphPlacementInput in;
    in.Screen = screen->geometry();
    in.WorkArea = Window.GetWorkArea();
    in.Frame = size() + frameExtra;
    in.LeastHeight = LeastFrameHeight();
    TFormRemoteControl* remote = Window.FormRemoteControl.get();
    in.RemoteControlVisible = remote && remote->isVisible();
    if (in.RemoteControlVisible) {
        in.TickerVisible = Window.FormTimelineInfo && Window.FormTimelineInfo->isVisible();
        if (in.TickerVisible)
            in.TickerTop = WindowFrame(Window.FormTimelineInfo.get()).top();
        // QRect::bottom is the last row inside, so 1 is added to get the first free one: a frame
        // from row 100 with height 300 has bottom 399, and the space below it starts at 400.
        in.LowestBottom = WindowFrame(remote).bottom() + 1;
        // The simulation screen and the port monitor push the limit further down when they are
        // visible and reach lower than the remote control.
        for (QWidget* w : {remote->ScreenSimulationWindow,
                           static_cast<QWidget*>(Window.FormCOMPortMonitor.get())})
            if (w && w->isVisible())
                in.LowestBottom = std::max(in.LowestBottom, WindowFrame(w).bottom() + 1);
    } else if (Window.DBGridTimeline) {
        // With no remote control in sight the main window's timeline grid serves as reference, by
        // the screen row of its upper edge.
        in.TimelineGridTop = Window.DBGridTimeline->mapToGlobal(QPoint(0, 0)).y();
    }
    const QRect r = TimelineGraphPlacement(in);
    MoveWindowFrame(this, r.topLeft());
    // The rectangle describes the frame but resize sets the client, so the frame's surplus is
    // taken off: a height of 600 with a surplus of 39 gives a client of 561.
    resize(width(), r.height() - frameExtra.height());
    if (in.RemoteControlVisible)
        remote->KeepControlsFree();
}

// Draws nothing itself: it gives one hint at most after a build. Open warnings of the timeline
// check come first and end the method; otherwise the hint about timeline pauses may follow.
void TFormTimelineGraph::FormPaint()
{
    Window.CloseBalloonTips(false);
    const QPoint at = ScreenPointOf(QPoint(Graph.TimeOriginColumn, Picture.Rows.ThumbnailLine));
    const int warnings = Window.Session->TimelineCheck.TimelineCheckWarningCount;
    if (warnings > 0) {
        const QString text =
            QStringLiteral("Die Timeline hat noch ") + QString::number(warnings) +
            QStringLiteral(" Warnung(en)!\nDie grafische Darstellung der Timeline ist möglicherweise "
                           "fehlerhaft!\nWiederholen Sie den Timeline-Check, überprüfen Sie dabei "
                           "insbesondere alles\nin Zusammenhang mit Audio-Tracks und "
                           "Audio-Synchronisations-Punkten!");
        // With balloon tips switched off the warning still comes, as a message box. The pause hint
        // further down is left out in that case.
        if (Window.MenuUseBalloonTips->isChecked())
            Window.ShowBalloonTipAtPixel(blnWarning, true, 0, blnArrowTopLeft, at.y(), at.x(), text, this);
        else
            MessageDlgEx(text, mtWarning, mbOK);
        return;
    }
    // The pause hint is given once and not while the remote control is visible.
    if (pauseHintShown_ || !Window.FormRemoteControl || Window.FormRemoteControl->isVisible() ||
        !Window.MenuUseBalloonTips->isChecked())
        return;
    for (int t = 0; t < 2; ++t) {
        const Vector<AudioTrack>& runs = Graph.AudioTracks[t];
        if (runs.Count() == 0)
            continue;
        // Runs go by the vector's own bounds, which are read after an empty track has been
        // skipped; sections count from 1. The first section with a pause is enough and ends the
        // search on both tracks.
        for (int r = runs.Low(); r <= runs.High(); ++r)
            for (int a = 1; a <= runs[r].SectionCount; ++a)
                if (runs[r].TrackSections[a].HasTimelinePause) {
                    pauseHintShown_ = true;
                    Window.ShowBalloonTipAtPixel(
                        blnInfo, true, 0, blnArrowTopLeft, at.y(), at.x(),
                        QStringLiteral("In der Timeline gibt es Audio-Tracks oder Abschnitte davon,\n"
                                       "die Timeline-Pausen enthalten. Solche Audio-Tracks können\n"
                                       "nicht in ihrer wahren zeitlichen Länge dargestellt werden!"),
                        this);
                    return;
                }
    }
}

// ---- the picture's view ------------------------------------------------------------------------

void TFormTimelineGraph::DrawSyncMarkers(int n, int track, int /*waitColumn*/, int /*jumpColumn*/)
{
    Drawing.DrawSyncPointMarkers(n, track);
}

// Removes the marks, tells the run that its own are gone, and forgets the highlight. The three
// belong together: marks are toggled, so if HighlightedStep were kept, the next SelectStep would
// draw the old highlight again where it means to erase it.
void TFormTimelineGraph::ReassignPicture()
{
    GraphBitmap.ClearMarks();
    Run.MarksCleared();
    HighlightedStep = 0;
    ImageTimeline->update();
}

// ---- actions and menus ---------------------------------------------------------------------------

void TFormTimelineGraph::BuildActions()
{
    using A = TGraphActionId;
    for (size_t i = 0; i < GraphActionCount; ++i) {
        const A id = A(i);
        auto* action = new QAction(GraphActionCaption(id), this);
        action->setObjectName(GraphActionName(id));
        action->setToolTip(GraphActionHint(id));
        action->setStatusTip(GraphActionHint(id));
        // UpdateActionStates enables an action later, and just when ConnectAction has given it a
        // handler.
        action->setEnabled(false);
        Actions[i] = action;
    }
    // The draw mode: one of two, not stored.
    auto* mode = new QActionGroup(this);
    // The group is exclusive by default: checking one action unchecks the other, which is why
    // DrawMode needs to ask just one of them.
    for (A id : {A::DrawRectangle, A::DrawPolygon}) {
        Action(id)->setCheckable(true);
        mode->addAction(Action(id));
    }
    Action(A::DrawRectangle)->setChecked(true);
    ConnectAction(A::DrawRectangle, [this] { DrawRectangleExecute(); });
    ConnectAction(A::DrawPolygon, [this] { DrawPolygonExecute(); });
    // The id is captured by value, since the loop variable no longer exists when the action fires.
    for (A id : {A::SetColorBackground, A::SetColorLightcurveOne, A::SetColorLightcurveTwo,
                 A::SetColorLightcurveEmbedded})
        ConnectAction(id, [this, id] { SetColorExecute(id); });
    ConnectAction(A::SetDefaultColors, [this] { SetDefaultColorsExecute(); });
    ConnectAction(A::SetFontSize, [this] { SetFontSizeExecute(); });
    ConnectAction(A::ScreenSimulationShowHide, [this] { ScreenSimulationShowHideExecute(TShowHideSender::Toggle); });
    ConnectAction(A::ScreenSimulationNext, [this] { ScreenSimulationNextExecute(); });
    ConnectAction(A::ScreenSimulationPrev, [this] { ScreenSimulationPrevExecute(); });
    ConnectAction(A::ScreenSimulationPause, [this] { ScreenSimulationPauseExecute(); });
    ConnectAction(A::ScreenSimulationEnd, [this] { ScreenSimulationEndExecute(); });
    // A click flips the checked state of such an action by itself; UpdateActionStates afterwards
    // sets it to what really holds.
    for (A id : {A::ScreenSimulationShowHide, A::TimelineGraphShowAudioPlayer, A::TimelineGraphShowAudioRecorder,
                 A::ScreenSimulationPause})
        Action(id)->setCheckable(true);

    // Puts a disabled entry on top of the menu as its title. The entry is returned because the
    // light and audio titles name the current step and are written anew at each right click.
    const auto header = [](QMenu* menu, const QString& text) {
        QAction* caption = menu->addAction(text);
        caption->setEnabled(false);
        menu->addSeparator();
        return caption;
    };
    PopupMenuTLGOptions = new QMenu(this);
    PopupMenuTLGOptions->setObjectName(QStringLiteral("PopupMenuTLGOptions"));
    header(PopupMenuTLGOptions, OptionsMenuCaption());
    PopupMenuTLGOptions->addAction(Action(A::DrawRectangle));
    PopupMenuTLGOptions->addAction(Action(A::DrawPolygon));
    PopupMenuTLGOptions->addSeparator();
    for (A id : {A::SetColorBackground, A::SetColorLightcurveOne, A::SetColorLightcurveTwo,
                 A::SetColorLightcurveEmbedded})
        PopupMenuTLGOptions->addAction(Action(id));
    PopupMenuTLGOptions->addAction(Action(A::SetFontSize));
    PopupMenuTLGOptions->addSeparator();
    PopupMenuTLGOptions->addAction(Action(A::SetDefaultColors));

    PopupMenuTLGLight = new QMenu(this);
    PopupMenuTLGLight->setObjectName(QStringLiteral("PopupMenuTLGLight"));
    CaptionLight = header(PopupMenuTLGLight, LightMenuCaption(0));
    PopupMenuTLGLight->addAction(Action(A::TimelineGraphEditDissolveProperties));
    // The timeline editor's position-marker actions.
    PopupMenuTLGLight->addSeparator();
    for (TActionId id : {TActionId::TimelinePrevPositionMarker, TActionId::TimelineNextPositionMarker,
                         TActionId::TimelineTogglePositionMarker, TActionId::TimelineDeleteAllPositionMarkers})
        PopupMenuTLGLight->addAction(Window.Action(id));

    PopupMenuTLGAudio = new QMenu(this);
    PopupMenuTLGAudio->setObjectName(QStringLiteral("PopupMenuTLGAudio"));
    CaptionAudio = header(PopupMenuTLGAudio, AudioMenuCaption(0, 0));
    for (A id : {A::TimelineGraphPlayAudio, A::TimelineGraphSearchAudio, A::TimelineGraphRemoveAudio,
                 A::TimelineGraphEditAudioProperties, A::TimelineGraphRemoveAudioSyncPoint})
        PopupMenuTLGAudio->addAction(Action(id));

    const auto tool = [this](A id, const char* name) {
        ToolBar->addAction(Action(id));
        if (QWidget* button = ToolBar->widgetForAction(Action(id)))
            button->setObjectName(QString::fromLatin1(name));
    };
    tool(A::DrawRectangle, "ToolButtonDrawRectangle");
    tool(A::DrawPolygon, "ToolButtonDrawPolygon");
    ToolBar->addSeparator();
    tool(A::ScreenSimulationShowHide, "ToolButtonScreenSimulationShowHide");
    tool(A::ScreenSimulationPrev, "ToolButtonScreenSimulationPrev");
    tool(A::ScreenSimulationNext, "ToolButtonScreenSimulationNext");
    tool(A::ScreenSimulationPause, "ToolButtonScreenSimulationPause");
    tool(A::ScreenSimulationEnd, "ToolButtonScreenSimulationEnd");
    ToolBar->addSeparator();
    tool(A::TimelineGraphShowLegend, "ToolButtonShowLegend");
    tool(A::TimelineGraphShowAudioPlayer, "ToolButtonShowAudioPlayer");
    tool(A::TimelineGraphShowAudioRecorder, "ToolButtonShowAudioRecorder");
    ConnectContextActions();
}

void TFormTimelineGraph::LoadImageLists(const QString& bitmapsDir)
{
    loadedImages_ = LoadImageListFolder(bitmapsDir + QStringLiteral("TLG/ImageList"), ImageList, ImageListDisabled,
                                        &ImageListMenu);
    SetToolBarImages(*ToolBar, ImageList, ImageListDisabled, loadedImages_);
    // The switches now show their pictures of the off state.
    const QStringList names = FolderImageNames(QStringLiteral("TLG/ImageList"));
    // The number is the position of the action's name in the folder's list of names, the same
    // numbering that ShowSwitchImage compares with. A name that is not found gives -1, so the
    // first image from 0 up counts as a change.
    playerImageShown_ = int(names.indexOf(GraphActionName(TGraphActionId::TimelineGraphShowAudioPlayer)));
    recorderImageShown_ = int(names.indexOf(GraphActionName(TGraphActionId::TimelineGraphShowAudioRecorder)));
}

// Changes the icon when another image is due and notes it in shown, so repeated refreshes cost
// nothing. The image number is a position in the folder's names, not in the loaded list; it is
// turned into a name, and the name into the index of the loaded picture.
void TFormTimelineGraph::ShowSwitchImage(TGraphActionId id, int image, int& shown)
{
    if (image == shown)
        return;
    const QString name = FolderImageNames(QStringLiteral("TLG/ImageList")).value(image);
    Action(id)->setIcon(ImageListIcon(ImageList, ImageListDisabled, loadedImages_.Index(name)));
    shown = image;
}

// Connects the handler and marks the action as handled. Without this mark UpdateActionStates keeps
// the action disabled, whatever DecideGraphActionStates says.
void TFormTimelineGraph::ConnectAction(TGraphActionId id, std::function<void()> handler)
{
    handled_[size_t(id)] = true;
    connect(Action(id), &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

// The guard before curves are read by step number. It is false without curves, with no steps, and
// during a build. When it is true, steps 1 to Graph.LastProgNo can be read.
bool TFormTimelineGraph::CurvesExist() const
{
    return Graph.LightCurves.IsAllocated() && Graph.LastProgNo > 0 && !building_;
}

// Collects the state of run, player, recorder, remote control and current step, lets
// DecideGraphActionStates judge it, and applies the result to the actions. New rules belong in
// that function. A hidden window is left as it is.
void TFormTimelineGraph::UpdateActionStates()
{
    if (!isVisible())
        return;
    TShowTables& tables = Window.Session->ShowTables;
    TFormAudioPlayerPro* player = FormAudioPlayerPro;
    TFormRemoteControl* remote = Window.FormRemoteControl.get();
    QWidget* simulation = remote ? remote->ScreenSimulationWindow : nullptr;
    const int n = CurrentProgNo;
    const bool curves = CurvesExist() && n >= 1 && n <= Graph.LastProgNo;

    StepHasAudioFile = curves && !tables.GetAudioAliasName(n, PopupAudioTrack).isEmpty();
    PlayingStepHasAudioFile = false;
    // Where the step has no file of its own on the track of the last audio menu, an earlier start
    // may still be playing; the step found must itself have a file name.
    if (curves && !StepHasAudioFile) {
        const int playing = tables.FindPlayingAudioFileStep(n, PopupAudioTrack);
        PlayingStepHasAudioFile = playing > 0 && !tables.GetAudioAliasName(playing, PopupAudioTrack).isEmpty();
    }

    TGraphActionInput in;
    // The recorder is shown and records, pauses or previews.
    const int recorderState = Graph.Recorder->RecorderState();
    in.Busy = Run.Recorder->Shown() && (recorderState == 2 || recorderState == 3 || recorderState == 5);
    in.Sim = simulation && simulation->isVisible();
    in.W = player && (player->Channels[0].WaitingForSync || player->Channels[1].WaitingForSync);
    // The two bounds are tested before the column is used as an index, as the cursor can lie
    // outside the fade steps.
    in.F = curves && Graph.FadeSteps.IsAllocated() && CursorColumn >= Graph.FadeSteps.Low() &&
           CursorColumn <= Graph.FadeSteps.High() && Graph.FadeSteps[CursorColumn].PauseFrame;
    in.RC = remote && remote->isVisible();
    in.SimulationMode = SimulationMode;
    in.RunStarted = RunStarted;
    in.RunPaused = RunPaused;
    in.RunEnding = RunEnding;
    in.RewindAllowed = RewindAllowed;
    in.Rewinding = Rewinding;
    in.Halted = RunStarted && Run.Halt != TRunHalt::None;
    in.RewindStop = RunStarted && Run.Halt == TRunHalt::Rewound;
    in.SoundLostWait = RunStarted && Run.Halt == TRunHalt::SyncWait && player && player->Library->DeviceLost();
    in.CurvesExist = curves;
    in.CurrentProgNo = n;
    in.LastProgNo = Graph.LastProgNo;
    in.Null = curves && Graph.LightCurves[n].NullRowFlag;
    // Step 1 has no predecessor, so the index never falls below 1 here.
    in.PreviousNull = curves && n > 1 && Graph.LightCurves[n - 1].NullRowFlag;
    in.StepHasAudioFile = StepHasAudioFile;
    in.PlayingStepHasAudioFile = PlayingStepHasAudioFile;
    in.HasSyncPoint = curves && (tables.GetAudioSyncPoint(n, 0) > 0 || tables.GetAudioSyncPoint(n, 1) > 0);
    in.AudioPlayerShown = AudioPlayerShown;
    // Pressed only while the recorder it opened is open: a recorder closed by its own "Schließen"
    // releases it.
    in.AudioRecorderShown = AudioRecorderShown && Run.Recorder->Shown();
    const TGraphActionStates s = DecideGraphActionStates(in);

    using A = TGraphActionId;
    for (size_t i = 0; i < GraphActionCount; ++i) {
        // An action whose handler is not built yet stays disabled.
        Actions[i]->setEnabled(s.Enabled[i] && handled_[i]);
    }
    // setChecked emits toggled but not triggered, so none of the handlers connected in
    // ConnectAction runs from these calls.
    Action(A::ScreenSimulationShowHide)->setChecked(s.SimulationShowHidePressed);
    Action(A::ScreenSimulationPause)->setChecked(s.PausePressed);
    Action(A::TimelineGraphShowAudioPlayer)->setChecked(s.PlayerPressed);
    Action(A::TimelineGraphShowAudioRecorder)->setChecked(s.RecorderPressed);
    ShowSwitchImage(A::TimelineGraphShowAudioPlayer, s.PlayerImage, playerImageShown_);
    ShowSwitchImage(A::TimelineGraphShowAudioRecorder, s.RecorderImage, recorderImageShown_);
    // The three switches' hints tell what a click does, in the tool tip and the status bar.
    const std::pair<A, QString> hints[] = {{A::ScreenSimulationShowHide, s.SimulationShowHideHint},
                                           {A::TimelineGraphShowAudioPlayer, s.PlayerHint},
                                           {A::TimelineGraphShowAudioRecorder, s.RecorderHint}};
    for (const auto& [id, hint] : hints) {
        Action(id)->setToolTip(hint);
        Action(id)->setStatusTip(hint);
    }
    if (remote && !remote->isVisible() && player)
        player->UpdateActionStates(2);
    if (Run.Recorder->Shown())
        Run.Recorder->UpdateControls();
}

// ---- selection ------------------------------------------------------------------------------------

THighlightForm TFormTimelineGraph::DrawMode() const
{
    return Action(TGraphActionId::DrawPolygon)->isChecked() ? THighlightForm::Polygon : THighlightForm::Rectangle;
}

// The same call draws the mark and takes it away, so an old highlight disappears when it is
// toggled with the form it was drawn in. Step numbers outside the graph are ignored.
void TFormTimelineGraph::ToggleHighlight(int n, THighlightForm form)
{
    if (n < 1 || n > Graph.LastProgNo)
        return;
    GraphBitmap.ToggleMark(HighlightMark(Graph.LightCurves[n], form, Window.DefaultValues.ColorBackground));
}

// Moves the highlight to step n and brings scroll position, run start, actions, status bar and
// simulation screen after it. It does not touch the timeline table; callers that need the table on
// step n move it themselves. modeSwitched says that the draw mode has changed since the standing
// highlight was drawn.
void TFormTimelineGraph::SelectStep(int n, bool modeSwitched)
{
    if (!isVisible() || !CurvesExist() || n < 1 || n > Graph.LastProgNo)
        return;
    // During a run just the highlight moves; CurrentProgNo is not changed here.
    if (!RunStarted)
        CurrentProgNo = n;
    // The old highlight was drawn in the mode checked before a switch.
    const THighlightForm now = DrawMode();
    // After a switch from rectangle to polygon, now is Polygon, so before becomes Rectangle and
    // the old mark is toggled off in its own form. Toggled as a polygon it would stay, with a
    // second mark drawn over it.
    const THighlightForm before =
        modeSwitched ? (now == THighlightForm::Rectangle ? THighlightForm::Polygon : THighlightForm::Rectangle) : now;
    if (HighlightedStep > 0)
        ToggleHighlight(HighlightedStep, before);
    HighlightedStep = n;
    ToggleHighlight(n, now);
    // Kept so that the two draw mode handlers can tell the form on the screen from the one just
    // checked.
    shownForm_ = now;
    ImageTimeline->update();

    const bool linkActive = Window.RemoteControlState.Connected;
    // While a run goes on, scroll position and run start are left alone, unless the remote control
    // is connected.
    if (!RunStarted || linkActive) {
        const LightCurve& c = Graph.LightCurves[n];
        QScrollBar* bar = ScrollBox->horizontalScrollBar();
        TGraphScrollInput in;
        in.Step = n;
        in.LastProgNo = Graph.LastProgNo;
        in.Left = c.CurveExtent.Left;
        in.Right = c.CurveExtent.Right;
        in.Position = bar->value();
        in.Range = bar->maximum();
        in.BoxWidth = ScrollBox->viewport()->width();
        in.PictureWidth = ImageTimeline->width();
        in.LinkActive = linkActive;
        bar->setValue(GraphScrollPosition(in));
        SetRunStart();
    }
    UpdateActionStates();
    // Curve points count from 1, and the first stands for the beginning of the step: its time is
    // shown here, its column is the run start in SetRunStart, and its colour is used for the
    // status bar.
    ShowTimeReadout(Graph.LightCurves[n].CurvePoints[1].PointTime);
    StatusBarDrawPanel();
    QWidget* simulation = Window.FormRemoteControl ? Window.FormRemoteControl->ScreenSimulationWindow : nullptr;
    // The callback can be empty and is therefore tested before the call.
    if (simulation && simulation->isVisible() && ScreenSimulationShowStep)
        ScreenSimulationShowStep(n);
    update();
}

// Works out the step a run would start from and puts the cursor at its beginning. When
// RunStartStep gives no step, the former start and cursor stay. Column 450 with the time origin at
// 50 and 20 pixels per second gives a cursor time of 400 / 20 = 20 seconds.
void TFormTimelineGraph::SetRunStart()
{
    const bool remoteShown = Window.FormRemoteControl && Window.FormRemoteControl->isVisible();
    const std::optional<int> start = RunStartStep(Graph, CurrentProgNo, remoteShown);
    if (!start)
        return;
    StartProgNo = *start;
    CursorColumn = Graph.LightCurves[StartProgNo].CurvePoints[1].X;
    CursorTime = double(CursorColumn - Graph.TimeOriginColumn) / Graph.PixelsPerSecond;
}

void TFormTimelineGraph::ShowTimeReadout(double seconds)
{
    StatusPanels[5]->setText(TimeReadoutText(::FormatTime(seconds), seconds));
}

void TFormTimelineGraph::StatusBarDrawPanel()
{
    if (!CurvesExist() || CurrentProgNo < 1 || CurrentProgNo > Graph.LastProgNo)
        return;
    TShowTables& tables = Window.Session->ShowTables;
    const int n = CurrentProgNo;
    const LightCurve& c = Graph.LightCurves[n];
    const std::array<QString, 5> texts = {
        QStringLiteral("Progr.-Nr.: ") + QString::number(n),
        QStringLiteral("Mag.-Nr.: ") + QString::number(tables.GetMagNoOfProgNo(n)),
        QStringLiteral("Dia-Nr.: ") + QString::number(tables.GetSlideNoOfProgNo(n)),
        c.NullRowFlag ? QStringLiteral("Null-Zeile")
                      : LightFunctionText(c.LightFunction, int(Window.DefaultValues.ProjectorType)),
        tables.GetSlideCommentOfProgNo(n),
    };
    // The step's texts take the colour of its curve, so the status bar can be matched with the
    // picture.
    const QColor colour = QColor::fromRgb(RgbOfColorValue(c.CurvePoints[1].LineColor));
    QPalette palette = StatusPanels[0]->palette();
    palette.setColor(QPalette::WindowText, colour);
    // Each panel as wide as its text and 20; the bar lays them out in its rows.
    StatusBar->ShowStep({texts[0], texts[1], texts[2], texts[3], texts[4]}, QFont(this->font().family(), 8), palette);
}

// The group has checked the item already; the highlight changes its form unless it had it.
void TFormTimelineGraph::DrawRectangleExecute()
{
    if (shownForm_ != THighlightForm::Rectangle)
        SelectStep(CurrentProgNo, true);
}

void TFormTimelineGraph::DrawPolygonExecute()
{
    if (shownForm_ != THighlightForm::Polygon)
        SelectStep(CurrentProgNo, true);
}

// Writes the current step's label anew, in the window title and over the old one in the picture,
// underlined where the step has a position marker. Selection and scroll position are as before
// afterwards.
void TFormTimelineGraph::RedrawStepLabel()
{
    if (!CurvesExist())
        return;
    TShowTables& tables = Window.Session->ShowTables;
    const int n = CurrentProgNo;
    if (n < 1 || n > Graph.LastProgNo)
        return;
    // Remembered because SelectStep may scroll; it is put back once the step is selected again.
    const int position = ScrollBox->horizontalScrollBar()->value();
    const QString label = StepLabelText(n, tables.GetMagNoOfProgNo(n), tables.GetSlideNoAbs(n));
    setWindowTitle(label);
    const LightCurve& c = Graph.LightCurves[n];
    QFont font = Picture.Font;
    font.setUnderline(tables.GetPositionMarker(n));
    const int width = QFontMetrics(font).horizontalAdvance(label);
    // Centres the label over the curve: an extent from 200 to 300 and a label 60 wide give (500 -
    // 60) * 0.5 = 220.
    const int x = int((c.CurveExtent.Left + c.CurveExtent.Right - width) * 0.5);
    const int row = Graph.IsEmbeddedStep(n) ? Picture.Rows.LabelRowMid : Picture.Rows.LabelRow;
    // The label there goes first, so that an underline can also go away.
    GraphBitmap.FillRect(TGraphCanvas::TextBox(QPoint(x, row), label, font), Picture.Colours.Background);
    GraphBitmap.DrawText(QPoint(x, row), label, font, c.CurvePoints[1].LineColor);

    tables.GotoProgStep(Graph.LastProgNo, true, false);
    // Clears marks and highlight after the repainting, so that SelectStep starts with none to
    // erase and draws the highlight once.
    ReassignPicture();
    SelectStep(n, false);
    tables.GotoProgStep(n, true, false);
    ScrollBox->horizontalScrollBar()->setValue(position);
    // Takes the focus just when the remote control is not visible; otherwise it stays where it is.
    if (isVisible() && !(Window.FormRemoteControl && Window.FormRemoteControl->isVisible()) && !isActiveWindow())
        TakeFocus();
}

// Repaints the file text of one track at step n. The step highlighted afterwards is given
// separately and may be another one.
void TFormTimelineGraph::DrawAudioFileLabel(int n, int track, const QString& text, int select)
{
    if (!isVisible() || !CurvesExist())
        return;
    Picture.RedrawAudioFileText(n, track, text);
    ReassignPicture();
    SelectStep(select, false);
}

// ---- mouse, keys, wheel ---------------------------------------------------------------------------

int TFormTimelineGraph::PictureColumn(int clientX) const
{
    // The mouse methods expect columns of the picture, so the position in the visible part is
    // converted here with the scroll offset and the widths of picture and view.
    return PickColumn(clientX, ScrollBox->horizontalScrollBar()->value(), GraphBitmap.Size().width(),
                      ImageTimeline->width());
}

void TFormTimelineGraph::ImageTimelineMouseMove(int x, int y)
{
    if (RunStarted || !CurvesExist())
        return;
    // Above the light rows, or more than 15 pixels below the time axis, the readout keeps its last
    // value.
    if (y < LightRowFull || y > Picture.Rows.TimeAxis + 15)
        return;
    ShowTimeReadout(double(x - Graph.TimeOriginColumn) / Graph.PixelsPerSecond);
}

// The left button picks a step, the right one opens the menu that belongs to the row. During a
// run, or without curves, both do nothing.
void TFormTimelineGraph::ImageTimelineMouseDown(Qt::MouseButton button, int x, int y)
{
    if (RunStarted || !CurvesExist())
        return;
    if (button == Qt::LeftButton) {
        const int n = PickStep(Graph, x, AlternatePick);
        if (n < 1 || n > Graph.LastProgNo)
            return;
        // The click does not draw the highlight itself; it sets the step and moves the timeline
        // table to it.
        CurrentProgNo = n;
        Window.Session->ShowTables.GotoProgStep(n, true, false);
        if (Window.FormRemoteControl && Window.FormRemoteControl->isVisible())
            StartNumberFollows(n);
        return;
    }
    if (button != Qt::RightButton)
        return;
    TShowTables& tables = Window.Session->ShowTables;
    const TGraphMenu menu = GraphMenuAtRow(y, tables.CountAudioFiles(0) > 0, tables.CountAudioFiles(1) > 0,
                                           Picture.Rows.ThumbnailLine, Picture.Rows.TrackLine);
    // Stays the choice for rows that belong neither to the light part nor to an audio track.
    QMenu* popup = PopupMenuTLGOptions;
    if (menu == TGraphMenu::Light) {
        CaptionLight->setText(LightMenuCaption(CurrentProgNo));
        popup = PopupMenuTLGLight;
    } else if (menu != TGraphMenu::Options) {
        // Set before UpdateActionStates, which reads it to decide about the audio entries. The
        // menu then opens with the states of the track that was clicked.
        PopupAudioTrack = menu == TGraphMenu::AudioTrack1 ? 0 : 1;
        UpdateActionStates();
        CaptionAudio->setText(AudioMenuCaption(PopupAudioTrack, CurrentProgNo));
        popup = PopupMenuTLGAudio;
    }
    popup->popup(QCursor::pos());
}

void TFormTimelineGraph::ImageTimelineMouseUp()
{
    Window.BringBalloonTipsToFront();
    if (!ImageTimeline->hasFocus())
        ImageTimeline->setFocus();
}

// The start number of a shown remote control follows step n, by its checked kind.
void TFormTimelineGraph::StartNumberFollows(int n)
{
    TFormRemoteControl* remote = Window.FormRemoteControl.get();
    if (!remote)
        return;
    // With no kind checked the program number is taken.
    const TStartNumberKind kind = remote->StartEdits().Kind.value_or(TStartNumberKind::ProgNo);
    const TStartNumberEdits filled = FillStartEdit(kind, n);
    // The table goes to a row of the magazine here. This relies on StartEditsFromStep giving a
    // magazine number for this kind, since the value is read without a test.
    if (kind == TStartNumberKind::MagNo)
        Window.Session->ShowTables.TableTimeline.Locate(QStringLiteral("MagNo"), *filled.MagNo);
    for (TEditInteger* edit : {remote->EditStartProgNo, remote->EditStartMagNo, remote->EditStartMagSlideMagNo,
                               remote->EditStartMagSlideSlideNo, remote->EditStartSlideNoAbs})
        if (edit && edit->isEnabled())
            edit->Validate();
}

// Writes the fields of the given kind and keeps the others, by starting from the present edits:
// for MagSlideNo the magazine and slide fields change while ProgNo stays as it was. The result
// holds the values worked out for step n; without a remote control it is empty.
TStartNumberEdits TFormTimelineGraph::FillStartEdit(TStartNumberKind kind, int n)
{
    TFormRemoteControl* remote = Window.FormRemoteControl.get();
    if (!remote)
        return {};
    TStartNumberEdits edits = remote->StartEdits();
    const TStartNumberEdits filled = remote->Stepping.StartEditsFromStep(kind, n);
    switch (kind) {
    case TStartNumberKind::ProgNo:
        edits.ProgNo = filled.ProgNo;
        break;
    case TStartNumberKind::MagNo:
        edits.MagNo = filled.MagNo;
        break;
    case TStartNumberKind::MagSlideNo:
        edits.MagSlideMagNo = filled.MagSlideMagNo;
        edits.MagSlideSlideNo = filled.MagSlideSlideNo;
        break;
    case TStartNumberKind::SlideNoAbs:
        edits.SlideNoAbs = filled.SlideNoAbs;
        break;
    }
    remote->SetStartEdits(edits);
    return filled;
}

// Hands a key press on to another window. sendEvent delivers at once and does not take ownership,
// so the event can live on the stack. A null target is ignored, and no release follows the press.
void TFormTimelineGraph::HandKey(QWidget* target, int key, Qt::KeyboardModifiers shift)
{
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, key, shift);
    QCoreApplication::sendEvent(target, &press);
}

// The common way for keys from the picture, the scroll box, other controls and the wheel.
// DecideGraphKey chooses one command from key and state, and the switch carries it out; rules
// about which key does what belong there.
void TFormTimelineGraph::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (!isVisible())
        return;
    MapMultimediaKeys(key, shift);
    TFormRemoteControl* remote = Window.FormRemoteControl.get();
    TFormAudioPlayerPro* player = FormAudioPlayerPro;
    using A = TGraphActionId;
    TGraphKeyInput in;
    in.Key = key;
    in.Modifiers = shift;
    in.RunStarted = RunStarted;
    in.RemoteControlExists = remote != nullptr;
    in.RemoteControlShown = remote && remote->isVisible();
    in.PlayerShown = player && player->isVisible();
    // A program-controlled recording under way (recording or paused).
    const TFormAudioRecorder* recorder = Window.AudioRecorderWindow.get();
    in.ProgramRecording = recorder && recorder->isVisible() && recorder->Recorder.ControlMode == rcmProgram &&
                          (recorder->Recorder.RecorderState == rsRecording || recorder->Recorder.RecorderState == rsPaused);
    // These are the states set by the last UpdateActionStates, so that refresh also governs which
    // run keys work.
    in.NextEnabled = Action(A::ScreenSimulationNext)->isEnabled();
    in.PrevEnabled = Action(A::ScreenSimulationPrev)->isEnabled();
    in.PauseEnabled = Action(A::ScreenSimulationPause)->isEnabled();
    in.EndEnabled = Action(A::ScreenSimulationEnd)->isEnabled();
    const TGraphKeyDecision d = DecideGraphKey(in);

    TShowTables& tables = Window.Session->ShowTables;
    TSQLMemTable& timeline = tables.TableTimeline;
    const int current = tables.GetCurrentProgNo(true);
    using C = TGraphKeyCommand;
    switch (d.Command) {
    case C::None:
        break;
    case C::NextStep:
        timeline.Next();
        break;
    case C::PriorStep:
        timeline.Prior();
        break;
    case C::FirstStep:
        timeline.First();
        break;
    case C::LastStep:
        timeline.Last();
        break;
    case C::FiveForward:
        // Stops at the last step: from 40 of 42 the minimum of 45 and 42 gives 42. Going back
        // stops at 1: from 4, 4 - 5 is not above 1, so step 1 is taken.
        tables.GotoProgStep(std::min(current + 5, Graph.LastProgNo), true, false);
        break;
    case C::FiveBack:
        tables.GotoProgStep(current - 5 > 1 ? current - 5 : 1, true, false);
        break;
    case C::SimulationNext:
        // Triggers the action, the same path as a click on its tool button.
        Action(A::ScreenSimulationNext)->trigger();
        break;
    case C::SimulationPrev:
        Action(A::ScreenSimulationPrev)->trigger();
        break;
    case C::SimulationPause:
        Action(A::ScreenSimulationPause)->trigger();
        break;
    case C::SimulationEnd:
        Action(A::ScreenSimulationEnd)->trigger();
        break;
    // Keys for the remote control and the recorder end the method, so no start number is filled in
    // after them. A key for the player goes on to the end.
    case C::ToRemoteControl:
        HandKey(remote, d.Key, d.Modifiers);
        return;
    case C::ToPlayer:
        HandKey(player, d.Key, d.Modifiers);
        break;
    case C::ToRecorder:
        HandKey(Window.AudioRecorderWindow.get(), d.Key, d.Modifiers);
        return;
    }
    // The start number follows the step reached, except for null rows and during a run. It uses
    // CurrentProgNo, as current still holds the step from before the move.
    if (!RunStarted && remote && remote->isVisible() && !tables.IsNullRow(CurrentProgNo))
        StartNumberFollows(CurrentProgNo);
}

// WheelKey turns direction and modifiers into a key. The modifiers are used up by that and are not
// passed on, or they would count twice.
void TFormTimelineGraph::FormMouseWheel(bool up, Qt::KeyboardModifiers shift)
{
    FormKeyDown(WheelKey(up, shift), Qt::NoModifier);
}

// The main window's refresh and the pending messages come with every window's deactivation
// (RefreshActionStatesWhenDeactivated); a run keeps the focus here.
void TFormTimelineGraph::FormDeactivate()
{
    // Waiting events are handled first, so TakeFocus judges by the modal and active windows as
    // they stand after them.
    if (isVisible() && (Window.IsScreenSimulationActive() || Window.IsProgramModeRunning())) {
        // A modal window opening takes the activation: what waits runs in its loop.
        if (!ModalWindowOpening())
            QCoreApplication::processEvents();
        TakeFocus();
    }
}

void TFormTimelineGraph::changeEvent(QEvent* event)
{
    // ActivationChange comes with both gain and loss of the activation; the loss alone is passed
    // to FormDeactivate.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        FormDeactivate();
}

// Keys that the window's other controls leave go the same way as those of the picture.
void TFormTimelineGraph::keyPressEvent(QKeyEvent* event) { FormKeyDown(event->key(), event->modifiers()); }

// Sits on the picture, the scroll box and its viewport. Mouse events count from the picture alone,
// since their positions are read in its coordinates; wheel and keys are taken from all three.
bool TFormTimelineGraph::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        if (watched != ImageTimeline)
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The x position goes by way of the visible part, as PictureColumn works with that and the
        // scroll offset: with the picture scrolled by 300, x 450 in the view is 150 here. The y
        // position is used as it comes from the view.
        const QPoint client = ImageTimeline->mapTo(ScrollBox->viewport(), mouse->position().toPoint());
        const int x = PictureColumn(client.x());
        const int y = int(mouse->position().y());
        if (event->type() == QEvent::MouseMove)
            ImageTimelineMouseMove(x, y);
        else if (event->type() == QEvent::MouseButtonPress)
            ImageTimelineMouseDown(mouse->button(), x, y);
        else
            ImageTimelineMouseUp();
        // Presses and releases end here, while moves are passed on to the view.
        return event->type() != QEvent::MouseMove;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Each event counts as one turn, whatever its angle. One without a vertical part does
        // nothing but is consumed as well, so the wheel does not scroll the box directly.
        const int delta = wheel->angleDelta().y();
        if (delta != 0)
            FormMouseWheel(delta > 0, wheel->modifiers());
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        FormKeyDown(key->key(), key->modifiers());
        // Consumed, so that arrow and page keys move through the steps and do not also scroll the
        // area.
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the screen simulation run ----------------------------------------------------------------------
// The run works on its own (graph/SimulationRun.h); the picture shows its cursor afterwards.

void TFormTimelineGraph::ScreenSimulationShowHideExecute(TShowHideSender sender)
{
    Run.ScreenSimulationShowHideExecute(sender);
    ImageTimeline->update();
}

void TFormTimelineGraph::ScreenSimulationNextExecute()
{
    Run.ScreenSimulationNextExecute();
    ImageTimeline->update();
}

void TFormTimelineGraph::ScreenSimulationPrevExecute()
{
    Run.ScreenSimulationPrevExecute();
    ImageTimeline->update();
}

void TFormTimelineGraph::ScreenSimulationPauseExecute() { Run.ScreenSimulationPauseExecute(); }

void TFormTimelineGraph::ScreenSimulationEndExecute()
{
    Run.ScreenSimulationEndExecute();
    ImageTimeline->update();
}

// One tick of the run's clock, called while Run.ClockRunning is set; the constructor sets the
// interval to 100 ms.
void TFormTimelineGraph::TimerOnTimer()
{
    Run.TimerOnTimer();
    ImageTimeline->update();
}

void TFormTimelineGraph::ResetSimulationRun()
{
    Run.ResetSimulationRun();
    ImageTimeline->update();
}

// ---- colours and font size -------------------------------------------------------------------------

void TFormTimelineGraph::Rebuild()
{
    // An accepted close runs FormClose, which sets RebuildNeeded, so the showing that follows
    // builds the picture with the changed settings.
    close();
    TimelineGraphExecute();
}

void TFormTimelineGraph::SetColorExecute(TGraphActionId id)
{
    TDefaultValues& d = Window.DefaultValues;
    using A = TGraphActionId;
    // The reference writes straight into the chosen field. For the conditional to yield one, the
    // four colour fields must have the same type. Any id other than the first three means the
    // embedded curve.
    auto& setting = id == A::SetColorBackground      ? d.ColorBackground
                    : id == A::SetColorLightcurveOne ? d.ColorLightcurveOne
                    : id == A::SetColorLightcurveTwo ? d.ColorLightcurveTwo
                                                     : d.ColorLightcurveEmbedded;
    const auto custom = CustomColorsOfText(d.CustomColors);
    // Qt keeps the custom colours for the whole application and not per dialog. The 16 stored ones
    // are therefore loaded before the dialog is made and read back after it.
    for (int k = 0; k < 16; ++k)
        QColorDialog::setCustomColor(k, QColor::fromRgb(RgbOfColorValue(custom[size_t(k)])));
    QColorDialog dialog(QColor::fromRgb(RgbOfColorValue(std::uint32_t(setting))), DialogParent());
    MakeQuestion(dialog);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    // Qt's own dialog is needed here, because MarkLettersApart works on the dialog object and a
    // native one has no Qt controls.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    MarkLettersApart(&dialog);
    // Cancel leaves the curve colour and the stored custom colours as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // decltype of a reference is a reference type; it is stripped so that the value is converted
    // to the field's plain type.
    setting = std::remove_reference_t<decltype(setting)>(ColorValueOfRgb(dialog.selectedColor().rgb()));
    std::array<std::uint32_t, 16> chosen;
    for (int k = 0; k < 16; ++k)
        chosen[size_t(k)] = ColorValueOfRgb(QColorDialog::customColor(k).rgb());
    d.CustomColors = CustomColorsText(chosen);
    Rebuild();
}

void TFormTimelineGraph::SetDefaultColorsExecute()
{
    // A newly made object carries the built-in values. Besides the colours, the custom colours and
    // the font size are reset from it.
    const TDefaultValues factory;
    TDefaultValues& d = Window.DefaultValues;
    d.ColorBackground = factory.ColorBackground;
    d.ColorLightcurveOne = factory.ColorLightcurveOne;
    d.ColorLightcurveTwo = factory.ColorLightcurveTwo;
    d.ColorLightcurveEmbedded = factory.ColorLightcurveEmbedded;
    d.CustomColors = factory.CustomColors;
    d.FontSizeTimelineGraph = factory.FontSizeTimelineGraph;
    Rebuild();
}

void TFormTimelineGraph::SetFontSizeExecute()
{
    TDefaultValues& d = Window.DefaultValues;
    const QString current = QString::number(d.FontSizeTimelineGraph);
    QInputDialog box(DialogParent());
    MakeQuestion(box);
    box.setObjectName(QStringLiteral("InputBoxFontSize"));
    box.setWindowTitle(QStringLiteral("Schriftgröße"));
    box.setLabelText(QStringLiteral("Bitte geben Sie die gewünschte Schriftgröße ein:"));
    box.setTextValue(current);
    // Unchanged text is treated like a cancel, which spares a rebuild.
    if (box.exec() != QDialog::Accepted || box.textValue() == current)
        return;
    const std::optional<int> size = ParseGraphFontSize(box.textValue());
    if (!size) {
        MessageDlgEx(GraphFontSizeRangeMessage(), mtError, mbOK);
        return;
    }
    // The text can differ while the number is the same, for instance through a leading zero; no
    // rebuild is needed then.
    if (*size == d.FontSizeTimelineGraph)
        return;
    d.FontSizeTimelineGraph = *size;
    Rebuild();
}

QPoint TFormTimelineGraph::ScreenPointOf(const QPoint& picturePoint)
{
    // The scroll position is contained in this, because scrolling moves the view itself within the
    // box.
    return ImageTimeline->mapToGlobal(picturePoint);
}

// Visible and open are reported separately, as they differ for a while: FormClose clears
// Graph.Built when the window is still visible.
void TFormTimelineGraph::ReadActionStates(TActionStateSnapshot& snapshot)
{
    snapshot.TimelineGraphExists = true;
    snapshot.TimelineGraphVisible = isVisible();
    snapshot.TimelineGraphOpen = Graph.Built;
}

// Gathers the state of graph and remote control for the free function of the same name, which
// decides; the leading :: is needed because the member hides it. A graph window that does not
// exist counts as not visible and without a run.
bool TCarvelin::IsScreenSimulationActive() const
{
    const bool graphVisible = FormTimelineGraph && FormTimelineGraph->isVisible();
    const bool remoteVisible = FormRemoteControl && FormRemoteControl->isVisible();
    const bool none[3] = {false, false, false};
    const bool flags[3] = {FormTimelineGraph && FormTimelineGraph->RunStarted,
                           FormTimelineGraph && FormTimelineGraph->RunPaused,
                           FormTimelineGraph && FormTimelineGraph->RunEnding};
    return ::IsScreenSimulationActive(graphVisible, remoteVisible, RemoteControlState.Mode,
                                      FormTimelineGraph ? flags : none);
}
