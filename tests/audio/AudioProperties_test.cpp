// The audio properties of a step without a window: what the dialog offers, where a function may
// move, where a track may switch to, and what a move, a switch and a change write, each as one
// undo step.

#include "audio/AudioProperties.h"

#include "common/CheckShow.h"
#include "common/DialogScript.h"

#include <gtest/gtest.h>

namespace {

QString Name(const char* field, int track) { return TShowTables::AudioFieldName(field, track); }

const char* const FileFields[] = {"AudioFileName",    "AudioAliasName",  "AudioStartPos",  "AudioStopPos",
                                  "AudioTrackLength", "AudioTrackLevel", "AudioSyncPoint", "AudioLooping"};

// Ten steps of one magazine, a null row at 11 and a step behind it.
struct PropertiesShow : CheckShow {
    PropertiesShow() : CheckShow("mags: 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 1/9 1/10 - 1/11") {}
    int Function(int n, int track) { return Step(n, Name("AudioFunction", track)).toInt(); }
    using CheckShow::Function;
    TAudioPropertiesResult Apply(const TAudioPropertiesEdit& e) { return ApplyAudioProperties(T(), Undo, State, e); }
    // A file that runs from "Ton ein" at `from` to `code` at `to` on the track.
    void Run(int track, int from, int to, int code = 2)
    {
        AudioFile(from, track, 60);
        Function(from, track, 1);
        Function(to, track, code);
    }
};

} // namespace

TEST(AudioPropertiesControls, EnabledStatesFollowFunctionBoxesAndPlayingTracks)
{
    struct Case {
        int Function;
        bool Move, Switch, Plays0, Plays1, Range;
        // channel, function, dissolve, volume, move box, switch box, new number
        bool Expected[7];
        double DissolveMin;
        int VolumeMin;
    };
    const Case cases[] = {
        // A step without function: only the list, fade and volume follow the function.
        {0, false, false, false, false, false, {false, true, false, false, false, false, false}, 0.0, 0},
        // "Ton ein": volume only; the move box, the switch box when the track runs here.
        {1, false, false, true, false, true, {false, true, false, true, true, true, false}, 0.0, 1},
        // "Ton einblenden" while both tracks play: the track list too.
        {5, false, false, true, true, true, {true, true, true, true, true, true, false}, 0.1, 1},
        // "Ton aus": neither fade nor volume.
        {2, false, false, true, false, true, {false, true, false, false, true, true, false}, 0.0, 0},
        // "Ton ausblenden, am Ende": fade only.
        {13, false, false, true, false, true, {false, true, true, false, true, true, false}, 0.1, 0},
        // Audio plays but the shown track has no start before or end after the step: no switch.
        {9, false, false, true, false, false, {false, true, true, true, true, false, false}, 0.1, 1},
        // Move ticked: only the new number (and the move box itself).
        {1, true, false, true, false, true, {false, false, false, false, true, false, true}, 0.0, 0},
        // Switch ticked: only the switch box.
        {1, false, true, true, false, true, {false, false, false, false, false, true, false}, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "function " << c.Function << " move " << c.Move << " switch " << c.Switch);
        TAudioPropertiesInput in;
        in.Function = c.Function;
        in.Move = c.Move;
        in.Switch = c.Switch;
        in.Plays[0] = c.Plays0;
        in.Plays[1] = c.Plays1;
        in.SwitchRange = c.Range;
        const TAudioPropertiesControls got = DecideAudioPropertiesControls(in);
        const bool states[7] = {got.ChannelNumber,     got.AudioFunction, got.AudioDissolve, got.AudioVolume,
                                got.MoveAudioFunction, got.ChangeChannel, got.NewProgNo};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(states[i], c.Expected[i]) << "control " << i;
        EXPECT_DOUBLE_EQ(got.DissolveMinimum, c.DissolveMin);
        EXPECT_EQ(got.VolumeMinimum, c.VolumeMin);
    }
}

TEST(AudioPropertiesControls, ChosenFunctionPresetsFadeTimeAndVolume)
{
    const struct {
        int Code;
        double Dissolve;
    } cases[] = {{5, 2.5}, {10, 2.5}, {13, 2.5}, {15, 2.5}, {1, 0.0}, {2, 0.0}, {11, 0.0}, {0, 0.0}};
    for (const auto& c : cases) {
        const TAudioPreset p = AudioFunctionPreset(c.Code, 2.5);
        EXPECT_DOUBLE_EQ(p.Dissolve, c.Dissolve) << c.Code;
        EXPECT_EQ(p.Volume, 100) << c.Code;
    }
}

