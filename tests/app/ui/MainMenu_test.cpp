// The main menu and status bar of the main window: the menu tree against its golden file, the
// option items as a fresh settings file gives them, the refresh when a top menu opens, the XP
// style, the stay-on-top windows, and the status bar's date and time.

#include "app/ui/Carvelin.h"
#include "app/ui/UrlOpener.h"
#include "common/GoldenFile.h"
#include "common/ui/ShellHome.h"
#include "model/ui/ActionStateRefresh.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// The menu as text: one line per item, two blanks deeper per sub-menu; an item shows its
// caption and the name of its action or menu, a separator a dash.
void DumpMenu(const QList<QAction*>& actions, int depth, QString& text)
{
    const QString indent(depth * 2, u' ');
    for (QAction* a : actions) {
        if (a->isSeparator()) {
            text += indent + QStringLiteral("-\n");
            continue;
        }
        const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
        text += indent + a->text() + QStringLiteral("  [") + name + QStringLiteral("]\n");
        if (QMenu* sub = a->menu())
            DumpMenu(sub->actions(), depth + 1, text);
    }
}

// Counts the runs of the action-state refresh.
struct TRunCounter : TActionStateSource {
    int Runs = 0;
    void ReadActionStates(TActionStateSnapshot&) override { ++Runs; }
};

} // namespace

TEST(MainMenu, TheTreeEqualsItsGoldenFile)
{
    TCarvelin window;
    QString text;
    DumpMenu(window.menuBar()->actions(), 0, text);
    ExpectGoldenText(QStringLiteral(CARVELIN_TEST_DATA_DIR "/mainmenu/menu-tree.txt"), text);
}

TEST(MainMenu, OptionItemsOfAFreshSettingsFileAndTheirClicks)
{
    QTemporaryDir home;
    const TUrlOpener previous = SetUrlOpener([](const QUrl&) { return true; });
    TCarvelin window;
    window.ConstructShell(ShellEnvironmentIn(home));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    using A = TActionId;
    const std::pair<TActionId, bool> designed[] = {
        {A::MenuShowSlideShowDescrAtOpen, true}, {A::MenuCreateBackupFile, true},
        {A::MenuExcludeMediaFiles, false},       {A::MenuHideMediaDirs, true},
        {A::MenuUseUndoRedo, true},              {A::MenuAutomaticScrolling, true},
        {A::MenuAutomaticFocusing, true},        {A::MenuUseBalloonTips, true},
        {A::MenuShowSchedule, true},             {A::MenuWindowsXPStyle, false},
    };
    for (const auto& [id, checked] : designed) {
        EXPECT_EQ(window.Action(id)->isChecked(), checked) << ActionName(id);
        EXPECT_TRUE(window.Action(id)->isEnabled()) << ActionName(id);
    }
    EXPECT_EQ(window.Action(A::MenuWindowsXPStyle)->shortcut(), QKeySequence(Qt::Key_F12));

    // The undo item and its setting go together, and two clicks give both back.
    QAction* undo = window.Action(A::MenuUseUndoRedo);
    undo->trigger();
    EXPECT_FALSE(undo->isChecked());
    EXPECT_FALSE(window.DefaultValues.UseUndoRedo);
    undo->trigger();
    EXPECT_TRUE(undo->isChecked());
    EXPECT_TRUE(window.DefaultValues.UseUndoRedo);

    // The XP style: one sheet for the whole application while the item is checked.
    QAction* xp = window.Action(A::MenuWindowsXPStyle);
    ASSERT_TRUE(qApp->styleSheet().isEmpty());
    xp->trigger();
    EXPECT_TRUE(xp->isChecked());
    EXPECT_TRUE(qApp->styleSheet().contains("QMenu::item:selected"));
    xp->trigger();
    EXPECT_FALSE(xp->isChecked());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    // The stored state is applied without a click.
    xp->setChecked(true);
    window.MenuWindowsXPStyleClick();
    EXPECT_TRUE(xp->isChecked());
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    xp->setChecked(false);
    window.MenuWindowsXPStyleClick();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    window.close();
    SetUrlOpener(previous);
}

TEST(MainMenu, EveryTopMenuRefreshesTheActionStatesWhenItOpens)
{
    TCarvelin window;
    window.PrepareShowTables();
    TRunCounter counter;
    window.ActionStates->AddSource(&counter);
    const QList<QAction*> menus = window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 6);
    for (QAction* a : menus) {
        const int before = counter.Runs;
        Q_EMIT a->menu()->aboutToShow();
        EXPECT_GT(counter.Runs, before) << a->text().toStdString();
    }
    window.ActionStates->RemoveSource(&counter);
}

TEST(MainMenu, TheVisibleStayOnTopWindowsAreRaised)
{
    TCarvelin window;
    QWidget onTop(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), hiddenOnTop(nullptr, Qt::WindowStaysOnTopHint),
        plain;
    onTop.show();
    plain.show();
    const QList<QWidget*> raised = TCarvelin::VisibleStayOnTopWindows();
    EXPECT_TRUE(raised.contains(&onTop));
    EXPECT_FALSE(raised.contains(&hiddenOnTop));
    EXPECT_FALSE(raised.contains(&plain));
    EXPECT_FALSE(raised.contains(&window));
    EXPECT_TRUE(window.ActionHandled(TActionId::RestoreTopMostForms));
}

TEST(StatusBar, DateAndTimeInTheGermanFormats)
{
    TCarvelin W;
    W.PrepareShowTables();
    W.StatusBarClock = [] { return QDateTime(QDate(2025, 12, 24), QTime(9, 5, 7, 640)); };
    W.StatusBarTimerTimer();
    EXPECT_EQ(W.StatusPanels[2]->text(), "24.12.2025");
    EXPECT_EQ(W.StatusPanels[3]->text(), "09:05:07");
}
