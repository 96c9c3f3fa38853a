// The graph window's action rule as tables: each row a state of the run, the recorder, the
// player and the selection, and the actions it leaves enabled.

#include "graph/GraphActionStates.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// "Busy Sim W F RC Started Paused Ending Rewind Rewinding Mode" as the letters of the row.
TGraphActionInput Input(const char* flags, int current = 5, int last = 10)
{
    // Rows start from a default input with the curves present, so a row names only what differs
    // from that. The default step 5 of 10 lies in the middle, where neither the first nor the last
    // step of the show gets in the way of going back or on.
    TGraphActionInput in;
    in.CurrentProgNo = current;
    in.LastProgNo = last;
    in.CurvesExist = true;
    // Skipping empty parts lets the empty string stand for a row with no flags. Without it, ""
    // would yield one empty word, which would run down the chain below into the unknown-flag
    // failure.
    const QStringList words = QString::fromLatin1(flags).split(u' ', Qt::SkipEmptyParts);
    for (const QString& w : words) {
        // Words may come in any order, since each one sets only its own field. RewindStop and
        // SoundLostWait also set Halted, so their rows needn't spell it out. A word that matches
        // nothing fails the test, so a misspelt flag can't quietly turn a row into a check of
        // another state.
        if (w == "Busy") in.Busy = true;
        else if (w == "Sim") in.Sim = true;
        else if (w == "W") in.W = true;
        else if (w == "F") in.F = true;
        else if (w == "RC") in.RC = true;
        else if (w == "Mode") in.SimulationMode = true;
        else if (w == "Started") in.RunStarted = true;
        else if (w == "Paused") in.RunPaused = true;
        else if (w == "Ending") in.RunEnding = true;
        else if (w == "Rewind") in.RewindAllowed = true;
        else if (w == "Rewinding") in.Rewinding = true;
        else if (w == "Null") in.Null = true;
        else if (w == "PrevNull") in.PreviousNull = true;
        else if (w == "Audio") in.StepHasAudioFile = true;
        else if (w == "Playing") in.PlayingStepHasAudioFile = true;
        else if (w == "Sync") in.HasSyncPoint = true;
        else if (w == "Halted") in.Halted = true;
        else if (w == "RewindStop") in.RewindStop = in.Halted = true;
        else if (w == "SoundLostWait") in.SoundLostWait = in.Halted = true;
        else ADD_FAILURE() << "unknown flag " << w.toStdString();
    }
    return in;
}

// Filters the watched actions down to the enabled ones, in the order of the passed list. Expected
// strings must therefore name the actions in that same order, and an action outside the list isn't
// compared at all.
QStringList EnabledOf(const TGraphActionStates& s, std::initializer_list<TGraphActionId> among)
{
    QStringList names;
    for (TGraphActionId id : among)
        if (s.IsEnabled(id))
            names << GraphActionName(id);
    return names;
}

using A = TGraphActionId;

} // namespace

