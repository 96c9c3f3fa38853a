// The show windows on a laptop's screen of 1366 x 768, sized as the program sizes them there: the
// player opened with the remote control lies on the screen off the remote control's buttons, and
// the play list opened above a player near the top (the player moved down below it), the graph
// between the remote control and the ticker and places remembered on a larger screen all lie
// whole on the screen. The tests run on
// such a screen only (ctest's audio_ui_small_screen: the offscreen platform with
// tests/data/screens/1366x768.json); elsewhere they are skipped.

#include "app/WindowPlacement.h"
#include "app/ui/Carvelin.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/ProgramBitmaps.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayList.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ui/DesktopFrames.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/ui/FormRemoteControl.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

struct SmallScreen : ::testing::Test {
    ScriptedDialogs dialogs;
    QTemporaryDir home, audio;
    std::unique_ptr<TCarvelin> W;
    TFormAudioPlayerPro* P = nullptr;
    QRect Area;

    void SetUp() override
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || screen->geometry().size() != QSize(1366, 768))
            GTEST_SKIP() << "needs a screen of 1366 x 768 (ctest audio_ui_small_screen)";
        Area = screen->availableGeometry();
        W = std::make_unique<TCarvelin>();
        ASSERT_TRUE(PrepareRemoteControlWindow(*W, home.path()));
        ASSERT_TRUE(WriteProgramBitmaps(W->BitmapsDir));
        W->DefaultValues.ShowHintForTerminatingAudioFct = false;
        W->DefaultValues.ShowGeneralDialogs = false;
        W->DefaultValues.ShowTimelineGraph = true;
        W->DefaultValues.ShowDialogScreenSimulation = false;
        P = CreateAudioPlayer(*W, std::make_unique<TNullAudioDevice>());
        // The tool-bar pictures at this screen's size, as the shell's first show loads them.
        W->LoadImageLists();
        BuildGraphWindowShow(*W, audio.path(), true, false);
        W->setGeometry(Area);
        W->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
        W->MenuUseBalloonTips->setChecked(false);
    }
    void TearDown() override
    {
        if (!W)
            return;
        W->RemoteControlState.ShowState = stIdle;
        W->FormRemoteControl->close();
        W->FormTimelineGraph->close();
        P->close();
    }
    void ExpectWhole(const QWidget& window, const char* what) const
    {
        EXPECT_TRUE(Area.contains(WindowFrame(&window)))
            << what << " at " << WindowFrame(&window).x() << ',' << WindowFrame(&window).y() << ' '
            << WindowFrame(&window).width() << 'x' << WindowFrame(&window).height();
    }
    // The graph's frame is as wide as the screen: its height lies whole on the screen.
    void ExpectWholeHeight(const QWidget& window, const char* what) const
    {
        const QRect f = WindowFrame(&window);
        EXPECT_TRUE(f.left() >= Area.left() && f.top() >= Area.top() && f.bottom() <= Area.bottom())
            << what << " at " << f.x() << ',' << f.y() << ' ' << f.width() << 'x' << f.height();
    }
    void ExpectOnScreen(const QWidget& control, const char* what) const
    {
        EXPECT_TRUE(Area.contains(QRect(control.mapToGlobal(QPoint(0, 0)), control.size()))) << what;
    }
};

TEST_F(SmallScreen, ThePlayerOpenedWithTheRemoteControlKeepsItsButtonsOnTheScreen)
{
    TFormRemoteControl& R = *W->FormRemoteControl;
    R.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&R));
    EXPECT_EQ(FramesNotShown({&R}).toStdString(), "");
    // The remote control as the program sizes it here: the player finds no room below it nor
    // beside it, and below it moved up onto the screen it would cover the remote control's
    // buttons (its bottom row "OK", "Hilfe", ...).
    ASSERT_GT(WindowFrame(&R).height() + WindowFrame(P).height(), Area.height());
    const QRect movedUp(QPoint(WindowFrame(&R).left(), Area.bottom() + 1 - WindowFrame(P).height()),
                        WindowFrame(P).size());
    ASSERT_TRUE(CoversAny(movedUp, R.ButtonFrames()));
    P->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    EXPECT_EQ(FramesNotShown({&R, P}).toStdString(), "");
    ExpectWhole(R, "remote control");
    ExpectWhole(*P, "player");
    ExpectOnScreen(*P->ButtonClose, "\"Schließen\"");
    const auto expectButtonsFree = [&](const char* when) {
        for (const QAbstractButton* button : R.findChildren<QAbstractButton*>())
            if (button->isVisible() && !button->visibleRegion().isEmpty()) {
                const QRect shownPart = button->visibleRegion().boundingRect();
                const QRect frame(button->mapToGlobal(shownPart.topLeft()), shownPart.size());
                EXPECT_FALSE(WindowFrame(P).intersects(frame))
                    << when << ": the player covers \"" << button->text().toStdString() << '"';
            }
        EXPECT_FALSE(WindowFrame(P).intersects(
            QRect(R.ImageRemoteControl->mapToGlobal(QPoint(0, 0)), R.ImageRemoteControl->size())))
            << when << ": the player covers the remote control's picture";
    };
    expectButtonsFree("shown");

    // The remote control's arrangement (an option, the views) keeps it there.
    const QRect shown = WindowFrame(P);
    R.ArrangeWindows();
    EXPECT_EQ(FramesNotShown({&R, P}).toStdString(), "");
    ExpectWhole(*P, "player arranged");
    EXPECT_EQ(WindowFrame(P), shown);
    expectButtonsFree("arranged");
}

