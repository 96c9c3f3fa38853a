/*
 * Builds one table file per call of WriteParadoxTable from a column list and rows of QVariants,
 * and holds the column lists for a show's three tables. The column list drives both halves of the
 * work: first the file's field descriptions, then, for each row, which kind of value is stored.
 * Values meet their columns by position alone, so a row has to follow the order of the list it is
 * written with.
 */
#pragma once
// Writes Paradox tables with pxlib, as the oldest show layout held them: the tests of the
// legacy import and the Paradox fuzzer's seeds build their tables with it.

#include "app/Cp1252.h"

#include <QFile>
#include <QString>
#include <QVariant>

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <paradox.h>
}

// One Paradox field: name, type, length.
struct TPxColumn {
    const char* Name;
    // One of pxlib's pxf type codes; it also picks the member of the value union that
    // WriteParadoxTable fills.
    char Type;
    int Length;
};

// Values per row (invalid = null); false when pxlib could not make the file or take a row.
inline bool WriteParadoxTable(const QString& path, const std::vector<TPxColumn>& columns,
                              const std::vector<QVariantList>& rows)
{
    PX_boot();
    pxdoc_t* doc = PX_new();
    if (!doc)
        return false;
    // The field array and the names come from the document's own allocator because they are handed
    // over to the document; nothing here frees them.
    auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * columns.size(), "fields"));
    for (size_t i = 0; i < columns.size(); ++i) {
        fields[i].px_fname = static_cast<char*>(doc->malloc(doc, strlen(columns[i].Name) + 1, "name"));
        strcpy(fields[i].px_fname, columns[i].Name);
        fields[i].px_ftype = columns[i].Type;
        fields[i].px_flen = columns[i].Length;
        fields[i].px_fdc = 0;
    }
    if (PX_create_file(doc, fields, int(columns.size()), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0) {
        PX_delete(doc);
        return false;
    }
    bool ok = true;
    for (const QVariantList& row : rows) {
        std::vector<pxval_t*> values(columns.size());
        // Owns the converted bytes that the alpha values point into, so it has to outlive
        // PX_insert_record. It is sized up front and does not move while pointers are taken.
        std::vector<QByteArray> texts(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            pxval_t* v = static_cast<pxval_t*>(calloc(1, sizeof(pxval_t)));
            v->type = columns[i].Type;
            // Past the end of a short row this gives an invalid QVariant, so missing trailing
            // values are written as null; surplus values are ignored.
            const QVariant& value = row.value(int(i));
            v->isnull = !value.isValid();
            if (value.isValid()) {
                switch (columns[i].Type) {
                case pxfAlpha:
                    texts[i] = StringToCp1252(value.toString());
                    v->value.str.val = texts[i].data();
                    v->value.str.len = int(texts[i].size());
                    break;
                case pxfNumber: case pxfCurrency: case pxfTimestamp: v->value.dval = value.toDouble(); break;
                case pxfLogical: v->value.lval = value.toBool() ? 1 : 0; break;
                // pxfShort columns land here. Text that is no number is stored as 0, not as null.
                default: v->value.lval = value.toInt(); break;
                }
            }
            values[i] = v;
        }
        // The insert stands before "&& ok" so that it runs even after an earlier row failed: with
        // row 1 refused, row 2 is still written and the result stays false.
        ok = PX_insert_record(doc, values.data()) >= 0 && ok;
        for (pxval_t* v : values)
            free(v);
    }
    PX_close(doc);
    PX_delete(doc);
    return ok;
}

// The three tables of a show in the oldest layout.
inline const std::vector<TPxColumn> MagazineColumns = {
    {"MagNo", pxfShort, 2}, {"MagNoArch", pxfShort, 2}, {"MagType", pxfAlpha, 30}, {"MagComment", pxfAlpha, 100}};
inline const std::vector<TPxColumn> SlideColumns = {{"MagNo", pxfShort, 2},       {"SlideNo", pxfShort, 2},
                                                    {"Occupied", pxfLogical, 1},  {"Used", pxfLogical, 1},
                                                    {"SlideFormat", pxfAlpha, 15}, {"SlideComment", pxfAlpha, 100}};
// A row needs fifteen values in this order. Dissolve and Timer keep fractions such as 2.5, while
// Timer_2 holds whole numbers.
inline const std::vector<TPxColumn> TimelineColumns = {
    {"ProgNo", pxfShort, 2},          {"MagNo", pxfShort, 2},         {"SlideNo", pxfShort, 2},
    {"SlideNoAbs", pxfShort, 2},      {"SlideFormat", pxfAlpha, 15},  {"Brightness", pxfShort, 2},
    {"MechFunction", pxfAlpha, 60},   {"LightFunction", pxfAlpha, 60}, {"Cut", pxfLogical, 1},
    {"Dissolve", pxfNumber, 8},       {"ManualTimer", pxfLogical, 1}, {"Timer", pxfNumber, 8},
    {"Timer_2", pxfShort, 2},         {"Counter", pxfShort, 2},       {"SlideComment", pxfAlpha, 100}};
