// The remote-control window's direct controls in the main window: the projector buttons against
// the simulator, the option boxes writing their settings at once with their effects,
// "Standard-Werte", the keys (also from the ticker and the main window), the mouse on the hot
// spots, and a simulation run stopped and resumed with Space.

#include "app/ScreenSaverInhibit.h"
#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "app/ui/FormHelp.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/OpenedUrls.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "common/ui/WindowManagerSync.h"
#include "files/ShowSession.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/Serial.h"
#include "projector/ui/FormCOMPortMonitor.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormTimelineInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A key pressed on a widget (the multimedia keys have no text QTest could make).
// A key pressed and released on the target; without one, on the widget that holds the focus,
// as the user gives it.
void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (!target)
        target = FocusedWidget();
    if (!target) {
        ADD_FAILURE() << "no window holds the focus for key " << key;
        return;
    }
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

class TNoScreenSaver : public TScreenSaverInhibitor {
public:
    bool Inhibit(const QString&) override { return held_ = true; }
    void UnInhibit() override { held_ = false; }
    bool Held() const override { return held_; }

private:
    bool held_ = false;
};

struct TRemoteControlInput : ::testing::Test {
    QTemporaryDir home;
    TCarvelin W;
    TFormRemoteControl* R = nullptr;
    TRemoteControlState& S = W.RemoteControlState;
    TDefaultValues& V = W.DefaultValues;
    TProjectorSimProcess sim;
    QStringList monitor;
    TNoScreenSaver screenSaver;
    QWidget graph, simulation;

    void SetUp() override
    {
        ASSERT_TRUE(PrepareRemoteControlWindow(W, home.path()));
        V.ShowGeneralDialogs = false;
        W.CreateSerialLink();
        PrepareTestLink(*W.SerialLink, monitor);
        R = W.FormRemoteControl.get();
        R->Control.ScreenSaver = &screenSaver;
    }

    void TearDown() override
    {
        S.ShowState = stIdle;
        S.LiveMagNo = S.LiveSlideNo = 0;
        if (R->isVisible())
            R->close();
    }

    // Plain windows in place of the graph and the screen simulation.
    void PlainShowWindows()
    {
        graph.resize(600, 200);
        simulation.resize(300, 300);
        R->TimelineGraphWindow = &graph;
        R->ScreenSimulationWindow = &simulation;
    }

    void Show(const QString& description, bool checked)
    {
        TShowBuilder(W.Session->ShowTables).Build(description);
        W.Session->State.SetDocumentOpen(true);
        W.Session->State.SetTimelineCheckDone(checked);
    }

    // "Projektor aktivieren" with the simulator on COM1 (its message answered in a script of
    // its own: a test's script begins after it).
    void Connect(int projectorType = 1, const QStringList& more = {})
    {
        V.ProjectorType = TProjectorType(projectorType);
        ASSERT_TRUE(sim.Start(SimArguments(projectorType) + more));
        UseSimulatedProjector(W.SerialLink->Settings, projectorType, sim.DevicePath());
        ScriptedDialogs dialogs;
        ASSERT_TRUE(ActivateProjector(W, dialogs));
    }

    void Open()
    {
        OpenRemoteControlOrShow(W);
        monitor.clear();
    }

    // The main window on screen, the remote control opened in the mode and the timeline
    // transferred.
    void OpenAndTransfer(TRemoteControlMode mode)
    {
        W.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
        W.MenuUseBalloonTips->setChecked(false);
        Open();
        ASSERT_EQ(S.Mode, mode);
        QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
        ASSERT_EQ(S.ShowState, stReady);
    }

    // The show transferred with a click, the graph opening beside the remote control (mapped
    // late: the window manager stopped during the transfer), then Space: the show starts.
    void TransferThenSpace(bool mappedLate)
    {
        Show("mags: 1; steps: 1/1 1/2 -", true);
        V.ShowTimelineGraph = true;
        V.ShowTimelineInfo = false;
        Connect();
        Open();
        ASSERT_EQ(S.Mode, rmProgram);
        R->CheckBoxDispMagChangeHint->setChecked(false);
        ASSERT_TRUE(ClickIntoWindow(R));
        TFormTimelineGraph* graph = W.FormTimelineGraph.get();
        ASSERT_NE(graph, nullptr);
        ASSERT_FALSE(graph->isVisible());
        {
            std::optional<TPausedWindowManager> paused;
            if (mappedLate && !paused.emplace().Paused())
                GTEST_SKIP() << "needs a desktop whose window manager the test may stop (tests/desktop-run)";
            QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
        }
        ASSERT_EQ(S.ShowState, stReady);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
        // Whatever focus the window manager gave on the way, it has given it now.
        if (OnDesktop()) {
            ASSERT_TRUE(SyncWithWindowManager());
            EXPECT_EQ(DesktopFocusWindow(), R) << "the keyboard is not with the remote control";
        }
        EXPECT_EQ(QApplication::activeWindow(), R)
            << "active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
        monitor.clear();
        Press(nullptr, Qt::Key_Space);
        EXPECT_EQ(S.ShowState, stRunning);
        EXPECT_TRUE(Sent().contains(QStringLiteral("GZ:001")));
        S.ShowState = stEnded;
        R->close();
        W.FormTimelineInfo->hide();
    }

