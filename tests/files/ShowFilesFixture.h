#pragma once
// Test support for the show files: file helpers, containers built from bytes, and the
// table-file layout installed for the table engine.

#include "files/ShowContainer.h"
#include "files/ShowFiles.h"
#include "files/TableFileFormat.h"
#include "model/SQLMemTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
