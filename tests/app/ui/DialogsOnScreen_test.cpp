// The settings dialog "Voreinstellungen" and the main window's menus at the font sizes 8 and 16
// on the screen the test runs on, opened as the user opens them (Alt+V, clicks on the menu bar
// and on the items of sub-menus): every text whole, each window inside the work area, every
// button and menu item what a click at its centre reaches. On a laptop's 1366 x 768 at font 16
// the dialog's groups scroll above its buttons and the font size, which stay in view, and a menu
// higher than the screen opens at a smaller size in one column. ctest runs these on offscreen
// screens of 1366 x 768, 1280 x 1024, 1920 x 1080 and 2880 x 1800 and on a desktop (X11 with a
// window manager) at 1366 x 768, 1280 x 1024 and 1920 x 1080 (app_ui_dialogs_on_screen_*,
// tests/CMakeLists.txt); on
// smaller screens they are skipped. "Hilfe" in the dialog opens the help in front of the dialog and off its buttons.

#include "app/ui/Carvelin.h"
#include "app/ui/FormDefaultValues.h"
#include "app/ui/FormHelp.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "common/DialogScript.h"
#include "common/ui/CutControls.h"
#include "common/ui/OnScreen.h"
#include "common/ui/StartedShell.h"
#include "common/ui/Settle.h"
#include "common/ui/WhileModal.h"

#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QWindow>
#include <QtTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct TDialogsOnScreen : ::testing::TestWithParam<int> {
    TStartedShell shell;
    std::unique_ptr<TCarvelin>& W = shell.Window;
    QRect Area;

    void SetUp() override
    {
        if (!LaptopScreenOrLarger())
            GTEST_SKIP() << "needs a screen of 1366 x 768 or more (ctest app_ui_dialogs_on_screen_*)";
        // The program starts at the stored font size.
        ASSERT_TRUE(shell.Start([this](TCarvelin& w) {
            w.DefaultValues.ShowNews = false;
            w.DefaultValues.FontSizeCVN = GetParam();
        }));
        W->activateWindow(); // no window manager activates it in real X windows
        ASSERT_TRUE(QTest::qWaitForWindowActive(W.get()));
        Area = W->GetWorkArea();
    }
    void TearDown() override { shell.Stop(); }

    // 1366 x 768 at font 16: the dialog is higher than the screen, two menus too.
    bool SmallScreenLargeFont() const { return GetParam() >= 16 && Area.height() < 1000; }

    // The window lies whole in the work area and shows every text whole.
    void ExpectOnScreen(QWidget& window)
    {
        SCOPED_TRACE(window.objectName().toStdString());
        EXPECT_TRUE(Area.contains(window.frameGeometry()))
            << "frame " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
            << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " in " << Area.width()
            << "x" << Area.height();
        const QStringList cut = CutControls(&window);
        EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
    }

    // Opens a top menu with a click on its title in the menu bar.
    bool OpenTopMenu(QMenu* menu)
    {
        QMenuBar* bar = W->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        return QTest::qWaitFor([&] { return menu->isVisible(); });
    }
    // Opens a sub-menu with a click on its item in the open menu above it.
    static bool OpenSubMenu(QMenu* above, QMenu* menu)
    {
        QTest::mouseClick(above, Qt::LeftButton, {}, above->actionGeometry(menu->menuAction()).center());
        return QTest::qWaitFor([&] { return menu->isVisible(); });
    }
    static void CloseMenus()
    {
        for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i) {
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            QApplication::processEvents();
        }
    }

    // An open menu: inside the work area in one column, every item reached by a click at its
    // centre, at the chosen size unless it is one of the two long ones.
    void ExpectMenuWhole(QMenu* menu, const QString& path)
    {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(Area.contains(menu->frameGeometry()))
            << menu->frameGeometry().x() << "," << menu->frameGeometry().y() << " " << menu->width() << "x"
            << menu->height();
        std::optional<int> left;
        int items = 0;
        for (QAction* action : menu->actions()) {
            const QRect item = menu->actionGeometry(action);
            if (!action->isVisible() || item.isEmpty())
                continue;
            if (!left)
                left = item.left();
            EXPECT_EQ(item.left(), *left) << "a second column: " << action->text().toStdString();
            EXPECT_TRUE(menu->rect().contains(item)) << action->text().toStdString();
            if (!action->isSeparator()) {
                ++items;
                QWidget* at = ReachedAt(menu, menu->mapToGlobal(item.center()));
                EXPECT_EQ(at, menu) << action->text().toStdString();
            }
        }
        EXPECT_GT(items, 0);
        const bool longMenu = path.endsWith(QStringLiteral("&Timeline")) || path.endsWith(QStringLiteral("&Dias"));
        if (!longMenu) {
            EXPECT_EQ(menu->font().pointSize(), GetParam());
        } else if (SmallScreenLargeFont()) {
            EXPECT_LT(menu->font().pointSize(), GetParam()) << "higher than the screen at the chosen size";
        }
        EXPECT_GE(menu->font().pointSize(), std::min(8, GetParam()));
    }

    // Opens the menu (already open: its parent's click did) and every sub-menu below it.
    void WalkMenu(QMenu* menu, const QString& path)
    {
        ExpectMenuWhole(menu, path);
        for (QAction* action : menu->actions()) {
            if (!action->menu() || !action->isVisible() || !action->isEnabled())
                continue;
            const QString below = path + QStringLiteral(" > ") + action->text();
            ASSERT_TRUE(OpenSubMenu(menu, action->menu())) << below.toStdString();
            WalkMenu(action->menu(), below);
            QTest::keyClick(action->menu(), Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !action->menu()->isVisible(); }));
        }
    }
};

