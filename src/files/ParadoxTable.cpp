#include "files/ParadoxTable.h"

#include "app/Cp1252.h"

#include <QFile>

#include <vector>

extern "C" {
#include <paradox.h>
}

namespace {

void CollectError(pxdoc_t*, int, const char* message, void* data)
{
    auto* error = static_cast<QString*>(data);
    if (error->isEmpty())
        *error = QString::fromLocal8Bit(message);
}

struct TPxLib {
    TPxLib() { PX_boot(); }
    ~TPxLib() { PX_shutdown(); }
};

quint16 Word(const QByteArray& b, qsizetype at) { return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8); }
qint32 Long(const QByteArray& b, qsizetype at) { return qint32(quint32(Word(b, at)) | quint32(Word(b, at + 2)) << 16); }

// The bytes a field of a type takes in a record; 0 for a type that cannot be read here (the
// memo and BLOb types keep their contents in a file of their own that shows do not carry).
int FieldBytes(quint8 type, quint8 size)
{
    switch (type) {
    case pxfAlpha: case pxfBytes: return size;
    case pxfShort: return size == 2 ? 2 : 0;
    case pxfLong: case pxfDate: case pxfTime: case pxfAutoInc: return size == 4 ? 4 : 0;
    case pxfNumber: case pxfCurrency: case pxfTimestamp: return size == 8 ? 8 : 0;
    case pxfLogical: return size == 1 ? 1 : 0;
    case pxfBCD: return size <= 32 ? 17 : 0; // size: the digits after the point
    default: return 0;
    }
}

// pxlib trusts a table's header and block chain: a chain that runs in a circle keeps it reading
// for ever, and sizes beyond the file or the record make it read past its buffers. So a table
// reaches it only when its layout holds together; otherwise the reason it does not.
QString LayoutRefusal(const QByteArray& b)
{
    const QString noTable = QStringLiteral("Die Datei ist keine Paradox-Tabelle.");
    const QString badHead = QStringLiteral("Der Kopf der Paradox-Tabelle ist beschädigt.");
    const QString badBlocks = QStringLiteral("Die Datenblöcke der Paradox-Tabelle sind beschädigt.");
    constexpr qsizetype HeadSize = 0x58, DataHeadSize = 0x20, BlockHeadSize = 6;
    if (b.size() < HeadSize)
        return noTable;
    const int recordSize = Word(b, 0), headerSize = Word(b, 2);
    const quint8 fileType = quint8(b[4]), maxTableSize = quint8(b[5]), version = quint8(b[57]);
    const qint32 recordCount = Long(b, 6);
    const int fileBlocks = Word(b, 12), firstBlock = Word(b, 14);
    const int fieldCount = qint16(Word(b, 33));
    if ((fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB) || maxTableSize < 1 || maxTableSize > 32
        || version < 3 || version > 15)
        return noTable;
    const qsizetype blockSize = qsizetype(maxTableSize) * 1024;
    // pxlib reads the header's sizes and block numbers as signed 16-bit numbers.
    if (recordSize < 1 || recordSize > blockSize - BlockHeadSize || headerSize < HeadSize || headerSize > b.size()
        || headerSize > 0x7FFF || fieldCount < 1 || fieldCount > 255 || recordCount < 0 || fileBlocks > 0x7FFF)
        return badHead;

    // A password-protected table is read through pxlib's decryption, whose block chain cannot
    // be checked here; shows never protected their tables. The marker 0xFF00FF00 names a key
    // in the data header, which only tables of version 4.0 and later have.
    const bool dataHead = version >= 5 && version <= 12;
    quint32 key = quint32(Long(b, 37));
    if (key == 0xFF00FF00u) {
        if (!dataHead)
            return badHead;
        key = quint32(Long(b, HeadSize + 4));
    }
    if (key != 0)
        return QStringLiteral("Die Paradox-Tabelle ist verschlüsselt.");

    // The header: field types and sizes, the pointers, the table name, the field names.
    qsizetype at = HeadSize + (dataHead ? DataHeadSize : 0);
    if (at + 2 * fieldCount > headerSize)
        return badHead;
    int bytes = 0;
    for (int i = 0; i < fieldCount; ++i, at += 2) {
        const int n = FieldBytes(quint8(b[at]), quint8(b[at + 1]));
        if (n == 0)
            return QStringLiteral("Die Paradox-Tabelle enthält ein Feld vom Typ %1, das nicht gelesen werden kann.")
                .arg(int(quint8(b[at])));
        bytes += n;
    }
    if (bytes != recordSize)
        return badHead;
    const qsizetype nameLength = version == 12 ? 261 : 79;
    at += 4 + 4 * fieldCount;
    if (at + nameLength > headerSize || b.indexOf('\0', at) < 0 || b.indexOf('\0', at) >= at + nameLength)
        return badHead;
    at += nameLength;
    for (int i = 0; i < fieldCount; ++i) {
        const qsizetype end = b.indexOf('\0', at);
        if (end < 0 || end >= headerSize || end - at > 255)
            return badHead;
        at = end + 1;
    }

    // The chain of data blocks: inside the file, no block twice, no longer than the header
    // says, and holding at least the records the header counts.
    const qsizetype blocksInFile = (b.size() - headerSize) / blockSize;
    std::vector<bool> seen(size_t(blocksInFile) + 1);
    qint64 records = 0;
    int chained = 0;
    for (int block = firstBlock; block != 0; ++chained) {
        if (block > blocksInFile || block > 0x7FFF || seen[size_t(block)] || chained == fileBlocks)
            return badBlocks;
        seen[size_t(block)] = true;
        const qsizetype head = headerSize + (block - 1) * blockSize;
        const int used = qint16(Word(b, head + 4));
        if (used != -recordSize) {
            if (used < 0 || used % recordSize != 0 || used + recordSize > blockSize - BlockHeadSize)
                return badBlocks;
            records += used / recordSize + 1;
        }
        block = Word(b, head);
    }
    if (records < recordCount)
        return QStringLiteral("Die Paradox-Tabelle enthält weniger Datensätze, als ihr Kopf angibt.");
    return QString();
}

} // namespace

