#pragma once
// What the remote control lets the user press: the enabled state of every control and hot spot,
// and whether the Next key blinks, decided from a snapshot of the run state, the show and the
// options. The window applies the result (TFormRemoteControl::EnableControls); the hot spots'
// geometry and the choice of their images are here too.

#include "projector/RemoteControlState.h"

#include <QPoint>
#include <QSize>
#include <array>
#include <cstdint>

// Which start-number radio button is checked.
enum class TStartNumberKind : std::uint8_t { ProgNo, MagNo, MagSlideNo, SlideNoAbs };

// Three states of the ticker option: no info, info without preview, info with preview.
enum class TTimelineInfoOption : std::uint8_t { Off, WithoutPreview, WithPreview };

struct TControlStateInput {
    TRemoteControlMode Mode = rmNone;
    TShowState ShowState = stIdle;
    bool Connected = false;
    bool Checked = false;             // the timeline has passed the check
    int ProgNo = 0, ProgStepCount = 0;
    int LiveMagNo = 0, LiveSlideNo = 0;
    bool PriorEnabled = false;
    // The current step pauses: its Pause flag with a link, else the pause flag of the graph's
    // current simulation frame.
    bool StepPauses = false;
    bool PrevStepIsNullRow = false;   // step ProgNo - 1 is a null row
    bool BothTracksFollow = false;    // both audio tracks follow the run
    std::uint8_t MagTypeMix = 0;
    bool UseOnlyLowSlideNosAbs = false;
    bool ShowBlink = false;
    bool VirtualFileHasContent = false;  // "VirtualProjector.dat" exists and is not empty
    TStartNumberKind StartNumber = TStartNumberKind::ProgNo;
    TTimelineInfoOption TimelineInfo = TTimelineInfoOption::Off;
    bool DispScreenSimulationChecked = false;
    std::uint8_t ProjectorType = 0;   // "ProjType"
    // A program run stands on the null row it halted at: Next restarts the projector there.
    bool HaltedAtNullRow = false;
    // A start from the PC is under way (its prompts and queries let events through): End stops
    // it, and nothing closes the window or begins a transfer meanwhile.
    bool StartInProgress = false;
};

// The hot spots 1..11 of the remote-control picture.
constexpr int RCButtonCount = 11;
enum TRCButtonNumber : int {
    rcStopGo = 1, rcFocusForward = 2, rcFocusBackward = 3, rcEnd = 8, rcNext = 9, rcPrior = 10, rcMemo = 11
};

struct TControlStates {
    bool TransferTimelineProjector = false, TransferProjectorModule = false;
    bool TransferProjectorTimeline = false, TransferModuleProjector = false;
    bool RadioStartProgNo = false, RadioStartMagNo = false, RadioStartMagSlideNo = false,
         RadioStartSlideNoAbs = false;
    bool EditStartProgNo = false, EditStartMagNo = false, EditStartMagSlide = false,
         EditStartSlideNoAbs = false;
    bool DispMagChange = false;          // dialog and hint check boxes
    bool ShowTimelineGraph = false;
    bool DispScreenSimulation = false;
    bool ShowSlidesWithText = false;
    bool FadingFrameCount = false;
    bool GeneralOptions = false;         // ticker, hide main form, blink, dialogs, positions
    bool TimelineInfoDetails = false;    // bold font, soft scrolling, font size
    bool LinkOptions = false;            // screen saver, audio after entry, monitor, End key
    bool ProjectorButtons = false;       // reset, PC mode, status, autofocus, operation mode
    bool Restart = false;
    bool GlobalBrightness = false;
    bool ProgNoEdit = false;
    bool MagSlideEdits = false;          // the magazine and slot numbers of the program status
    bool OK = false;                     // also the window's cancel button (Escape) exactly then
    std::array<bool, RCButtonCount + 1> HotSpots{};  // index 1..11
    bool Blink = false;                  // the blink timer runs
    // The digital P (type 2) runs its stored program on its own: the link refuses "BV" and "BR",
    // so Next and Prior are shown disabled. These tell where one of them would be usable
    // otherwise: its keys still go on to the refusal, which tells the user to step at the
    // projector.
    bool NextRefused = false, PriorRefused = false;
};

TControlStates DecideControlStates(const TControlStateInput& in);

// A program run is followed: the window is shown in program mode and runs or pauses.
bool IsProgramModeRunning(bool remoteControlVisible, TRemoteControlMode mode, TShowState state);

// The reference picture's geometry of hot spot n (1..11): centre (a, b) on 150 x 360, diameter c.
struct TRCButtonGeometry {
    int A, B, C;
};
TRCButtonGeometry RCButtonGeometry(int number);

// Which of a hot spot's four images it shows.
enum class TRCButtonImage : std::uint8_t { Pressed, Released, Highlighted, Disabled };
TRCButtonImage ChooseRCButtonImage(int number, bool enabled, bool pressed, bool blinkPhase);

// One hot spot's circle in the scaled background.
struct TRCButtonCircle {
    int CentreX = 0, CentreY = 0, Radius = 0;
    bool Contains(int x, int y) const;
};
// The circle of (a, b, c) on a background of the given size (halves rounded up).
TRCButtonCircle RCButtonCircle(const TRCButtonGeometry& g, QSize background);
// Where an image is drawn: its top-left corner, centred on the circle (halves toward zero).
QPoint RCButtonImageOrigin(const TRCButtonCircle& circle, QSize image);
