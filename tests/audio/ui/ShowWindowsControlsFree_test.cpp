// The show windows of a program run on the screens shows are run from, at the font sizes 8 and
// 16, reached as the user reaches them: "Projektor aktivieren", then the remote control's menu
// action, which opens the remote control and the audio player; the transfer (which shows the
// timeline graph and the ticker) clicked; the run that Space starts in the compact view, then
// the full view (F4), both keys given to the window that holds the focus. At every stage, the
// first right after the activation, each button, edit and label of the remote control and each
// button of the player, and each hot spot of the remote control's picture, is what a click at
// its centre reaches: no other show window lies over it, nor over the player's track displays
// and level meters. The player is as high as its controls need; the graph keeps at least its
// least height clear of the remote control, the player and the ticker, and the ticker its rows
// and its text whole; the graph's status texts stand whole at every width the run gives it. The
// run's start and End move no window whose place still fits, and a run halted on a null row keeps
// its windows where they stood. The play list opens above or beside the player, never over it.
// The screen simulation switched on in the graph ("LS") leaves every button of the graph's tool
// bar in sight, under neither the player nor the start hint. The remote control keeps its place from
// its opening through the transfer, the run and End, and no window moves when the ticker is switched
// on or off. With a panel at the screen's foot (a desktop's task bar) the ticker and the graph stand
// above it. ctest runs these on offscreen screens of 1280 x 1024, 1366 x 768, 1920 x 1080 and
// 2880 x 1800 and on a desktop, where a window manager frames every window (tests/CMakeLists.txt);
// on other screens they are skipped.

#include "AudioFixtures.h"
#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "audio/NullAudioDevice.h"
#include "common/RunningAudioClock.h"
#include "audio/ui/FormAudioPlayList.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/CutControls.h"
#include "common/ui/Desktop.h"
#include "common/ui/DesktopFrames.h"
#include "common/ui/DesktopPanel.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "files/ShowSession.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormTimelineGraph.h"
#include "graph/ui/SimulationRunViews.h"
#include "projector/Serial.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormTimelineInfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

// The windows in the order they lie, as a window system without a window manager stacks them: a
// window shown or raised goes on top, stay-on-top windows above the others. The offscreen
// platform keeps no order, so it is taken from the windows' own events; in real X windows the
// window system answers.
class TWindowStack : public QObject {
public:
    TWindowStack() { qApp->installEventFilter(this); }
    ~TWindowStack() override { qApp->removeEventFilter(this); }

    // The widget a click at the screen point reaches.
    QWidget* WidgetAt(QPoint global) const
    {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return QApplication::widgetAt(global);
        for (bool onTop : {true, false})
            for (auto w = order_.crbegin(); w != order_.crend(); ++w)
                if (*w && (*w)->isVisible() && (*w)->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop &&
                    WindowFrame(w->data()).contains(global)) {
                    QWidget* child = (*w)->childAt((*w)->mapFromGlobal(global));
                    return child ? child : w->data();
                }
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange) && watched->isWidgetType())
            if (auto* w = static_cast<QWidget*>(watched); w->isWindow()) {
                order_.removeAll(w);
                order_.append(w);
            }
        return false;
    }

private:
    QList<QPointer<QWidget>> order_;
};

std::string Name(const QWidget* w)
{
    if (!w)
        return "nothing";
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    const QString text = button && !button->text().isEmpty() ? button->text() : w->objectName();
    return text.toStdString() + " (" + w->window()->objectName().toStdString() + ")";
}

bool ScreenWanted(QSize size)
{
    for (QSize s : {QSize(1280, 1024), QSize(1366, 768), QSize(1920, 1080), QSize(2880, 1800)})
        if (size == s)
            return true;
    return false;
}

