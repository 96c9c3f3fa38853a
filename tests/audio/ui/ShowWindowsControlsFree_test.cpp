// The show windows of a program run on the screens shows are run from, at the font sizes 8 and
// 16, reached as the user reaches them: "Projektor aktivieren", then the remote control's menu
// action, which opens the remote control and the audio player; the transfer (which shows the
// timeline graph and the ticker) clicked; the run that Space starts in the compact view, then
// the full view (F4), both keys given to the window that holds the focus. At every stage, the
// first right after the activation, each button of the remote control and of the player, and
// each hot spot of the remote control's picture, is what a click at its centre reaches: no other
// show window lies over it, nor over the edits (the program status read in the run) and the
// player's track displays and level meters. ctest runs it on offscreen screens and in real X
// windows of 1366 x 768, 1920 x 1080 and 2880 x 1800 (tests/CMakeLists.txt); on other screens it
// is skipped.

#include "AudioFixtures.h"
#include "app/ui/Carvelin.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/WindowSetup.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/SimCommands.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "files/ShowSession.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/Serial.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormTimelineInfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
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
                    (*w)->frameGeometry().contains(global)) {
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
    for (QSize s : {QSize(1366, 768), QSize(1920, 1080), QSize(2880, 1800)})
        if (size == s)
            return true;
    return false;
}

struct TShowWindowsControlsFree : ::testing::TestWithParam<int> {
    TWindowStack stack;
    ScriptedDialogs dialogs;
    QTemporaryDir home, audio;
    std::unique_ptr<TCarvelin> W;
    TFormRemoteControl* R = nullptr;
    TFormAudioPlayerPro* P = nullptr;
    TProjectorSimProcess sim;
    QStringList monitor;

    void SetUp() override
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || !ScreenWanted(screen->geometry().size()))
            GTEST_SKIP() << "needs a screen of 1366 x 768, 1920 x 1080 or 2880 x 1800 (ctest show_windows_*)";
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
        P = CreateAudioPlayer(*W, std::make_unique<TNullAudioDevice>());
        // The tool-bar pictures at this screen's size, as the shell's first show loads them.
        W->LoadImageLists();
        // The graph's show with its two audio files as real files.
        BuildGraphWindowShow(*W, audio.path(), true, false);
        ASSERT_TRUE(WriteAudioFixture(audio.filePath(QString::fromUtf8("Ouvertüre.mp3")),
                                      {TFixtureFormat::Mp3, 1, 22050, 22050 * 60, Sine(330, 0.3, 22050)}));
        ASSERT_TRUE(WriteAudioFixture(audio.filePath(QStringLiteral("Wind.ogg")),
                                      {TFixtureFormat::Ogg, 1, 44100, 44100 * 8, Sine(440, 0.3)}));
        // The font size as the settings dialog applies it.
        v.FontSizeCVN = GetParam();
        ApplyFontSizeToAllWindows();

        // The projector on COM1, its program moved only by the test: it stands at each step.
        W->CreateSerialLink();
        PrepareTestLink(*W->SerialLink, nullptr, &monitor);
        ASSERT_TRUE(sim.Start(SimArguments(1) << QStringLiteral("--manual-clock")));
        UseSimulatedProjector(W->SerialLink->Settings, 1, sim.DevicePath());
        R = W->FormRemoteControl.get();

        W->setGeometry(screen->availableGeometry());
        W->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
        W->MenuUseBalloonTips->setChecked(false);
        ASSERT_TRUE(ActivateProjector(*W, dialogs));
    }

    void TearDown() override
    {
        if (!W)
            return;
        W->RemoteControlState.ShowState = stIdle;
        R->close();
        W->FormTimelineGraph->close();
        P->close();
        RestoreApplicationFont();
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

    // The buttons and edits of the remote control (its program status among them) and of the
    // player, the player's track displays and level meters, and the remote control's hot spots.
    void ExpectControlsFree(const char* stage) const
    {
        // Moves and new sizes reach real windows a little later.
        QTest::qWait(QGuiApplication::platformName() == QLatin1String("xcb") ? 300 : 0);
        EXPECT_GT(ExpectButtonsOnTop(*P, stage, {P->PaintBox[0], P->PaintBox[1], P->PaintBoxLevel[0], P->PaintBoxLevel[1]}),
                  20)
            << stage;
        ExpectButtonsOnTop(*R, stage);
        const QLabel* picture = R->ImageRemoteControl;
        for (int spot : {rcNext, rcPrior, rcStopGo, rcEnd, rcFocusForward, rcFocusBackward, rcMemo}) {
            const QPoint centre = picture->mapToGlobal(HotSpotCentre(*R, spot));
            EXPECT_EQ(stack.WidgetAt(centre), picture)
                << stage << ": hot spot " << spot << " lies under " << Name(stack.WidgetAt(centre));
        }
    }
};

TEST_P(TShowWindowsControlsFree, AfterTheActivationAfterTheTransferAndInTheRunInBothViews)
{
    TRemoteControlState& S = W->RemoteControlState;
    // The remote control's action: the remote control, then the player.
    ASSERT_TRUE(OpenRemoteControl(*W));
    ASSERT_EQ(S.Mode, rmProgram);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    ExpectControlsFree("after the activation");

    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stReady; }, 20000));
    TFormTimelineGraph& G = *W->FormTimelineGraph;
    ASSERT_TRUE(QTest::qWaitFor([&] { return G.isVisible() && W->FormTimelineInfo->isVisible(); }));
    ExpectControlsFree("after the transfer");

    ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stRunning; })) << "Space reached no remote control";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !S.FullView; }));
    ExpectControlsFree("in the run, compact view");

    ASSERT_TRUE(KeyToFocus(Qt::Key_F4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.FullView; })) << "F4 reached no remote control";
    ExpectControlsFree("in the run, full view");
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TShowWindowsControlsFree, ::testing::Values(8, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Font" + std::to_string(info.param);
                         });

} // namespace
