#pragma once
// The main window's actions and option items by id: the menus' actions in menu order, the
// actions in no menu, then the option items. TCarvelin::Action(id) gives the one the shell
// built; an id without an action fails in debug builds. Core, so that the core's key and
// action-state tables name actions by id.

#include <QStringView>
#include <optional>

#define CARVELIN_ACTION_IDS(X) \
    X(FileNew) X(FileOpen) X(FileReOpen) X(FileSave) X(FileSaveAs) X(FileClose) X(FileRestore) \
    X(FileDeleteBackupFiles) X(FileSlideShowSplit) X(FileSlideShowJoin) X(FileArchive) \
    X(FileUnarchive) X(FileImportRozAzuvFile) X(FileImportDefaults) X(FileExportRozAzuvFile) \
    X(FileExportDefaults) X(FileExit) X(EditUndo) X(EditRedo) X(DiscardUndoList) X(EditSearch) \
    X(EditGoto) X(SlideShowDescription) X(SlideShowDefaultValues) X(SlideShowInfo) \
    X(SlideShowReport) X(SlideShowPicture) X(SlideShowHelpShortCuts) X(SlideShowWizard) \
    X(MagazineSelectAll) X(MagazineSelectNone) X(MagazineInsert) X(MagazineAppend) \
    X(MagazineInsertEmpty) X(MagazineAppendEmpty) X(MagazineDeleteActual) \
    X(MagazineDeleteSelected) X(MagazineDeleteAll) X(MagazineChangeType) \
    X(MagazineAdoptSlideComments) X(MagazineShowAllColumns) X(MagazineHideAllColumns) \
    X(MagazineTitleClick) X(MagazineToggleEditorWidth) X(MagazineColumnWidths) \
    X(MagazineHelpShortCuts) X(SlideShiftToFront) X(SlideShiftToRear) \
    X(SlideUnmarkNotUsedSlides) X(SlideCloseGaps) X(SlideMoveSlideGroup) \
    X(SlideShiftProtocolBeg) X(SlideShiftProtocolEnd) X(SlideShiftProtocolShow) \
    X(SlideShiftProtocolDelete) X(SlideSelectAll) X(SlideSelectOccupied) \
    X(SlideSelectOccupiedAndNotUsed) X(SlideSelectNone) X(SlideAdoptLastSlideComment) \
    X(SlideFillWithLastSlideComment) X(SlideShowQueryForSlideComment) X(SlideSearchPicture) \
    X(SlideRemovePicture) X(SlideRotatePictureClockwise) X(SlideRotatePictureCounterClockwise) \
    X(SlideInsertToTimeline) X(SlideAppendToTimeline) X(SlideGotoCorrProgStep) \
    X(SlideTitleClick) X(SlideToggleEditorWidth) X(SlideColumnWidths) X(SlideHelpShortCuts) \
    X(TimelineSelectAll) X(TimelineSelectNone) X(TimelineShiftProgStepsToFront) \
    X(TimelineShiftProgStepsToRear) X(TimelineDeleteActualProgStep) \
    X(TimelineDeleteSelectedProgSteps) X(TimelineDeleteAllProgSteps) X(TimelineGotoCorrSlide) \
    X(TimelineEditDissolveProperties) X(TimelineCheck) X(TimelineGraph) \
    X(TimelineScaleSlideShow) X(TimelineShowSlideOrder) X(TimelinePlayAudio) \
    X(TimelineSearchAudio) X(TimelineRemoveAudio) X(TimelineShowAllColumns) \
    X(TimelineHideAllColumns) X(TimelinePrevPositionMarker) X(TimelineNextPositionMarker) \
    X(TimelineTogglePositionMarker) X(TimelineDeleteAllPositionMarkers) X(TimelineTitleClick) \
    X(TimelineColumnWidths) X(TimelineHelpShortCuts) X(ProjectorActivate) \
    X(ProjectorFirmwareVersion) X(ProjectorRemoteControl) X(LightTable) X(AudioPlayer) \
    X(AudioRecorder) X(ScreenCalculator) X(SetScreenBrightness) X(HelpContents) X(HelpSearch) \
    X(HelpNews) X(HelpTipsAndTricks) X(HelpSchedule) X(Info) X(ShowFilePaths) \
    X(SearchForUpdates) X(RestoreTopMostForms) X(FilePack) X(FileUnpack) X(FilePrint) \
    X(FilePrintSetup) X(MenuShowSlideShowDescrAtOpen) \
    X(MenuCreateBackupFile) X(MenuExcludeMediaFiles) X(MenuHideMediaDirs) X(MenuUseUndoRedo) \
    X(MenuAutomaticScrolling) X(MenuAutomaticFocusing) X(MenuShowSchedule) X(MenuWindowsXPStyle) \
    X(MenuUseBalloonTips)

enum class TActionId : int {
#define CARVELIN_ACTION_ID(name) name,
    CARVELIN_ACTION_IDS(CARVELIN_ACTION_ID)
#undef CARVELIN_ACTION_ID
    Count
};

// The action's object name ("FileNew").
const char* ActionName(TActionId id);
// The action's category ("000_File" ... "900_Help"), the grouping of the action list; empty for
// the option items, which are menu items, not actions.
const char* ActionCategory(TActionId id);
// The first option item: the ids before it are actions, it and those after are option items.
constexpr TActionId FirstOptionItem = TActionId::MenuShowSlideShowDescrAtOpen;
// The id of an object name, as the core's key and action-state tables give them; none for a
// name no action has.
std::optional<TActionId> FindActionId(QStringView name);
