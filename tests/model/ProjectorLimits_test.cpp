// The projector limits reach the function lookup lists through the settings record's hook.

#include "app/DefaultValues.h"
#include "model/CodeTables.h"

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
