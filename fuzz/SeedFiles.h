#pragma once
// What the seed programs share: "PROGRAM DIR" writes its seeds below DIR.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

// The folder named by the one argument, made when missing; empty after a usage message.
inline QString SeedFolder(int argc, char** argv, const char* program)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", program);
        return QString();
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    return dir;
}

inline void WriteSeed(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}
