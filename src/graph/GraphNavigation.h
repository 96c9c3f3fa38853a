#pragma once
// What the timeline graph window decides when the user works in the built graph, without the
// window: the selection highlight, the scrolling to the current step, the run start, the step a
// left click picks, the menu a right click opens, where a key or the wheel goes, the status
// texts, the step label, and the colour and font-size settings of the graph's options menu.

#include "graph/GraphCanvas.h"
#include "graph/TimelineGraph.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// ---- selection -----------------------------------------------------------------------------------

enum class THighlightForm : std::uint8_t { Rectangle, Polygon };

// The highlight of a step's curve, a transient mark: pen in the contrast colour of the ground,
// width 2, hatched diagonally across in the ground's colour. The rectangle covers the light band
// over the curve's width; the polygon runs through the curve's points (a null row: its base line
// and a box 100 rows above it).
TGraphMark HighlightMark(const LightCurve& curve, THighlightForm form, std::uint32_t background);

// The horizontal scroll position that shows step n (an unchanged position when the picture fits
// the box): step 1 at the left end, the last step at the right end, the curve centred while the
// projector link is active, else kept in view with a margin of 25 columns.
struct TGraphScrollInput {
    int Step = 0, LastProgNo = 0;
    int Left = 0, Right = 0; // the curve's columns
    int Position = 0, Range = 0, BoxWidth = 0, PictureWidth = 0;
    bool LinkActive = false;
};
int GraphScrollPosition(const TGraphScrollInput& in);

// Where the next run starts when the current step is n: n itself, an embedded light function's
// embedding step unless the remote control is shown; nothing for the first step's dummy, the
// last step (the closing null row) or a step out of range.
std::optional<int> RunStartStep(TTimelineGraph& graph, int n, bool remoteControlShown);

// The step a left click at column x picks (0: none), updating the alternating pick: repeated
// clicks where an embedded curve lies inside its embedding curve pick the inner and the outer
// step in turn.
int PickStep(TTimelineGraph& graph, int x, bool& alternatePick);

// The column of a click on the picture: the scroll box's client column plus the scroll position,
// less half the difference when the picture is narrower than the image and shown centred.
int PickColumn(int clientColumn, int scrollPosition, int pictureWidth, int imageWidth);

// ---- right click ---------------------------------------------------------------------------------

enum class TGraphMenu : std::uint8_t { Options, Light, AudioTrack1, AudioTrack2 };
// The menu a right click at row y opens: the top strip the options, then the light band, then
// the audio bands (track 1 starts at row a1, track 2 at row a2) by which tracks hold audio files.
TGraphMenu GraphMenuAtRow(int y, bool audioOnTrack1, bool audioOnTrack2, int a1, int a2);

QString OptionsMenuCaption();                               // "===== Allgemeine Einstellungen ====="
QString LightMenuCaption(int currentProgNo);                // "===== Licht-Kurven, Programm-Nummer: 7 ====="
QString AudioMenuCaption(int track, int currentProgNo);     // "===== Audio-Spur: 2, Programm-Nummer: 7 ====="

// ---- keys and wheel ------------------------------------------------------------------------------

enum class TGraphKeyCommand : std::uint8_t {
    None,
    NextStep,       // the visible timeline one step on
    PriorStep,
    FirstStep,
    LastStep,
    FiveForward,    // min(current + 5, last)
    FiveBack,       // current - 5 when that is above 1, else 1
    SimulationNext, // the run's actions
    SimulationPrev,
    SimulationPause,
    SimulationEnd,
    ToRemoteControl, // the key (Key, Modifiers of the decision) to the remote control
    ToPlayer,        // the key to the audio player
    ToRecorder,      // the key to the audio recorder
};

struct TGraphKeyInput {
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    bool RunStarted = false;
    bool RemoteControlExists = false, RemoteControlShown = false;
    bool PlayerShown = false;
    // The recorder records a program-controlled recording (recording or paused): End is its Stop.
    bool ProgramRecording = false;
    // The run's actions enabled.
    bool NextEnabled = false, PrevEnabled = false, PauseEnabled = false, EndEnabled = false;
};
struct TGraphKeyDecision {
    TGraphKeyCommand Command = TGraphKeyCommand::None;
    // The key handed on (Ctrl+PgUp goes to the remote control as a plain PgUp).
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    bool Consumed = false;
    bool operator==(const TGraphKeyDecision&) const = default;
};
// Where a key goes (after the multimedia keys were mapped).
TGraphKeyDecision DecideGraphKey(const TGraphKeyInput& in);
// The key a wheel turn stands for: up Right, down Left; with Ctrl PgUp and PgDn. The key goes on
// with no modifiers.
int WheelKey(bool up, Qt::KeyboardModifiers modifiers);

// ---- status bar and label ------------------------------------------------------------------------

// "Zeitachse: 00:00:12,5 ( 12,5 sec )" from the formatted time and the seconds.
QString TimeReadoutText(const QString& formattedTime, double seconds);
// "PN: 12, MN: 2, BN: 37".
QString StepLabelText(int progNo, int magNo, int slideNoAbs);

// ---- colours and font size -----------------------------------------------------------------------

// The colour dialog's 16 custom colours from "CustomColors": entry k is the 13 characters from
// character 14k + 1, "Color" + letter + "=" + six hex digits of 0x00BBGGRR; an entry that is
// missing or unreadable is white.
std::array<std::uint32_t, 16> CustomColorsOfText(const QString& text);
// The 16 entries back, separated by one blank ("ColorA=e0e0e0 ColorB=404040 ...").
QString CustomColorsText(const std::array<std::uint32_t, 16>& colours);

// The graph's font sizes: what the input box accepts and how a stored value is drawn.
constexpr int MinGraphFontSize = 6;
constexpr int MaxGraphFontSize = 24;
// The size a text of the input box gives; nothing when it is no whole number in range.
std::optional<int> ParseGraphFontSize(const QString& text);
int ClampGraphFontSize(int stored);
QString GraphFontSizeRangeMessage(); // "Die Schriftgröße muss zwischen 6 und 24 liegen!"
