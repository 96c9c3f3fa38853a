/*
 * Opens the windows behind the show-information actions on a real main window and checks them from
 * the inside: the information text, the scaling dialog and the slide order chart, then the chart
 * view's mouse handling by itself. An opening call returns only once its window is closed, so the
 * checks sit in a callback given to WhenShown beforehand, and that callback also has to close the
 * window. Message boxes take their answers from ScriptedDialogs, queued before the call that
 * raises them. Results are read from the show tables and the undo count afterwards.
 */
#include "app/ui/Carvelin.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/VelEdits.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/WhenShown.h"
#include "common/WaitFor.h"
#include "files/ShowSession.h"
#include "reports/SlideOrderChart.h"
#include "reports/ui/FormScaleSlideShow.h"
#include "reports/ui/FormSlideOrder.h"
#include "reports/ui/ShowInfoActions.h"

#include <QAction>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedBarSeries>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QValueAxis>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A main window with an open show built from a text such as "mags: 0; steps: 1/1 1/2 1/3". Each
// step lasts 2 s + 8 s = 10 s, so the expected durations follow from the number of steps: three
// make 00:00:30, six make 00:01:00.
struct InfoWindow {
    explicit InfoWindow(const QString& description)
    {
        // The tables have to be ready before Build fills them, and the loop below needs the built
        // records, because it takes its end from RecordCount. Steps are numbered from 1.
        W.PrepareShowTables();
        TShowBuilder(T()).Build(description);
        S().State.SetDocumentOpen(true);
        // Normal steps of 2 s dissolve and 8 s standing time.
        for (int n = 1; n <= T().TableTimelineHidden.RecordCount(); ++n) {
            T().SetProgStepField(n, "LightFunction", true, "0");
            T().SetProgStepField(n, "Cut", true, false);
            T().SetProgStepField(n, "Dissolve", true, 2.0);
            T().SetProgStepField(n, "Timer", true, 8.0);
        }
    }
    TShowSession& S() { return *W.Session; }
    TShowTables& T() { return W.Session->ShowTables; }
    TShowInfoActions& A() { return *W.ShowInfoActions; }
    // Held by value, so the references from S(), T() and A() end with this object. Callbacks that
    // capture it must run before the test returns.
    TCarvelin W;
};

// Texts rather than numbers are compared, so the leading zeros are checked too: "00" and "0" would
// differ.
QStringList EditTexts(std::initializer_list<TEditInteger*> edits)
{
    QStringList texts;
    for (TEditInteger* e : edits)
        texts << e->text();
    return texts;
}

} // namespace

TEST(ShowInfoActions, InfoActionShowsTheTextAsInformationModally)
{
    ScriptedDialogs dialogs;
    InfoWindow w("mags: 0; steps: 1/1 1/2 1/3");
    w.S().Documents.SlideShowDescr = QStringList{"Alpen", "Tirol", "1999", "Zeile 1\nZeile 2", "", "", ""};
    // The expectations run inside the callback. If the window never opened, none of them would run
    // and the test would pass, hence the flag checked at the end.
    bool looked = false;
    WhenShown([&] {
        looked = true;
        // A failing ASSERT here leaves only the lambda, not the test.
        ASSERT_TRUE(FormLongMessage);
        EXPECT_TRUE(FormLongMessage->isVisible());
        EXPECT_TRUE(FormLongMessage->isModal());
        EXPECT_EQ(FormLongMessage->MessageKind, 2);
        EXPECT_EQ(FormLongMessage->windowTitle(), "Information: Dia-Show-Info");
        const QString shown = FormLongMessage->RichEdit->toPlainText();
        EXPECT_TRUE(shown.contains("Bemerkungen:\nZeile 1\nZeile 2\nAblage: "));
        EXPECT_TRUE(shown.contains("Zahl der Programm-Schritte: 3"));
        EXPECT_TRUE(shown.contains("Dauer der Dia-Show (ohne Pausen): ca. 00:00:30"));
        // Closing the window lets trigger() below return.
        FormLongMessage->close();
    });
    QAction* action = w.W.Action(TActionId::SlideShowInfo);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::ALT | Qt::Key_I));
    EXPECT_EQ(action->toolTip(), "Allgemeine Informationen zur Dia-Show");
    // QAction::trigger() does nothing on a disabled action, so the action is enabled by hand
    // instead of relying on the window's state.
    action->setEnabled(true);
    action->trigger();
    EXPECT_TRUE(looked);
}

