#pragma once
// Test support: a WAVE file of silence (8000 Hz, mono, 16 bits), which the program's decoder takes
// whatever the file's name says: the stand-in for a show's audio copy where its sound does not
// matter but the player and the run open it.
//
//   WriteSilentAudio(QDir(audioDir).filePath("Abendlied.mp3"), 60.0);

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

inline bool WriteSilentAudio(const QString& path, double seconds = 1.0)
{
    const quint32 rate = 8000;
    const quint32 bytes = quint32(seconds * rate) * 2;
    QByteArray file;
    const auto word = [&file](quint32 value, int size) {
        char le[4];
        qToLittleEndian(value, le);
        file.append(le, size);
    };
    file.append("RIFF", 4);
    word(36 + bytes, 4);
    file.append("WAVEfmt ", 8);
    word(16, 4);
    word(1, 2); // PCM
    word(1, 2); // mono
    word(rate, 4);
    word(rate * 2, 4);
    word(2, 2);
    word(16, 2);
    file.append("data", 4);
    word(bytes, 4);
    file.append(QByteArray(qsizetype(bytes), '\0'));
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}
