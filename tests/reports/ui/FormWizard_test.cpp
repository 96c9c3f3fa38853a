// The slide show wizard as a user meets it: opened by its action over the main window, its
// pages and buttons, and its work on the window's own show through the main-window actions.

#include "app/ui/Carvelin.h"
#include "app/ui/FormHelp.h"
#include "app/ui/VelComboBox.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/WhileModal.h"
#include "files/ShowSession.h"
#include "reports/ui/FormWizard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets its own main window, with its folders in a temporary directory. The first three
// tests go through the action and operate the modal wizard from a callback; the last two call the
// wizard's handlers directly, so no modal loop runs and each call can be checked in turn.
class FormWizard : public ::testing::Test {
protected:
    FormWizard()
    {
        window.JournalDir = dir.path() + "/Journal/";
        window.SlideShowsDir = dir.path() + "/DiaShows/";
        QDir().mkpath(window.JournalDir);
        window.Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(false);
        // With this on, a schedule window could come up as soon as a show is open; the test about
        // the schedule turns it on again for itself.
        window.DefaultValues.ShowSchedule = false;
        window.PrepareShowTables();
    }
    // Declared before the window, so it is destroyed after it and the folders still exist while
    // the window is taken down.
    QTemporaryDir dir;
    TCarvelin window;
    TShowSession& S() { return *window.Session; }
    TShowTables& T() { return window.Session->ShowTables; }
    TFormWizard& F() { return *window.FormWizard; }
    TSlideShowWizard& W() { return window.FormWizard->Wizard; }

    // Fills the tables directly, past the program's own opening of a file, so the document has to
    // be marked open by hand. Tests that count undo steps clear the undo list after this call.
    void Open(const QString& show)
    {
        TShowBuilder(T()).Build(show);
        S().State.SetDocumentOpen(true);
    }
    // A table that is not active counts as empty instead of being asked for its records.
    int Rows(TSQLMemTable& t) { return t.Active() ? t.RecordCount() : 0; }
    // Comes back only when the wizard is closed again. What a test does inside it must therefore
    // be handed to WhileModal before this call.
    void RunAction()
    {
        QAction* action = window.Action(TActionId::SlideShowWizard);
        action->setEnabled(true); // as the action states give it without a graph and remote control
        action->trigger();
    }
};

} // namespace

TEST_F(FormWizard, TheActionShowsTheWizardModallyWithTabsTheUserCannotSwitch)
{
    ScriptedDialogs dialogs;
    QAction* action = window.Action(TActionId::SlideShowWizard);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::ALT | Qt::Key_W));
    // Set inside the callback and checked at the end: if the wizard never opened, none of the
    // expectations in there would run and the test would pass without them.
    bool looked = false;
    WhileModal([&] {
        looked = true;
        EXPECT_EQ(QApplication::activeModalWidget(), &F());
        EXPECT_EQ(F().windowTitle(), "Carvelin Wizard");
        EXPECT_FALSE(F().windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(F().windowFlags() & Qt::WindowStaysOnTopHint);
        // At the top right corner of the first monitor.
        const QRect monitor = QGuiApplication::screens().first()->geometry();
        // Both sides count the last pixel inside: on a monitor 1920 wide starting at 0, right() is
        // 1919, and so is the x of topRight() for a window flush with the edge.
        EXPECT_EQ(F().frameGeometry().topRight(), QPoint(monitor.right(), monitor.top()));
        QTabWidget* tabs = F().PageControlWizardState;
        ASSERT_EQ(tabs->count(), 6);
        EXPECT_EQ(tabs->tabText(5), "Dia-Show übergeben");
        EXPECT_EQ(tabs->currentIndex(), 0);
        for (QPushButton* b : {F().ButtonPrev, F().ButtonNext, F().ButtonFinish})
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        EXPECT_EQ(F().ButtonPrev->text(), "< &Zurück");
        EXPECT_EQ(F().ButtonNext->text(), "&Weiter >");
        for (QRadioButton* r : {F().RadioButtonCreateNewSlideShow, F().RadioButtonFinishExistingSlideShow,
                                F().RadioButtonPresentSlideShow}) {
            EXPECT_TRUE(r->isEnabled());
            EXPECT_FALSE(r->isChecked());
        }
        // A click on a tab changes nothing.
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
        EXPECT_EQ(tabs->currentIndex(), 0);
        // The wizard keeps its page apart from the tab widget's index, so both must have stayed
        // where they were.
        EXPECT_EQ(W().Page, wpAction);
        F().RadioButtonCreateNewSlideShow->click();
        EXPECT_TRUE(F().ButtonNext->isEnabled());
        // Esc cancels: nothing was made, nothing is closed.
        QTest::keyClick(&F(), Qt::Key_Escape);
    });
    RunAction();
    EXPECT_TRUE(looked);
    EXPECT_FALSE(F().isVisible());
    EXPECT_FALSE(S().State.DocumentOpen());
}

