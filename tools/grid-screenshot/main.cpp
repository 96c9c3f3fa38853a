// Shows the main window with a small fixture show in its three editors and saves a picture
// of it: grid-screenshot <file.png> [folder]. With a folder it also saves the three column
// display windows there (grid-display-magazine.png, -slide.png, -timeline.png). Run it under
// xvfb-run for the real window system.

#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/FormGridDisplay.h"
#include "model/ui/GridEditors.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

// Builds the fixture show in memory, fills in its fields and shows the main window, then leaves
// the rest to timers that fire once app.exec() runs. The first fits the grid columns and places
// the timeline on a record, and a later one saves the main picture and, given a folder, schedules
// the column display windows. The callbacks refer to main's locals, which stay alive because main
// waits in app.exec() until one of them quits it.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("grids.png");
    TCarvelin window;
    window.DefaultValues.ShowSlideGridImages = true;
    window.DefaultValues.ShowTimelineGridImages = true;
    window.PrepareShowTables();
    TShowTables& t = window.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral(
        "mags: 0 0 4; empty: 1/20-36 3/5; formats: 1/3=1 1/7=2 2/2=1; "
        "steps: 1/1 1/2 1/3 1/4 - 1/5 1/6 1/7 2/1 2/2 2/3 2/4 2/5 2/6 2/7 3/1 3/2 3/3"));
    const char* comments[] = {"Titel", "Sonnenaufgang", "Hafen", "Leuchtturm", "Dünen", "Möwen",
                              "Abendrot"};
    // Slides count from 1 and the array from 0, so slide 3 of magazine 1 gets comments[2],
    // "Hafen". The loop bound must match the array's length.
    for (int s = 1; s <= 7; ++s)
        t.SetSlideField(QStringLiteral("SlideComment"), false, QString::fromUtf8(comments[s - 1]),
                        TSlidePos(1, s));
    for (int n = 1; n <= 17; ++n)
        t.SetProgStepField(n, QStringLiteral("Pause"), false, false);
    t.SetProgStepField(2, QStringLiteral("Timer"), false, 3.0);
    t.SetProgStepField(3, QStringLiteral("Timer"), false, 0.0);
    t.SetProgStepField(4, QStringLiteral("AudioSyncPoint"), false, SecondsToTime(12));
    t.SetProgStepField(1, QStringLiteral("AudioFileName"), false, QStringLiteral("/musik/Meer.mp3"));
    t.SetProgStepField(1, QStringLiteral("AudioAliasName"), false, QStringLiteral("Meer"));
    t.SetProgStepField(1, QStringLiteral("AudioFunction"), false, QStringLiteral("1"));
    t.SetProgStepField(7, QStringLiteral("LightFunction"), false, QStringLiteral("1"));
    t.SetProgStepField(9, QStringLiteral("MechFunction"), false, QStringLiteral("1"));
    // Has to follow the loop above, which sets Pause to false on steps 1 to 17 and would undo it.
    t.SetProgStepField(11, QStringLiteral("Pause"), false, true);
    t.SetMagazineField(1, QStringLiteral("MagComment"), false, QStringLiteral("Nordsee"));
    t.SetMagazineField(2, QStringLiteral("MagComment"), false, QStringLiteral("Wattenmeer"));
    t.CalcMagTypeMix();
    window.Session->State.SetDocumentOpen(true);
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    QTimer::singleShot(500, [&] {
        for (TEditorGrid g : {egMagazine, egSlide, egTimeline})
            window.GridEditors->FitColumnWidths(window.GridEditors->EditorGrid(g), -1);
        window.GridEditors->EditorGrid(egTimeline)->setFocus();
        window.Session->ShowTables.TableTimeline.SetRecNo(5);
        window.GridEditors->UpdateGridFooters(7, true);
    });
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTimer::singleShot(1500, [&] {
        window.grab().save(file);
        // Without a folder the main picture is the whole job, so the program ends here and no
        // further timers are set.
        if (folder.isEmpty()) {
            app.quit();
            return;
        }
        // Two timeline columns hidden: their boxes show unchecked.
        TDbAltGrid* timeline = window.GridEditors->EditorGrid(egTimeline);
        // Hidden only after the main picture is saved, so that picture is taken before either
        // column is switched off.
        timeline->SetColumnVisible(timeline->FindColumn(QStringLiteral("Cut")), false);
        timeline->SetColumnVisible(timeline->FindColumn(QStringLiteral("AudioLooping_1")), false);
        const std::pair<TEditorGrid, const char*> windows[] = {
            {egMagazine, "magazine"}, {egSlide, "slide"}, {egTimeline, "timeline"}};
        int delay = 0;
        // Counted from this callback, the windows open at 0, 1000 and 2000 ms and are grabbed and
        // closed at 700, 1700 and 2700 ms, so each has 700 ms to paint and is closed before the
        // next opens.
        for (const auto& [kind, name] : windows) {
            QTimer::singleShot(delay, [&window, kind = kind] { window.GridEditors->ColumnWidthsExecute(kind); });
            // kind and name are copied because the loop's variables and the array are gone when
            // the timer fires; window and folder belong to main and can be referred to.
            QTimer::singleShot(delay + 700, [&window, &folder, kind = kind, name = name] {
                TFormGridDisplay* form = window.GridEditors->FormGridDisplay(kind);
                form->grab().save(folder + QStringLiteral("/grid-display-") + QString::fromLatin1(name) +
                                  QStringLiteral(".png"));
                form->close();
            });
            delay += 1000;
        }
        // delay is 3000 after the loop, so the program quits at 3200 ms, 500 ms after the last
        // grab.
        QTimer::singleShot(delay + 200, [&app] { app.quit(); });
    });
    return app.exec();
}
