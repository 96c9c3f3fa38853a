#pragma once
// Undo and redo of the show: the pending-change record, the undo items with their before and
// after images, and the list with its position and memory charge.
//
// An editing operation is one step:
//   TUndoStep step(undo, state, TUndoInfo::WholeShow(ueSlides)); // record + snapshot
//   ... change the tables (usually inside a TTableHandlerBracket) ...
//   step.Commit();          // marks the document modified and records the item
// Leaving the scope without Commit drops the record. The field rules keep the record that
// BeforeEdit started pending across the grid's edit and close it in their frame (TableRules.h).
// A scope is the current row of the visible table, the listed rows or the whole table; a
// change that inserts or deletes rows or changes key values must take the whole table.
//
// Images are table streams written through the Save twins with the table component's own
// SaveTableToStream, so they follow whatever table-file format is installed. A restore first
// reads every image it needs into scratch tables and changes the show only when all of them
// could be read: a damaged image leaves the tables, the description and the list as they were.

#include "app/Records.h"
#include "app/Vector.h"
#include "app/ViewRef.h"
#include "model/DocumentState.h"
#include "model/ShowTables.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Editors that can hold the focus when a step is recorded.
enum TUndoEditor : quint8 { ueNone = 0, ueMagazines = 1, ueSlides = 2, ueTimeline = 3 };

// How much of a table a step covers (the values are those the items have always carried).
enum class TUndoScope : quint8 { None = 0, CurrentRow = 1, ListedRows = 2, WholeTable = 3 };

// The pending-change record: what the next step touches, and the positions it ends at.
struct TUndoInfo {
    bool DescriptionChanged = false;
    bool MagazinesChanged = false;
    TUndoScope MagazineScope = TUndoScope::None; // ListedRows: MagazineRows
    Vector<int> MagazineRows;      // MagNo of each touched magazine, from index 1
    bool SlidesChanged = false;
    TUndoScope SlideScope = TUndoScope::None;
    Vector<TSlidePos> SlideRows;   // each touched slot, from index 1
    bool ProgStepsChanged = false;
    TUndoScope ProgStepScope = TUndoScope::None;
    Vector<int> ProgStepRows;      // ProgNo of each touched step, from index 1
    quint8 FocusedEditor = ueNone;
    qint32 MagazineRecNo = 0;
    TSlidePos SlidePos;
    qint32 ProgStepRecNo = 0;
    qint32 FocusedColumn = 0;

    // True when no table and not the description is marked changed.
    bool Empty() const
    {
        return !DescriptionChanged && !MagazinesChanged && !SlidesChanged && !ProgStepsChanged;
    }

    // A record of a step in the editor over the three tables with these scopes (None leaves a
    // table untouched); listed rows go into the *Rows lists afterwards.
    static TUndoInfo Of(TUndoEditor editor, TUndoScope magazines, TUndoScope slides,
                        TUndoScope progSteps);
    // All three tables whole: adding, deleting and renumbering steps or slots need it.
    static TUndoInfo WholeShow(TUndoEditor editor)
    {
        return Of(editor, TUndoScope::WholeTable, TUndoScope::WholeTable, TUndoScope::WholeTable);
    }
};

// One undo step: the record and the images before and after it. An image is empty
// (std::nullopt) when its part did not change.
struct TUndoItem {
    TUndoInfo Info;
    std::optional<QByteArray> DescriptionBefore, DescriptionAfter;
    std::optional<QByteArray> MagazinesBefore, MagazinesAfter;
    std::optional<QByteArray> SlidesBefore, SlidesAfter;
    std::optional<QByteArray> ProgStepsBefore, ProgStepsAfter;

    // Bytes charged to the history for this item: a fixed 120 plus its images.
    static constexpr qint64 FixedCharge = 120;
    qint64 Charge() const;
};

