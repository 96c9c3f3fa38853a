// Saves pictures of the show windows as the program scales them for the screen it runs on:
// show-windows-screenshots <folder> [<font size>] writes, with W x H the first screen's size,
// timeline-graph-WxH.png (the graph opened from the main window), remote-control-full-WxH.png
// (a simulation-mode showing after the transfer), remote-control-compact-WxH.png (a run in the
// compact view beside the screen simulation, the graph and the player) and show-windows-WxH.png
// (that screen as a whole); then the screens of a fresh showing with its window sets, each
// window where the program puts it: show-windows-player-WxH.png (the remote control and the
// player), -graph-player- (with the graph), -recorder- (and the recorder), -simulation- (and the
// screen simulation) and -play-list- (the remote control, the player and its play list); last
// audio-player-playing-WxH.png (the player while its first track plays). With a font size
// (show-windows-screenshots <folder> <font size>) the windows show it as chosen in the settings
// and every name ends in -font<size>-WxH.png. Every window's frame is printed.
// show-windows-screenshots <folder> run <font size> writes only the screens of a run at that
// font size ("Schriftgröße"): show-windows-transfer-fontN-WxH.png (the remote control and the
// player after the transfer, which shows the graph and the ticker) and
// show-windows-run-fontN-WxH.png (Next pressed: the run in the compact view). Run it under
// xvfb-run -s "-screen 0 WxHx24" with QT_QPA_PLATFORM=xcb, so that the windows lie as they were
// shown and raised.

#include "graph/GraphWindowShow.h"

#include "AudioFixtures.h"
#include "app/MessageDlg.h"
#include "app/ui/WindowSetup.h"
#include "app/ui/FormHelp.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayList.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "audio/ui/FormAudioRecorder.h"
#include "common/ui/Settle.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/ui/FormRemoteControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>

namespace {

// The frames of the shown windows but the main window.
void PrintFrames(const QWidget& main)
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible() && !w->isMinimized()) {
            const QRect f = w->frameGeometry();
            std::printf("%s %d,%d %dx%d\n", qPrintable(w->objectName()), f.x(), f.y(), f.width(), f.height());
        }
}

// The screen as the windows on it stand: the main window first, the others above it.
QImage ScreenPicture(QWidget& main)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage picture(screen.size(), QImage::Format_RGB32);
    picture.fill(QColor(0x30, 0x50, 0x70));
    QPainter painter(&picture);
    painter.drawPixmap(main.frameGeometry().topLeft() - screen.topLeft(), main.grab());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible() && !w->isMinimized())
            painter.drawPixmap(w->frameGeometry().topLeft() - screen.topLeft(), w->grab());
    PrintFrames(main);
    return picture;
}

// A fresh showing of the remote control (the graph as the transfer shows it when asked for), then
// the windows of the set in the order a user opens them; the screen is saved and every window
// closed again.
bool WindowSet(TCarvelin& window, const QString& name, bool graph, bool recorder, bool simulation,
               bool playList, const QDir& folder, const QString& suffix)
{
    std::printf("-- %s\n", qPrintable(name));
    TFormRemoteControl& remote = *window.FormRemoteControl;
    TFormAudioPlayerPro& player = *window.AudioPlayerWindow;
    window.DefaultValues.ShowTimelineGraph = graph;
    // The transfer shows the screen simulation when asked for; without it the remote control
    // stands where it does in program mode.
    window.DefaultValues.ShowDialogScreenSimulation = simulation;
    if (window.FormHelp)
        window.FormHelp->close();
    remote.show();
    Settle();
    remote.BitBtnTransferTimelineProjectorClick();
    Settle();
    player.show();
    Settle();
    if (recorder)
        window.AudioRecorderWindow->show();
    if (playList)
        player.EditPlayListExecute(nullptr);
    Settle();
    // The screen as it stands (the windows in the order they lie), and every window's frame.
    PrintFrames(window);
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(
        folder.filePath(QStringLiteral("show-windows-") + name + suffix));
    if (player.PlayListWindow)
        player.PlayListWindow->close();
    window.AudioRecorderWindow->close();
    remote.close();
    Settle();
    return ok;
}