TEST(ShowInfoActions, ScalingWarnsFirstAndStartsAtTheCurrentLength)
{
    ScriptedDialogs dialogs;
    InfoWindow w("mags: 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6");
    // 6 x 10 s = 00:01:00; scaled to 00:01:30 with standing times only: 48 s -> 78 s.
    dialogs.Answer(mrOk, "Beim Skalieren der Dia-Show funktionieren evtl.\ngesetzte Audio-Synchronisations-Punkte "
                         "nicht mehr!");
    // The success message comes only after the scaling is done, so it is the second in the queue.
    dialogs.Answer(mrOk, "Die Dia-Show wurde erfolgreich skaliert!");
    WhenShown([&] {
        TFormScaleSlideShow* f = w.A().FormScaleSlideShow();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->windowTitle(), "Dia-Show skalieren");
        EXPECT_EQ(EditTexts({f->EditCurrDurationHrs, f->EditCurrDurationMin, f->EditCurrDurationSec}),
                  QStringList({"00", "01", "00"}));
        EXPECT_EQ(EditTexts({f->EditDesiredDurationHrs, f->EditDesiredDurationMin, f->EditDesiredDurationSec}),
                  QStringList({"00", "01", "00"}));
        for (QCheckBox* box : {f->CheckBoxDissolveNormal, f->CheckBoxDissolveSpecialFunction, f->CheckBoxTimerNormal,
                               f->CheckBoxTimerSpecialFunction})
            EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(f->EditCurrDurationHrs->isReadOnly());
        // With both dissolve boxes off, the 6 x 2 s of dissolve stay as they are and the standing
        // times take up the whole 30 s of growth.
        f->CheckBoxDissolveNormal->setChecked(false);
        f->CheckBoxDissolveSpecialFunction->setChecked(false);
        // Only the seconds change. The minutes still hold the preset 01, which makes 00:01:30.
        f->EditDesiredDurationSec->setText("30");
        QTest::mouseClick(f->ButtonOK, Qt::LeftButton);
    });
    EXPECT_EQ(w.A().TimelineScaleSlideShowExecute(), int(QDialog::Accepted));
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].Type, mtWarning);
    // 90 s wanted less 12 s of dissolve leaves 78 s, and 78 / 6 steps = 13 s each.
    EXPECT_DOUBLE_EQ(w.T().GetTimer(1), 13.0);
    EXPECT_DOUBLE_EQ(w.T().GetDissolve(1), 2.0);
    EXPECT_TRUE(w.S().ShowInformation.SlideShowScaled);
    // Six steps were changed, but the scaling counts as a single undo step.
    EXPECT_EQ(w.S().UndoHistory.UndoCount, 1);

    // The next showing keeps the choices and starts again at the current length, 00:01:30.
    dialogs.Answer(mrOk, "Beim Skalieren");
    WhenShown([&] {
        TFormScaleSlideShow* f = w.A().FormScaleSlideShow();
        EXPECT_FALSE(f->CheckBoxDissolveNormal->isChecked());
        EXPECT_FALSE(f->CheckBoxDissolveSpecialFunction->isChecked());
        EXPECT_TRUE(f->CheckBoxTimerNormal->isChecked());
        EXPECT_EQ(EditTexts({f->EditDesiredDurationHrs, f->EditDesiredDurationMin, f->EditDesiredDurationSec}),
                  QStringList({"00", "01", "30"}));
        QTest::mouseClick(f->ButtonCancel, Qt::LeftButton);
    });
    // Cancelling must add no undo step, so the count stays at the 1 left by the first scaling.
    // Only the warning is queued this time, as no success message follows.
    EXPECT_EQ(w.A().TimelineScaleSlideShowExecute(), int(QDialog::Rejected));
    EXPECT_EQ(w.S().UndoHistory.UndoCount, 1);
}

