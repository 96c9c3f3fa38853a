// The run engine against the projector simulator on a pseudo-terminal: the wait for the first
// slide and the "BV" of the sync points.

#include "AudioRunEngineSupport.h"
#include "common/ProjectorSimProcess.h"
#include "projector/ProjectorLink.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"

namespace {

class TRunEngineSimTest : public TRunEngineTest {
protected:
    // The projector has shown no slide yet: "AB" answers 0 until one enters the gate.
    void Connect(std::uint8_t projectorType = 1)
    {
        ASSERT_TRUE(Sim.Start({QStringLiteral("--no-pacing"), QStringLiteral("--slide"), QStringLiteral("0")}));
        Serial.Host = &Host;
        Serial.AvailablePorts = [] { return QStringList(); };
        Serial.Settings.ProjectorType = projectorType;
        Serial.Settings.ReadTotalTimeoutMultiplier = 0;
        Serial.Settings.ReadTotalTimeoutConstant = 1000;
        Serial.Settings.COMPortDevices = QStringList{Sim.DevicePath()};
        ASSERT_TRUE(Serial.OpenProjectorPort(QStringLiteral("COM1")));
        Remote.Connected = true;
        SimLink.Serial = &Serial;
        Engine.Link.Set(&SimLink);
        RunView.Linked = true;
        RunView.SlideEntry = true;
    }
    // A slide enters the gate at the projector itself.
    void SetSlide(int slide) { Sim.SetSlideNoAbs(slide); }
    // The commands the simulator received since the link was made.
    QStringList Wire() { return Sim.Commands(); }

    TProjectorSimProcess Sim;
    TRemoteControlState Remote;
    TRemoteControlHost Host{Remote};
    TSerial Serial;
    TSerialProjectorLink SimLink;
};

TEST_F(TRunEngineSimTest, TheFirstFunctionSoundsOnceTheProjectorReportsASlide)
{
    Connect();
    Attach(1, 0, QStringLiteral("a.wav"), 4.0);
    Engine.ExecuteAudioFunction(1, 0);
    EXPECT_FALSE(Tracks.IsTrackLoaded(0));
    EXPECT_EQ(Tracks.Channels[0].LastExecutedStep, 0);
    SetSlide(7);
    Engine.ExecuteAudioFunction(1, 0);
    EXPECT_TRUE(Tracks.IsTrackPlaying(0));
    EXPECT_EQ(Wire(), (QStringList{"AB", "AB"}));
}

TEST_F(TRunEngineSimTest, TheWaitForTheFirstSlideEndsWithTheSlideOrAfterTenSeconds)
{
    Connect();
    Attach(1, 0, QStringLiteral("a.wav"), 20.0);
    Engine.StartTrackAtStep(3, 0);
    EXPECT_TRUE(Engine.WaitingForSlideEntry(0));
    Clock.AdvanceMs(9750);
    EXPECT_TRUE(Engine.WaitingForSlideEntry(0));
    EXPECT_FALSE(Tracks.IsTrackLoaded(0));
    Clock.AdvanceMs(250);
    EXPECT_FALSE(Engine.WaitingForSlideEntry(0));
    EXPECT_FALSE(Tracks.IsTrackLoaded(0));
    Clock.AdvanceMs(1000);
    EXPECT_EQ(Wire().size(), 1u + 40u); // the first look and one a poll, no more after the end

    // A slide entering during the wait starts the track at once.
    Engine.StartTrackAtStep(3, 0);
    Clock.AdvanceMs(1000);
    SetSlide(2);
    Clock.AdvanceMs(250);
    EXPECT_FALSE(Engine.WaitingForSlideEntry(0));
    EXPECT_TRUE(Tracks.IsTrackPlaying(0));
}

TEST_F(TRunEngineSimTest, TheWaitForTheFirstSlideEndsWhenTheLinkFails)
{
    Connect();
    Attach(1, 0, QStringLiteral("a.wav"), 20.0);
    Engine.StartTrackAtStep(3, 0);
    ASSERT_TRUE(Engine.WaitingForSlideEntry(0));
    Sim.SetSilent(true);
    Clock.AdvanceMs(250);
    EXPECT_FALSE(Engine.WaitingForSlideEntry(0));
    EXPECT_FALSE(Tracks.IsTrackLoaded(0));

    Sim.SetSilent(false);
    Engine.StartTrackAtStep(3, 0);
    ASSERT_TRUE(Engine.WaitingForSlideEntry(0));
    Sim.Kill();
    Clock.AdvanceMs(250);
    EXPECT_FALSE(Engine.WaitingForSlideEntry(0));
    EXPECT_FALSE(Tracks.IsTrackLoaded(0));
    // The step's own function stays held back: the projector reports no slide.
    Engine.ExecuteAudioFunction(1, 0);
    EXPECT_FALSE(Tracks.IsTrackLoaded(0));
}

class TRunEngineSyncTest : public TRunEngineSimTest, public ::testing::WithParamInterface<int> {};

TEST_P(TRunEngineSyncTest, EverySyncPointSendsOneBVBetweenTheRunnersPolls)
{
    Connect(std::uint8_t(GetParam()));
    Attach(1, 0, QStringLiteral("a.wav"), 4.0);
    Set(2, "AudioSyncPoint", SecondsToDateTime(0.6));
    Set(3, "AudioSyncPoint", SecondsToDateTime(1.1));
    Set(4, "AudioSyncPoint", SecondsToDateTime(1.6));
    RunView.ProgramRun = true;
    RunView.SlideEntry = false;
    Engine.ExecuteAudioFunction(1, 0);
    for (int i = 0; i < 8; ++i) {
        Play(0.25);
        Serial.QueryProgNo();
    }
    EXPECT_EQ(Wire(), (QStringList{"AZ", "AZ", "BV", "AZ", "AZ", "BV", "AZ", "AZ", "BV", "AZ", "AZ"}));
    EXPECT_EQ(Sim.Violations(), 0);

    // With a show end in progress the projector is left alone.
    RunView.Ending = true;
    Tracks.Channels[0].LastExecutedStep = 0;
    Tracks.ChannelStop(0);
    Engine.ExecuteAudioFunction(1, 0);
    Play(2.0);
    EXPECT_EQ(Wire().count(QStringLiteral("BV")), 3);
}

INSTANTIATE_TEST_SUITE_P(ProjectorTypes, TRunEngineSyncTest, ::testing::Values(0, 1));

} // namespace
