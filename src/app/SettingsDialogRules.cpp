/*
 * Works out what the settings dialog may show after a choice, from the arguments alone and without
 * keeping state. The two simulation functions copy the shown choice, correct it where the
 * combination is not possible, and set the enabled state of the original-files box last, so that
 * it follows the corrected values. A warning is set together with the correction it explains.
 */
#include "app/SettingsDialogRules.h"

#include "app/Numbers.h"

#include <cmath>

const char* const DigitalPBrightnessText = "Es sind nur die Werte 0%, 80%, 90% und 100% möglich!";
const char* const DigitalPDissolveText = "Es sind nur Vielfache von 0,5 sec möglich!";
const char* const DigitalPSpecialTimerText = "Es sind nur die Werte 2 sec, 4 sec und 8 sec möglich!";
const char* const FullScreenNeedsGdiText = "Der Vollbild-Modus ist nur mit\nGDI-Alpha-Blending möglich!";
const char* const FullScreenNeedsSecondMonitorText =
    "Der Vollbild-Modus ist nur bei\naktivem Sekundär-Monitor möglich!";

TProjectorTypeFields ProjectorTypeFields(int projectorType)
{
    // Type 1 keeps the struct's own defaults. Type 2 replaces them except for Dissolve,
    // DissolveFormatChange and Counter; other values change just BrightnessMax and Timer.
    TProjectorTypeFields f;
    if (projectorType == 2) {
        f.BrightnessMax = 100;
        f.Brightness = 90;
        f.DissolveMin = f.DissolveFormatChangeMin = 0.5;
        f.TimerMax = 99.9;
        f.Timer = 4.0;
        f.SpecialTimerMin = 2;
        f.SpecialTimerMax = 8;
        f.SpecialTimer = 2;
        f.CounterMax = 4;
        f.DataBits = 7;
        f.StopBits = 2;
    } else if (projectorType != 1) {
        f.BrightnessMax = 100;
        f.Timer = 4.0;
    }
    return f;
}

bool DigitalPBrightnessAllowed(int brightness)
{
    return brightness == 0 || brightness == 80 || brightness == 90 || brightness == 100;
}

std::optional<double> DigitalPDissolveRounded(double seconds)
{
    // Counts in half seconds, with a tolerance for doubles that miss a multiple by a rounding
    // error. 2.3 gives 4.6, which is 0.4 off, so the result is 5 / 2 = 2.5.
    if (std::fabs(seconds * 2.0 - std::round(seconds * 2.0)) < 1e-6)
        return std::nullopt;
    return RoundToInt(2.0 * seconds) / 2.0;
}

bool DigitalPSpecialTimerAllowed(int seconds)
{
    return seconds == 2 || seconds == 4 || seconds == 8;
}

TScreenSimulationChoice BlendModeChosen(const TScreenSimulationChoice& shown, int monitorCount)
{
    TScreenSimulationChoice c = shown;
    c.Warning.clear();
    // Software blending allows the normal size only, so size and box are reset before the flags
    // below are derived from them.
    if (c.BlendMode == 0) {
        c.Format = 0;
        c.UseOriginalPictureFiles = false;
    }
    if (c.Format == 2 && monitorCount > 1 && c.BlendMode == 2) {
        c.Warning = QString::fromUtf8(FullScreenNeedsGdiText);
        c.BlendMode = 1;
        c.UseOriginalPictureFiles = true;
    }
    c.FormatEnabled = c.BlendMode > 0;
    c.UseOriginalPictureFilesEnabled = c.BlendMode > 0 && c.Format > 0;
    return c;
}

TScreenSimulationChoice ScreenSimulationFormatChosen(const TScreenSimulationChoice& shown, int storedFormat,
                                                     int monitorCount)
{
    TScreenSimulationChoice c = shown;
    c.Warning.clear();
    // This check and the next need opposite monitor counts, so one call sets at most one warning.
    if (c.Format == 2 && monitorCount < 2) {
        c.Warning = QString::fromUtf8(FullScreenNeedsSecondMonitorText);
        c.Format = storedFormat;
    }
    if (c.Format == 2 && monitorCount > 1 && c.BlendMode == 2) {
        c.Warning = QString::fromUtf8(FullScreenNeedsGdiText);
        c.BlendMode = 1;
    }
    if (c.Format == 0)
        c.UseOriginalPictureFiles = false;
    c.UseOriginalPictureFilesEnabled = c.Format > 0;
    return c;
}
