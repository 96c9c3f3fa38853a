#pragma once
// Test support for the show files: file helpers, containers built from bytes, and the
// table-file layout installed for the table engine.

#include "files/ShowContainer.h"
#include "files/ShowFiles.h"
#include "files/TableFileFormat.h"
#include "files/ZipArchive.h"
#include "model/SQLMemTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <vector>

// Every entry below a folder, sorted: compared before and after to see that nothing changed.
inline QStringList FolderTree(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// The media entries of a show archive ("Alps/Audio/a.mp3", ...), sorted.
inline QStringList MediaEntriesOf(const QString& archive)
{
    QStringList names;
    if (const auto entries = ListZipEntries(archive))
        for (const TZipEntry& e : *entries)
            if (e.Name.contains(u'/') && !e.IsDir)
                names << e.Name;
    names.sort();
    return names;
}

// Bytes that differ from block to block and do not compress (a copy that repeats or drops a
// block shows; a recording's bytes).
inline QByteArray PatternBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray MakeContainer(const QByteArray& description, const QByteArray& magazines,
                                const QByteArray& slides, const QByteArray& timeline)
{
    return FormatContainerHeader({description.size(), magazines.size(), slides.size(), timeline.size()}) +
           description + magazines + slides + timeline;
}

// Containers whose header or parts cannot be read in full. Each passes the probe (its magazine
// part holds a table file's signature), so only the split can tell.
struct TDamagedContainer {
    const char* Name;
    QByteArray Bytes;
};
inline std::vector<TDamagedContainer> DamagedContainers()
{
    const QByteArray magazines = "ACS1....TableMagazineSave_V08", slides = "ACS1....TableSlideSave_V08",
                     timeline = "ACS1....TableTimelineSave_V08";
    const qint64 m = magazines.size(), s = slides.size(), t = timeline.size();
    const QByteArray parts = magazines + slides + timeline;
    return {
        // A length with a minus sign; the parts behind the header are whole.
        {"a negative length", QByteArray(FormatContainerHeader({-5, m, s, t}) + parts)},
        {"a length past the end", QByteArray(FormatContainerHeader({0, m, s, t + 500}) + parts)},
        {"missing parts", QByteArray(FormatContainerHeader({0, m, s, t}) + magazines)},
        {"a header of two lengths", QByteArray("0 " + QByteArray::number(m)).leftJustified(ContainerHeaderSize) + parts},
    };
}

// A document state naming a document, as the show files read it.
struct TNamedDocument : TDocumentState {
    explicit TNamedDocument(const QString& fileName) { SetDocumentFileName(fileName); }
};

// The show files' window in a test: the media options as the test sets them.
struct TTestFilesView : TShowFilesView {
    bool HideMediaDirs() override { return Hide; }
    bool ExcludeMediaFiles() override { return Exclude; }
    bool Hide = true, Exclude = false;
};

// The show tables in the table-file layout, as the program writes them.
inline void UseTableFileFormat() { InstallTableFileFormat(); }
