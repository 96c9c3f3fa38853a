// Saves pictures of the remote-control window: remote-control-screenshots <folder>. The full view
// of a program-mode showing after the transfer (start controls, Next blinking), and the compact
// view beside the audio player, the timeline graph and the serial monitor. Run it under xvfb-run.

#include "app/ui/Carvelin.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "projector/ui/FormCOMPortMonitor.h"
#include "projector/ui/FormRemoteControl.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

    QTemporaryDir home;
    TCarvelin::TShellEnvironment env;
    env.SettingsFileName = home.filePath(QStringLiteral("Carvelin.ini"));
    env.DocsBase = home.filePath(QStringLiteral("docs"));
    env.AppDataBase = home.filePath(QStringLiteral("data"));
    env.ExeDir = home.filePath(QStringLiteral("bin"));
    TCarvelin window;
    window.ConstructShell(env);
    window.PrepareShowTables();
    TShowBuilder(window.Session->ShowTables).Build(QStringLiteral("mags: 0 0; steps: 1/1 1/2 1/3 1/4 - 2/1 2/2 -"));
    window.Session->State.SetDocumentOpen(true);
    window.Session->State.SetTimelineCheckDone(true);
    window.DefaultValues.ShowGeneralDialogs = false;
    window.DefaultValues.ShowBlink = true;
    window.DefaultValues.ShowTimelineInfo = window.DefaultValues.ShowTimelineInfoPreview = true;

    TFormRemoteControl& remote = *window.FormRemoteControl;
    remote.show();
    QApplication::processEvents();
    // After the transfer into the (simulated) projector memory.
    window.RemoteControlState.ShowState = stReady;
    remote.EnableControls();
    QApplication::processEvents();
    bool ok = remote.grab().save(folder.filePath(QStringLiteral("remote-control-full.png")));

    // A simulation run at a pause frame, in the compact view beside the player and the graph.
    TFormAudioPlayerPro player;
    player.setWindowTitle(QStringLiteral("Audio-Player"));
    player.resize(420, 160);
    FormAudioPlayerPro = &player;
    QLabel graph(QStringLiteral("Timeline-Grafik"));
    graph.resize(1200, 240);
    remote.TimelineGraphWindow = &graph;
    player.show();
    graph.show();
    // With the serial monitor on screen the compact view keeps only the remote control.
    window.FormCOMPortMonitor->show();
    window.RemoteControlState.ShowState = stRunning;
    window.RemoteControlState.ProgNo = 3;
    window.RemoteControlState.PriorEnabled = true;
    remote.ToggleCompactView();
    remote.EnableControls();
    window.RemoteControlState.BlinkPhase = true;
    remote.DrawRemoteControl();
    QApplication::processEvents();
    ok &= !window.RemoteControlState.FullView;
    ok &= remote.grab().save(folder.filePath(QStringLiteral("remote-control-compact.png")));

    window.RemoteControlState.ShowState = stEnded;
    remote.close();
    FormAudioPlayerPro = nullptr;
    remote.TimelineGraphWindow = nullptr;
    std::printf("%s\n", ok ? "saved" : "failed");
    return ok ? 0 : 1;
}