// A checked show of two magazines with a magazine change after step 3, a null row the run halts
// on, and the overture on track 1 from step 1 to step 7.
void BuildMagazineChangeShow(TCarvelin& window, const QString& audioDir)
{
    TShowTables& t = window.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 6 6; steps: 1/1 1/2 1/3 - 2/1 2/2 2/3 -"));
    t.AudioDir = audioDir;
    for (int n = 1; n <= 8; ++n) {
        t.SetProgStepField(n, QStringLiteral("LightFunction"), true, QStringLiteral("0"));
        t.SetProgStepField(n, QStringLiteral("Pause"), true, false);
        t.SetProgStepField(n, QStringLiteral("Timer"), true, 6.0);
    }
    const QString file = QString::fromUtf8("Ouvertüre.mp3");
    t.SetProgStepField(1, QStringLiteral("AudioFileName"), true, QString(QStringLiteral("/home/user/Musik/") + file));
    t.SetProgStepField(1, QStringLiteral("AudioAliasName"), true, file);
    t.SetProgStepField(1, QStringLiteral("AudioTrackLength"), true, SecondsToTime(60));
    t.SetProgStepField(1, QStringLiteral("AudioFunction"), true, QStringLiteral("1"));
    t.SetProgStepField(1, QStringLiteral("AudioVolume"), true, 80);
    // It ends at step 7.
    t.SetProgStepField(7, QStringLiteral("AudioFunction"), true, QStringLiteral("13"));
    window.Session->State.SetDocumentOpen(true);
    window.Session->State.SetTimelineCheckDone(true);
}

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + ',' + std::to_string(r.y()) + ' ' + std::to_string(r.width()) + 'x' +
           std::to_string(r.height());
}

struct TShowWindowsControlsFree : ::testing::TestWithParam<int> {
    TWindowStack stack;
    ScriptedDialogs dialogs;
    QTemporaryDir home, audio;
    std::unique_ptr<TCarvelin> W;
    TFormRemoteControl* R = nullptr;
    TFormAudioPlayerPro* P = nullptr;
    TFormTimelineGraph* G = nullptr;
    TFormTimelineInfo* T = nullptr;
    TProjectorSimProcess sim;
    QStringList monitor;
    QRect Area;
    // The sound device's time runs as a card's does: the run's End waits for the fade-out of the
    // overture that plays (after the player's window, which owns the device, it goes first).
    std::unique_ptr<TRunningAudioClock> clock;

