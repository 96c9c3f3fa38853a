// The light-function windows and their picture window as their users meet them: opened from the
// timeline grid's ellipsis, filled from the step, the Cut and Pause boxes, the type-2 dissolve
// check on leaving the field and on Enter, the swing's box, and the picture window.

#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "app/ui/BalloonWindow.h"
#include "app/ui/VelEdits.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/CutControls.h"
#include "files/ShowSession.h"
#include "graph/LightFunctionPictures.h"
#include "graph/ui/FormLightFunctionParams.h"
#include "graph/ui/FormShowImage.h"
#include "graph/ui/LightFunctionWindows.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Drives the light-function parameter windows with real clicks and keys in a shown main window,
// then reads the timeline table to see what was written. A test first calls Open to build a show
// from a short script, then sets up fields, then calls OpenOn. The button click blocks while the
// modal window is up, so the checks are passed in as a callback that a timer runs inside that
// window's event loop. Code after OpenOn therefore sees the state after closing. The tables,
// default values and undo history all hang on the one main window. The last test needs none of
// this and draws the pictures directly.
class LightFunctionWindows : public ::testing::Test {
protected:
    // Declared before the window, so it is destroyed after it: the picture directory outlives the
    // window that holds its path.
    QTemporaryDir bitmaps;
    TCarvelin window;
    TShowTables& T() { return window.Session->ShowTables; }
    TLightFunctionWindows& Windows() { return *window.LightFunctionWindows; }

    // Builds the show and brings up the main window; call it before anything that touches the
    // tables. The projector type is stored first because its limits are derived from the stored
    // value, and the tables are prepared before the builder fills them. The closing ASSERT leaves
    // only this function, not the calling test.
    void Open(const QString& show, int projectorType = 1)
    {
        // The trailing slash is needed because picture names such as
        // "LightFunctions/LightFunctionSwing.bmp" are appended to this path directly.
        window.BitmapsDir = bitmaps.path() + '/';
        WriteLightFunctionPictures(window.BitmapsDir);
        window.DefaultValues.ProjectorType = TProjectorType(projectorType);
        window.DefaultValues.SetProjectorLimits(window.DefaultValues.ProjectorType);
        // Several tests count undo entries or undo a change, so undo has to be on.
        window.DefaultValues.UseUndoRedo = true;
        window.PrepareShowTables();
        TShowBuilder(T()).Build(show);
        // Steps are numbered from 1, and each starts out with Pause set; a test that needs another
        // state overrides it afterwards.
        for (int n = 1; n <= T().TableTimeline.RecordCount(); ++n)
            T().SetProgStepField(n, "Pause", true, false);
        window.Session->State.SetDocumentOpen(true);
        window.resize(1200, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Finds the row by its ProgNo in the hidden timeline table, so a check after a window has
    // closed does not depend on which step the grid stands on.
    QVariant Step(int n, const char* field) { return T().TableTimelineHidden.Lookup("ProgNo", n, field); }

    // Runs `look` once a modal window other than the one up now is up; it must close the window.
    static void WhileModal(const std::function<void(QWidget*)>& look)
    {
        // Must be called before the action that opens the window, since that action does not
        // return until the window is closed. The timer ticks in the modal event loop.
        auto* poll = new QTimer;
        poll->setInterval(5);
        // Remembers the modal window already up, so that a nested call does not mistake it for the
        // new one: with the parameter window open, the poll keeps waiting until the picture window
        // appears on top. The QPointer turns null if that window is destroyed meanwhile.
        const QPointer<QWidget> before = QApplication::activeModalWidget();
        QObject::connect(poll, &QTimer::timeout, [poll, look, before] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal == before)
                return;
            // Stopped before the callback runs, because the callback may spin the event loop
            // itself, by waiting or by opening another window, and a further tick would run it
            // twice. Deletion is deferred because this code runs inside the timer's own signal.
            poll->stop();
            poll->deleteLater();
            look(modal);
            // Without this close the call that opened the window would never return and the test
            // run would hang instead of reporting a failure.
            if (modal->isVisible()) {
                ADD_FAILURE() << "the window stayed open";
                modal->close();
            }
        });
        poll->start();
    }
    // Opens the window of step n as the ellipsis does.
    void OpenOn(int n, const std::function<void(TFormLightFunctionParams*)>& look)
    {
        // The button handler takes no step number, so the step must be made current first.
        T().GotoProgStep(n, true, false);
        // A modal window of another class reaches the callback as a null pointer.
        WhileModal([look](QWidget* w) { look(qobject_cast<TFormLightFunctionParams*>(w)); });
        Windows().DBGridTimelineEditButtonClick();
    }
};

} // namespace

