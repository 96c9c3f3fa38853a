#pragma once
// TShowTables: the show in memory. It owns the three show tables (magazines, slots, program
// steps) with their Hidden, Undo and Save twins, the handler bracket for bulk changes, and the
// queries and accessors by key that the whole program uses. The show session owns one; tests
// build their own on a private database.
//
// Keys: MagNo and ProgNo are record numbers 1..n; slot rows are ordered by MagNo, SlideNo; a
// program step with SlideNo 0 is a null row. Every query reads and writes through the Hidden
// twins, so no grid's current row moves; a closed table, a missing row or a null value gives
// the documented default (mostly the matching setting).

#include "app/CodeTypes.h"
#include "app/DefaultValues.h"
#include "app/Records.h"
#include "app/Vector.h"
#include "app/ViewRef.h"
#include "model/CodeTables.h"
#include "model/SQLMemTable.h"
#include "model/TimelineSequences.h"

#include <QString>
#include <QStringList>
#include <QVariant>
class QImage;
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The handlers the grid editors and the field rules hang on a visible table. The bracket
// detaches and re-attaches exactly these; the rules' owners fill them and call
// TShowTables::InstallHandlers.
struct TTableHandlers {
    TDataSetNotifyEvent BeforeEdit, AfterEdit, AfterPost, AfterScroll;
    std::map<QString, TFieldNotifyEvent> FieldRules; // by field name
};

// What the show model needs of the windows showing it; the defaults are those of a show
// without windows (tests, tools).
class TShowView {
public:
    virtual ~TShowView() = default;
    // Number of data rows the grid bound to the table shows (0: no grid, no scrolling).
    virtual int VisibleRowCount(TSQLMemTable& table) { return 0; }
    // The field of the grid's focused column, or none.
    virtual TField* FocusedField(TSQLMemTable& table) { return nullptr; }
    // Makes the first visible, non-expandable column the grid's selected one.
    virtual void SelectFirstVisibleColumn(TSQLMemTable& table) {}
    // Hourglass on (true) and off during a bulk change.
    virtual void BusyCursor(bool busy) {}
};

// What the show's media work needs of the audio engine: the length (seconds, 0.1 s short of the
// decoded length) and the peak level (dB) of an audio file, its waveform cache file and the
// MP3 bit-rate test. Nothing when the file cannot be decoded or read; the defaults are those of
// a program without an audio engine (no cache written, every MP3 of constant rate).
class TAudioFileInfo {
public:
    virtual ~TAudioFileInfo() = default;
    virtual std::optional<double> GetAudioFileLength(const QString& fileName) = 0; // seconds
    virtual std::optional<double> GetAudioFileLevel(const QString& fileName) = 0;  // dB
    // Writes the waveform cache file beside the audio file (WaveFormCacheName) and gives the
    // file's peak level in dB. `batch` numbers the files of one pass from 1 (0: a single file)
    // of `total`, for the wait window's text.
    virtual std::optional<double> CreateWaveFormFile(const QString& fileName, int batch, int total)
    {
        return std::nullopt;
    }
    // An MP3 file coded with a variable bit rate; nothing when its headers cannot be read.
    virtual std::optional<bool> IsVBRCoded(const QString& fileName) { return false; }
};

// Projector limits carried into the timeline fields.
struct TTimelineFieldLimits {
    double MinDissolve = 0.1;
    double MaxTimer = 600.0;
    int MaxBrightness = 110;
    int MinSpecialTimer = 1;
    int MaxSpecialTimer = 9;
    int MaxCounter = 9;
    QString TimerFormat = QStringLiteral("##0.0");
};

class TShowTables {
public:
    // The tables live in the given database ("MEMORY" when none); settings give the defaults
    // and the projector limits, which follow every later SetProjectorLimits.
    explicit TShowTables(TDefaultValues& settings, TSQLMemDatabase* database = nullptr);
    ~TShowTables();
    TShowTables(const TShowTables&) = delete;
    TShowTables& operator=(const TShowTables&) = delete;

    TDefaultValues& Settings;
    TViewRef<TShowView> View;
    TCodeLists CodeLists;