// Alt+V opens the dialog; its buttons and its font size are in view and take their clicks, the
// groups scroll where the screen is too low for them, a field's letter scrolls it into view, and
// the font size can be set back with the mouse.
TEST_P(TDialogsOnScreen, TheSettingsDialogFitsTheWorkAreaWithItsButtonsInView)
{
    ScriptedDialogs dialogs;
    TFormDefaultValues* D = W->FormDefaultValues.get();
    bool looked = false;
    WhileModal([&] {
        looked = true;
        ASSERT_EQ(QApplication::activeModalWidget(), D);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(D));
        ExpectOnScreen(*D);
        // The groups scroll rather than the font shrinks; only a screen narrower than the dialog
        // at the chosen font (1280 at 16) gives it the largest smaller font that fits.
        if (Area.width() >= 1366)
            EXPECT_EQ(D->font().pointSize(), GetParam()) << "the groups scroll rather than the font shrinks";
        else
            EXPECT_GE(D->font().pointSize(), GetParam() - 2) << "the font shrinks no further than the width needs";
        QWidget* groups = D->ScrollBoxSettings;
        for (QWidget* control : std::initializer_list<QWidget*>{D->ButtonStandard, D->EditFontSize, D->ButtonOK,
                                                               D->ButtonCancel, D->ButtonHelp}) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_EQ(control->parentWidget(), D) << "not in the scrolling groups";
            EXPECT_TRUE(ShownWholeIn(control, D));
            EXPECT_GE(control->y(), groups->geometry().bottom());
            EXPECT_EQ(ClickMisses(D, control), QString());
        }
        QScrollBar* bar = D->ScrollBoxSettings->verticalScrollBar();
        const bool scrolls = bar->maximum() > 0;
        if (SmallScreenLargeFont()) {
            EXPECT_TRUE(scrolls) << "higher than the screen at font 16";
        }
        if (Area.height() >= 1000) {
            EXPECT_FALSE(scrolls) << "a large screen shows every group";
        }
        QWidget* view = D->ScrollBoxSettings->viewport();
        if (scrolls) {
            EXPECT_TRUE(bar->isVisible());
            EXPECT_EQ(ClickMisses(D, bar), QString());
            // Paging down with the bar brings the last box whole into view.
            const QPoint pageDown(bar->width() / 2, bar->height() - bar->width() - 4);
            for (int click = 0; click < 20 && bar->value() < bar->maximum(); ++click)
                QTest::mouseClick(bar, Qt::LeftButton, {}, pageDown);
            EXPECT_EQ(bar->value(), bar->maximum());
            EXPECT_TRUE(ShownWholeIn(D->CheckBoxShowHintForTerminatingAudioFct, view));
            // There, the letter of "&Projektor-Typ:" takes its list, scrolled away, into view.
            EXPECT_FALSE(ShownWholeIn(D->ComboBoxProjType, view));
            QTest::keyClick(D, Qt::Key_P, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return D->ComboBoxProjType->hasFocus(); }));
            EXPECT_TRUE(ShownWholeIn(D->ComboBoxProjType, view));
        } else {
            EXPECT_TRUE(ShownWholeIn(D->CheckBoxShowHintForTerminatingAudioFct, view));
        }
        // The user sets the font size back: a double click on the field, "8", OK.
        QTest::mouseDClick(D->EditFontSize, Qt::LeftButton);
        QTest::keyClicks(D->EditFontSize, QStringLiteral("8"));
        EXPECT_EQ(D->EditFontSize->text(), QStringLiteral("8"));
        QTest::mouseClick(D->ButtonOK, Qt::LeftButton);
    });
    QTest::keyClick(W.get(), Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(looked);
    EXPECT_EQ(W->DefaultValues.FontSizeCVN, 8);
}

