#pragma once
// The arithmetic and the decisions of the program-step field rules, without tables: the
// roundings the Rollei type-2 projectors need, and whether a light function may be chosen
// for a step, with the exact message when not.

#include "app/CodeTypes.h"

#include <QString>

// ---- projector type 2 -----------------------------------------------------------------------

// Brightness: only 0, 80, 90 and 100 % are possible.
bool IsBrightnessPossibleType2(int percent);
int RoundBrightnessType2(int percent);
extern const char* const BrightnessType2Message;

// Dissolve: only multiples of 0.5 s; halves round upward (1.25 -> 1.5).
double RoundDissolveType2(double seconds);
bool IsDissolvePossibleType2(double seconds);
extern const char* const DissolveType2Message;

// Special timer: only 2, 4 and 8 s.
bool IsSpecialTimerPossibleType2(int seconds);
int RoundSpecialTimerType2(int seconds);
extern const char* const SpecialTimerType2Message;

// Standing time 0 without a pause is reserved for audio sync points.
extern const char* const TimerZeroWithoutPauseMessage;

// The slot a step should show does not exist, or is empty.
extern const char* const NoSuchSlotMessage;
extern const char* const SlotNotOccupiedMessage;

// ---- light functions ------------------------------------------------------------------------

// The step whose magazine a light function on step n is checked against: for a fade-in (1)
// the step the fade-in run builds on (`fadeInBase`, the step before the whole run), for the
// other effects the step just before n; 0 for a normal dissolve.
int LightFunctionReferenceStep(int code, int n, int fadeInBase);

// The magazine test: the effect's two slides lie in one magazine, or the show uses only
// coupled magazines (mix 10 or 15), whose pairs the projector can reach.
bool LightFunctionMagazinesFit(TMagTypeMix mix, int magNoOfStep, int magNoOfReference);

// The message refusing light function `code` on step n; empty when it is allowed.
// magazinesFit is the magazine test with the reference step.
QString LightFunctionRefusal(int code, int n, bool magazinesFit);
