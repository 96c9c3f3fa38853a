// What the remote control lets the user press in each run mode and show state, when a program
// run counts as followed, and the hot spots' circles and images.

#include "projector/RemoteControlControls.h"

#include <gtest/gtest.h>

namespace {

// The hot spots enabled, as their numbers.
std::vector<int> Spots(const TControlStates& c)
{
    std::vector<int> on;
    for (int i = 1; i <= RCButtonCount; ++i)
        if (c.HotSpots[i])
            on.push_back(i);
    return on;
}

TControlStateInput ProgramMode(TShowState state)
{
    TControlStateInput in;
    in.Mode = rmProgram;
    in.ShowState = state;
    in.Connected = in.Checked = true;
    in.ProgStepCount = 20;
    in.ShowBlink = true;
    return in;
}

TEST(RemoteControlControls, ProgramModeBeforeAndAfterTheTransfer)
{
    // Right after the window opened: only the focus keys, no start control; the transfers, the
    // module read, the read-back of the connected projector and the projector buttons work.
    TControlStateInput in = ProgramMode(stIdle);
    TControlStates c = DecideControlStates(in);
    EXPECT_EQ(Spots(c), (std::vector<int>{rcFocusForward, rcFocusBackward}));
    EXPECT_FALSE(c.RadioStartProgNo || c.RadioStartMagNo || c.RadioStartMagSlideNo || c.RadioStartSlideNoAbs);
    EXPECT_FALSE(c.EditStartProgNo || c.Restart || c.Blink);
    EXPECT_TRUE(c.TransferTimelineProjector && c.TransferProjectorModule && c.TransferModuleProjector);
    EXPECT_TRUE(c.TransferProjectorTimeline);
    EXPECT_TRUE(c.ProjectorButtons && c.LinkOptions && c.GlobalBrightness && c.OK && c.FadingFrameCount == false);

    // After the transfer: start radios, Next, restart and blinking.
    in = ProgramMode(stReady);
    c = DecideControlStates(in);
    EXPECT_TRUE(c.RadioStartProgNo && c.RadioStartMagNo && c.RadioStartMagSlideNo && c.RadioStartSlideNoAbs);
    EXPECT_TRUE(c.EditStartProgNo);
    EXPECT_FALSE(c.EditStartMagNo || c.EditStartMagSlide || c.EditStartSlideNoAbs);
    EXPECT_EQ(Spots(c), (std::vector<int>{rcFocusForward, rcFocusBackward, rcNext}));
    EXPECT_TRUE(c.Restart && c.Blink && c.DispMagChange && c.ProgNoEdit);
    in.ShowBlink = false;
    EXPECT_FALSE(DecideControlStates(in).Blink);
    // Absolute slide numbers only with the mixes 10 and 15, or without the low-numbers setting.
    in.UseOnlyLowSlideNosAbs = true;
    in.MagTypeMix = 12;
    EXPECT_FALSE(DecideControlStates(in).RadioStartSlideNoAbs);
    in.MagTypeMix = 15;
    EXPECT_TRUE(DecideControlStates(in).RadioStartSlideNoAbs);

    // A start under way, after a transfer or after an end: End can stop it, Next cannot start it
    // again, and neither OK (nor Escape with it) nor a transfer can take the projector from under
    // it.
    for (const TShowState state : {stReady, stEnded}) {
        in = ProgramMode(state);
        in.StartInProgress = true;
        c = DecideControlStates(in);
        EXPECT_EQ(Spots(c), (std::vector<int>{rcFocusForward, rcFocusBackward, rcEnd})) << int(state);
        EXPECT_FALSE(c.OK || c.Restart) << int(state);
        EXPECT_FALSE(c.TransferTimelineProjector || c.TransferProjectorModule || c.TransferProjectorTimeline ||
                     c.TransferModuleProjector)
            << int(state);
        in.StartInProgress = false;
        c = DecideControlStates(in);
        EXPECT_TRUE(c.OK && c.TransferTimelineProjector && c.TransferProjectorTimeline) << int(state);
    }
}

TEST(RemoteControlControls, ReadBackNeedsALinkOrAProgramInTheFile)
{
    // "Projektor-Speicher in die Timeline übertragen": with a link the projector's memory is read,
    // without one "VirtualProjector.dat"; never in live mode or while a transfer or a run is under
    // way.
    struct Case {
        TRemoteControlMode mode;
        bool connected, file;
        TShowState state;
        bool enabled;
    };
    const Case cases[] = {
        {rmProgram, true, false, stIdle, true},        {rmProgram, true, true, stIdle, true},
        {rmProgram, true, false, stReady, true},       {rmProgram, true, false, stEnded, true},
        {rmProgram, true, false, stTransfer, false},   {rmProgram, true, false, stCancelTransfer, false},
        {rmProgram, true, false, stRunning, false},    {rmProgram, true, false, stPaused, false},
        {rmManual, true, false, stIdle, true},         {rmLive, true, false, stIdle, false},
        {rmLive, true, true, stIdle, false},           {rmSimulation, false, false, stIdle, false},
        {rmSimulation, false, true, stIdle, true},     {rmSimulation, false, true, stReady, true},
        {rmSimulation, false, true, stRunning, false}, {rmSimulation, false, true, stTransfer, false},
        {rmNone, false, false, stIdle, false},         {rmNone, false, true, stIdle, true},
    };
    for (const Case& k : cases) {
        TControlStateInput in;
        in.Mode = k.mode;
        in.Connected = k.connected;
        in.VirtualFileHasContent = k.file;
        in.ShowState = k.state;
        in.Checked = k.mode == rmProgram || k.mode == rmSimulation;
        EXPECT_EQ(DecideControlStates(in).TransferProjectorTimeline, k.enabled)
            << int(k.mode) << " link " << k.connected << " file " << k.file << " state " << int(k.state);
    }
}

TEST(RemoteControlControls, RunsAndTransfersLockTheWindow)
{
    struct Case {
        TShowState state;
        bool ok, transfers, moduleRead;
    };
    const Case cases[] = {
        {stIdle, true, true, true},          {stTransfer, false, false, false},
        {stCancelTransfer, false, false, false}, {stReady, true, true, true},
        {stRunning, false, false, false},    {stPaused, false, false, false},
        {stEnded, true, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.state));
        const TControlStates c = DecideControlStates(ProgramMode(k.state));
        EXPECT_EQ(c.OK, k.ok);
        EXPECT_EQ(c.TransferTimelineProjector, k.transfers);
        EXPECT_EQ(c.TransferModuleProjector, k.moduleRead);
    }
}