// Step n gets light function n - 1, so step 4 gets "3" and step 5 gets "4". These two share the
// blink/flash window, as steps 7 and 8 share the fade-out-in window, which leaves six different
// windows for eight codes.
TEST_F(LightFunctionWindows, TheEllipsisOfEachColumnOpensTheStepsWindow)
{
    ScriptedDialogs none;
    Open("mags: 1; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8");
    const char* codes[] = {"0", "1", "2", "3", "4", "5", "6", "7"};
    for (int n = 1; n <= 8; ++n)
        T().SetProgStepField(n, "LightFunction", true, codes[n - 1]);
    TDbAltGrid* grid = window.GridEditors->EditorGrid(egTimeline);
    const char* forms[] = {"FormLightFunctionNormalParams",     "FormLightFunctionFadeInParams",
                           "FormLightFunctionFreezeParams",     "FormLightFunctionBlinkFlashParams",
                           "FormLightFunctionBlinkFlashParams", "FormLightFunctionSwingParams",
                           "FormLightFunctionFadeOutInParams",  "FormLightFunctionFadeOutInParams"};
    // Each step's window from one of the four columns, through the cell editor's button.
    const char* columns[] = {"Dissolve", "Timer", "SpecialTimer", "Counter"};
    // The column cycles with the step: steps 1 and 5 use Dissolve, 2 and 6 Timer, 3 and 7
    // SpecialTimer, 4 and 8 Counter.
    for (int n = 1; n <= 8; ++n) {
        const QString column = columns[(n - 1) % 4];
        SCOPED_TRACE(QString("%1 %2").arg(n).arg(column).toStdString());
        T().GotoProgStep(n, true, false);
        grid->setFocus();
        int col = 0;
        while (col < grid->model()->columnCount() && grid->ColumnName(col) != column)
            ++col;
        // Grid rows count from 0 and steps from 1, hence row n - 1 for step n.
        const QModelIndex index = grid->model()->index(n - 1, col);
        grid->setCurrentIndex(index);
        grid->edit(index);
        // No editor widget exists when the cell refuses editing; the button then stays null and
        // the handler is called directly below.
        QWidget* editor = grid->indexWidget(index);
        QAction* button = editor ? editor->findChild<QAction*>("EditButton") : nullptr;
        QString opened;
        // Capturing by reference works here because the trigger below blocks until the window has
        // closed, so the name is filled in before it is compared.
        WhileModal([&](QWidget* w) {
            opened = w->objectName();
            EXPECT_EQ(qobject_cast<TFormLightFunctionParams*>(w)->Step.ProgNo, n);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        if (button)
            button->trigger();
        else
            Windows().DBGridTimelineEditButtonClick(); // a cell the rules keep read-only
        EXPECT_EQ(opened, forms[n - 1]);
    }
    // Neither the direct field writes of the setup nor eight windows left with Escape may mark the
    // document as modified.
    EXPECT_FALSE(window.Session->State.DocumentModified());
}

TEST_F(LightFunctionWindows, CutAndPauseBoxesFillTheirFieldsAndOkWritesTheStep)
{
    ScriptedDialogs none;
    Open("mags: 1; steps: 1/1 1/2 1/3");
    const TDefaultValues& d = window.DefaultValues;
    // Step 2 starts with both boxes on: a cut with the smallest dissolve, and a pause with a timer
    // of 0. Unticking them must therefore bring in other values, the defaults.
    T().SetProgStepField(2, "Dissolve", true, d.MinDissolve);
    T().SetProgStepField(2, "Cut", true, true);
    T().SetProgStepField(2, "Timer", true, 0.0);
    T().SetProgStepField(2, "Pause", true, true);
    OpenOn(2, [&](TFormLightFunctionParams* f) {
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Normale Überblendung"));
        EXPECT_EQ(f->EditCurrProgNo->text(), "2");
        EXPECT_TRUE(f->CheckBoxCut->isChecked());
        EXPECT_FALSE(f->EditDissolve->isEnabled());
        EXPECT_TRUE(f->CheckBoxPause->isChecked());
        EXPECT_FALSE(f->EditAfter->isEnabled());
        EXPECT_FALSE(f->Image->pixmap().isNull());
        // The click lands 5 pixels from the left edge, on the box itself. The middle of a wide
        // check box can lie beyond its label, where a click does nothing.
        QTest::mouseClick(f->CheckBoxCut, Qt::LeftButton, {}, QPoint(5, f->CheckBoxCut->height() / 2));
        EXPECT_EQ(f->EditDissolve->text(), FormatFloat(QString(), d.Dissolve));
        EXPECT_TRUE(f->EditDissolve->isEnabled());
        QTest::mouseClick(f->CheckBoxPause, Qt::LeftButton, {}, QPoint(5, f->CheckBoxPause->height() / 2));
        EXPECT_EQ(f->EditAfter->text(), FormatFloat(QString(), d.Timer));
        QTest::mouseClick(f->ButtonOK, Qt::LeftButton);
    });
    EXPECT_EQ(Step(2, "Dissolve").toDouble(), d.Dissolve);
    EXPECT_FALSE(Step(2, "Cut").toBool());
    EXPECT_EQ(Step(2, "Timer").toDouble(), d.Timer);
    EXPECT_FALSE(Step(2, "Pause").toBool());
    EXPECT_TRUE(window.Session->State.DocumentModified());
    // Four fields changed, yet OK leaves a single undo entry, and the setup's direct writes left
    // none.
    EXPECT_EQ(window.Session->UndoHistory.UndoCount, 1);
    // A write that switched the rules off and did not switch them on again would be caught here.
    EXPECT_TRUE(T().RulesActive);

    // Reopened, nothing of the last showing remains; Abbrechen writes nothing.
    OpenOn(2, [&](TFormLightFunctionParams* f) {
        EXPECT_FALSE(f->CheckBoxCut->isChecked());
        EXPECT_EQ(f->EditDissolve->text(), FormatFloat("#0.0", d.Dissolve));
        // Typed with a decimal comma; a valid-looking change is needed to show that cancelling
        // discards it. The undo count below must stay at 1.
        f->EditDissolve->setText("9,9");
        QTest::mouseClick(f->ButtonCancel, Qt::LeftButton);
    });
    EXPECT_EQ(Step(2, "Dissolve").toDouble(), d.Dissolve);
    EXPECT_EQ(window.Session->UndoHistory.UndoCount, 1);
}

TEST_F(LightFunctionWindows, AnInputErrorBalloonClosesWithTheWindow)
{
    // A dissolve beyond its range is refused on leaving the field with the field's balloon;
    // "Abbrechen" then closes the window, and the balloon goes with it.
    ScriptedDialogs none;
    Open("mags: 1; steps: 1/1 1/2 1/3");
    // Lives outside the callback so the balloon can still be examined once the parameter window
    // has closed.
    QPointer<TBalloonWindow> balloon;
    OpenOn(2, [&](TFormLightFunctionParams* f) {
        // Qt delivers focus events only within the active window; without activation, moving to
        // the next field would not trigger the check on leaving.
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        f->EditDissolve->setFocus();
        f->EditDissolve->setText("99,9");
        f->EditAfter->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return f->EditDissolve->BalloonOpen(); }));
        balloon = f->EditDissolve->Balloon();
        EXPECT_EQ(balloon->Title(), "Eingabe-Fehler!");
        QTest::mouseClick(f->ButtonCancel, Qt::LeftButton);
    });
    // The balloon object must still exist, otherwise its visibility could not be asked; closing
    // the window hides it and does not delete it.
    ASSERT_TRUE(balloon);
    EXPECT_FALSE(balloon->isVisible());
}

