#pragma once
// Test support: a timeline written as one line per step, its graph built from the show model.
//
//   TGraphShow show("0 D=2 T=5 | 1 D=1 S=3 T=4 | - D=1");
//   show.Build();
//   EXPECT_EQ(show.Times(2), (std::vector<double>{7, 8, 11, 12}));
//
// Steps are separated by '|'. Each begins with its light function (0..7) or '-' for a null row,
// then fields as key=value: D dissolve, T timer, S special timer, C counter, P pause (0/1),
// L light function (for null rows), and per audio track (suffix 1 for track 2): af audio
// function, sync sync point (s), start start position (s), stop stop position (s), len the file's
// length (s), vol volume (%), adis audio dissolve (s), loop looping (0/1), file an audio file
// name (created in the show's audio folder, so the step counts as playing it).
// Defaults: no pause, D 2.0, T 5.0, projector type 0 (MinTimer 4.0), 25 frames per second, both
// audio tracks in the build's range, an idle recorder.

#include "app/Numbers.h"
#include "common/ShowFixture.h"
#include "graph/GraphRecorder.h"
#include "graph/TimelineGraph.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <stdexcept>
#include <vector>

// A recorder set up for a program-controlled recording: program mode, ready, track 1.
struct TFakeRecorder : TGraphRecorder {
    int Mode = 1, State = 1, Channel = 0, Start = 0, Stop = 0;
    TAudioFunction StopFunction = 11;

    int ControlMode() const override { return Mode; }
    int RecorderState() const override { return State; }
    int RecordChannel() const override { return Channel; }
    int StartProgNo() const override { return Start; }
    int StopProgNo() const override { return Stop; }
    TAudioFunction StopAudioFunction() const override { return StopFunction; }
    double Length = -1.0;
    void SetRecordingLength(double seconds) override { Length = seconds; }
};

class TGraphShow {
public:
    explicit TGraphShow(const QString& steps = QString()) : Show(QString(), 0)
    {
        Show.Settings.Pause = false;
        Show.Settings.Dissolve = 2.0;
        Show.Settings.Timer = 5.0;
        Show.Settings.FadingFrameCount = 25;
        Show.Tables.AudioDir = AudioFolder.path();
        Source.SetTrackRange({0, 1}); // both tracks, with or without audio files
        if (!steps.isEmpty())
            SetTimeline(steps);
    }

    void SetTimeline(const QString& steps)
    {
        const QStringList items = steps.split(u'|');
        QString description = QStringLiteral("mags: 0; steps:");
        for (const QString& item : items)
            description += item.trimmed().startsWith(u'-') ? QStringLiteral(" -") : QStringLiteral(" 1/1");
        Show.Build(description);
        for (int n = 1; n <= int(items.size()); ++n)
            SetStep(n, items[n - 1]);
    }

    // Fields of one step in the same notation (without the leading light function).
    void SetFields(int n, const QString& fields) { SetStep(n, QStringLiteral("= ") + fields); }

    void Build() { Graph.BuildLightCurves(); }

    // The window's full build without its drawing: light curves, audio runs, frame table (as
    // wide as the picture, PictureWidth, unless a width is given).
    void BuildAll(int width = 0)
    {
        Graph.BuildLightCurves();
        Graph.BuildAudioTracks();
        Graph.BuildFadeSteps(width > 0 ? width : PictureWidth());
    }

    // The picture's width: the end of the last curve, or of the last audio run when later, plus
    // the margin.
    int PictureWidth() const
    {
        const TTimelineGraph& g = Graph;
        const LightCurve& last = g.LightCurves[g.LastProgNo];
        int end = last.CurvePoints[last.SectionCount + 1].X;
        for (const Vector<AudioTrack>& runs : g.AudioTracks)
            if (runs.Count() > 0) {
                const AudioTrack& run = runs[runs.High()];
                end = std::max(end, run.TrackSections[run.SectionCount].X[2]);
            }
        return end + g.TimeOriginColumn;
    }

