// Runs the timeline check on a small fixture show with a warning in the main window and saves
// pictures of the finishing options window: check-screenshot <window.png> [<screen.png>]. The
// options are cancelled afterwards. Run it under xvfb-run for the real window system.

#include "app/ui/Carvelin.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "reports/ui/CheckActions.h"
#include "reports/ui/FormTimelineCheckDissolve.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("options.png");
    const QString screenFile = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    TCarvelin window;
    window.PrepareShowTables();
    TShowTables& t = window.Session->ShowTables;
    // A unit magazine beside a slide-tray magazine: the check warns about the mix.
    TShowBuilder(t).Build(QStringLiteral("mags: 0 3; steps: 1/1 1/2 1/3 2/1 2/2 2/3"));
    for (int n = 1; n <= 6; ++n)
        t.SetProgStepField(n, QStringLiteral("Pause"), false, false);
    window.Session->State.SetDocumentOpen(true);
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    QTimer::singleShot(500, [&] {
        QTimer::singleShot(1500, [&] {
            FormTimelineCheckDissolve->grab().save(file);
            if (!screenFile.isEmpty())
                QGuiApplication::primaryScreen()->grabWindow(0).save(screenFile);
            FormTimelineCheckDissolve->ButtonCancel->click();
        });
        window.CheckActions->TimelineCheckExecute();
        app.quit();
    });
    return app.exec();
}