TEST_F(FormWizard, ANewShowOfTwoMagazinesIsBuiltPageByPage)
{
    ScriptedDialogs dialogs;
    window.DefaultValues.MagazineType = 7; // not offered: the list starts without a selection
    // These two defaults go with the result below: all 100 slides count as occupied, yet the
    // timeline stays empty.
    window.DefaultValues.SlideTrayOccupied = true;
    window.DefaultValues.SlideTrayUsed = false;
    WhileModal([&] {
        F().RadioButtonCreateNewSlideShow->click();
        QTest::mouseClick(F().ButtonNext, Qt::LeftButton);
        EXPECT_TRUE(S().State.DocumentOpen());
        EXPECT_EQ(F().PageControlWizardState->currentIndex(), int(wpDefaults));
        QTest::mouseClick(F().ButtonNext, Qt::LeftButton);
        EXPECT_EQ(F().PageControlWizardState->currentIndex(), int(wpMagazineCount));
        EXPECT_EQ(F().ComboBoxMagazineType->currentIndex(), -1);
        // Seven entries have the indices 0 to 6, so the default of 7 set above lies past the last
        // one.
        EXPECT_EQ(F().ComboBoxMagazineType->count(), 7);
        EXPECT_EQ(F().ComboBoxMagazineCount->count(), 20);
        EXPECT_FALSE(F().ButtonNext->isEnabled());
        F().ComboBoxMagazineType->setCurrentIndex(1);
        // The type alone is not enough; the page can be left only once the number of magazines is
        // chosen too.
        EXPECT_FALSE(F().ButtonNext->isEnabled());
        // The second entry stands for two magazines, hence the 2 magazine rows and 100 slides at
        // the end.
        F().ComboBoxMagazineCount->setCurrentIndex(1);
        EXPECT_TRUE(F().ButtonNext->isEnabled());
        QTest::mouseClick(F().ButtonNext, Qt::LeftButton);
        EXPECT_EQ(F().PageControlWizardState->currentIndex(), int(wpInsertMagazines));
        EXPECT_TRUE(F().ButtonFinish->isEnabled());
        EXPECT_TRUE(F().ButtonFinish->isDefault());
        // Both answers are queued before the click, because the messages come up while the click
        // is still being handled. No to the save question leaves the show modified.
        dialogs.Answer(mrOk, "Eine neue Dia-Show wurde erzeugt.");
        dialogs.Answer(mrNo, TSlideShowWizard::SaveQuestionText());
        QTest::mouseClick(F().ButtonFinish, Qt::LeftButton);
    });
    RunAction();
    EXPECT_EQ(Rows(T().TableMagazineHidden), 2);
    EXPECT_EQ(Rows(T().TableSlideHidden), 100);
    EXPECT_EQ(T().GetTotalOccupiedCount(), 100);
    EXPECT_EQ(Rows(T().TableTimelineHidden), 0);
    EXPECT_EQ(S().UndoHistory.UndoPosition, 2);
    EXPECT_TRUE(S().State.DocumentModified());
    // The type picked in the wizard holds for this show only and does not replace the stored
    // default.
    EXPECT_EQ(window.DefaultValues.MagazineType, 7);
    // An answer left over would mean that one of the two messages never appeared.
    EXPECT_EQ(dialogs.Pending(), 0);
}

