#pragma once
// The table file "*.tbl": writer and reader of a table image, on a stream or a file, and the
// peek at the stored table name. The same layout serves the show's table files and the undo
// snapshots in memory. Errors raise ESQLMemException (EFileStreamError for files that cannot
// be created or opened); a failed read returns nothing, so the caller's table stays as it was.

#include "files/TableImage.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

constexpr double TableFileVersion = 4.5;
constexpr qint32 TableFileBlockSize = 1048576;

// Writes the image at the stream's position and leaves the position after the last byte.
// Algorithm 0 (none), 1 (zlib) or 2 (bzip2; level = block size in 100 kB); any other value
// is taken as 0; a level of 0 is written as 1.
void SaveTableImageToStream(const TTableImage& image, QIODevice& stream, quint8 algorithm, quint8 level, qint32 blockSize);
QByteArray SaveTableImageToBytes(const TTableImage& image, quint8 algorithm, quint8 level, qint32 blockSize);
// Replaces the file only when the whole table was written (temporary file and rename);
// fileNameW is used when fileName is empty.
void SaveTableImageToFile(const TTableImage& image, const QString& fileName, quint8 algorithm, quint8 level,
                          qint32 blockSize, const QString& fileNameW = QString());

// Reads a table at the stream's position (a stream with random access: a file or a buffer).
TTableImage LoadTableImageFromStream(QIODevice& stream);
TTableImage LoadTableImageFromBytes(const QByteArray& bytes);
TTableImage LoadTableImageFromFile(const QString& fileName, const QString& fileNameW = QString());

// The table name stored at the stream's position; "" when the header or the name cannot be
// read. The position does not move.
QString SQLMemGetSavedTableNameFromStream(QIODevice& stream);
