#include "graph/ui/FormTimelineGraph.h"

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/FormWait.h"
#include "app/ui/WindowSetup.h"
#include "audio/WaveFormCache.h"
#include "files/ShowSession.h"
#include "graph/GraphWindowRules.h"
#include "projector/ui/FormCOMPortMonitor.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormTimelineInfo.h"
#include "reports/TimelineCheck.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The view of the picture in the scroll box: paints the visible part of the tiles with the
// transient marks over it.
class TGraphImage : public QWidget {
public:
    TGraphImage(TGraphCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QRect area = event->rect();
        painter.drawImage(area.topLeft(), canvas_.Shown(area));
    }

private:
    TGraphCanvas& canvas_;
};

QScreen* MonitorZero()
{
    const auto screens = QGuiApplication::screens();
    return screens.isEmpty() ? QGuiApplication::primaryScreen() : screens.first();
}

const QString ResourceMessage = QStringLiteral(
    "Der Computer verfügt nicht über ausreichend System-Ressourcen,\num die grafische Darstellung "
    "der Timeline erzeugen zu können!\n\nLösungsvorschläge:\n- Verkleinern Sie in der virtuellen "
    "Fernbedienung die \"Zahl der Bilder beim Überblenden\"\n- Gönnen Sie Ihrem Computer mehr "
    "Hauptspeicher\n");

} // namespace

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
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    for (const char* panel : {"Progr.-Nr.:", "Mag.-Nr.:", "Dia-Nr.:", "Überblend-Effekt:", "Kommentar:"})
        StatusBar->addWidget(new QLabel(QString::fromUtf8(panel), StatusBar));
    layout->addWidget(StatusBar);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    ToolBar = new QToolBar(this);
    ToolBar->setOrientation(Qt::Vertical);
    row->addWidget(ToolBar);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ImageTimeline = new TGraphImage(GraphBitmap, ScrollBox);
    ScrollBox->setWidget(ImageTimeline);
    row->addWidget(ScrollBox, 1);
    layout->addLayout(row, 1);

    Graph.View.Set(this);
    Drawing.Canvas = &GraphBitmap;
    Drawing.WaveFormReader = [](const QString& path) { return ReadWaveFormCache(path); };
    FormCreate();
    RefreshActionStatesWhenDeactivated(this);
    Window.ActionStates->AddSource(this);
    Window.ConnectAction(TActionId::TimelineGraph, this, [this] { TimelineGraphExecute(); });
}

TFormTimelineGraph::~TFormTimelineGraph()
{
    Window.ActionStates->RemoveSource(this);
    Graph.View.Unset(this);
}

void TFormTimelineGraph::FormCreate()
{
    AdjustFormToScreen(this);
    RebuildNeeded = true;
    AudioOnlyRebuild = false;
    if (CustomColors.isEmpty()) {
        CustomColors << QStringLiteral("ColorA=e0e0e0");
        for (char letter = 'B'; letter <= 'P'; ++letter)
            CustomColors << QStringLiteral("Color") + QChar(letter) + QStringLiteral("=404040");
    }
}

void TFormTimelineGraph::TimelineGraphExecute()
{
    show();
    raise();
    activateWindow();
}

void TFormTimelineGraph::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFormTimelineGraph::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TFormTimelineGraph::FormClose()
{
    RebuildNeeded = true;
    Graph.Built = false;
    Graph.Shown = false;
    for (bool& flag : SimulationRunFlags)
        flag = false;
}

void TFormTimelineGraph::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // The graph action comes back once the window is gone.
    if (!event->spontaneous())
        Window.UpdateActionStates(true);
}

void TFormTimelineGraph::RebuildIfVisible()
{
    if (!isVisible())
        return;
    RebuildNeeded = true;
    FormShow();
}

void TFormTimelineGraph::Progress(int position, int count, const QString& text)
{
    if (FormWait)
        FormWait->ShowProgress(position, count, text);
}