TEST(AudioPropertiesRanges, MoveStaysBetweenTheNeighbouringFunctionsAndBeforeTheLastStep)
{
    PropertiesShow s;
    s.Function(2, 0, 1);
    s.Function(5, 0, 9);
    s.Function(8, 0, 2);
    s.Function(12, 0, 2); // on the last step: no bound, the last step is out anyway
    s.Function(6, 1, 1);  // the other track does not count
    const struct {
        int Step, Track, First, Last;
    } cases[] = {{5, 0, 3, 7}, {2, 0, 1, 4}, {8, 0, 6, 11}, {6, 1, 1, 11}};
    for (const auto& c : cases) {
        const TStepRange r = AudioFunctionMoveRange(s.T(), c.Step, c.Track);
        EXPECT_EQ(r.First, c.First) << c.Step;
        EXPECT_EQ(r.Last, c.Last) << c.Step;
    }
}

TEST(AudioPropertiesRanges, SwitchRangeIsBoundedByTheTracksOwnStartAndEnd)
{
    PropertiesShow s;
    s.Run(0, 3, 9);
    s.Function(5, 0, 4); // a pause and its resume inside the run
    s.Function(6, 0, 3);
    s.Function(10, 0, 9); // a stray function after the end
    s.Run(1, 2, 4, 11);
    s.AudioFile(6, 1, 30); // track 2: a second file that never ends
    s.Function(6, 1, 5);
    const struct {
        int Step, Track;
        bool Found;
        int First, Last;
    } cases[] = {
        {3, 0, true, 3, 9}, {6, 0, true, 3, 9}, {9, 0, true, 3, 9},
        {1, 0, false, 0, 0},  // before the start
        {10, 0, false, 0, 0}, // after the end: the way down meets "Ton aus" at 9
        {3, 1, true, 2, 4},
        {5, 1, false, 0, 0}, // between the end at 4 and the next file
        {7, 1, false, 0, 0}, // the file at 6 has no end before the timeline ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.Step << " track " << c.Track);
        const std::optional<TStepRange> r = AudioSwitchRange(s.T(), c.Step, c.Track);
        ASSERT_EQ(r.has_value(), c.Found);
        if (r) {
            EXPECT_EQ(r->First, c.First);
            EXPECT_EQ(r->Last, c.Last);
        }
    }
    // A file starting inside the way up ends the way: its start is not this run's end.
    PropertiesShow t;
    t.Run(0, 2, 4);
    t.AudioFile(3, 0, 10);
    t.Function(3, 0, 1);
    EXPECT_FALSE(AudioSwitchRange(t.T(), 2, 0));
}

