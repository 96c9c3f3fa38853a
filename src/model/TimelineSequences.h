#pragma once
// Rules over the sequence of program steps that need no table: magazine order, slide order,
// fade-in runs, magazine starts, statistics and extremes. The show model feeds them from its
// tables; tests and later tools feed them plain values. Program numbers run 1..count.

#include "app/CodeTypes.h"
#include "app/Records.h"
#include "app/Vector.h"

#include <QString>
#include <functional>
#include <vector>

// Reads one value of step n (1..count).
using TStepValue = std::function<int(int n)>;

// --- Magazine order -------------------------------------------------------------------------

// How the timeline grid marks a step's MagNo cell after the order test.
enum class TMagOrderMark { None, Yellow, Red };

struct TMagOrderResult {
    bool Ok = true;
    TMagOrderMark Mark = TMagOrderMark::None;
};

// Whether step n may follow step n - 1 as far as magazines go. Only coupled magazines (mix 10
// and 15) may run backwards by one; a step that does so, or repeats a lower magazine after a
// higher one, passes marked yellow when a higher magazine occurs within the 50 steps before.
TMagOrderResult CheckMagazineNumbers(int n, int count, int mix, const TStepValue& magNoOf,
                                     const TStepValue& slideNoOf);
// One of the up to 50 steps before step n has a higher magazine; never for a null row.
bool IsThereHigherMagNoBeforeThisRow(int n, const TStepValue& magNoOf, const TStepValue& slideNoOf);
// The highest magazine among steps 1..n-1, at least 1.
int HighestMagNoBeforeThisRow(int n, const TStepValue& magNoOf);

// --- Slide order ----------------------------------------------------------------------------

// Absolute slot row of each step's slot (0 for a null row), indexed 1..steps.size().
// slotCounts[i] is the slot count of magazine i + 1.
Vector<int> SlidePositionsOfSteps(const std::vector<TSlidePos>& steps,
                                  const std::vector<int>& slotCounts);
// Gap between each step's slot row and that of the nearest earlier step that shows a slide,
// minus 1; 0 for null rows and for a step with no such earlier step. Indexed like the positions.
Vector<int> SlideOrderGaps(const Vector<int>& positions);

// --- Fade-in runs and magazine starts --------------------------------------------------------

// Step n is part of a run of fade-in steps (light function 1) of length two or more.
bool IsInFadeInSequence(int n, int count, const TStepValue& lightFunctionOf);
// The step on which the fade-in run containing n builds (n - 1 when n is in no run).
int FirstStepOfFadeInSequence(int n, int count, const TStepValue& lightFunctionOf);
// No earlier step shows the magazine of step n (true for n < 2).
bool IsFirstProgStepOfMagazine(int n, int count, const TStepValue& magNoOf);

// --- Statistics ------------------------------------------------------------------------------

// The values of one step that the statistics read (track 0 = track 1, 1 = track 2).
struct TStepStatValues {
    bool NullRow = false;
    bool PositionMarker = false;
    int SlideFormat = 0;
    bool Cut = false;
    bool Pause = false;
    int MechFunction = 0;
    int LightFunction = 0;
    bool HasAudioFile[2] = {false, false};
    int AudioFunction[2] = {0, 0};
    bool HasSyncPoint[2] = {false, false};
    bool AudioLooping[2] = {false, false};
};

// The timeline statistics that the footers and the show information show.
struct TTimelineStatistics {
    TFormatCounts StepFormatCounts;
    int PositionMarkerCount = 0;
    int CutCount = 0;
    int PauseCount = 0;
    int MechFunctionCount = 0;
    int LightFunctionCount = 0;
    int AudioFileCount[2] = {0, 0};
    int AudioFunctionCount[2] = {0, 0};
    int AudioSyncPointCount[2] = {0, 0};
    int AudioLoopingCount[2] = {0, 0};

    // Adds one step; null rows count for nothing.
    void Add(const TStepStatValues& step);
    bool operator==(const TTimelineStatistics&) const = default;
};

// --- Extremes --------------------------------------------------------------------------------

// The smallest of the values, searched from 10000 down: 0 when there is none or the smallest
// is 10000 or more (numbers shown to the user never reach that).
int LowestBelow10000(const std::vector<int>& values);
// The largest of the values, at least 0.
int HighestAtLeast0(const std::vector<int>& values);

// --- Times -----------------------------------------------------------------------------------

// The time of day of a date-time value in seconds, to the millisecond.
double DateTimeToSeconds(double dateTime);
double SecondsToDateTime(double seconds);