    QStringList Sent() const { return SentCommands(monitor, false); }
    // What was sent but PC mode, which the manual steps switch on again first.
    QStringList Moves() const
    {
        QStringList sent = Sent();
        sent.removeAll(QStringLiteral("PE"));
        sent.removeAll(QStringLiteral("MOM"));
        return sent;
    }

    // The centre of hot spot n on the picture's label.
    QPoint SpotCentre(int n) const
    {
        const TRCButton& b = R->Buttons[n];
        return {b.CentreX * R->ImageRemoteControl->width() / R->ComposedBitmap.width(),
                b.CentreY * R->ImageRemoteControl->height() / R->ComposedBitmap.height()};
    }
};

TEST_F(TRemoteControlInput, ProjectorButtonsAgainstTheSimulator)
{
    Connect();
    Open();
    ASSERT_EQ(S.Mode, rmManual);
    struct Case {
        QPushButton* button;
        QStringList sent;
    };
    for (const Case& c : {Case{R->ButtonProjectorReset, {"RS"}}, Case{R->ButtonProjectorPCModeOn, {"PE", "MOM"}},
                          Case{R->ButtonProjectorPCModeOff, {"PA"}}, Case{R->ButtonActivateAutofocus, {"AE"}},
                          Case{R->ButtonDeactivateAutofocus, {"AA"}}}) {
        ASSERT_TRUE(c.button->isEnabled()) << c.button->text().toStdString();
        monitor.clear();
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(Sent(), c.sent) << c.button->text().toStdString();
    }
    // "Betriebsart": a click on the group sends the mode of the checked radio button.
    const QPoint inGroup(R->GroupBoxOperationMode->width() - 4, R->GroupBoxOperationMode->height() - 4);
    for (auto [radio, command] : {std::pair{R->RadioButtonOperationModeTest, "MOT"},
                                  std::pair{R->RadioButtonOperationModeManual, "MOM"}}) {
        radio->setChecked(true);
        monitor.clear();
        QTest::mouseClick(R->GroupBoxOperationMode, Qt::LeftButton, {}, inGroup);
        EXPECT_EQ(Sent(), QStringList{command});
    }
    // "Projektor-&Status": the status by its name.
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QStringLiteral("Projektor-Status: psReady"));
    R->ButtonProjectorStatus->click();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST_F(TRemoteControlInput, EachOptionWritesItsSettingAtOnce)
{
    Show("mags: 0; steps: 1/1 1/2 -", true);
    Open();
    struct Case {
        QCheckBox* box;
        bool* setting;
    };
    const Case cases[] = {
        {R->CheckBoxDispMagChangeDlg, &V.ShowDialogMagazineChange},
        {R->CheckBoxDispMagChangeHint, &V.ShowHintMagazineChange},
        {R->CheckBoxShowSlidesWithText, &V.ShowSlidesWithText},
        {R->CheckBoxTimelineInfoBoldFont, &V.TimelineInfoBoldFont},
        {R->CheckBoxTimelineInfoSoftScrolling, &V.TimelineInfoSoftScrolling},
        {R->CheckBoxShowBlink, &V.ShowBlink},
        {R->CheckBoxStartAudioAfterSlideEntry, &V.StartAudioAfterSlideEntry},
        {R->CheckBoxDeactivateEndButton, &V.DeactivateEndButton},
        {R->CheckBoxShowGeneralDialogs, &V.ShowGeneralDialogs},
        {R->CheckBoxRememberDialogPositions, &V.RememberDialogPositions},
    };
    for (const Case& c : cases) {
        const QString name = c.box->objectName();
        c.box->setEnabled(true);
        for (int i = 0; i < 2; ++i) {
            c.box->click();
            EXPECT_EQ(*c.setting, c.box->isChecked()) << name.toStdString();
        }
    }
    // Blinking off also stops the blink phase.
    S.BlinkPhase = true;
    R->CheckBoxShowBlink->setChecked(true);
    R->CheckBoxShowBlink->click();
    EXPECT_FALSE(V.ShowBlink);
    EXPECT_FALSE(S.BlinkPhase);
}

