/*
 * Runs the simulation window: it arranges itself and its neighbour windows, picks a painted image
 * or an OpenGL view, and passes the simulation's drawing calls on to them. Showing leads through
 * showEvent to FormShow, which places the windows, prepares the simulation and clears the screen.
 * Closing or hiding leads to FormClose, where shown_ lets the release run once per showing. The
 * constructor registers the window with the simulation, the timeline graph and the action states,
 * and the destructor withdraws all three.
 */
#include "graph/ui/FormScreenSimulation.h"

#include "app/ui/Carvelin.h"
#include "app/ui/OpenGLTools.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "files/ShowSession.h"
#include "graph/ui/FormBlackScreen.h"
#include "graph/ui/FormScreenGLView.h"
#include "graph/ui/FormTimelineGraph.h"
#include "graph/ui/ScreenMonitors.h"
#include "model/ActionStates.h"
#include "projector/ui/FormRemoteControl.h"

#include <QCloseEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

namespace {

// The picture of blend modes 0 and 1.
class TSimulationImage : public QWidget {
public:
    TSimulationImage(const QImage& image, QWidget* parent) : QWidget(parent), image_(image)
    {
        // Tells Qt not to erase the background first, which avoids flicker but obliges paintEvent
        // to cover the whole widget; the black fill does that.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.drawImage(0, 0, image_);
    }

private:
    // A reference, not a copy: a repaint shows whatever the simulation has drawn since, and the
    // image must exist whenever this widget paints.
    const QImage& image_;
};

// Whether this platform makes GL contexts at all (asked once).
bool OpenGLAvailable()
{
    static const bool available = ProbeOpenGL().has_value();
    return available;
}

} // namespace

TFormScreenSimulation::TFormScreenSimulation(TCarvelin& window)
    // Without a parent window: a window with a transient parent is shown on that one's screen,
    // and monitor 1 may be an X screen of its own.
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      Window(window),
      Simulation(window.Session->ShowTables, window.DefaultValues, window.FormTimelineGraph->Graph)
{
    setObjectName(QStringLiteral("FormScreenSimulation"));
    setWindowTitle(QStringLiteral("Leinwand-Simulation"));
    setFixedSize(360, 360);
    Image = new TSimulationImage(Simulation.Image, this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(0, 0, 360, 360);
    Simulation.View.Set(this);
    // The lambda holds this window's pointer, so the destructor must reset the hook while the
    // graph still exists.
    Window.FormTimelineGraph->ScreenSimulationShowStep = [this](int n) { ShowStep(n); };
    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
    Window.ActionStates->AddSource(this);
}

TFormScreenSimulation::~TFormScreenSimulation()
{
    Window.ActionStates->RemoveSource(this);
    if (Window.FormTimelineGraph)
        Window.FormTimelineGraph->ScreenSimulationShowStep = nullptr;
    Simulation.View.Unset(this);
}

// Only gathers the current state; PlaceScreenSimulation does the calculation. ShowSimulation calls
// it for the format before the window is shown, and FormShow calls it again for the full
// placement.
TScreenSimulationPlacement TFormScreenSimulation::Placement() const
{
    TScreenSimulationPlacementInput in;
    in.StoredFormat = Window.DefaultValues.ScreenSimulationFormat;
    if (const auto m0 = MonitorGeometry(0))
        in.Monitor0 = *m0;
    in.WorkArea0 = Window.GetWorkArea();
    in.Monitor1 = MonitorGeometry(1);
    // What the frame adds around the client area: an outer size of 370 x 395 around 360 x 360
    // gives 10 x 35.
    in.FrameExtra = WindowFrame(this).size() - size();
    const TFormRemoteControl* remote = Window.FormRemoteControl.get();
    in.RemoteControlVisible = remote && remote->isVisible();
    if (remote)
        in.RemoteControl = WindowFrame(remote);
    in.AudioPlayerVisible = FormAudioPlayerPro && FormAudioPlayerPro->isVisible();
    if (FormAudioPlayerPro)
        in.AudioPlayer = WindowFrame(FormAudioPlayerPro);
    if (Window.FormTimelineGraph)
        in.TimelineGraph = WindowFrame(Window.FormTimelineGraph.get());
    return PlaceScreenSimulation(in);
}

bool TFormScreenSimulation::UsesOpenGL() const { return GLView && Simulation.BlendMode == 2; }

void TFormScreenSimulation::ShowSimulation()
{
    const bool fullScreen = Placement().Format == 2;
    // Changing a window flag hides a visible window and may remake its native window, so it is
    // done only when the format requires it, and before show().
    if (fullScreen != bool(windowFlags() & Qt::FramelessWindowHint))
        setWindowFlag(Qt::FramelessWindowHint, fullScreen);
    // Monitor 1 may be an X screen of its own: a window goes onto it before it is shown (moving a
    // shown window there makes its native window anew).
    if (QScreen* screen = MonitorScreen(fullScreen ? 1 : 0); screen && screen != this->screen())
        setScreen(screen);
    show();
}

void TFormScreenSimulation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window; running FormShow then would clear the picture in the middle of a simulation.
    if (!event->spontaneous())
        FormShow();
}

