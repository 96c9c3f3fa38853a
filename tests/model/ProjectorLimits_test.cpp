// The projector limits reach the function lookup lists through the settings record's hook; the
// global brightness stays within what the steps allow.

#include "app/DefaultValues.h"
#include "common/ShowFixture.h"
#include "model/CodeTables.h"
#include "model/ProjectorLimits.h"

#include <gtest/gtest.h>

TEST(ProjectorLimitsHook, RefillsTheFunctionListsForTheType)
{
    TDefaultValues values;
    TCodeLists lists;
    values.AddProjectorLimitsListener(
        [&lists](const TDefaultValues&, TProjectorType type) { lists.SetProjectorType(type); });

    values.SetProjectorLimits(2);
    EXPECT_EQ(values.MaxProgSteps, 300);
    EXPECT_EQ(lists.MechFunctionList.Count(), 2);
    EXPECT_EQ(lists.MechFunctionList.Tag, 2);
    EXPECT_EQ(lists.LightFunctionList.Count(), 7);
    EXPECT_EQ(lists.LightFunctionList.Tag, 7);

    values.SetProjectorLimits(1);
    EXPECT_EQ(lists.MechFunctionList.Count(), 6);
    EXPECT_EQ(lists.LightFunctionList.Count(), 8);
    EXPECT_EQ(lists.LightFunctionList.Tag, 8);

    // An unknown type gets the lists of type 0.
    values.SetProjectorLimits(3);
    EXPECT_EQ(lists.MechFunctionList.Count(), 6);
    EXPECT_EQ(lists.LightFunctionList.Count(), 8);
}

// The factor the program works with is the stored one within the bound the steps allow: the
// highest factor that lifts no step above the type's maximum, 1.00 with every step dark. The
// stored factor stays as it is.
TEST(EffectiveGlobalBrightness, TheStoredFactorWithinTheBoundOfTheSteps)
{
    const struct {
        int type, highest;
        double stored, bound, factor;
    } cases[] = {
        {0, 100, 1.2, 1.00, 1.00}, {0, 90, 1.2, 1.11, 1.11}, {0, 80, 1.2, 1.25, 1.2},
        {0, 0, 1.2, 1.00, 1.00},   // every step dark: no step sets a bound
        {0, 85, 5.0, 1.17, 1.17},  // a factor written by hand into the settings
        {1, 100, 1.2, 1.10, 1.10}, {1, 100, 0.5, 1.10, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", brightest " << c.highest << ", stored " << c.stored);
        TShowFixture show(QStringLiteral("mags: 0; steps: 1/1 1/2 1/3 -"), c.type);
        for (int n = 1; n <= 3; ++n)
            show.Set(n, QStringLiteral("Brightness"), n == 2 ? c.highest : std::min(c.highest, 50));
        show.Set(4, QStringLiteral("Brightness"), 0);
        show.Settings.GlobalBrightness = c.stored;
        const TGlobalBrightness g = EffectiveGlobalBrightness(show.Tables, show.Settings);
        EXPECT_NEAR(g.Bound, c.bound, 1e-9);
        EXPECT_NEAR(g.Factor, c.factor, 1e-9);
        EXPECT_EQ(show.Settings.GlobalBrightness, c.stored);
    }
}
