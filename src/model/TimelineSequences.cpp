/*
 * Rules and figures for a timeline of steps numbered from 1, worked out from values the caller
 * passes in as look-up functions, vectors or plain numbers. The magazine check colours a step by
 * comparing it with the step before and, for coupled magazines, with a stretch of earlier steps.
 * SlidePositionsOfSteps turns slots into absolute rows, which SlideOrderGaps can then compare.
 * Only the statistics keep state, adding up step by step.
 */
#include "model/TimelineSequences.h"

#include "app/Numbers.h"
#include "model/CodeTables.h"

#include <algorithm>
#include <cmath>

TMagOrderResult CheckMagazineNumbers(int n, int count, int mix, const TStepValue& magNoOf,
                                     const TStepValue& slideNoOf)
{
    TMagOrderResult result;
    if (count <= 0 || n == 1)
        return result;
    const int m = magNoOf(n);
    const int q = magNoOf(n - 1);
    // Going from magazine 3 to 2 is accepted here and marked yellow if the step shows a slide;
    // without coupling it ends red.
    if (IsCoupledMagTypeMix(mix)) {
        // Coupled magazines may also run backwards by one magazine.
        if (q == m + 1 || m == q || m == q + 1) {
            if (IsThereHigherMagNoBeforeThisRow(n, magNoOf, slideNoOf))
                result.Mark = TMagOrderMark::Yellow;
            return result;
        }
    } else if (m == q || m == q + 1) {
        return result;
    }
    result.Ok = false;
    result.Mark = TMagOrderMark::Red;
    return result;
}

bool IsThereHigherMagNoBeforeThisRow(int n, const TStepValue& magNoOf, const TStepValue& slideNoOf)
{
    if (slideNoOf(n) == 0)
        return false;
    const int m = magNoOf(n);
    // Looks back at most 50 steps, so a higher magazine further back goes unnoticed.
    for (int i = n - 1; i >= std::max(n - 50, 1); --i)
        if (magNoOf(i) > m)
            return true;
    return false;
}

int HighestMagNoBeforeThisRow(int n, const TStepValue& magNoOf)
{
    int highest = 1;
    for (int i = 1; i < n; ++i)
        highest = std::max(highest, magNoOf(i));
    return highest;
}

Vector<int> SlidePositionsOfSteps(const std::vector<TSlidePos>& steps,
                                  const std::vector<int>& slotCounts)
{
    Vector<int> positions;
    if (steps.empty())
        return positions;
    positions.Resize(1, int(steps.size()), false);
    for (int n = 1; n <= int(steps.size()); ++n) {
        const TSlidePos& pos = steps[size_t(n - 1)];
        int row = 0;
        // SlideNo 0 means no slide and keeps row 0. With slot counts {80, 80}, slot 5 of magazine
        // 2 lands on row 85.
        if (pos.SlideNo != 0) {
            // Every step, the first included, gets its slot's absolute row.
            row = pos.SlideNo;
            for (int m = 1; m < pos.MagNo && m <= int(slotCounts.size()); ++m)
                row += slotCounts[size_t(m - 1)];
        }
        positions[n] = row;
    }
    return positions;
}

Vector<int> SlideOrderGaps(const Vector<int>& positions)
{
    Vector<int> gaps;
    if (positions.Count() == 0)
        return gaps;
    gaps.Resize(positions.Low(), positions.High(), false);
    int previous = 0; // position of the nearest earlier step that shows a slide; 0 = none yet
    for (int n = positions.Low(); n <= positions.High(); ++n) {
        const int position = positions[n];
        // 0 means the slide follows directly or there is nothing to compare. Positions 5, 0, 8
        // give gaps 0, 0, 2; a repeated slide gives -1, a step back less.
        gaps[n] = (position == 0 || previous == 0) ? 0 : position - previous - 1;
        if (position != 0)
            previous = position;
    }
    return gaps;
}

bool IsInFadeInSequence(int n, int count, const TStepValue& lightFunctionOf)
{
    if (n > 1 && n < count)
        return lightFunctionOf(n) == 1 &&
               (lightFunctionOf(n - 1) == 1 || lightFunctionOf(n + 1) == 1);
    if (n == count && count > 1)
        return lightFunctionOf(n) == 1 && lightFunctionOf(n - 1) == 1;
    return false;
}

// Returns the step before the run, but not below 1 for a step inside one: if steps 4 to 6 have
// function 1 and step 3 does not, step 6 yields 3.
int FirstStepOfFadeInSequence(int n, int count, const TStepValue& lightFunctionOf)
{
    if (!IsInFadeInSequence(n, count, lightFunctionOf))
        return n - 1;
    int i = n - 1;
    while (i > 1 && IsInFadeInSequence(i, count, lightFunctionOf))
        --i;
    return i;
}

bool IsFirstProgStepOfMagazine(int n, int count, const TStepValue& magNoOf)
{
    if (count <= 0)
        return false;
    if (n < 2)
        return true;
    const int m = magNoOf(n);
    if (magNoOf(n - 1) == m)
        return false;
    // A magazine that comes back later is not new: with magazines 1, 2, 1, step 3 finds its number
    // at step 1 and yields false.
    for (int i = 1; i <= count; ++i)
        if (magNoOf(i) == m)
            return i == n;
    return false;
}

// Counts accumulate over calls, so a fresh tally needs a fresh object.
void TTimelineStatistics::Add(const TStepStatValues& step)
{
    if (step.NullRow)
        return;
    if (step.PositionMarker)
        ++PositionMarkerCount;
    switch (step.SlideFormat) {
    case 0: ++StepFormatCounts.Landscape; break;
    case 1: ++StepFormatCounts.Portrait; break;
    case 2: ++StepFormatCounts.Quadratic; break;
    default: break;
    }
    if (step.Cut)
        ++CutCount;
    if (step.Pause)
        ++PauseCount;
    if (step.MechFunction > 0)
        ++MechFunctionCount;
    if (step.LightFunction > 0)
        ++LightFunctionCount;
    for (int t = 0; t < 2; ++t) {
        if (step.HasAudioFile[t])
            ++AudioFileCount[t];
        if (step.AudioFunction[t] > 0)
            ++AudioFunctionCount[t];
        if (step.HasSyncPoint[t])
            ++AudioSyncPointCount[t];
        if (step.AudioLooping[t])
            ++AudioLoopingCount[t];
    }
}

int LowestBelow10000(const std::vector<int>& values)
{
    // 10000 stands for "nothing found": an empty list or one with only larger values yields 0.
    int lowest = 10000;
    for (int v : values)
        lowest = std::min(lowest, v);
    return lowest > 9999 ? 0 : lowest;
}

int HighestAtLeast0(const std::vector<int>& values)
{
    int highest = 0;
    for (int v : values)
        highest = std::max(highest, v);
    return highest;
}

double DateTimeToSeconds(double dateTime)
{
    const double timeOfDay = dateTime - std::floor(dateTime);
    qint64 ms = TimeToMilliseconds(timeOfDay);
    // A time that converts to a full day's milliseconds wraps to 0.
    ms %= qint64(SecondsPerDay * 1000.0);
    return double(ms / 1000) + double(ms % 1000) * 0.001;
}

// Not wrapped at midnight: 86400 seconds become 1.0, which DateTimeToSeconds reads back as 0.
double SecondsToDateTime(double seconds) { return seconds / 86400.0; }