// A run as its user sees it at a font size: the remote control and the player as the remote
// control's action opens them, the transfer (which shows the graph and the ticker), then Next,
// which starts the run in the compact view.
bool RunPictures(TCarvelin& window, int fontSize, const QDir& folder, const QString& suffix)
{
    window.DefaultValues.FontSizeCVN = fontSize;
    ApplyFontSizeToAllWindows();
    const QString font = QStringLiteral("-font%1").arg(fontSize);
    TFormRemoteControl& remote = *window.FormRemoteControl;
    remote.show();
    Settle();
    window.AudioPlayerWindow->show();
    Settle();
    remote.BitBtnTransferTimelineProjectorClick();
    Settle();
    std::printf("-- after the transfer\n");
    PrintFrames(window);
    bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(
        folder.filePath(QStringLiteral("show-windows-transfer") + font + suffix));
    remote.GoNext();
    Settle();
    window.FormTimelineGraph->Timer->stop();
    if (window.RemoteControlState.FullView)
        remote.ToggleCompactView();
    Settle();
    std::printf("-- in the run\n");
    PrintFrames(window);
    ok &= !window.RemoteControlState.FullView &&
          QGuiApplication::primaryScreen()->grabWindow(0).save(
              folder.filePath(QStringLiteral("show-windows-run") + font + suffix));
    remote.EndSlideShow();
    remote.close();
    Settle();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QDir().mkpath(folder.path());
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    const int fontSize = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    const QString suffix = (fontSize > 0 ? QStringLiteral("-font%1").arg(fontSize) : QString()) +
                           QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
    SetMessageDlgPresenter([](const TMessageDlgRequest& r) {
        return r.Type == mtConfirmation ? int(mrNo) : int(mrOk);
    });

    QTemporaryDir home, audio;
    TCarvelin::TShellEnvironment env;
    env.SettingsFileName = home.filePath(QStringLiteral("Carvelin.ini"));
    env.DocsBase = home.filePath(QStringLiteral("docs"));
    env.AppDataBase = home.filePath(QStringLiteral("data"));
    env.ExeDir = home.filePath(QStringLiteral("bin"));
    // A sound system without devices: the show's audio files are placeholders.
    env.AudioBackend = [] { return std::make_unique<TNullAudioDevice>(); };
    TCarvelin window;
    window.ConstructShell(env);
    window.DefaultValues.ShowNews = false;
    // The first show prepares the tables; the show comes after it.
    window.show();
    Settle();
    BuildGraphWindowShow(window, audio.path(), true, true);
    TDefaultValues& v = window.DefaultValues;
    v.ShowHintForTerminatingAudioFct = false;
    v.ShowGeneralDialogs = false;
    v.ShowBlink = true;
    v.ShowTimelineGraph = true;
    v.ShowDialogScreenSimulation = false;
    v.DisableScreenSaver = false;
    window.MenuUseBalloonTips->setChecked(false);
    if (fontSize > 0) {
        // As the settings dialog's OK gives the new size to every window.
        v.FontSizeCVN = fontSize;
        ApplyFontSizeToAllWindows();
    }

    if (argc > 3 && QString::fromLocal8Bit(argv[2]) == QLatin1String("run")) {
        const bool ok = RunPictures(window, QString::fromLocal8Bit(argv[3]).toInt(), folder, suffix);
        std::printf("%s\n", ok ? "saved" : "failed");
        return ok ? 0 : 1;
    }

    // The graph as the main window opens it.
    TFormTimelineGraph& graph = *window.FormTimelineGraph;
    graph.TimelineGraphExecute();
    Settle();
    bool ok = graph.isVisible() && graph.grab().save(folder.filePath(QStringLiteral("timeline-graph") + suffix));
    std::printf("FormTimelineGraph %dx%d, least height %d\n", graph.frameGeometry().width(),
                graph.frameGeometry().height(), graph.LeastFrameHeight());
    graph.close();

    // A simulation-mode showing after the (simulated) transfer: the graph below the remote control.
    TFormRemoteControl& remote = *window.FormRemoteControl;
    remote.show();
    Settle();
    remote.BitBtnTransferTimelineProjectorClick();
    Settle();
    ok &= remote.grab().save(folder.filePath(QStringLiteral("remote-control-full") + suffix));

    // A run with the screen simulation and the player: the compact view keeps the remote
    // control's picture beside them.
    remote.CheckBoxDispScreenSimulation->click();
    remote.GoNext();
    Settle();
    graph.Timer->stop();
    if (window.RemoteControlState.FullView)
        remote.ToggleCompactView();
    Settle();
    ok &= !window.RemoteControlState.FullView;
    ok &= remote.grab().save(folder.filePath(QStringLiteral("remote-control-compact") + suffix));
    ok &= ScreenPicture(window).save(folder.filePath(QStringLiteral("show-windows") + suffix));

    remote.EndSlideShow();
    remote.close();
    Settle();

    // The window sets of a showing, each window where the program puts it on this screen.
    ok &= WindowSet(window, QStringLiteral("player"), false, false, false, false, folder, suffix);
    ok &= WindowSet(window, QStringLiteral("graph-player"), true, false, false, false, folder, suffix);
    ok &= WindowSet(window, QStringLiteral("recorder"), true, true, false, false, folder, suffix);
    ok &= WindowSet(window, QStringLiteral("simulation"), true, false, true, false, folder, suffix);
    ok &= WindowSet(window, QStringLiteral("play-list"), false, false, false, true, folder, suffix);

    // The player while the first track plays its file, a tone of a minute.
    TFormAudioPlayerPro& player = *window.AudioPlayerWindow;
    ok &= WriteAudioFixture(QDir(audio.path()).filePath(QStringLiteral("Ouvertüre.mp3")),
                            {TFixtureFormat::Mp3, 2, 44100, 44100 * 60, Sine(440, 0.5)});
    player.show();
    Settle();
    ok &= player.OpenTrackAtStep(1, 0);
    player.PlayExecute(player.ToolButtonPlay[0]);
    Settle();
    PrintFrames(window);
    ok &= player.grab().save(folder.filePath(QStringLiteral("audio-player-playing") + suffix));
    player.StopExecute(player.ToolButtonStop[0]);
    player.CloseForShowWindows();
    std::printf("%s\n", ok ? "saved" : "failed");
    return ok ? 0 : 1;
}
