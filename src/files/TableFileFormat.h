#pragma once
// The table engine's files: its table images (model/SQLMemTable.h) converted to and from the
// table-file layout (files/TableFile.h). Installed once at start-up, it makes every
// SaveTableToStream and LoadTableFromStream of a table component (show tables, undo snapshots)
// write and read that layout; the file operations of the component are here too.

#include "files/TableImage.h"
#include "model/SQLMemTable.h"

#include <QIODevice>
#include <QString>

class TTableFileFormat : public TSQLMemTableFormat {
public:
    void Write(const TSQLMemTableImage& image, QIODevice& out, const TSQLMemStreamOptions& options) override;
    TSQLMemTableImage Read(QIODevice& in) override;
};

// Makes the table-file layout the engine's format.
void InstallTableFileFormat();

// Conversions between the engine's image and the file's image.
TTableImage TableImageOf(const TSQLMemTableImage& image);
TSQLMemTableImage SQLMemImageOf(const TTableImage& image);

// Writes the table (the component closed) to a file, replacing it only when the whole table
// was written; fileNameW is used when fileName is empty.
void SaveTableToFile(TSQLMemTable& table, const QString& fileName, TCompressionAlgorithm algorithm, int level,
                     int blockSize, const QString& fileNameW = QString());
// Reads a table file into the component (closed): the component takes the stored name and
// the table of that name its definitions and rows. Nothing changes when the file is refused.
void LoadTableFromFile(TSQLMemTable& table, const QString& fileName, const QString& fileNameW = QString());
