// Shows the dialog "Überblend-Eigenschaften" over a small fixture show as a user fills it in and
// saves its picture: dissolve-properties-screenshot <folder> writes dissolve-properties.png and
// timeline-toolbar.png (the timeline editor's tool bar with the up-down shift control and the
// delete buttons). Run it under xvfb-run for the real window system.

#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "common/ShowFixture.h"
#include "editing/ui/FormDissolveProperties.h"
#include "editing/ui/ProgStepActions.h"
#include "files/ShowSession.h"
#include "model/ui/DbAltGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

// Fills in the dialog over three selected steps through its own controls and pictures it. Three
// timers, all set before the event loop starts, carry the work: one selects the steps, one saves
// the tool bar and fills in the dialog, one saves the dialog and quits. The gaps between them give
// the windows time to paint, so the order of the delays matters.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    TCarvelin window;
    window.PrepareShowTables();
    TShowTables& t = window.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 2 2; steps: 1/1 1/2 1/3 1/4 1/5 - 2/1 2/2 2/3 2/4"));
    // Ten steps, the dash counted as one: five of magazine 1, the dash, four of magazine 2.
    for (int n = 1; n <= 10; ++n) {
        t.SetProgStepField(n, QStringLiteral("Dissolve"), false, 3.5);
        t.SetProgStepField(n, QStringLiteral("Timer"), false, 7.0);
    }
    window.Session->State.SetDocumentOpen(true);
    window.resize(1280, 800);
    window.show();
    auto* grid = qobject_cast<TDbAltGrid*>(window.DBGridTimeline);

    QTimer::singleShot(300, [&] {
        window.activateWindow();
        grid->setFocus();
        // Model rows count from 0, so 1 to 3 are the second to fourth rows; the Rows flag widens
        // the selection from column 0 to whole rows.
        grid->selectionModel()->select(QItemSelection(grid->model()->index(1, 0), grid->model()->index(3, 0)),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        window.UpdateActionStates(true);
    });
    QTimer::singleShot(800, [&] {
        window.ToolBarTimeline->grab().save(folder + QStringLiteral("/timeline-toolbar.png"));
        TFormDissolveProperties* d = window.ProgStepActions->FormDissolveProperties();
        d->show();
        d->raise();
        d->activateWindow();
        // click() rather than setChecked(), so that the clicked signal is emitted as for a user.
        d->CheckBoxBrightness->click();
        d->EditBrightness->setText(QStringLiteral("85"));
        d->CheckBoxCut->click();
        d->CheckBoxPause->click();
        d->ComboBoxPause->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated, the signal of a user's own choice; the
        // handler is called directly.
        d->ComboBoxPauseChange();
        d->EditBrightness->setFocus();
    });
    QTimer::singleShot(1400, [&] {
        TFormDissolveProperties* d = window.ProgStepActions->FormDissolveProperties();
        d->grab().save(folder + QStringLiteral("/dissolve-properties.png"));
        d->ButtonCancel->click();
        app.quit();
    });
    return app.exec();
}