TEST(RemoteControlControls, HotSpotsOfARun)
{
    struct Case {
        const char* name;
        bool connected, pauses, bothFollow, prevNull;
        int progNo;
        std::vector<int> spots;
        bool blink;
    };
    const std::vector<int> focus{rcFocusForward, rcFocusBackward};
    const Case cases[] = {
        // A connected run: Next at every step before the last, Prior only where the step pauses.
        {"program run", true, false, false, false, 5, {1, 2, 3, 8, 9, 11}, false},
        {"program run at a pause", true, true, false, false, 5, {2, 3, 8, 9, 10, 11}, true},
        {"program run after a null row", true, true, false, true, 5, {2, 3, 8, 9, 11}, true},
        {"program run at the last step", true, false, false, false, 20, {1, 2, 3, 8, 11}, false},
        // A simulation run: Stop/Go outside a pause frame, Next and Prior only at one.
        {"simulation outside a pause", false, false, false, false, 5, {1, 8, 11}, false},
        {"simulation at a pause frame", false, true, false, false, 5, {8, 9, 10, 11}, true},
        {"simulation at its first step", false, true, false, false, 1, {8, 9, 11}, true},
        // The audio drives the run: no Stop/Go, Next or Prior.
        {"both tracks follow", true, false, true, false, 5, {2, 3, 8, 11}, false},
        {"both tracks follow at a pause", false, true, true, false, 5, {8, 11}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TControlStateInput in = ProgramMode(stRunning);
        in.Mode = k.connected ? rmProgram : rmSimulation;
        in.Connected = k.connected;
        in.StepPauses = k.pauses;
        in.BothTracksFollow = k.bothFollow;
        in.PrevStepIsNullRow = k.prevNull;
        in.ProgNo = k.progNo;
        in.PriorEnabled = k.progNo > 1;
        const TControlStates c = DecideControlStates(in);
        EXPECT_EQ(Spots(c), k.spots);
        EXPECT_EQ(c.Blink, k.blink);
        EXPECT_FALSE(c.OK);
        EXPECT_EQ(c.DispScreenSimulation, !k.connected);
    }
    // Paused: only Stop/Go goes on, whatever the tracks do.
    TControlStateInput in = ProgramMode(stPaused);
    in.BothTracksFollow = true;
    EXPECT_EQ(Spots(DecideControlStates(in)), (std::vector<int>{1, 2, 3}));
}

TEST(RemoteControlControls, TheDigitalPStepsItsStoredProgramAlone)
{
    // Type 2 refuses "BV" and "BR" while its program runs: Next and Prior are shown disabled,
    // and the decision tells that their keys would have acted.
    TControlStateInput in = ProgramMode(stRunning);
    in.ProjectorType = 2;
    in.ProgNo = 5;
    in.PriorEnabled = true;
    in.StepPauses = true;
    TControlStates c = DecideControlStates(in);
    EXPECT_EQ(Spots(c), (std::vector<int>{rcFocusForward, rcFocusBackward, rcEnd, rcMemo}));
    EXPECT_TRUE(c.NextRefused);
    EXPECT_TRUE(c.PriorRefused);
    EXPECT_FALSE(c.Blink) << "a key that cannot be pressed does not call for it";
    // Outside a pause Prior was off anyway.
    in.StepPauses = false;
    c = DecideControlStates(in);
    EXPECT_TRUE(c.NextRefused);
    EXPECT_FALSE(c.PriorRefused);
    EXPECT_TRUE(c.HotSpots[rcStopGo]);

    // Halted on a null row, Next restarts the projector with "GO:": usable.
    in.HaltedAtNullRow = true;
    c = DecideControlStates(in);
    EXPECT_TRUE(c.HotSpots[rcNext]);
    EXPECT_FALSE(c.NextRefused);

    // The other types, a run that is not the projector's, and the ready show keep Next.
    const struct {
        const char* what;
        int type;
        TRemoteControlMode mode;
        TShowState state;
        bool connected;
    } usable[] = {
        {"type 1 in a run", 1, rmProgram, stRunning, true},
        {"type 0 in a run", 0, rmProgram, stRunning, true},
        {"type 2 before the start", 2, rmProgram, stReady, true},
        {"type 2 after the end", 2, rmProgram, stEnded, true},
        {"type 2 in a simulation", 2, rmSimulation, stRunning, false},
    };
    for (const auto& u : usable) {
        TControlStateInput k = ProgramMode(u.state);
        k.ProjectorType = std::uint8_t(u.type);
        k.Mode = u.mode;
        k.Connected = u.connected;
        k.ProgNo = 5;
        k.StepPauses = true;
        const TControlStates d = DecideControlStates(k);
        EXPECT_TRUE(d.HotSpots[rcNext]) << u.what;
        EXPECT_FALSE(d.NextRefused) << u.what;
    }
}

TEST(RemoteControlControls, LiveManualAndNoMode)
{
    TControlStateInput live;
    live.Mode = rmLive;
    live.Connected = true;
    live.ShowBlink = true;
    live.StartNumber = TStartNumberKind::MagSlideNo;
    TControlStates c = DecideControlStates(live);
    EXPECT_EQ(Spots(c), (std::vector<int>{1, 2, 3, 8, 9, 10, 11}));
    EXPECT_TRUE(c.OK && c.Blink && c.MagSlideEdits && c.RadioStartMagSlideNo && c.EditStartMagSlide);
    EXPECT_FALSE(c.TransferModuleProjector || c.TransferProjectorTimeline || c.GlobalBrightness);
    // A slide in the projector: no closing, the magazine/slot start edits locked.
    live.LiveMagNo = 2;
    live.LiveSlideNo = 7;
    c = DecideControlStates(live);
    EXPECT_FALSE(c.OK || c.RadioStartMagSlideNo || c.EditStartMagSlide);

    TControlStateInput manual;
    manual.Mode = rmManual;
    manual.Connected = true;
    c = DecideControlStates(manual);
    EXPECT_EQ(Spots(c), (std::vector<int>{1, 2, 3, 8, 9, 10, 11}));
    EXPECT_TRUE(c.OK && c.ProjectorButtons && c.TransferModuleProjector);
    EXPECT_FALSE(c.GeneralOptions || c.TransferTimelineProjector || c.Blink);

    const TControlStates none = DecideControlStates(TControlStateInput{});
    EXPECT_TRUE(Spots(none).empty());
    EXPECT_TRUE(none.OK);
    EXPECT_FALSE(none.ProjectorButtons || none.LinkOptions || none.GeneralOptions || none.Blink);
}

TEST(RemoteControlControls, OptionsFollowCheckStateAndLink)
{
    TControlStateInput in;
    in.Mode = rmSimulation;
    in.Checked = true;
    in.TimelineInfo = TTimelineInfoOption::Off;
    TControlStates c = DecideControlStates(in);
    EXPECT_TRUE(c.FadingFrameCount && c.GeneralOptions);
    EXPECT_FALSE(c.DispScreenSimulation || c.TimelineInfoDetails || c.LinkOptions);
    in.ShowState = stReady;
    in.TimelineInfo = TTimelineInfoOption::WithoutPreview;
    c = DecideControlStates(in);
    EXPECT_TRUE(c.DispScreenSimulation && c.TimelineInfoDetails);
    EXPECT_FALSE(c.FadingFrameCount || c.ShowSlidesWithText);
    in.DispScreenSimulationChecked = true;
    EXPECT_TRUE(DecideControlStates(in).ShowSlidesWithText);
}

TEST(RemoteControlControls, ProgramModeRunningAsATable)
{
    for (TRemoteControlMode mode : {rmNone, rmSimulation, rmManual, rmLive, rmProgram})
        for (int s = stIdle; s <= stEnded; ++s)
            for (bool visible : {false, true}) {
                const bool expected = visible && mode == rmProgram && (s == stRunning || s == stPaused);
                EXPECT_EQ(IsProgramModeRunning(visible, mode, TShowState(s)), expected)
                    << int(mode) << " " << s << " " << visible;
            }
}

TEST(RemoteControlControls, HotSpotCircles)
{
    const TRCButtonCircle next = RCButtonCircle(RCButtonGeometry(rcNext), QSize(150, 360));
    EXPECT_EQ(next.CentreX, 118);
    EXPECT_EQ(next.CentreY, 86);
    EXPECT_EQ(next.Radius, 17);  // 16.5 rounded up
    EXPECT_TRUE(next.Contains(118, 86));
    EXPECT_TRUE(next.Contains(118 + 17, 86));  // on the circle
    EXPECT_TRUE(next.Contains(118, 86 - 17));
    EXPECT_FALSE(next.Contains(118 + 17, 87));
    EXPECT_FALSE(next.Contains(118 + 12, 86 + 13));  // 144 + 169 > 289
    // Scaled to twice the size, and an empty background.
    const TRCButtonCircle big = RCButtonCircle(RCButtonGeometry(rcNext), QSize(300, 720));
    EXPECT_EQ(big.CentreX, 236);
    EXPECT_EQ(big.Radius, 33);
    EXPECT_EQ(RCButtonCircle(RCButtonGeometry(rcNext), QSize()).Radius, 0);
    EXPECT_EQ(RCButtonImageOrigin(next, QSize(35, 35)), QPoint(118 - 17, 86 - 17));
}

TEST(RemoteControlControls, ImageChoice)
{
    struct Case {
        int number;
        bool enabled, pressed, blink;
        TRCButtonImage image;
    };
    using I = TRCButtonImage;
    const Case cases[] = {
        {rcNext, true, true, true, I::Pressed},     {rcNext, true, false, true, I::Highlighted},
        {rcNext, true, false, false, I::Released},  {rcNext, false, true, true, I::Disabled},
        {rcNext, false, false, false, I::Disabled}, {rcPrior, true, false, true, I::Released},
        {rcStopGo, true, true, false, I::Pressed},  {rcStopGo, false, true, false, I::Disabled},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ChooseRCButtonImage(k.number, k.enabled, k.pressed, k.blink), k.image)
            << k.number << k.enabled << k.pressed << k.blink;
}

} // namespace
