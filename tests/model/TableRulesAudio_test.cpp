/*
 * Types values into the audio columns of a step in a small scripted show and checks what the field
 * rules make of them. A case builds a RulesShow from a short text and puts stored values in with
 * Show.Set, which leaves the undo count at 0 and the document unmarked. Expected messages are
 * queued with Answer before the Type call that raises them. Afterwards the case reads back the
 * step, its neighbour, the undo count and the modified mark, and in several cases takes the change
 * back with Undo. Many cases repeat the same course for tracks 0 and 1.
 */
#include "model/TableRules.h"

#include "common/DialogScript.h"
#include "common/RulesShow.h"

#include <gtest/gtest.h>

namespace {

// Gets the column name of a per-track field from TShowTables, so the loops over tracks 0 and 1
// hold no spelling of their own.
QString Name(const char* field, int track) { return TShowTables::AudioFieldName(field, track); }

} // namespace

// A fading function takes the step's own Dissolve as its fade time, and one that does not fade
// gets 0; both put the volume at 100. With Dissolve 2.5 and volume 40, code 5 gives 2.5 and 100,
// and code 2 then gives 0.0 and 100.
TEST(AudioFieldRules, FunctionSetsFadeTimeAndVolumeOnItsTrackOnly)
{
    for (int track : {0, 1}) {
        SCOPED_TRACE(track);
        ScriptedDialogs dialogs;
        RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
        s.Show.Set(2, "Dissolve", 2.5);
        s.Show.Set(2, Name("AudioVolume", track), 40);
        // The other track starts at 40 too, so a rule that wrote to both tracks would show up as
        // 100 in the check below.
        s.Show.Set(2, Name("AudioVolume", 1 - track), 40);
        s.Type(2, Name("AudioFunction", track), "5"); // "Ton einblenden" fades
        EXPECT_DOUBLE_EQ(s.Step(2, Name("AudioDissolve", track)).toDouble(), 2.5);
        EXPECT_EQ(s.Step(2, Name("AudioVolume", track)).toInt(), 100);
        EXPECT_EQ(s.Step(2, Name("AudioVolume", 1 - track)).toInt(), 40);
        EXPECT_EQ(s.Undo.UndoCount, 1);
        EXPECT_TRUE(s.State.DocumentModified());

        // The first typing left the volume at 100. Without another value here, the second reset to
        // 100 could not be told from no reset at all.
        s.Show.Set(2, Name("AudioVolume", track), 70);
        s.Type(2, Name("AudioFunction", track), "2"); // "Ton aus" does not fade
        EXPECT_DOUBLE_EQ(s.Step(2, Name("AudioDissolve", track)).toDouble(), 0.0);
        EXPECT_EQ(s.Step(2, Name("AudioVolume", track)).toInt(), 100);
        EXPECT_EQ(s.Undo.UndoCount, 2);
        // The code and the values it sets form one undo step, so a single Undo brings back both
        // code 5 and its fade time 2.5.
        ASSERT_TRUE(s.Undo.Undo());
        EXPECT_EQ(s.Step(2, Name("AudioFunction", track)).toString(), "5");
        EXPECT_DOUBLE_EQ(s.Step(2, Name("AudioDissolve", track)).toDouble(), 2.5);
        EXPECT_FALSE(s.T().RuleRunning);
    }
}

// Retyping the stored code must not reset what the user has since set by hand: fade time 4.0 and
// volume 60 survive, and nothing is left to undo.
TEST(AudioFieldRules, ChoosingTheSameFunctionChangesNothing)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2");
    s.Show.Set(2, "AudioFunction", "9");
    s.Show.Set(2, "AudioDissolve", 4.0);
    s.Show.Set(2, "AudioVolume", 60);
    s.Type(2, "AudioFunction", "9");
    EXPECT_DOUBLE_EQ(s.Step(2, "AudioDissolve").toDouble(), 4.0);
    EXPECT_EQ(s.Step(2, "AudioVolume").toInt(), 60);
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());
}

