// The light table "Leuchtpult" at the font sizes 8 and 16 chosen in the settings, opened as its
// user opens it (a click into the magazine editor, then "Tools > Leuchtpult") over the main
// window that fills its screen's work area: the window whole in the work area, every text
// whole, no control over another (the synchronise box off the strip's scroll bar), and the
// strip's scroll bar, the box and the buttons reached by clicks at their places. ctest runs
// these on 1366 x 768, 1280 x 1024 and 1920 x 1080, offscreen and on a desktop (X11 with a
// window manager; editing_ui_lighttable_*); on a smaller screen they are skipped.

#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/CutControls.h"
#include "common/ui/DesktopFrames.h"
#include "common/ui/MenuClicks.h"
#include "common/ui/OnScreen.h"
#include "common/ui/StartedShell.h"
#include "common/ui/WhileModal.h"
#include "editing/ui/FormLightTable.h"
#include "editing/ui/FormLightTableComment.h"
#include "files/ShowSession.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

struct TLightTableOnScreen : TShellAtFontSize {
    // The start-up timer's round (the first start's help page) runs where a test runs it, never
    // by itself: on a busy machine its second after the start fell in the middle of the test, and
    // the help opened over the light table's buttons.
    void BeforeShow(TCarvelin& w) override { QObject::disconnect(w.StartupTimer, &QTimer::timeout, nullptr, nullptr); }
    void Prepare() override
    {
        // More slides on the strip than it shows: its scroll bar has somewhere to go.
        TShowTables& t = window->Session->ShowTables;
        QString steps;
        for (int s = 1; s <= 20; ++s)
            steps += QStringLiteral(" 1/%1").arg(s);
        TShowBuilder(t).Build(QStringLiteral("mags: 0 0; steps:") + steps);
        window->Session->State.SetDocumentOpen(true);
        window->UpdateActionStates(true);
    }

    // "Tools > Leuchtpult" after a click into the magazine editor's first row.
    TFormLightTable* OpenAsTheUser()
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        TDbAltGrid* grid = window->GridEditors->EditorGrid(egMagazine);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        if (!ClickTopMenu(*window, window->MenuTools))
            return nullptr;
        if (!ClickMenuItem(window->MenuTools, window->Action(TActionId::LightTable)))
            return nullptr;
        TFormLightTable* form = window->FormLightTable.get();
        return form && QTest::qWaitForWindowExposed(form) ? form : nullptr;
    }
};

// The controls of the window that lie over one another (the picture's labels are empty and
// count by their place only where they show text).
QStringList Overlaps(QWidget* form)
{
    QStringList found;
    QList<QWidget*> controls;
    for (QObject* o : form->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && w->isVisibleTo(form))
            controls << w;
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            if (cut_controls::ShownBox(controls[i]).intersects(cut_controls::ShownBox(controls[j])))
                found << controls[i]->objectName() + QStringLiteral(" over ") + controls[j]->objectName();
    return found;
}

// The centre of the scroll bar's arrow that scrolls back (left).
QPoint LeftArrow(QScrollBar* bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect arrow = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar);
    return arrow.isValid() ? arrow.center() : QPoint(bar->height() / 2, bar->height() / 2);
}

TEST_P(TLightTableOnScreen, EveryControlShowsWholeAndTakesItsClicks)
{
    ScriptedDialogs dialogs;
    TFormLightTable* form = OpenAsTheUser();
    ASSERT_NE(form, nullptr) << "Tools > Leuchtpult did not open the light table";
    // Where the window manager placed and framed it, as the program knows it: a click is found
    // at the server's place of the window and read in the program's.
    ASSERT_EQ(FramesNotShown({form}).toStdString(), "");
    EXPECT_EQ(form->font().pointSize(), GetParam());
    EXPECT_TRUE(Area.contains(form->frameGeometry()))
        << form->frameGeometry().x() << "," << form->frameGeometry().y() << " " << form->frameGeometry().width()
        << "x" << form->frameGeometry().height();
    EXPECT_EQ(CutControls(form).join(u'\n').toStdString(), "");
    EXPECT_EQ(Overlaps(form).join(u'\n').toStdString(), "");

    // The strip scrolls with a click on its bar's left arrow, which no control covers.
    QScrollBar* bar = form->ScrollBoxTimeline->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(bar->maximum(), 0) << "twenty slides fit the strip";
    bar->setValue(bar->maximum());
    const QPoint arrow = LeftArrow(bar);
    EXPECT_EQ(ReachedAt(form, bar->mapToGlobal(arrow)), bar);
    QTest::mouseClick(bar, Qt::LeftButton, {}, arrow);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() < bar->maximum(); }));

    // The box and the buttons take clicks at their centres.
    for (QWidget* control : std::initializer_list<QWidget*>{form->CheckBoxSynchronize, form->ButtonAccept,
                                                           form->ButtonDiscard, form->ButtonAddAllSlides,
                                                           form->ButtonRemoveAllSlides, form->ButtonHelp,
                                                           form->ButtonClose})
        EXPECT_EQ(ClickMisses(form, control).toStdString(), "");
    const bool synchronising = form->CheckBoxSynchronize->isChecked();
    QTest::mouseClick(form->CheckBoxSynchronize, Qt::LeftButton, {}, form->CheckBoxSynchronize->rect().center());
    EXPECT_NE(form->CheckBoxSynchronize->isChecked(), synchronising);
    QTest::mouseClick(form->ButtonClose, Qt::LeftButton, {}, form->ButtonClose->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }));
}

// "Kommentar zum Dia", opened with K over a slot, stands with its corner right under the slide
// pages, where the window manager shows it: over the strip below them, not over the slots the user
// steps to with "<<" and ">>". (Centred on the screen, as every record dialog is placed first, it
// covered them.)
TEST_P(TLightTableOnScreen, TheCommentWindowStandsUnderTheSlidePages)
{
    ScriptedDialogs dialogs;
    TFormLightTable* form = OpenAsTheUser();
    ASSERT_NE(form, nullptr) << "Tools > Leuchtpult did not open the light table";
    ASSERT_EQ(FramesNotShown({form}).toStdString(), "");
    QWidget* page = form->PaintBoxSlideSet[form->ActivePage()];
    const QPoint overSlot = form->Pages.ThumbPos(0) + QPoint(20, 20);
    QMouseEvent move(QEvent::MouseMove, overSlot, page->mapToGlobal(overSlot), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(page, &move);
    TFormLightTableComment* editor = form->FormLightTableComment();
    QRect shown;
    WhileModal([&] {
        EXPECT_EQ(FramesNotShown({editor}).toStdString(), "");
        shown = ShownFrame(editor).value_or(QRect());
        editor->ButtonCancel->click();
    });
    QTest::keyClick(form, Qt::Key_K);
    const QWidget* pages = form->PageControlSlideSets;
    EXPECT_EQ(FrameText(shown).toStdString(), FrameText(QRect(pages->mapToGlobal(QPoint(0, pages->height())),
                                                                shown.size())).toStdString());
    EXPECT_TRUE(Area.contains(shown)) << FrameText(shown).toStdString();
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TLightTableOnScreen, ::testing::Values(8, 16));

} // namespace
