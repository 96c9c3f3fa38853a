#pragma once
// Shared by the benchmarks that work on show media: files of random bytes (pictures and audio
// are compressed already, so random bytes behave alike), the wall time of a piece of work, and
// messages printed instead of shown.

#include "app/MessageDlg.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>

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