// The new show the wizard makes opens no schedule over the wizard, even with its option on.
TEST_F(FormWizard, ANewShowOpensNoScheduleOverTheWizard)
{
    ScriptedDialogs dialogs;
    window.DefaultValues.ShowSchedule = true;
    bool looked = false;
    WhileModal([&] {
        F().RadioButtonCreateNewSlideShow->click();
        QTest::mouseClick(F().ButtonNext, Qt::LeftButton);
        // Read while the wizard is still up: Esc then closes the show that Next has just made, so
        // after the run the same state is false.
        looked = S().State.DocumentOpen();
        EXPECT_TRUE(window.FormHelp == nullptr || !window.FormHelp->isVisible());
        QTest::keyClick(&F(), Qt::Key_Escape);
    });
    RunAction();
    EXPECT_TRUE(looked);
    EXPECT_FALSE(S().State.DocumentOpen());
}

// Magazine 1 keeps its slides 31 to 36 and magazine 2 its slides 1 to 4, which gives 6 + 4 = 10
// steps: the first is 1/31, the tenth 2/4.
TEST_F(FormWizard, TakingAllSlidesOverIsOneUndoStepThatCancelTakesBack)
{
    ScriptedDialogs dialogs;
    Open("mags: 0 0; empty: 1/1-30 2/5-36");
    // The slot editor shows only the current magazine: the take-over still takes both.
    T().SetShowSlidesInAllMagazines(false);
    // Sets the count back to zero, so that position 1 after the take-over proves a single step for
    // all ten slides.
    S().UndoHistory.ClearUndoList();
    W().FormShow();
    dialogs.Answer(mrYes, TSlideShowWizard::TakeOverQuestionText());
    W().ActionClick(TWizardAction::FinishExisting);
    W().ButtonNextClick();
    EXPECT_EQ(W().Page, wpTimelineCheck);
    ASSERT_EQ(Rows(T().TableTimelineHidden), 10);
    EXPECT_EQ(T().GetMagNoOfProgNo(1), 1);
    EXPECT_EQ(T().GetSlideNoOfProgNo(1), 31);
    EXPECT_EQ(T().GetMagNoOfProgNo(10), 2);
    EXPECT_EQ(T().GetSlideNoOfProgNo(10), 4);
    EXPECT_EQ(S().UndoHistory.UndoPosition, 1);
    // The take-over has to reach past the filter to get at both magazines; filter and rules must
    // be on again when it is done.
    EXPECT_TRUE(T().TableSlide.Filtered());
    EXPECT_TRUE(T().RulesActive);
    W().ButtonCancelClick();
    EXPECT_EQ(Rows(T().TableTimelineHidden), 0);
    EXPECT_EQ(S().UndoHistory.UndoPosition, 0);
    // Cancel takes back the steps only: this show was open before the wizard, so it is not closed.
    EXPECT_TRUE(S().State.DocumentOpen());
}

// Slides 1 to 3 remain occupied, so three steps are taken over. Without undo there is nothing to
// take them back with: neither going a page back nor Cancel removes them.
TEST_F(FormWizard, WithUndoOffCancelLeavesTheTakeOverAndTheShowModified)
{
    ScriptedDialogs dialogs;
    Open("mags: 0; empty: 1/4-36");
    window.DefaultValues.UseUndoRedo = false;
    S().UndoHistory.ClearUndoList();
    W().FormShow();
    dialogs.Answer(mrYes, TSlideShowWizard::TakeOverQuestionText());
    W().ActionClick(TWizardAction::Present);
    W().ButtonNextClick();
    ASSERT_EQ(Rows(T().TableTimelineHidden), 3);
    W().ButtonPrevClick();
    W().ButtonCancelClick();
    EXPECT_EQ(Rows(T().TableTimelineHidden), 3);
    EXPECT_TRUE(S().State.DocumentModified());
}