TEST(AudioPropertiesRanges, SwitchIsBlockedWhereTheOtherTrackIsTaken)
{
    const struct {
        const char* What;
        int EndCode;                  // the run's ending function at step 9
        std::function<void(PropertiesShow&)> Other;
        bool Blocked;
    } cases[] = {
        {"free", 2, [](PropertiesShow&) {}, false},
        {"Ton lauter at 5", 2, [](PropertiesShow& s) { s.Function(5, 1, 9); }, true},
        {"at-end stop, next file starts at 10", 11, [](PropertiesShow& s) { s.Run(1, 10, 12); }, true},
        {"stop on the rising branch, next file at 10", 2, [](PropertiesShow& s) { s.Run(1, 10, 12); }, false},
        {"the other track's audio plays through", 2, [](PropertiesShow& s) { s.Run(1, 1, 12); }, true},
        {"the other track ended before", 2, [](PropertiesShow& s) { s.Run(1, 1, 2); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PropertiesShow s;
        s.Run(0, 3, 9, c.EndCode);
        c.Other(s);
        EXPECT_EQ(AudioSwitchBlocked(s.T(), {3, 9}, 0), c.Blocked);
    }
}

TEST(AudioPropertiesApply, MoveCarriesFunctionAndAllFileFieldsAsOneUndoStep)
{
    ScriptedDialogs dialogs;
    PropertiesShow s;
    s.Run(0, 4, 9);
    s.Show.Set(4, "AudioDissolve", 1.5);
    s.Show.Set(4, "AudioVolume", 70);
    s.Show.Set(4, "AudioStartPos", 2 * Second);
    s.Show.Set(4, "AudioStopPos", 50 * Second);
    s.Show.Set(4, "AudioTrackLevel", -3.5);
    s.Show.Set(4, "AudioSyncPoint", 12 * Second);
    s.Show.Set(4, "AudioLooping", true);
    std::map<QString, QVariant> before;
    for (const char* f : FileFields)
        before[f] = s.Step(4, f);

    TAudioPropertiesEdit e;
    e.ProgNo = 4;
    e.Track = 0;
    e.Function = 1;
    e.Dissolve = 1.5;
    e.Volume = 70;
    e.Move = true;
    e.NewProgNo = 6;
    const TAudioPropertiesResult r = s.Apply(e);
    EXPECT_TRUE(r.Moved);
    EXPECT_FALSE(r.Switched || r.ValuesWritten);
    EXPECT_EQ(r.SelectStep, 6);

    EXPECT_EQ(s.Function(6, 0), 1);
    EXPECT_DOUBLE_EQ(s.Step(6, "AudioDissolve").toDouble(), 1.5);
    EXPECT_EQ(s.Step(6, "AudioVolume").toInt(), 70);
    for (const char* f : FileFields)
        EXPECT_EQ(s.Step(6, f), before[f]) << f;
    // Step 4 keeps no audio: the function as the settings give it, an empty file.
    EXPECT_EQ(s.Function(4, 0), 0);
    EXPECT_DOUBLE_EQ(s.Step(4, "AudioDissolve").toDouble(), s.Show.Settings.AudioDissolve);
    EXPECT_EQ(s.Step(4, "AudioVolume").toInt(), s.Show.Settings.AudioVolume);
    EXPECT_FALSE(s.T().HasAudioFile(4, 0));
    for (const char* f : {"AudioFileName", "AudioAliasName", "AudioStartPos", "AudioStopPos", "AudioTrackLength",
                          "AudioSyncPoint"})
        EXPECT_TRUE(s.Step(4, f).isNull() || s.Step(4, f).toString().isEmpty()) << f;
    EXPECT_DOUBLE_EQ(s.Step(4, "AudioTrackLevel").toDouble(), 0.0);
    EXPECT_FALSE(s.Step(4, "AudioLooping").toBool());
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_TRUE(s.State.DocumentModified());

    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Function(4, 0), 1);
    EXPECT_EQ(s.Function(6, 0), 0);
    for (const char* f : FileFields)
        EXPECT_EQ(s.Step(4, f), before[f]) << f;
    EXPECT_FALSE(s.T().HasAudioFile(6, 0));
}

TEST(AudioPropertiesApply, FunctionWithoutFileMovesAlone)
{
    PropertiesShow s;
    s.Run(0, 2, 9);
    s.Function(5, 0, 10);
    TAudioPropertiesEdit e{5, 0, 10, 2.0, 40, true, 7, false, false};
    ASSERT_TRUE(s.Apply(e).Moved);
    EXPECT_EQ(s.Function(7, 0), 10);
    EXPECT_EQ(s.Step(7, "AudioVolume").toInt(), 40);
    EXPECT_EQ(s.Function(5, 0), 0);
    EXPECT_TRUE(s.T().HasAudioFile(2, 0));
    EXPECT_FALSE(s.T().HasAudioFile(7, 0));
}

TEST(AudioPropertiesApply, RefusalsWriteNothing)
{
    ScriptedDialogs dialogs;
    const struct {
        const char* What;
        TAudioPropertiesEdit Edit;
        TAudioPropertiesRefusal Refusal;
    } cases[] = {
        {"move onto the null row", {4, 0, 1, 0.0, 100, true, 11, false, true}, TAudioPropertiesRefusal::MoveToNullRow},
        {"switch into a taken range", {5, 0, 1, 0.0, 100, false, 5, true, true}, TAudioPropertiesRefusal::SwitchOccupied},
        {"switch where no run ends", {10, 0, 9, 0.0, 100, false, 10, true, true},
         TAudioPropertiesRefusal::SwitchWithoutRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PropertiesShow s;
        s.Run(0, 4, 9);
        s.Function(6, 1, 9);
        const QByteArray before = TableContentBytes(s.T().TableTimelineHidden);
        const TAudioPropertiesResult r = s.Apply(c.Edit);
        EXPECT_EQ(r.Refusal, c.Refusal);
        EXPECT_FALSE(r.AnyChange());
        EXPECT_EQ(TableContentBytes(s.T().TableTimelineHidden), before);
        EXPECT_EQ(s.Undo.UndoCount, 0);
        EXPECT_FALSE(s.State.DocumentModified());
    }
    EXPECT_EQ(AudioPropertiesRefusalText(TAudioPropertiesRefusal::MoveToNullRow),
              "Die Audio-Funktion kann nicht nach einer Null-Zeile verschoben werden!");
    EXPECT_EQ(AudioPropertiesRefusalText(TAudioPropertiesRefusal::SwitchOccupied),
              QString::fromUtf8("Der Wechsel der Audio-Spur ist nicht möglich, da die\nandere Audio-Spur im "
                                "betreffenden Bereich belegt ist!"));
}

TEST(AudioPropertiesApply, SwitchMovesTheWholeRunWithItsSyncPointsToTheOtherTrack)
{
    PropertiesShow s;
    s.Run(0, 3, 9);
    s.Show.Set(3, "AudioVolume", 80);
    s.Function(5, 0, 10);
    s.Show.Set(5, "AudioDissolve", 2.0);
    s.Show.Set(5, "AudioVolume", 50);
    s.Sync(7, 0, 20);
    s.Show.Set(3, "AudioLooping", true);
    s.Function(1, 0, 9); // outside the range: stays

    TAudioPropertiesEdit e;
    e.ProgNo = 6;
    e.Track = 0;
    e.Function = 0;
    e.Switch = true;
    e.NewProgNo = 6;
    const TAudioPropertiesResult r = s.Apply(e);
    ASSERT_TRUE(r.Switched);
    EXPECT_EQ(r.Range.First, 3);
    EXPECT_EQ(r.Range.Last, 9);
    EXPECT_EQ(r.SelectStep, 6);
    for (int n = 3; n <= 9; ++n)
        EXPECT_EQ(s.Function(n, 0), 0) << n;
    EXPECT_EQ(s.Function(3, 1), 1);
    EXPECT_EQ(s.Step(3, Name("AudioVolume", 1)).toInt(), 80);
    EXPECT_EQ(s.Function(5, 1), 10);
    EXPECT_DOUBLE_EQ(s.Step(5, Name("AudioDissolve", 1)).toDouble(), 2.0);
    EXPECT_EQ(s.Function(9, 1), 2);
    EXPECT_EQ(s.Step(3, Name("AudioAliasName", 1)).toString(), "a3_0.mp3");
    EXPECT_TRUE(s.Step(3, Name("AudioLooping", 1)).toBool());
    EXPECT_FALSE(s.T().HasAudioFile(3, 0));
    EXPECT_DOUBLE_EQ(s.Step(7, Name("AudioSyncPoint", 1)).toDouble(), 20 * Second);
    EXPECT_FALSE(s.Step(7, "AudioSyncPoint").isValid());
    EXPECT_EQ(s.Function(1, 0), 9);
    EXPECT_EQ(s.Undo.UndoCount, 1);

    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Function(3, 0), 1);
    EXPECT_EQ(s.Function(3, 1), 0);
    EXPECT_DOUBLE_EQ(s.Step(7, "AudioSyncPoint").toDouble(), 20 * Second);
    EXPECT_TRUE(s.T().HasAudioFile(3, 0));
}

TEST(AudioPropertiesApply, ValuesChangedBeforeASwitchGoWithTheAudioAsASecondUndoStep)
{
    PropertiesShow s;
    s.Run(0, 3, 9);
    TAudioPropertiesEdit e;
    e.ProgNo = 3;
    e.Track = 0;
    e.Function = 5; // "Ton einblenden" chosen, then the switch ticked
    e.Dissolve = 3.0;
    e.Volume = 90;
    e.Switch = true;
    e.Changed = true;
    const TAudioPropertiesResult r = s.Apply(e);
    EXPECT_TRUE(r.Switched);
    EXPECT_TRUE(r.ValuesWritten);
    EXPECT_EQ(s.Function(3, 1), 5);
    EXPECT_DOUBLE_EQ(s.Step(3, Name("AudioDissolve", 1)).toDouble(), 3.0);
    EXPECT_EQ(s.Step(3, Name("AudioVolume", 1)).toInt(), 90);
    EXPECT_EQ(s.Function(3, 0), 0); // the track the audio left stays empty
    EXPECT_EQ(s.Undo.UndoCount, 2);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Function(3, 1), 1); // the switch alone
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Function(3, 0), 1);
}

TEST(AudioPropertiesApply, ChangeWritesTheStepOfTheChosenTrack)
{
    const struct {
        int Track;
        bool Changed;
        int Undos;
    } cases[] = {{0, true, 1}, {1, true, 1}, {1, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.Track << " changed " << c.Changed);
        PropertiesShow s;
        s.Run(0, 2, 9);
        s.Run(1, 3, 8);
        TAudioPropertiesEdit e{5, c.Track, 10, 1.0, 60, false, 5, false, c.Changed};
        const TAudioPropertiesResult r = s.Apply(e);
        EXPECT_EQ(r.ValuesWritten, c.Changed);
        EXPECT_EQ(s.Function(5, c.Track), c.Changed ? 10 : 0);
        EXPECT_EQ(s.Function(5, 1 - c.Track), 0);
        EXPECT_EQ(s.Undo.UndoCount, c.Undos);
        if (c.Changed) {
            EXPECT_EQ(s.Step(5, Name("AudioVolume", c.Track)).toInt(), 60);
            EXPECT_DOUBLE_EQ(s.Step(5, Name("AudioDissolve", c.Track)).toDouble(), 1.0);
        }
    }
}
