#pragma once
// Shared by the archive benchmarks: files of random bytes (pictures, audio and show files are
// compressed already and behave alike under deflate), a stop watch and a command run.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <functional>

inline void WriteRandomFile(const QString& path, qint64 size, QRandomGenerator& random)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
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

// Runs a command in folder; true when it ends with exit code 0.
inline bool Run(const QString& folder, const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}
