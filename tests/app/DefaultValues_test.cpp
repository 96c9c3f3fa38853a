/*
 * Pins the values a new TDefaultValues holds, the limits it takes on for each projector type, and
 * the list of fields that are stored. SetProjectorLimits is the common path: the table-driven test
 * checks its results per type, another compares them with a fresh object, and a third watches the
 * listeners it calls. A changed default or limit has to be changed here as well.
 */
#include "app/DefaultValues.h"
#include "app/SettingFields.h"

#include <gtest/gtest.h>

TEST(DefaultValues, FactoryDefaults)
{
    const TDefaultValues d;
    EXPECT_EQ(d.FontSizeCVN, 8);
    EXPECT_EQ(d.COMPort, 0);
    EXPECT_EQ(d.ReadTotalTimeoutMultiplier, 25);
    EXPECT_EQ(d.TimeDelayTwinDigitalP, 15);
    EXPECT_EQ(d.ProjectorType, 1);
    EXPECT_EQ(d.FirmwareVersion, "Unbekannt");
    EXPECT_EQ(d.MagazineType, 2);
    EXPECT_EQ(d.JPEGQuality, 75);
    EXPECT_EQ(d.Brightness, 85);
    EXPECT_DOUBLE_EQ(d.GlobalBrightness, 1.0);
    EXPECT_DOUBLE_EQ(d.Dissolve, 2.5);
    EXPECT_DOUBLE_EQ(d.DissolveFormatChange, 0.5);
    EXPECT_DOUBLE_EQ(d.Timer, 5.5);
    EXPECT_DOUBLE_EQ(d.AudioDissolve, 2.5);
    EXPECT_EQ(d.AudioVolume, 100);
    EXPECT_EQ(d.AudioPlayerLooping, 3);
    EXPECT_TRUE(d.AudioDevice.isEmpty());
    EXPECT_EQ(d.TimelineInfoFontSize, 16);
    EXPECT_EQ(d.FadingFrameCount, 25);
    EXPECT_EQ(d.BlendMode, 2);
    EXPECT_EQ(d.ColorBackground, 0xE0E0E0);
    EXPECT_EQ(d.ColorLightcurveOne, 0x0000FF);
    EXPECT_EQ(d.ColorLightcurveTwo, 0x008000);
    EXPECT_EQ(d.ColorLightcurveEmbedded, 0xFF0000);
    EXPECT_TRUE(d.CustomColors.startsWith("ColorA=e0e0e0 ColorB=404040"));
    EXPECT_TRUE(d.CustomColors.endsWith("ColorP=404040"));
    // Sixteen entries run from ColorA to ColorP; ColorA alone is e0e0e0, which leaves fifteen with
    // 404040.
    EXPECT_EQ(d.CustomColors.count("=404040"), 15);
    EXPECT_EQ(d.LightTableRowCount, 5);
    EXPECT_EQ(d.LightTableColCount, 5);
    for (const QPoint& p : d.DialogPositions)
        EXPECT_EQ(p, QPoint(0, 0));
    EXPECT_TRUE(d.SearchForUpdatesAtStart);
}

// One row of the table below: a projector type and the nine limits expected for it. The fields are
// filled by position, so their order must match the rows.
struct LimitsCase {
    int type;
    int maxProgSteps, maxSlideNoAbs;
    double minDissolve, minTimer, maxTimer;
    int maxBrightness, minSpecialTimer, maxSpecialTimer, maxCounter;
};

// The case as the test's name shows it (ctest's name carries it): its type, not its bytes, whose
// padding differs from build to build.
void PrintTo(const LimitsCase& c, std::ostream* os) { *os << "type " << c.type; }

class ProjectorLimits : public testing::TestWithParam<LimitsCase> {};

TEST_P(ProjectorLimits, FollowTheType)
{
    const LimitsCase c = GetParam();
    // A new object already holds the limits of type 1, so a row passes only if the call replaces
    // what differs: for type 0 MinTimer goes from 5.5 to 4.0 and MaxBrightness from 110 to 100.
    TDefaultValues d;
    d.SetProjectorLimits(TProjectorType(c.type));
    EXPECT_EQ(d.MaxProgSteps, c.maxProgSteps);
    EXPECT_EQ(d.MaxSlideNoAbs, c.maxSlideNoAbs);
    EXPECT_DOUBLE_EQ(d.MinDissolve, c.minDissolve);
    EXPECT_DOUBLE_EQ(d.MinTimer, c.minTimer);
    EXPECT_DOUBLE_EQ(d.MaxTimer, c.maxTimer);
    EXPECT_EQ(d.MaxBrightness, c.maxBrightness);
    EXPECT_EQ(d.MinSpecialTimer, c.minSpecialTimer);
    EXPECT_EQ(d.MaxSpecialTimer, c.maxSpecialTimer);
    EXPECT_EQ(d.MaxCounter, c.maxCounter);
}