TEST(AudioFieldRules, FunctionOtherThanStartOnAFileWarnsAndKeepsTheCode)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2");
    // The alias name puts a file on this step. That is what makes code 2 questionable here; the
    // rule warns but still stores it, unlike the position rules below, which put the old value
    // back.
    s.Show.Set(2, "AudioAliasName_1", "b.mp3");
    dialogs.Answer(mrOk, "Die gewählte Audio-Funktion ist an dieser Stelle nicht sinnvoll!\n"
                         "Sinnvoll sind nur 'Ton ein' und 'Ton einblenden'.");
    s.Type(2, "AudioFunction_1", "2");
    EXPECT_EQ(s.Step(2, "AudioFunction_1").toString(), "2");
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Type, mtWarning);
    s.Type(2, "AudioFunction_1", "1"); // a start needs no word
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

// A typed start is held against the stored stop and the track length, a typed stop against the
// stored start and the track length. With a length of 60 s and a stop at 40, a start of 45 is
// refused although it lies within the track; with no stop stored, 59 passes and 61 fails on the
// length.
TEST(AudioFieldRules, StartAndStopPositions)
{
    struct Case {
        const char* field;
        double start, stop, value; // stored start/stop, the typed value (seconds)
        const char* refusal;       // nullptr: accepted
    };
    const Case cases[] = {
        {"AudioStartPos", 0, 40, 30, nullptr},
        {"AudioStartPos", 0, 40, 45, "Die Audio-Start-Position darf nicht größer als die Audio-Stop-Position sein!"},
        {"AudioStartPos", 0, 0, 61, "Die Audio-Start-Position darf nicht größer als die Audio-Track-Länge sein!"},
        {"AudioStartPos", 0, 0, 59, nullptr}, // no stop: only the length limits
        {"AudioStopPos", 20, 0, 10, "Die Audio-Stop-Position darf nicht kleiner als die Audio-Start-Position sein!"},
        {"AudioStopPos", 20, 0, 61, "Die Audio-Stop-Position darf nicht größer als die Audio-Track-Länge sein!"},
        {"AudioStopPos", 20, 30, 0, nullptr}, // 00:00:00 empties and is never compared
        {"AudioStopPos", 20, 0, 50, nullptr},
    };
    for (int track : {0, 1})
        for (const Case& c : cases) {
            SCOPED_TRACE(QString("%1 track %2 value %3").arg(c.field).arg(track).arg(c.value).toStdString());
            ScriptedDialogs dialogs;
            RulesShow s("mags: 0; steps: 1/1 1/2");
            s.Show.Set(2, Name("AudioTrackLength", track), 60 * Second);
            // A 0 in the table becomes an empty QVariant and not the number 0, so the rule meets a
            // missing position here, not a position at time 0.
            const QVariant start = c.start > 0 ? QVariant(c.start * Second) : QVariant();
            const QVariant stop = c.stop > 0 ? QVariant(c.stop * Second) : QVariant();
            s.Show.Set(2, Name("AudioStartPos", track), start);
            s.Show.Set(2, Name("AudioStopPos", track), stop);
            const QString field = Name(c.field, track);
            const QVariant before = s.Step(2, field);
            if (c.refusal)
                dialogs.Answer(mrOk, QString::fromUtf8(c.refusal));
            s.Type(2, field, c.value * Second);
            if (c.refusal) {
                EXPECT_EQ(s.Step(2, field), before); // an empty field stays empty
                EXPECT_EQ(s.Undo.UndoCount, 0);
                EXPECT_FALSE(s.State.DocumentModified());
            } else {
                // An accepted 0 reads back as an empty field: typing 0 over a stop of 30 stores no
                // value, and that counts as a change with its own undo step.
                EXPECT_EQ(s.Step(2, field), c.value > 0 ? QVariant(c.value * Second) : QVariant());
                EXPECT_EQ(s.Undo.UndoCount, 1);
                EXPECT_TRUE(s.State.DocumentModified());
            }
            // The flag has to be down after a refusal as well as after an accepted value. Left up,
            // it would hold off the rules of the next typed field.
            EXPECT_FALSE(s.T().RuleRunning);
        }
}

// The stored value and the typed one are both 0.0, yet the field must end up empty. Equal values
// therefore may not end the rule before the zero is turned into an empty field.
TEST(AudioFieldRules, ZeroStartEmptiesTheField)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2");
    s.Show.Set(2, "AudioTrackLength", 60 * Second);
    s.Show.Set(2, "AudioStartPos", 0.0);
    s.Type(2, "AudioStartPos", 0.0);
    EXPECT_FALSE(s.Step(2, "AudioStartPos").isValid());
}

