#pragma once
// The full show the timeline graph's benchmarks build: 999 program steps in 10 magazines of 100
// slots, 99 steps each and a null row after each, with a run of light functions repeating
// through each magazine; and the best-of timing they share.

#include "BenchTiming.h"
#include "app/Numbers.h"
#include "common/ShowFixture.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <iterator>

// The best time of several runs of the work, in ms.
inline double BestOf(const std::function<void()>& work, int runs = 9)
{
    return BestOfRuns(runs, work);
}

inline QString FullGraphShow()
{
    QString text = QStringLiteral("mags:");
    for (int m = 0; m < 10; ++m)
        text += QStringLiteral(" 6");
    text += QStringLiteral("; steps:");
    for (int m = 1; m <= 10; ++m) {
        const int count = m == 10 ? 99 : 100;
        for (int s = 1; s < count; ++s)
            text += QStringLiteral(" %1/%2").arg(m).arg(s);
        text += QStringLiteral(" -");
    }
    return text;
}

// Gives every slide step its light function from the run (step 1 of a magazine normal) and
// calls step(n, light function) for it.
inline void SetGraphLightFunctions(TShowFixture& show, const std::function<void(int, int)>& step)
{
    static const int Pattern[] = {0, 0, 1, 0, 3, 0, 2, 0, 5, 5, 0, 4, 6, 7, 0, 0, 5, 2, 0, 1};
    TShowTables& t = show.Tables;
    const int steps = t.TableTimelineHidden.RecordCount();
    int inMagazine = 0;
    for (int n = 1; n <= steps; ++n) {
        if (t.IsNullRow(n)) {
            inMagazine = 0;
            continue;
        }
        const int lf = Pattern[inMagazine++ % int(std::size(Pattern))];
        show.Set(n, QStringLiteral("LightFunction"), QString::number(lf));
        step(n, lf);
    }
}

// The audio functions of a run of 24 steps: start, volume changes, a pause and its resume, a
// fading stop; track 2 runs the same shifted by 12 steps with the functions at the step's end.
inline const int GraphBenchAudioPattern[24] = {5, 0, 0, 9, 0, 0, 10, 0, 4, 0, 0, 3,
                                               0, 0, 0, 9, 0, 8, 0, 7, 0, 0, 6, 0};

inline int GraphBenchAtEnd(int code)
{
    switch (code) {
    case 2: return 11;
    case 4: return 12;
    case 6: return 13;
    case 8: return 14;
    case 10: return 15;
    default: return code;
    }
}

// The full show of about an hour with every light function, pauses, sync points, and audio files
// (empty, 120 s each, in audioFolder) on both tracks with every kind of audio function.
inline void SetGraphBenchAudio(TShowFixture& show, const QString& audioFolder)
{
    show.Tables.AudioDir = audioFolder;
    show.Settings.Pause = false;
    SetGraphLightFunctions(show, [&](int n, int lf) {
        show.Set(n, QStringLiteral("Dissolve"), 1.0);
        show.Set(n, QStringLiteral("Timer"), 1.2);
        show.Set(n, QStringLiteral("Pause"), n % 97 == 0);
        show.Set(n, QStringLiteral("Counter"), 1 + n % 3);
        for (int track = 0; track < 2; ++track) {
            const int code = GraphBenchAudioPattern[(n + 12 * track) % 24];
            if (code == 0)
                continue;
            const auto field = [&](const char* name) {
                return TShowTables::AudioFieldName(QString::fromLatin1(name), track);
            };
            show.Set(n, field("AudioFunction"),
                     QString::number(track ? GraphBenchAtEnd(code) : code));
            show.Set(n, field("AudioVolume"), 40 + n % 60);
            show.Set(n, field("AudioDissolve"), 1.5);
            if (code == 5) {
                const QString name = QStringLiteral("audio%1-%2.mp3").arg(track).arg(n);
                QFile file(QDir(audioFolder).filePath(name));
                file.open(QIODevice::WriteOnly);
                show.Set(n, field("AudioFileName"), name);
                show.Set(n, field("AudioAliasName"), name);
                show.Set(n, field("AudioTrackLength"), SecondsToTime(120.0));
            }
        }
        if (n % 50 == 20 && lf == 0)
            show.Set(n, QStringLiteral("AudioSyncPoint"), SecondsToTime(30.0));
    });
}