    void SetUp() override
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || !ScreenWanted(screen->geometry().size()))
            GTEST_SKIP() << "needs a screen of 1280 x 1024, 1366 x 768, 1920 x 1080 or 2880 x 1800 (ctest show_windows_*)";
        Area = screen->availableGeometry();
        W = std::make_unique<TCarvelin>();
        ASSERT_TRUE(PrepareRemoteControlWindow(*W, home.path()));
        ASSERT_TRUE(WriteProgramBitmaps(W->BitmapsDir));
        TDefaultValues& v = W->DefaultValues;
        v.ShowHintForTerminatingAudioFct = false;
        v.ShowGeneralDialogs = false;
        v.ShowTimelineGraph = true;
        v.ShowTimelineInfo = true;
        v.ShowDialogScreenSimulation = false;
        v.ShowHintMagazineChange = false;
        v.ShowDialogMagazineChange = false;
        v.StartAudioAfterSlideEntry = false;
        auto device = std::make_unique<TNullAudioDevice>();
        TNullAudioDevice& running = *device;
        P = CreateAudioPlayer(*W, std::move(device));
        clock = std::make_unique<TRunningAudioClock>(running);
        R = W->FormRemoteControl.get();
        G = W->FormTimelineGraph.get();
        T = W->FormTimelineInfo.get();
        // The tool-bar pictures at this screen's size, as the shell's first show loads them.
        W->LoadImageLists();
        // The show's audio files as real files.
        ASSERT_TRUE(WriteAudioFixture(audio.filePath(QString::fromUtf8("Ouvertüre.mp3")),
                                      {TFixtureFormat::Mp3, 1, 22050, 22050 * 60, Sine(330, 0.3, 22050)}));
        ASSERT_TRUE(WriteAudioFixture(audio.filePath(QStringLiteral("Wind.ogg")),
                                      {TFixtureFormat::Ogg, 1, 44100, 44100 * 8, Sine(440, 0.3)}));
    }

    enum class TShow { Graph, MagazineChange, None };

    // The show built (the graph's show with its two audio files, the magazine change, or none),
    // the font size applied as the settings dialog applies it, the main window shown over the
    // work area and, with a show and `activate`, the projector on COM1 activated; its program is
    // moved only by the test ("advance"): it stands at each step.
    void Start(TShow show, bool activate = true)
    {
        const bool link = show != TShow::None && activate;
        if (show == TShow::MagazineChange)
            BuildMagazineChangeShow(*W, audio.path());
        else if (show == TShow::Graph)
            BuildGraphWindowShow(*W, audio.path(), true, false);
        W->DefaultValues.FontSizeCVN = GetParam();
        ApplyFontSizeToAllWindows();
        if (link) {
            W->CreateSerialLink();
            PrepareTestLink(*W->SerialLink, nullptr, &monitor);
            ASSERT_TRUE(sim.Start(SimArguments(1) << QStringLiteral("--manual-clock")));
            UseSimulatedProjector(W->SerialLink->Settings, 1, sim.DevicePath());
        }
        W->setGeometry(Area);
        W->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
        W->MenuUseBalloonTips->setChecked(false);
        if (link) {
            ASSERT_TRUE(ActivateProjector(*W, dialogs));
        }
    }

    void TearDown() override
    {
        if (!W)
            return;
        W->RemoteControlState.ShowState = stIdle;
        if (P->PlayListWindow)
            P->PlayListWindow->Modified = false;
        R->close();
        G->close();
        P->close();
        RestoreApplicationFont();
    }

    // Moves and new sizes reach real windows a little later: the window system shows the show
    // windows where the program put them.
    void Settle(QList<const QWidget*> others = {}) const
    {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            EXPECT_EQ(FramesNotShown(others << R << P << G << T).toStdString(), "");
        }
    }

    // Every button and edit of the window that shows (not scrolled out of the options' view), and
    // each of the extra controls given, is what a click at its centre reaches.
    int ExpectButtonsOnTop(const QWidget& window, const char* stage, QList<const QWidget*> extra = {}) const
    {
        QList<const QWidget*> controls = extra;
        for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
            controls << b;
        for (const QLineEdit* e : window.findChildren<QLineEdit*>())
            controls << e;
        int checked = 0;
        for (const QWidget* b : controls) {
            if (!b->isVisible() || !b->visibleRegion().contains(b->rect().center()))
                continue;
            ++checked;
            const QPoint centre = b->mapToGlobal(b->rect().center());
            const QWidget* hit = stack.WidgetAt(centre);
            EXPECT_TRUE(hit == b || b->isAncestorOf(hit))
                << stage << ": " << Name(b) << " at " << centre.x() << ',' << centre.y() << " lies under "
                << Name(hit);
        }
        return checked;
    }

    // The buttons, edits and labels of the remote control (its program status among them) and
    // the buttons and edits of the player, the player's track displays and level meters, and the
    // remote control's hot spots.
    void ExpectControlsFree(const char* stage) const
    {
        Settle();
        EXPECT_GT(ExpectButtonsOnTop(*P, stage, {P->PaintBox[0], P->PaintBox[1], P->PaintBoxLevel[0], P->PaintBoxLevel[1]}),
                  20)
            << stage;
        QList<const QWidget*> labels;
        for (const QLabel* label : R->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                labels << label;
        ExpectButtonsOnTop(*R, stage, labels);
        const QLabel* picture = R->ImageRemoteControl;
        for (int spot : {rcNext, rcPrior, rcStopGo, rcEnd, rcFocusForward, rcFocusBackward, rcMemo}) {
            const QPoint centre = picture->mapToGlobal(HotSpotCentre(*R, spot));
            EXPECT_EQ(stack.WidgetAt(centre), picture)
                << stage << ": hot spot " << spot << " lies under " << Name(stack.WidgetAt(centre));
        }
    }

    // The player as high as its controls need: below "Schließen" only the hint line, as high as
    // the longest hint needs (two lines at most at its width), no empty band.
    void ExpectPlayerWithoutEmptyBand(const char* stage) const
    {
        const int buttonsFoot = P->ButtonClose->mapTo(P, QPoint(0, P->ButtonClose->height())).y();
        const int line = QFontMetrics(P->LabelHint->font()).height();
        EXPECT_LE(P->height() - buttonsFoot, 2 * line + 16) << stage << ": player " << Text(WindowFrame(P));
    }

    // The graph whole in the work area's rows, at least its least height, covered by none of the
    // remote control, the player and the ticker; its status bar and its picture reached by a
    // click.
    void ExpectGraphFree(const char* stage) const
    {
        ASSERT_TRUE(G->isVisible()) << stage;
        const QRect g = WindowFrame(G);
        EXPECT_GE(g.height(), G->LeastFrameHeight()) << stage << ": graph " << Text(g);
        EXPECT_TRUE(g.top() >= Area.top() && g.bottom() <= Area.bottom()) << stage << ": graph " << Text(g);
        for (const QWidget* w : {static_cast<const QWidget*>(R), static_cast<const QWidget*>(P),
                                 static_cast<const QWidget*>(T)})
            if (w->isVisible()) {
                EXPECT_FALSE(g.intersects(WindowFrame(w)))
                    << stage << ": graph " << Text(g) << " under " << w->objectName().toStdString() << ' '
                    << Text(WindowFrame(w));
            }
        // Its status texts whole at the width it has: each fits its panel or the panels wrap.
        EXPECT_EQ(CutControls(G), QStringList()) << stage << ": graph " << Text(g) << '\n'
                                                 << CutControls(G).join("\n").toStdString();
        for (const QWidget* part : {static_cast<const QWidget*>(G->StatusBar), static_cast<const QWidget*>(G->ScrollBox)}) {
            const QPoint centre = part->mapToGlobal(QPoint(std::min(part->width(), Area.width()) / 2, part->height() / 2));
            const QWidget* hit = stack.WidgetAt(centre);
            EXPECT_TRUE(hit && hit->window() == G) << stage << ": the graph at " << centre.x() << ',' << centre.y()
                                                   << " lies under " << Name(hit);
        }
    }

    // The ticker across the foot or beside the others in its rows, covering and covered by none
    // of them, each line's text whole: it fits its line or scrolls.
    void ExpectTickerWhole(const char* stage) const
    {
        ASSERT_TRUE(T->isVisible()) << stage;
        const QRect t = WindowFrame(T);
        for (const QWidget* w : {static_cast<const QWidget*>(R), static_cast<const QWidget*>(P)})
            EXPECT_FALSE(t.intersects(WindowFrame(w)))
                << stage << ": ticker " << Text(t) << " and " << w->objectName().toStdString();
        for (const TTimelineInfoLine* line : {T->LabelTimelineInfoCurr, T->LabelTimelineInfoNext})
            if (line->isVisible() && !line->Marquee) {
                EXPECT_LE(T->TextWidth(line->Text), line->width())
                    << stage << ": \"" << line->Text.toStdString() << "\" cut in " << line->width() << " pixels";
            }
    }

    // Everything of a stage of the run.
    void ExpectWindowsFree(const char* stage, bool graph = true)
    {
        ExpectControlsFree(stage);
        ExpectPlayerWithoutEmptyBand(stage);
        if (graph) {
            ExpectGraphFree(stage);
            ExpectTickerWhole(stage);
        }
    }

    // The frames of the show windows.
    std::vector<QRect> Frames() const
    {
        return {WindowFrame(R), WindowFrame(P), WindowFrame(G), WindowFrame(T)};
    }
};