    // ---- tables ------------------------------------------------------------------------------
    TSQLMemTable TableMagazine, TableMagazineHidden, TableMagazineUndo, TableMagazineSave;
    TSQLMemTable TableSlide, TableSlideHidden, TableSlideUndo, TableSlideSave;
    TSQLMemTable TableTimeline, TableTimelineHidden, TableTimelineUndo, TableTimelineSave;
    // Tables of the oldest file layout, only for converting such shows; their names are set
    // by the converter.
    TSQLMemTable TableMagazineDBE, TableSlideDBE, TableTimelineDBE;
    TSQLMemBatchMove BatchMove;

    // The main window's first showing: creates, empties and opens the tables, then puts the
    // rules in force.
    void StartTables();
    // The nine tables' storage (visible, Hidden and Save twins); the Undo twins are made by
    // the undo snapshot's batch copy.
    void CreateTables();
    // Opens the visible tables; their AfterOpen opens the Hidden and Save twins.
    void OpenTables();
    // Closes the visible tables; their AfterClose closes the Hidden, Undo and Save twins.
    void CloseTables();
    // Closes the tables and removes every row (the twins share them); the tables stay closed.
    void EmptyTables();
    // Finishes a pending edit of a visible table: trims a focused text cell and posts, with
    // the table's handlers detached. Nothing when the table is not editing.
    void PostEditedRecord(TSQLMemTable& table);
    // Carries the projector limits into the timeline fields.
    void ApplyTimelineFieldLimits(const TTimelineFieldLimits& limits);
    static TTimelineFieldLimits TimelineFieldLimitsOf(const TDefaultValues& settings,
                                                      TProjectorType type);

    // ---- flags and filters -------------------------------------------------------------------
    // The rules are in force; cleared only by DetachTableHandlers, set only by
    // AttachTableHandlers (and once when the show is first ready).
    bool RulesActive = false;
    // A field rule is running (the rules do not cascade into each other).
    bool RuleRunning = false;
    // Copy of the slide editor's "&Alle Magazine" box: all slots, not just the magazine's.
    bool ShowSlidesInAllMagazines = false;
    // Switches the slot filter (off while ShowSlidesInAllMagazines is set).
    void SetShowSlidesInAllMagazines(bool all);
    // Switches the timeline filter that shows only each magazine's first step (reports).
    void SetTimelineFirstStepsFilter(bool on);

    // ---- handler bracket ---------------------------------------------------------------------
    TTableHandlers MagazineHandlers, SlideHandlers, TimelineHandlers;
    // Hooks every handler of the three registries on the visible tables.
    void InstallHandlers();
    // Begins a bulk change of one visible table (all three for none). Re-entry while a bracket
    // is open is a program fault (asserted in debug builds; ignored otherwise). Prefer
    // TTableHandlerBracket, which makes re-entry harmless.
    void DetachTableHandlers(TSQLMemTable* table, bool unfilter);
    // Ends it: refreshes, re-attaches, wakes the grids, sets RulesActive.
    void AttachTableHandlers(TSQLMemTable* table, bool refilter);
    bool BracketOpen() const { return bracketOpen_; }
    // Row-by-row writes through the Hidden twins without refreshing the grid per row.
    void DetachHiddenRefreshHandlers(TSQLMemTable* table);
    void AttachHiddenRefreshHandlers(TSQLMemTable* table);

    // The visible table a Hidden, Undo or Save twin belongs to (itself for a visible one).
    TSQLMemTable* VisibleTableOf(TSQLMemTable& table);

    // ---- magazine-type mix and slide numbers -------------------------------------------------
    TMagTypeMix MagTypeMix = MagTypeMixNone;
    TMagTypeMix CalcMagTypeMix();
    int CalcSlideNoAbs(int magNo, int slideNo);
    void EncodeSpecialFunction(int& code, TLightFunction l, TMechFunction m, int specialTimer,
                               int counter) const;
    void DecodeSpecialFunction(int code, TLightFunction& l, TMechFunction& m, int& specialTimer,
                               int& counter) const;
    void RenumberProgNos();
    void RecalcSlideNosAbs();