// What the undo list needs of the windows; the defaults are those of a show without windows.
class TUndoView {
public:
    virtual ~TUndoView() = default;
    // Selected column of the grid of an editor (1..3); 0 when none.
    virtual int FocusedColumn(int editor) { return 0; }
    // After a restore: select the column in the editor's grid and give it the focus.
    virtual void FocusEditor(int editor, int column) {}
    // The history grew above the limit and the user asked to save the document now.
    virtual void SaveDocument() {}
    // Hourglass on and off around a push or restore.
    virtual void BusyCursor(bool busy) {}
};

// The show's description as the undo steps keep it; the document keeps the texts. Without a
// document the description is empty and a restored one goes nowhere.
class TUndoDescription {
public:
    virtual ~TUndoDescription() = default;
    // The description as it stood when the description window was shown (before the change).
    virtual QStringList DescriptionBefore() { return {}; }
    // The current description.
    virtual QStringList CurrentDescription() { return {}; }
    // Takes a restored description over.
    virtual void RestoreDescription(const QStringList& lines) {}
};

// The undo texts' suffix: ": " position "(" count "), " the memory in MB with one decimal, or
// empty for a count below 1.
QString UndoCaptionSuffix(int count, int position, qint64 memorySize);

class TUndoList {
public:
    explicit TUndoList(TShowTables& tables);
    ~TUndoList();
    TUndoList(const TUndoList&) = delete;
    TUndoList& operator=(const TUndoList&) = delete;

    TShowTables& Tables;
    TViewRef<TUndoView> View;
    TViewRef<TUndoDescription> Description;

    // The pending scope of the step in progress.
    TUndoInfo UndoInfo;
    // The history, oldest first; items before UndoPosition can be undone.
    std::vector<std::unique_ptr<TUndoItem>> UndoList;
    qint32 UndoCount = 0;
    qint32 UndoPosition = 0;
    qint64 UndoMemorySize = 0;
    bool Undoing = false;
    bool Redoing = false;
    // Carries the description into and out of the description images.
    QStringList UndoDescriptionList;

    // Above this many bytes every new step proposes to save the document.
    static constexpr qint64 MemoryLimit = qint64(250) * 1024 * 1024;

    static void ResetUndoInfo(TUndoInfo& info);

    // Copies the rows in scope of each requested table marked changed into its Undo twin.
    void TakeUndoSnapshot(bool magazines, bool slides, bool progSteps);
    // Makes `record` the pending one and takes its snapshot, undo or not: the rules read the
    // old values from the Undo twins.
    void TakeUndoSnapshot(const TUndoInfo& record);
    // The same while the setting UseUndoRedo is on; false (and nothing done) while it is off.
    bool BeginUndoStep(const TUndoInfo& record);
    // Closes the step: records an item with its images and the current positions (a record
    // that marks nothing gives an item without images). Does nothing while the setting
    // UseUndoRedo is off. Above MemoryLimit it asks whether to save (View->SaveDocument).
    void PushUndoItem();
    // Ends a step that changed nothing: the pending record is reset, no item is recorded.
    void DropUndoSnapshot();

    // ---- changes that join the step of the action that made them ----
    // Undo steps (TUndoStep) begun and not yet closed.
    int OpenStepCount = 0;
    bool StepOpen() const { return OpenStepCount > 0; }
    // Nesting depth of the user action now running (TUndoAction) and the undo position it began
    // at; true while such an action runs and has recorded a step.
    int ActionDepth = 0;
    qint32 ActionPosition = 0;
    bool ActionRecorded() const { return ActionDepth > 0 && UndoPosition > ActionPosition; }
    // Widens the pending record by timeline step n as it stands now (call it before the step
    // changes): its row joins the before image. Nothing while undo is off or when the record
    // covers the whole timeline or holds the step already.
    void AddProgStepToUndoStep(int n);
    // The same for a slot: its row joins the pending record's before image.
    void AddSlotToUndoStep(const TSlidePos& slot);
    // Takes the newest item back as the pending record, with its before images in the Undo
    // twins, so that later changes of the same action join it; PushUndoItem records it again at
    // the positions it had. False (nothing done) while undo is off, when the newest item is
    // undone or holds the description.
    bool ReopenNewestItem();

