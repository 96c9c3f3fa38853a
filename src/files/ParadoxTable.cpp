#include "files/ParadoxTable.h"

#include "app/Cp1252.h"

#include <QFile>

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

} // namespace

std::optional<TParadoxTable> ReadParadoxTable(const QString& fileName, QString* error)
{
    static TPxLib library;
    QString message;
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
