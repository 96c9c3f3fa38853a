// The remote control's run state without its window: the run mode of a showing, the state a
// showing starts from, when the window may close, and the link reading the state.

#include "common/RecordingSerialDevice.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"

#include <gtest/gtest.h>

namespace {

TEST(RemoteControlMode, DecidedByLinkDocumentCheckAndMagazines)
{
    struct Case {
        bool connected, document, checked, magazines;
        TRemoteControlMode mode;
        const char* title;
    };
    const Case cases[] = {
        {false, false, false, false, rmNone, ""},
        {false, true, false, true, rmNone, ""},
        {false, false, true, false, rmNone, ""},  // no document: the check counts for nothing
        {false, true, true, false, rmSimulation, "Simulations-Modus"},
        {false, true, true, true, rmSimulation, "Simulations-Modus"},
        {true, false, false, false, rmManual, "Manueller Modus"},
        {true, true, true, false, rmManual, "Manueller Modus"},  // no magazine, even when checked
        {true, true, false, true, rmLive, "Live-Modus"},
        {true, true, true, true, rmProgram, "Programm-Modus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.connected << c.document << c.checked << c.magazines);
        EXPECT_EQ(DecideRemoteControlMode(c.connected, c.document, c.checked, c.magazines), c.mode);
        EXPECT_EQ(RemoteControlModeTitle(c.mode), QString::fromUtf8(c.title));
    }
}

// The state an ended live showing left behind.
void LeaveOver(TRemoteControlState& s)
{
    s.Connected = true;
    s.ShowState = stEnded;
    s.ProgNo = 12;
    s.LiveMagNo = s.PrevLiveMagNo = 3;
    s.LiveSlideNo = s.PrevLiveSlideNo = 17;
    s.AwaitSlideEntry = s.ManualPaused = s.HaltedAtNullRow = s.BlinkPhase = s.SimulateScreen = true;
    s.EndInProgress = true;
    s.FullView = false;
    s.ProgStepCount = 40;
}

TEST(RemoteControlState, ANewShowingStartsIdleInTheFullView)
{
    TRemoteControlState s;
    LeaveOver(s);
    TShowingStart start;
    start.DocumentOpen = start.MagazinesExist = true;
    start.TimelineStepCount = 25;
    start.AudioFileStepsTrack0 = 2;
    s.BeginShowing(start);
    EXPECT_EQ(s.Mode, rmLive);
    EXPECT_EQ(s.ShowState, stIdle);
    EXPECT_EQ(s.LiveMagNo, 0);
    EXPECT_EQ(s.LiveSlideNo, 0);
    EXPECT_EQ(s.PrevLiveMagNo, 0);
    EXPECT_EQ(s.PrevLiveSlideNo, 0);
    EXPECT_EQ(s.ProgStepCount, 0); // not checked
    EXPECT_FALSE(s.AwaitSlideEntry || s.ManualPaused || s.HaltedAtNullRow || s.BlinkPhase || s.EndInProgress);
    EXPECT_FALSE(s.SimulateScreen);
    EXPECT_TRUE(s.FullView);
    EXPECT_EQ(s.ProgNo, 12); // the run position stays until a start sets it

    // Program mode keeps the live slot of the last live showing; the checked timeline's steps count.
    LeaveOver(s);
    start.TimelineCheckDone = true;
    s.BeginShowing(start);
    EXPECT_EQ(s.Mode, rmProgram);
    EXPECT_EQ(s.LiveMagNo, 3);
    EXPECT_EQ(s.ProgStepCount, 25);

    // The screen simulation only simulates, and only with its setting.
    LeaveOver(s);
    s.Connected = false;
    start.ShowDialogScreenSimulation = true;
    s.BeginShowing(start);
    EXPECT_EQ(s.Mode, rmSimulation);
    EXPECT_TRUE(s.SimulateScreen);
    start.ShowDialogScreenSimulation = false;
    s.BeginShowing(start);
    EXPECT_FALSE(s.SimulateScreen);
}

TEST(RemoteControlState, AudioTrackRangeFollowsTheTracksWithFiles)
{
    struct Case {
        int track0, track1, first, last;
    };
    const Case cases[] = {{3, 4, 0, 1}, {3, 0, 0, 0}, {0, 4, 1, 1}, {0, 0, 1, 0}, {-1, 0, 1, 0}};
    for (const Case& c : cases) {
        TRemoteControlState s;
        TShowingStart start;
        start.AudioFileStepsTrack0 = c.track0;
        start.AudioFileStepsTrack1 = c.track1;
        s.BeginShowing(start);
        EXPECT_EQ(s.FirstAudioTrack, c.first) << c.track0 << " " << c.track1;
        EXPECT_EQ(s.LastAudioTrack, c.last) << c.track0 << " " << c.track1;
    }
}

TEST(RemoteControlState, BusyTransfersAndClosing)
{
    using R = TCloseRefusal;
    struct Case {
        TShowState state;
        TTransferDirection direction;
        TRemoteControlMode mode;
        int liveMag, liveSlide;
        bool startInProgress;
        bool toTimeline, busy;
        TCloseRefusal closeRefused;
    };
    const Case cases[] = {
        {stIdle, tdProjectorToTimeline, rmProgram, 0, 0, false, false, false, R::None},
        {stTransfer, tdProjectorToTimeline, rmProgram, 0, 0, false, true, true, R::Transfer},
        {stTransfer, tdTimelineToProjector, rmProgram, 0, 0, false, false, true, R::Transfer},
        // the cancelled transfer still runs until it sees the cancel: the window stays open
        {stCancelTransfer, tdProjectorToTimeline, rmProgram, 0, 0, false, false, false, R::Transfer},
        {stReady, tdProjectorToTimeline, rmProgram, 0, 0, false, false, false, R::None},
        {stRunning, tdTimelineToProjector, rmProgram, 0, 0, false, false, true, R::Run},
        {stPaused, tdTimelineToProjector, rmSimulation, 0, 0, false, false, true, R::Run},
        {stEnded, tdTimelineToProjector, rmProgram, 0, 0, false, false, false, R::None},
        // a start from Space on, before it sets the run going
        {stEnded, tdTimelineToProjector, rmProgram, 0, 0, true, false, false, R::Run},
        {stReady, tdTimelineToProjector, rmSimulation, 0, 0, true, false, false, R::Run},
        {stIdle, tdTimelineToProjector, rmLive, 2, 5, false, false, false, R::LiveSlide}, // a slide in the projector
        {stIdle, tdTimelineToProjector, rmLive, 2, 0, false, false, false, R::None},
        {stIdle, tdTimelineToProjector, rmManual, 2, 5, false, false, false, R::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.state) << " " << int(c.direction) << " " << int(c.mode) << " "
                                        << c.startInProgress);
        TRemoteControlState s;
        s.ShowState = c.state;
        s.TransferDirection = c.direction;
        s.Mode = c.mode;
        s.LiveMagNo = c.liveMag;
        s.LiveSlideNo = c.liveSlide;
        s.StartInProgress = c.startInProgress;
        EXPECT_EQ(s.TransferToTimeline(), c.toTimeline);
        EXPECT_EQ(s.Busy(), c.busy);
        EXPECT_EQ(s.CloseRefusal(), c.closeRefused);
        EXPECT_EQ(s.CloseRefused(), c.closeRefused != R::None);
        EXPECT_EQ(s.LiveMode(), c.mode == rmLive);
    }
}

// The link answers from the state it is given, as it changes; a link alone is not active.
TEST(RemoteControlState, TheLinkReadsTheRunState)
{
    auto device = std::make_unique<TRecordingSerialDevice>();
    TRecordingSerialDevice* d = device.get();
    TSerial serial(std::move(device));
    serial.Settings.COMPortDevices = QStringList{QStringLiteral("/dev/fake")};
    serial.SetPortName(QStringLiteral("COM1"));
    ASSERT_EQ(serial.OpenPort(9600, 0), 0);
    EXPECT_FALSE(serial.Host->Connected());
    EXPECT_EQ(serial.Host->ProgNo(), 0);

    TRemoteControlState remote;
    TRemoteControlHost host(remote);
    serial.Host = &host;
    remote.ProgNo = 8;
    remote.LiveSlideNo = 14;
    host.CurrentTimelineSlideNoAbs = 21;
    d->Transfers.clear();
    EXPECT_EQ(serial.QueryProgNo(), 8);
    EXPECT_EQ(serial.QuerySlideNoAbs(), 21); // not active: the timeline's slide
    remote.EndInProgress = true;
    remote.Connected = true;
    EXPECT_EQ(serial.QuerySlideNoAbs(), 14); // a show end: the remote control's own numbers
    EXPECT_EQ(serial.QueryProgNo(), 8);
    EXPECT_TRUE(d->Transfers.empty());

    remote.EndInProgress = false;
    serial.SendCommand("ST");
    EXPECT_EQ(d->Written().left(3), "ST\r");
}

} // namespace