// Each row compares the whole list of enabled names, so it proves just as much that the watched
// actions it doesn't name are disabled.
TEST(GraphActionStates, RunActions)
{
    // The braces deduce to an initializer_list of action ids, which EnabledOf takes as it is.
    // Reordering the entries means reordering the names in the table's strings.
    const auto run = {A::ScreenSimulationShowHide, A::TimelineGraphShowLegend, A::ScreenSimulationPrev,
                      A::ScreenSimulationNext, A::ScreenSimulationPause, A::ScreenSimulationEnd,
                      A::TimelineGraphShowAudioPlayer, A::TimelineGraphShowAudioRecorder};
    // Current is varied because the ends of the show limit the moves, with the last step staying
    // at 10.
    struct Row {
        const char* Flags;
        int Current;
        const char* Enabled;
    };
    // The same flags give different results by step: "Sim Mode" enables Next at step 5 but not at
    // step 10, and "Sim Mode Started F Rewind" loses Prev at step 1. PrevNull takes Prev away even
    // at step 5. Busy outranks the rest and empties the list, whereas every row without it keeps
    // ScreenSimulationShowHide.
    const Row table[] = {
        {"", 5, "ScreenSimulationShowHide TimelineGraphShowLegend TimelineGraphShowAudioPlayer"},
        {"Busy", 5, ""},
        {"Busy Sim Mode Started F Rewind", 5, ""},
        {"Mode", 5, "ScreenSimulationShowHide TimelineGraphShowLegend TimelineGraphShowAudioRecorder"},
        {"Sim Mode", 5,
         "ScreenSimulationShowHide TimelineGraphShowLegend ScreenSimulationNext TimelineGraphShowAudioRecorder"},
        {"Sim Mode", 10, "ScreenSimulationShowHide TimelineGraphShowLegend TimelineGraphShowAudioRecorder"},
        // running between frames: pause and end; at a pause frame also next and, rewinding
        // allowed, prev
        {"Sim Mode Started", 5, "ScreenSimulationShowHide ScreenSimulationPause ScreenSimulationEnd"},
        {"Sim Mode Started F", 5,
         "ScreenSimulationShowHide ScreenSimulationNext ScreenSimulationPause ScreenSimulationEnd"},
        {"Sim Mode Started F Rewind", 5,
         "ScreenSimulationShowHide ScreenSimulationPrev ScreenSimulationNext ScreenSimulationPause "
         "ScreenSimulationEnd"},
        {"Sim Mode Started F Rewind", 1,
         "ScreenSimulationShowHide ScreenSimulationNext ScreenSimulationPause ScreenSimulationEnd"},
        {"Sim Mode Started F Rewind PrevNull", 5,
         "ScreenSimulationShowHide ScreenSimulationNext ScreenSimulationPause ScreenSimulationEnd"},
        {"Sim Mode Started F Rewind Rewinding", 5,
         "ScreenSimulationShowHide ScreenSimulationPause ScreenSimulationEnd"},
        // waiting for a sync point: only the end
        {"Sim Mode Started F Rewind W", 5, "ScreenSimulationShowHide ScreenSimulationEnd"},
        {"Sim Mode Started Paused F Rewind", 5, "ScreenSimulationShowHide ScreenSimulationPause"},
        {"Sim Mode Started Ending F Rewind", 5, "ScreenSimulationShowHide"},
        // a run without the screen simulation window
        {"Mode Started F Rewind", 5, "ScreenSimulationShowHide"},
        {"RC", 5, "ScreenSimulationShowHide TimelineGraphShowLegend TimelineGraphShowAudioPlayer"},
        // the clock stands: at a pause frame no Pause (it would run past the stop); at a sync
        // wait whose track holds no file only the end; where a rewind stopped Next goes on
        {"Sim Mode Started F Rewind Halted", 5,
         "ScreenSimulationShowHide ScreenSimulationPrev ScreenSimulationNext ScreenSimulationEnd"},
        {"Sim Mode Started Halted", 5, "ScreenSimulationShowHide ScreenSimulationEnd"},
        {"Sim Mode Started RewindStop", 5, "ScreenSimulationShowHide ScreenSimulationNext ScreenSimulationEnd"},
        {"Sim Mode Started RewindStop", 10, "ScreenSimulationShowHide ScreenSimulationEnd"},
        // at a sync wait after the sound device went away Next goes on without the sound
        {"Sim Mode Started SoundLostWait", 5, "ScreenSimulationShowHide ScreenSimulationNext ScreenSimulationEnd"},
        {"Sim Mode Started SoundLostWait", 10, "ScreenSimulationShowHide ScreenSimulationEnd"},
    };
    for (const Row& r : table) {
        // The step belongs in the trace because several rows share their flags and differ only in
        // it. The brackets keep the row with empty flags readable.
        SCOPED_TRACE(testing::Message() << "[" << r.Flags << "] at " << r.Current);
        const TGraphActionStates s = DecideGraphActionStates(Input(r.Flags, r.Current));
        // No enabled action joins to an empty string, which is what "" in the Enabled column
        // stands for.
        EXPECT_EQ(EnabledOf(s, run).join(u' '), QString::fromLatin1(r.Enabled));
    }
}

