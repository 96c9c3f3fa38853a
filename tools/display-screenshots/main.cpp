// Saves pictures of the brightness window and of the ticker band with a scrolling current line
// and the preview: display-screenshots <folder>. Run it under xvfb-run (Xvfb's ramp starts as
// zeros, so the tool first gives the display the identity ramp a real display would have).

#include "app/GammaRamp.h"
#include "app/ui/Carvelin.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "projector/ScreenBrightness.h"
#include "projector/ui/FormScreenBrightness.h"
#include "projector/ui/FormTimelineInfo.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

// Drives the program's own window by timers instead of a user: it builds a show of 13 steps, opens
// the brightness window through its action, moves the track bar and cancels, then shows the ticker
// and pictures it after a while of scrolling. The timers are nested because the brightness window
// is modal and holds up the callback that opens it. Ramp levels, ticker geometry and scroll
// position go to standard output, to be compared with the pictures.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    MakeDisplayGammaRampSource()->Write(GammaRampForLevel(128));

    // Settings, documents and data go to a folder that is deleted at the end, so the user's own
    // stay untouched. It is declared before the window and therefore outlives it.
    QTemporaryDir home;
    TCarvelin::TShellEnvironment env;
    env.SettingsFileName = home.filePath(QStringLiteral("Carvelin.ini"));
    env.DocsBase = home.filePath(QStringLiteral("docs"));
    env.AppDataBase = home.filePath(QStringLiteral("data"));
    env.ExeDir = home.filePath(QStringLiteral("bin"));
    TCarvelin window;
    window.ConstructShell(env);
    std::printf("gamma ramp valid: %d\n", int(window.GammaRampValid));

    TShowTables& t = window.Session->ShowTables;
    window.PrepareShowTables();
    // Eleven steps from magazine 1 and two from magazine 2 make 13: 2/5 is step 12 and 2/6 is step
    // 13, the two that get comments below. ProgStepCount has to agree with this list.
    TShowBuilder(t).Build(QStringLiteral("mags: 0 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 1/9 1/10 1/11 2/5 2/6"));
    t.SetProgStepField(12, QStringLiteral("SlideComment"), false,
                       QString::fromUtf8("Abendrot über dem Wattenmeer: die Krabbenkutter kehren in den Hafen "
                                         "zurück, am Deich grasen die Schafe, und über Pellworm zieht der "
                                         "erste Schwarm Wildgänse nach Süden, während die Flut langsam steigt"));
    t.SetProgStepField(13, QStringLiteral("SlideComment"), false, QStringLiteral("Leuchtturm Westerhever bei Nacht"));
    window.RemoteControlState.Connected = true;
    window.RemoteControlState.ProgStepCount = 13;
    window.DefaultValues.ShowTimelineInfoPreview = true;
    window.DefaultValues.TimelineInfoSoftScrolling = true;

    // The brightness window as the tools menu opens it (modal), the track bar moved.
    QTimer::singleShot(300, [&] {
        // Set before the action is triggered: trigger() does not return while the modal window is
        // open, and this timer fires inside that window's event loop.
        QTimer::singleShot(300, [&] {
            auto* brightness = qobject_cast<TFormScreenBrightness*>(QApplication::activeModalWidget());
            if (!brightness) {
                std::printf("the brightness window did not open\n");
                app.exit(1);
                return;
            }
            brightness->TrackBarScreenBrightness->setValue(96);
            // The pointer is captured by value because the callback that holds it has returned
            // when this one runs; the other captures refer to variables of main.
            QTimer::singleShot(300, [&, brightness] {
                brightness->grab().save(folder.filePath(QStringLiteral("brightness-window.png")));
                TGammaRamp shown;
                MakeDisplayGammaRampSource()->Read(shown);
                std::printf("display level after the track bar: %d (green[255] = %d)\n", GammaRampLevel(shown),
                            shown.Green[255]);
                // Closing the window lets trigger() below return. Without it the ticker part would
                // not be reached.
                brightness->ButtonCancel->click();
            });
        });
        window.Action(TActionId::SetScreenBrightness)->trigger();
        TGammaRamp shown;
        MakeDisplayGammaRampSource()->Read(shown);
        std::printf("display level after Cancel: %d\n", GammaRampLevel(shown));

        TFormTimelineInfo& ticker = *window.FormTimelineInfo;
        ticker.show();
        ticker.SetTimelineInfo(12, false);
        std::printf("ticker: %dx%d at %d,%d, scrolling %d, interval %d ms\n", ticker.width(), ticker.height(),
                    ticker.x(), ticker.y(), int(ticker.CurrMarquee), ticker.TimerMarquee->interval());
    });
    // Counted from the start of the event loop: the ticker appears after about 300 + 300 + 300 =
    // 900 ms, once the brightness window is closed, which leaves 3500 - 900 = 2600 ms of
    // scrolling.
    QTimer::singleShot(3500, [&] {
        window.FormTimelineInfo->grab().save(folder.filePath(QStringLiteral("ticker-band.png")));
        std::printf("scroll position after 2.6 s: %d\n", window.FormTimelineInfo->LabelTimelineInfoCurr->Position);
        app.quit();
    });
    return app.exec();
}
