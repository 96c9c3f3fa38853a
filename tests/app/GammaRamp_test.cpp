// The ramp of a brightness level, the level of a ramp, and ramps of other sizes.

#include "app/GammaRamp.h"

#include <gtest/gtest.h>

namespace {

TEST(GammaRamp, RampOfALevel)
{
    struct Case {
        int level, entry, value;
    };
    const Case cases[] = {
        {128, 0, 0}, {128, 1, 256}, {128, 128, 32768}, {128, 255, 65280},  // identity
        {0, 0, 0}, {0, 1, 128}, {0, 255, 32640},                              // halved
        {255, 0, 32512}, {255, 255, 65407},                                   // low end lifted
        {129, 0, 256}, {129, 255, 65281}, {127, 255, 65025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " entry " << c.entry);
        const TGammaRamp ramp = GammaRampForLevel(c.level);
        EXPECT_EQ(ramp.Red[size_t(c.entry)], c.value);
        EXPECT_EQ(ramp.Green[size_t(c.entry)], c.value);
        EXPECT_EQ(ramp.Blue[size_t(c.entry)], c.value);
    }
    TGammaRamp identity;
    for (int i = 0; i < 256; ++i)
        identity.Red[size_t(i)] = identity.Green[size_t(i)] = identity.Blue[size_t(i)] = std::uint16_t(i * 256);
    EXPECT_EQ(GammaRampForLevel(128), identity);
}

TEST(GammaRamp, LevelReadFromGreenEntry128)
{
    const std::pair<int, int> cases[] = {{32768, 128}, {32896, 129}, {32831, 128}, {32832, 129},
                                         {16384, 0}, {0, -128}, {49152, 256}};
    for (const auto& [green, level] : cases) {
        TGammaRamp ramp = GammaRampForLevel(128);
        ramp.Green[128] = std::uint16_t(green);
        ramp.Red[128] = ramp.Blue[128] = 0;  // only green counts
        EXPECT_EQ(GammaRampLevel(ramp), level) << green;
    }
    for (int level = 0; level <= 255; ++level)
        EXPECT_EQ(GammaRampLevel(GammaRampForLevel(level)), level);
}

// A display with another gamma size: every level's ramp written to it and read back keeps its
// level, and the ramp moves by at most one step.
TEST(GammaRamp, OtherGammaSizesKeepTheLevel)
{
    for (int size : {1024, 2048, 64, 256}) {
        for (int level = 0; level <= 255; ++level) {
            SCOPED_TRACE(testing::Message() << "size " << size << " level " << level);
            const TGammaRamp ramp = GammaRampForLevel(level);
            const std::vector<std::uint16_t> wide = GammaChannelTo(ramp.Green, size);
            ASSERT_EQ(int(wide.size()), size);
            EXPECT_EQ(wide.front(), ramp.Green[0]);
            EXPECT_EQ(wide.back(), ramp.Green[255]);
            TGammaRamp back;
            GammaChannelFrom(back.Green, wide.data(), size);
            EXPECT_EQ(GammaRampLevel(back), level);
            for (int i = 0; i < 256; ++i)
                ASSERT_LE(std::abs(back.Green[size_t(i)] - ramp.Green[size_t(i)]), 1) << i;
            if (size == 256) {
                EXPECT_EQ(back.Green, ramp.Green);
            }
        }
    }
}

} // namespace