    // Applies the item at UndoPosition: its before images while Undoing, its after images
    // while Redoing. False (after an error message) when an image could not be read; then
    // nothing was changed.
    bool RestoreUndoItem();
    // Writes the Undo twins of the changed tables of `info` back into the show by key.
    void ApplyUndoTables(const TUndoInfo& info);

    // One step back or forward; false when there is none or the restore failed (the position
    // is then unchanged).
    bool Undo();
    bool Redo();

    // The image of a working table (through its Hidden twin) or of an Undo twin, written
    // through the Save twin; compressed with bzip2 level 9 when asked. Any other table gives
    // an empty image.
    QByteArray SaveTableToUndoStream(TSQLMemTable& table, bool compress);
    // Replaces a working table or an Undo twin by an image; throws ESQLMemException (and
    // leaves the table as it was) when the image cannot be read or does not fit the table.
    void LoadTableFromUndoStream(TSQLMemTable& table, const QByteArray& stream);

    void DeleteUndoItem(int index);
    void ClearUndoList();

    // ": 1(3), 0,0 MB", or empty while the list is empty (UndoCaptionSuffix of the counters).
    QString CaptionSuffix() const;

    // The timeline has passed the check: it has steps and its last one is a null row.
    bool TimelineCheckDoneOfData();

    // Saves a description list as the string list writes it (lines ended by CR LF) and back.
    static QByteArray DescriptionToStream(const QStringList& lines);
    static QStringList DescriptionFromStream(const QByteArray& stream);

private:
    struct TTableParts;
    TTableParts PartsOf(int table);
    // Reads an image into a scratch table and checks it fits `like`; throws on failure.
    TSQLMemTableImage ReadImage(const QByteArray& stream, TSQLMemTable& like);
    void ReplaceTable(TSQLMemTable& table, TSQLMemTableImage image);
    void SnapshotTable(int table, const TUndoInfo& info);
    // A scope of the current row becomes the listed rows its Undo twin holds.
    void ListRowsOfCurrentRowScope(int table);

    TSQLMemDatabase scratch_;
    // The positions of a reopened item, given back to it when it is pushed again.
    std::optional<TUndoInfo> reopened_;
};

// One undo step as a scoped object. Construction starts its record and takes the snapshot
// (not while undo is off, nor when `records` is false: the caller covers the change with a step
// of its own); Commit marks the document modified and records the item (the mark only, when
// the step does not record); Drop ends the pending record unrecorded. Leaving the scope
// without either drops the record the step started.
class TUndoStep {
public:
    TUndoStep(TUndoList& undo, TDocumentState& state, const TUndoInfo& record, bool records = true);
    ~TUndoStep();
    TUndoStep(const TUndoStep&) = delete;
    TUndoStep& operator=(const TUndoStep&) = delete;

    void Commit();
    void Drop();

private:
    void Close();

    TUndoList& undo_;
    TDocumentState& state_;
    bool records_;
    bool begun_ = false;
    bool closed_ = false;
};

// One user action whose later changes may join the step it recorded (the audio track checks'
// additions after the audio properties, a removal in the graph, a rebuild of the graph): while
// the outermost one lives, the list knows where the action began (TUndoList::ActionRecorded).
class TUndoAction {
public:
    explicit TUndoAction(TUndoList& undo) : undo_(undo)
    {
        if (undo_.ActionDepth++ == 0)
            undo_.ActionPosition = undo_.UndoPosition;
    }
    ~TUndoAction() { --undo_.ActionDepth; }
    TUndoAction(const TUndoAction&) = delete;
    TUndoAction& operator=(const TUndoAction&) = delete;

private:
    TUndoList& undo_;
};