TEST_F(TRemoteControlInput, ScreenSimulationAndTimelineGraphOptions)
{
    Show("mags: 0; steps: 1/1 1/2 -", true);
    PlainShowWindows();
    V.ShowDialogScreenSimulation = false;
    Open();
    ASSERT_EQ(S.Mode, rmSimulation);
    // The screen simulation without a link: on shows it, off closes it.
    R->CheckBoxDispScreenSimulation->setEnabled(true);
    R->CheckBoxDispScreenSimulation->click();
    EXPECT_TRUE(V.ShowDialogScreenSimulation);
    EXPECT_TRUE(S.SimulateScreen);
    EXPECT_TRUE(simulation.isVisible());
    R->CheckBoxDispScreenSimulation->setEnabled(true);
    R->CheckBoxDispScreenSimulation->click();
    EXPECT_FALSE(S.SimulateScreen);
    EXPECT_FALSE(simulation.isVisible());

    // The graph: checked while hidden shows it, checked while shown hides it, unchecked hides it.
    struct Case {
        bool boxBefore, graphShown, graphAfter;
    };
    for (const Case& c : {Case{false, false, true}, Case{false, true, false}, Case{true, true, false},
                          Case{true, false, false}}) {
        R->CheckBoxShowTimelineGraph->setChecked(c.boxBefore);
        graph.setVisible(c.graphShown);
        R->CheckBoxShowTimelineGraph->setEnabled(true);
        R->CheckBoxShowTimelineGraph->click();
        EXPECT_EQ(V.ShowTimelineGraph, !c.boxBefore);
        EXPECT_EQ(graph.isVisible(), c.graphAfter) << c.boxBefore << c.graphShown;
    }
    R->close();

    // With a link the screen simulation stays off whatever the box says.
    Connect();
    Open();
    R->CheckBoxDispScreenSimulation->setChecked(false);
    R->CheckBoxDispScreenSimulation->setEnabled(true);
    R->CheckBoxDispScreenSimulation->click();
    EXPECT_TRUE(V.ShowDialogScreenSimulation);
    EXPECT_FALSE(S.SimulateScreen);
    EXPECT_FALSE(simulation.isVisible());
    R->TimelineGraphWindow = R->ScreenSimulationWindow = nullptr;
}

TEST_F(TRemoteControlInput, TickerStatesAndFontSizes)
{
    Show("mags: 0; steps: 1/1 1/2 -", true);
    V.ShowTimelineInfo = false;
    Open();
    TFormTimelineInfo& ticker = *W.FormTimelineInfo;
    const QString base =
        QStringLiteral("Timeline-Info (die wichtigsten Informationen zum aktuellen Programm-Schritt) anzeigen");
    // A click runs through the three states.
    struct Case {
        Qt::CheckState state;
        bool show, preview, shown;
        QString hintEnd;
    };
    const Case cases[] = {
        {Qt::PartiallyChecked, true, false, true, QString::fromUtf8("; ohne Vorschau auf den nächsten Programm-Schritt")},
        {Qt::Checked, true, true, true, QString::fromUtf8("; mit Vorschau auf den nächsten Programm-Schritt")},
        {Qt::Unchecked, false, false, false, QString()},
    };
    ASSERT_EQ(R->CheckBoxShowTimelineInfo->checkState(), Qt::Unchecked);
    for (const Case& c : cases) {
        R->CheckBoxShowTimelineInfo->click();
        ASSERT_EQ(R->CheckBoxShowTimelineInfo->checkState(), c.state);
        EXPECT_EQ(V.ShowTimelineInfo, c.show) << c.state;
        EXPECT_EQ(V.ShowTimelineInfoPreview, c.preview) << c.state;
        EXPECT_EQ(ticker.isVisible(), c.shown) << c.state;
        EXPECT_EQ(R->CheckBoxShowTimelineInfo->toolTip(), base + c.hintEnd) << c.state;
    }

    // The font size is stored when the edit is left, only within 4..96.
    R->CheckBoxShowTimelineInfo->click();
    ASSERT_TRUE(ticker.isVisible());
    V.TimelineInfoFontSize = 16;
    for (auto [text, stored] : {std::pair{"3", 16}, std::pair{"97", 16}, std::pair{"4", 4}, std::pair{"96", 96},
                                std::pair{"x", 96}, std::pair{"20", 20}}) {
        R->EditTimelineInfoFontSize->setText(QString::fromLatin1(text));
        Q_EMIT R->EditTimelineInfoFontSize->editingFinished();
        EXPECT_EQ(V.TimelineInfoFontSize, stored) << text;
    }
    EXPECT_EQ(ticker.LabelTimelineInfoCurr->font().pointSize(), 20);
    R->CheckBoxShowTimelineInfo->setCheckState(Qt::Unchecked);
    R->close();
    ticker.hide();
}

