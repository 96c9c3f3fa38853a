// Loads drawn pictures into the slots of a small show through the slide editor's picture action,
// shows the picture window from the slide editor and saves the screen:
// picture-screenshot <folder> writes picture-window.png. Run it under xvfb-run.

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "common/ShowFixture.h"
#include "common/TestPictures.h"
#include "editing/ui/FormShowPicture.h"
#include "editing/ui/SlidePictureActions.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>


// Everything up to exec() runs straight through; the two single-shot timers can fire only once the
// event loop is running, the first to open the picture window, the second to grab it and quit.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    // Dialogs are answered in code, mrYes for a confirmation and mrOk for the rest, so no dialog
    // waits for a user.
    SetMessageDlgPresenter([](const TMessageDlgRequest& r) { return int(r.Type == mtConfirmation ? mrYes : mrOk); });
    TCarvelin window;
    window.PrepareShowTables();
    TShowTables& t = window.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 0 0; empty: 1/4; steps: 1/1 1/2 1/3 1/5 1/6 - 2/1"));
    const char* comments[] = {"Titel", "Sonnenaufgang", "Hafen", "", "Gipfelkreuz", "Almwiese", "Dünen"};
    // Slots count from 1 and the array from 0: slot 4 takes comments[3], the empty text, matching
    // "empty: 1/4" above.
    for (int s = 1; s <= 7; ++s)
        t.SetSlideField(QStringLiteral("SlideComment"), false, QString::fromUtf8(comments[s - 1]), TSlidePos(1, s));
    t.SetMagazineField(1, QStringLiteral("MagNoArch"), false, 12);
    window.Session->State.SetDocumentOpen(true);
    window.resize(1500, 950);
    window.move(200, 120);
    window.show();

    // The directory is deleted with this object at the end of main, so the pictures stay on disk
    // while the event loop runs.
    QTemporaryDir dir;
    QStringList files;
    // Landscape, portrait and square sizes are mixed so that the slots differ in shape.
    const QSize sizes[] = {{1800, 1200}, {1200, 1800}, {1800, 1200}, {1500, 1500}, {1800, 1200}, {1200, 1800}};
    for (int i = 0; i < 6; ++i) {
        files << dir.filePath(QString("Bild%1.jpg").arg(i + 1));
        ScenePicture(sizes[i].width(), sizes[i].height(), i).save(files.back(), "JPG", 90);
    }
    // The slide grid is entered and slot 1 of magazine 1 selected before the files are loaded.
    window.GridEditors->DBGridSlideEnter();
    t.GotoMagazine(1, true, false);
    t.GotoSlide(true, false, TSlidePos(1, 1));
    window.SlidePictureActions->Pictures.LoadPictureFiles(files);

    QTimer::singleShot(400, [&] {
        window.DBGridSlide->setFocus();
        t.GotoSlide(true, false, TSlidePos(1, 2));
        window.FormShowPicture->SlideShowPictureExecute();
    });
    // This fires a second after the picture window was asked for, which leaves it time to paint;
    // quit() then ends exec().
    QTimer::singleShot(1400, [&] {
        QScreen* screen = window.screen();
        screen->grabWindow(0).save(folder + QStringLiteral("/picture-window.png"));
        app.quit();
    });
    return app.exec();
}