    // The frame of a column.
    const FadeStep& Frame(int x) const { return Graph.FadeSteps[x]; }

    // One field of every point of step n's curve, in order.
    template <typename T>
    std::vector<T> Points(int n, T LightCurveSection::*field) const
    {
        std::vector<T> out;
        const LightCurve& c = Graph.LightCurves[n];
        for (int k = 1; k <= c.SectionCount + 1; ++k)
            out.push_back(T(c.CurvePoints[k].*field));
        return out;
    }
    std::vector<double> Times(int n) const { return Points(n, &LightCurveSection::PointTime); }
    std::vector<int> Columns(int n) const { return Points(n, &LightCurveSection::X); }
    std::vector<int> Rows(int n) const { return Points(n, &LightCurveSection::Y); }

    QTemporaryDir AudioFolder;
    TShowFixture Show;
    TShowGraphSource Source{Show.Tables, Show.Settings};
    TTimelineGraph Graph{Source};
    TFakeRecorder Recorder;

private:
    void SetStep(int n, const QString& item)
    {
        const QStringList tokens = item.split(u' ', Qt::SkipEmptyParts);
        if (tokens.isEmpty())
            throw std::invalid_argument("empty step");
        if (tokens[0] != u"-" && tokens[0] != u"=")
            Show.Set(n, QStringLiteral("LightFunction"), tokens[0]);
        for (int i = 1; i < tokens.size(); ++i) {
            const int eq = tokens[i].indexOf(u'=');
            if (eq < 0)
                throw std::invalid_argument("bad field: " + tokens[i].toStdString());
            QString key = tokens[i].left(eq);
            const QString value = tokens[i].mid(eq + 1);
            int track = 0;
            if (key.endsWith(u'1') && key.size() > 1 && key != u"D" && key != u"T") {
                track = 1;
                key.chop(1);
            }
            auto audio = [&](const char* field) {
                return TShowTables::AudioFieldName(QString::fromLatin1(field), track);
            };
            if (key == u"D")
                Show.Set(n, QStringLiteral("Dissolve"), value.toDouble());
            else if (key == u"T")
                Show.Set(n, QStringLiteral("Timer"), value.toDouble());
            else if (key == u"S")
                Show.Set(n, QStringLiteral("SpecialTimer"), value.toInt());
            else if (key == u"C")
                Show.Set(n, QStringLiteral("Counter"), value.toInt());
            else if (key == u"P")
                Show.Set(n, QStringLiteral("Pause"), value.toInt() != 0);
            else if (key == u"L")
                Show.Set(n, QStringLiteral("LightFunction"), value);
            else if (key == u"af")
                Show.Set(n, audio("AudioFunction"), value);
            else if (key == u"sync")
                Show.Set(n, audio("AudioSyncPoint"), SecondsToTime(value.toDouble()));
            else if (key == u"start")
                Show.Set(n, audio("AudioStartPos"), SecondsToTime(value.toDouble()));
            else if (key == u"stop")
                Show.Set(n, audio("AudioStopPos"), SecondsToTime(value.toDouble()));
            else if (key == u"len")
                Show.Set(n, audio("AudioTrackLength"), SecondsToTime(value.toDouble()));
            else if (key == u"vol")
                Show.Set(n, audio("AudioVolume"), value.toInt());
            else if (key == u"loop")
                Show.Set(n, audio("AudioLooping"), value.toInt() != 0);
            else if (key == u"adis")
                Show.Set(n, audio("AudioDissolve"), value.toDouble());
            else if (key == u"file") {
                QFile file(QDir(AudioFolder.path()).filePath(value));
                if (!file.open(QIODevice::WriteOnly))
                    throw std::runtime_error("cannot create " + value.toStdString());
                Show.Set(n, audio("AudioFileName"), value);
                Show.Set(n, audio("AudioAliasName"), value);
            } else
                throw std::invalid_argument("unknown field: " + key.toStdString());
        }
    }
};