TEST(GraphActionStates, StepActionsNeedAnIdleGraphAndCurves)
{
    // The background colour and font size actions are watched along with the step actions because
    // they follow a different rule: they stay enabled while the graph is busy, but not in the rows
    // with RC, Mode, Started, Paused or Ending.
    const auto step = {A::TimelineGraphEditDissolveProperties, A::TimelineGraphSearchAudio,
                       A::TimelineGraphRemoveAudio, A::TimelineGraphPlayAudio,
                       A::TimelineGraphEditAudioProperties, A::TimelineGraphRemoveAudioSyncPoint,
                       A::SetColorBackground, A::SetFontSize};
    struct Row {
        const char* Flags;
        const char* Enabled;
    };
    const char* colours = "SetColorBackground SetFontSize";
    // Audio and Playing differ in one action: both enable playing and editing the audio, but only
    // Audio enables removing it. Sync alone adds nothing; the sync point can be removed in the row
    // that has Playing as well. Null leaves the dissolve properties but drops the audio actions,
    // even with Audio and Sync set.
    const Row table[] = {
        {"", "TimelineGraphEditDissolveProperties TimelineGraphSearchAudio SetColorBackground SetFontSize"},
        {"Audio", "TimelineGraphEditDissolveProperties TimelineGraphSearchAudio TimelineGraphRemoveAudio "
                  "TimelineGraphPlayAudio TimelineGraphEditAudioProperties SetColorBackground SetFontSize"},
        {"Playing", "TimelineGraphEditDissolveProperties TimelineGraphSearchAudio TimelineGraphPlayAudio "
                    "TimelineGraphEditAudioProperties SetColorBackground SetFontSize"},
        {"Playing Sync", "TimelineGraphEditDissolveProperties TimelineGraphSearchAudio TimelineGraphPlayAudio "
                         "TimelineGraphEditAudioProperties TimelineGraphRemoveAudioSyncPoint SetColorBackground "
                         "SetFontSize"},
        {"Sync", "TimelineGraphEditDissolveProperties TimelineGraphSearchAudio SetColorBackground SetFontSize"},
        {"Null Audio Sync", "TimelineGraphEditDissolveProperties SetColorBackground SetFontSize"},
        {"Busy Audio Sync", colours},
        {"RC Audio", ""},
        {"Mode Audio", ""},
        {"Started Audio", ""},
        {"Paused Audio", ""},
        {"Ending Audio", ""},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.Flags);
        const TGraphActionStates s = DecideGraphActionStates(Input(r.Flags));
        EXPECT_EQ(EnabledOf(s, step).join(u' '), QString::fromLatin1(r.Enabled));
    }
    // Before the curves exist or with no current step nothing of this table is enabled.
    for (const bool curves : {false, true}) {
        // Each pass breaks one condition only: the first has step 5 without curves, the second has
        // curves but step 0. CurvesExist must be set after Input, which turns it on.
        TGraphActionInput in = Input("Audio Sync", curves ? 0 : 5);
        in.CurvesExist = curves;
        // Here the colour and font actions must go too, although they outlast Busy in the table
        // above.
        EXPECT_TRUE(EnabledOf(DecideGraphActionStates(in), step).isEmpty());
    }
}

// Covers what the tables leave out: pressed buttons, hints and picture numbers, first for a
// default input and then with the modes switched on.
TEST(GraphActionStates, PressedButtonsHintsAndPictures)
{
    TGraphActionInput in;
    TGraphActionStates s = DecideGraphActionStates(in);
    EXPECT_FALSE(s.SimulationShowHidePressed || s.PausePressed || s.PlayerPressed || s.RecorderPressed);
    EXPECT_EQ(s.SimulationShowHideHint, "Leinwand-Simulation aktivieren");
    EXPECT_EQ(s.PlayerHint, "Audio-Player aktivieren");
    EXPECT_EQ(s.RecorderHint, "Audio-Recorder aktivieren");
    // The pressed picture is the one after the unpressed: 8 becomes 9 for the player, 10 becomes
    // 11 for the recorder.
    EXPECT_EQ(s.PlayerImage, 8);
    EXPECT_EQ(s.RecorderImage, 10);
    in.SimulationMode = in.RunPaused = in.AudioPlayerShown = in.AudioRecorderShown = true;
    // The states are the result of a call, so a changed input shows only after deciding again.
    s = DecideGraphActionStates(in);
    EXPECT_TRUE(s.SimulationShowHidePressed && s.PausePressed && s.PlayerPressed && s.RecorderPressed);
    EXPECT_EQ(s.SimulationShowHideHint, "Leinwand-Simulation deaktivieren");
    EXPECT_EQ(s.PlayerHint, "Audio-Player deaktivieren");
    EXPECT_EQ(s.RecorderHint, "Audio-Recorder deaktivieren");
    EXPECT_EQ(s.PlayerImage, 9);
    EXPECT_EQ(s.RecorderImage, 11);
    // Captions and hints of this kind depend on the action alone, not on the input. The text has
    // letters outside ASCII, so it must be read as UTF-8; fromLatin1 would garble them.
    EXPECT_EQ(GraphActionCaption(A::SetDefaultColors), QString::fromUtf8("Standardfarben und -schriftgröße"));
    EXPECT_EQ(GraphActionHint(A::SetFontSize), "Schriftgröße setzen");
}
