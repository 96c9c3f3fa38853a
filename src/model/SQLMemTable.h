#pragma once
// The in-memory table engine of the show: tables named by TableName in one database ("MEMORY"),
// each seen through any number of table components (cursors) of its own. A component has its
// own current row, filter, range, events and field objects; the rows are shared, so a row
// posted through one cursor is at once what every other cursor of that table reads.
//
// Values are QVariants in one canonical type per field kind; an invalid QVariant is null.
// Integers are int (qint64 for ftLargeint), texts QString (an empty text is null), booleans
// bool, numbers, times and dates double (times as fractions of a day), blobs QByteArray.
//
// Errors: misuse of a data set (editing in browse state, a required field left empty, a value
// out of range, an unknown field) raises EDatabaseError or ERangeError with the German text
// the grids show; engine errors (unknown table, unreadable stream) raise ESQLMemException.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class TSQLMemTable;
class TSQLMemTableData;
class TField;

// ---- errors -------------------------------------------------------------------------------

class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString& message);
    QString Message;
};

// A value outside a field's range or outside the range of its type.
class ERangeError : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// An error of the table engine itself; NativeError is the engine's error number (0 if none).
class ESQLMemException : public EDatabaseError {
public:
    ESQLMemException(const QString& message, int nativeError = 0);
    int NativeError = 0;
};

// ---- definitions --------------------------------------------------------------------------

// Field kinds: the six the show tables use (ftSmallint, ftString, ftBoolean, ftFloat, ftTime,
// ftGraphic) and those of the legacy layout and table files (ftBCD for the one-decimal
// numbers, ftAutoInc for numbered rows, the other integer widths, dates, plain blobs, memos).
enum TFieldType {
    ftUnknown,
    ftSmallint,
    ftInteger,
    ftWord,
    ftLargeint,
    ftAutoInc,
    ftString,
    ftBoolean,
    ftFloat,
    ftBCD,
    ftCurrency,
    ftDate,
    ftTime,
    ftDateTime,
    ftBlob,
    ftGraphic,
    ftMemo
};

QString FieldTypeName(TFieldType type);
bool IsBlobType(TFieldType type);

struct TSQLMemFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;       // characters of a string field, 0 otherwise
    int Precision = 0;  // decimals of an ftBCD field
    bool Required = false;
    qint32 ObjectId = 0;  // unique per database; set when the table is created
};

// One index per table: the key fields in order, all ascending and case-sensitive.
struct TSQLMemIndexDef {
    QString Name;
    QString Fields;  // "MagNo;SlideNo"
    qint32 ObjectId = 0;
};

using TRow = std::vector<QVariant>;  // one value per field, field order

// A table as the table-file layer writes and reads it: definitions and the rows in physical
// slot order, a freed slot kept as an empty entry so that slot numbers survive a round trip.
struct TSQLMemTableImage {
    QString TableName;
    std::vector<TSQLMemFieldDef> FieldDefs;
    std::vector<TSQLMemIndexDef> IndexDefs;
    qint64 ObjectIdCounter = 0;   // the database's identifier counter when the image was taken
    qint64 AutoIncValue = 0;      // last number handed out to an ftAutoInc field
    int SlotsAllocated = 0;       // record slots allocated (at least Slots.size())
    std::vector<std::optional<TRow>> Slots;
    bool NoSlotFreed() const;
    int RecordCount() const;
};

enum TCompressionAlgorithm { acNone = 0, acZlib = 1, acBzip2 = 2, acPPM = 3 };

struct TSQLMemStreamOptions {
    TCompressionAlgorithm Algorithm = acNone;
    int Level = 0;
    int BlockSize = 1048576;
};

// The byte layout of a saved table. The table-file layer installs its own; until then a plain
// layout of our own is used (readable only by this program).
class TSQLMemTableFormat {
public:
    virtual ~TSQLMemTableFormat() = default;
    virtual void Write(const TSQLMemTableImage& image, QIODevice& out,
                       const TSQLMemStreamOptions& options) = 0;
    // Throws ESQLMemException with the reason when the stream cannot be read.
    virtual TSQLMemTableImage Read(QIODevice& in) = 0;
};

// Installs the format for every save and load; empty restores the built-in one.
void SetSQLMemTableFormat(std::shared_ptr<TSQLMemTableFormat> format);
TSQLMemTableFormat& SQLMemTableFormat();

// ---- database -----------------------------------------------------------------------------