    // ---- magazines and slots -----------------------------------------------------------------
    TMagType GetMagType(int magNo);
    int GetSlideCount(int magNo);
    int GetMagNoArch(int magNo);
    int GetOccupiedCount(int magNo);
    int GetUsedCount(int magNo);
    bool GetOccupied(const TSlidePos& pos);
    bool GetUsed(const TSlidePos& pos);
    TSlideFormat GetSlideFormat(const TSlidePos& pos);
    QString GetSlideComment(int magNo, int slideNo);
    // The first and the last occupied slot of the magazine; (0, 0) when it has none (or does
    // not exist).
    TSlidePos GetFirstOccupiedSlot(int magNo);
    TSlidePos GetLastOccupiedSlot(int magNo);

    int TotalSlideCount = 0;
    int TotalOccupiedCount = 0;
    int TotalUsedCount = 0;
    TFormatCounts TotalFormatCounts;
    int PictureFileCount = 0;
    int GetTotalSlideCount();
    int GetTotalOccupiedCount();
    int GetTotalUsedCount();
    TFormatCounts GetTotalFormatCounts();
    int GetLowestMagNoArch();
    int GetHighestMagNoArch();

    void UpdateOccupiedCount(int magNo);
    void UpdateUsedCount(int magNo);
    void UpdateFormatCounts(int magNo);
    void UpdateSlideCount(int magNo);
    void SetMagazineField(int magNo, const QString& field, bool restore, const QVariant& value);
    void SetSlideField(const QString& field, bool restore, const QVariant& value,
                       const TSlidePos& pos);

    int GetSlideRowNo(const TSlidePos& pos);
    TSlidePos GetSlidePosOfRow(int row);
    TSlidePos GetCurrentSlidePos(bool visible);
    int GetCurrentMagNo(bool visible);
    int CountEmptySlotsBefore(const TSlidePos& pos);
    int CountTrailingEmptySlots();
    bool IsMagazineInTimeline(int magNo);
    bool IsSlideInTimeline(int magNo, int slideNo);

    int CountPictureFiles();
    bool HasPicture(const TSlidePos& pos);
    // The JPEG bytes of a slot's picture; empty when there is none or the table is closed.
    QByteArray GetSlidePicture(const TSlidePos& pos);
    // Sizes a slide picture can be decoded at.
    enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
    // The slot's picture decoded at the scale; a null image when the slide table is closed or
    // the picture cannot be decoded (then after an error message). (SlidePictures.cpp)
    QImage GetSlideJPEGImage(TJPEGScale scale, const TSlidePos& pos);
    // The slot's PictureFileName (the file its picture came from) and PictureAliasName (the
    // name of the picture copy older shows kept); "" when null, missing or the table is closed.
    // (SlidePictures.cpp)
    QString GetPictureFileName(int magNo, int slideNo);
    QString GetPictureAliasName(int magNo, int slideNo);
    // Converts a picture file into its stored JPEG form (LoadPictureAsJPEG with "JPEGQuality")
    // and writes it into the slot's Picture through the Hidden twin; the format code of the
    // stored picture (PictureFormatCode). Nothing when the file cannot be converted (its dialog
    // was shown) or the slot cannot be written ("Die Bild-Datei konnte nicht in die Tabelle
    // geladen werden!"); the slot then keeps its picture. The caller resets the slot grid's
    // picture cache.
    std::optional<int> LoadPictureIntoSlot(const TSlidePos& pos, const QString& path);
    // Copies the JPEG bytes of the source slot's picture unchanged into the target slot (no
    // picture: the target loses its own) through the Hidden twin and refreshes the visible slot
    // table; the slots' other fields are the caller's. The caller resets the picture cache once
    // its writes are done.
    void CopySlidePicture(const TSlidePos& source, const TSlidePos& target);

    void GotoMagazine(int n, bool visible, bool scroll);
    void GotoSlide(bool visible, bool position, const TSlidePos& pos);
    void GotoFirstSlideOfMagazine(int magNo);