// A sync point on step n ends step n - 1, so setting it puts the Timer of n - 1 to 0. Removing it
// hands the Timer of step n to n - 1: with 7.5 on step 5, step 4 goes to 0 and then to 7.5, not
// back to the time it had before.
TEST(AudioFieldRules, SyncPointSetAndRemovedMovesThePredecessorsStandingTime)
{
    for (int track : {0, 1}) {
        SCOPED_TRACE(track);
        ScriptedDialogs dialogs;
        RulesShow s("mags: 0; steps: 1/1 1/2 1/3 1/4 1/5");
        s.Show.Set(5, "Timer", 7.5);
        const QString sync = Name("AudioSyncPoint", track);
        s.Type(5, sync, 20 * Second);
        EXPECT_DOUBLE_EQ(s.Step(5, sync).toDouble(), 20 * Second);
        EXPECT_DOUBLE_EQ(s.Step(4, "Timer").toDouble(), 0.0);
        // The rule writes to step 4 on the way, but the table must stand on the typed step again
        // afterwards.
        EXPECT_EQ(s.T().GetCurrentProgNo(true), 5);
        EXPECT_EQ(s.Undo.UndoCount, 1);

        dialogs.Answer(mrOk, "Die Standzeit des Dias von Programm-Schritt 4 wurde\nauf 7,5 sec "
                             "gesetzt, sie muss ggf. korrigiert werden!");
        // Typing 0 is how a sync point is removed. The message tells the user the new time of step
        // 4, with a decimal comma.
        s.Type(5, sync, 0.0);
        EXPECT_FALSE(s.Step(5, sync).isValid());
        EXPECT_DOUBLE_EQ(s.Step(4, "Timer").toDouble(), 7.5);
        EXPECT_EQ(dialogs.Shown().back().Type, mtInformation);
        EXPECT_EQ(s.Undo.UndoCount, 2);

        // One undo step covers the step and its predecessor.
        ASSERT_TRUE(s.Undo.Undo());
        EXPECT_DOUBLE_EQ(s.Step(4, "Timer").toDouble(), 0.0);
        EXPECT_DOUBLE_EQ(s.Step(5, sync).toDouble(), 20 * Second);
        ASSERT_TRUE(s.Undo.Undo());
        EXPECT_DOUBLE_EQ(s.Step(4, "Timer").toDouble(), s.Show.Settings.Timer);
        EXPECT_FALSE(s.Step(5, sync).isValid());
    }
}

// Step 3 has no standing time to hand over, so step 2 gets the setting's 6.0. Copying the 0 would
// leave step 2 without a sync point after it and without a time of its own.
TEST(AudioFieldRules, RemovedSyncPointWithoutStandingTimeTakesTheDefault)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
    s.Show.Settings.Timer = 6.0;
    s.Show.Set(3, "AudioSyncPoint", 10 * Second);
    s.Show.Set(3, "Timer", 0.0);
    s.Show.Set(2, "Timer", 0.0);
    dialogs.Answer(mrOk, "Programm-Schritt 2 wurde\nauf 6 sec gesetzt");
    s.Type(3, "AudioSyncPoint", 0.0);
    EXPECT_DOUBLE_EQ(s.Step(2, "Timer").toDouble(), 6.0);
}

TEST(AudioFieldRules, ThePlayersRemovalStandsThePredecessorAsTheRuleDoes)
{
    // The player removes without the field rule; the step before stands again as after the
    // rule's removal, the setting "Timer" standing in for a step without standing time.
    const struct {
        double Timer;     // the current step's standing time
        double Standing;  // what step n - 1 gets
    } cases[] = {{7.5, 7.5}, {0.0, 6.0}};
    for (const auto& c : cases)
        for (int track : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.Timer << " track " << track);
            ScriptedDialogs dialogs;
            RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
            s.Show.Settings.Timer = 6.0;
            const QString sync = Name("AudioSyncPoint", track);
            s.Show.Set(3, sync, 10 * Second);
            s.Show.Set(3, "Timer", c.Timer);
            s.Show.Set(2, "Timer", 0.0);
            // The removal is called directly and not through Type, so the table is put on step 3
            // by hand. The check further down expects it still there, although step 2 was written
            // in between.
            s.T().GotoProgStep(3, true, false);
            // The queued text stops before the number, because the time named differs between the
            // cases: 7.5 in one, 6 in the other.
            dialogs.Answer(mrOk, "Die Standzeit des Dias von Programm-Schritt 2 wurde\nauf ");
            ASSERT_TRUE(s.Rules.RemoveAudioSyncPoint(3, track));
            EXPECT_FALSE(s.Step(3, sync).isValid());
            EXPECT_DOUBLE_EQ(s.Step(2, "Timer").toDouble(), c.Standing);
            // The time is copied and not moved: step 3 keeps its own Timer, even when that is 0
            // and step 2 took the setting instead.
            EXPECT_DOUBLE_EQ(s.Step(3, "Timer").toDouble(), c.Timer);
            EXPECT_EQ(s.Undo.UndoCount, 1);
            EXPECT_TRUE(s.State.DocumentModified());
            EXPECT_EQ(s.T().GetCurrentProgNo(true), 3);

            // One undo brings both steps back.
            ASSERT_TRUE(s.Undo.Undo());
            EXPECT_DOUBLE_EQ(s.Step(3, sync).toDouble(), 10 * Second);
            EXPECT_DOUBLE_EQ(s.Step(2, "Timer").toDouble(), 0.0);
        }
}