// 7777 in "Standzeit:" and Tab: the field's balloon points at the field's top-right corner, lies
// not over the field and goes along when the window is moved, its arrow staying on the corner.
// Which corner covers least depends on the screen and the font; on a laptop's 1366 x 768 screen
// (the ctest graph_ui_balloon_1366x768) it leaves the row above free: the dissolve value, its
// "sec" and the Cut box.
TEST_F(LightFunctionWindows, TheInputErrorBalloonLeavesTheRowAboveFreeAndMovesWithItsWindow)
{
    ScriptedDialogs none;
    Open("mags: 1; steps: 1/1 1/2 1/3");
    OpenOn(2, [&](TFormLightFunctionParams* f) {
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        TEditFloat* edit = f->EditAfter;
        edit->setFocus();
        edit->setText("7777");
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_TRUE(QTest::qWaitFor([&] { return edit->BalloonOpen(); }));
        TBalloonWindow* balloon = edit->Balloon();
        const auto global = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
        // The last pixel column inside the field, in screen coordinates: a field 80 pixels wide
        // has its corner at x = 79, y = 0.
        const auto corner = [&] { return edit->mapToGlobal(QPoint(edit->width() - 1, 0)); };
        // An arrow on the balloon's top edge means that the balloon hangs below the point it
        // marks; otherwise it stands above.
        const auto below = [&] {
            return balloon->ArrowCorner() == blnArrowTopLeft || balloon->ArrowCorner() == blnArrowTopRight;
        };
        // The arrow's tip lies in the balloon's first pixel row when it hangs below, and in its
        // last row when it stands above, which is y = 89 for a height of 90.
        const auto tip = [&] { return balloon->pos() + QPoint(balloon->ArrowX(), below() ? 0 : balloon->height() - 1); };
        // The balloon without the strip that holds the arrow. The strip has to reach the field's
        // corner, so the overlap checks apply to the body alone.
        const auto body = [&] {
            return balloon->geometry().adjusted(0, below() ? BalloonArrowHeight : 0, 0, below() ? 0 : -BalloonArrowHeight);
        };
        const auto check = [&] {
            EXPECT_EQ(balloon->Anchor(), corner());
            EXPECT_EQ(tip(), corner());
            // The field is shrunk by one pixel on each side, so touching its border is allowed but
            // covering its inside is not.
            EXPECT_FALSE(body().intersects(global(edit).adjusted(1, 1, -1, -1)));
            // On other screen sizes the check ends here, since another corner may cover least
            // there.
            if (QGuiApplication::primaryScreen()->size() != QSize(1366, 768))
                return;
            const QWidget* unit = f->findChild<QLabel*>("LabelDissolveUnit");
            ASSERT_TRUE(unit);
            for (const QWidget* w : {static_cast<const QWidget*>(f->EditDissolve), unit,
                                     static_cast<const QWidget*>(f->CheckBoxCut)})
                EXPECT_FALSE(body().intersects(global(w))) << w->objectName().toStdString();
        };
        check();
        // The window moves: the balloon goes along.
        const QPoint before = balloon->pos();
        f->move(f->pos() + QPoint(-40, -30));
        // The corner is computed anew at each poll and so already reflects the moved window; the
        // wait lasts until the balloon has caught up. The second condition makes sure that the
        // balloon itself has moved and not just its anchor.
        EXPECT_TRUE(QTest::qWaitFor([&] { return balloon->Anchor() == corner() && balloon->pos() != before; }));
        EXPECT_TRUE(balloon->isVisible());
        check();
        QTest::keyClick(f, Qt::Key_Escape);
    });
    // The form outlives its showing and can still be fetched by its kind, so an open balloon would
    // remain attached to it.
    EXPECT_FALSE(window.LightFunctionWindows->Form(TLightFunctionForm::Normal)->EditAfter->BalloonOpen());
}