TEST(ShowInfoActions, AnInvalidWantedLengthKeepsTheWindowOpen)
{
    ScriptedDialogs dialogs;
    InfoWindow w("mags: 0; steps: 1/1 1/2");
    dialogs.Answer(mrOk, "Beim Skalieren");
    bool stayedOpen = false;
    WhenShown([&] {
        TFormScaleSlideShow* f = w.A().FormScaleSlideShow();
        // 75 is no valid minute count, so OK has to refuse it instead of carrying it over into
        // hours.
        f->EditDesiredDurationMin->setText("75");
        f->ButtonOKClick();
        // Read before reject(), which hides the window in any case. Without the reject() the
        // window would stay open and the execute call below would not return.
        stayedOpen = f->isVisible();
        EXPECT_EQ(w.S().UndoHistory.UndoCount, 0);
        f->reject();
    });
    w.A().TimelineScaleSlideShowExecute();
    EXPECT_TRUE(stayedOpen);
    EXPECT_DOUBLE_EQ(w.T().GetTimer(1), 8.0);
}

TEST(ShowInfoActions, SlideOrderActionClearsTheSelectionAndShowsTheChart)
{
    ScriptedDialogs dialogs;
    // Gaps 0, 0, 0, 16 (slot 3 to 20), -18 (20 back to 3), 0.
    InfoWindow w("mags: 0; steps: 1/1 1/2 1/3 1/20 1/3 1/4");
    QTableView* grid = w.W.DBGridTimeline;
    grid->selectionModel()->select(grid->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Makes sure there is a selection to lose; otherwise the check in the callback would prove
    // nothing.
    ASSERT_TRUE(w.W.DBGridTimeline->selectionModel()->hasSelection());
    bool looked = false;
    WhenShown([&] {
        looked = true;
        EXPECT_FALSE(w.W.DBGridTimeline->selectionModel()->hasSelection());
        TFormSlideOrder* f = w.A().FormSlideOrder();
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Abweichungen von der \"natürlichen\" Dia-Reihenfolge"));
        TSlideOrderChartView* chart = f->ChartSlideOrder;
        EXPECT_EQ(chart->chart()->title(), QString::fromUtf8("Abweichung von der \"natürlichen\" Dia-Reihenfolge"));
        // Six steps give an x axis up to 10, and the largest gap, 18, gives a gap axis of 20 to
        // both sides of zero.
        EXPECT_EQ(chart->FullRange(), QRectF(QPointF(0, -20), QPointF(10, 20)));
        EXPECT_EQ(chart->VisibleRange(), chart->FullRange());
        // Bar i stands at x = i, in the set of its colour class only.
        EXPECT_EQ(chart->ClassSets[1]->at(4), 16);
        // Bars are counted from 1 like the steps: the fourth gap, 16, is at index 4 and the fifth,
        // -18, at index 5. The other set holds 0 there.
        EXPECT_EQ(chart->ClassSets[1]->at(5), -18);
        EXPECT_EQ(chart->ClassSets[0]->at(5), 0);
        EXPECT_EQ(chart->ClassSets[1]->color(), QColor(0x80, 0, 0));
        EXPECT_EQ(chart->ClassSets[0]->color(), QColor(0, 0, 0xFF));
        EXPECT_EQ(chart->AxisBottom->tickInterval(), 10);
        EXPECT_EQ(chart->AxisLeft->tickInterval(), 5);
        EXPECT_TRUE(f->LabelHint->text().startsWith("Zoom-In: mit der linken Maustaste"));
        QTest::keyClick(f, Qt::Key_Escape);
    });
    QAction* action = w.W.Action(TActionId::TimelineShowSlideOrder);
    action->setEnabled(true);
    action->trigger();
    EXPECT_TRUE(looked);
}

// A show running at the remote control: once the chart is closed, the keyboard is at the remote
// control again.
TEST(ShowInfoActions, AfterTheSlideOrderTheKeyboardGoesBackToTheRemoteControl)
{
    ScriptedDialogs dialogs;
    InfoWindow w("mags: 0; steps: 1/1 1/2 1/3");
    w.W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.W));
    // A plain widget is enough as the remote control, since only its activation is checked.
    QWidget remote;
    remote.setWindowTitle("Fernbedienung");
    remote.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&remote));
    w.A().RemoteControlWindow = &remote;
    // The remote window was shown last and may be active already. Activating the main window first
    // makes sure that the final check sees a real change. Activation is asynchronous, so both
    // places wait for it.
    w.W.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &w.W; }));
    bool looked = false;
    WhenShown([&] {
        looked = true;
        QTest::keyClick(w.A().FormSlideOrder(), Qt::Key_Escape);
    });
    QAction* action = w.W.Action(TActionId::TimelineShowSlideOrder);
    action->setEnabled(true);
    action->trigger();
    EXPECT_TRUE(looked);
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &remote; }))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
}

