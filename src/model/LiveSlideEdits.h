#pragma once
// The show edits of live mode, without the remote control: while the projector is driven by
// hand, the slot in the projector is inserted into or appended to the timeline, taken out of the
// timeline or out of its magazine, or given its format and comment. Every write goes through the
// visible tables and their rules, as the user's own edits in the grids would: each adding, deleting
// and field write is an undo step of its own.

#include "app/Records.h"

#include <QString>
#include <cstdint>

class TTableRules;

// The live-edit codes of the Memo key.
enum TLiveEditCode : std::uint8_t {
    lcWindowOnly = 0,              // only the properties window
    lcInsert = 1,            // the slot as a new step before the current step
    lcAppend = 2,            // the slot as a new step at the end of the timeline
    lcRemoveStep = 3,        // the slot's step out of the timeline
    lcRemoveSlide = 4,       // the slot's step out of the timeline, the slot no longer occupied
    lcProperties = 5,        // the slot's format and comment
    lcLandscape = 6,         // the current step's slide becomes landscape
    lcPortrait = 7,          // the current step's slide becomes portrait
};

// What a live edit works on: the slot in the projector (its magazine possibly corrected in the
// properties window) and the format and comment entered for it.
struct TLiveSlideEdit {
    std::uint8_t Code = lcWindowOnly;
    TSlidePos Slot;
    std::uint8_t SlideFormat = 0;
    QString SlideComment;
};

// The properties window's action text of codes 1 to 5; empty for the others.
QString LiveEditActionText(std::uint8_t code);
extern const char* const LiveSlideNotInTimeline;   // "Das Dia befindet sich nicht in der Timeline!"
extern const char* const LiveSlotNotOccupied;      // "Das Dia-Fach im Magazin ist nicht belegt!"

// Makes the edit. Codes 1 to 5 first move the slide editor to the slot (the timeline keeps its
// step); at a slot the show does not have they change nothing and a warning says why. Codes 6
// and 7 act on the slot of the timeline's current step and leave the edit's slot as it is.
void ApplyLiveEdit(TTableRules& rules, const TLiveSlideEdit& edit);