TEST_P(TShowWindowsControlsFree, AfterTheActivationAfterTheTransferAndInTheRunInBothViews)
{
    ASSERT_NO_FATAL_FAILURE(Start(TShow::Graph));
    TRemoteControlState& S = W->RemoteControlState;
    // The remote control's action: the remote control, then the player.
    ASSERT_TRUE(OpenRemoteControl(*W));
    ASSERT_EQ(S.Mode, rmProgram);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    ExpectWindowsFree("after the activation", false);

    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stReady; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return G->isVisible() && T->isVisible(); }));
    ExpectWindowsFree("after the transfer");

    ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stRunning; })) << "Space reached no remote control";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !S.FullView; }));
    ExpectWindowsFree("in the run, compact view");

    ASSERT_TRUE(KeyToFocus(Qt::Key_F4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.FullView; })) << "F4 reached no remote control";
    ExpectWindowsFree("in the run, full view");
}

// Without a projector the remote control's action opens the remote control in the simulation
// mode and the player beside it: neither covers the other's controls.
TEST_P(TShowWindowsControlsFree, TheSimulationModesRemoteControlAndPlayerLeaveEachOtherFree)
{
    ASSERT_NO_FATAL_FAILURE(Start(TShow::Graph, false));
    ASSERT_TRUE(OpenRemoteControl(*W));
    ASSERT_EQ(W->RemoteControlState.Mode, rmSimulation);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    ExpectWindowsFree("opened in the simulation mode", false);
}

