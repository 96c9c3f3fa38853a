#include "projector/RemoteControlControls.h"

#include "app/Numbers.h"

#include <cstdint>

TControlStates DecideControlStates(const TControlStateInput& in)
{
    TControlStates c;
    const TShowState s = in.ShowState;
    const bool k = in.Connected, checked = in.Checked, live = in.Mode == rmLive;
    const bool runningOrTransfer = s == stTransfer || s == stRunning || s == stPaused;
    const bool startAllowed =
        checked && (s == stReady || s == stRunning || s == stEnded) && in.ProgNo < in.ProgStepCount;
    const bool liveNoSlot = live && in.LiveMagNo == 0 && in.LiveSlideNo == 0;
    const bool ready = s >= stReady;

    // A cancelled transfer runs until it sees the cancel: no second transfer meanwhile. Nor one
    // while a start is under way: the start lets events through as it waits for the projector.
    const bool transferAllowed = !runningOrTransfer && s != stCancelTransfer && !in.StartInProgress;
    c.TransferTimelineProjector = c.TransferProjectorModule = checked && transferAllowed;
    // A connected projector's memory is read whether or not "VirtualProjector.dat" exists.
    c.TransferProjectorTimeline = transferAllowed && !live && (k || in.VirtualFileHasContent);
    c.TransferModuleProjector = transferAllowed && !live;

    c.RadioStartProgNo = c.RadioStartMagNo = startAllowed;
    c.RadioStartMagSlideNo = startAllowed || liveNoSlot;
    c.RadioStartSlideNoAbs = startAllowed && (in.MagTypeMix == 10 || in.MagTypeMix == 15 || !in.UseOnlyLowSlideNosAbs);
    c.EditStartProgNo = c.RadioStartProgNo && in.StartNumber == TStartNumberKind::ProgNo;
    c.EditStartMagNo = c.RadioStartMagNo && in.StartNumber == TStartNumberKind::MagNo;
    c.EditStartSlideNoAbs = c.RadioStartSlideNoAbs && in.StartNumber == TStartNumberKind::SlideNoAbs;
    c.EditStartMagSlide = (startAllowed && in.StartNumber == TStartNumberKind::MagSlideNo) || liveNoSlot;

    c.DispMagChange = c.ShowTimelineGraph = checked && ready;
    c.DispScreenSimulation = checked && ready && !k;
    c.ShowSlidesWithText = c.DispScreenSimulation && in.DispScreenSimulationChecked;
    c.FadingFrameCount = checked && !ready && !k;
    c.GeneralOptions = checked;
    c.TimelineInfoDetails = c.GeneralOptions && in.TimelineInfo != TTimelineInfoOption::Off;
    c.LinkOptions = c.ProjectorButtons = k;
    c.Restart = checked && (s == stReady || s == stEnded) && !in.StartInProgress;
    c.GlobalBrightness = in.Mode == rmProgram;
    c.ProgNoEdit = checked && ready;
    c.MagSlideEdits = (checked && ready) || live;
    // A cancelled transfer still runs until it sees the cancel: the window stays open as in
    // stTransfer.
    // The start under way too: closed meanwhile, the window would leave the projector started.
    c.OK = live ? (in.LiveMagNo == 0 && in.LiveSlideNo == 0)
                : !(runningOrTransfer || s == stCancelTransfer || in.StartInProgress);

    // The hot spots.
    const bool manual = !checked && k;
    const bool running = checked && s == stRunning;
    const bool runStep = running && !in.BothTracksFollow;
    auto& h = c.HotSpots;
    h[rcStopGo] = manual || (checked && s == stPaused) || (runStep && !in.StepPauses);
    h[rcFocusForward] = h[rcFocusBackward] = k;
    h[rcEnd] = h[rcMemo] = manual || running;
    // A start under way can be ended before it runs.
    h[rcEnd] = h[rcEnd] || (checked && in.StartInProgress);
    // A start under way lets events through while it waits for the projector: a second Next then
    // would start the show a second time over the first.
    h[rcNext] = manual || (checked && (s == stReady || s == stEnded) && !in.StartInProgress) ||
                (runStep && in.ProgNo < in.ProgStepCount && (k || in.StepPauses));
    h[rcPrior] = manual || (runStep && in.ProgNo > 1 && !in.PrevStepIsNullRow && in.PriorEnabled && in.StepPauses);
    // Only a halt on a null row is restarted from here (with "GO:"), a step the projector runs is not.
    const bool projectorSteps = in.ProjectorType == 2 && k && in.Mode == rmProgram &&
                                (s == stRunning || s == stPaused) && !in.HaltedAtNullRow;
    if (projectorSteps) {
        c.NextRefused = h[rcNext];
        c.PriorRefused = h[rcPrior];
        h[rcNext] = h[rcPrior] = false;
    }

    c.Blink = in.ShowBlink && h[rcNext] &&
              (s == stReady || s == stEnded || (s == stRunning && in.StepPauses) || live);
    return c;
}

bool IsProgramModeRunning(bool remoteControlVisible, TRemoteControlMode mode, TShowState state)
{
    return remoteControlVisible && mode == rmProgram && (state == stRunning || state == stPaused);
}

TRCButtonGeometry RCButtonGeometry(int number)
{
    static constexpr TRCButtonGeometry table[RCButtonCount] = {
        {37, 42, 25},  {57, 99, 25},  {38, 128, 25}, {38, 209, 34}, {60, 175, 25}, {77, 148, 20},
        {38, 285, 25}, {41, 326, 25}, {118, 86, 33}, {120, 129, 20}, {119, 172, 24},
    };
    return number >= 1 && number <= RCButtonCount ? table[number - 1] : TRCButtonGeometry{0, 0, 0};
}

TRCButtonImage ChooseRCButtonImage(int number, bool enabled, bool pressed, bool blinkPhase)
{
    if (!enabled)
        return TRCButtonImage::Disabled;
    if (pressed)
        return TRCButtonImage::Pressed;
    return number == rcNext && blinkPhase ? TRCButtonImage::Highlighted : TRCButtonImage::Released;
}

bool TRCButtonCircle::Contains(int x, int y) const
{
    const std::int64_t dx = x - CentreX, dy = y - CentreY, r = Radius;
    return dx * dx + dy * dy <= r * r;
}

TRCButtonCircle RCButtonCircle(const TRCButtonGeometry& g, QSize background)
{
    const double relX = g.A / 150.0, relY = g.B / 360.0, relRadius = g.C * 0.5 / 150.0;
    return {RoundToInt(background.width() * relX), RoundToInt(background.height() * relY),
            RoundToInt(background.width() * relRadius)};
}

QPoint RCButtonImageOrigin(const TRCButtonCircle& circle, QSize image)
{
    return {circle.CentreX - image.width() / 2, circle.CentreY - image.height() / 2};
}