TEST_F(TRemoteControlInput, DimmerAndMonitorOptionsWithALink)
{
    Show("mags: 1; steps: 1/1 1/2", false);
    Connect(2);
    Open();
    ASSERT_EQ(S.Mode, rmLive);
    R->CheckBoxDisableScreenSaver->setChecked(false);
    R->CheckBoxDisableScreenSaver->click();
    EXPECT_TRUE(V.DisableScreenSaver);
    EXPECT_TRUE(screenSaver.Held());
    EXPECT_EQ(SentCommands(monitor).filter(QStringLiteral("SL:")), QStringList{"SL:004"});
    monitor.clear();
    R->CheckBoxDisableScreenSaver->click();
    EXPECT_FALSE(V.DisableScreenSaver);
    EXPECT_FALSE(screenSaver.Held());
    EXPECT_EQ(SentCommands(monitor).filter(QStringLiteral("SL:")), QStringList{"SL:005"});

    // The serial monitor follows the box while the link is active; the link logs only with it.
    TFormCOMPortMonitor& shown = *W.FormCOMPortMonitor;
    R->CheckBoxCOMPortMonitoring->setChecked(false);
    R->CheckBoxCOMPortMonitoring->click();
    EXPECT_TRUE(V.COMPortMonitoring);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(W.SerialLink->Settings.COMPortMonitoring);
    R->CheckBoxCOMPortMonitoring->click();
    EXPECT_FALSE(V.COMPortMonitoring);
    EXPECT_FALSE(shown.isVisible());
    EXPECT_FALSE(W.SerialLink->Settings.COMPortMonitoring);
    W.SerialLink->Settings.COMPortMonitoring = true;
}

TEST_F(TRemoteControlInput, FrameCountAndStandardValues)
{
    Show("mags: 0; steps: 1/1 1/2 -", true);
    PlainShowWindows();
    V.FadingFrameCount = 40;
    Open();
    // A change marks the graph for a rebuild; the count is stored when the edit is left.
    TFormTimelineGraph& timelineGraph = *W.FormTimelineGraph;
    timelineGraph.RebuildNeeded = false;
    R->EditFadingFrameCount->setFocus();
    R->EditFadingFrameCount->selectAll();
    QTest::keyClicks(R->EditFadingFrameCount, QStringLiteral("30"));
    EXPECT_TRUE(timelineGraph.RebuildNeeded);
    EXPECT_EQ(V.FadingFrameCount, 40);
    Q_EMIT R->EditFadingFrameCount->editingFinished();
    EXPECT_EQ(V.FadingFrameCount, 30);

    // Every box the other way round first.
    for (QCheckBox* box : R->GroupBoxOptions->findChildren<QCheckBox*>())
        box->setChecked(true);
    for (QCheckBox* box : {R->CheckBoxDispMagChangeHint, R->CheckBoxShowBlink, R->CheckBoxDisableScreenSaver,
                           R->CheckBoxStartAudioAfterSlideEntry, R->CheckBoxShowGeneralDialogs,
                           R->CheckBoxTimelineInfoSoftScrolling, R->CheckBoxDispScreenSimulation,
                           R->CheckBoxShowSlidesWithText, R->CheckBoxShowTimelineGraph})
        box->setChecked(false);
    R->CheckBoxShowTimelineInfo->setCheckState(Qt::Unchecked);
    R->EditTimelineInfoFontSize->setText(QStringLiteral("40"));
    V.TimelineInfoFontSize = 40;
    V.ShowTimelineInfo = V.ShowTimelineInfoPreview = false;
    timelineGraph.RebuildNeeded = false;
    QTest::mouseClick(R->ButtonStandard, Qt::LeftButton);

    EXPECT_FALSE(V.ShowDialogMagazineChange);
    EXPECT_TRUE(V.ShowHintMagazineChange);
    EXPECT_TRUE(V.ShowDialogScreenSimulation);
    EXPECT_TRUE(simulation.isVisible()) << "the screen simulation's handler ran";
    EXPECT_TRUE(V.ShowSlidesWithText);
    EXPECT_TRUE(V.ShowTimelineGraph);
    EXPECT_TRUE(graph.isVisible()) << "the graph's handler ran";
    EXPECT_EQ(V.TimelineInfoFontSize, 16);
    EXPECT_TRUE(V.ShowTimelineInfo && V.ShowTimelineInfoPreview);
    EXPECT_EQ(R->CheckBoxShowTimelineInfo->checkState(), Qt::Checked);
    EXPECT_FALSE(V.TimelineInfoBoldFont);
    EXPECT_TRUE(V.TimelineInfoSoftScrolling);
    EXPECT_FALSE(V.HideMainForm);
    EXPECT_TRUE(V.ShowBlink);
    EXPECT_TRUE(V.DisableScreenSaver);
    EXPECT_TRUE(V.StartAudioAfterSlideEntry);
    EXPECT_FALSE(V.COMPortMonitoring);
    EXPECT_FALSE(V.DeactivateEndButton);
    EXPECT_TRUE(V.ShowGeneralDialogs);
    EXPECT_FALSE(V.RememberDialogPositions);
    // The frame count shows 25 and marks the graph, but is stored only when the edit is left.
    EXPECT_EQ(R->EditFadingFrameCount->text(), QStringLiteral("25"));
    EXPECT_TRUE(timelineGraph.RebuildNeeded);
    EXPECT_EQ(V.FadingFrameCount, 30);
    Q_EMIT R->EditFadingFrameCount->editingFinished();
    EXPECT_EQ(V.FadingFrameCount, 25);
    R->close();
    W.FormTimelineInfo->hide();
    R->TimelineGraphWindow = R->ScreenSimulationWindow = nullptr;
}

