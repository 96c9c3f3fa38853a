#pragma once
// TDefaultValues: the one settings record of the program, and the few stored values of the
// main window that travel with it (menu options, editor check boxes, folders, grid layouts).
// The record is plain data: windows read and change its fields in place.

#include "app/CodeTypes.h"

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Remembered top-left corners of five windows, in this order: remote control, audio player,
// timeline graph, timeline information, screen simulation.
constexpr int DialogPositionCount = 5;
using TDialogPositions = std::array<QPoint, DialogPositionCount>;

// Standing times travel as integer tenths of a second (registry, defaults file, projector).
constexpr double TimerFactor = 10.0;

class TDefaultValues {
public:
    // Every field at its factory default; the limits are those of projector type 1.
    TDefaultValues();

    // Sets the limit fields for a projector type (2 and 1 as such, any other value as 0) and
    // tells every registered listener, which carries the limits into the timeline fields and
    // refills the mechanical and light function lists.
    void SetProjectorLimits(TProjectorType type);

    // A listener of SetProjectorLimits gets the record with the new limits and the type.
    using TProjectorLimitsListener = std::function<void(const TDefaultValues&, TProjectorType)>;
    // Returns an id for RemoveProjectorLimitsListener.
    int AddProjectorLimitsListener(TProjectorLimitsListener listener);
    void RemoveProjectorLimitsListener(int id);

    // Every setting and limit of other, this record's listeners kept (a dialog's Cancel puts
    // back the record it copied when it was shown).
    void AssignSettings(const TDefaultValues& other);

    std::int32_t FontSizeCVN;
    std::int8_t COMPort;                    // 0 none, 1..16 COM1..COM16
    std::int32_t DataBits;
    std::int32_t StopBits;                  // 0 one, 1 one and a half, 2 two
    std::int32_t ReadIntervalTimeout;       // ms
    std::int32_t ReadTotalTimeoutMultiplier;
    std::int32_t ReadTotalTimeoutConstant;
    std::int32_t WriteTotalTimeoutMultiplier;
    std::int32_t WriteTotalTimeoutConstant;
    std::int32_t TimeDelayTwinDigitalP;     // ms between characters to the digital P
    bool COMPortMonitoring;
    TProjectorType ProjectorType;
    bool SlideShowTransferWithEndMarker;
    QString FirmwareVersion;
    // The device of each "COM" + n, one path a line (line n - 1 for COMn); an empty or missing line
    // means the n-th serial device of the system. Stored, but not in the defaults file.
    QString COMPortDevices;
    TMagType MagazineType;
    bool IncrementMagazineArchiveNumber;
    bool AdoptSlideCommentsToMagazine;
    bool SlideTrayOccupied;
    bool SlideTrayUsed;
    TSlideFormat SlideFormat;
    bool ShowQueryForSlideComment;
    std::int32_t JPEGQuality;
    std::int32_t MaxProgSteps;              // limit, not stored
    bool PositionMarker;
    std::int32_t MaxSlideNoAbs;             // limit, not stored
    double MinDissolve;                     // limit, not stored (s)
    double MinTimer;                        // limit, not stored (s)
    double MaxTimer;                        // limit, not stored (s)
    std::int32_t MaxBrightness;             // limit, not stored (%)
    std::int32_t MinSpecialTimer;           // limit, not stored (s)
    std::int32_t MaxSpecialTimer;           // limit, not stored (s)
    std::int32_t MaxCounter;                // limit, not stored
    bool UseOnlyLowSlideNosAbs;
    std::int32_t Brightness;                // %
    double GlobalBrightness;                // factor applied to all brightness values
    bool UseBrightness;
    TMechFunction MechFunction;
    TLightFunction LightFunction;
    bool Cut;
    double Dissolve;                        // s
    bool UseDissolve;
    std::uint8_t HandlingForFormatChange;   // 0 short dissolve, 1 fade out and in
    double DissolveFormatChange;            // s
    bool UseHandlingForFormatChange;
    bool UseDissolveNullRows;
    bool Pause;
    double Timer;                           // s
    bool UseTimer;
    std::int32_t SpecialTimer;              // s
    std::int32_t Counter;
    QString AudioDevice;
    TAudioFunction AudioFunction;
    double AudioDissolve;                   // s
    std::int32_t AudioVolume;               // %, not stored
    bool AudioLooping;
    std::int32_t AudioQuickStart;           // bit 0 track 1, bit 1 track 2
    std::int32_t AudioPlayerLooping;        // same bits
    std::int32_t AudioWaveFormsNormalized;  // same bits
    std::int32_t AudioWaveFormsScaled;      // same bits
    bool AudioDrawWaveForms;
    bool ShowHintForTerminatingAudioFct;
    bool ShowDialogMagazineChange;
    bool ShowHintMagazineChange;
    bool ShowDialogScreenSimulation;
    bool ShowSlidesWithText;
    bool ShowTimelineGraph;
    bool ShowTimelineInfo;
    bool ShowTimelineInfoPreview;
    bool TimelineInfoBoldFont;
    bool TimelineInfoSoftScrolling;
    bool HideMainForm;
    bool ShowBlink;
    bool DisableScreenSaver;
    bool StartAudioAfterSlideEntry;
    bool DeactivateEndButton;
    bool ShowGeneralDialogs;
    bool RememberDialogPositions;
    TDialogPositions DialogPositions;
    std::int32_t TimelineInfoFontSize;
    std::int32_t FadingFrameCount;          // pictures per second of a simulated dissolve
    bool UseUndoRedo;
    bool ShowNews;
    bool ShowSchedule;
    bool ShowMagazineGridImages;
    bool ShowSlideGridImages;
    bool ShowTimelineGridImages;
    std::uint8_t BlendMode;                 // 0 software, 1 GDI, 2 OpenGL
    std::uint8_t ScreenSimulationFormat;    // 0 normal, 1 large, 2 full screen
    bool UseOriginalPictureFiles;
    std::int32_t ColorBackground;           // colours as 0x00BBGGRR
    std::int32_t ColorLightcurveOne;
    std::int32_t ColorLightcurveTwo;
    std::int32_t ColorLightcurveEmbedded;
    QString CustomColors;
    std::int32_t FontSizeTimelineGraph;
    std::int32_t LightTableRowCount;
    std::int32_t LightTableColCount;
    bool LightTableShowEnlargedPicture;
    bool LightTableSynchronize;
    QString RASConnection;
    bool SearchForUpdatesAtStart;
    // Base address of the update server (https, or http on loopback); empty: no server.
    QString UpdateServer;

private:
    std::vector<std::pair<int, TProjectorLimitsListener>> limitsListeners_;
    int nextListenerId_ = 1;
};

