// The audio run engine in the program: the player made by the shell's construction has one,
// reading the main window's run state and setting, and closing the player writes moved
// positions into the step that carries the file.

#include "AudioFixtures.h"
#include "app/ui/Carvelin.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/AudioRunView.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "model/TimelineSequences.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(AudioRunEngineInTheProgram, ReadsTheRemoteControlAndWritesMovedPositionsBackOnClose)
{
    TCarvelin w;
    w.PrepareShowTables();
    TFormAudioPlayerPro* player = CreateAudioPlayer(w, std::make_unique<TNullAudioDevice>());
    ASSERT_TRUE(player->Engine);
    TShowTables& t = w.Session->ShowTables;
    TShowBuilder(t).Build("mags: 0; steps: 1/1 1/2 1/3");
    QTemporaryDir audio;
    t.AudioDir = audio.path();
    w.Session->State.SetDocumentOpen(true);

    TAudioRunView& view = *player->RunView;
    w.RemoteControlState.Connected = true;
    w.RemoteControlState.PrevProgNo = 4;
    w.RemoteControlState.EndInProgress = true;
    w.DefaultValues.StartAudioAfterSlideEntry = false;
    EXPECT_TRUE(view.Connected());
    EXPECT_EQ(view.PrevProgNo(), 4);
    EXPECT_TRUE(view.EndInProgress());
    EXPECT_FALSE(view.StartAudioAfterSlideEntry());
    EXPECT_FALSE(view.IsProgramModeRunning());
    EXPECT_FALSE(view.RemoteControlShown());
    // A slide the projector reports ends the run's wait for its first one.
    w.RemoteControlState.AwaitSlideEntry = true;
    EXPECT_TRUE(view.AwaitSlideEntry());
    view.SlideEntered();
    EXPECT_FALSE(w.RemoteControlState.AwaitSlideEntry);
    w.RemoteControlState.Connected = false;
    w.RemoteControlState.EndInProgress = false;
    // Without a link nothing answers.
    bool failed = false;
    player->RunLink->QuerySlideNoAbs(&failed);
    EXPECT_TRUE(failed);

    ASSERT_TRUE(WriteAudioFixture(audio.filePath("a.wav"), {TFixtureFormat::WavFloat, 1, 44100, 88200, Sine(440, 0.5)}));
    t.SetProgStepField(1, QStringLiteral("AudioFileName"), true, QStringLiteral("/musik/a.wav"));
    t.SetProgStepField(1, QStringLiteral("AudioAliasName"), true, QStringLiteral("a.wav"));
    t.SetProgStepField(1, QStringLiteral("AudioFunction"), true, QStringLiteral("1"));
    t.SetProgStepField(1, QStringLiteral("AudioTrackLength"), true, SecondsToDateTime(1.9));
    t.SetProgStepField(2, QStringLiteral("AudioVolume"), true, 60);
    EXPECT_EQ(view.ActiveAudioFunctionAtProgNo(3, 0), 1);
    EXPECT_EQ(view.ActiveAudioVolumeAtProgNo(3, 0), 100);

    t.GotoProgStep(3, true, false);
    player->show();
    ASSERT_TRUE(player->IsTrackLoaded(0));
    player->Channels[0].StartPos = 0.5;
    player->Channels[0].PositionsChanged = true;
    player->close();
    EXPECT_NEAR(DateTimeToSeconds(t.GetAudioStartPos(1, 0)), 0.5, 1e-6);
    EXPECT_EQ(t.GetCurrentProgNo(true), 3);
}

} // namespace
