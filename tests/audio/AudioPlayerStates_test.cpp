#include "audio/AudioPlayerStates.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Track 1 loaded and playing on a step of the graph without its own file: the sync button's
// situation.
TAudioPlayerSnapshot SyncReady()
{
    TAudioPlayerSnapshot s;
    s.TimelineEmpty = false;
    s.GraphShown = true;
    s.Loaded[0] = true;
    s.Playing[0] = true;
    s.StepWithoutFile[0] = true;
    s.VersionText = QStringLiteral("Audio-Version: 1.0.0.0");
    return s;
}

TEST(AudioPlayerStates, TheSyncButtonNeedsAPlayingTrackOnAStepWithoutFileInAShownGraph)
{
    ASSERT_TRUE(DecideAudioPlayerStates(SyncReady()).Track[0].SyncPoint);
    const struct {
        const char* condition;
        std::function<void(TAudioPlayerSnapshot&)> change;
    } offCases[] = {
        {"the step has its own file", [](TAudioPlayerSnapshot& s) { s.StepWithoutFile[0] = false; }},
        {"the last check left warnings", [](TAudioPlayerSnapshot& s) { s.TimelineCheckWarningCount = 1; }},
        {"the graph is hidden", [](TAudioPlayerSnapshot& s) { s.GraphShown = false; }},
        {"the play list is in use", [](TAudioPlayerSnapshot& s) { s.PlayListInUse = true; }},
        {"the track is stopped", [](TAudioPlayerSnapshot& s) { s.Playing[0] = false; }},
        {"the remote control is shown", [](TAudioPlayerSnapshot& s) { s.RemoteControlShown = true; }},
        {"the graph simulates", [](TAudioPlayerSnapshot& s) { s.GraphSimulationMode = true; }},
        {"a graph run ends", [](TAudioPlayerSnapshot& s) { s.GraphRunEnding = true; }},
    };
    for (const auto& c : offCases) {
        TAudioPlayerSnapshot s = SyncReady();
        c.change(s);
        EXPECT_FALSE(DecideAudioPlayerStates(s).Track[0].SyncPoint) << c.condition;
    }
    // A paused track may take a sync point too; the other track has nothing loaded.
    TAudioPlayerSnapshot paused = SyncReady();
    paused.Playing[0] = false;
    paused.Paused[0] = true;
    const TAudioPlayerStates d = DecideAudioPlayerStates(paused);
    EXPECT_TRUE(d.Track[0].SyncPoint);
    EXPECT_TRUE(d.Track[0].PauseDown);
    EXPECT_FALSE(d.Track[1].SyncPoint);
}

TEST(AudioPlayerStates, ControlsOfAStoppedAPlayingAndAnEmptyTrack)
{
    TAudioPlayerSnapshot s;
    s.TimelineEmpty = false;
    s.Loaded[0] = true;                  // stopped
    s.Loaded[1] = true;
    s.Playing[1] = true;
    s.FileName[0] = QStringLiteral("C:\\Musik\\Bolero.mp3");
    TAudioPlayerStates d = DecideAudioPlayerStates(s);
    const TAudioTrackControlStates& stopped = d.Track[0];
    const TAudioTrackControlStates& playing = d.Track[1];
    EXPECT_TRUE(stopped.Play && stopped.File && stopped.QuickStart && stopped.MenuSaveToTimeline && stopped.Positions);
    EXPECT_FALSE(stopped.Pause || stopped.Stop);
    EXPECT_TRUE(playing.Pause && playing.Stop && playing.Loaded);
    EXPECT_FALSE(playing.Play || playing.File || playing.QuickStart || playing.MenuSaveToTimeline);
    EXPECT_EQ(stopped.PaintBoxHint, QStringLiteral("Bolero.mp3"));
    EXPECT_FALSE(stopped.MenuEditPlayList); // a track is loaded

    TAudioPlayerSnapshot empty;
    d = DecideAudioPlayerStates(empty);
    EXPECT_TRUE(d.Track[0].File && d.Track[0].MenuOpenAudioFile && d.Track[0].MenuEditPlayList);
    EXPECT_FALSE(d.Track[0].MenuOpenFromTimeline); // the timeline is empty
    EXPECT_FALSE(d.Track[0].Play || d.Track[0].Loaded || d.Track[0].MenuCloseAudioFile);
    EXPECT_TRUE(d.Track[0].PaintBoxHint.isEmpty());
    EXPECT_TRUE(d.CloseButton);

    // Quick-start and looping exclude each other; normalising leaves no scaling.
    empty.Loaded[0] = true;
    empty.LoopingChecked[0] = true;
    empty.QuickStartChecked[1] = true;
    empty.NormalizeChecked[1] = false;
    d = DecideAudioPlayerStates(empty);
    EXPECT_FALSE(d.Track[0].QuickStart);
    EXPECT_FALSE(d.Track[1].Looping);
    EXPECT_FALSE(d.Track[0].Scale);
    EXPECT_TRUE(d.Track[1].Scale);

    // A simulating graph unchecks quick-start first, which frees looping; the close button is off.
    empty.GraphShown = empty.GraphSimulationMode = true;
    d = DecideAudioPlayerStates(empty);
    EXPECT_TRUE(d.Track[1].UncheckQuickStart);
    EXPECT_TRUE(d.Track[1].Looping);
    EXPECT_FALSE(d.CloseButton);
    // A running remote-control show locks looping.
    empty.RemoteControlRunning = true;
    EXPECT_FALSE(DecideAudioPlayerStates(empty).Track[1].Looping);
}