// "Hilfe" in the dialog opens the dialog's page in front of it, beside it or over it but off its
// buttons, where it takes clicks; the dialog's buttons take theirs meanwhile.
TEST_P(TDialogsOnScreen, TheSettingsDialogsHelpOpensInFrontOfIt)
{
    ScriptedDialogs dialogs;
    TFormDefaultValues* D = W->FormDefaultValues.get();
    bool looked = false;
    WhileModal([&] {
        looked = true;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(D));
        QTest::mouseClick(D->ButtonHelp, Qt::LeftButton, {}, D->ButtonHelp->rect().center());
        TFormHelp* help = W->FormHelp;
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        Settle();
        EXPECT_EQ(help->CurrentPage(), "topic5.html");
        EXPECT_TRUE(Area.contains(help->frameGeometry()));
        EXPECT_EQ(help->windowHandle()->transientParent(), D->windowHandle());
        EXPECT_TRUE(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // In front: a click into its page reaches it (the window system's answer in real windows).
        const QPoint page = help->Browser->mapToGlobal(help->Browser->rect().center());
        EXPECT_EQ(ReachedAt(help, page) ? ReachedAt(help, page)->window() : nullptr, help);
        for (QWidget* control : std::initializer_list<QWidget*>{D->ButtonStandard, D->EditFontSize, D->ButtonOK,
                                                               D->ButtonCancel, D->ButtonHelp}) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_FALSE(help->frameGeometry().intersects(QRect(control->mapToGlobal(QPoint()), control->size())));
            EXPECT_EQ(ClickMisses(D, control), QString());
        }
        QTest::mouseClick(D->ButtonCancel, Qt::LeftButton, {}, D->ButtonCancel->rect().center());
    });
    QTest::keyClick(W.get(), Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(looked);
    EXPECT_FALSE(D->isVisible());
}

// Every menu of the menu bar and each of its sub-menus, opened with clicks.
TEST_P(TDialogsOnScreen, EveryMenuOpensWholeOnTheScreen)
{
    for (QAction* top : W->menuBar()->actions()) {
        QMenu* menu = top->menu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(OpenTopMenu(menu)) << top->text().toStdString();
        WalkMenu(menu, top->text());
        CloseMenus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    }
    // A menu made smaller opens at the chosen size again once the chosen size fits it: here,
    // after the user took font 8.
    if (SmallScreenLargeFont()) {
        W->DefaultValues.FontSizeCVN = 8;
        ApplyFontSizeToAllWindows();
        ASSERT_TRUE(OpenTopMenu(W->MenuSlideShow));
        for (QAction* action : W->MenuSlideShow->actions())
            if (action->menu() && action->text() == QStringLiteral("&Timeline")) {
                ASSERT_TRUE(OpenSubMenu(W->MenuSlideShow, action->menu()));
                EXPECT_EQ(action->menu()->font().pointSize(), 8);
            }
        CloseMenus();
    }
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TDialogsOnScreen, ::testing::Values(8, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Font" + std::to_string(info.param);
                         });

} // namespace