class TSQLMemDatabase {
public:
    explicit TSQLMemDatabase(const QString& name);
    ~TSQLMemDatabase();
    TSQLMemDatabase(const TSQLMemDatabase&) = delete;
    TSQLMemDatabase& operator=(const TSQLMemDatabase&) = delete;

    // The program's database "MEMORY".
    static TSQLMemDatabase& Memory();

    QString Name() const { return name_; }
    bool TableExists(const QString& tableName) const;
    QStringList TableNames() const;
    qint32 GetNewObjectId();
    qint64 ObjectIdCounter() const { return objectIdCounter_; }
    void RaiseObjectIdCounter(qint64 value);

    // The storage of a table, null when it does not exist.
    std::shared_ptr<TSQLMemTableData> FindTable(const QString& tableName) const;
    // Creates the storage or, when it exists, replaces its definitions and drops its rows.
    std::shared_ptr<TSQLMemTableData> CreateTable(const QString& tableName,
                                                  const std::vector<TSQLMemFieldDef>& fields,
                                                  const std::vector<TSQLMemIndexDef>& indexes);
    // Drops the storage; while other cursors are open on it, only its rows.
    void DeleteTable(const QString& tableName);
    // Renaming onto an existing table moves the rows into it (its open cursors see them).
    void RenameTable(const QString& oldName, const QString& newName);

private:
    QString name_;
    qint64 objectIdCounter_ = 0;
    std::map<QString, std::shared_ptr<TSQLMemTableData>> tables_;
};

// ---- fields -------------------------------------------------------------------------------

using TFieldNotifyEvent = std::function<void(TField& sender)>;

// A field object of one table component: reads and writes the component's current row and
// carries the grid attributes. Twins keep the defaults: no range, not required, no events.
class TField {
public:
    TField(TSQLMemTable& dataSet, int index, const TSQLMemFieldDef& def);

    TSQLMemTable& DataSet() const { return *dataSet_; }
    int Index() const { return index_; }
    const QString& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    int Size() const { return size_; }

    // Attributes (grid and validation); MinValue and MaxValue both 0 mean no range.
    QString DisplayLabel;
    double MinValue = 0;
    double MaxValue = 0;
    bool Required = false;
    bool ReadOnly = false;
    QString DisplayFormat;
    QString EditFormat;
    QString EditMask;
    int Precision = 15;
    int DisplayWidth = 0;
    Qt::Alignment Alignment = Qt::AlignLeft;
    TFieldNotifyEvent OnChange;

    QString DisplayName() const { return DisplayLabel.isEmpty() ? name_ : DisplayLabel; }

    // Value of the current row (the edit buffer while editing).
    QVariant Value() const;
    bool IsNull() const { return !Value().isValid(); }
    int AsInteger() const;
    QString AsString() const;
    double AsFloat() const;
    double AsDateTime() const { return AsFloat(); }
    bool AsBoolean() const;
    QByteArray AsBytes() const;

