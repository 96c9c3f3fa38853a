/*
 * Checks the fixed code tables for magazines, slide formats and projector and audio functions
 * against written-out values. Free functions turn a code into a mix, text, slot count or yes/no
 * property, while TCodeLists holds the selectable lists. SetProjectorType changes the mechanical
 * and light lists of an instance, but the lookups from text to code are static and must give the
 * same result for every projector type. Codes just outside the valid range are tested too, because
 * they must give neutral results.
 */
#include "model/CodeTables.h"

#include <gtest/gtest.h>

TEST(CodeTables, MagTypeMix)
{
    struct Case {
        std::vector<int> types;
        int mix;
    };
    // Magazines of one type t give 8 + t, so {2, 2} gives 10 and a single {6} gives 14. Different
    // types within 0 to 2 give 16, within 3 to 7 give 17. Types from both groups give 18, as does
    // an empty list. Order and repetition play no part.
    const Case cases[] = {
        {{}, 18},        {{0, 0, 0}, 8},  {{1, 2}, 16},    {{3, 6, 7}, 17}, {{0, 3}, 18},
        {{2, 2}, 10},    {{7, 7, 7}, 15}, {{0, 1, 3, 0}, 18}, {{3, 0, 3}, 18}, {{6}, 14},
        {{1, 2, 0}, 16}, {{4, 5, 3}, 17}, {{0, 1, 3, 3, 3}, 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcMagTypeMix(c.types), c.mix) << ::testing::PrintToString(c.types);
}

TEST(CodeTables, MixTextsAndSlotCounts)
{
    EXPECT_EQ(MagTypeMixText(8), "Nur 36-er-Einheitsmagazine");
    EXPECT_EQ(MagTypeMixText(10), "Nur Rollei-Koppelmagazine");
    EXPECT_EQ(MagTypeMixText(15), "Nur CS-100-Koppelmagazine");
    EXPECT_EQ(MagTypeMixText(17), "Nur LKM- und CS-Magazine");
    EXPECT_EQ(MagTypeMixText(18), "Gemischte Magazin-Typen");
    // Indexed by magazine type. The valid types are 0 to 7; the ninth entry covers type 8, one
    // past the end, which must give 0 just like -1.
    const int slots[] = {36, 50, 50, 60, 80, 40, 100, 100, 0};
    for (int t = 0; t <= 8; ++t)
        EXPECT_EQ(GetSlideCountOfMagType(t), slots[t]) << t;
    EXPECT_EQ(GetSlideCountOfMagType(-1), 0);
}

TEST(CodeTables, ListsFollowTheProjectorType)
{
    TCodeLists lists;
    EXPECT_EQ(lists.MagTypeList.Tag, 8);
    EXPECT_EQ(lists.SlideFormatList.Tag, 3);
    EXPECT_EQ(lists.AudioFunctionList.Tag, 16);
    EXPECT_EQ(lists.ProjectorTypeNames.size(), 3);
    // One row per projector type: the number of mechanical functions, then of light functions.
    // Type 2 has fewer of both.
    const int expected[][2] = {{6, 8}, {6, 8}, {2, 7}};
    for (int type = 0; type < 3; ++type) {
        lists.SetProjectorType(type);
        EXPECT_EQ(lists.MechFunctionList.Tag, expected[type][0]) << type;
        EXPECT_EQ(lists.LightFunctionList.Tag, expected[type][1]) << type;
        EXPECT_EQ(lists.LightFunctionList.Count(), expected[type][1]);
    }
    // The loop leaves type 2 set. Its seven light functions have the codes 0 to 6, so code 7 gives
    // an empty text.
    EXPECT_EQ(lists.LightFunctionList.Text(3), "Blinken (wie Flashen)");
    EXPECT_EQ(lists.LightFunctionList.Text(7), "");
}

TEST(CodeTables, NameToCodeUsesEveryProjectorTypesTexts)
{
    // Legacy shows store texts; whatever type is set now, no function may be lost.
    TCodeLists lists;
    for (int type = 0; type < 3; ++type) {
        lists.SetProjectorType(type);
        EXPECT_EQ(TCodeLists::MechFunctionNameToCode(QString::fromUtf8("Slave-Auslösung am Anfang")), 2);
        EXPECT_EQ(TCodeLists::MechFunctionNameToCode(
                      QString::fromUtf8("Slave-Auslösung in der Mitte mit Autoreverse")), 5);
        // Code 7 is missing from the light list of type 2, yet its text must still be found while
        // that type is set.
        EXPECT_EQ(TCodeLists::LightFunctionNameToCode("Aus-/Einblenden mit Pause"), 7);
        EXPECT_EQ(TCodeLists::LightFunctionNameToCode("Blinken (wie Flashen)"), 3);
        EXPECT_EQ(TCodeLists::LightFunctionNameToCode("Blinken"), 3);
        EXPECT_EQ(TCodeLists::LightFunctionNameToCode("Aus-/Einblenden (Dunkelpause)"), 6);
    }
    EXPECT_EQ(TCodeLists::MagTypeNameToCode("100-er-CS-Koppelmagazin"), 7);
    EXPECT_EQ(TCodeLists::SlideFormatNameToCode("Hochformat"), 1);
    EXPECT_EQ(TCodeLists::AudioFunctionNameToCode("Ton ausblenden vor Pause, am Ende"), 14);
    // Exact comparison; unknown texts give 0.
    EXPECT_EQ(TCodeLists::AudioFunctionNameToCode("ton ein"), 0);
    EXPECT_EQ(TCodeLists::MagTypeNameToCode(" 50-er-Einheitsmagazin"), 0);
    EXPECT_EQ(TCodeLists::LightFunctionNameToCode(""), 0);
}

TEST(CodeTables, AudioFunctionGroups)
{
    for (int c : {1, 5})
        EXPECT_TRUE(IsAudioStartFunction(c)) << c;
    for (int c : {2, 6, 11, 13})
        EXPECT_TRUE(IsAudioStopFunction(c)) << c;
    for (int c : {4, 8, 12, 14})
        EXPECT_TRUE(IsAudioPauseFunction(c)) << c;
    for (int c : {3, 7})
        EXPECT_TRUE(IsAudioResumeFunction(c)) << c;
    // Each code appears at most once per array, so a count of 1 means membership. The loop thereby
    // also checks that all other codes lack the property.
    const int withFade[] = {5, 6, 7, 8, 9, 10, 13, 14, 15};
    const int withVolume[] = {1, 3, 5, 7, 9, 10, 15};
    for (int c = 0; c < AudioFunctionCount; ++c) {
        EXPECT_EQ(AudioFunctionHasFadeTime(c), std::count(std::begin(withFade), std::end(withFade), c) == 1) << c;
        EXPECT_EQ(AudioFunctionHasVolume(c), std::count(std::begin(withVolume), std::end(withVolume), c) == 1) << c;
    }
    EXPECT_EQ(AudioChannelText(4), "Keine");
    EXPECT_EQ(AudioChannelText(3), "");
}

// When a function acts and whether it ends with a fade: over every code and the codes beside.
TEST(CodeTables, AudioFunctionTiming)
{
    // Starts one below the first code and ends one past the last, so that both invalid neighbours
    // are seen to belong to no group.
    for (int c = -1; c <= AudioFunctionCount; ++c) {
        const bool valid = c >= 0 && c < AudioFunctionCount;
        EXPECT_EQ(IsAudioNormalFunction(c), c >= 1 && c <= 10) << c;
        EXPECT_EQ(IsAudioAtEndFunction(c), valid && c >= 11) << c;
        EXPECT_EQ(IsAudioFadingEndFunction(c), c == 6 || c == 8 || c == 13 || c == 14) << c;
        // Every function but "Keine" acts at exactly one moment.
        if (valid) {
            // Adds the two bools as numbers: code 6 gives 1 + 0, code 13 gives 0 + 1 and code 0
            // gives 0. A code in both groups would give 2.
            EXPECT_EQ(IsAudioNormalFunction(c) + IsAudioAtEndFunction(c), c == 0 ? 0 : 1) << c;
        }
    }
}