// The run's start (Space) switches to the compact view and End back to the full view: only what
// the view needs moves. Where the compact view shows every control (the laptop's 1366 x 768, the
// larger screens) no window moves at all; where it shows only the remote control's picture (1280
// x 1024 at font 16) the remote control narrows and widens in place. The graph keeps its width,
// so its status texts stand whole at it in the run as before.
TEST_P(TShowWindowsControlsFree, TheRunsStartAndEndMoveOnlyWhatTheViewNeeds)
{
    ASSERT_NO_FATAL_FAILURE(Start(TShow::Graph));
    TRemoteControlState& S = W->RemoteControlState;
    ASSERT_TRUE(OpenRemoteControl(*W));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stReady; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return G->isVisible() && T->isVisible(); }));
    Settle();
    const std::vector<QRect> ready = Frames();
    const bool compactShowsAll = R->CompactViewShowsAllControls();
    ExpectWindowsFree("after the transfer");

    ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stRunning && !S.FullView; }))
        << "Space started no run in the compact view";
    Settle();
    const std::vector<QRect> running = Frames();
    ExpectWindowsFree("in the run");
    const char* names[] = {"remote control", "player", "graph", "ticker"};
    EXPECT_EQ(running[0].topLeft(), ready[0].topLeft()) << "the remote control moved at the start";
    EXPECT_EQ(running[0].height(), ready[0].height());
    if (compactShowsAll) {
        EXPECT_EQ(running[0], ready[0]);
    }
    for (std::size_t i = 1; i < ready.size(); ++i)
        EXPECT_EQ(running[i], ready[i]) << names[i] << " moved at the start: " << Text(ready[i]) << " to "
                                        << Text(running[i]);

    ASSERT_TRUE(KeyToFocus(Qt::Key_End));
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stEnded && S.FullView && !S.EndInProgress; }, 10000))
        << "End reached no remote control";
    Settle();
    const std::vector<QRect> ended = Frames();
    ExpectWindowsFree("after End");
    for (std::size_t i = 0; i < ready.size(); ++i)
        EXPECT_EQ(ended[i], ready[i]) << names[i] << " moved at End: " << Text(ready[i]) << " to " << Text(ended[i]);
}

