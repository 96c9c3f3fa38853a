#pragma once
// Test support: a checked show in the main window for the timeline graph window: slides with
// pictures and comments, a pause, a fade-in, a null row and audio files on both tracks.

#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "app/ui/ProgramBitmaps.h"
#include "common/ShowFixture.h"
#include "common/SilentAudio.h"
#include "files/ShowSession.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

// A landscape or portrait photo-like JPEG of the size, in a colour of its own.
inline QByteArray GraphShowJpeg(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, colour.lighter(160));
    sky.setColorAt(1, colour.darker(140));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(colour.darker(200));
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(QPolygon({QPoint(0, h), QPoint(w / 3, h / 3), QPoint(w / 2, h / 2),
                                  QPoint(3 * w / 4, h / 4), QPoint(w, h)}));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// Builds the show into the window's tables: steps as "mags: ..; steps: .." and then per step its
// fields. withAudio adds a file on each track (track 2's runs out before its end function).
inline void BuildGraphWindowShow(TCarvelin& window, const QString& audioDir, bool withAudio,
                                 bool withPictures)
{
    TShowTables& t = window.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 6; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 -"));
    t.AudioDir = audioDir;
    const char* light[] = {"0", "0", "1", "0", "0", "0", "0", "0", "0"};
    const char* comments[] = {"Anreise", "Am See", "Nebel", "Die Hütte im Morgenlicht über dem Tal",
                              "Gipfel", "Abstieg", "Rast", "Heimweg", ""};
    for (int n = 1; n <= 9; ++n) {
        t.SetProgStepField(n, QStringLiteral("LightFunction"), true, QString::fromLatin1(light[n - 1]));
        t.SetProgStepField(n, QStringLiteral("Pause"), true, n == 5);
        t.SetProgStepField(n, QStringLiteral("Timer"), true, 6.0);
        if (n < 9)
            t.SetProgStepField(n, QStringLiteral("SlideComment"), true, QString::fromUtf8(comments[n - 1]));
    }
    t.SetProgStepField(6, QStringLiteral("PositionMarker"), true, true);
    t.SetSlideField(QStringLiteral("SlideFormat"), false, 1, TSlidePos(1, 2));
    t.SetProgStepField(2, QStringLiteral("SlideFormat"), true, 1);
    if (withPictures) {
        const QColor colours[] = {Qt::darkCyan, QColor(200, 120, 40), Qt::gray, QColor(60, 120, 60),
                                  Qt::darkBlue, QColor(150, 60, 60), Qt::darkYellow, Qt::darkMagenta};
        for (int s = 1; s <= 8; ++s) {
            const bool portrait = s == 2;
            t.SetSlideField(QStringLiteral("Picture"), false,
                            GraphShowJpeg(portrait ? 240 : 360, portrait ? 360 : 240, colours[s - 1]),
                            TSlidePos(1, s));
        }
    }
    if (withAudio) {
        const auto audio = [&](int n, int track, const QString& file, double length, int function) {
            const auto name = [&](const char* f) { return TShowTables::AudioFieldName(QString::fromLatin1(f), track); };
            // A file the test wrote itself stays; else silence of the length stands in for it.
            if (const QString path = QDir(audioDir).filePath(file); !QFileInfo::exists(path))
                WriteSilentAudio(path, length);
            t.SetProgStepField(n, name("AudioFileName"), true, QString(QStringLiteral("/home/user/Musik/") + file));
            t.SetProgStepField(n, name("AudioAliasName"), true, file);
            t.SetProgStepField(n, name("AudioTrackLength"), true, SecondsToTime(length));
            t.SetProgStepField(n, name("AudioFunction"), true, QString::number(function));
            t.SetProgStepField(n, name("AudioVolume"), true, 80);
        };
        audio(1, 0, QStringLiteral("Ouvertüre.mp3"), 60, 1);
        t.SetProgStepField(8, QStringLiteral("AudioFunction"), true, QStringLiteral("13"));
        audio(2, 1, QStringLiteral("Wind.ogg"), 8, 5);
        t.SetProgStepField(4, TShowTables::AudioFieldName(QStringLiteral("AudioFunction"), 1), true,
                           QStringLiteral("9"));
        t.SetProgStepField(7, TShowTables::AudioFieldName(QStringLiteral("AudioFunction"), 1), true,
                           QStringLiteral("2"));
    }
    window.Session->State.SetDocumentOpen(true);
    window.Session->State.SetTimelineCheckDone(true);
}

// The main window with that show, as the graph's windows meet it: the program's pictures written
// into the Bitmaps folder, the tables prepared, the show built, no question about terminating
// audio functions, the window shown (the caller waits until it is exposed) and no balloon tips.
inline void ShowGraphWindowShow(TCarvelin& window, const QString& bitmapsDir, const QString& audioDir,
                                bool withAudio, bool withPictures)
{
    window.BitmapsDir = bitmapsDir + QLatin1Char('/');
    WriteProgramBitmaps(window.BitmapsDir);
    window.DefaultValues.ShowHintForTerminatingAudioFct = false;
    window.PrepareShowTables();
    BuildGraphWindowShow(window, audioDir, withAudio, withPictures);
    window.show();
    window.MenuUseBalloonTips->setChecked(false);
}