TEST(AudioFieldRules, SyncPointOnTheFirstStepLeavesNoPredecessorToChange)
{
    // Without a validator every time passes; step 1 then has no step before it.
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2");
    // The Timer of step 2 is noted to show that a sync point on step 1 changes neither its own
    // standing time nor that of the step after it.
    const double timer2 = s.Step(2, "Timer").toDouble();
    s.Type(1, "AudioSyncPoint", 5 * Second);
    EXPECT_DOUBLE_EQ(s.Step(1, "AudioSyncPoint").toDouble(), 5 * Second);
    EXPECT_DOUBLE_EQ(s.Step(1, "Timer").toDouble(), s.Show.Settings.Timer);
    EXPECT_DOUBLE_EQ(s.Step(2, "Timer").toDouble(), timer2);
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 1);
    s.Type(1, "AudioSyncPoint", 0.0); // removed: no message about a step 0
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST(AudioFieldRules, RefusedSyncPointRestoresTheOldValueAndTheWarnings)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
    // A validator that refuses every time with two findings.
    struct TRefusing : TSyncPointValidator {
        QString ValidateAudioSyncPoint(int, int, double) override { return QString("Erstens!\n\nZweitens!\n\n"); }
        // Counts the calls, because the rule has to tell the validator exactly once that the
        // refused time was dropped.
        void RestoreWarnings() override { ++Restored; }
        int Restored = 0;
    } validator;
    const int& restored = validator.Restored;
    // The validator is handed over by address, so it has to live through the typing below.
    s.Rules.SyncPointValidator.Set(&validator);
    s.Show.Set(3, "AudioSyncPoint_1", 3 * Second);
    // The validator's text ends in a blank line; the dialog must show it without that end but keep
    // the blank line between the two findings.
    dialogs.Answer(mrOk, "Erstens!\n\nZweitens!");
    s.Type(3, "AudioSyncPoint_1", 9 * Second);
    EXPECT_EQ(dialogs.Shown()[0].Text, "Erstens!\n\nZweitens!");
    EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
    EXPECT_DOUBLE_EQ(s.Step(3, "AudioSyncPoint_1").toDouble(), 3 * Second);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());
    EXPECT_FALSE(s.T().RuleRunning);
}

// These fields have no follow-up values, so a typed value changes its own column and track alone.
// Four entries give three undo steps, since the second "true" for looping equals the stored one.
TEST(AudioFieldRules, PlainFieldsOfBothTracks)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2");
    s.Type(2, "AudioVolume_1", 55);
    s.Type(2, "AudioDissolve", 3.0);
    s.Type(2, "AudioLooping_1", true);
    s.Type(2, "AudioLooping_1", true); // unchanged: no step
    EXPECT_EQ(s.Step(2, "AudioVolume_1").toInt(), 55);
    EXPECT_EQ(s.Step(2, "AudioVolume").toInt(), 100);
    EXPECT_DOUBLE_EQ(s.Step(2, "AudioDissolve").toDouble(), 3.0);
    EXPECT_TRUE(s.Step(2, "AudioLooping_1").toBool());
    EXPECT_FALSE(s.Step(2, "AudioLooping").toBool());
    EXPECT_EQ(s.Undo.UndoCount, 3);
}
