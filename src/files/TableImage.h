#pragma once
// A table as a table file holds it, independent of the in-memory engine: its name, the
// object-identifier counter, its sequence, field, constraint and index definitions and its
// record store (slots, the free-slot bitmap and the records with their typed values). The
// table-file writer turns an image into bytes, the reader bytes into an image; the dataset
// layer converts between an image and a live table.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

// Base field types: the storage form of a value.
enum TSQLMemBaseFieldType : quint8 {
    bftUnknown = 0, bftChar, bftWideChar, bftVarchar, bftWideVarchar,
    bftSignedInt8, bftSignedInt16, bftSignedInt32, bftSignedInt64,
    bftUnsignedInt8, bftUnsignedInt16, bftUnsignedInt32,
    bftSingle, bftDouble, bftExtended, bftDate, bftTime, bftDateTime,
    bftBlob, bftClob, bftWideClob, bftLogical, bftCurrency, bftBytes, bftVarBytes, bftBFile
};

// Advanced field types: the declared kind of a field.
enum TSQLMemAdvancedFieldType : quint8 {
    aftUnknown = 0, aftChar, aftString, aftWideChar, aftWideString,
    aftShortint, aftSmallint, aftInteger, aftLargeint, aftByte, aftWord, aftCardinal,
    aftAutoInc, aftAutoIncShortint, aftAutoIncSmallint, aftAutoIncInteger, aftAutoIncLargeint,
    aftAutoIncByte, aftAutoIncWord, aftAutoIncCardinal,
    aftSingle, aftDouble, aftExtended, aftBoolean, aftCurrency, aftDate, aftTime, aftDateTime,
    aftTimeStamp, aftBytes, aftVarBytes, aftBlob, aftGraphic, aftMemo, aftFormattedMemo, aftWideMemo
};

// Compression of a table body (and of BLOB values); the same numbers in the file.
enum TSQLMemCompressionAlgorithm : quint8 { acaNone = 0, acaZLIB = 1, acaBZIP = 2, acaPPM = 3 };

enum TSQLMemConstraintType : quint8 { ctPK = 0, ctFK, ctUnique, ctNotNull, ctCheck, ctFKAction };

enum TSQLMemIndexType : quint8 { itBTree = 0, itAnotherOne = 1 };

inline bool IsBlobBaseType(quint8 base) { return base >= bftBlob && base <= bftWideClob; }
inline bool IsAutoIncType(quint8 advanced) { return advanced >= aftAutoInc && advanced <= aftAutoIncCardinal; }
inline bool IsTextType(quint8 base) { return base >= bftChar && base <= bftWideVarchar; }
// The base type an advanced type is stored with; bftUnknown for codes outside 1..35.
TSQLMemBaseFieldType BaseTypeOf(quint8 advanced);
// Width of a value slot in a record buffer; -1 for a type a record cannot hold.
qint64 FieldSlotWidth(quint8 base, qint64 size);
QString BaseTypeName(quint8 base);
QString AdvancedTypeName(quint8 advanced);

// A value as a definition stores it (a default value, a check constraint's bounds): the
// data bytes in the field's record encoding.
struct TTblValueRecord {
    quint8 DataType = bftUnknown;
    bool Null = true;
    QByteArray Data;
    bool operator==(const TTblValueRecord&) const = default;
};

struct TTblSequenceDef {
    QString Name;
    qint32 ObjectId = 0;
    quint8 DataType = bftSignedInt32;
    qint64 MinValue = 0;
    qint64 MaxValue = std::numeric_limits<qint64>::max();
    qint64 CurrentValue = 0; // the last value handed out
    qint64 Increment = 1;
    bool WrapAround = false;
    bool operator==(const TTblSequenceDef&) const = default;
};

struct TTblFieldDef {
    QString Name;
    qint32 ObjectId = 0;
    quint8 BaseType = bftUnknown;
    quint8 AdvancedType = aftUnknown;
    qint32 Size = 0; // declared length of text and byte fields
    // BLOB types only.
    quint8 BlobCompression = acaNone;
    quint8 BlobCompressionLevel = 0;
    qint32 BlobBlockSize = 0;
    // Auto-increment types only.
    qint32 SequenceObjectId = 0;
    qint64 AutoIncIncrement = 1;
    qint64 AutoIncInitialValue = 0;
    qint64 AutoIncMinValue = 0;
    qint64 AutoIncMaxValue = std::numeric_limits<qint64>::max();
    bool AutoIncWrapAround = false;
    // Other types only.
    TTblValueRecord DefaultValue;
    bool operator==(const TTblFieldDef&) const = default;
};

// A name with an object identifier, as constraints refer to other definitions.
struct TTblObjectRef {
    QString Name;
    qint32 ObjectId = 0;
    bool operator==(const TTblObjectRef&) const = default;
};

