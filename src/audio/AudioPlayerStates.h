#pragma once
// The audio player's enabled states and caption as a plain function of what the window reads:
// which of each track's controls may be used, the close button and the caption.

#include <QString>

struct TAudioPlayerSnapshot {
    // The timeline editor's current step has no audio copy on the track (AudioAliasName empty).
    bool StepWithoutFile[2] = {true, true};
    int TimelineCheckWarningCount = 0;
    bool RemoteControlShown = false;
    bool RemoteControlRunning = false; // show state 4
    bool GraphShown = false;
    bool GraphSimulationMode = false;
    bool GraphRunStarted = false;
    bool GraphRunEnding = false;
    // The track holds a program-controlled recording that waits to be accepted (the recorder has
    // stopped it and it is loaded into the track it was made for).
    bool RecordingWaits[2] = {false, false};
    // The play-list window is shown and not closing; it has a checked entry.
    bool PlayListInUse = false;
    bool PlayListHasCheckedEntry = false;
    bool TimelineEmpty = true;
    bool Loaded[2] = {false, false};
    bool Playing[2] = {false, false};
    bool Paused[2] = {false, false};
    bool QuickStartChecked[2] = {false, false};
    bool LoopingChecked[2] = {false, false};
    bool NormalizeChecked[2] = {true, true};
    bool Shuffling[2] = {false, false};
    int ShuffleCount[2] = {0, 0};
    QString FileName[2];
    QString VersionText;
};

struct TAudioTrackControlStates {
    bool UncheckQuickStart = false; // done before the rest is decided
    bool QuickStart = false;
    bool File = false;
    bool Play = false;
    bool Pause = false;
    bool PauseDown = false;
    bool Stop = false;
    bool Positions = false;  // start, stop and full-length buttons
    bool SyncPoint = false;
    bool Looping = false;
    bool Loaded = false;     // tags, up-down, sound button, level panel, volume track bar
    bool Normalize = false;
    bool Scale = false;
    bool MenuOpenAudioFile = false;
    bool MenuOpenFromTimeline = false;
    bool MenuSaveToTimeline = false;
    bool MenuCloseAudioFile = false;
    bool MenuEditPlayList = false;
    bool MenuLoadPlayList = false;
    QString PaintBoxHint;
};

struct TAudioPlayerStates {
    TAudioTrackControlStates Track[2];
    bool CloseButton = false;
    QString Caption;
};

extern const QString AudioPlayerCaption; // "Vodir-Aridor Uvuzizivedod"

TAudioPlayerStates DecideAudioPlayerStates(const TAudioPlayerSnapshot& s);
