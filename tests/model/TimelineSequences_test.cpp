/*
 * Checks the timeline's rules as functions over plain data, with no show or table behind them.
 * Step values reach the code under test through lookups that Of builds from a list, numbered from
 * 1, and returned vectors go through ToStd so that they compare and print in an expectation. The
 * cases cover the order of magazines and slides, runs of fade-in steps, counts over the steps,
 * extremes of a list and conversions between times and seconds. The tests keep no state between
 * them.
 */
#include "app/Numbers.h"
#include "model/TimelineSequences.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Values of steps 1..n from a list; 0 outside it, as a lookup of a missing step gives.
TStepValue Of(std::vector<int> values)
{
    // The list is captured by value, so the lookup stays valid after the temporary list it was
    // built from is gone.
    return [values](int n) { return n >= 1 && n <= int(values.size()) ? values[size_t(n - 1)] : 0; };
}

std::vector<int> ToStd(const Vector<int>& v)
{
    std::vector<int> out;
    // The bounds come from the vector itself, as it need not start at 0. The count is tested
    // first, so an empty vector is left without relying on its bounds.
    for (int i = v.Low(); v.Count() > 0 && i <= v.High(); ++i)
        out.push_back(v[i]);
    return out;
}

} // namespace

TEST(MagazineOrder, Table)
{
    struct Case {
        int mix;
        std::vector<int> mags;
        std::vector<int> slides; // empty: no null rows
        std::vector<TMagOrderMark> marks;
    };
    using M = TMagOrderMark;
    const M N = M::None, Y = M::Yellow, R = M::Red;
    const Case cases[] = {
        {10, {1, 2, 3, 2}, {}, {N, N, N, Y}},
        {8, {1, 2, 3, 2}, {}, {N, N, N, R}},
        {15, {3, 2, 1, 1}, {}, {N, Y, Y, Y}},   // backwards through coupled magazines
        {15, {1, 3}, {}, {N, R}},               // skipping a magazine is never allowed
        {8, {1, 1, 2, 4}, {}, {N, N, N, R}},
        {18, {2, 2, 3}, {}, {N, N, N}},
        {8, {2, 1}, {}, {N, R}},
        // a null row never follows a higher magazine, even among coupled ones
        {10, {1, 2, 3, 2}, {1, 1, 1, 0}, {N, N, N, N}},
    };
    for (const Case& c : cases) {
        const int count = int(c.mags.size());
        const std::vector<int> slides = c.slides.empty() ? std::vector<int>(c.mags.size(), 1) : c.slides;
        for (int n = 1; n <= count; ++n) {
            // With magazines 1 2 3 2, step 4 falls back from 3 to 2: mix 10 marks that yellow, mix
            // 8 red.
            const TMagOrderResult r = CheckMagazineNumbers(n, count, c.mix, Of(c.mags), Of(slides));
            EXPECT_EQ(r.Mark, c.marks[size_t(n - 1)])
                << "mix " << c.mix << " " << testing::PrintToString(c.mags) << " step " << n;
            // A yellow mark is a warning that still counts as Ok; red alone clears it.
            EXPECT_EQ(r.Ok, r.Mark != R);
        }
    }
    EXPECT_TRUE(CheckMagazineNumbers(3, 0, 8, Of({}), Of({})).Ok); // empty timeline
}

TEST(MagazineOrder, HigherMagazineLooksBackFiftySteps)
{
    std::vector<int> mags(60, 1);
    mags[0] = 5;
    const std::vector<int> slides(60, 1);
    // Step 51 still reaches back to step 1 and its magazine 5 (51 - 50 = 1). Step 52 stops at step
    // 2 and sees magazine 1 alone, yet HighestMagNoBeforeThisRow still finds the 5 from there.
    EXPECT_TRUE(IsThereHigherMagNoBeforeThisRow(51, Of(mags), Of(slides)));
    EXPECT_FALSE(IsThereHigherMagNoBeforeThisRow(52, Of(mags), Of(slides)));
    EXPECT_EQ(HighestMagNoBeforeThisRow(52, Of(mags)), 5);
    // Step 1 has no row before it, so the result is 1 and not its own 5.
    EXPECT_EQ(HighestMagNoBeforeThisRow(1, Of(mags)), 1);
}

TEST(SlideOrder, PositionsAndGaps)
{
    struct Case {
        const char* name;
        std::vector<TSlidePos> steps;
        std::vector<int> positions;
        std::vector<int> gaps;
    };
    // Positions count on through the magazines: with 36 slots in the first, slide 2/1 is 36 + 1 =
    // 37. A gap is the distance to the last step that has a slide, less one: 37 - 3 - 1 = 33, and
    // backwards 36 - 37 - 1 = -2. Null rows have position 0 and are skipped over.
    const std::vector<int> slots = {36, 50};
    const Case cases[] = {
        {"two magazines", {{1, 3}, {2, 1}, {0, 0}, {2, 5}}, {3, 37, 0, 41}, {0, 33, 0, 3}},
        {"first step in the second magazine", {{2, 5}, {2, 6}}, {41, 42}, {0, 0}},
        {"leading null row", {{1, 0}, {1, 3}, {1, 5}}, {0, 3, 5}, {0, 0, 1}},
        {"adjacent null rows", {{1, 3}, {1, 0}, {1, 0}, {1, 6}}, {3, 0, 0, 6}, {0, 0, 0, 2}},
        {"only null rows", {{1, 0}, {2, 0}}, {0, 0}, {0, 0}},
        {"backwards", {{2, 1}, {1, 36}}, {37, 36}, {0, -2}},
    };
    for (const Case& c : cases) {
        const Vector<int> positions = SlidePositionsOfSteps(c.steps, slots);
        EXPECT_EQ(positions.Low(), 1) << c.name;
        EXPECT_EQ(ToStd(positions), c.positions) << c.name;
        EXPECT_EQ(ToStd(SlideOrderGaps(positions)), c.gaps) << c.name;
    }
    EXPECT_EQ(SlideOrderGaps(SlidePositionsOfSteps({}, slots)).Count(), 0);
}