TEST_F(TRemoteControlInput, KeysInProgramModeWaitForTheTransfer)
{
    Show("mags: 1; steps: 1/1 1/2 -", true);
    Connect();
    Open();
    ASSERT_EQ(S.Mode, rmProgram);
    for (TShowState state : {stIdle, stTransfer, stCancelTransfer}) {
        S.ShowState = state;
        R->EnableControls();
        monitor.clear();
        for (int key : {int(Qt::Key_Space), int(Qt::Key_PageUp), int(Qt::Key_NumberSign)})
            Press(nullptr, key);
        Press(nullptr, Qt::Key_F8, Qt::ControlModifier);
        EXPECT_TRUE(Sent().isEmpty()) << state;
        EXPECT_EQ(S.ShowState, state);
    }
    // After the transfer: Space is Next, which starts the show at step 1.
    S.ShowState = stIdle;
    R->EnableControls();
    R->CheckBoxDispMagChangeHint->setChecked(false);
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_EQ(S.ShowState, stReady);
    ASSERT_TRUE(R->Buttons[rcNext].Enabled);
    monitor.clear();
    Press(nullptr, Qt::Key_Space);
    EXPECT_EQ(S.ShowState, stRunning);
    EXPECT_TRUE(Sent().contains(QStringLiteral("GZ:001")));
    S.ShowState = stEnded;
}

// The graph that opens beside the remote control at the transfer leaves the keyboard where it
// was: on a desktop, whose window manager may give every new window the focus (icewm does), Space
// still starts; also where the manager maps the graph only after the program has given the
// remote control the keyboard (it is stopped during the transfer, as a loaded machine may hold it
// back).
TEST_F(TRemoteControlInput, TheGraphOpenedByTheTransferLeavesSpaceToTheRemoteControl)
{
    TransferThenSpace(false);
}

TEST_F(TRemoteControlInput, TheGraphOpenedByTheTransferLeavesSpaceToTheRemoteControlMappedLate)
{
    TransferThenSpace(true);
}

TEST_F(TRemoteControlInput, KeysOfManualModeFromTheWindowTheTickerAndTheMainWindow)
{
    Connect();
    Open();
    ASSERT_EQ(S.Mode, rmManual);
    struct Case {
        const char* what;
        QWidget* target;
        int key;
        Qt::KeyboardModifiers modifiers;
        QStringList sent;
    };
    QWidget* ticker = W.FormTimelineInfo.get();
    const Case cases[] = {
        // (No target: the widget that holds the focus.)
        {"Space is Next", nullptr, Qt::Key_Space, {}, {"BV"}},
        {"play/pause as Space", nullptr, Qt::Key_MediaTogglePlayPause, {}, {"BV"}},
        {"Page Down is Prior", nullptr, Qt::Key_PageDown, {}, {"BR"}},
        {"Pause is Stop/Go", nullptr, Qt::Key_Pause, {}, {"ST"}},
        {"Ctrl+F8", nullptr, Qt::Key_F8, Qt::ControlModifier, {"AE"}},
        {"next track as Ctrl+F12", nullptr, Qt::Key_MediaNext, {}, {"FV"}},
        {"previous track as Ctrl+F11", nullptr, Qt::Key_MediaPrevious, {}, {"FR"}},
        {"'#' is the memo", nullptr, Qt::Key_NumberSign, {}, {"MO"}},
        {"on a focused button", R->ButtonHelp, Qt::Key_PageUp, {}, {"BV"}},
        {"on the ticker", ticker, Qt::Key_PageUp, {}, {"BV"}},
    };
    for (const Case& c : cases) {
        monitor.clear();
        Press(c.target, c.key, c.modifiers);
        EXPECT_EQ(Moves(), c.sent) << c.what;
    }
    // Space on a focused button is the remote control's, not the button's.
    OpenedUrls opened;
    bool helped = false;
    QObject::connect(R->ButtonHelp, &QPushButton::clicked, R, [&] { helped = true; });
    R->ButtonHelp->setFocus();
    monitor.clear();
    Press(R->ButtonHelp, Qt::Key_Space);
    EXPECT_FALSE(helped);
    EXPECT_EQ(Moves(), QStringList{"BV"});
}

