/*
 * Holds the factory defaults of the settings record, switches its limits with the projector type
 * and tells registered listeners about the switch. The listeners live in the record beside the
 * settings, so a plain copy of the record carries them along; AssignSettings is the way to take
 * over settings without them. Listeners are called from SetProjectorLimits alone, in the order
 * they were added.
 */
#include "app/DefaultValues.h"
#include "app/UpdateCheck.h"

#include <algorithm>

// The limits here repeat the type 1 branch of SetProjectorLimits and match ProjectorType(1), so a
// change to one belongs in the other too. The default Timer of 5.5 is exactly MinTimer and would
// fall out of range if that limit rose. COMPortDevices is not in the list and starts as an empty
// text.
TDefaultValues::TDefaultValues()
    : FontSizeCVN(8),
      COMPort(0),
      DataBits(8),
      StopBits(0),
      ReadIntervalTimeout(0),
      ReadTotalTimeoutMultiplier(25),
      ReadTotalTimeoutConstant(25),
      WriteTotalTimeoutMultiplier(0),
      WriteTotalTimeoutConstant(0),
      TimeDelayTwinDigitalP(15),
      COMPortMonitoring(false),
      ProjectorType(1),
      SlideShowTransferWithEndMarker(true),
      FirmwareVersion(QStringLiteral("Unbekannt")),
      MagazineType(2),
      IncrementMagazineArchiveNumber(true),
      AdoptSlideCommentsToMagazine(true),
      SlideTrayOccupied(true),
      SlideTrayUsed(false),
      SlideFormat(0),
      ShowQueryForSlideComment(true),
      JPEGQuality(75),
      MaxProgSteps(999),
      PositionMarker(false),
      MaxSlideNoAbs(999),
      MinDissolve(0.1),
      MinTimer(5.5),
      MaxTimer(600.0),
      MaxBrightness(110),
      MinSpecialTimer(1),
      MaxSpecialTimer(9),
      MaxCounter(9),
      UseOnlyLowSlideNosAbs(true),
      Brightness(85),
      GlobalBrightness(1.0),
      UseBrightness(false),
      MechFunction(0),
      LightFunction(0),
      Cut(false),
      Dissolve(2.5),
      UseDissolve(false),
      HandlingForFormatChange(0),
      DissolveFormatChange(0.5),
      UseHandlingForFormatChange(true),
      UseDissolveNullRows(false),
      Pause(true),
      Timer(5.5),
      UseTimer(true),
      SpecialTimer(1),
      Counter(1),
      AudioDevice(),
      AudioFunction(0),
      AudioDissolve(2.5),
      AudioVolume(100),
      AudioLooping(false),
      AudioQuickStart(0),
      AudioPlayerLooping(3),
      AudioWaveFormsNormalized(0),
      AudioWaveFormsScaled(0),
      AudioDrawWaveForms(true),
      ShowHintForTerminatingAudioFct(true),
      ShowDialogMagazineChange(false),
      ShowHintMagazineChange(true),
      ShowDialogScreenSimulation(true),
      ShowSlidesWithText(true),
      ShowTimelineGraph(true),
      ShowTimelineInfo(true),
      ShowTimelineInfoPreview(true),
      TimelineInfoBoldFont(false),
      TimelineInfoSoftScrolling(true),
      HideMainForm(false),
      ShowBlink(true),
      DisableScreenSaver(true),
      StartAudioAfterSlideEntry(true),
      DeactivateEndButton(false),
      ShowGeneralDialogs(true),
      RememberDialogPositions(false),
      DialogPositions{},
      TimelineInfoFontSize(16),
      FadingFrameCount(25),
      UseUndoRedo(true),
      ShowNews(true),
      ShowSchedule(true),
      ShowMagazineGridImages(true),
      ShowSlideGridImages(true),
      ShowTimelineGridImages(true),
      BlendMode(2),
      ScreenSimulationFormat(0),
      UseOriginalPictureFiles(false),
      ColorBackground(0xE0E0E0),
      ColorLightcurveOne(0x0000FF),
      ColorLightcurveTwo(0x008000),
      ColorLightcurveEmbedded(0xFF0000),
      CustomColors(QStringLiteral(
          "ColorA=e0e0e0 ColorB=404040 ColorC=404040 ColorD=404040 ColorE=404040 ColorF=404040 "
          "ColorG=404040 ColorH=404040 ColorI=404040 ColorJ=404040 ColorK=404040 ColorL=404040 "
          "ColorM=404040 ColorN=404040 ColorO=404040 ColorP=404040")),
      FontSizeTimelineGraph(8),
      LightTableRowCount(5),
      LightTableColCount(5),
      LightTableShowEnlargedPicture(true),
      LightTableSynchronize(true),
      RASConnection(),
      SearchForUpdatesAtStart(true),
      UpdateServer(DefaultUpdateServer())
{
}

// Writes the nine limit fields and nothing else: ProjectorType stays as it is, and values already
// set are not pulled into the new range. A Timer of 200.0, for example, is still 200.0 after a
// change to type 2, where MaxTimer is 99.9.
void TDefaultValues::SetProjectorLimits(TProjectorType type)
{
    if (type == 2) {
        MaxProgSteps = 300;
        MaxSlideNoAbs = 250;
        MinDissolve = 0.5;
        MinTimer = 4.0;
        MaxTimer = 99.9;
        MaxBrightness = 100;
        MinSpecialTimer = 2;
        MaxSpecialTimer = 8;
        MaxCounter = 4;
    } else if (type == 1) {
        MaxProgSteps = 999;
        MaxSlideNoAbs = 999;
        MinDissolve = 0.1;
        MinTimer = 5.5;
        MaxTimer = 600.0;
        MaxBrightness = 110;
        MinSpecialTimer = 1;
        MaxSpecialTimer = 9;
        MaxCounter = 9;
    } else {
        // Two limits differ from type 1: MinTimer is 4.0 instead of 5.5 and MaxBrightness 100
        // instead of 110.
        MaxProgSteps = 999;
        MaxSlideNoAbs = 999;
        MinDissolve = 0.1;
        MinTimer = 4.0;
        MaxTimer = 600.0;
        MaxBrightness = 100;
        MinSpecialTimer = 1;
        MaxSpecialTimer = 9;
        MaxCounter = 9;
    }
    // A listener may remove itself: walk a copy.
    const auto listeners = limitsListeners_;
    // Because of the copy, a listener removed by an earlier one is still called in this round, and
    // one added meanwhile waits for the next.
    for (const auto& [id, listener] : listeners)
        listener(*this, type);
}

int TDefaultValues::AddProjectorLimitsListener(TProjectorLimitsListener listener)
{
    // Ids count up and are not reused after a removal, so an old id cannot hit a newer listener.
    const int id = nextListenerId_++;
    limitsListeners_.emplace_back(id, std::move(listener));
    return id;
}

void TDefaultValues::RemoveProjectorLimitsListener(int id)
{
    // An unknown id removes nothing.
    std::erase_if(limitsListeners_, [id](const auto& entry) { return entry.first == id; });
}

void TDefaultValues::AssignSettings(const TDefaultValues& other)
{
    if (&other == this)
        return;
    // The assignment below would also overwrite the private list and counter, so both are set
    // aside first. A listener added after other was copied thus survives, and its id is not handed
    // out a second time. No listener is told of limits that change here.
    auto listeners = std::move(limitsListeners_);
    const int nextId = nextListenerId_;
    *this = other;
    limitsListeners_ = std::move(listeners);
    nextListenerId_ = nextId;
}