void TFormTimelineGraph::FormShow()
{
    if (FormLongMessage && FormLongMessage->isVisible())
        FormLongMessage->close();
    Graph.Built = true;
    Graph.Shown = true;
    if (!RebuildNeeded && !AudioOnlyRebuild)
        return;
    if (building_)
        return;
    building_ = true;
    const bool remoteVisible = Window.FormRemoteControl && Window.FormRemoteControl->isVisible();
    if (Window.DefaultValues.ShowTimelineInfo && remoteVisible && Window.FormTimelineInfo)
        Window.FormTimelineInfo->show();
    if (FormWait)
        FormWait->show();
    ToolBar->setVisible(!remoteVisible);
    SetBusyCursor(true);
    if (QScreen* screen = MonitorZero())
        resize(screen->geometry().width(), height());
    for (bool& flag : SimulationRunFlags)
        flag = false;

    const bool built = Build();

    if (built) {
        Place();
        HighlightedStep = 0;
        SelectedStep = 1;
        Window.Session->ShowTables.GotoProgStep(1, true, false);
        SelectStep(1);
        if (Graph.Tracks.First <= Graph.Tracks.Last)
            Window.Session->TimelineCheck.CheckAudioTracks(Graph.Tracks.First, Graph.Tracks.Last);
        RebuildNeeded = false;
        NewSyncPoints = 0;
    }
    SetBusyCursor(false);
    if (FormWait)
        FormWait->close();
    building_ = false;
    Window.UpdateActionStates(true);
    if (built && isVisible())
        FormPaint();
}

bool TFormTimelineGraph::ResourceFailure()
{
    MessageDlgEx(ResourceMessage, mtError, mbOK);
    close();
    return false;
}

bool TFormTimelineGraph::Build()
{
    const TDefaultValues& d = Window.DefaultValues;
    TShowTables& tables = Window.Session->ShowTables;
    const bool full = !AudioOnlyRebuild || !Graph.LightCurves.IsAllocated();
    const auto progress = [this](int p, int c, const QString& t) { Progress(p, c, t); };

    // Step 4 of the frame: the track range.
    Source.SetTrackRange(GraphTrackRange(tables.CountAudioFiles(0), tables.CountAudioFiles(1),
                                         ProgramRecordingTrack(*Graph.Recorder)));
    Picture.Colours = {std::uint32_t(d.ColorBackground), std::uint32_t(d.ColorLightcurveOne),
                       std::uint32_t(d.ColorLightcurveTwo), std::uint32_t(d.ColorLightcurveEmbedded)};
    GraphBitmap.SetBackground(Picture.Colours.Background);
    QFont font = this->font();
    font.setPointSize(d.FontSizeTimelineGraph);
    Picture.Font = font;
    Picture.BitmapsDir = Window.BitmapsDir;
    Picture.BitmapScale = Window.BitmapScale;
    Picture.Prepare();

    if (full)
        Graph.BuildLightCurves(progress); // steps 1 and 2
    Graph.BuildAudioTracks(progress);     // step 3

    const int clientWidth = ScrollBox->viewport()->width();
    if (full) {
        Picture.ApplyLooks();
        if (!GraphBitmap.Resize(QSize(Picture.PictureWidth(clientWidth), Picture.PictureHeight())))
            return ResourceFailure();
        Picture.DrawLightBand(progress);
    } else if (!GraphBitmap.SetHeight(Picture.PictureHeight())) {
        return ResourceFailure();
    }
    Picture.DrawAudioSections();
    Picture.DrawRecordingRange();
    AskTerminatingMoves();
    Picture.DrawAudioFunctionPictures(progress);
    if (full)
        Picture.DrawTimeAxis();
    Picture.DrawCrossLines();
    ImageTimeline->resize(GraphBitmap.Size());
    ReassignPicture();

    if (full) {
        if (!Graph.BuildFadeSteps(GraphBitmap.Size().width(), progress))
            return ResourceFailure();
    } else {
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
    if (!Window.DefaultValues.ShowHintForTerminatingAudioFct)
        return;
    std::vector<TTerminatingMove> accepted;
    for (const TTerminatingMove& m : Picture.TerminatingMoves())
        if (MessageDlgEx(m.Question(), mtConfirmation, mbYes | mbNo | mbCancel) == mrYes)
            accepted.push_back(m);
    if (!MoveTerminatingAudioFunctions(Window.Session->TableRules, accepted))
        return;
    Graph.BuildAudioTracks([this](int p, int c, const QString& t) { Progress(p, c, t); });
    Picture.DrawAudioSections();
    Picture.DrawRecordingRange();
}

void TFormTimelineGraph::Place()
{
    QScreen* screen = MonitorZero();
    if (!screen)
        return;
    // The scroll box's frame and its horizontal scroll bar (the picture is wider than the screen
    // or 50 wider than the client), taken from the controls: the layout has not run yet.
    const int clientHeight = GraphBitmap.Size().height() + 2 * ScrollBox->frameWidth() +
                             ScrollBox->horizontalScrollBar()->sizeHint().height() +
                             StatusBar->sizeHint().height();
    resize(width(), clientHeight);
    const QSize frameExtra = frameGeometry().size() - size();
    TGraphPlacementInput in;
    in.Screen = screen->geometry();
    in.Frame = size() + frameExtra;
    TFormRemoteControl* remote = Window.FormRemoteControl.get();
    in.RemoteControlVisible = remote && remote->isVisible();
    if (in.RemoteControlVisible) {
        in.TickerVisible = Window.FormTimelineInfo && Window.FormTimelineInfo->isVisible();
        if (in.TickerVisible)
            in.TickerTop = Window.FormTimelineInfo->frameGeometry().top();
        in.LowestBottom = remote->frameGeometry().bottom() + 1;
        for (QWidget* w : {remote->ScreenSimulationWindow,
                           static_cast<QWidget*>(Window.FormCOMPortMonitor.get())})
            if (w && w->isVisible())
                in.LowestBottom = std::max(in.LowestBottom, w->frameGeometry().bottom() + 1);
    } else if (Window.DBGridTimeline) {
        in.TimelineGridTop = Window.DBGridTimeline->mapToGlobal(QPoint(0, 0)).y();
    }
    const QRect r = TimelineGraphPlacement(in);
    move(r.topLeft());
    resize(width(), r.height() - frameExtra.height());
}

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
        if (Window.MenuUseBalloonTips->isChecked())
            Window.ShowBalloonTipAtPixel(blnWarning, true, 0, blnArrowTopLeft, at.y(), at.x(), text);
        else
            MessageDlgEx(text, mtWarning, mbOK);
        return;
    }
    if (pauseHintShown_ || !Window.FormRemoteControl || Window.FormRemoteControl->isVisible() ||
        !Window.MenuUseBalloonTips->isChecked())
        return;
    for (int t = 0; t < 2; ++t) {
        const Vector<AudioTrack>& runs = Graph.AudioTracks[t];
        if (runs.Count() == 0)
            continue;
        for (int r = runs.Low(); r <= runs.High(); ++r)
            for (int a = 1; a <= runs[r].SectionCount; ++a)
                if (runs[r].TrackSections[a].HasTimelinePause) {
                    pauseHintShown_ = true;
                    Window.ShowBalloonTipAtPixel(
                        blnInfo, true, 0, blnArrowTopLeft, at.y(), at.x(),
                        QStringLiteral("In der Timeline gibt es Audio-Tracks oder Abschnitte davon,\n"
                                       "die Timeline-Pausen enthalten. Solche Audio-Tracks können\n"
                                       "nicht in ihrer wahren zeitlichen Länge dargestellt werden!"));
                    return;
                }
    }
}

