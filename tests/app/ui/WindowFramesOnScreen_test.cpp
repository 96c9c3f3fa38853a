// The windows' first openings on a desktop, placed by the frames the window manager gives them,
// at the font sizes 8 and 16: the main window's frame fills the work area; the settings dialog
// ("Voreinstellungen", Alt+V), the help window (F1) and "Carvelin Wizard" (Alt+W) lie whole on the
// screen with their title bars and borders the first time they open, and the settings dialog's
// bottom row (Standard-Werte, Schriftgröße, OK, Abbrechen, Hilfe) stands on the screen. ctest runs
// these under a window manager on screens of 1366 x 768, 1280 x 1024 and 1920 x 1080
// (app_ui_frames_desktop_*, tests/CMakeLists.txt); offscreen, where no window has a frame, they
// hold as well.

#include "app/ui/Carvelin.h"
#include "app/ui/FormDefaultValues.h"
#include "app/ui/FormHelp.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowFrame.h"
#include "common/ui/DesktopFrames.h"
#include "common/ui/StartedShell.h"
#include "common/ui/WhileModal.h"
#include "reports/ui/FormWizard.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

struct TFramesOnScreen : TShellAtFontSize {
    void Prepare() override
    {
        window->DefaultValues.ShowNews = false;
        window->Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(false);
        window->DefaultValues.ShowSchedule = false;
    }

    // The window on the screen where the program placed it, whole in the work area.
    void ExpectWholeOnScreen(const QWidget* w)
    {
        SCOPED_TRACE(w->objectName().toStdString());
        ASSERT_EQ(FramesNotShown({w}).toStdString(), "");
        const QRect shown = *ShownFrame(w);
        EXPECT_TRUE(Area.contains(shown)) << "frame " << FrameText(shown).toStdString() << " on "
                                          << FrameText(Area).toStdString();
    }

    // A key to the main window, active as the user finds it.
    void KeyToMainWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), key, modifiers);
    }
};

TEST_P(TFramesOnScreen, TheMainWindowsFrameFillsTheWorkArea)
{
    ASSERT_EQ(FramesNotShown({window.get()}).toStdString(), "");
    EXPECT_EQ(ShownFrame(window.get()), Area);
}

TEST_P(TFramesOnScreen, TheSettingsDialogOpensWholeWithItsBottomRowOnTheScreen)
{
    TFormDefaultValues* D = window->FormDefaultValues.get();
    bool looked = false;
    WhileModal([&] {
        looked = true;
        ExpectWholeOnScreen(D);
        for (QWidget* control : std::initializer_list<QWidget*>{D->ButtonStandard, D->EditFontSize, D->ButtonOK,
                                                               D->ButtonCancel, D->ButtonHelp}) {
            const QRect r(control->mapToGlobal(QPoint(0, 0)), control->size());
            EXPECT_TRUE(Area.contains(r)) << control->objectName().toStdString() << " at " << FrameText(r).toStdString();
        }
        QTest::mouseClick(D->ButtonCancel, Qt::LeftButton);
    });
    KeyToMainWindow(Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(looked) << "Alt+V opened no dialog";
}

TEST_P(TFramesOnScreen, TheHelpWindowOpensWholeOnTheScreen)
{
    KeyToMainWindow(Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->FormHelp && window->FormHelp->isVisible(); }))
        << "F1 opened no help";
    ExpectWholeOnScreen(window->FormHelp);
}

TEST_P(TFramesOnScreen, TheWizardOpensWholeOnTheScreen)
{
    window->UpdateActionStates(true);
    ASSERT_TRUE(window->Action(TActionId::SlideShowWizard)->isEnabled());
    bool looked = false;
    WhileModal([&] {
        looked = true;
        ExpectWholeOnScreen(window->FormWizard.get());
        QTest::mouseClick(window->FormWizard->ButtonCancel, Qt::LeftButton);
    });
    KeyToMainWindow(Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(looked) << "Alt+W opened no wizard";
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TFramesOnScreen, ::testing::Values(8, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Font" + std::to_string(info.param);
                         });

} // namespace