TEST_F(LightFunctionWindows, BlinkColoursItsFieldsAndTheWindowSitsOverTheGraph)
{
    ScriptedDialogs none;
    Open("mags: 1; steps: 1/1 1/2 1/3");
    T().SetProgStepField(2, "LightFunction", true, "3");
    T().SetProgStepField(2, "Timer", true, 0.0);
    // A shown timeline graph window: the parameter window covers its lower part.
    QWidget graph;
    // A plain widget with this object name is enough to act as the graph window.
    graph.setObjectName("FormTimelineGraph");
    graph.setGeometry(0, 100, 1000, 400);
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    OpenOn(2, [&](TFormLightFunctionParams* f) {
        EXPECT_EQ(f->windowTitle(), "Parameter: Blinken");
        EXPECT_EQ(f->LabelAfter->text(), "Standzeit nach dem Blinken:");
        const QColor base = QApplication::palette().color(QPalette::Base);
        EXPECT_EQ(f->EditDissolve->Background(), base);
        EXPECT_NE(f->EditAfter->Background(), base);
        QTest::mouseClick(f->CheckBoxPause, Qt::LeftButton, {}, QPoint(5, f->CheckBoxPause->height() / 2));
        EXPECT_EQ(f->EditAfter->Background(), base);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect frame = graph.frameGeometry();
        // The window's top sits at 60 percent of the graph's height, but high enough to fit on the
        // screen. Leaving title bars aside, a graph at 100 with height 400 gives 100 + 240 = 340.
        // A parameter window 500 high on a 768 screen is limited to 268, while on a 1080 screen
        // the limit is 580 and 340 stands.
        EXPECT_EQ(f->frameGeometry().top(),
                  int(std::min(frame.top() + frame.height() * 0.6, double(screen.height() - f->frameGeometry().height()))));
        QTest::keyClick(f, Qt::Key_Escape);
    });
    // Escape drops whatever the Pause box did to the field.
    EXPECT_EQ(Step(2, "Timer").toDouble(), 0.0);
}