TEST_F(TRemoteControlInput, PlayersKeysAndTheCompactView)
{
    Show("mags: 0; steps: 1/1 1/2 -", true);
    PlainShowWindows();
    TFormAudioPlayerPro p;
    p.resize(400, 150);
    FormAudioPlayerPro = &p;
    Open();
    // Volume up reaches the player as F10 only while it is visible.
    QSlider* volume = p.TrackBarVolume[0];
    const auto setVolume = [&] {
        volume->setEnabled(true);
        volume->setValue(50);
    };
    setVolume();
    Press(nullptr, Qt::Key_VolumeUp);
    EXPECT_EQ(volume->value(), 50) << "the player is hidden";
    p.show();
    setVolume();
    Press(nullptr, Qt::Key_VolumeUp);
    EXPECT_EQ(volume->value(), 55);
    Press(nullptr, Qt::Key_VolumeDown);
    EXPECT_EQ(volume->value(), 50);

    // F4 toggles the compact view while the graph and the player are shown (the user back in
    // the remote control after the plain stand-ins took the focus).
    graph.show();
    ASSERT_TRUE(ClickIntoWindow(R));
    ASSERT_TRUE(S.FullView);
    Press(nullptr, Qt::Key_F4);
    EXPECT_FALSE(S.FullView);
    Press(nullptr, Qt::Key_F4);
    EXPECT_TRUE(S.FullView);
    R->close();
    graph.hide();
    FormAudioPlayerPro = nullptr;
    R->TimelineGraphWindow = R->ScreenSimulationWindow = nullptr;
}

TEST_F(TRemoteControlInput, LiveModeKeysAskForTheProjectorsSlot)
{
    Show("mags: 1; steps: 1/1 1/2", false);
    Connect(1, {QStringLiteral("--slide"), QStringLiteral("0")});
    Open();
    ASSERT_EQ(S.Mode, rmLive);
    // Each live edit first asks for the slot in the projector (the gate is empty: no edit follows).
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c : {Case{Qt::Key_Insert, {}}, Case{Qt::Key_Insert, Qt::ControlModifier}, Case{Qt::Key_Delete, {}},
                          Case{Qt::Key_Delete, Qt::ControlModifier}, Case{Qt::Key_E, {}},
                          Case{Qt::Key_H, Qt::ControlModifier | Qt::AltModifier},
                          Case{Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier}, Case{Qt::Key_NumberSign, {}}}) {
        monitor.clear();
        Press(nullptr, c.key, c.modifiers);
        EXPECT_EQ(Sent(), QStringList{"AB"}) << c.key;
    }
    monitor.clear();
    Press(nullptr, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(TRemoteControlInput, HotSpotsUnderTheMouse)
{
    Connect();
    Open();
    ASSERT_EQ(S.Mode, rmManual);
    QLabel* picture = R->ImageRemoteControl;
    // Hints and the hand over enabled hot spots, the default cursor elsewhere.
    for (auto [spot, hint] : {std::pair{int(rcStopGo), "Stop/Go (Tastatur: Pause, Leertaste)"},
                              std::pair{int(rcNext), "Vor (Tastatur: Bild auf, Leertaste)"},
                              std::pair{int(rcEnd), "Ende (Tastatur: Ende)"}, std::pair{int(rcMemo), "Memo"}}) {
        ASSERT_TRUE(R->Buttons[spot].Enabled) << spot;
        QTest::mouseMove(picture, SpotCentre(spot));
        EXPECT_EQ(picture->toolTip(), QString::fromUtf8(hint)) << spot;
        EXPECT_EQ(picture->cursor().shape(), Qt::PointingHandCursor) << spot;
    }
    QTest::mouseMove(picture, QPoint(1, 1));
    EXPECT_TRUE(picture->toolTip().isEmpty());
    EXPECT_EQ(picture->cursor().shape(), Qt::ArrowCursor);
    R->Buttons[rcNext].Enabled = false;
    QTest::mouseMove(picture, SpotCentre(rcNext));
    EXPECT_TRUE(picture->toolTip().isEmpty()) << "a disabled hot spot has no hint";
    R->EnableControls();

    // A plain left press marks the key pressed, a right one does not; both releases act.
    monitor.clear();
    QTest::mousePress(picture, Qt::RightButton, {}, SpotCentre(rcNext));
    EXPECT_FALSE(R->Buttons[rcNext].Pressed);
    QTest::mouseRelease(picture, Qt::RightButton, {}, SpotCentre(rcNext));
    EXPECT_EQ(Moves(), QStringList{"BV"});
    monitor.clear();
    QTest::mousePress(picture, Qt::LeftButton, {}, SpotCentre(rcNext));
    EXPECT_TRUE(R->Buttons[rcNext].Pressed);
    EXPECT_TRUE(Moves().isEmpty()) << "the key acts when it is released";
    QTest::mouseRelease(picture, Qt::LeftButton, {}, SpotCentre(rcNext));
    EXPECT_FALSE(R->Buttons[rcNext].Pressed);
    EXPECT_EQ(Moves(), QStringList{"BV"});
    EXPECT_TRUE(R->ButtonHelp->hasFocus() || !R->isActiveWindow());
    // With Alt the release does nothing; Ctrl+left does not press.
    monitor.clear();
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::AltModifier, SpotCentre(rcNext));
    QTest::mousePress(picture, Qt::LeftButton, Qt::ControlModifier, SpotCentre(rcStopGo));
    EXPECT_FALSE(R->Buttons[rcStopGo].Pressed);
    EXPECT_TRUE(Moves().isEmpty());
    // Stop/Go and the memo on release.
    QTest::mouseClick(picture, Qt::LeftButton, {}, SpotCentre(rcStopGo));
    QTest::mouseClick(picture, Qt::LeftButton, {}, SpotCentre(rcMemo));
    EXPECT_EQ(Moves(), (QStringList{"ST", "MO"}));
}