INSTANTIATE_TEST_SUITE_P(Types, ProjectorLimits,
                         testing::Values(LimitsCase{0, 999, 999, 0.1, 4.0, 600.0, 100, 1, 9, 9},
                                         LimitsCase{1, 999, 999, 0.1, 5.5, 600.0, 110, 1, 9, 9},
                                         LimitsCase{2, 300, 250, 0.5, 4.0, 99.9, 100, 2, 8, 4},
                                         // an unknown type behaves as type 0
                                         LimitsCase{3, 999, 999, 0.1, 4.0, 600.0, 100, 1, 9, 9},
                                         LimitsCase{255, 999, 999, 0.1, 4.0, 600.0, 100, 1, 9, 9}),
                         [](const testing::TestParamInfo<LimitsCase>& info) {
                             // The suffix must be unique and made of letters, digits or
                             // underscores; type 2 gives "Type2".
                             return "Type" + std::to_string(info.param.type);
                         });

// ProjectorType starts as 1, so the limits set at construction have to agree with it without a
// call of SetProjectorLimits. Both sides are computed here, which keeps the test valid when the
// numbers of type 1 change.
TEST(DefaultValues, ConstructorHoldsTheLimitsOfType1)
{
    const TDefaultValues fresh;
    TDefaultValues d;
    d.SetProjectorLimits(1);
    EXPECT_EQ(d.MaxProgSteps, fresh.MaxProgSteps);
    EXPECT_EQ(d.MaxSlideNoAbs, fresh.MaxSlideNoAbs);
    EXPECT_DOUBLE_EQ(d.MinDissolve, fresh.MinDissolve);
    EXPECT_DOUBLE_EQ(d.MinTimer, fresh.MinTimer);
    EXPECT_DOUBLE_EQ(d.MaxTimer, fresh.MaxTimer);
    EXPECT_EQ(d.MaxBrightness, fresh.MaxBrightness);
    EXPECT_EQ(d.MinSpecialTimer, fresh.MinSpecialTimer);
    EXPECT_EQ(d.MaxSpecialTimer, fresh.MaxSpecialTimer);
    EXPECT_EQ(d.MaxCounter, fresh.MaxCounter);
}

TEST(DefaultValues, LimitListenersSeeTheNewLimitsUntilRemoved)
{
    TDefaultValues d;
    std::vector<std::pair<int, int>> seen;   // (type, MaxProgSteps) per call
    // The listener reads MaxProgSteps from the object it is handed, which shows that the limits
    // are set before it is called.
    const int id = d.AddProjectorLimitsListener(
        [&](const TDefaultValues& v, TProjectorType type) { seen.emplace_back(type, v.MaxProgSteps); });
    d.SetProjectorLimits(2);
    // Type 7 is unknown and gets the limits of type 0, hence 999, yet the listener is told 7 and
    // not 0.
    d.SetProjectorLimits(7);
    d.RemoveProjectorLimitsListener(id);
    // Comes after the removal, so it must add no third entry to the list.
    d.SetProjectorLimits(2);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 300}, {7, 999}}));
}

TEST(DefaultValues, StoredListHasEveryValueOnce)
{
    const auto& fields = SettingFields();
    // Names are compared in lower case, so two that differ only in case count as duplicates and
    // make the list shorter than the fields.
    QStringList names;
    for (const TSettingField& field : fields)
        names << QString::fromLatin1(field.Name).toLower();
    names.removeDuplicates();
    EXPECT_EQ(names.size(), int(fields.size()));
    // The limits and AudioVolume are never stored.
    for (const char* name : {"MaxProgSteps", "MinTimer", "MaxCounter", "AudioVolume"})
        EXPECT_EQ(FindSettingField(name), nullptr) << name;
    // Fixes both ends of the list; std::string makes this a comparison of text, not of pointers.
    EXPECT_EQ(fields.front().Name, std::string("FontSizeCVN"));
    EXPECT_EQ(fields.back().Name, std::string("NormalProgramTermination"));
}