TEST_F(SmallScreen, ThePlayListAboveAPlayerNearTheTopOpensOnTheScreen)
{
    P->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    MoveWindowFrame(P, QPoint(366, 385));
    EXPECT_EQ(FramesNotShown({P}).toStdString(), "");
    P->EditPlayListExecute(nullptr);
    ASSERT_TRUE(P->PlayListWindow && P->PlayListWindow->isVisible());
    const QWidget& list = *P->PlayListWindow;
    EXPECT_EQ(FramesNotShown({P, &list}).toStdString(), "");
    ExpectWhole(list, "play list");
    ExpectWhole(*P, "player");
    // No room above the player nor beside it: the player moves the least, down with the list
    // above it (as offscreen), or aside with the list beside it (a desktop's frames make the two
    // wider and higher).
    const QRect l = WindowFrame(&list), p = WindowFrame(P);
    EXPECT_NE(p.topLeft(), QPoint(366, 385)) << "the player did not move";
    EXPECT_FALSE(l.intersects(p));
    if (l.bottom() < p.top())
        EXPECT_TRUE(l.top() == Area.top() && l.left() == p.left()) << "the list above the player";
    else
        EXPECT_TRUE(l.left() == Area.left() || l.left() == p.right() + 1) << "the list beside the player";
    ExpectOnScreen(*P->PlayListWindow->ButtonClose, "the play list's \"Schließen\"");
    P->PlayListWindow->close();
}

TEST_F(SmallScreen, TheGraphBetweenTheRemoteControlAndTheTickerKeepsItsLeastHeight)
{
    TFormRemoteControl& R = *W->FormRemoteControl;
    R.show();
    W->FormTimelineGraph->TimelineGraphExecute();
    TFormTimelineGraph& G = *W->FormTimelineGraph;
    ASSERT_TRUE(QTest::qWaitFor([&] { return G.isVisible(); }));
    ExpectWholeHeight(G, "graph");
    EXPECT_GE(WindowFrame(&G).height(), G.LeastFrameHeight());
    P->show();
    ExpectWhole(*P, "player");
    R.ArrangeWindows();
    ExpectWholeHeight(G, "graph arranged");
    EXPECT_GE(WindowFrame(&G).height(), G.LeastFrameHeight());
}

TEST_F(SmallScreen, PlacesRememberedOnALargerScreenAreMovedOntoThisOne)
{
    // The corners the end of a show stored on a screen of 1920 x 1080.
    TDefaultValues& v = W->DefaultValues;
    v.DialogPositions[dpRemoteControl] = QPoint(547, 0);
    v.DialogPositions[dpAudioPlayer] = QPoint(547, 623);
    v.DialogPositions[dpTimelineGraph] = QPoint(0, 700);
    v.RememberDialogPositions = true;
    TFormRemoteControl& R = *W->FormRemoteControl;
    R.show();
    W->FormTimelineGraph->TimelineGraphExecute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return W->FormTimelineGraph->isVisible(); }));
    P->show();
    R.ArrangeWindows();
    ExpectWhole(R, "remote control");
    ExpectWhole(*P, "player");
    ExpectWholeHeight(*W->FormTimelineGraph, "graph");
    // A corner that still fits is kept.
    EXPECT_EQ(WindowFrame(&R).topLeft(), QPoint(547 - std::max(0, 547 + WindowFrame(&R).width() - Area.width()), 0));
}

} // namespace