TEST_F(TRemoteControlInput, HelpTopics)
{
    OpenedUrls opened;
    Open();
    QStringList pages;
    const auto shown = [&] { pages << (Carvelin->FormHelp ? Carvelin->FormHelp->CurrentPage() : QString()); };
    ASSERT_TRUE(KeyToFocus(Qt::Key_F1));
    shown();
    Carvelin->ShowHelp(1, 46); // another page between, so that each step shows its own
    R->ButtonHelp->click();
    shown();
    R->ButtonHelpShortCuts->click();
    shown();
    EXPECT_EQ(pages, (QStringList{"topic30.html", "topic30.html", "topic55.html"}));
    EXPECT_TRUE(opened.urls.empty());
}

// The main window hands a multimedia key to the first show window that is shown and does not
// hold the focus.
TEST_F(TRemoteControlInput, TheMainWindowRoutesMultimediaKeys)
{
    Connect();
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    // No show window: the key does nothing.
    monitor.clear();
    QApplication::setActiveWindow(&W);
    Press(&W, Qt::Key_MediaNext);
    EXPECT_TRUE(Sent().isEmpty());
    // The remote control shown with the graph: the remote control takes it.
    Open();
    PlainShowWindows();
    graph.show();
    QApplication::setActiveWindow(&W);
    QWidget* focus = QApplication::focusWidget();
    Press(focus && focus->window() == &W ? focus : static_cast<QWidget*>(&W), Qt::Key_MediaNext);
    EXPECT_EQ(Sent(), QStringList{"FV"});
    graph.hide();
    R->close();
    R->TimelineGraphWindow = R->ScreenSimulationWindow = nullptr;
}

// A simulation run started with Space from the remote control: the graph runs; Space outside a
// pause stops and resumes it; the start number moves the graph's highlight.
TEST_F(TRemoteControlInput, SpaceStopsAndResumesTheSimulationRun)
{
    ScriptedDialogs dialogs;
    V.ShowHintForTerminatingAudioFct = false;
    V.ShowTimelineGraph = true;
    V.ShowDialogScreenSimulation = false;
    V.FadingFrameCount = 25;
    QTemporaryDir audio;
    BuildGraphWindowShow(W, audio.path(), false, true);
    W.Session->State.SetDocumentOpen(true);
    W.Session->State.SetTimelineCheckDone(true);
    ASSERT_NO_FATAL_FAILURE(OpenAndTransfer(rmSimulation));
    TFormTimelineGraph& g = *W.FormTimelineGraph;
    ASSERT_TRUE(g.isVisible());

    // The start number moves the graph.
    R->EditStartProgNo->setText(QStringLiteral("3"));
    EXPECT_EQ(g.HighlightedStep, 3);
    R->EditStartProgNo->setText(QStringLiteral("1"));
    EXPECT_EQ(g.HighlightedStep, 1);

    Press(nullptr, Qt::Key_Space);
    EXPECT_EQ(S.ShowState, stRunning);
    ASSERT_TRUE(g.RunStarted);
    EXPECT_TRUE(g.Timer->isActive());
    EXPECT_FALSE(R->Buttons[rcNext].Enabled) << "no pause at the run's start";
    ASSERT_TRUE(R->Buttons[rcStopGo].Enabled);
    Press(nullptr, Qt::Key_Space);
    EXPECT_EQ(S.ShowState, stPaused);
    EXPECT_TRUE(g.RunPaused);
    EXPECT_FALSE(g.Timer->isActive());
    Press(nullptr, Qt::Key_Space);
    EXPECT_EQ(S.ShowState, stRunning);
    EXPECT_FALSE(g.RunPaused);
    EXPECT_TRUE(g.Timer->isActive());

    // At the pause frame of step 5 Next comes back, and Space goes on with it.
    int ticks = 0;
    while (g.Run.ClockRunning && ticks++ < 20000) {
        g.TimerOnTimer();
        R->EnableControls();
    }
    ASSERT_EQ(g.Run.Halt, TRunHalt::PauseFrame);
    EXPECT_TRUE(R->Buttons[rcNext].Enabled);
    const int at = g.CurrentProgNo;
    Press(nullptr, Qt::Key_Space);
    EXPECT_TRUE(g.Run.ClockRunning);
    EXPECT_GE(S.ProgNo, at);
    g.Timer->stop();
    g.Run.Forget();
    S.ShowState = stEnded;
    R->close();
    g.hide();
}

} // namespace

