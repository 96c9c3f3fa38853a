#pragma once
// A track of a minute (a quiet sine, mono at 22050 Hz) in the show's Audio folder: step 1 starts
// it ("Ton ein") and fadeOutStep fades it out at its end.

#include "AudioFixtures.h"
#include "app/Numbers.h"
#include "model/ShowTables.h"

#include <QDir>

inline bool AttachMinuteTrack(TShowTables& t, const QString& audioDir, int fadeOutStep)
{
    t.AudioDir = audioDir;
    if (!WriteAudioFixture(QDir(audioDir).filePath(QStringLiteral("eins.wav")),
                           {TFixtureFormat::Wav16, 1, 22050, 22050 * 60, Sine(330, 0.3, 22050)}))
        return false;
    t.SetProgStepField(1, QStringLiteral("AudioFileName"), true, QStringLiteral("/musik/eins.wav"));
    t.SetProgStepField(1, QStringLiteral("AudioAliasName"), true, QStringLiteral("eins.wav"));
    t.SetProgStepField(1, QStringLiteral("AudioTrackLength"), true, SecondsToTime(59.9));
    t.SetProgStepField(1, QStringLiteral("AudioFunction"), true, QStringLiteral("1"));
    t.SetProgStepField(fadeOutStep, QStringLiteral("AudioFunction"), true, QStringLiteral("13"));
    return true;
}