    // ---- program steps -----------------------------------------------------------------------
    bool GetPause(int n);
    int GetBrightness(int n);
    TMechFunction GetMechFunction(int n);
    TLightFunction GetLightFunction(int n);
    int GetSlideNoAbs(int n);
    int GetMagNoOfProgNo(int n);
    int GetSlideNoOfProgNo(int n);
    double GetDissolve(int n);
    double GetTimer(int n);
    int GetSpecialTimer(int n);
    int GetCounter(int n);
    bool GetCut(int n);
    int GetSlideFormatOfProgNo(int n);
    QString GetSlideCommentOfProgNo(int n);
    bool GetPositionMarker(int n);
    double GetAudioDissolve(int n, int track);
    int GetAudioVolume(int n, int track);
    double GetAudioStartPos(int n, int track);
    double GetAudioStopPos(int n, int track);
    double GetAudioTrackLength(int n, int track);
    double GetAudioSyncPoint(int n, int track);
    double GetAudioTrackLevel(int n, int track);
    bool GetAudioLooping(int n, int track);
    QString GetAudioAliasName(int n, int track);

    bool IsNullRow(int n);
    void SetProgStepField(int n, const QString& field, bool restore, const QVariant& value);
    void GotoProgStep(int n, bool visible, bool scroll);
    int GetCurrentProgNo(bool visible);

    // Stored statistics of the timeline (the footers and the show information read them).
    TTimelineStatistics Statistics;
    int CountPositionMarkers();
    TFormatCounts CountSlideFormats();
    int CountCuts();
    int CountPauses();
    int CountMechFunctions();
    int CountLightFunctions();
    int CountAudioFiles(int track);
    int CountAudioFileSteps(int track);
    int CountAudioFunctions(int track);
    int CountAudioSyncPoints(int track);
    int CountAudioLoopings(int track);
    void CalcTimelineStatistics();

    int LowestSlideNoAbs();
    int HighestSlideNoAbs();
    int LowestSlideNoAbsAfter(int n, int count);
    int HighestBrightness();

    Vector<int> GetProgStepsOfSlide(int magNo, int slideNo);
    // The steps (not null rows) whose magazine the show lacks or whose slot lies beyond their
    // magazine's slot count, in program order: a program read into too small a magazine type.
    std::vector<int> StepsOutsideTheirMagazines();
    bool IsFirstProgStepOfMagazine(int n);
    Vector<int> GetSlidePositionsOfSteps();
    Vector<int> GetSlideOrderGaps();
    // The selected grid rows, given by their bookmarks in the grid's order; empty unless they
    // form one run without gaps.
    Vector<TSlidePos> GetSelectedSlides(const std::vector<TBookmark>& selected);
    Vector<int> GetSelectedProgSteps(const std::vector<TBookmark>& selected);
    bool IsInFadeInSequence(int n);
    int FirstStepOfFadeInSequence(int n);

    // ---- magazine order ----------------------------------------------------------------------
    TMagOrderResult CheckMagazineNumbers(int n);
    bool IsThereHigherMagNoBeforeThisRow(int n);
    int HighestMagNoBeforeThisRow(int n);

    // ---- audio tracks (track 0 = fields without suffix, 1 = "_1"; 2 = both where noted) ----
    // The show's audio media folder (set by the show files).
    QString AudioDir;
    static QString AudioFieldName(const QString& field, int track);
    TAudioFunction GetAudioFunction(int n, int track);
    QString GetAudioFileName(int n, int track);
    bool HasAudioFile(int n, int track);
    bool HasAudioFunction(int n, int track);
    bool HasAudioSyncPoint(int n, int track);
    TAudioChannel GetAudioFileChannels(int n);
    TAudioChannel GetAudioFunctionChannels(int n);
    int FindAudioStartStep(int n, int track);
    int FindAudioStopStep(int n, int track);
    int FindPrevAudioPauseStep(int n, int track);
    int FindPrevAudioResumeStep(int n, int track);
    int FindNextAudioResumeStep(int n, int track);
    int FindPrevSyncPointStep(int n, int track);
    int FindPlayingAudioFileStep(int n, int track);
    // FindPlayingAudioFileStep of every step 1..StepCount at once (index n; 0 unused).
    std::vector<int> FindPlayingAudioFileSteps(int track);
    TAudioFunction FindNextAudioFunctionStep(int n, int track, int& step);
    int FindPrevPauseStep(int n);
    int FindPrevFadeOutInPauseStep(int n);
    void ClearAudioFields(int n, int track);
    void ClearAudioFunctionFields(int n, int track);
    void ClearAudioFunctionsUntilNextFile(int n, int track);
    // The alias file exists in the audio media folder (a name that is no plain file name never does).
    bool AudioAliasFileExists(const QString& aliasName) const;
    // The path of a step's audio copy in the audio media folder; empty for a name that is no
    // plain file name. Every path made from a stored alias comes from here.
    QString AudioAliasPath(const QString& aliasName) const;