struct TTblConstraintDef {
    quint8 Type = ctNotNull;
    QString Name;
    qint32 ObjectId = 0;
    // Not-null, check, unique and primary key: three references (the third names the field
    // of a not-null or check constraint). Foreign keys use the first two.
    std::array<TTblObjectRef, 3> Refs;
    TTblValueRecord MinValue, MaxValue;       // check
    std::array<quint8, 3> ForeignKeyOptions{}; // foreign key and foreign-key action
    std::vector<TTblObjectRef> Columns;        // unique, primary key, foreign key
    bool operator==(const TTblConstraintDef&) const = default;
};

struct TTblIndexColumn {
    QString FieldName;
    bool Descending = false;
    bool CaseInsensitive = false;
    bool operator==(const TTblIndexColumn&) const = default;
};

struct TTblIndexDef {
    QString Name;
    qint32 ObjectId = 0;
    quint8 IndexType = itBTree;
    bool Unique = false;
    bool Primary = false;
    qint32 RootPage = 0; // set by the writer and the reader
    std::vector<TTblIndexColumn> Columns;
    bool operator==(const TTblIndexDef&) const = default;
};

// One record: a value per field. A null QVariant is "no value". Value kinds by base type:
// integers qint64; bftLogical bool; bftSingle, bftDouble, bftExtended, bftCurrency double;
// bftDate, bftTime, bftDateTime double days since 30 December 1899 (a time is the fraction
// of a day); text and memo types QString; bftBytes, bftVarBytes and bftBlob QByteArray.
struct TTblRecord {
    qint32 Slot = 0;
    std::vector<QVariant> Values;
    bool operator==(const TTblRecord&) const = default;
};

struct TTblRecordStore {
    qint32 SlotCount = 0;        // slots allocated
    bool NoSlotFreed = true;     // false once a record was deleted
    QByteArray FreeSlotBits;     // bit set = freed slot; ceiling(SlotCount / 8) bytes
    std::vector<TTblRecord> Records; // ascending slot order

    bool IsSlotFree(qint32 slot) const;
    void SetSlotFree(qint32 slot, bool free);
    bool operator==(const TTblRecordStore&) const = default;
};

// What the reader found beside the table itself.
struct TTblFileInfo {
    double Version = 0;
    quint8 Algorithm = acaNone;
    quint8 Level = 0;
    qint64 BodySize = 0;       // header offset 20
    qint32 BlockOrCompressedSize = 0; // header offset 36
    // The index pages as found: page store head and the result of checking them against the
    // records (empty when consistent). The pages are not used: indexes are rebuilt.
    qint32 PageSlots = 0;
    qint32 PagesInUse = 0;
    quint16 PageSize = 0;
    QStringList IndexProblems;
    qint32 FirstUsedSlot = 0, LastUsedSlot = 0;
};

struct TTableImage {
    QString TableName;
    qint64 ObjectIdCounter = 0;
    std::vector<TTblSequenceDef> Sequences;
    std::vector<TTblFieldDef> Fields;
    std::vector<TTblConstraintDef> Constraints;
    std::vector<TTblIndexDef> Indexes;
    TTblRecordStore Store;
    TTblFileInfo Info; // filled by the reader, ignored by the writer

    int FieldIndex(const QString& name) const; // -1 when missing
    // Appends a record in the next slot after the last one, growing the slots in steps.
    TTblRecord& AppendRecord(qint32 allocationStep = 1);
};

// A table layout of the record buffer: null bitmap, then each field's slot.
struct TTblRecordLayout {
    qint64 NullBytes = 0;
    std::vector<qint64> Offsets; // per field
    std::vector<qint64> Widths;
    qint64 RecordSize = 0;
};
// Fails (returns false) for a field type a record cannot hold.
bool ComputeRecordLayout(const std::vector<TTblFieldDef>& fields, TTblRecordLayout& layout, int* badField = nullptr);

// Value slot encoding. EncodeFieldValue writes the slot (width bytes, zero-filled) and returns
// false when the value is null or an empty text (stored as no value). BLOB slots are left to
// the writer. DecodeFieldValue reads a slot; BLOB types are not decoded here.
bool EncodeFieldValue(const TTblFieldDef& field, const QVariant& value, char* slot, qint64 width);
QVariant DecodeFieldValue(const TTblFieldDef& field, const char* slot, qint64 width);
// BLOB values to and from their bytes.
QByteArray BlobValueBytes(const TTblFieldDef& field, const QVariant& value);
QVariant BlobValueFromBytes(const TTblFieldDef& field, const QByteArray& bytes);

// 80-bit extended floats.
double ExtendedToDouble(const unsigned char* ten);
void DoubleToExtended(double value, unsigned char* ten);
