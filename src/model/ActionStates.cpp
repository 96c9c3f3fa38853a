/*
 * Turns a snapshot of the program's state into one complete decision about the main window's
 * actions and editor controls, and touches no widget while doing so. ReadSessionSnapshot fills the
 * part of the snapshot that comes from the show, the undo list and the settings;
 * DecideActionStates then works from the snapshot and falls back on the query object for costly
 * lookups. The rules-active flag guards both: while it is off, neither goes past its first test.
 * Inside the decision the order matters, because the grid states settle which editor stays active,
 * and most editor actions build on that. StateCaptions and the decision draw on the same set of
 * German texts, and ActionStateDecisionText writes a decision out for comparison.
 */
#include "model/ActionStates.h"

#include "app/DefaultValues.h"
#include "model/DocumentState.h"
#include "model/ShowTables.h"
#include "model/UndoList.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

// ---- the queries over a show model ----------------------------------------------------------

int TShowActionStateQueries::CurrentMagazineOccupiedCount()
{
    return Tables.GetOccupiedCount(Tables.GetCurrentMagNo(true));
}

int TShowActionStateQueries::CurrentMagazineUsedCount()
{
    return Tables.GetUsedCount(Tables.GetCurrentMagNo(true));
}

bool TShowActionStateQueries::CurrentSlotHasPicture()
{
    return Tables.HasPicture(Tables.GetCurrentSlidePos(true));
}

bool TShowActionStateQueries::CurrentStepAudioCopyExists(int track)
{
    const QString alias = Tables.GetAudioAliasName(Tables.GetCurrentProgNo(true), track);
    // A step without an alias name has no copy to look for, so the file test is skipped and the
    // answer is no.
    return !alias.isEmpty() && Tables.AudioAliasFileExists(alias);
}

bool TShowActionStateQueries::PicturesDirExists()
{
    // An empty path answers no at once; a plain file at that path also counts as no folder.
    return !PicturesDir.isEmpty() && QFileInfo(PicturesDir).isDir();
}

// ---- the session's part of the snapshot -------------------------------------------------------

namespace {

// A closed table counts as 0 rows, so the decision treats closed and empty alike and never asks a
// closed table for its count.
int Rows(TSQLMemTable& table)
{
    return table.Active() ? table.RecordCount() : 0;
}

// A field of the current row of an open, non-empty table.
QVariant CurrentValue(TSQLMemTable& table, const QString& field)
{
    // The invalid value returned here converts to false, an empty string or 0, so callers can
    // convert without a test of their own and a closed or empty table gives the neutral state.
    if (!table.Active() || table.IsEmpty())
        return QVariant();
    // A missing column reads as no value, just like an empty table.
    const TField* f = table.FindField(field);
    return f ? f->Value() : QVariant();
}

} // namespace

// Writes only the session's fields; those of the main window, the editors and the other windows
// keep what the caller put there.
void ReadSessionSnapshot(TShowTables& tables, const TUndoList& undo, const TDocumentState& state,
                         const TDefaultValues& settings, TActionStateSnapshot& s)
{
    // Must be set before the early return, since DecideActionStates looks at this flag first. On
    // that return the session fields below keep their earlier values, which is harmless because
    // the decision then reads none of them.
    s.RulesActive = tables.RulesActive;
    if (!s.RulesActive)
        return;  // the run changes nothing
    s.DocumentOpen = state.DocumentOpen();
    s.DocumentModified = state.DocumentModified();
    s.DocumentNew = state.DocumentNew();
    s.TimelineCheckDone = state.TimelineCheckDone();
    s.MagTypeMix = tables.MagTypeMix;
    s.TotalSlideCount = tables.TotalSlideCount;
    s.TotalOccupiedCount = tables.TotalOccupiedCount;
    s.TotalUsedCount = tables.TotalUsedCount;
    s.PositionMarkerCount = tables.Statistics.PositionMarkerCount;
    s.UndoCount = undo.UndoCount;
    s.UndoPosition = undo.UndoPosition;
    s.UndoMemorySize = undo.UndoMemorySize;
    // The row counts come from the Hidden tables, but the current-row values below come from the
    // visible ones. The two can disagree: with rows in the hidden slide table and none in the
    // visible one, SlideRows is above 0 while SlotOccupied is false.
    s.MagazineRows = Rows(tables.TableMagazineHidden);
    s.SlideRows = Rows(tables.TableSlideHidden);
    s.StepRows = Rows(tables.TableTimelineHidden);
    s.SlotOccupied = CurrentValue(tables.TableSlide, QStringLiteral("Occupied")).toBool();
    s.SlotHasPictureFileName =
        !CurrentValue(tables.TableSlide, QStringLiteral("PictureFileName")).toString().isEmpty();
    // Empty or non-numeric text becomes 0, which the decision treats like every format other than
    // 2.
    s.SlotFormat = CurrentValue(tables.TableSlide, QStringLiteral("SlideFormat")).toString().toInt();
    s.StepHasAudioFileName[0] =
        !CurrentValue(tables.TableTimeline, QStringLiteral("AudioFileName")).toString().isEmpty();
    s.StepHasAudioFileName[1] =
        !CurrentValue(tables.TableTimeline, QStringLiteral("AudioFileName_1")).toString().isEmpty();
    s.StepIsNullRow = tables.IsNullRow(0);
    s.UseUndoRedo = settings.UseUndoRedo;
    s.ShowQueryForSlideComment = settings.ShowQueryForSlideComment;
}

