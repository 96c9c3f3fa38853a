// The audio runs: one run per start function, one section per function after it, on the light
// curves' time axis; the steps the run clock follows the audio through; the audio pause times.

#include "graph/GraphShow.h"

#include <gtest/gtest.h>

namespace {

// A section in one line: steps, flags (F first, L last, T timeline pause, A audio pause),
// duration, remaining audio, volumes, times (start, ramp end, end) and columns.
QString Dump(const AudioTrackSection& s)
{
    QString flags;
    if (s.IsFirst)
        flags += u'F';
    if (s.IsLast)
        flags += u'L';
    if (s.HasTimelinePause)
        flags += u'T';
    if (s.IsAudioPause)
        flags += u'A';
    return QStringLiteral("%1-%2 %3 d%4 r%5 v%6/%7/%8 t%9/%10/%11 x%12/%13/%14")
        .arg(s.FirstStep)
        .arg(s.LastStep)
        .arg(flags.isEmpty() ? QStringLiteral("-") : flags)
        .arg(s.SectionDuration)
        .arg(s.AudioRemaining)
        .arg(s.VolumePercent[0])
        .arg(s.VolumePercent[1])
        .arg(s.VolumePercent[2])
        .arg(s.StartTime)
        .arg(s.RampEndTime)
        .arg(s.EndTime)
        .arg(s.X[0])
        .arg(s.X[1])
        .arg(s.X[2]);
}

// Every section of every run of the track, run by run.
QStringList Sections(const TTimelineGraph& g, int track)
{
    QStringList out;
    const Vector<AudioTrack>& runs = g.AudioTracks[track];
    for (int r = 1; r <= runs.High(); ++r) {
        EXPECT_EQ(runs[r].SectionCount, runs[r].TrackSections.Count()) << r;
        for (int i = 1; i <= runs[r].SectionCount; ++i)
            out << Dump(runs[r].TrackSections[i]);
    }
    return out;
}

// Steps 1 to 3 of the build: the light curves, then the audio runs.
void BuildAudio(TGraphShow& show)
{
    show.Build();
    show.Graph.BuildAudioTracks();
}

// Fixture F2 (two normal dissolves, a null row) with a 60 s file faded in on step 1 and out on
// step 2.
const char* F2Audio = "0 af=5 vol=80 adis=2 file=a.mp3 len=60 | 0 af=6 adis=3 | - D=2";

TEST(AudioTrackBuild, FadeInAndFadeOutOnF2)
{
    TGraphShow show(QString::fromLatin1(F2Audio));
    show.Graph.AudioBandDrawTop[0] = 100;    // full volume
    show.Graph.AudioBandDrawBottom[0] = 140; // zero volume
    BuildAudio(show);
    const TTimelineGraph& g = show.Graph;
    ASSERT_EQ(g.AudioTracks[0].Count(), 1);
    const AudioTrack& run = g.AudioTracks[0][1];
    EXPECT_EQ(run.PlayLength, 60.0);
    EXPECT_EQ(run.FirstStep, 1);
    EXPECT_EQ(run.EndFunctionStep, 2);
    EXPECT_EQ(Sections(g, 0), (QStringList{"1-2 F d7 r60 v0/80/80 t0/2/7 x62/112/237",
                                           "2-2 L d3 r53 v80/0/0 t7/10/10 x237/312/312"}));
    // the volume line's rows: 0 % on the zero-volume row, 80 % four fifths up to full volume
    const AudioTrackSection& first = run.TrackSections[1];
    EXPECT_EQ((std::vector<int>{first.Y[0], first.Y[1], first.Y[2]}),
              (std::vector<int>{140, 108, 108}));
    EXPECT_EQ(g.AudioTracks[1].Count(), 0);
    EXPECT_EQ(g.LightCurves[1].AudioFunction[0], 5);
    EXPECT_EQ(g.LightCurves[2].AudioFunction[0], 6);
}

TEST(AudioTrackBuild, SoundOnIsAFlatLineToTheShowsEnd)
{
    TGraphShow show("0 af=1 vol=70 adis=1 file=a.mp3 len=60 | 0 | - D=2");
    BuildAudio(show);
    // never closed: it reaches the last regular point of the last step (the null row's start)
    EXPECT_EQ(Sections(show.Graph, 0), (QStringList{"1-0 FL d0 r60 v70/70/70 t0/1/16 x62/87/462"}));
}

// The length played: from the start position to the stop position, or to the file's end.
TEST(AudioTrackBuild, PlayLength)
{
    struct Case {
        const char* positions;
        double playLength;
        double remaining;
    };
    const Case cases[] = {
        {"start=10 stop=40", 30, 30},
        {"start=10", 50, 50},
        {"", 60, 60},
        {"start=50 stop=20", -30, 0}, // nothing to play, never a negative rest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.positions);
        TGraphShow show(QStringLiteral("0 af=1 file=a.mp3 len=60 %1 | -")
                            .arg(QString::fromLatin1(c.positions)));
        BuildAudio(show);
        ASSERT_EQ(show.Graph.AudioTracks[0].Count(), 1);
        EXPECT_EQ(show.Graph.AudioTracks[0][1].PlayLength, c.playLength);
        EXPECT_EQ(show.Graph.AudioTracks[0][1].TrackSections[1].AudioRemaining, c.remaining);
    }
}

// A pause section lasts 0 s on the audio and reaches from the pause's column to the resume's;
// the remaining audio goes over it unchanged. A fading pause adds its fade to the section
// before it.
TEST(AudioTrackBuild, PauseAndResume)
{
    const QString steps = QStringLiteral("0 af=1 vol=50 adis=1 file=a.mp3 len=60 | 0 af=%1 adis=1 | 0 | "
                                         "0 af=7 vol=60 adis=2 | 0 af=2 adis=1 | -");
    TGraphShow plain(steps.arg(4));
    BuildAudio(plain);
    EXPECT_EQ(Sections(plain.Graph, 0), (QStringList{"1-2 F d7 r60 v50/50/50 t0/1/7 x62/87/237",
                                                     "2-4 A d0 r53 v50/0/0 t7/8/21 x237/262/587",
                                                     "4-5 L d7 r53 v0/60/60 t21/23/28 x587/637/762"}));
    TGraphShow fading(steps.arg(8));
    BuildAudio(fading);
    EXPECT_EQ(Sections(fading.Graph, 0), (QStringList{"1-2 F d8 r60 v50/50/50 t0/1/7 x62/87/237",
                                                      "2-4 A d0 r52 v50/0/0 t7/8/21 x237/262/587",
                                                      "4-5 L d7 r52 v0/60/60 t21/23/28 x587/637/762"}));
}

// Functions at the end of a step act at its last regular point; the remaining audio never goes
// below 0; a function after a stop still closes and reopens the run's last section.
TEST(AudioTrackBuild, AtEndFunctionsAndRunningOut)
{
    TGraphShow show("0 af=1 vol=50 adis=1 file=a.mp3 len=10 | 0 af=15 vol=20 adis=1 | 0 af=11 | -");
    BuildAudio(show);
    EXPECT_EQ(Sections(show.Graph, 0), (QStringList{"1-2 F d14 r10 v50/50/50 t0/1/14 x62/87/412",
                                                    "2-3 L d7 r0 v50/20/20 t14/15/21 x412/437/587"}));

    TGraphShow after("0 af=1 file=a.mp3 len=60 | 0 af=2 | 0 af=9 | -");
    BuildAudio(after);
    const AudioTrack& run = after.Graph.AudioTracks[0][1];
    ASSERT_EQ(run.SectionCount, 2);
    EXPECT_EQ(run.TrackSections[1].LastStep, 3);
    EXPECT_EQ(run.TrackSections[2].FirstStep, 3);
}

// A stop, volume, pause or resume before any start is ignored; a second start opens a second
// run; a track with no audio files keeps no runs, even in range (the recorder records on it).
TEST(AudioTrackBuild, RunsPerStartAndTrack)
{
    TGraphShow show("0 af=9 af1=1 | 0 af=2 af1=9 | 0 af=1 file=a.mp3 len=60 loop=0 af1=2 | 0 af=2 | "
                    "0 af=5 adis=1 file=b.mp3 len=30 loop=1 | -");
    BuildAudio(show);
    const TTimelineGraph& g = show.Graph;
    ASSERT_EQ(g.AudioTracks[0].Count(), 2);
    EXPECT_EQ(g.AudioTracks[0][1].FirstStep, 3);
    EXPECT_EQ(g.AudioTracks[0][1].SectionCount, 1);
    EXPECT_EQ(g.AudioTracks[0][1].TrackSections[1].LastStep, 4);
    EXPECT_EQ(g.AudioTracks[0][2].FirstStep, 5);
    EXPECT_EQ(g.AudioTracks[0][2].PlayLength, 30.0);
    EXPECT_EQ(g.AudioTracks[0][1].IsLooping, 0);
    EXPECT_EQ(g.AudioTracks[0][2].IsLooping, 1);
    EXPECT_EQ(g.AudioTracks[1].Count(), 0);
    // the curves still know track 2's functions
    EXPECT_EQ(g.LightCurves[1].AudioFunction[1], 1);
    EXPECT_EQ(g.LightCurves[3].AudioFunction[1], 2);
}

// A section has a timeline pause when a step from its first step up to the last one its audio
// plays in pauses (Pause or light function 7), else when the section before it has one.
TEST(AudioTrackBuild, TimelinePauseOfSections)
{
    struct Case {
        const char* steps;
        QStringList flags; // per section: T or -
    };
    const Case cases[] = {
        // the Pause step, then a volume change inheriting the flag, then the stop
        {"0 af=1 file=a.mp3 len=99 | 0 P=1 | 0 af=9 | 0 af=9 | 0 af=2 | -", {"T", "T", "T"}},
        // a resume clears it: the pause section runs no audio
        {"0 af=1 file=a.mp3 len=99 | 0 P=1 | 0 af=4 | 0 af=3 | 0 af=2 | -", {"T", "-", "-"}},
        {"0 af=1 file=a.mp3 len=99 | 7 | 0 af=2 | -", {"T"}},
        // a stop at the dissolve plays up to the step before it; at the end, through its step
        {"0 af=1 file=a.mp3 len=99 | 0 P=1 af=2 | -", {"-"}},
        {"0 af=1 file=a.mp3 len=99 | 0 P=1 af=11 | -", {"T"}},
        // a fading stop plays into the steps its fade reaches: 3 s pass step 2's wait point
        {"0 af=1 file=a.mp3 len=99 | 0 P=1 af=6 adis=1 | 0 | -", {"-", "-"}},
        {"0 af=1 file=a.mp3 len=99 | 0 P=1 af=6 adis=3 | 0 | -", {"T", "T"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        TGraphShow show(QString::fromLatin1(c.steps));
        BuildAudio(show);
        QStringList flags;
        for (const QString& s : Sections(show.Graph, 0))
            flags << (s.section(u' ', 1, 1).contains(u'T') ? QStringLiteral("T") : QStringLiteral("-"));
        EXPECT_EQ(flags, c.flags);
    }
}

// The run clock follows the audio on the steps of sections that neither pause the audio nor
// reach a pause of the show, except on a step whose next step waits for a sync point on the
// track. The audio pause time sums the pauses since the playing file's step.
TEST(AudioTrackBuild, AudioFollowsAndAudioPauseTime)
{
    TGraphShow show("0 af=1 file=a.mp3 len=99 | 0 | 0 sync=30 | 0 af=4 | 0 | 0 af=3 | 0 af=2 | 0 | "
                    "0 af=1 file=b.mp3 len=99 | 0 P=1 | 0 af=2 | -");
    BuildAudio(show);
    const TTimelineGraph& g = show.Graph;
    QString follows;
    std::vector<double> pauses;
    for (int n = 1; n <= g.LastProgNo; ++n) {
        follows += g.LightCurves[n].AudioFollows[0] ? u'1' : u'0';
        pauses.push_back(g.LightCurves[n].AudioPauseTime[0]);
        EXPECT_EQ(g.LightCurves[n].AudioFollows[1], 0) << n;
    }
    // steps 1, 3, 4 (playing), 6, 7 (resumed to the stop); not 2 (sync point next), 5 (audio
    // paused), 8 (after the stop), 9..11 (the second file's run reaches the Pause of step 10)
    EXPECT_EQ(follows, QStringLiteral("101101100000"));
    // paused from step 4's dissolve to step 6's: two steps of 7 s; none before the resume and
    // none after the stop, where no file plays
    EXPECT_EQ(pauses, (std::vector<double>{0, 0, 0, 0, 0, 14, 14, 0, 0, 0, 0, 0}));
}

// The audio-only rebuild takes the timeline's audio as it is now and keeps the light curves.
TEST(AudioTrackBuild, RebuildAfterAnAudioChange)
{
    TGraphShow show(QString::fromLatin1(F2Audio));
    show.BuildAll();
    EXPECT_EQ(show.Graph.LightCurves[1].AudioFollows[0], 1);
    const std::vector<double> times = show.Times(1);

    // the audio is taken off step 1 and the run's stop off step 2
    show.SetFields(1, QStringLiteral("af=0"));
    show.SetFields(2, QStringLiteral("af=0"));
    show.Show.Set(1, QStringLiteral("AudioFileName"), QVariant());
    show.Show.Set(1, QStringLiteral("AudioAliasName"), QVariant());
    show.Graph.RebuildAudio();
    const TTimelineGraph& g = show.Graph;
    EXPECT_EQ(g.AudioTracks[0].Count(), 0);
    for (int n = 1; n <= g.LastProgNo; ++n) {
        EXPECT_EQ(g.LightCurves[n].AudioFunction[0], 0) << n;
        EXPECT_EQ(g.LightCurves[n].AudioFollows[0], 0) << n;
    }
    EXPECT_EQ(show.Times(1), times);
}

TEST(AudioTrackBuild, ReportsProgressPerAudioFunction)
{
    TGraphShow show(QString::fromLatin1(F2Audio));
    show.Build();
    QStringList seen;
    show.Graph.BuildAudioTracks([&](int position, int count, const QString& text) {
        seen << QStringLiteral("%1/%2 %3").arg(position).arg(count).arg(text.right(17));
    });
    EXPECT_EQ(seen, (QStringList{"1/3 (Schritt 3 von 6)", "2/3 (Schritt 3 von 6)"}));
}

} // namespace