// While the graph simulates, its runs keep the tracks: no Play, Pause or Stop for the user. A
// program-controlled recording that waits to be accepted is heard in its own track while no run
// goes; the other controls of its track and the other track stay kept.
TEST(AudioPlayerStates, ARecordingThatWaitsIsHeardWhileTheGraphSimulates)
{
    TAudioPlayerSnapshot s;
    s.TimelineEmpty = false;
    s.GraphShown = s.GraphSimulationMode = true;
    s.Loaded[0] = s.Loaded[1] = true;
    EXPECT_FALSE(DecideAudioPlayerStates(s).Track[0].Play);
    s.RecordingWaits[0] = true;
    TAudioPlayerStates d = DecideAudioPlayerStates(s);
    EXPECT_TRUE(d.Track[0].Play);
    EXPECT_FALSE(d.Track[0].File || d.Track[0].Positions) << "only heard";
    EXPECT_FALSE(d.Track[1].Play);
    s.Playing[0] = true;
    d = DecideAudioPlayerStates(s);
    EXPECT_TRUE(d.Track[0].Stop && d.Track[0].Pause);
    EXPECT_FALSE(d.Track[0].Play);
    for (bool TAudioPlayerSnapshot::*run : {&TAudioPlayerSnapshot::GraphRunStarted, &TAudioPlayerSnapshot::GraphRunEnding}) {
        TAudioPlayerSnapshot running = s;
        running.*run = true;
        d = DecideAudioPlayerStates(running);
        EXPECT_FALSE(d.Track[0].Stop || d.Track[0].Pause) << "a run keeps the tracks";
    }
}

TEST(AudioPlayerStates, CaptionCountsTheLoadedTracksOrNamesTheShuffle)
{
    TAudioPlayerSnapshot s;
    s.VersionText = QStringLiteral("Audio-Version: 1.0.0.0");
    EXPECT_EQ(DecideAudioPlayerStates(s).Caption,
              QStringLiteral("Vodir-Aridor Uvuzizivedod: Audio-Version: 1.0.0.0, 0 Audio-Spur(en) aktiv"));
    s.Loaded[0] = s.Loaded[1] = true;
    EXPECT_EQ(DecideAudioPlayerStates(s).Caption,
              QStringLiteral("Vodir-Aridor Uvuzizivedod: Audio-Version: 1.0.0.0, 2 Audio-Spur(en) aktiv"));
    s.Shuffling[0] = true;
    s.ShuffleCount[0] = 2;
    EXPECT_EQ(DecideAudioPlayerStates(s).Caption, QStringLiteral("Vodir-Aridor Uvuzizivedod: Shuffle-Modus (Spur 1, Shuffle 3/10)"));
}

TEST(AudioPlayerStates, PlayListItems)
{
    TAudioPlayerSnapshot s;
    s.PlayListInUse = true;
    s.PlayListHasCheckedEntry = true;
    TAudioPlayerStates d = DecideAudioPlayerStates(s);
    EXPECT_TRUE(d.Track[0].MenuLoadPlayList);
    EXPECT_FALSE(d.Track[0].MenuEditPlayList); // in use already
    EXPECT_FALSE(d.Track[0].MenuOpenAudioFile);
    s.GraphShown = true;
    EXPECT_FALSE(DecideAudioPlayerStates(s).Track[0].MenuLoadPlayList);
}

} // namespace