// The show windows stay where the program put them, their frames counted: the remote control
// keeps its top-left corner from its opening through the transfer (which brings the graph and
// the ticker), the run's start and End, and the switch "Timeline-Info anzeigen" clicked through
// its three states; the player keeps its place through the switch and End; every frame stands
// whole in the work area's rows.
TEST_P(TShowWindowsControlsFree, TheWindowsStayPutFromTheOpeningToEndAndAtTheTickerSwitch)
{
    ASSERT_NO_FATAL_FAILURE(Start(TShow::Graph));
    TRemoteControlState& S = W->RemoteControlState;
    ASSERT_TRUE(OpenRemoteControl(*W));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    Settle();
    const auto expectInArea = [&](const char* stage) {
        for (const QWidget* w : {static_cast<const QWidget*>(R), static_cast<const QWidget*>(P)}) {
            const QRect shown = ShownFrame(w).value_or(QRect());
            EXPECT_TRUE(Area.contains(shown)) << stage << ": " << w->objectName().toStdString() << ' ' << Text(shown);
        }
        for (const QWidget* w : {static_cast<const QWidget*>(G), static_cast<const QWidget*>(T)})
            if (w->isVisible()) {
                const QRect shown = ShownFrame(w).value_or(QRect());
                EXPECT_TRUE(shown.top() >= Area.top() && shown.bottom() <= Area.bottom())
                    << stage << ": " << w->objectName().toStdString() << ' ' << Text(shown);
            }
    };
    expectInArea("opened");
    const QRect opened = WindowFrame(R);
    const auto clickTickerSwitch = [&](const char* stage) {
        QCheckBox* box = R->CheckBoxShowTimelineInfo;
        ASSERT_TRUE(box->isEnabled()) << stage;
        // Where the options' box lies lower than its view, the user pages down to it with the bar.
        QScrollBar* bar = R->ScrollBoxOptions->verticalScrollBar();
        const QPoint pageDown(bar->width() / 2, bar->height() - bar->width() - 4);
        for (int page = 0; page < 10 && !box->visibleRegion().contains(box->rect().center()); ++page)
            QTest::mouseClick(bar, Qt::LeftButton, {}, pageDown);
        ASSERT_TRUE(box->visibleRegion().contains(box->rect().center())) << stage << ": not in view";
        const std::vector<QRect> before = Frames();
        for (int click = 0; click < 3; ++click) {
            const Qt::CheckState state = box->checkState();
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
            ASSERT_NE(box->checkState(), state) << stage;
            Settle();
            const std::vector<QRect> after = Frames();
            EXPECT_EQ(after[0], before[0]) << stage << ", click " << click << ": the remote control moved from "
                                           << Text(before[0]) << " to " << Text(after[0]);
            EXPECT_EQ(after[1], before[1]) << stage << ", click " << click << ": the player moved from "
                                           << Text(before[1]) << " to " << Text(after[1]);
        }
        // Back in its first state: nothing covers the controls, the graph or the ticker.
        ExpectWindowsFree(stage, G->isVisible());
    };
    clickTickerSwitch("after the opening");

    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stReady; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return G->isVisible() && T->isVisible(); }));
    Settle();
    expectInArea("after the transfer");
    EXPECT_EQ(WindowFrame(R).topLeft(), opened.topLeft())
        << "the remote control moved at the transfer: " << Text(opened) << " to " << Text(WindowFrame(R));
    clickTickerSwitch("after the transfer");
    const std::vector<QRect> ready = Frames();

    ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stRunning && !S.FullView; }));
    Settle();
    expectInArea("in the run");
    EXPECT_EQ(WindowFrame(R).topLeft(), opened.topLeft())
        << "the remote control moved at the start: " << Text(opened) << " to " << Text(WindowFrame(R));

    ASSERT_TRUE(KeyToFocus(Qt::Key_End));
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stEnded && S.FullView && !S.EndInProgress; }, 10000));
    Settle();
    expectInArea("after End");
    const std::vector<QRect> ended = Frames();
    const char* names[] = {"remote control", "player", "graph", "ticker"};
    for (std::size_t i = 0; i < ready.size(); ++i)
        EXPECT_EQ(ended[i], ready[i]) << names[i] << " moved at End: " << Text(ready[i]) << " to " << Text(ended[i]);
}

