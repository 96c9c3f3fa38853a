#pragma once
// The inner container of a show: four parts (description text, magazine, slide and timeline
// table files) behind a 44-byte header of four lengths, "%10d\n" each. These are the plain
// byte rules; TShowFiles works them on the document's files.

#include <QByteArray>
#include <QString>
#include <array>

constexpr int ContainerHeaderSize = 44;
constexpr int ContainerPartCount = 4;

using TContainerLengths = std::array<qint64, ContainerPartCount>;

// The header for four part lengths: each right-aligned in ten places and a line feed.
QByteArray FormatContainerHeader(const TContainerLengths& lengths);

// Reads four decimal numbers separated by white space from the first 44 bytes. Missing,
// negative or unreadable numbers read as 0; Complete tells whether all four were there,
// Negative whether one of them had a minus sign.
struct TContainerHeader {
    TContainerLengths Lengths{};
    bool Complete = false;
    bool Negative = false;
};
TContainerHeader ReadContainerHeader(const QByteArray& bytes);

// What the probe finds in a whole container. Every searched range is clamped to the buffer,
// so a header promising more than the file holds only shortens the search.
struct TContainerProbe {
    bool HasLegacyTables = false;
    bool HasTableFiles = false;
    quint8 TableVersion = 0;  // 1..8 from the timeline table's stored name, else 0
};
TContainerProbe ProbeContainer(const QByteArray& bytes);

// The names of the four parts of a document: the path up to and including its last "."
// followed by "txt", "mg.tbl", "sl.tbl", "tl.tbl" (legacy: "mg.db", "sl.db", "tl.db").
struct TPartFileNames {
    QString Description, Magazine, Slide, Timeline;
};
TPartFileNames PartFileNames(const QString& documentFileName, bool legacy = false);
// The path up to and including the last "." of its file name (the whole path and a "." when
// the file name has none), so every part lies in the document's folder.
QString PathUpToLastDot(const QString& path);