// ---- the decision -----------------------------------------------------------------------------

const char* EditorControlName(TEditorControl control)
{
    // The enum value is the index into this list, so the names must stand in the order of
    // TEditorControl.
    static const char* const names[] = {
        "DBGridMagazine", "DBGridSlide", "DBGridTimeline",
        "DBNavigatorMagazine", "DBNavigatorSlide", "DBNavigatorTimeline",
        "CheckBoxShowSlidesInAllMagazines", "UpDownShiftProgSteps",
        "CheckBoxSynchronizeMagazineWithSlide", "CheckBoxSynchronizeTimelineWithMagazine"};
    // Catches a missing or surplus name when the enum changes, but not two names in the wrong
    // order.
    static_assert(std::size(names) == size_t(EditorControlCount));
    const int i = int(control);
    // Values outside the enum's controls, Count included, give an empty string instead of reading
    // past the list.
    return i >= 0 && i < EditorControlCount ? names[i] : "";
}

namespace {

// The dynamic texts, made once and shared by every run.
struct TDynamicTexts {
    // The On texts belong to an active link and therefore offer the opposite, deactivating. The
    // ampersand marks the shortcut letter, so the captions carry it and the hints do not.
    const QString ProjectorOn = QStringLiteral("&Projektor deaktivieren");
    const QString ProjectorOnHint = QStringLiteral("Projektor deaktivieren");
    const QString ProjectorOff = QStringLiteral("&Projektor aktivieren");
    const QString ProjectorOffHint = QStringLiteral("Projektor aktivieren");
    const QString ToCoupled = QStringLiteral(">> Rollei-Koppelmagazine");
    const QString ToCoupledHint = QStringLiteral("In Rollei-Koppelmagazine umwandeln");
    const QString ToUnit = QStringLiteral(">> 50-er Einheitsmagazine");
    const QString ToUnitHint = QStringLiteral("In 50-er Einheitsmagazine umwandeln");
    const QString RemoveNullRows = QStringLiteral("&Null-Zeilen entfernen");
    const QString RemoveNullRowsHint = QStringLiteral("Null-Zeilen aus der Timeline entfernen");
    const QString Check = QStringLiteral("&Timeline-Check");
    // Texts with umlauts are decoded from UTF-8 at run time, so their bytes must be UTF-8 in the
    // compiled program.
    const QString CheckHint = QString::fromUtf8("Timeline auf Plausibilität und Korrektheit prüfen");
    const QString Undo = QString::fromUtf8("&Rückgängig (Undo)");
    const QString UndoHint = QString::fromUtf8("Rückgängig (Undo)");
    const QString Redo = QStringLiteral("&Widerrufen (Redo)");
    const QString RedoHint = QStringLiteral("Widerrufen (Redo)");
};

const TDynamicTexts& DynamicTexts()
{
    // Built on the first call and kept until the program ends. Copies of these strings share their
    // data, so handing them out in each run costs little.
    static const TDynamicTexts texts;
    return texts;
}

} // namespace

// Must be kept in step with the text choices in DecideActionStates: a new caption that depends on
// the state needs its entry here too.
std::vector<std::pair<TActionId, QString>> StateCaptions()
{
    const TDynamicTexts& t = DynamicTexts();
    return {{TActionId::ProjectorActivate, t.ProjectorOn},   {TActionId::ProjectorActivate, t.ProjectorOff},
            {TActionId::MagazineChangeType, t.ToCoupled},    {TActionId::MagazineChangeType, t.ToUnit},
            {TActionId::TimelineCheck, t.RemoveNullRows},    {TActionId::TimelineCheck, t.Check}};
}