// ---- the picture's view ------------------------------------------------------------------------

void TFormTimelineGraph::DrawSyncMarkers(int n, int track, int /*waitColumn*/, int /*jumpColumn*/)
{
    Drawing.DrawSyncPointMarkers(n, track);
}

void TFormTimelineGraph::ReassignPicture()
{
    GraphBitmap.ClearMarks();
    HighlightedStep = 0;
    ImageTimeline->update();
}

void TFormTimelineGraph::SelectStep(int n)
{
    if (building_ && n != 1)
        return;
    SelectedStep = n;
    if (n >= 1 && n <= Graph.LastProgNo && Graph.LightCurves.IsAllocated()) {
        const LightCurve& c = Graph.LightCurves[n];
        ScrollBox->ensureVisible(c.CurveExtent.Left, LightRowFull, 50, 0);
    }
}

QPoint TFormTimelineGraph::ScreenPointOf(const QPoint& picturePoint)
{
    return ImageTimeline->mapToGlobal(picturePoint);
}

void TFormTimelineGraph::ReadActionStates(TActionStateSnapshot& snapshot)
{
    snapshot.TimelineGraphExists = true;
    snapshot.TimelineGraphVisible = isVisible();
    snapshot.TimelineGraphOpen = Graph.Built;
}

bool TCarvelin::IsScreenSimulationActive() const
{
    const bool graphVisible = FormTimelineGraph && FormTimelineGraph->isVisible();
    const bool remoteVisible = FormRemoteControl && FormRemoteControl->isVisible();
    const bool none[3] = {false, false, false};
    return ::IsScreenSimulationActive(graphVisible, remoteVisible, RemoteControlState.Mode,
                                      FormTimelineGraph ? FormTimelineGraph->SimulationRunFlags : none);
}