TEST(SlideOrderChartView, DragsZoomScrollAndUndo)
{
    TSlideOrderChartView chart;
    // Keeps the ten animation steps of a zoom short.
    chart.AnimationIntervalMs = 1;
    chart.resize(800, 600);
    // Twelve gaps with 45 as the largest give the axes 0 to 20 and -50 to 50.
    chart.SetGaps({0, 0, 16, -18, 0, 3, 0, 0, 0, 45, 0, 0});
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    const QRectF full(QPointF(0, -50), QPointF(20, 50));
    ASSERT_EQ(chart.FullRange(), full);
    QSignalSpy zoomed(&chart, &TSlideOrderChartView::ChartZoomed);
    QSignalSpy undone(&chart, &TSlideOrderChartView::ChartZoomUndone);
    // Turns chart values into viewport pixels using the axes as they are now. After a zoom or
    // scroll the same values lie elsewhere, so positions are computed anew for each drag.
    auto pixel = [&](double x, double y) {
        return chart.mapFromScene(chart.chart()->mapToPosition(QPointF(x, y), chart.Series));
    };
    auto drag = [&](Qt::MouseButton button, QPoint from, QPoint to) {
        QTest::mousePress(chart.viewport(), button, {}, from);
        QTest::mouseMove(chart.viewport(), (from + to) / 2);
        QTest::mouseRelease(chart.viewport(), button, {}, to);
    };

    // Left, top left to bottom right: zoom into x 2..8, y 30..-10, in ten steps.
    drag(Qt::LeftButton, pixel(2, 30), pixel(8, -10));
    EXPECT_TRUE(chart.Zoomed());
    EXPECT_TRUE(chart.MarksVisible());
    EXPECT_EQ(zoomed.count(), 1);
    // Zoomed() is true from the release on, while the visible range still moves. It can be
    // compared only after the animation has ended.
    ASSERT_TRUE(WaitFor([&] { return !chart.Animating(); }));
    const QRectF z = chart.VisibleRange();
    // Mouse positions are whole pixels, so the range is met only approximately.
    EXPECT_NEAR(z.left(), 2, 0.2);
    EXPECT_NEAR(z.right(), 8, 0.2);
    // In these rectangles top() is the lower gap value, because y holds the gap itself and not a
    // screen position.
    EXPECT_NEAR(z.top(), -10, 0.5);
    EXPECT_NEAR(z.bottom(), 30, 0.5);

    // Right drag: the visible ranges follow the mouse, the zoom stays.
    drag(Qt::RightButton, pixel(5, 10), pixel(4, 10));
    // Dragging from x = 5 to x = 4 pulls the content one unit to the left, so the left edge goes
    // from about 2 to about 3 while the width stays the same.
    EXPECT_NEAR(chart.VisibleRange().left(), z.left() + 1, 0.2);
    EXPECT_NEAR(chart.VisibleRange().width(), z.width(), 1e-6);
    EXPECT_TRUE(chart.Zoomed());

    // A short click changes nothing; the reverse drag undoes zoom and scroll.
    drag(Qt::LeftButton, pixel(5, 10), pixel(5, 10) + QPoint(1, 1));
    EXPECT_TRUE(chart.Zoomed());
    // Runs from the lower right to the upper left, the opposite of the zooming drag.
    drag(Qt::LeftButton, pixel(7, -5), pixel(3, 20));
    EXPECT_FALSE(chart.Zoomed());
    EXPECT_FALSE(chart.MarksVisible());
    EXPECT_EQ(undone.count(), 1);
    // Compared without waiting, so the undo has to restore the full range at once.
    EXPECT_EQ(chart.VisibleRange(), full);

    // A new showing undoes a zoom too.
    drag(Qt::LeftButton, pixel(1, 40), pixel(9, 0));
    // No wait for the animation here: SetGaps has to end the zoom even while it may still be
    // running.
    ASSERT_TRUE(chart.Zoomed());
    chart.SetGaps({});
    EXPECT_FALSE(chart.Zoomed());
    // Without gaps the axes fall back to 0 to 10 and -5 to 5, so the chart never gets an empty
    // range.
    EXPECT_EQ(chart.VisibleRange(), QRectF(QPointF(0, -5), QPointF(10, 5)));
}