    // Assignment: needs edit or insert state, refuses read-only fields and values out of
    // range, then fires OnChange.
    void SetValue(const QVariant& value);
    void SetAsInteger(int value) { SetValue(value); }
    void SetAsString(const QString& value) { SetValue(value); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsDateTime(double value) { SetValue(value); }
    void SetAsBoolean(bool value) { SetValue(value); }
    void SetAsBytes(const QByteArray& value) { SetValue(value); }
    void Clear() { SetValue(QVariant()); }

    // Texts of a value of this field as the grids show and edit it.
    QString DisplayText(const QVariant& value) const;
    QString EditText(const QVariant& value) const;
    QString DisplayText() const { return DisplayText(Value()); }
    // Turns a typed text into this field's value; throws EDatabaseError when it is none.
    QVariant TextToValue(const QString& text) const;

    // Converts a value to this field's canonical type (throws on a bad conversion or a value
    // outside the type's range); checks MinValue/MaxValue when checkRange is set.
    QVariant Canonical(const QVariant& value, bool checkRange) const;

private:
    TSQLMemTable* dataSet_;
    int index_;
    QString name_;
    TFieldType type_;
    int size_;
};

// ---- data links (bound views) -------------------------------------------------------------

enum TDataEventKind {
    deDataSetChange,       // everything may have changed: reread all
    deRowsAboutToInsert,   // Row: position the new row will have
    deRowsInserted,
    deRowsAboutToRemove,   // Row: position of the row going away
    deRowsRemoved,
    deRowsAboutToMove,     // Row -> To (Qt's destination child, before the move)
    deRowsMoved,
    deRecordChange,        // the values of row Row changed
    deScroll,              // the current row changed (Row is the new position)
    deStateChange,         // Browse / Edit / Insert
    deActiveChange         // opened or closed
};

struct TDataEvent {
    TDataEventKind Kind;
    int Row = -1;
    int To = -1;
};

class TDataLink {
public:
    virtual ~TDataLink();
    virtual void DataEvent(const TDataEvent& event) = 0;
    TSQLMemTable* DataSet() const { return dataSet_; }

private:
    friend class TSQLMemTable;
    TSQLMemTable* dataSet_ = nullptr;
};

// ---- table component ----------------------------------------------------------------------

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

struct TBookmark {
    int Slot = -1;
    quint32 Generation = 0;
    bool IsNull() const { return Slot < 0; }
    bool operator==(const TBookmark&) const = default;
};

using TDataSetNotifyEvent = std::function<void(TSQLMemTable& sender)>;
using TFilterRecordEvent = std::function<void(TSQLMemTable& sender, bool& accept)>;

class TSQLMemTable {
public:
    // A component of the given database (the program's "MEMORY" database when none).
    explicit TSQLMemTable(TSQLMemDatabase* database = nullptr);
    ~TSQLMemTable();
    TSQLMemTable(const TSQLMemTable&) = delete;
    TSQLMemTable& operator=(const TSQLMemTable&) = delete;

    QString DatabaseName() const { return db_->Name(); }
    TSQLMemDatabase& Database() const { return *db_; }
    QString TableName() const { return tableName_; }
    void SetTableName(const QString& name);  // only while closed

    // Definitions used by CreateTable; filled from the storage when opened without them.
    // The rows follow the table's first index (storage order without one).
    std::vector<TSQLMemFieldDef> FieldDefs;
    std::vector<TSQLMemIndexDef> IndexDefs;
    // Rows are allocated in steps of this many (10 for magazines, 100 for slots and steps).
    int AllocationStep = 100;
    void AddFieldDef(const QString& name, TFieldType type, int size = 0, bool required = false);
    void AddIndexDef(const QString& name, const QString& fields);

    // Storage.
    bool Exists() const;
    void CreateTable();
    void DeleteTable();   // the component must be closed
    void EmptyTable();    // drops every row; the component may be open
    void RenameTable(const QString& newName);  // storage and component; must be closed

    // Open state.
    void Open();
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return state_; }

    // Field objects (made from the definitions on first use; kept while the layout holds).
    int FieldCount() const;
    TField& Fields(int index) const;
    TField* FindField(const QString& name) const;
    TField& FieldByName(const QString& name) const;  // EDatabaseError for an unknown name

    // Rows and position (the rows this cursor sees: its range and filter apply).
    int RecordCount();
    bool IsEmpty() { return RecordCount() == 0; }
    int RecNo();                  // 1-based, 0 when empty or inactive
    void SetRecNo(int recNo);     // clamped to 1..RecordCount
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);     // clamped at the ends; returns the distance moved
    bool Eof();
    bool Bof();

    // Searches: key fields "A;B" with one value each (a list for several fields).
    // Lookup returns the result field's value, or a list of values for "X;Y", without
    // moving the cursor; null when no row matches (a null field gives null in its place).
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues,
                    const QString& resultFields);
    // Moves to the first match in index order; false (cursor unmoved) when there is none.
    bool Locate(const QString& keyFields, const QVariant& keyValues);

    // Bookmarks name a row of the table, valid on every cursor of it.
    TBookmark GetBookmark();
    bool BookmarkValid(const TBookmark& bookmark);
    void GotoBookmark(const TBookmark& bookmark);

    // Editing.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void Refresh();
    void CheckBrowseMode();  // posts a pending edit (a modified row) or cancels it
    bool Modified() const { return modified_; }

    // Range on the index: only rows whose key lies between the two (inclusive) are seen.
    void SetRange(const QVariantList& startValues, const QVariantList& endValues);
    void CancelRange();
    bool RangeActive() const { return rangeActive_; }

    // Filter: OnFilterRecord decides for every row while Filtered is on.
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);
    TFilterRecordEvent OnFilterRecord;

    // Events; assign an empty function to detach a handler.
    TDataSetNotifyEvent AfterOpen, AfterClose, BeforeEdit, AfterEdit, AfterPost, AfterScroll,
        AfterInsert, AfterDelete;

    // Bound views: put them to sleep during bulk work; the last EnableControls wakes them
    // with one full refresh.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    void AddDataLink(TDataLink* link);
    void RemoveDataLink(TDataLink* link);

    // Rows of the view by position (0-based), read without moving the cursor; the current
    // row gives its edit buffer while it is being edited.
    QVariant ValueAt(int row, int fieldIndex);

    // Table images for the table-file layer and undo.
    TSQLMemTableImage Image() const;  // the table's storage as it stands
    // Replaces the storage with the image and takes its name; the component must be closed.
    void LoadImage(const TSQLMemTableImage& image);
    void SaveTableToStream(QIODevice& out, TCompressionAlgorithm algorithm = acNone,
                           int level = 0, int blockSize = 1048576);
    void LoadTableFromStream(QIODevice& in);

    // The shared storage (for batch moves and the table-file layer).
    std::shared_ptr<TSQLMemTableData> Data() const { return data_; }