namespace {

// The main window and the remote control beside each other.
void SaveShowPicture(QWidget& main, QWidget& remote, const QString& name)
{
    const QString dir = qEnvironmentVariable("CARVELIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    const QPixmap m = main.grab(), r = remote.grab();
    QImage picture(m.width() + r.width(), std::max(m.height(), r.height()), QImage::Format_RGB32);
    picture.fill(Qt::lightGray);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, m);
    painter.drawPixmap(m.width(), 0, r);
    painter.end();
    picture.save(dir + u'/' + name);
}

// As a user runs a show: a checked show with a magazine change, the projector connected, the
// remote control opened, the timeline transferred, Space pressed; the timeline editor follows, the
// null row halts the run until Next (with the magazine prompt), the end says so.
TEST_F(TRemoteControlInput, AProgramRunFromSpaceToItsEnd)
{
    Show("mags: 1 1; steps: 1/1 1/2 1/3 - 2/1 2/2 -", true);
    TShowTables& t = W.Session->ShowTables;
    for (int n = 1; n <= 7; ++n) {
        t.SetProgStepField(n, QStringLiteral("Dissolve"), true, 0.5);
        t.SetProgStepField(n, QStringLiteral("Timer"), true, 5.5);
        t.SetProgStepField(n, QStringLiteral("Pause"), true, false);
    }
    V.ShowDialogMagazineChange = false;
    V.ShowHintMagazineChange = true;
    V.ShowTimelineInfo = false;
    V.ShowTimelineGraph = false;
    Connect(1, {QStringLiteral("--speed"), QStringLiteral("11")});
    ScriptedDialogs dialogs;
    W.resize(1000, 700);
    ASSERT_NO_FATAL_FAILURE(OpenAndTransfer(rmProgram));

    dialogs.Answer(mrOk, QStringLiteral("Bitte Magazin-Nr. 1 ansetzen!"));
    Press(nullptr, Qt::Key_Space);
    ASSERT_EQ(S.ShowState, stRunning);
    EXPECT_TRUE(R->MainTimer->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ProgNo >= 2; }, 20000));
    EXPECT_EQ(t.GetCurrentProgNo(true), S.ProgNo.load()) << "the timeline editor follows";
    SaveShowPicture(W, *R, QStringLiteral("remote-control-program-run.png"));

    // The null row halts the run; Next asks for the magazine change and goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.HaltedAtNullRow; }, 20000));
    EXPECT_EQ(S.ProgNo, 4);
    EXPECT_EQ(S.ShowState, stRunning);
    EXPECT_TRUE(R->Buttons[rcNext].Enabled);
    SaveShowPicture(W, *R, QStringLiteral("remote-control-null-row.png"));
    // The next tick hears the projector report no step and keeps the run halted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ProgNo == 0; }, 20000));
    EXPECT_EQ(S.ShowState, stRunning);
    EXPECT_TRUE(S.HaltedAtNullRow);
    dialogs.Answer(mrOk, QStringLiteral("Bitte das alte Magazin (Nr. 1) abnehmen und das"));
    Press(nullptr, Qt::Key_Space);
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ProgNo >= 5; }, 20000));

    // The end.
    R->CheckBoxShowGeneralDialogs->setChecked(true);
    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stEnded; }, 30000));
    EXPECT_EQ(dialogs.Shown().size(), 3u);
    EXPECT_TRUE(R->close());
}

} // namespace
