#pragma once
// Test support: the saved bytes of a working table as the undo layer writes them (through its
// Save twin), with the database's identifier counter left out: it grows whenever any table is
// created and says nothing about the table's content. Two tables compare equal when their rows
// and definitions do.

#include "model/UndoList.h"

#include <QBuffer>
#include <QByteArray>

inline QByteArray SavedBytes(TUndoList& undo, TSQLMemTable& table)
{
    const QByteArray raw = undo.SaveTableToUndoStream(table, false);
    QBuffer in;
    in.setData(raw);
    in.open(QIODevice::ReadOnly);
    TSQLMemTableImage image = SQLMemTableFormat().Read(in);
    image.ObjectIdCounter = 0;
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    SQLMemTableFormat().Write(image, out, {});
    return bytes;
}