std::optional<TParadoxTable> ReadParadoxTable(const QString& fileName, QString* error)
{
    static TPxLib library;
    QString message;
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = file.errorString();
            return std::nullopt;
        }
        message = LayoutRefusal(file.readAll());
        if (!message.isEmpty()) {
            if (error)
                *error = message;
            return std::nullopt;
        }
    }
    pxdoc_t* doc = PX_new();
    if (!doc) {
        if (error)
            *error = QStringLiteral("pxlib: no memory");
        return std::nullopt;
    }
    doc->errorhandler = CollectError;
    doc->errorhandler_user_data = &message;
    if (PX_open_file(doc, QFile::encodeName(fileName).constData()) < 0) {
        if (error)
            *error = message.isEmpty() ? QStringLiteral("Die Tabelle kann nicht gelesen werden") : message;
        PX_delete(doc);
        return std::nullopt;
    }
    TParadoxTable table;
    const int fieldCount = PX_get_num_fields(doc);
    pxfield_t* fields = PX_get_fields(doc);
    for (int i = 0; i < fieldCount && fields; ++i)
        table.FieldNames << QString::fromLatin1(fields[i].px_fname);
    const int records = PX_get_num_records(doc);
    bool ok = fields != nullptr && fieldCount > 0;
    for (int r = 0; ok && r < records; ++r) {
        pxval_t** values = PX_retrieve_record(doc, r);
        if (!values) {
            ok = false;
            break;
        }
        QVariantMap row;
        for (int i = 0; i < fieldCount; ++i) {
            pxval_t* v = values[i];
            QVariant value;
            if (v && !v->isnull) {
                switch (v->type) {
                case pxfShort: case pxfLong: case pxfAutoInc: case pxfDate: case pxfTime:
                    value = int(v->value.lval);
                    break;
                case pxfLogical:
                    value = v->value.lval != 0;
                    break;
                case pxfNumber: case pxfCurrency: case pxfTimestamp:
                    value = v->value.dval;
                    break;
                case pxfBCD:
                    value = QString::fromLatin1(v->value.str.val, v->value.str.len).toDouble();
                    break;
                default:
                    if (v->value.str.val)
                        value = Cp1252ToString(QByteArray(v->value.str.val, qstrnlen(v->value.str.val, size_t(std::max(0, v->value.str.len)))));
                    break;
                }
            }
            row.insert(table.FieldNames.value(i), value);
            if (v) {
                if (v->type != pxfShort && v->type != pxfLong && v->type != pxfAutoInc && v->type != pxfDate &&
                    v->type != pxfTime && v->type != pxfLogical && v->type != pxfNumber &&
                    v->type != pxfCurrency && v->type != pxfTimestamp && v->value.str.val)
                    doc->free(doc, v->value.str.val);
                doc->free(doc, v);
            }
        }
        doc->free(doc, values);
        table.Rows.push_back(std::move(row));
    }
    PX_close(doc);
    PX_delete(doc);
    if (!ok) {
        if (error)
            *error = message.isEmpty() ? QStringLiteral("Die Tabelle kann nicht gelesen werden") : message;
        return std::nullopt;
    }
    return table;
}