void TFormScreenSimulation::FormShow()
{
    ApplyFontSize(this);
    const TScreenSimulationPlacement place = Placement();
    const int side = place.Side;
    setFixedSize(side, side);
    Image->setGeometry(0, 0, side, side);
    if (Window.FormRemoteControl && place.RemoteControlTopLeft)
        MoveWindowFrame(Window.FormRemoteControl.get(), *place.RemoteControlTopLeft);
    if (FormAudioPlayerPro && place.AudioPlayerTopLeft)
        MoveWindowFrame(FormAudioPlayerPro, *place.AudioPlayerTopLeft);
    // The placement gives the width including the frame, while resize() takes the client width.
    // For a wanted 1000 with a frame 10 wider than the client, the graph is resized to 990.
    if (QWidget* graph = Window.FormTimelineGraph.get(); graph && place.TimelineGraphWidth)
        graph->resize(*place.TimelineGraphWidth - (WindowFrame(graph).width() - graph->width()), graph->height());
    MoveWindowFrame(this, place.TopLeft);
    if (place.Format == 2 && Window.FormBlackScreen)
        Window.FormBlackScreen->ShowOnMonitor1();

    // The view is made the first time mode 2 is wanted and then kept, so a non-null GLView does
    // not mean that OpenGL is in use; UsesOpenGL therefore tests the blend mode as well.
    const bool wantsGL = Window.DefaultValues.BlendMode == 2 && OpenGLAvailable();
    if (wantsGL && !GLView)
        GLView = new TScreenGLView(this);
    Simulation.PlaceHolderDir = Window.PlaceHolderDir;
    Simulation.Prepare(place.Format, side, wantsGL);
    if (GLView) {
        GLView->setGeometry(0, 0, side, side);
        // A changed side makes the view rebuild its textures and display list at its next paint.
        GLView->SetSide(side);
        GLView->setVisible(Simulation.BlendMode == 2);
    }
    // Image and GLView fill the same square, so the blend mode shows one and hides the other.
    Image->setVisible(Simulation.BlendMode != 2);
    shown_ = true;
    Simulation.ClearScreen();
    setWindowTitle(QStringLiteral("Leinwand-Simulation"));
}

void TFormScreenSimulation::closeEvent(QCloseEvent* event)
{
    // Closing also hides the window, so hideEvent calls FormClose a second time; that call finds
    // shown_ false and returns.
    FormClose();
    QDialog::closeEvent(event);
}

void TFormScreenSimulation::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormClose();
}

void TFormScreenSimulation::FormClose()
{
    if (!shown_)
        return;
    // Reset before anything else is closed, so that a hide event arriving meanwhile does not
    // release twice.
    shown_ = false;
    if (Window.FormBlackScreen && Window.FormBlackScreen->isVisible())
        Window.FormBlackScreen->close();
    Simulation.Release();
    // The view itself stays for the next showing; only its textures, display list and buffer go.
    if (GLView)
        GLView->ReleaseTextures();
    // Without a visible remote control the graph takes the full width of monitor 0, again less its
    // frame. If the remote control is still open, the graph keeps its width.
    const bool remoteVisible = Window.FormRemoteControl && Window.FormRemoteControl->isVisible();
    if (!remoteVisible && Window.FormTimelineGraph)
        if (const auto m0 = MonitorGeometry(0))
            Window.FormTimelineGraph->resize(
                m0->width() - (WindowFrame(Window.FormTimelineGraph.get()).width() - Window.FormTimelineGraph->width()),
                Window.FormTimelineGraph->height());
}

bool TFormScreenSimulation::SimulationRunActive() const { return Window.IsScreenSimulationActive(); }

void TFormScreenSimulation::SetCaption(const QString& caption) { setWindowTitle(caption); }

void TFormScreenSimulation::RefreshImage()
{
    // Drawn now: a frame is due every 20 to 40 ms and must not wait for the next idle moment.
    if (Image->isVisible())
        Image->repaint();
}

void TFormScreenSimulation::ExchangeTextures()
{
    // GLView is null until blend mode 2 has first been wanted; this call and the three below then
    // do nothing.
    if (GLView)
        GLView->ExchangeTextures();
}

void TFormScreenSimulation::UploadTexture(bool textureB, const QImage& scratch)
{
    if (GLView)
        GLView->SetTexture(textureB, scratch);
}

void TFormScreenSimulation::ComposeGL(bool additive, int brightnessA, int brightnessB)
{
    if (GLView)
        GLView->Compose(additive, brightnessA, brightnessB);
}

void TFormScreenSimulation::ClearGL()
{
    if (GLView)
        GLView->Clear();
}

void TFormScreenSimulation::ReadActionStates(TActionStateSnapshot& snapshot)
{
    // Fills in this window's own entry and leaves the rest of the snapshot untouched.
    snapshot.ScreenSimulationVisible = isVisible();
}