// Each of the six windows shows its curve picture whole, without scroll bars, and every label,
// field and button whole, at the smallest, the factory and the largest font size; on a large
// screen (where windows are made smaller) too.
TEST_F(LightFunctionWindows, PicturesAndTextsShowWholeAtEveryFontSize)
{
    ScriptedDialogs none;
    Open("mags: 1; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8");
    // Codes 4 and 7 are left out because they open the same windows as 3 and 6. Step n takes entry
    // n - 2, so step 6 gets "5", the swing.
    const char* functions[] = {"0", "1", "2", "3", "5", "6"};
    for (int n = 2; n <= 7; ++n)
        T().SetProgStepField(n, "LightFunction", true, functions[n - 2]);
    for (int size : {6, 8, 12, 16}) {
        // Set before the windows open, as each showing has to pick up the current size even though
        // the forms are kept between showings.
        window.DefaultValues.FontSizeCVN = size;
        for (int n = 2; n <= 7; ++n) {
            SCOPED_TRACE(QString("font %1, step %2").arg(size).arg(n).toStdString());
            OpenOn(n, [&](TFormLightFunctionParams* f) {
                EXPECT_EQ(f->font().pointSize(), size);
                // A scroll bar with maximum 0 has nothing to scroll, so the contents fit the
                // visible area in that direction.
                EXPECT_EQ(f->ScrollBox->horizontalScrollBar()->maximum(), 0);
                EXPECT_EQ(f->ScrollBox->verticalScrollBar()->maximum(), 0);
                // The picture keeps its pixel size whatever the font; the window has to grow
                // around it.
                EXPECT_EQ(f->Image->size(), QSize(600, 300));
                EXPECT_EQ(CutControls(f), QStringList()) << CutControls(f).join("\n").toStdString();
                QTest::keyClick(f, Qt::Key_Escape);
            });
        }
    }
}

