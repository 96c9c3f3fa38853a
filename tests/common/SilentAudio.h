#pragma once
// Test support: a file of silence that the program's decoder takes, the stand-in for a show's
// audio copy where its sound does not matter but the player and the run open it. A name ending
// in ".mp3" gets MPEG-1 layer III frames (44100 Hz, mono, 32 kbit/s, no encoder header), as the
// player reads an MP3 copy's frame headers; every other name a WAVE file (8000 Hz, mono, 16 bits),
// which the decoder takes whatever the name says.
//
//   WriteSilentAudio(QDir(audioDir).filePath("Abendlied.mp3"), 60.0);

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cmath>

inline QByteArray SilentMp3(double seconds)
{
    // Header FF FB 10 C0: MPEG-1, layer III, no CRC, 32 kbit/s, 44100 Hz, mono. The 17 bytes of
    // side information and the main data are zero: no coded values, silence. 1152 samples a frame,
    // 144 * 32000 / 44100 = 104 bytes without padding.
    QByteArray frame(104, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x10);
    frame[3] = char(0xC0);
    const int frames = int(std::ceil(seconds * 44100.0 / 1152.0));
    return frame.repeated(std::max(frames, 1));
}

inline QByteArray SilentWave(double seconds)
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
    return file;
}

inline bool WriteSilentAudio(const QString& path, double seconds = 1.0)
{
    const QByteArray file =
        path.endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive) ? SilentMp3(seconds) : SilentWave(seconds);
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}
