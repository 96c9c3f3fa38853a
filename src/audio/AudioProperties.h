#pragma once
// The audio properties of one program step on one audio track ("Audio-Eigenschaften"): the
// function, its fade time and its volume; moving the function with the file that starts there to
// another step; switching a whole audio track (a file with all its functions from its start to
// its end) to the other track. What the window offers, the range a move may go to, where a
// switch may go and the writing of a move, a switch and a change are decided here; the window
// (audio/ui/FormAudioProperties.h) shows them and asks.
//
// Everything is written through TShowTables::SetProgStepField with the field rules detached, so
// no audio rule runs: the audio track checks afterwards report the consequences.

#include "model/DocumentState.h"
#include "model/ShowTables.h"
#include "model/UndoList.h"

#include <QString>
#include <optional>

// What the enabled states depend on.
struct TAudioPropertiesInput {
    int Function = 0;             // the chosen function code
    bool Move = false;            // "Audio-Funktion &verschieben nach ..." ticked
    bool Switch = false;          // "Audio-Spur &wechseln" ticked
    bool Plays[2] = {false, false}; // audio plays at the step on track 1, track 2
    bool SwitchRange = false;     // the shown track has a start at or before the step and an end at or after it
};

struct TAudioPropertiesControls {
    bool ChannelNumber = false;     // ComboBoxChannelNumber
    bool AudioFunction = false;     // ComboBoxAudioFunction
    bool AudioDissolve = false;     // EditAudioDissolve
    bool AudioVolume = false;       // EditAudioVolume
    bool MoveAudioFunction = false; // CheckBoxMoveAudioFunction
    bool ChangeChannel = false;     // CheckBoxChangeChannelNumber
    bool NewProgNo = false;         // EditNewProgNo
    double DissolveMinimum = 0.0;   // 0.1 while the fade time is enabled
    int VolumeMinimum = 0;          // 1 while the volume is enabled
};

TAudioPropertiesControls DecideAudioPropertiesControls(const TAudioPropertiesInput& in);

// Fade time and volume a newly chosen function starts with: the step's dissolve time for a
// function that fades or changes the volume, else 0; the volume 100.
struct TAudioPreset {
    double Dissolve = 0.0;
    int Volume = 100;
};
TAudioPreset AudioFunctionPreset(int code, double stepDissolve);

struct TStepRange {
    int First = 0, Last = 0;
};

// Where a function of step n on the track may move to: 1 .. (step count - 1), narrowed to the
// steps strictly between the neighbouring audio functions of the track.
TStepRange AudioFunctionMoveRange(TShowTables& tables, int n, int track);

// The audio track that plays at step n on the track: from the nearest starting function at or
// before n (1, 5) to the nearest ending function at or after n (2, 6, 11, 13). None when an
// ending function lies before n on the way down, or a starting function or a file after n on
// the way up (the file is not the one at n), or the timeline ends first.
std::optional<TStepRange> AudioSwitchRange(TShowTables& tables, int n, int track);

// The other track is taken somewhere in the range: it has an audio function on a step of the
// range, its audio plays on a step of the range, or the range ends at the end of its step
// (11..15) before the last step and the other track starts at the step after it.
bool AudioSwitchBlocked(TShowTables& tables, const TStepRange& range, int track);

// The confirmed dialog.
struct TAudioPropertiesEdit {
    int ProgNo = 0;
    int Track = 0;          // 0 track 1, 1 track 2
    int Function = 0;       // as chosen
    double Dissolve = 0.0;  // as shown in the fade-time edit
    int Volume = 100;       // as shown in the volume edit
    bool Move = false;      // a move to NewProgNo (which differs from ProgNo)
    int NewProgNo = 0;
    bool Switch = false;
    bool Changed = false;   // function, fade time or volume changed and not cleared by a move
};

enum class TAudioPropertiesRefusal {
    None,
    MoveToNullRow,      // "Die Audio-Funktion kann nicht nach einer Null-Zeile verschoben werden!"
    SwitchOccupied,     // the other track is taken in the range
    SwitchWithoutRange, // the track has no start before or no end after the step
};
QString AudioPropertiesRefusalText(TAudioPropertiesRefusal refusal);

struct TAudioPropertiesResult {
    TAudioPropertiesRefusal Refusal = TAudioPropertiesRefusal::None;
    bool Moved = false, Switched = false, ValuesWritten = false;
    TStepRange Range; // the switched range
    // The step to select afterwards: NewProgNo after a move, else ProgNo.
    int SelectStep = 0;
    bool AnyChange() const { return Moved || Switched || ValuesWritten; }
};

// Writes the dialog's confirmation: a move, else a switch, then the changed values. Each is one
// undo step of the listed rows (a switch with changed values gives two); the values changed
// before a switch go to the track the audio went to. A refusal writes nothing.
TAudioPropertiesResult ApplyAudioProperties(TShowTables& tables, TUndoList& undo, TDocumentState& state,
                                            const TAudioPropertiesEdit& edit);