// A panel at the screen's foot, as a desktop's task bar: the ticker stands on it, at the foot of
// the work area across its width (or beside the others in its rows), both its lines in sight, and
// the graph stands on the ticker, nothing of either under the panel.
TEST_P(TShowWindowsControlsFree, TheTickerAndTheGraphStandAboveABottomPanel)
{
    if (!OnDesktop())
        GTEST_SKIP() << "needs a desktop with a window manager (tests/desktop-run)";
    TDesktopPanel panel(40);
    ASSERT_TRUE(panel.Shown()) << "the window manager kept the panel's rows in the work area";
    Area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_NO_FATAL_FAILURE(Start(TShow::Graph));
    TRemoteControlState& S = W->RemoteControlState;
    ASSERT_TRUE(OpenRemoteControl(*W));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stReady; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return G->isVisible() && T->isVisible(); }));
    ExpectWindowsFree("above the panel");
    const QRect ticker = ShownFrame(T).value_or(QRect());
    const QRect graph = ShownFrame(G).value_or(QRect());
    EXPECT_EQ(ticker.bottom() + 1 + TimelineInfoBorder, Area.bottom() + 1) << "ticker " << Text(ticker);
    EXPECT_TRUE(Area.contains(ticker)) << "ticker " << Text(ticker) << " in " << Text(Area);
    EXPECT_TRUE(Area.contains(graph)) << "graph " << Text(graph) << " in " << Text(Area);
    EXPECT_FALSE(ticker.intersects(panel.Frame())) << "ticker " << Text(ticker);
    EXPECT_LE(graph.bottom(), ticker.top() - 1) << "graph " << Text(graph) << ", ticker " << Text(ticker);
}

// The run halts on the null row of the magazine change and goes on with Space: where the compact
// view shows every control, the windows stay where the run put them, so that a click aimed
// during the halt lands; where it hides them (a narrow screen), the full view shows the start
// number for the restart. Either way nothing covers the controls, the graph or the ticker.
TEST_P(TShowWindowsControlsFree, AHaltOnANullRowKeepsTheWindowsWhereTheRunPutThem)
{
    ASSERT_NO_FATAL_FAILURE(Start(TShow::MagazineChange));
    TRemoteControlState& S = W->RemoteControlState;
    ASSERT_TRUE(OpenRemoteControl(*W));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stReady; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return G->isVisible() && T->isVisible(); }));
    ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stRunning && !S.FullView; }));
    const bool compactShowsAll = R->CompactViewShowsAllControls();

    // Step by step to the null row after step 3 (each step stands 6 s and dissolves 2.5 s).
    for (int step = 2; step <= 3; ++step) {
        ASSERT_TRUE(sim.Control(QStringLiteral("advance 9000")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return S.ProgNo == step; }, 10000)) << "step " << step;
    }
    Settle();
    const std::vector<QRect> running = Frames();
    ExpectWindowsFree("in the run before the halt");
    ASSERT_TRUE(sim.Control(QStringLiteral("advance 9000")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.HaltedAtNullRow && S.ProgNo == 0; }, 10000));
    Settle();
    const std::vector<QRect> halted = Frames();
    ExpectWindowsFree("at the halt");
    EXPECT_EQ(S.FullView, !compactShowsAll);

    ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !S.HaltedAtNullRow && S.ProgNo >= 5; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !S.FullView; }));
    Settle();
    ExpectWindowsFree("at the step after the halt");
    if (compactShowsAll) {
        const char* names[] = {"remote control", "player", "graph", "ticker"};
        const std::vector<QRect> after = Frames();
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(halted[i], running[i]) << names[i] << " moved at the halt";
            EXPECT_EQ(after[i], halted[i]) << names[i] << " moved after the halt";
        }
    }
}

