// Shows the record dialogs over a small fixture show as a user leaves them and saves a picture
// of each: record-dialogs-screenshot <folder> writes record-description.png, record-goto.png
// and record-search.png. Run it under xvfb-run for the real window system.

#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "common/ShowFixture.h"
#include "editing/ui/FormGoto.h"
#include "editing/ui/FormSearchRecords.h"
#include "editing/ui/FormSlideShowDescription.h"
#include "editing/ui/RecordDialogs.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

// Fills a main window with a small fixture show, then drives its record dialogs from four
// single-shot timers that fire once the event loop runs. Each later timer saves the dialog opened
// by the one before it, closes it and, except for the last, opens the next, so the timers must
// keep their order. The 600 ms between them leave a dialog time to be laid out and painted. The
// timer bodies use main's locals by reference, which works because exec() returns before those
// locals go out of scope.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    TCarvelin window;
    window.PrepareShowTables();
    TShowTables& t = window.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 2 2 2; steps: 1/1 1/2 1/3 1/4 - 2/1 2/2 2/3 3/1 3/2"));
    const char* comments[] = {"Titel", "Sonnenaufgang am Gipfel", "Hafen", "Gipfelkreuz", "Dünen"};
    for (int s = 1; s <= 5; ++s)
        t.SetSlideField(QStringLiteral("SlideComment"), false, QString::fromUtf8(comments[s - 1]), TSlidePos(1, s));
    // With the two comments in magazine 1 that contain "Gipfel", this gives the later search for
    // "gipfel" candidates in differing case and in a second magazine.
    t.SetSlideField(QStringLiteral("SlideComment"), false, QStringLiteral("Almhütte am GIPFEL"), TSlidePos(2, 3));
    t.SetMagazineField(1, QStringLiteral("MagNoArch"), false, 101);
    t.SetMagazineField(2, QStringLiteral("MagNoArch"), false, 102);
    t.SetMagazineField(3, QStringLiteral("MagNoArch"), false, 107);
    window.Session->Documents.SlideShowDescr = QStringList{
        QString::fromUtf8("Wanderung über die Alpen"), QStringLiteral("Tirol, Zillertal"), QStringLiteral("Sommer 1999"),
        QString::fromUtf8("Mit Musik von der CD \"Bergwelt\".\r\nDauer etwa 25 Minuten.\r\n\r\nMagazin 3 ist neu gerahmt."),
        QStringLiteral("Schrank 3, Fach 2"), QStringLiteral("101, 102, 107"), QStringLiteral("M-12")};
    // A document on disk gives the date of the last change.
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("Alpen.cvl"));
    // Opening for writing creates the empty file; the temporary QFile closes it again at the end
    // of the statement.
    QFile(document).open(QIODevice::WriteOnly);
    window.Session->State.SetDocumentFileName(document);
    window.Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(true);
    window.Session->State.SetDocumentOpen(true);
    window.resize(1280, 800);
    window.show();
    TRecordDialogs& dialogs = *window.RecordDialogs;
    window.GridEditors->SlideEditorActive = true;

    QTimer::singleShot(300, [&] {
        TFormSlideShowDescription* d = dialogs.FormSlideShowDescription();
        d->show();
        d->raise();
        d->activateWindow();
    });
    QTimer::singleShot(900, [&] {
        TFormSlideShowDescription* d = dialogs.FormSlideShowDescription();
        d->grab().save(folder + QStringLiteral("/record-description.png"));
        d->ButtonCancel->click();
        TFormGoto* g = dialogs.FormGoto();
        g->show();
        // Magazine 2, slide 3 exists in the fixture: it is the slide that got its own comment
        // above.
        g->EditSlideTableMagNo->setText(QStringLiteral("2"));
        g->EditSlideTableSlideNo->setText(QStringLiteral("3"));
        g->EditSlideTableSlideNo->setFocus();
        g->EditSlideTableSlideNo->selectAll();
    });
    QTimer::singleShot(1500, [&] {
        TFormGoto* g = dialogs.FormGoto();
        g->grab().save(folder + QStringLiteral("/record-goto.png"));
        // Clicked only after the grab, so the picture still shows the numbers typed in.
        g->ButtonOK->click();
        TFormSearchRecords* s = dialogs.FormSearchRecords();
        s->show();
        s->EditSearch->setText(QStringLiteral("gipfel"));
        // The search starts here and the picture follows in the next timer, so the grab shows the
        // dialog after the search.
        s->ButtonSearchRecord->click();
    });
    QTimer::singleShot(2100, [&] {
        TFormSearchRecords* s = dialogs.FormSearchRecords();
        s->grab().save(folder + QStringLiteral("/record-search.png"));
        s->ButtonOK->click();
        app.quit();
    });
    return app.exec();
}