// The stored state of the main window that is not part of the record: the checked option
// menu items and editor check boxes, the start folders of the file dialogs, the grid layout
// texts and the values read or written only around start and exit. The main window copies
// these into its controls after reading and out of them before writing.
struct TMainWindowSettings {
    // Option menu items (checked states).
    bool ShowSlideShowDescrAtOpen = true;
    bool CreateBackupFile = true;
    bool ExcludeMediaFiles = false;
    bool HideMediaDirs = true;
    bool AutomaticScrolling = true;
    bool AutomaticFocusing = true;
    bool UseBalloonTips = true;
    bool UseWindowsXPStyle = false;
    // The undo menu item starts equal to the setting UseUndoRedo.
    bool MenuUseUndoRedo = true;
    // Editor check boxes.
    bool ShowSlidesInAllMagazines = true;
    bool SynchronizeMagazineWithSlide = true;
    bool SynchronizeTimelineWithMagazine = false;
    // Start folders of the file dialogs.
    QString DefaultSlideShowDir;
    QString DefaultPictureDir;
    QString DefaultAudioDir;
    // Column layouts of the magazine, slide and timeline grids (empty: none stored).
    QString GridColWidthsMagazine;
    QString GridColWidthsSlide;
    QString GridColWidthsTimeline;
    // The columns of each grid the user sized (UserSizedColumnsToText): they keep their widths
    // when the font changes, the others follow it.
    QString GridColUserSizedMagazine;
    QString GridColUserSizedSlide;
    QString GridColUserSizedTimeline;
    // The display's reference gamma ramp as text.
    QString DeviceGammaRamp;
    // The last run ended through the exit path.
    bool NormalProgramTermination = true;

    bool operator==(const TMainWindowSettings&) const = default;
};
