// The main menu and status bar of the main window: the menu tree against its golden file, the
// option items as a fresh settings file gives them, the refresh when a top menu opens, the XP
// style, the stay-on-top windows, and the status bar's date, time and the remote control's
// elapsed show time.

#include "app/Clock.h"
#include "app/ui/Carvelin.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/UrlOpener.h"
#include "common/ShowFixture.h"
#include "common/ui/ShellHome.h"
#include "files/ShowSession.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/ui/ActionStateRefresh.h"
#include "projector/Serial.h"
#include "projector/ui/FormRemoteControl.h"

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

QString Golden(const QString& name) { return QStringLiteral(CARVELIN_TEST_DATA_DIR "/mainmenu/") + name; }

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
    QFile file(Golden(QStringLiteral("menu-tree.txt")));
    if (qEnvironmentVariableIsSet("CARVELIN_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(file).path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(file.readAll()).toStdString());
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

namespace {

// The main window with its remote control over a checked show without a projector link.
struct StatusBarTest : ::testing::Test {
    QTemporaryDir home;
    TCarvelin W;
    TFormRemoteControl* R = nullptr;
    TRemoteControlState& S = W.RemoteControlState;
    TManualClock clock;

    void SetUp() override
    {
        W.PrepareShowTables();
        W.JournalDir = home.path() + u'/';
        W.BitmapsDir = home.path() + QStringLiteral("/Bitmaps/");
        ASSERT_TRUE(WriteRemoteControlBitmaps(W.BitmapsDir));
        W.DefaultValues.ShowGeneralDialogs = false;
        W.DefaultValues.DisableScreenSaver = false;
        W.CreateSerialLink();
        W.SerialLink->AvailablePorts = [] { return QStringList(); };
        R = W.FormRemoteControl.get();
        R->Stepping.Clock = &clock;
    }
    void TearDown() override
    {
        S.Mode = rmSimulation;
        S.ShowState = stIdle;
        W.FormTimelineGraph->RunStarted = false;
        if (R->isVisible())
            R->close();
    }
};

} // namespace

TEST_F(StatusBarTest, DateAndTimeInTheGermanFormats)
{
    W.StatusBarClock = [] { return QDateTime(QDate(2025, 12, 24), QTime(9, 5, 7, 640)); };
    W.StatusBarTimerTimer();
    EXPECT_EQ(W.StatusPanels[2]->text(), "24.12.2025");
    EXPECT_EQ(W.StatusPanels[3]->text(), "09:05:07");
}

TEST_F(StatusBarTest, TheElapsedShowTimeInProgramModeAndInTheSimulationOnly)
{
    TShowBuilder(W.Session->ShowTables).Build("mags: 0; steps: 1/1 1/2 -");
    W.Session->State.SetDocumentOpen(true);
    W.Session->State.SetTimelineCheckDone(true);
    R->show();
    QApplication::processEvents();
    struct Case {
        const char* what;
        TRemoteControlMode mode;
        TShowState state;
        bool simulationRuns;
        bool written;
    };
    const Case cases[] = {
        {"program mode, running", rmProgram, stRunning, false, true},
        {"program mode, paused", rmProgram, stPaused, false, true},
        {"program mode, not started", rmProgram, stReady, false, false},
        {"simulation running", rmSimulation, stRunning, true, true},
        {"simulation not started", rmSimulation, stIdle, false, false},
        {"manual mode", rmManual, stRunning, false, false},
        {"live mode", rmLive, stRunning, false, false},
    };
    for (const Case& c : cases) {
        S.Mode = c.mode;
        S.ShowState = c.state;
        W.FormTimelineGraph->RunStarted = c.simulationRuns;
        S.StartTime = clock.Now() - std::chrono::milliseconds(3723900);
        R->EditSlideShowTimer->setText(QStringLiteral("-"));
        W.StatusBarTimerTimer();
        EXPECT_EQ(R->EditSlideShowTimer->text(), c.written ? "01:02:03" : "-") << c.what;
    }
    // A second later the next second.
    S.Mode = rmProgram;
    S.ShowState = stRunning;
    clock.Advance(std::chrono::seconds(1));
    W.StatusBarTimerTimer();
    EXPECT_EQ(R->EditSlideShowTimer->text(), "01:02:04");

    // Not while the remote control is hidden.
    S.Mode = rmSimulation;
    S.ShowState = stIdle;
    R->close();
    ASSERT_FALSE(R->isVisible());
    S.Mode = rmProgram;
    S.ShowState = stRunning;
    R->EditSlideShowTimer->setText(QStringLiteral("-"));
    W.StatusBarTimerTimer();
    EXPECT_EQ(R->EditSlideShowTimer->text(), "-");
}
