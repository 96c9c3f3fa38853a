// Shows the two dialogs of rearranging slides over a small fixture show as a user fills them and
// saves a picture of each: slide-shift-screenshots <folder> writes shift-slides.png and
// move-slide-group.png. Run it under xvfb-run for the real window system.

#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "common/ShowFixture.h"
#include "common/ui/Settle.h"
#include "editing/ui/FormMoveSlideGroup.h"
#include "editing/ui/FormShiftSlides.h"
#include "editing/ui/SlideShiftActions.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QTableView>

// Everything runs in sequence on one window, with no app.exec(): the fixture show goes into the
// session's tables, three rows are selected in the slide grid, then each dialog is shown, filled,
// grabbed and hidden. The dialogs are opened with show(), so control returns here, and Settle()
// stands between each change and the picture that depends on it.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    TCarvelin window;
    window.PrepareShowTables();
    TShowTables& t = window.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 1 1; empty: 1/4-6 1/20-50 2/10-50; steps: 1/1 1/2 1/3 1/7 1/8"));
    const char* comments[] = {"Titel", "Sonnenaufgang", "Hafen", "", "", "", "Gipfelkreuz", "Almhütte", "Dünen"};
    // Positions count from 1 and the array from 0, so s = 7 writes "Gipfelkreuz"; the empty
    // strings at 4 to 6 write nothing.
    for (int s = 1; s <= 9; ++s)
        if (*comments[s - 1])
            t.SetSlideField(QStringLiteral("SlideComment"), false, QString::fromUtf8(comments[s - 1]), TSlidePos(1, s));
    window.Session->State.SetDocumentOpen(true);
    window.resize(1280, 800);
    window.show();
    Settle();
    window.DBGridSlide->setFocus(Qt::OtherFocusReason);
    QTableView* slides = window.DBGridSlide;
    slides->setCurrentIndex(slides->model()->index(6, 0));
    // Rows 6 to 8 inclusive, three in all. setCurrentIndex can select by itself, so ClearAndSelect
    // replaces that with exactly this range.
    slides->selectionModel()->select(QItemSelection(slides->model()->index(6, 0), slides->model()->index(8, 0)),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Runs after the selection is made, so the action states are refreshed with the three rows
    // already marked.
    window.UpdateActionStates(true);
    Settle();

    TSlideShiftActions& actions = *window.SlideShiftActions;
    TFormShiftSlides* shift = actions.FormShiftSlides();
    shift->setWindowTitle(QStringLiteral("Dias nach vorn verschieben"));
    shift->show();
    Settle();
    shift->EditShiftCount->setText(QStringLiteral("3"));
    shift->EditShiftCount->selectAll();
    Settle();
    shift->grab().save(folder + QStringLiteral("/shift-slides.png"));
    shift->hide();

    TFormMoveSlideGroup* group = actions.FormMoveSlideGroup();
    group->show();
    Settle();
    group->EditSlideNo->setText(QStringLiteral("4"));
    group->EditSlideNo->setFocus();
    // Selecting the text shows the number highlighted, ready to be typed over.
    group->EditSlideNo->selectAll();
    Settle();
    group->grab().save(folder + QStringLiteral("/move-slide-group.png"));
    group->hide();
    return 0;
}
