// The settings dialog's rules without the window: the fields per projector type, the digital P's
// values and the screen simulation's choices.

#include "app/SettingsDialogRules.h"

#include <gtest/gtest.h>

TEST(SettingsDialogRules, FieldsPerProjectorType)
{
    const TProjectorTypeFields t0{100, 85, 0.1, 2.5, 0.1, 0.5, 600.0, 4.0, 1, 9, 1, 9, 1, 8, 0};
    const TProjectorTypeFields t1{110, 85, 0.1, 2.5, 0.1, 0.5, 600.0, 5.5, 1, 9, 1, 9, 1, 8, 0};
    const TProjectorTypeFields t2{100, 90, 0.5, 2.5, 0.5, 0.5, 99.9, 4.0, 2, 8, 2, 4, 1, 7, 2};
    EXPECT_EQ(ProjectorTypeFields(0), t0);
    EXPECT_EQ(ProjectorTypeFields(1), t1);
    EXPECT_EQ(ProjectorTypeFields(2), t2);
    EXPECT_EQ(ProjectorTypeFields(7), t0);
}

TEST(SettingsDialogRules, DigitalPValues)
{
    for (int b = 0; b <= 110; ++b)
        EXPECT_EQ(DigitalPBrightnessAllowed(b), b == 0 || b == 80 || b == 90 || b == 100) << b;
    for (int s = 1; s <= 9; ++s)
        EXPECT_EQ(DigitalPSpecialTimerAllowed(s), s == 2 || s == 4 || s == 8) << s;
    const struct {
        double in;
        std::optional<double> out;
    } dissolves[] = {{2.5, std::nullopt}, {3.0, std::nullopt}, {0.5, std::nullopt}, {25.0, std::nullopt},
                     {2.7, 2.5},          {2.75, 3.0},          {2.2, 2.0},          {0.7, 0.5},
                     {0.8, 1.0},          {24.9, 25.0},         {0.1 * 3, 0.5}};
    for (const auto& d : dissolves)
        EXPECT_EQ(DigitalPDissolveRounded(d.in), d.out) << d.in;
}

TEST(SettingsDialogRules, ScreenSimulationChoices)
{
    auto shown = [](int method, int format, bool original) {
        TScreenSimulationChoice c;
        c.BlendMode = method;
        c.Format = format;
        c.UseOriginalPictureFiles = original;
        return c;
    };
    const QString gdi = QString::fromUtf8(FullScreenNeedsGdiText);
    const QString second = QString::fromUtf8(FullScreenNeedsSecondMonitorText);

    // Method chosen: software clears size and pictures; OpenGL with full screen on two monitors
    // falls back to GDI with the pictures.
    TScreenSimulationChoice c = BlendModeChosen(shown(0, 2, true), 2);
    EXPECT_EQ(c.Format, 0);
    EXPECT_FALSE(c.UseOriginalPictureFiles);
    EXPECT_FALSE(c.FormatEnabled);
    EXPECT_FALSE(c.UseOriginalPictureFilesEnabled);
    c = BlendModeChosen(shown(2, 2, false), 2);
    EXPECT_EQ(c.BlendMode, 1);
    EXPECT_TRUE(c.UseOriginalPictureFiles);
    EXPECT_TRUE(c.UseOriginalPictureFilesEnabled);
    EXPECT_EQ(c.Warning, gdi);
    c = BlendModeChosen(shown(2, 1, false), 1);
    EXPECT_EQ(c.BlendMode, 2);
    EXPECT_TRUE(c.Warning.isEmpty());

    // Size chosen: full screen needs a second monitor (back to the stored size), and GDI.
    c = ScreenSimulationFormatChosen(shown(2, 2, true), 1, 1);
    EXPECT_EQ(c.Format, 1);
    EXPECT_EQ(c.Warning, second);
    c = ScreenSimulationFormatChosen(shown(2, 2, false), 0, 2);
    EXPECT_EQ(c.Format, 2);
    EXPECT_EQ(c.BlendMode, 1);
    EXPECT_EQ(c.Warning, gdi);
    c = ScreenSimulationFormatChosen(shown(1, 0, true), 1, 2);
    EXPECT_FALSE(c.UseOriginalPictureFiles);
    EXPECT_FALSE(c.UseOriginalPictureFilesEnabled);
    EXPECT_TRUE(c.Warning.isEmpty());
}
