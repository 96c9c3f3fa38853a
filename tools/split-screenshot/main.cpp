// Shows the dialog "Dia-Show zerlegen" over a small fixture show as a user fills it in and saves
// its picture: split-screenshot <folder> writes split-slideshow.png. Run it under xvfb-run for
// the real window system.

#include "app/ui/Carvelin.h"
#include "app/ui/VelComboBox.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "files/ui/FormSplitSlideShow.h"
#include "files/ui/SplitJoinActions.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    TCarvelin window;
    window.PrepareShowTables();
    TShowBuilder(window.Session->ShowTables)
        .Build(QStringLiteral("mags: 0 0 1 0; steps: 1/1 1/2 - 2/1 2/2 - 3/1 3/4 3/5 3/6 - 4/2 4/3"));
    window.Session->State.SetDocumentOpen(true);
    window.resize(1280, 800);
    window.show();

    TFormSplitSlideShow& form = window.SplitJoinActions->FormSplitSlideShow();
    const QString shows = QStringLiteral("/home/anna/Carvelin/DiaShows/");
    int part = 0;
    form.SaveAnswer = [&](const QString&, const QString&) {
        return shows + (++part == 1 ? QStringLiteral("Alpen-Teil-1.cvl") : QStringLiteral("Alpen-Teil-2.cvl"));
    };
    QTimer::singleShot(300, [&] {
        form.show();
        form.raise();
        form.activateWindow();
        form.ButtonFileName_1->click();
        form.ButtonFileName_2->click();
        form.ComboBoxMagNo->setCurrentIndex(2);
        form.ComboBoxSlideNo->setCurrentIndex(4);
        form.ButtonOK->setFocus();
    });
    QTimer::singleShot(900, [&] {
        form.grab().save(folder + QStringLiteral("/split-slideshow.png"));
        form.reject();
        app.quit();
    });
    return app.exec();
}
