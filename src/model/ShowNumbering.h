#pragma once
// How the projector counts: the absolute slide number of a slot and the three-digit
// special-function code of a step. Both are shared formats of the projector link, the
// RozAzuv files and the timeline check, so they live here as plain functions of their inputs;
// the show model calls them with the show's mix and the settings.

#include "app/CodeTypes.h"

#include <functional>

// The absolute slide number of slot (magNo, slideNo).
//   mix            the show's stored magazine-type mix (8..18)
//   useOnlyLow     the setting "UseOnlyLowSlideNosAbs"
//   slotCountOfMag the slot count of magazine i's type (read only for the mixed mixes 16..18)
// 0 for a null row (slideNo 0). The coupled mixes 10 and 15 number every slot without a gap and
// never wrap; all others wrap below 1000. A mix outside 8..18 gives the slot number.
int CalcSlideNoAbs(int magNo, int slideNo, int mix, bool useOnlyLow,
                   const std::function<int(int magNo)>& slotCountOfMag);

// One step's special function as the projector code carries it.
struct TSpecialFunction {
    TLightFunction Light = 0;
    TMechFunction Mech = 0;
    int SpecialTimer = 1; // parameter of light functions 1 and 2
    int Counter = 1;      // parameter of light functions 3, 4 and 5
    bool operator==(const TSpecialFunction&) const = default;
};

// Builds the code 0..999 of a step for a projector type.
// Types 0 and 1: 100 * mech + 10 * light + the light function's parameter.
// Type 2 knows one code per function: mechanical function 1 is the code 1 alone (the projector
// has no code for it together with a light function, so the light function is dropped; adding
// the parameter to it would give codes that read back as no function at all); light functions
// 1..6 have codes 40, 30, 20, 20, 10, 300 plus a parameter step.
int EncodeSpecialFunction(int projectorType, TLightFunction light, TMechFunction mech,
                          int specialTimer, int counter);

// Takes a code apart; the result starts as no function, minSpecialTimer and counter 1, which
// is also the answer for a code that fits no rule.
TSpecialFunction DecodeSpecialFunction(int projectorType, int minSpecialTimer, int code);

// Standing times travel as whole tenths of a second: seconds * factor = tenths.
inline double GetTimerFactor() { return 10.0; }