// Writes only to its own result. The steps build on each other: grid states first, then the active
// editors, then the terms that the action rules combine.
TActionStateDecision DecideActionStates(const TActionStateSnapshot& s, TActionStateQueries& q,
                                        bool navigatorsEnabled)
{
    using A = TActionId;
    TActionStateDecision d;
    // The arrays start as 0, which would mean off and unchecked, so both are set to -1 before the
    // early return can hand them out.
    d.Enabled.fill(-1);
    d.Checked.fill(-1);
    // Step 1: a bulk operation is under way.
    if (!s.RulesActive)
        return d;
    d.Run = true;

    // Step 2: the grids.
    const bool open = s.DocumentOpen, checked = s.TimelineCheckDone, rc = s.RemoteControlOpen;
    // A connection counts only while the remote control's run state exists.
    const bool link = s.RemoteControlExists && s.Connected;
    const bool mags = open && s.MagazineRows > 0;
    const bool slides = open && s.SlideRows > 0;
    const bool steps = open && s.StepRows > 0;
    // A finished timeline check locks the magazine and slide grids but leaves the timeline grid
    // usable. With rows in all three tables and the check done, the result is off, off, on.
    const bool gridOn[3] = {mags && !checked, slides && !checked, steps};
    for (int g = 0; g < 3; ++g)
        d.ControlEnabled[size_t(g)] = gridOn[g];  // the grids are the first three controls

    // Step 4: an editor whose grid is disabled is no longer the active one.
    const bool magActive = s.MagazineEditorActive && gridOn[0];
    const bool slideActive = s.SlideEditorActive && gridOn[1];
    const bool stepActive = s.TimelineEditorActive && gridOn[2];
    d.EditorActive[0] = magActive;
    d.EditorActive[1] = slideActive;
    d.EditorActive[2] = stepActive;

    // Step 5: the remaining terms.
    const bool magEd = mags && magActive;
    const bool slideEd = slides && slideActive;
    const bool stepEd = steps && stepActive;
    // With no magazine rows the grid is disabled and its editor cannot be active, so the row test
    // is what lets the first magazine be added.
    const bool magAdd = open && (s.MagazineRows == 0 || magActive);
    // A selection counts as one row where it is compared with a row count.
    const int magSel = s.MagazinesSelected ? 1 : 0;
    const int slideSel = s.SlidesSelected ? 1 : 0;
    const int stepSel = s.StepsSelected ? 1 : 0;
    const bool occupied = s.SlotOccupied;
    const bool sim = s.ScreenSimulationActive;
    // While the remote control is open, undo and redo work only in live mode.
    const bool undoAllowed = open && s.UseUndoRedo && (!rc || s.LiveMode);

    // Step 6: the focus goes to the active editor's grid.
    d.FocusGrid = stepActive ? 2 : slideActive ? 1 : magActive ? 0 : -1;
    // The magazine actions on while no editor can be entered (no magazine yet): their keys
    // work too, whichever editor was entered before.
    d.KeysEditor = magAdd && !checked && !magActive ? 0 : -1;

    // The reads that cost a lookup, each made at most once and only where it decides.
    std::optional<bool> audioCopy[2];
    // Keeps the answer per track, because play and remove audio may both ask for it. The track
    // must be 0 or 1, as it indexes the two cached answers.
    auto audioCopyExists = [&](int track) {
        if (!audioCopy[track])
            audioCopy[track] = q.CurrentStepAudioCopyExists(track);
        return *audioCopy[track];
    };
    std::optional<bool> slotPicture;
    // A picture file name in the slot settles the question; the lookup runs only when there is
    // none.
    auto slotHasPicture = [&] {
        if (!slotPicture)
            slotPicture = s.SlotHasPictureFileName || q.CurrentSlotHasPicture();
        return *slotPicture;
    };

    // Step 7: every action and control.
    auto on = [&d](A id, bool enabled) { d.Enabled[size_t(id)] = enabled ? 1 : 0; };
    auto all = [&on](std::initializer_list<A> ids, bool enabled) {
        for (A id : ids)
            on(id, enabled);
    };

    // File actions and menu options.
    all({A::FileNew, A::FileOpen}, !open);
    // A new document can be saved once modified, but not reopened.
    on(A::FileReOpen, open && s.DocumentModified && !rc && !s.DocumentNew);
    on(A::FileSave, open && s.DocumentModified && !rc);
    all({A::FileSaveAs, A::FileClose}, open && !rc);
    on(A::FileExit, !open && !rc);
    all({A::FileRestore, A::FileDeleteBackupFiles, A::FileSlideShowJoin, A::FilePack, A::FileUnpack,
         A::FileArchive, A::FileUnarchive, A::FileImportRozAzuvFile},
        !open && !rc);
    on(A::FileSlideShowSplit, open && !rc && !s.TimelineGraphVisible);
    on(A::FileExportRozAzuvFile, open && !rc && checked);
    all({A::MenuShowSlideShowDescrAtOpen, A::MenuCreateBackupFile, A::MenuExcludeMediaFiles,
         A::MenuHideMediaDirs},
        !rc);
    on(A::MenuUseUndoRedo, !open);

    // Edit actions.
    on(A::EditUndo, undoAllowed && s.DocumentModified && s.UndoPosition > 0);
    // With 5 entries and position 3 this is on, at position 5 it is off. Unlike undo it does not
    // ask for a modified document, so redo stays available even if undoing has left the document
    // unmodified.
    on(A::EditRedo, undoAllowed && s.UndoPosition < s.UndoCount);
    on(A::DiscardUndoList, undoAllowed && s.DocumentModified && s.UndoCount > 0);
    all({A::EditSearch, A::EditGoto}, mags);

    // Slide-show actions.
    all({A::SlideShowDescription, A::SlideShowInfo}, open && !rc);
    on(A::SlideShowDefaultValues, !rc && !s.TimelineGraphVisible);
    on(A::SlideShowReport, checked && !rc);
    on(A::SlideShowHelpShortCuts, true);
    on(A::SlideShowWizard, !rc && !s.TimelineGraphOpen);

    // Magazine editor.
    const bool magEdit = magEd && !checked;
    // With one row, a selection makes this 1 > 1 and turns it off; with five rows it stays on (5 >
    // 1) however many are selected.
    on(A::MagazineSelectAll, magEdit && s.MagazineRows > magSel);
    on(A::MagazineSelectNone, magEdit && magSel);
    // Built on magAdd instead of magEdit, so these also work on an empty magazine table.
    all({A::MagazineInsert, A::MagazineAppend, A::MagazineInsertEmpty, A::MagazineAppendEmpty,
         A::MagazineAdoptSlideComments, A::MagazineHelpShortCuts},
        magAdd && !checked);
    on(A::MagazineDeleteActual, magEdit && !magSel);
    all({A::MagazineDeleteSelected, A::MagazineDeleteAll}, magEdit);
    // Offered for the mixes 9 and 10 only; the caption chosen in step 8 tells which conversion it
    // is.
    on(A::MagazineChangeType, magEdit && (s.MagTypeMix == 9 || s.MagTypeMix == 10));
    // These have no test of their own for the finished check, yet go off with it, because magEd
    // needs an enabled magazine grid.
    all({A::MagazineShowAllColumns, A::MagazineHideAllColumns, A::MagazineTitleClick,
         A::MagazineToggleEditorWidth, A::MagazineColumnWidths},
        magEd);

    // Slide editor.
    const bool slideEdit = slideEd && !checked;
    all({A::SlideShiftToFront, A::SlideShiftToRear, A::SlideSearchPicture}, slideEdit && !slideSel && occupied);
    on(A::SlideUnmarkNotUsedSlides, slideEdit && !slideSel && steps);
    // On while at least one slot is free: 80 occupied of 100 turns it on, 100 of 100 turns it off.
    on(A::SlideCloseGaps, slideEdit && !slideSel && s.TotalOccupiedCount < s.TotalSlideCount);
    all({A::SlideMoveSlideGroup, A::SlideSelectNone}, slideEdit && slideSel);
    // Begin, end and delete depend on different states of the shift protocol, so at most one of
    // the three is on at a time.
    on(A::SlideShiftProtocolBeg, slideEdit && s.ShiftProtocolState == 0);
    on(A::SlideShiftProtocolEnd, slideEdit && s.ShiftProtocolState == 1);
    on(A::SlideShiftProtocolShow, slideEdit);
    on(A::SlideShiftProtocolDelete, slideEdit && s.ShiftProtocolState == 2);
    on(A::SlideSelectAll, slideEdit && s.SlideRows > slideSel);
    bool selectOccupied = false, selectNotUsed = false;
    if (slideEdit) {
        // The counts follow what the slide grid shows: the cached totals for all magazines, or a
        // lookup for the current one. The lookups run only while slides can be edited.
        const int inView = s.ShowSlidesInAllMagazines ? s.TotalOccupiedCount : q.CurrentMagazineOccupiedCount();
        const int usedInView = s.ShowSlidesInAllMagazines ? s.TotalUsedCount : q.CurrentMagazineUsedCount();
        selectOccupied = inView > 0;
        // With 80 occupied and 60 used slots, 20 are left to select; with equal counts the action
        // is off.
        selectNotUsed = inView - usedInView > 0;
    }
    on(A::SlideSelectOccupied, selectOccupied);
    on(A::SlideSelectOccupiedAndNotUsed, selectNotUsed);
    // The slide grid's selected column must be the comment column.
    all({A::SlideAdoptLastSlideComment, A::SlideFillWithLastSlideComment},
        slideEdit && !slideSel && s.SlideGridField == u"SlideComment" && occupied);
    on(A::SlideShowQueryForSlideComment, slideEdit);
    // The check mark follows the setting even while the action itself is disabled.
    d.Checked[size_t(A::SlideShowQueryForSlideComment)] = s.ShowQueryForSlideComment ? 1 : 0;
    // The folder test stands last, so the file system is asked only when everything else already
    // allows the action.
    on(A::SlideShowPicture, open && !rc && (slideActive || stepActive) && !s.PictureWindowVisible &&
                                q.PicturesDirExists());
    // A selection is enough, without looking whether its slides have pictures. Without one, the
    // current slot must be occupied and have a picture, and only then may the picture lookup run.
    const bool removePicture = slideEdit && (slideSel || (occupied && slotHasPicture()));
    on(A::SlideRemovePicture, removePicture);
    // The format is that of the current slot, also when several slides are selected.
    all({A::SlideRotatePictureClockwise, A::SlideRotatePictureCounterClockwise},
        removePicture && s.SlotFormat != 2);
    all({A::SlideAppendToTimeline, A::SlideInsertToTimeline, A::SlideHelpShortCuts}, slideEdit);
    on(A::SlideGotoCorrProgStep, slideEdit && steps && occupied);
    all({A::SlideTitleClick, A::SlideToggleEditorWidth, A::SlideColumnWidths}, slideEd);

    // Timeline editor.
    const bool stepEdit = stepEd && !checked;
    const bool columns = open && s.StepRows > 0 && s.TimelineEditorActive && !rc;
    // With the columns' condition the expansion counts decide as the grid's own handler does.
    on(A::TimelineShowAllColumns, columns && s.TimelineExpandedColumns < s.TimelineExpandableColumns);
    // With 4 expandable columns, 0 expanded allows only showing, 2 allows both and 4 allows only
    // hiding.
    on(A::TimelineHideAllColumns, columns && s.TimelineExpandedColumns > 0);
    // Uses stepEd, not stepEdit, so the position markers stay usable after the timeline check.
    all({A::TimelinePrevPositionMarker, A::TimelineNextPositionMarker, A::TimelineDeleteAllPositionMarkers},
        stepEd && s.PositionMarkerCount > 0 && !sim);
    on(A::TimelineTogglePositionMarker, stepEd && !s.StepIsNullRow && !sim);
    all({A::TimelineSelectAll, A::TimelineShiftProgStepsToFront, A::TimelineShiftProgStepsToRear},
        stepEdit && s.StepRows > stepSel);
    all({A::TimelineSelectNone, A::TimelineEditDissolveProperties}, stepEdit && stepSel);
    on(A::TimelineDeleteActualProgStep, stepEdit && !stepSel);
    all({A::TimelineDeleteSelectedProgSteps, A::TimelineDeleteAllProgSteps, A::TimelineGotoCorrSlide,
         A::TimelineSearchAudio},
        stepEdit);
    // Stays on after a finished check, even without an active timeline editor, because the same
    // action then removes the null rows.
    on(A::TimelineCheck, steps && (s.TimelineEditorActive || checked) && !rc && s.RemoteControlExists &&
                             !link && !sim);
    // A graph window that does not exist is not counted as closed, so both actions that use this
    // stay off without it.
    const bool graphClosed = s.TimelineGraphExists && !s.TimelineGraphVisible;
    on(A::TimelineGraph, stepEd && checked && s.RemoteControlExists && !link && graphClosed);
    on(A::TimelineScaleSlideShow, stepEd && checked && !rc && s.RemoteControlExists && !link && graphClosed);
    all({A::TimelineShowSlideOrder, A::TimelineHelpShortCuts, A::TimelineTitleClick, A::TimelineColumnWidths},
        stepEd && !rc);
    // A player that is just closing counts as free. The audio copies are looked up last, and track
    // 1 only if track 0 has none.
    on(A::TimelinePlayAudio, stepEd && s.AudioPlayerExists && (!s.AudioPlayerVisible || s.AudioPlayerClosing) &&
                                 s.SoundAvailable && !rc && !sim &&
                                 (audioCopyExists(0) || audioCopyExists(1)));
    // A selection or a stored file name decides without a file test; answers already found for the
    // play action are reused.
    on(A::TimelineRemoveAudio, stepEdit && (stepSel || s.StepHasAudioFileName[0] || audioCopyExists(0) ||
                                            s.StepHasAudioFileName[1] || audioCopyExists(1)));

    // Projector.
    on(A::ProjectorActivate, !rc);
    d.Checked[size_t(A::ProjectorActivate)] = link ? 1 : 0;
    on(A::ProjectorFirmwareVersion, link && !rc);
    // Works without a link too, provided a document is open and its timeline is checked.
    on(A::ProjectorRemoteControl, s.RemoteControlExists && !rc && (link || (open && checked)));

    // Tools and help.
    on(A::LightTable, magEd && !checked);
    on(A::AudioPlayer, !s.AudioPlayerVisible);
    on(A::AudioRecorder, !s.AudioRecorderVisible && !s.TimelineGraphVisible && !rc);
    on(A::RestoreTopMostForms, rc || s.ScreenSimulationVisible || s.AudioPlayerVisible || s.PictureWindowVisible);
    on(A::SearchForUpdates, !open && !rc && !s.PlayListModified);
    // Untouched: they keep their designed state, enabled.
    all({A::FilePrint, A::FilePrintSetup, A::FileImportDefaults, A::FileExportDefaults, A::HelpContents,
         A::HelpSearch, A::HelpNews, A::HelpTipsAndTricks, A::HelpSchedule, A::Info, A::ShowFilePaths,
         A::ScreenCalculator, A::SetScreenBrightness},
        true);

    // Editor controls (the grids are set above).
    using C = TEditorControl;
    auto control = [&d](C c, bool enabled) { d.ControlEnabled[size_t(c)] = enabled; };
    control(C::CheckBoxShowSlidesInAllMagazines, mags && slideActive && !checked);
    control(C::UpDownShiftProgSteps, steps && !checked && s.StepRows > stepSel);
    control(C::CheckBoxSynchronizeMagazineWithSlide, slides && s.ShowSlidesInAllMagazines);
    control(C::CheckBoxSynchronizeTimelineWithMagazine, steps && !checked);

    // Step 8: the dynamic texts and the check's picture.
    const TDynamicTexts& texts = DynamicTexts();
    // Sets texts whether or not the action is enabled. Actions that never pass through here keep
    // Set false.
    auto text = [&d](A id, const QString& caption, const QString& hint) {
        TActionStateDecision::TText& t = d.Texts[size_t(id)];
        t.Set = true;
        t.Caption = caption;
        t.Hint = hint;
    };
    if (link)
        text(A::ProjectorActivate, texts.ProjectorOn, texts.ProjectorOnHint);
    else
        text(A::ProjectorActivate, texts.ProjectorOff, texts.ProjectorOffHint);
    // Every mix other than 9 gets the text for the unit magazines, also while the action is
    // disabled.
    if (s.MagTypeMix == 9)
        text(A::MagazineChangeType, texts.ToCoupled, texts.ToCoupledHint);
    else
        text(A::MagazineChangeType, texts.ToUnit, texts.ToUnitHint);
    if (checked)
        text(A::TimelineCheck, texts.RemoveNullRows, texts.RemoveNullRowsHint);
    else
        text(A::TimelineCheck, texts.Check, texts.CheckHint);
    // Relies on the two pictures being neighbours in the image list: with index 12, a finished
    // check shows 12 and an open one 11.
    d.TimelineCheckImage = checked ? s.TimelineCheckImageIndex : s.TimelineCheckImageIndex - 1;

    // Step 9: the navigators.
    control(C::DBNavigatorMagazine, navigatorsEnabled && mags && !checked);
    // Follows the same terms as the slide grid, with the caller's switch on top.
    control(C::DBNavigatorSlide, navigatorsEnabled && slides && !checked);
    control(C::DBNavigatorTimeline, navigatorsEnabled && steps);

    // Step 10: an enlarged editor whose table is empty goes back to its normal size.
    d.RestoreNormalSize[0] = s.MagazineRows == 0 && !s.MagazineEditorNormalSize;
    // Depends on the row count alone, so a closed document with no rows also brings an enlarged
    // editor back.
    d.RestoreNormalSize[1] = s.SlideRows == 0 && !s.SlideEditorNormalSize;
    d.RestoreNormalSize[2] = s.StepRows == 0 && !s.TimelineEditorNormalSize;

    // Step 12: the undo and redo texts; the menu items and tool buttons show the actions'.
    const QString suffix = UndoCaptionSuffix(s.UndoCount, s.UndoPosition, s.UndoMemorySize);
    // One suffix serves both actions, so undo and redo always show the same figures.
    text(A::EditUndo, texts.Undo + suffix, texts.UndoHint + suffix);
    text(A::EditRedo, texts.Redo + suffix, texts.RedoHint + suffix);
    return d;
}

