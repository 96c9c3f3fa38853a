#pragma once
// Test support: the show users recorded commentary into. 24 steps of one magazine, the last a
// null row; every step dissolves in 2,5 s and stands 4 s without pause, so that one step's
// dissolve begins 6,5 s after the one before (steps 10 to 16 last 45,5 s). Track 1 is free;
// track 2 holds steps 2 to 5 and 18 to 20: a file of 30 s from "Ton ein" at step 2 to "Ton aus"
// at step 5, another from step 18 to step 20, both longer than their steps.
//
//   BuildRecordingRangeShow(tables, audioDir);
//   AddRecordedTrack(tables, audioDir, 45.468);   // what the recorder's acceptance writes

#include "app/Numbers.h"
#include "common/ShowFixture.h"
#include "common/SilentAudio.h"

#include <QDir>
#include <QFile>
#include <QString>

// A file of that length on the track from "Ton ein" at step `from` to `stopFunction` at `to`.
inline void AddAudioRun(TShowTables& t, const QString& audioDir, int track, int from, int to, const QString& file,
                        double seconds, int stopFunction = 11)
{
    const auto field = [track](const char* name) { return TShowTables::AudioFieldName(QString::fromLatin1(name), track); };
    WriteSilentAudio(QDir(audioDir).filePath(file), seconds);
    t.SetProgStepField(from, field("AudioFileName"), true, QDir(audioDir).filePath(file));
    t.SetProgStepField(from, field("AudioAliasName"), true, file);
    t.SetProgStepField(from, field("AudioTrackLength"), true, SecondsToTime(seconds));
    t.SetProgStepField(from, field("AudioFunction"), true, QStringLiteral("1"));
    t.SetProgStepField(to, field("AudioFunction"), true, QString::number(stopFunction));
}

inline void BuildRecordingRangeShow(TShowTables& t, const QString& audioDir)
{
    QString steps;
    for (int s = 1; s <= 23; ++s)
        steps += QStringLiteral(" 1/%1").arg(s);
    TShowBuilder(t).Build(QStringLiteral("mags: 1; steps:") + steps + QStringLiteral(" -"));
    t.AudioDir = audioDir;
    for (int n = 1; n <= 24; ++n) {
        t.SetProgStepField(n, QStringLiteral("LightFunction"), true, QStringLiteral("0"));
        t.SetProgStepField(n, QStringLiteral("Pause"), true, false);
        t.SetProgStepField(n, QStringLiteral("Dissolve"), true, 2.5);
        t.SetProgStepField(n, QStringLiteral("Timer"), true, 4.0);
    }
    AddAudioRun(t, audioDir, 1, 2, 5, QStringLiteral("Wellen.ogg"), 30.0, 2);
    AddAudioRun(t, audioDir, 1, 18, 20, QStringLiteral("Glocken.ogg"), 30.0, 2);
}

// The recording on track 1 from step 10 to the end of step 16, of the length the file has.
inline void AddRecordedTrack(TShowTables& t, const QString& audioDir, double seconds)
{
    AddAudioRun(t, audioDir, 0, 10, 16, QStringLiteral("Kommentar.ogg"), seconds);
}

// The show users recorded commentary into over three ranges: 24 steps of one magazine and a
// closing null row (25); every step dissolves in 2,5 s and stands 5,5 s without pause, so that a
// step lasts 8 s from its dissolve to the next one's (steps 10 to 16 last 56 s). Both tracks are
// free.
//
//   BuildThreeRangesShow(tables, audioDir);
//   AddRecording(tables, audioDir, 10, 16);   // what accepting the recording 10-16 writes
inline constexpr double ThreeRangesStepSeconds = 8.0;

inline void BuildThreeRangesShow(TShowTables& t, const QString& audioDir)
{
    QString steps;
    for (int s = 1; s <= 24; ++s)
        steps += QStringLiteral(" 1/%1").arg(s);
    TShowBuilder(t).Build(QStringLiteral("mags: 1; steps:") + steps + QStringLiteral(" -"));
    t.AudioDir = audioDir;
    for (int n = 1; n <= 25; ++n) {
        t.SetProgStepField(n, QStringLiteral("LightFunction"), true, QStringLiteral("0"));
        t.SetProgStepField(n, QStringLiteral("Pause"), true, false);
        t.SetProgStepField(n, QStringLiteral("Dissolve"), true, 2.5);
        t.SetProgStepField(n, QStringLiteral("Timer"), true, 5.5);
    }
}

// A recording on track 1 from "Ton ein" at step `from` to "Ton aus, am Ende" at `to`, as long as
// its range: it stops sounding where step `to` ends and step `to` + 1 begins.
inline void AddRecording(TShowTables& t, const QString& audioDir, int from, int to)
{
    AddAudioRun(t, audioDir, 0, from, to, QStringLiteral("Kommentar-%1-%2.ogg").arg(from).arg(to),
                (to - from + 1) * ThreeRangesStepSeconds);
}