TEST(FadeIn, SequencesAndTheirBase)
{
    const TStepValue lf = Of({0, 1, 1, 0, 1});
    // The flags at steps 2 and 3 form a run. Step 5 is flagged but stands alone, so it is in no
    // sequence.
    const bool inSeq[] = {false, true, true, false, false};
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(IsInFadeInSequence(n, 5, lf), inSeq[n - 1]) << n;
    EXPECT_EQ(FirstStepOfFadeInSequence(3, 5, lf), 1);
    EXPECT_EQ(FirstStepOfFadeInSequence(2, 5, lf), 1);
    // The base is the step before the run, and it is also given for the lone step 5, though that
    // is in no sequence.
    EXPECT_EQ(FirstStepOfFadeInSequence(5, 5, lf), 4);

    // A run reaching the last step, and a run starting at step 1 (step 1 is never in one).
    const TStepValue tail = Of({0, 0, 1, 1, 1});
    EXPECT_TRUE(IsInFadeInSequence(5, 5, tail));
    EXPECT_EQ(FirstStepOfFadeInSequence(5, 5, tail), 2);
    const TStepValue head = Of({1, 1, 1, 0});
    EXPECT_FALSE(IsInFadeInSequence(1, 4, head));
    EXPECT_EQ(FirstStepOfFadeInSequence(3, 4, head), 1);
    EXPECT_FALSE(IsInFadeInSequence(1, 1, Of({1})));
    EXPECT_FALSE(IsInFadeInSequence(6, 5, lf));
}

TEST(MagazineStart, FirstStepOfMagazine)
{
    // Step 5 returns to magazine 1, which step 1 has already opened, so it is not a first step.
    const TStepValue mags = Of({1, 1, 2, 2, 1});
    const bool first[] = {true, false, true, false, false};
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(IsFirstProgStepOfMagazine(n, 5, mags), first[n - 1]) << n;
    EXPECT_FALSE(IsFirstProgStepOfMagazine(1, 0, Of({})));
}

TEST(Statistics, CountsSkipNullRows)
{
    TTimelineStatistics stats;
    TStepStatValues a;
    a.PositionMarker = true;
    a.SlideFormat = 1;
    a.Cut = true;
    a.MechFunction = 2;
    a.HasAudioFile[0] = true;
    a.AudioFunction[0] = 1;
    a.HasSyncPoint[1] = true;
    a.AudioLooping[1] = true;
    TStepStatValues b;
    b.Pause = true;
    b.LightFunction = 3;
    b.SlideFormat = 2;
    b.AudioFunction[1] = 6;
    // The null row carries the same values as a, so a count that failed to skip it would come out
    // one too high.
    TStepStatValues null = a;
    null.NullRow = true;
    TStepStatValues odd;
    odd.SlideFormat = 7; // no format count
    for (const TStepStatValues& s : {a, b, null, odd, a})
        stats.Add(s);

    TTimelineStatistics expected;
    // Format 1 is counted twice because a is added twice, format 2 once for b; the 7 of odd lands
    // nowhere.
    expected.StepFormatCounts = TFormatCounts(0, 2, 1);
    expected.PositionMarkerCount = 2;
    expected.CutCount = 2;
    expected.PauseCount = 1;
    expected.MechFunctionCount = 2;
    expected.LightFunctionCount = 1;
    expected.AudioFileCount[0] = 2;
    expected.AudioFunctionCount[0] = 2;
    expected.AudioFunctionCount[1] = 1;
    expected.AudioSyncPointCount[1] = 2;
    expected.AudioLoopingCount[1] = 2;
    EXPECT_EQ(stats, expected);
}

TEST(Extremes, LowestAndHighest)
{
    EXPECT_EQ(LowestBelow10000({0, 12, 7}), 0);
    EXPECT_EQ(LowestBelow10000({12, 7}), 7);
    // 10000 itself is outside the range, so nothing is left and the result is 0, as for an empty
    // list.
    EXPECT_EQ(LowestBelow10000({10000}), 0);
    EXPECT_EQ(LowestBelow10000({}), 0);
    EXPECT_EQ(HighestAtLeast0({0, 12, 7}), 12);
    EXPECT_EQ(HighestAtLeast0({10000}), 10000);
    EXPECT_EQ(HighestAtLeast0({-5}), 0);
    EXPECT_EQ(HighestAtLeast0({}), 0);
}

TEST(Times, SecondsOfTheDay)
{
    // A time is a fraction of a day, so 90250 ms becomes 90.25 / 86400.
    const double t = MillisecondsToTime(90250);
    EXPECT_DOUBLE_EQ(DateTimeToSeconds(t), 90.25);
    EXPECT_DOUBLE_EQ(DateTimeToSeconds(3.0 + t), 90.25); // the date part is ignored
    EXPECT_DOUBLE_EQ(SecondsToDateTime(43200), 0.5);
    EXPECT_DOUBLE_EQ(DateTimeToSeconds(SecondsToDateTime(3723.456)), 3723.456);
    EXPECT_EQ(TimeToText(0.0), "00:00:00,000");
}
