#pragma once
// The values a projector type takes in its program memory, as one rule for everything that
// judges a step: the transfer refuses a timeline that breaks it, the timeline check reports each
// step that breaks it, and the timeline grid paints a standing time that breaks it red. The
// limits are those the settings record holds for the configured type (SetProjectorLimits);
// times are compared as they go into a program line, in tenths of a second.

#include "app/CodeTypes.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class TDefaultValues;
class TShowTables;

// The limited values of a program step, in the order they are judged.
enum class TLimitedValue : std::uint8_t { ProgNo, SlideNoAbs, Timer, Dissolve, Brightness, SpecialTimer, Counter };

// A value outside the limits: the field as the timeline names it, the value and what the type
// allows, as shown to the user ("Standzeit", "4,0 sec", "0,0 sec oder 5,5 bis 600,0 sec").
struct TLimitViolation {
    TLimitedValue Kind = TLimitedValue::Timer;
    QString Field;
    QString Value;
    QString Allowed;
};

// What a step holds of the limited values; the light function of the next step (0 after the
// last) decides whether its standing time may lie below the shortest one.
struct TStepLimitValues {
    int SlideNoAbs = 0;
    double Timer = 0.0;
    double Dissolve = 0.0;
    int Brightness = 0;
    TLightFunction LightFunction = 0;
    TLightFunction NextLightFunction = 0;
    int SpecialTimer = 0;
    int Counter = 0;
};
TStepLimitValues ReadStepLimitValues(TShowTables& tables, int n);

// A standing time of 0 is a pause and always fits; below the shortest standing time a fade-in
// and the step it fades into may go (the fastest sequence of fade-ins).
std::optional<TLimitViolation> StandingTimeViolation(const TStepLimitValues& step, const TDefaultValues& limits);
// Every value of the step outside the limits: the absolute slide number, the standing time, the
// dissolve, the brightness and, where its light function uses them, the effect standing time
// and counter.
std::vector<TLimitViolation> StepLimitViolations(const TStepLimitValues& step, const TDefaultValues& limits);
// More steps than the program memory holds.
std::optional<TLimitViolation> ProgStepCountViolation(int count, const TDefaultValues& limits);

// The highest global brightness the steps allow, M = floor(Bmax * 100 / H) * 0.01 for the
// brightest step H and the type's maximum Bmax; nothing when every step has brightness 0 (no
// limit then).
std::optional<double> MaxGlobalBrightness(int highestBrightness, int maxBrightness);

// The global brightness the program works with: the bound the show's steps allow
// (MaxGlobalBrightness; 1.00 when no step is lit or the timeline is closed) and the stored
// "GlobalBrightness" within it. The windows show Factor, the footer counts with it and the
// projector gets it; the stored factor itself stays as it is.
struct TGlobalBrightness {
    double Bound = 1.0;
    double Factor = 1.0;
};
TGlobalBrightness EffectiveGlobalBrightness(TShowTables& tables, const TDefaultValues& settings);