QString ActionStateDecisionText(const TActionStateDecision& d)
{
    // The fields of a decision that did not run hold no real states, so none of them are written.
    if (!d.Run)
        return QStringLiteral("no run\n");
    QString out;
    // Keeps the three values apart: -1 prints a dash, so an action left alone differs from one
    // that was turned off.
    auto flag = [](int8_t v, const char* yes, const char* no) {
        return QString::fromLatin1(v < 0 ? "-" : v ? yes : no);
    };
    for (int i = 0; i < TActionStateDecision::ActionCount; ++i) {
        const TActionStateDecision::TText& t = d.Texts[size_t(i)];
        // The widths are minimums: a longer name shifts the columns but is not cut.
        QString line = QString::fromLatin1(ActionName(TActionId(i))).leftJustified(36) +
                       flag(d.Enabled[size_t(i)], "on", "off").leftJustified(4) +
                       flag(d.Checked[size_t(i)], "checked", "unchecked").leftJustified(10);
        if (t.Set)
            line += u'"' + t.Caption + QStringLiteral("\" / \"") + t.Hint + u'"';
        // Trimming drops the padding of the last column, so lines without texts end without
        // blanks.
        out += line.trimmed() + u'\n';
    }
    for (int c = 0; c < EditorControlCount; ++c)
        out += QString::fromLatin1(EditorControlName(TEditorControl(c))).leftJustified(40) +
               QString::fromLatin1(d.ControlEnabled[size_t(c)] ? "on" : "off") + u'\n';
    // The order must match the editor indexes used throughout the decision: 0 magazines, 1 slides,
    // 2 timeline.
    static const char* const grids[] = {"magazines", "slides", "timeline"};
    QStringList active, restore;
    for (int g = 0; g < 3; ++g) {
        // The active flags are independent, so several editors can be listed; the focus line below
        // names only one, with the timeline before the slides and the slides before the magazines.
        if (d.EditorActive[g])
            active << QString::fromLatin1(grids[g]);
        if (d.RestoreNormalSize[g])
            restore << QString::fromLatin1(grids[g]);
    }
    out += QStringLiteral("active editor: ") + (active.isEmpty() ? QStringLiteral("none") : active.join(u' ')) + u'\n';
    out += QStringLiteral("focus: ") +
           (d.FocusGrid < 0 ? QStringLiteral("none") : QString::fromLatin1(grids[d.FocusGrid])) + u'\n';
    // "kept" stands for -1, where the keys stay with the editor entered last.
    out += QStringLiteral("keys: ") +
           (d.KeysEditor < 0 ? QStringLiteral("kept") : QString::fromLatin1(grids[d.KeysEditor])) + u'\n';
    out += QStringLiteral("normal size: ") + (restore.isEmpty() ? QStringLiteral("none") : restore.join(u' ')) + u'\n';
    out += QStringLiteral("check picture: ") + QString::number(d.TimelineCheckImage) + u'\n';
    return out;
}