// The play list from the player's file menu ("Play-Liste bearbeiten ...") with the player opened
// from the main menu on its own: above or beside the player, never over it; both whole on the
// screen.
TEST_P(TShowWindowsControlsFree, ThePlayListOpensAboveOrBesideThePlayer)
{
    // No show: the player opens no track, so the list may be edited.
    ASSERT_NO_FATAL_FAILURE(Start(TShow::None));
    W->UpdateActionStates(true);
    QAction* open = W->Action(TActionId::AudioPlayer);
    ASSERT_TRUE(open->isEnabled());
    open->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    ASSERT_TRUE(P->PopupMenuEditPlayList[0]->isEnabled());

    // The file button's arrow drops the menu down; its item is clicked in it.
    QToolButton* file = P->ToolButtonFile[0];
    bool chosen = false;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        QMenu* menu = P->PopupMenu[0];
        if (!menu->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        chosen = true;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(P->PopupMenuEditPlayList[0]).center());
    });
    poll->start(10);
    QTest::mouseClick(file, Qt::LeftButton, {}, QPoint(file->width() - 4, file->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen; })) << "the file menu did not drop down";
    QWidget* list = P->PlayListWindow.get();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    Settle({list});
    const QRect l = WindowFrame(list), p = WindowFrame(P);
    EXPECT_TRUE(Area.contains(l)) << "play list " << Text(l);
    EXPECT_TRUE(Area.contains(p)) << "player " << Text(p);
    EXPECT_FALSE(l.intersects(p)) << "play list " << Text(l) << " over the player " << Text(p);
    EXPECT_TRUE(l.bottom() < p.top() || l.right() < p.left() || l.left() > p.right())
        << "play list " << Text(l) << " below the player " << Text(p);
    ExpectButtonsOnTop(*P, "with the play list", {P->PaintBox[0], P->PaintBox[1]});
    ExpectButtonsOnTop(*list, "the play list");
    list->close();
}

// A checked show without a projector: the graph from its menu item, then its switch "LS" turns
// the screen simulation on, which brings up the player and the start hint at the run's Next
// button. With no room below the graph (1366 x 768 at font 16) the player goes up beside the
// tool bar, not over it: each button of the tool bar, "Audio-Recorder aktivieren" among them,
// is what a click at its centre reaches, under neither the player, the screen simulation nor the
// start hint.
TEST_P(TShowWindowsControlsFree, TheScreenSimulationLeavesTheGraphsToolBarInSight)
{
    ASSERT_NO_FATAL_FAILURE(Start(TShow::Graph, false));
    W->MenuUseBalloonTips->setChecked(true);
    // The hint shows only under the program's own name.
    G->RunWindows->ProgramPath = QStringLiteral("/usr/bin/carvelin");
    // A click into the timeline of the main window in front, then Alt+G.
    W->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(W.get()));
    QTableView* timeline = W->DBGridTimeline;
    const QRect cell = timeline->visualRect(timeline->model()->index(0, 1));
    QTest::mouseClick(timeline->viewport(), Qt::LeftButton, {}, cell.center());
    QAction* graph = W->Action(TActionId::TimelineGraph);
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->isEnabled(); })) << "\"Timeline grafisch darstellen\" stays grey";
    ASSERT_TRUE(KeyToFocus(Qt::Key_G, Qt::AltModifier));
    ASSERT_TRUE(QTest::qWaitFor([&] { return G->isVisible(); })) << "Alt+G showed no graph";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(G));
    W->CloseBalloonTips(false);
    QWidget* simulationSwitch = G->ToolBar->widgetForAction(G->Action(TGraphActionId::ScreenSimulationShowHide));
    ASSERT_TRUE(simulationSwitch && simulationSwitch->isVisible());
    QTest::mouseClick(simulationSwitch, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return G->SimulationMode && P->isVisible(); })) << "\"LS\" brought up no player";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    const auto hintShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TBalloonWindow*>(w) && w->isVisible())
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(hintShown)) << "no start hint";
    Settle();
    EXPECT_TRUE(Area.contains(WindowFrame(P))) << "player " << Text(WindowFrame(P));
    int buttons = 0;
    for (QAction* action : G->ToolBar->actions()) {
        QWidget* button = G->ToolBar->widgetForAction(action);
        if (!button || !button->isVisible())
            continue;
        ++buttons;
        const QPoint centre = button->mapToGlobal(button->rect().center());
        const QWidget* hit = stack.WidgetAt(centre);
        EXPECT_EQ(hit, button) << "\"" << action->toolTip().toStdString() << "\" at " << centre.x() << ','
                               << centre.y() << " lies under " << Name(hit) << "; player " << Text(WindowFrame(P));
    }
    EXPECT_GE(buttons, 8);
    QTest::mouseClick(simulationSwitch, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !G->SimulationMode; }));
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TShowWindowsControlsFree, ::testing::Values(8, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Font" + std::to_string(info.param);
                         });

} // namespace