private:
    friend class TField;
    friend class TSQLMemTableData;
    friend class TSQLMemBatchMove;
    friend class TSQLMemDatabase;

    void CheckActive(const char* operation) const;
    std::shared_ptr<TSQLMemTableData> RequireData() const;
    void BuildFields();
    void EnsureFields() const;
    bool FieldsMatchData() const;
    void Sync();
    void InvalidateView() { viewVersion_ = ~quint64(0); }
    void RebuildView();
    const int* ViewBegin() const;
    int ViewSize() const;
    bool DirectView() const { return !rangeActive_ && !(filtered_ && OnFilterRecord); }
    void MoveTo(int pos, bool scrollEvents);
    const TRow* CurrentRow() const;
    const QVariant& CurrentValue(int fieldIndex) const;
    void SetBufferValue(int fieldIndex, const QVariant& value);
    void Notify(const TDataEvent& event);
    void DataChanged(const TDataEvent& event);  // from the storage, row positions in full order
    void StructureChanged();
    void SetState(TDataSetState state);
    const std::vector<int>& KeyColumns(const QString& fields) const;
    QVariantList KeyList(const QVariant& values, size_t count) const;
    int FindFirst(const std::vector<int>& cols, const QVariantList& values);
    void Fire(const TDataSetNotifyEvent& event) { if (event) event(*this); }

    TSQLMemDatabase* db_;
    QString tableName_;
    std::shared_ptr<TSQLMemTableData> data_;
    std::vector<std::unique_ptr<TField>> fields_;
    TDataSetState state_ = dsInactive;

    // position
    int pos_ = -1;  // index in the view, -1 when empty
    TBookmark cur_;
    bool eof_ = true, bof_ = true;
    quint64 viewVersion_ = ~quint64(0);
    std::vector<int> view_;  // own view (range or filter active)

    // edit buffer
    TRow buffer_;
    bool modified_ = false;
    const TRow* filterRow_ = nullptr;  // row under test by OnFilterRecord

    bool filtered_ = false;
    bool rangeActive_ = false;
    QVariantList rangeStart_, rangeEnd_;

    mutable std::deque<std::pair<QString, std::vector<int>>> columnCache_;
    int disableCount_ = 0;
    std::vector<TDataLink*> links_;
};

// ---- batch move ---------------------------------------------------------------------------

enum TBatchMode { batAppend, batUpdate, batAppendUpdate, batDelete, batCopy };

// Copies rows from a source cursor (its range and filter apply) into a destination table.
// batCopy replaces the destination's definitions and rows (creating its storage when
// missing); batAppend adds the rows; batUpdate overwrites the destination rows whose index
// key matches; batAppendUpdate does both; batDelete deletes the matching rows.
// Fields are matched by name; values are copied exactly, nulls and blobs included.
class TSQLMemBatchMove {
public:
    TSQLMemTable* Source = nullptr;
    TSQLMemTable* Destination = nullptr;
    TBatchMode Mode = batCopy;

    void Execute();
    // The same for chosen rows of the source: the rows whose index key equals one of the keys
    // (each a value or a list of values), in the order given; a key without row adds nothing.
    void Execute(const std::vector<QVariant>& keys);
    // The same for rows given by bookmarks of the source table.
    void Execute(const std::vector<TBookmark>& rows);

    int MovedCount = 0;

private:
    void Run(const std::vector<int>& sourceSlots);
};
