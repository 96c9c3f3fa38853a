#pragma once
// Shared by the benchmarks that work on show media: files of random bytes (pictures and audio
// are compressed already, so random bytes behave alike), the wall time of a piece of work,
// messages printed instead of shown, and a folder on the disk the user's shows are on with the
// name of its file system.

#include "app/DataFolders.h"
#include "app/MessageDlg.h"
#include "files/DriveCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

inline void WriteRandomFile(const QString& path, qint64 size, QRandomGenerator& random)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (qint64 done = 0; done < size; done += block.size()) {
        random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        f.write(block.constData(), std::min<qint64>(block.size(), size - done));
    }
}

inline double Seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// Every message the work shows goes to stderr and is answered with OK.
inline void PrintMessages()
{
    SetMessageDlgPresenter([](const TMessageDlgRequest& r) {
        std::fprintf(stderr, "%s\n", r.Text.toUtf8().constData());
        return int(mrOk);
    });
}

// Runs a command in folder; true when it ends with exit code 0.
inline bool Run(const QString& folder, const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

// A folder of the benchmark's own ("<pattern>" ending in XXXXXX) on the disk the user's shows are
// on: below the program's documents folder, or CARVELIN_BENCH_DIR; null, after a message, where
// none can be made.
inline std::unique_ptr<QTemporaryDir> BenchFolder(const QString& pattern)
{
    QString base = qEnvironmentVariable("CARVELIN_BENCH_DIR");
    if (base.isEmpty())
        base = DefaultDocsBase();
    QDir().mkpath(base);
    auto dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(pattern));
    if (dir->isValid())
        return dir;
    std::fprintf(stderr, "no folder for the benchmark in %s\n", qPrintable(base));
    return nullptr;
}

// Empties a folder but for the names kept.
inline void ClearFolder(const QString& folder, const QStringList& keep = {})
{
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (keep.contains(f.fileName()))
            continue;
        if (f.isDir())
            QDir(f.filePath()).removeRecursively();
        else
            QFile::remove(f.filePath());
    }
}

// The file system and the device of the mount holding a folder.
inline QString FileSystemOf(const QString& folder)
{
    QFile info(QStringLiteral("/proc/self/mountinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QString path = QFileInfo(folder).canonicalFilePath() + u'/';
    const TMountEntry* best = nullptr;
    const std::vector<TMountEntry> mounts = ParseMountInfo(info.readAll());
    for (const TMountEntry& m : mounts) {
        const QString point = m.MountPoint.endsWith(u'/') ? m.MountPoint : m.MountPoint + u'/';
        if (path.startsWith(point) && (!best || m.MountPoint.size() >= best->MountPoint.size()))
            best = &m;
    }
    return best ? best->FsType + QStringLiteral(" (") + best->Source + QStringLiteral(" on ") + best->MountPoint +
                      u')'
                : QStringLiteral("unknown");
}