    // Result of refreshing the stored lengths and levels of the audio tracks.
    struct TAudioRefresh {
        bool Ran = false;             // false: nothing to do (no step has a file)
        int Visited = 0;              // files looked at
        int Changed = 0;              // values written
        QStringList Unreadable;       // files that exist but could not be decoded (kept as stored)
    };
    using TProgress = std::function<void(int position, int count, const QString& text)>;
    TAudioRefresh UpdateAudioTrackLengthsAndLevels(TAudioFileInfo& audio,
                                                   const TProgress& progress = {});
    void RemoveNullRows();

private:
    // Walks the steps from n (direction -1 or +1) until a step whose audio function on the track
    // belongs to the sought group; a later step of the ending group, or (fileEnds) a step that
    // carries an audio file, ends the walk with 0.
    int WalkAudioFunctions(int n, int track, int direction, TAudioFunctionGroup sought,
                           TAudioFunctionGroup ending, bool fileEnds);
    struct TTableSet {
        TSQLMemTable* Visible;
        TSQLMemTable* Hidden;
        TSQLMemTable* Undo;
        TSQLMemTable* Save;
        TTableHandlers* Handlers;
        QStringList BracketRules; // fields whose rules the bracket detaches
    };
    std::vector<TTableSet> Sets();
    TTableSet* SetOf(TSQLMemTable& table);
    std::vector<TTableSet> Scope(TSQLMemTable* table);
    void DefineTables();
    void ApplyFieldAttributes();
    void HookTwinEvents();
    void HookHiddenRefresh(TTableSet& set, bool on);
    void WantSlideFilter();

    // Lookups on the Hidden twins; null when closed, missing or null.
    QVariant LookupStep(int n, const QString& field);
    QVariant LookupMagazine(int magNo, const QString& field);
    QVariant LookupSlot(const TSlidePos& pos, const QString& field);
    int StepCount();
    int MagazineCount();
    std::vector<TSlidePos> StepSlots();
    std::vector<int> SlotCountsOfMagazines();
    void SumMagazineField(const QString& field, int& total);

    TSQLMemDatabase* database_;
    int limitsListener_ = 0;
    bool bracketOpen_ = false;
};

// A bulk change as a scope: detaches on construction and attaches with the same arguments on
// destruction. Inside an open bracket (or before the show is ready) it does nothing at all, so
// brackets nest safely: only the outermost one ends the bulk state.
class TTableHandlerBracket {
public:
    TTableHandlerBracket(TShowTables& tables, TSQLMemTable* table, bool filter);
    ~TTableHandlerBracket();
    TTableHandlerBracket(const TTableHandlerBracket&) = delete;
    TTableHandlerBracket& operator=(const TTableHandlerBracket&) = delete;
    // This bracket detached the handlers (it is the outermost one).
    bool Owns() const { return owns_; }

private:
    TShowTables& tables_;
    TSQLMemTable* table_;
    bool filter_;
    bool owns_ = false;
};

// Row loops through the Hidden twins: the grid is refreshed once at the end, not per row.
class THiddenRefreshPause {
public:
    THiddenRefreshPause(TShowTables& tables, TSQLMemTable* table);
    ~THiddenRefreshPause();
    THiddenRefreshPause(const THiddenRefreshPause&) = delete;
    THiddenRefreshPause& operator=(const THiddenRefreshPause&) = delete;

private:
    TShowTables& tables_;
    TSQLMemTable* table_;
};