TEST_F(LightFunctionWindows, Type2DissolveIsRoundedOnLeavingAndOnEnter)
{
    Open("mags: 6; steps: 1/1 1/2 1/3", 2);
    T().SetProgStepField(2, "LightFunction", true, "1");
    T().SetProgStepField(2, "SpecialTimer", true, 4);
    // Kept as the raw value, to prove at the end that two roundings in the field never reached the
    // table.
    const QVariant dissolve = Step(2, "Dissolve");
    ScriptedDialogs dialogs;
    // One answer for each rounding: the first on leaving the field, the second on Enter. The count
    // of shown dialogs below confirms that neither came twice.
    dialogs.Answer(mrOk, QString::fromUtf8("Vielfache von 0,5 sec"));
    dialogs.Answer(mrOk, QString::fromUtf8("Vielfache von 0,5 sec"));
    OpenOn(2, [&](TFormLightFunctionParams* f) {
        EXPECT_EQ(f->windowTitle(), "Parameter: Einblenden");
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        // Leaving the field rounds it.
        f->EditDissolve->setFocus();
        f->EditDissolve->setText("2,3");
        f->EditAfter->setFocus();
        // 2,3 lies 0,2 from 2,5 and 0,3 from 2,0, so it goes to 2,5; in the same way 1,3 becomes
        // 1,5 below.
        EXPECT_EQ(f->EditDissolve->text(), "2,5");
        // Enter runs the OK without leaving the field: the OK rounds, writes nothing, stays.
        f->EditDissolve->setFocus();
        f->EditDissolve->setText("1,3");
        // Return does not move the focus, so the check on leaving does not run and OK has to do
        // the same check itself.
        QTest::keyClick(f->EditDissolve, Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->EditDissolve->text(), "1,5");
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(Step(2, "Dissolve"), dissolve);
    EXPECT_EQ(window.Session->UndoHistory.UndoCount, 0);
}

TEST_F(LightFunctionWindows, SwingBoxChangesPictureAndHintThenInsertsAtOk)
{
    ScriptedDialogs none;
    Open("mags: 1; steps: 1/1 1/2 1/3");
    T().SetProgStepField(2, "LightFunction", true, "5");
    OpenOn(2, [&](TFormLightFunctionParams* f) {
        // The extra box and the hint belong to the swing's own class, so the general form pointer
        // is narrowed first.
        auto* swing = qobject_cast<TFormLightFunctionSwingParams*>(f);
        ASSERT_TRUE(swing);
        EXPECT_FALSE(swing->CheckBoxChangeToSlide2->isChecked());
        EXPECT_EQ(swing->PictureFile, "LightFunctions/LightFunctionSwing.bmp");
        QTest::mouseClick(swing->CheckBoxChangeToSlide2, Qt::LeftButton, {},
                          QPoint(5, swing->CheckBoxChangeToSlide2->height() / 2));
        EXPECT_EQ(swing->PictureFile, "LightFunctions/LightFunctionSwingWithChange.bmp");
        EXPECT_TRUE(swing->LabelHint->text().endsWith(
            QString::fromUtf8("Achtung: es wird ein zusätzlicher Programm-Schritt erzeugt!")));
        // Nothing changes before OK.
        EXPECT_EQ(T().TableTimeline.RecordCount(), 3);
        QTest::mouseClick(swing->ButtonOK, Qt::LeftButton);
    });
    // The added step comes right after step 2: the script had slide 3 at step 3, and now slide 2
    // stands there. Step 2 itself is left with a timer of 0.1.
    EXPECT_EQ(T().TableTimeline.RecordCount(), 4);
    EXPECT_EQ(Step(2, "Timer").toDouble(), 0.1);
    EXPECT_EQ(Step(3, "SlideNo").toInt(), 2);
    // One undo restores the whole timeline.
    ASSERT_TRUE(window.Session->UndoHistory.Undo());
    EXPECT_EQ(T().TableTimeline.RecordCount(), 3);
}

TEST_F(LightFunctionWindows, PictureWindowShowsTheBasicPictureAndClosesThreeWays)
{
    ScriptedDialogs none;
    // The dash makes step 2 a step without a slide, so the show has five steps. Steps 3 and 4 both
    // fade in, which puts step 4 directly after another fade-in.
    Open("mags: 1; steps: 1/1 - 1/2 1/3 1/4");
    T().SetProgStepField(3, "LightFunction", true, "1");
    T().SetProgStepField(4, "LightFunction", true, "1");
    const std::vector<std::function<void(TFormShowImage*)>> closes = {
        [](TFormShowImage* p) { QTest::keyClick(p, Qt::Key_Escape); },
        [](TFormShowImage* p) { QTest::mouseClick(p->Image, Qt::LeftButton); },
        [](TFormShowImage* p) { p->close(); }};
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        // The first round looks at the step without a slide, the other two at step 4, so both
        // pictures and all three ways of closing are covered in three rounds.
        const int n = way == 0 ? 2 : 4;
        QString caption, picture;
        QSize size;
        OpenOn(n, [&](TFormLightFunctionParams* f) {
            // Armed while the parameter window is up, so the poll passes over that window and
            // waits for the picture window.
            WhileModal([&](QWidget* w) {
                auto* p = qobject_cast<TFormShowImage*>(w);
                ASSERT_TRUE(p);
                caption = p->windowTitle();
                picture = p->PictureFile;
                // Everything is read before closing and compared after both windows are gone.
                size = p->size();
                closes[size_t(way)](p);
            });
            // Returns once the picture window has closed; the parameter window must still be open
            // then and needs an Escape of its own.
            QTest::mouseDClick(f->Image, Qt::LeftButton);
            EXPECT_TRUE(f->isVisible());
            QTest::keyClick(f, Qt::Key_Escape);
        });
        if (n == 2) {
            EXPECT_EQ(caption, "Abblendung");
            EXPECT_EQ(picture, "LightFunctions/LightFunctionFadeOut.bmp");
        } else {
            // Inside a run of fade-ins the basic fade-in picture.
            EXPECT_EQ(caption, "Einblenden");
            EXPECT_EQ(picture, "LightFunctions/LightFunctionFadeIn.bmp");
        }
        // The picture's own size and the 2-pixel border.
        EXPECT_EQ(size, QSize(604, 304));
    }
}

// Drawn with fonts, so beside the windows.
TEST(LightFunctionPictures, DrawnFromTheLightCurvesAndWrittenOnce)
{
    ASSERT_EQ(LightFunctionPictureFiles().size(), 11);
    QSet<QByteArray> distinct;
    for (const QString& file : LightFunctionPictureFiles()) {
        const QImage image = DrawLightFunctionPicture(file);
        ASSERT_EQ(image.size(), QSize(600, 300)) << file.toStdString();
        // The raw pixels serve as the key, so two identical pictures would collapse into one entry
        // and the count would fall to 10.
        distinct.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes())));
    }
    // Each light function has a curve of its own.
    EXPECT_EQ(distinct.size(), 11);
    // A name outside the list gives a null image.
    EXPECT_TRUE(DrawLightFunctionPicture("LightFunctions/Other.bmp").isNull());
    // The picture window's pictures are among them.
    for (int code = 0; code <= 7; ++code)
        for (bool nullRow : {false, true})
            if (const auto p = ShowImageOf(code, nullRow)) {
                // Combinations without a picture are passed over by the condition above.
                EXPECT_TRUE(LightFunctionPictureFiles().contains(p->Picture)) << code;
            }

    QTemporaryDir dir;
    const QString bitmaps = dir.path() + '/';
    ASSERT_TRUE(WriteLightFunctionPictures(bitmaps));
    for (const QString& file : LightFunctionPictureFiles())
        EXPECT_EQ(QImage(bitmaps + file).size(), QSize(600, 300)) << file.toStdString();
    // A file already there is left as it is.
    QFile::resize(bitmaps + LightFunctionPictureFiles().first(), 10);
    // The first file has just been cut to 10 bytes. The second call must still report success, and
    // a size other than 10 afterwards would show that the file had been written again.
    ASSERT_TRUE(WriteLightFunctionPictures(bitmaps));
    EXPECT_EQ(QFileInfo(bitmaps + LightFunctionPictureFiles().first()).size(), 10);
}
