// "Dia-Reihenfolge" at the font sizes 8 and 16 chosen in the settings, opened as its user opens
// it (a click into the timeline editor, then "Dia-Show > Timeline > Dia-Reihenfolge anzeigen") over the main window that fills its
// screen's work area: the window whole in the work area, the chart's title, its axes' titles
// and every tick label shown whole (none shortened to "…"), and OK taking its click. ctest runs
// these on 1366 x 768, 1280 x 1024 and 1920 x 1080, offscreen and on a desktop (X11 with a window
// manager; reports_ui_slide_order_*); on a smaller screen they are skipped.

#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/CutControls.h"
#include "common/ui/MenuClicks.h"
#include "common/ui/OnScreen.h"
#include "common/ui/StartedShell.h"
#include "common/ui/WhileModal.h"
#include "files/ShowSession.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"
#include "reports/SlideOrderChart.h"
#include "reports/ui/FormSlideOrder.h"
#include "reports/ui/ShowInfoActions.h"

#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPushButton>
#include <QValueAxis>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

struct TSlideOrderOnScreen : TShellAtFontSize {
    void Prepare() override
    {
        // Jumps of up to 18 slots: the gaps' axis runs from -20 to 20 with two-digit labels.
        TShowBuilder(window->Session->ShowTables).Build(QStringLiteral("mags: 0; steps: 1/1 1/2 1/3 1/20 1/3 1/4"));
        window->Session->State.SetDocumentOpen(true);
        window->UpdateActionStates(true);
    }
};

// The texts the chart shows: its title, the axes' titles and the tick labels that are shown.
QStringList ShownTexts(TSlideOrderChartView* view)
{
    QStringList texts;
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            texts << text->toPlainText();
    return texts;
}

TEST_P(TSlideOrderOnScreen, TitlesAndLabelsShowWhole)
{
    ScriptedDialogs dialogs;
    bool looked = false;
    WhileModal([&] {
        auto* form = qobject_cast<TFormSlideOrder*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        looked = true;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        Settle();
        EXPECT_TRUE(Area.contains(form->frameGeometry()))
            << form->frameGeometry().x() << "," << form->frameGeometry().y() << " " << form->frameGeometry().width()
            << "x" << form->frameGeometry().height();
        EXPECT_EQ(CutControls(form).join(u'\n').toStdString(), "");
        const QStringList texts = ShownTexts(form->ChartSlideOrder);
        for (const QString& text : texts) {
            EXPECT_FALSE(text.contains(QChar(0x2026)) || text.contains(QStringLiteral("..."))) << text.toStdString();
        }
        // The chart's and the gaps' axis title, whole (the axis title on as many lines as it
        // needs), and every label of the gaps' axis.
        QStringList oneLine;
        for (const QString& text : texts)
            oneLine << QString(text).replace(u'\n', u' ').replace(QChar(0x2029), u' ').simplified();
        EXPECT_GE(oneLine.count(SlideOrderTitle()), 2) << oneLine.join(" | ").toStdString();
        EXPECT_TRUE(oneLine.contains(QStringLiteral("Programm-Nummer in der Timeline")));
        for (int label = -20; label <= 20; label += 5)
            EXPECT_GE(texts.count(QString::number(label)), 1) << label;
        EXPECT_EQ(ClickMisses(form, form->ButtonOK).toStdString(), "");
        QTest::mouseClick(form->ButtonOK, Qt::LeftButton, {}, form->ButtonOK->rect().center());
    });
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The timeline editor active, as after the user's click into it.
    TDbAltGrid* steps = window->GridEditors->EditorGrid(egTimeline);
    QTest::mouseClick(steps->viewport(), Qt::LeftButton, {}, steps->visualRect(steps->model()->index(0, 1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Action(TActionId::TimelineShowSlideOrder)->isEnabled(); }));
    ASSERT_TRUE(ClickTopMenu(*window, window->MenuSlideShow));
    QMenu* timeline = window->MenuSlideShow->findChild<QMenu*>(QStringLiteral("MenuTimeline"));
    ASSERT_NE(timeline, nullptr);
    ASSERT_TRUE(ClickSubMenu(window->MenuSlideShow, timeline));
    ASSERT_TRUE(ClickMenuItem(timeline, window->Action(TActionId::TimelineShowSlideOrder)));
    EXPECT_TRUE(looked);
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TSlideOrderOnScreen, ::testing::Values(8, 16));

} // namespace
