#include "app/Numbers.h"
#include "model/ShowNumbering.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Slot counts of a show's magazines, 1-based as the numbering asks for them.
std::function<int(int)> Slots(std::vector<int> counts)
{
    return [counts](int m) { return m >= 1 && m <= int(counts.size()) ? counts[size_t(m - 1)] : 0; };
}

} // namespace

TEST(CalcSlideNoAbs, ExamplesByMix)
{
    struct Case {
        int mix;
        bool low;
        std::vector<int> slots;
        int mag, slide, expected;
    };
    const std::vector<int> unit36(20, 36);
    const std::vector<int> mixed = {36, 100, 50, 80, 36};
    const Case cases[] = {
        // only 36-er magazines: the first counts from 1, every later one from 50 * m + 1
        {8, false, unit36, 1, 5, 5},
        {8, false, unit36, 2, 1, 101},
        {8, false, unit36, 3, 36, 186},
        {8, false, unit36, 20, 36, 36},    // 1036 wraps below 1000
        {8, false, unit36, 19, 50, 0},     // exactly 1000 wraps to 0
        {9, false, unit36, 4, 10, 210},
        {13, false, unit36, 2, 40, 140},
        // CS and LKM magazines
        {12, false, {}, 4, 7, 307},
        {12, true, {}, 4, 7, 7},           // low numbers: the slot number
        {11, false, {}, 11, 5, 5},         // 1005 wraps
        {14, false, {}, 1, 100, 100},
        // coupled magazines: no gap, no wrap, no low numbers
        {10, false, {}, 1, 5, 5},
        {10, false, {}, 4, 7, 157},
        {10, true, {}, 4, 7, 157},
        {15, false, {}, 11, 100, 1100},
        {15, true, {}, 2, 1, 101},
        // mixed families: each magazine starts 50 or 100 after its predecessor
        {18, false, mixed, 1, 1, 1},
        {18, false, mixed, 2, 1, 101},
        {18, false, mixed, 3, 1, 201},
        {18, false, mixed, 4, 1, 251},
        {18, false, mixed, 5, 1, 351},
        {18, true, mixed, 5, 1, 1},
        {16, false, {50, 50, 50}, 3, 2, 152},
        {17, false, std::vector<int>(12, 100), 11, 3, 3}, // 3 + 100 + 900 wraps
        // null rows
        {8, false, unit36, 3, 0, 0},
        {15, false, {}, 3, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcSlideNoAbs(c.mag, c.slide, c.mix, c.low, Slots(c.slots)), c.expected)
            << "mix " << c.mix << " low " << c.low << " slot (" << c.mag << ", " << c.slide << ")";
}

TEST(SpecialFunction, ExamplesPerProjectorType)
{
    EXPECT_EQ(EncodeSpecialFunction(1, 1, 2, 3, 1), 213);
    EXPECT_EQ(DecodeSpecialFunction(1, 1, 213), (TSpecialFunction{1, 2, 3, 1}));
    EXPECT_EQ(EncodeSpecialFunction(0, 6, 3, 7, 7), 360);
    EXPECT_EQ(DecodeSpecialFunction(0, 1, 360), (TSpecialFunction{6, 3, 1, 1}));
    EXPECT_EQ(EncodeSpecialFunction(0, 4, 0, 1, 6), 46);

    EXPECT_EQ(EncodeSpecialFunction(2, 2, 0, 8, 1), 33);
    EXPECT_EQ(DecodeSpecialFunction(2, 2, 33), (TSpecialFunction{2, 0, 8, 1}));
    EXPECT_EQ(EncodeSpecialFunction(2, 3, 0, 2, 7), 24);
    EXPECT_EQ(DecodeSpecialFunction(2, 2, 24), (TSpecialFunction{4, 0, 2, 4}));
    EXPECT_EQ(EncodeSpecialFunction(2, 7, 0, 2, 1), 0);
    EXPECT_EQ(EncodeSpecialFunction(2, 0, 1, 2, 1), 1);
    EXPECT_EQ(EncodeSpecialFunction(2, 6, 0, 2, 1), 300);
    EXPECT_EQ(EncodeSpecialFunction(2, 1, 0, 5, 1), 42);
    EXPECT_EQ(DecodeSpecialFunction(2, 2, 42), (TSpecialFunction{1, 0, 4, 1}));
    EXPECT_EQ(DecodeSpecialFunction(2, 2, 15), (TSpecialFunction{5, 0, 2, 5}));
}

TEST(SpecialFunction, UnknownCodesDecodeToNoFunction)
{
    const TSpecialFunction none{0, 0, 2, 1};
    for (int code : {0, 2, 5, 9, 50, 99, 299, 301, 999, -3})
        EXPECT_EQ(DecodeSpecialFunction(2, 2, code), none) << code;
}

// The mechanical function 1 of the digital P has a code of its own that carries no light
// function: with a light function 1..5 it must still read back as mechanical function 1.
TEST(SpecialFunction, DigitalPAutoreverseWithLightFunctionReadsBack)
{
    for (int light = 1; light <= 5; ++light) {
        const int code = EncodeSpecialFunction(2, TLightFunction(light), 1, 8, 4);
        EXPECT_EQ(code, 1) << light;
        EXPECT_EQ(DecodeSpecialFunction(2, 2, code).Mech, 1) << light;
    }
}

// Every combination the grids can hold: what a step becomes after a transfer and read-back
// encodes to the same code again, and keeps every part the projector type can carry.
TEST(SpecialFunction, EveryCombinationRoundTrips)
{
    struct Limits {
        int type, mechCount, lightCount, minTimer, maxTimer, maxCounter;
    };
    const Limits limits[] = {{0, 6, 8, 1, 9, 9}, {1, 6, 8, 1, 9, 9}, {2, 2, 8, 2, 8, 4}};
    for (const Limits& lim : limits) {
        for (int mech = 0; mech < lim.mechCount; ++mech)
            for (int light = 0; light < lim.lightCount; ++light)
                for (int timer = lim.minTimer; timer <= lim.maxTimer; ++timer)
                    for (int counter = 1; counter <= lim.maxCounter; ++counter) {
                        const int code = EncodeSpecialFunction(lim.type, TLightFunction(light),
                                                               TMechFunction(mech), timer, counter);
                        SCOPED_TRACE(testing::Message() << "type " << lim.type << " mech " << mech
                                                        << " light " << light << " timer " << timer
                                                        << " counter " << counter << " code " << code);
                        ASSERT_GE(code, 0);
                        ASSERT_LE(code, 999);
                        const TSpecialFunction back =
                            DecodeSpecialFunction(lim.type, lim.minTimer, code);
                        EXPECT_EQ(EncodeSpecialFunction(lim.type, back.Light, back.Mech,
                                                        back.SpecialTimer, back.Counter),
                                  code);
                        if (lim.type != 2) {
                            // Every part survives.
                            EXPECT_EQ(back.Mech, mech);
                            EXPECT_EQ(back.Light, light);
                            EXPECT_EQ(back.SpecialTimer, light == 1 || light == 2 ? timer : lim.minTimer);
                            EXPECT_EQ(back.Counter, light >= 3 && light <= 5 ? counter : 1);
                            continue;
                        }
                        // Type 2: one function per code, the mechanical one first; light 3 and
                        // 4 share codes, times come back as 2, 4 or 8 s, counts as at most 4.
                        if (mech == 1) {
                            EXPECT_EQ(back, (TSpecialFunction{0, 1, 2, 1}));
                            continue;
                        }
                        const int expectLight = light == 3 ? 4 : light == 7 ? 0 : light;
                        EXPECT_EQ(back.Mech, 0);
                        EXPECT_EQ(back.Light, expectLight);
                        if (light == 1 || light == 2)
                            EXPECT_EQ(back.SpecialTimer, timer <= 2 ? 2 : timer <= 5 ? 4 : 8);
                        else
                            EXPECT_EQ(back.SpecialTimer, 2);
                        EXPECT_EQ(back.Counter, light >= 3 && light <= 5 ? std::min(counter, 4) : 1);
                    }
    }
}

TEST(SpecialFunction, TimerFactorTurnsSecondsIntoTenths)
{
    EXPECT_EQ(RoundToInt(5.5 * GetTimerFactor()), 55);
    EXPECT_DOUBLE_EQ(123 / GetTimerFactor(), 12.3);
}
