#pragma once
// The rules of the settings dialog "Voreinstellungen" that need no window: the step fields'
// bounds and values a projector type gives, the digital P's value checks, and what the blend
// method and the simulated screen's size allow together.

#include <QString>
#include <optional>

// What choosing a projector type puts into the step fields and the serial frame.
struct TProjectorTypeFields {
    int BrightnessMax = 110, Brightness = 85;
    double DissolveMin = 0.1, Dissolve = 2.5;
    double DissolveFormatChangeMin = 0.1, DissolveFormatChange = 0.5;
    double TimerMax = 600.0, Timer = 5.5;
    int SpecialTimerMin = 1, SpecialTimerMax = 9, SpecialTimer = 1;
    int CounterMax = 9, Counter = 1;
    int DataBits = 8, StopBits = 0;   // StopBits 0 one, 2 two

    bool operator==(const TProjectorTypeFields&) const = default;
};
// Types 0, 1 and 2; any other value gives type 0's.
TProjectorTypeFields ProjectorTypeFields(int projectorType);

// The digital P (type 2) knows only these brightness values, dissolves in steps of half a second
// and three effect standing times.
bool DigitalPBrightnessAllowed(int brightness);
// The dissolve rounded to the nearest half second (halves up); nothing when it is one already.
std::optional<double> DigitalPDissolveRounded(double seconds);
bool DigitalPSpecialTimerAllowed(int seconds);
extern const char* const DigitalPBrightnessText;
extern const char* const DigitalPDissolveText;
extern const char* const DigitalPSpecialTimerText;

// The screen simulation's choices as the dialog shows them after a change: blend method (0
// software, 1 GDI, 2 OpenGL), size (0 normal, 1 large, 2 full screen) and the box "use the
// original picture files" with its enabled state; Warning is the balloon to show at the size
// list (empty: none).
struct TScreenSimulationChoice {
    int BlendMode = 2;
    int Format = 0;
    bool FormatEnabled = true;
    bool UseOriginalPictureFiles = false;
    bool UseOriginalPictureFilesEnabled = false;
    QString Warning;

    bool operator==(const TScreenSimulationChoice&) const = default;
};
extern const char* const FullScreenNeedsGdiText;
extern const char* const FullScreenNeedsSecondMonitorText;
// The user picked another blend method.
TScreenSimulationChoice BlendModeChosen(const TScreenSimulationChoice& shown, int monitorCount);
// The user picked another size; a full screen that cannot be had goes back to storedFormat.
TScreenSimulationChoice ScreenSimulationFormatChosen(const TScreenSimulationChoice& shown, int storedFormat,
                                                     int monitorCount);
