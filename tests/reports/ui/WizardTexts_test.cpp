// The slide show wizard at the font sizes 8 and 16 chosen in the settings, over a main window
// that fills its screen's work area: on each page the user reaches, every explanation shows all
// its lines (descenders included) and every control its text (CutControls), and the window lies
// in the work area. ctest runs these on a laptop's 1366 x 768, on 1920 x 1080 and on 2880 x 1800
// (reports_ui_wizard_texts_*); on a smaller screen they are skipped.

#include "app/ui/Carvelin.h"
#include "app/ui/VelComboBox.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/CutControls.h"
#include "common/ui/StartedShell.h"
#include "common/ui/WhileModal.h"
#include "files/ShowSession.h"
#include "reports/ui/FormWizard.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct TWizardTexts : TShellAtFontSize {
    void Prepare() override
    {
        window->Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(false);
        window->DefaultValues.ShowSchedule = false;
    }

    TFormWizard& F() { return *window->FormWizard; }

    // The page shown whole: its explanations with all their lines, the wizard in the work area.
    void ExpectPageWhole(TWizardPage page)
    {
        SCOPED_TRACE(int(page));
        QApplication::processEvents();
        ASSERT_EQ(F().PageControlWizardState->currentIndex(), int(page));
        EXPECT_EQ(F().font().pointSize(), GetParam());
        EXPECT_EQ(CutControls(&F()).join(u'\n').toStdString(), "");
        EXPECT_TRUE(Area.contains(F().frameGeometry()))
            << F().frameGeometry().width() << " x " << F().frameGeometry().height();
    }
    // A click on the radio button's circle (the button is as wide as its page).
    static void Choose(QRadioButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->height() / 2, button->height() / 2));
        ASSERT_TRUE(button->isChecked()) << button->text().toStdString();
    }
    void RunAction()
    {
        window->Action(TActionId::SlideShowWizard)->setEnabled(true);
        window->Action(TActionId::SlideShowWizard)->trigger();
    }
};

TEST_P(TWizardTexts, TheNewShowsPagesShowTheirExplanationsWhole)
{
    ScriptedDialogs dialogs;
    window->DefaultValues.SlideTrayOccupied = true;
    window->DefaultValues.SlideTrayUsed = false;
    bool looked = false;
    WhileModal([&] {
        looked = true;
        ExpectPageWhole(wpAction);
        Choose(F().RadioButtonCreateNewSlideShow);
        QTest::mouseClick(F().ButtonNext, Qt::LeftButton);
        ExpectPageWhole(wpDefaults);
        QTest::mouseClick(F().ButtonNext, Qt::LeftButton);
        ExpectPageWhole(wpMagazineCount);
        // A type and a count, chosen with the keys.
        for (QComboBox* box : {static_cast<QComboBox*>(F().ComboBoxMagazineType),
                               static_cast<QComboBox*>(F().ComboBoxMagazineCount)}) {
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Down);
        }
        ASSERT_TRUE(F().ButtonNext->isEnabled());
        QTest::mouseClick(F().ButtonNext, Qt::LeftButton);
        ExpectPageWhole(wpInsertMagazines);
        QTest::keyClick(&F(), Qt::Key_Escape);
    });
    RunAction();
    EXPECT_TRUE(looked);
}

TEST_P(TWizardTexts, TheFinishingPagesShowTheirExplanationsWhole)
{
    ScriptedDialogs dialogs;
    TShowBuilder(window->Session->ShowTables).Build(QStringLiteral("mags: 0; steps: 1/1 1/2 1/3"));
    window->Session->State.SetDocumentOpen(true);
    bool looked = false;
    WhileModal([&] {
        looked = true;
        Choose(F().RadioButtonFinishExistingSlideShow);
        QTest::mouseClick(F().ButtonNext, Qt::LeftButton);
        ExpectPageWhole(wpTimelineCheck);
        QTest::mouseClick(F().ButtonNext, Qt::LeftButton);
        ExpectPageWhole(wpSendSlideShow);
        QTest::keyClick(&F(), Qt::Key_Escape);
    });
    RunAction();
    EXPECT_TRUE(looked);
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TWizardTexts, ::testing::Values(8, 16));

} // namespace
