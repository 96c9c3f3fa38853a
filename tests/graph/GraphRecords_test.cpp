// The graph's records: their fresh state, their second initialisers and their vectors.

#include "common/DialogScript.h"
#include "graph/GraphRecords.h"

#include <gtest/gtest.h>

namespace {

// Checks the graph's records on their own, with no graph built: the values a fresh record starts
// with, what ClearNumbers and InitWholeShow reset or keep, and the type name a vector puts in its
// report for a bad index.
TEST(GraphRecords, FreshLightCurveIsAOnePointNullRow)
{
    const LightCurve c;
    EXPECT_EQ(c.NullRowFlag, 1);
    EXPECT_EQ(c.SectionCount, 1);
    // One section runs between two points, so the points are numbered 1 to SectionCount + 1;
    // asserting the bounds first keeps the lines below from indexing outside them.
    ASSERT_EQ(c.CurvePoints.Low(), 1);
    ASSERT_EQ(c.CurvePoints.High(), 2);
    EXPECT_EQ(c.CurvePoints[1].PointTime, 0.0);
    EXPECT_EQ(c.CurvePoints[2].PointTime, 0.0);
    EXPECT_EQ(c.CurvePoints[1].PenWidth, 1);
    EXPECT_EQ(c.Pause, 1);
    EXPECT_EQ(c.Dissolve, 2.5);
    EXPECT_EQ(c.SpecialTimer, 1);
    EXPECT_EQ(c.Counter, 1);
    EXPECT_EQ(c.Timer, 0.0);
    EXPECT_EQ(c.CurveExtent, TRect{});

    // Copies own their points.
    LightCurve copy = c;
    // If the copy shared its points with c, this write would show up there as 4.0.
    copy.CurvePoints[2].PointTime = 4.0;
    EXPECT_EQ(c.CurvePoints[2].PointTime, 0.0);
}

TEST(GraphRecords, UncoveredFrameIsDark)
{
    const FadeStep f;
    EXPECT_EQ(f.StepA, 0);
    EXPECT_EQ(f.StepB, 0);
    EXPECT_EQ(f.BrightnessA, 0);
    EXPECT_EQ(f.BrightnessB, 0);
    EXPECT_EQ(f.JumpTarget, 0);
}

TEST(GraphRecords, AudioRunsAndSections)
{
    // The fields get non-zero values first, so that a zero after ClearNumbers proves a reset and
    // not just a fresh default.
    AudioTrack run;
    run.PlayLength = 60.0;
    run.SectionCount = 2;
    run.FirstStep = 3;
    run.EndFunctionStep = 5;
    run.AudioEndStep = 4;
    run.IsLooping = 1;
    run.TrackSections.Append(AudioTrackSection(62, 200), 1);
    run.ClearNumbers();
    EXPECT_EQ(run.PlayLength, 0.0);
    EXPECT_EQ(run.SectionCount, 0);
    EXPECT_EQ(run.FirstStep, 0);
    EXPECT_EQ(run.EndFunctionStep, 0);
    EXPECT_EQ(run.AudioEndStep, 0);
    EXPECT_EQ(run.IsLooping, 1) << "the second initialiser keeps the loop flag";
    // SectionCount is now 0 while the vector still holds one section, so after ClearNumbers the
    // two must not be taken for each other.
    EXPECT_EQ(run.TrackSections.Count(), 1) << "and the sections";

    const AudioTrackSection fresh(62, 200);
    EXPECT_EQ(fresh.X[0], 62);
    EXPECT_EQ(fresh.X[2], 62);
    EXPECT_EQ(fresh.Y[1], 200);

    // An opened section reaches the end of the show until a function closes it.
    AudioTrackSection open;
    open.LastStep = 7;
    open.IsAudioPause = 1;
    open.VolumePercent[1] = 80;
    // Points 0 and 1 both land on the start column 62 and point 2 on the end column 462, all in
    // row 210.
    open.InitWholeShow(16.0, 62, 462, 210);
    EXPECT_EQ(open.LastStep, 0);
    EXPECT_EQ(open.IsAudioPause, 0);
    EXPECT_EQ(open.VolumePercent[1], 0);
    EXPECT_EQ(open.EndTime, 16.0);
    EXPECT_EQ(open.X[0], 62);
    EXPECT_EQ(open.X[1], 62);
    EXPECT_EQ(open.X[2], 462);
    EXPECT_EQ(open.Y[0], 210);
    EXPECT_EQ(open.Y[2], 210);

    Vector<AudioTrack> track;
    EXPECT_EQ(track.Count(), 0) << "a track without audio has no runs";
}

// A bad index names the vector in the fatal report and yields a fresh record.
TEST(GraphRecords, RangeErrorsNameTheVector)
{
    // Must exist before the first bad index: it collects the reports that are counted and compared
    // below.
    FatalErrorRecorder recorder;
    Vector<LightCurve> curves;
    curves.Resize(0, 2, false);
    const LightCurve& stray = curves[3];
    EXPECT_EQ(stray.SectionCount, 1);
    EXPECT_EQ(stray.CurvePoints.High(), 2);
    // An empty vector has no valid index, so even 1 is reported.
    Vector<LightCurveSection> points;
    (void)points[1];
    Vector<FadeStep> frames;
    (void)frames[1];
    Vector<AudioTrack> runs;
    (void)runs[1];
    Vector<AudioTrackSection> sections;
    (void)sections[1];
    // The loop below reads reports 0 to 4, so a wrong count has to end the test here.
    ASSERT_EQ(recorder.Reports().size(), 5);
    // Same order as the bad accesses above, since report i is compared with name i.
    const char* names[] = {"Vector<LightCurve>", "Vector<LightCurveSection>", "Vector<FadeStep>",
                           "Vector<AudioTrack>", "Vector<AudioTrackSection>"};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(recorder.Reports()[i].contains(QStringLiteral("Objekt-Typ: ") +
                                                   QLatin1String(names[i]) + u'\n'))
            << recorder.Reports()[i].toStdString();
}

} // namespace
