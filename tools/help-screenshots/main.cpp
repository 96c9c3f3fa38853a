// Shows the help window as F1 and the Help menu open it and saves two pictures:
// help-screenshots <folder> writes help-window-schedule.png (the schedule, the contents tree on
// the left) and help-window-timeline-keys.png (the timeline editor's keys, with the pages of a
// search listed). Run it under xvfb-run -s "-screen 0 1920x1200x24" for the real window system.

#include "app/Balloons.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormHelp.h"
#include "common/ui/ShellHome.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Absolute: the shell's set-up changes the working folder.
    const QString folder = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")).absolutePath();
    QDir().mkpath(folder);
    QTemporaryDir home;
    TCarvelin window;
    window.ConstructShell(ShellEnvironmentIn(home));
    window.DefaultValues.ShowNews = false;
    window.resize(1600, 1000);
    window.show();

    QTimer::singleShot(1500, [&] {
        window.ShowHelp(HelpContext, 46);
    });
    QTimer::singleShot(2500, [&] {
        window.FormHelp->grab().save(folder + QStringLiteral("/help-window-schedule.png"));
        window.ShowHelp(HelpKeywordSearch, 0);
        window.FormHelp->Search(QStringLiteral("Tastaturkürzel Timeline"));
        window.FormHelp->ListFound->setCurrentRow(0);
        window.ShowHelp(HelpContext, 43);
    });
    QTimer::singleShot(4500, [&] {
        window.FormHelp->grab().save(folder + QStringLiteral("/help-window-timeline-keys.png"));
        app.quit();
    });
    return app.exec();
}
