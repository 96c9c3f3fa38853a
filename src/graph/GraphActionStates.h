#pragma once
// The timeline graph window's actions and the one rule that enables them, from a snapshot of the
// run, the player, the recorder, the selection and the last right click. The window applies the
// decision (enabled states, pressed tool buttons, hints and pictures) and refreshes the player's
// and the recorder's controls after it.

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

#define CARVELIN_GRAPH_ACTIONS(X)                                                                  \
    X(DrawRectangle) X(DrawPolygon)                                                                \
    X(ScreenSimulationShowHide) X(ScreenSimulationPrev) X(ScreenSimulationNext)                    \
    X(ScreenSimulationPause) X(ScreenSimulationEnd)                                                \
    X(TimelineGraphShowLegend) X(TimelineGraphShowAudioPlayer) X(TimelineGraphShowAudioRecorder)   \
    X(TimelineGraphEditDissolveProperties) X(TimelineGraphSearchAudio) X(TimelineGraphRemoveAudio) \
    X(TimelineGraphPlayAudio) X(TimelineGraphEditAudioProperties)                                  \
    X(TimelineGraphRemoveAudioSyncPoint)                                                           \
    X(SetColorBackground) X(SetColorLightcurveOne) X(SetColorLightcurveTwo)                        \
    X(SetColorLightcurveEmbedded) X(SetDefaultColors) X(SetFontSize)

enum class TGraphActionId : std::uint8_t {
#define X(name) name,
    CARVELIN_GRAPH_ACTIONS(X)
#undef X
        Count
};
constexpr std::size_t GraphActionCount = std::size_t(TGraphActionId::Count);

// The action's name ("SetFontSize"), caption and hint as the window shows them.
QString GraphActionName(TGraphActionId id);
QString GraphActionCaption(TGraphActionId id);
QString GraphActionHint(TGraphActionId id);

struct TGraphActionInput {
    bool Busy = false; // the recorder is shown and records, pauses or previews
    bool Sim = false;  // the screen simulation window is shown
    bool W = false;    // a player track waits for its sync point
    bool F = false;    // the frame at the run cursor is a pause frame
    // The run's clock stands at a pause frame, a sync wait or where a rewind stopped (Pause would
    // let it run past the stop); RewindStop: it stands where a rewind stopped, Next goes on.
    bool Halted = false, RewindStop = false;
    // The clock stands at a sync wait that no sound can end any more (the sound device went
    // away): Next goes on without it.
    bool SoundLostWait = false;
    bool RC = false;   // the remote-control window is shown
    bool SimulationMode = false, RunStarted = false, RunPaused = false, RunEnding = false;
    bool RewindAllowed = false, Rewinding = false;
    bool CurvesExist = false;
    int CurrentProgNo = 0, LastProgNo = 0;
    bool Null = false;        // the current step is a null row
    bool PreviousNull = false; // the step before it is a null row
    bool StepHasAudioFile = false, PlayingStepHasAudioFile = false;
    bool HasSyncPoint = false; // the current step has an audio sync point on a track
    bool AudioPlayerShown = false, AudioRecorderShown = false;
};

struct TGraphActionStates {
    std::array<bool, GraphActionCount> Enabled{};
    bool IsEnabled(TGraphActionId id) const { return Enabled[std::size_t(id)]; }
    // Pressed tool buttons.
    bool SimulationShowHidePressed = false, PausePressed = false, PlayerPressed = false,
         RecorderPressed = false;
    QString SimulationShowHideHint, PlayerHint, RecorderHint;
    int PlayerImage = 8, RecorderImage = 10;
};

// Idle: no remote control shown, no simulation mode, no run.
bool GraphIdle(const TGraphActionInput& in);
TGraphActionStates DecideGraphActionStates(const TGraphActionInput& in);
