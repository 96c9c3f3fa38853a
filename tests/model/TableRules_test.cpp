/*
 * Checks the rules for step fields first as plain functions for rounding and refusal texts, then
 * through values typed into a scripted show. A typed value is refused with a message and the old
 * value put back, or it is stored, perhaps rounded, together with the values that depend on it. An
 * accepted change makes one undo step and marks the document; one that ends on the old value does
 * neither. Show.Set prepares stored values past the rules, and expected messages must be queued
 * before Type. The last test needs no show: it computes the states of the scroll controls from a
 * plain input record.
 */
#include "model/StepRuleValues.h"
#include "model/TableRules.h"

#include "common/DialogScript.h"
#include "common/RulesShow.h"

#include <functional>
#include <gtest/gtest.h>

// ==== values =================================================================================

TEST(StepRuleValues, Type2Roundings)
{
    // The pairs sit on both sides of each limit: 74 gives 0 and 75 gives 80, 84 gives 80 and 85
    // gives 90, 94 gives 90 and 95 gives 100. A value above the range, such as 110, ends at 100.
    const std::pair<int, int> brightness[] = {{0, 0}, {74, 0}, {75, 80}, {80, 80}, {84, 80},
                                              {85, 90}, {94, 90}, {95, 100}, {110, 100}};
    for (auto [in, out] : brightness) {
        EXPECT_EQ(RoundBrightnessType2(in), out) << in;
        // A value counts as possible exactly when rounding leaves it alone. The two functions must
        // stay in step, or a value could be stored with a message it does not need, or rounded
        // without one.
        EXPECT_EQ(IsBrightnessPossibleType2(in), in == out) << in;
    }
    // Steps of 0.5, with the midpoint going up: 1.25 gives 1.5 and 0.75 gives 1.0, while 0.74
    // still gives 0.5. Multiples of 0.5 are exact in a double, so comparing with == is sound here.
    const std::pair<double, double> dissolve[] = {{1.2, 1.0}, {1.25, 1.5}, {2.0, 2.0}, {0.5, 0.5},
                                                  {0.74, 0.5}, {0.75, 1.0}};
    for (auto [in, out] : dissolve) {
        EXPECT_DOUBLE_EQ(RoundDissolveType2(in), out) << in;
        EXPECT_EQ(IsDissolvePossibleType2(in), in == out) << in;
    }
    // The steps 2, 4 and 8 are uneven. 3 and 6 lie midway and go up, to 4 and 8; 5 is nearer to 4.
    // Values outside end at the nearest limit, 1 at 2 and 9 at 8.
    const std::pair<int, int> special[] = {{1, 2}, {2, 2}, {3, 4}, {4, 4}, {5, 4}, {6, 8}, {7, 8}, {9, 8}};
    for (auto [in, out] : special) {
        EXPECT_EQ(RoundSpecialTimerType2(in), out) << in;
        EXPECT_EQ(IsSpecialTimerPossibleType2(in), in == out) << in;
    }
}

// The arguments are the code, the step and whether the magazines fit; an empty text means
// accepted. On step 1 codes 1 to 7 are refused whatever the third argument says, because there is
// no slide before it. On a later step the refusal depends on the magazines alone.
TEST(StepRuleValues, LightFunctionRefusalTexts)
{
    // This ending is the same for each code, so a row holds just the sentence on step 1 and the
    // opening words for a later step.
    const char* const tail = "\ndarf nicht zu einem anderen Magazin gehören!\n\nAusnahme:\n"
                             "Ausschließliche Verwendung von\nRollei- oder CS-100-Koppelmagazinen.";
    struct Case {
        int code;
        const char* first;
        const char* other;
    };
    const Case cases[] = {
        {1, "Das erste Dia kann kein einzublendendes Dia sein!", "Das Dia, in das eingeblendet werden soll,"},
        {2, "Das erste Dia kann kein einzufrierendes Dia sein!", "Das Dia, mit dem eingefroren werden soll,"},
        {3, "Das erste Dia kann kein einzublinkendes Dia sein!", "Das Dia, in das eingeblinkt werden soll,"},
        {4, "Das erste Dia kann kein einzuflashendes Dia sein!", "Das Dia, in das eingeflasht werden soll,"},
        {5, "Das erste Dia kann kein schaukelndes Dia sein!", "Das Dia, mit dem geschaukelt werden soll,"},
        {6, "Das erste Dia kann kein aus-/einzublendendes Dia sein!", "Das Dia, mit dem aus-/eingeblendet werden soll,"},
        {7, "Das erste Dia kann kein aus-/einzublendendes Dia sein!", "Das Dia, mit dem aus-/eingeblendet werden soll,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(LightFunctionRefusal(c.code, 1, true), QString::fromUtf8(c.first));
        EXPECT_EQ(LightFunctionRefusal(c.code, 1, false), QString::fromUtf8(c.first));
        EXPECT_EQ(LightFunctionRefusal(c.code, 5, false), QString::fromUtf8(c.other) + QString::fromUtf8(tail));
        EXPECT_TRUE(LightFunctionRefusal(c.code, 5, true).isEmpty());
    }
    EXPECT_TRUE(LightFunctionRefusal(0, 1, false).isEmpty());
    // Fade-ins are checked against the step before the run, the others against n - 1.
    EXPECT_EQ(LightFunctionReferenceStep(1, 6, 3), 3);
    // Code 4 on step 6 looks at the step directly before it, 5. Code 0 needs no comparison and
    // gets 0, which is no step number.
    EXPECT_EQ(LightFunctionReferenceStep(4, 6, 3), 5);
    EXPECT_EQ(LightFunctionReferenceStep(0, 6, 3), 0);
    // The first value decides whether two different magazines go together: with 10 and 15
    // magazines 1 and 2 fit, with 18 they do not. A magazine fits itself even with 18.
    EXPECT_TRUE(LightFunctionMagazinesFit(10, 1, 2));
    EXPECT_TRUE(LightFunctionMagazinesFit(15, 1, 2));
    EXPECT_FALSE(LightFunctionMagazinesFit(18, 1, 2));
    EXPECT_TRUE(LightFunctionMagazinesFit(18, 2, 2));
}

// ==== the frame ==============================================================================

TEST(TableRulesFrame, AcceptedChangeIsOneUndoStepAndMarksTheDocument)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
    // One typed value runs through the whole frame: it is stored, makes one undo step, marks the
    // document and has the footer recounted once, and the running flag is down again at the end.
    s.Type(2, "Counter", 3);
    EXPECT_EQ(s.Step(2, "Counter").toInt(), 3);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_TRUE(s.State.DocumentModified());
    EXPECT_EQ(s.FooterRecounts, 1);
    EXPECT_FALSE(s.T().RuleRunning);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Step(2, "Counter"), QVariant(s.Show.Settings.Counter));

    // The same value again, and a comment that differs only by blanks: no step.
    s.State.SetDocumentModified(false);
    s.Type(2, "SlideComment", "Titel");
    EXPECT_EQ(s.Undo.UndoCount, 1); // the undone step was dropped by the new one
    // Comments are trimmed before they are compared and stored. "  Titel " becomes "Titel", equals
    // the stored text and makes no step, while " Ende " on step 3 is new and is stored as "Ende".
    s.Type(2, "SlideComment", "  Titel ");
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_EQ(s.Step(2, "SlideComment").toString(), "Titel");
    s.Type(3, "SlideComment", " Ende ");
    EXPECT_EQ(s.Step(3, "SlideComment").toString(), "Ende");
    EXPECT_EQ(s.Undo.UndoCount, 2);
}

// Switching undo off must take away the undo step and nothing else. Code 4 still sets its Counter
// to 1, and the document is still marked, so the user is not left with an unsaved change that goes
// unseen.
TEST(TableRulesFrame, WithoutUndoTheDocumentIsStillMarked)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2");
    s.Show.Settings.UseUndoRedo = false;
    s.Type(2, "LightFunction", "4");
    EXPECT_EQ(s.Step(2, "Counter").toInt(), 1);
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_TRUE(s.State.DocumentModified());
}

// A held-off rule does not stop the value from reaching the table: the marker on step 2 reads true
// at the end. What is missing is the frame around it, that is the undo step, the modified mark and
// the footer recount.
TEST(TableRulesFrame, NoRuleWhileDetachedOrAnotherRuleRuns)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2");
    {
        // PositionMarker's rule stays hooked in a bracket; the cleared flag holds it off.
        TTableHandlerBracket bracket(s.T(), &s.Grid(), true);
        s.Type(1, "PositionMarker", true);
        // Outside the bracket a Timer of 0 without a pause is refused with a message. No answer is
        // queued here, because none should be needed.
        s.Type(1, "Timer", 0.0);  // no refusal either
    }
    // Setting the flag by hand imitates a rule at work. Rules write further fields themselves, and
    // those writes must not start rules and undo steps of their own.
    s.T().RuleRunning = true;
    s.Type(2, "PositionMarker", true);
    s.T().RuleRunning = false;
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());
    EXPECT_EQ(s.FooterRecounts, 0);
    EXPECT_TRUE(s.Step(2, "PositionMarker").toBool());
}

// ==== magazine and slot ======================================================================

TEST(TableRulesSlots, RefusedSlotsLeaveTheRowAsItWas)
{
    // Magazine 2 has an empty slot 3. The cases lead to slot 1/40, slot 2/40, the empty slot 2/3
    // and a magazine 3 that the show does not have. The show serves the whole table, so each
    // refusal must leave the row as it was for the next case to start from the same state.
    RulesShow s("mags: 0 0; empty: 2/3; steps: 1/1 1/40 2/1");
    struct Case {
        const char* field;
        int step, value;
        const char* message;
    };
    const Case cases[] = {
        {"SlideNo", 1, 40, "Ein Dia mit dieser Magazin- und/oder Dia-Fach-Nummer gibt es nicht!"},
        {"MagNo", 2, 2, "Ein Dia mit dieser Magazin- und/oder Dia-Fach-Nummer gibt es nicht!"},
        {"SlideNo", 3, 3, "Das Dia-Fach mit dieser Magazin- und Dia-Fach-Nummer ist nicht belegt!"},
        {"MagNo", 1, 3, "Ein Dia mit dieser Magazin- und/oder Dia-Fach-Nummer gibt es nicht!"},
    };
    // Slot 1/40 does not exist in a 36-slot magazine: the fixture shows it anyway.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QString::fromUtf8(c.message));
        // Magazine and slot are judged as a pair, so both columns are noted and compared, not just
        // the typed one.
        const QVariant mag = s.Step(c.step, "MagNo"), slide = s.Step(c.step, "SlideNo");
        s.Type(c.step, c.field, c.value);
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
        EXPECT_EQ(s.Step(c.step, "MagNo"), mag);
        EXPECT_EQ(s.Step(c.step, "SlideNo"), slide);
        EXPECT_EQ(s.Undo.UndoCount, 0);
        EXPECT_FALSE(s.State.DocumentModified());
    }
}

// A slot is marked as used while at least one step shows it, and UsedCount counts such slots, not
// steps. At the start three steps show two slots of magazine 1, so its count is 2. A move must
// release the old slot only if no other step still shows it.
TEST(TableRulesSlots, UsedFollowsOnTheOldAndTheNewSlot)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0 0; formats: 2/5=1; steps: 1/1 1/1 1/2");
    s.T().GotoProgStep(1, false, false);
    // Slot 2/5 gets a comment of its own here and a format from the show text, so that the step
    // moving there later can be seen to take over both.
    s.Show.SetSlot(2, 5, "SlideComment", "Neu");
    // Step 2 moves from slot 1/1 (still shown by step 1) to 2/1.
    s.Type(2, "MagNo", 2);
    EXPECT_TRUE(s.Slot(1, 1, "Used").toBool());
    EXPECT_TRUE(s.Slot(2, 1, "Used").toBool());
    EXPECT_EQ(s.Magazine(1, "UsedCount").toInt(), 2);
    EXPECT_EQ(s.Magazine(2, "UsedCount").toInt(), 1);
    // The absolute slide number depends on magazine and slot, so it has to be set anew with either
    // of them.
    EXPECT_EQ(s.Step(2, "SlideNoAbs").toInt(), s.T().CalcSlideNoAbs(2, 1));
    // Step 3 moves from 1/2 (shown by nobody else) to 1/3; then step 2 to 2/5.
    s.Type(3, "SlideNo", 3);
    EXPECT_FALSE(s.Slot(1, 2, "Used").toBool());
    EXPECT_TRUE(s.Slot(1, 3, "Used").toBool());
    EXPECT_EQ(s.Magazine(1, "UsedCount").toInt(), 2);
    // The move releases 2/1, which no other step shows, and brings the format and comment of slot
    // 2/5 onto the step.
    s.Type(2, "SlideNo", 5);
    EXPECT_FALSE(s.Slot(2, 1, "Used").toBool());
    EXPECT_EQ(s.Step(2, "SlideFormat").toString(), "1");
    EXPECT_EQ(s.Step(2, "SlideComment").toString(), "Neu");
    // Step 1 leaves 1/1, which nobody shows any more, for magazine 2.
    s.Type(1, "MagNo", 2);
    EXPECT_FALSE(s.Slot(1, 1, "Used").toBool());
    // Now magazine 1 is left with slot 3 from step 3, which makes 1, and magazine 2 has slot 1
    // from step 1 and slot 5 from step 2, which makes 2.
    EXPECT_EQ(s.Magazine(1, "UsedCount").toInt(), 1);
    EXPECT_EQ(s.Magazine(2, "UsedCount").toInt(), 2);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_TRUE(s.Slot(1, 1, "Used").toBool());
    EXPECT_EQ(s.Magazine(1, "UsedCount").toInt(), 2);
    // Four moves were typed and one is undone, yet the count stays at 4: an undone step remains in
    // the list until a new change drops it.
    EXPECT_EQ(s.Undo.UndoCount, 4);
    EXPECT_TRUE(s.State.DocumentModified());
    // One step takes back the step and both slots and counts.
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_TRUE(s.Slot(2, 1, "Used").toBool());
    EXPECT_FALSE(s.Slot(2, 5, "Used").toBool());
    EXPECT_EQ(s.Step(2, "SlideNo").toInt(), 1);
}

// ==== type-2 roundings =======================================================================

TEST(TableRulesType2, RoundedValuesWithTheirMessages)
{
    // A row with a message type of -1 holds a value that is possible as typed. In the other rows
    // the message is queued and the stored value is the rounded one.
    struct Case {
        const char* field;
        QVariant typed, stored;
        int messageType; // -1: no message
        const char* message;
    };
    const char* bright = "Es sind nur die Werte 0%, 80%, 90% und 100% möglich!\nEs wird auf den "
                         "nächstgelegenen möglichen Wert gerundet.";
    const char* diss = "Es sind nur Vielfache von 0,5 sec möglich!\nEs wird auf den nächstgelegenen "
                       "möglichen Wert gerundet.";
    const char* specialText = "Es sind nur die Werte 2 sec, 4 sec und 8 sec möglich!\nEs wird auf den "
                       "nächstgelegenen möglichen Wert gerundet.";
    const Case cases[] = {
        {"Brightness", 74, 0, mtError, bright},   {"Brightness", 75, 80, mtError, bright},
        {"Brightness", 84, 80, mtError, bright},  {"Brightness", 85, 90, mtError, bright},
        {"Brightness", 95, 100, mtError, bright}, {"Brightness", 80, 80, -1, nullptr},
        {"Dissolve", 1.2, 1.0, mtInformation, diss}, {"Dissolve", 1.25, 1.5, mtInformation, diss},
        {"Dissolve", 2.0, 2.0, -1, nullptr},
        {"SpecialTimer", 3, 4, mtError, specialText},    {"SpecialTimer", 5, 4, mtError, specialText},
        {"SpecialTimer", 6, 8, mtError, specialText},    {"SpecialTimer", 7, 8, mtError, specialText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed.toString().toStdString());
        // The second argument is the projector type; the rounding applies to type 2. Each row gets
        // a new show, so the undo count and the modified mark start clean.
        RulesShow s("mags: 0; steps: 1/1 1/2", 2);
        // The old brightness is fixed at 100, which makes the row 95 to 100 a rounding back onto
        // the stored value.
        s.Show.Set(2, "Brightness", 100);
        ScriptedDialogs dialogs;
        if (c.message)
            dialogs.Answer(mrOk, QString::fromUtf8(c.message));
        s.Type(2, c.field, c.typed);
        EXPECT_EQ(s.Step(2, c.field), c.stored);
        if (c.message) {
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_EQ(dialogs.Shown()[0].Type, c.messageType);
        }
        // Brightness 95 rounds onto the old 100: no change.
        const bool changed = !(QString(c.field) == "Brightness" && c.stored.toInt() == 100);
        // The value after rounding decides, not the one typed. 74 stored as 0 over 100 is a
        // change; 95 stored as 100 over 100 is none, although the user typed something else.
        EXPECT_EQ(s.Undo.UndoCount, changed ? 1 : 0);
        EXPECT_EQ(s.State.DocumentModified(), changed);
    }
    // Other projector types store any value in range.
    ScriptedDialogs dialogs;
    // With type 1 no answer is queued and 74, 1.2 and 3 are stored as typed, the same kind of
    // values that type 2 rounds.
    RulesShow s1("mags: 0; steps: 1/1 1/2", 1);
    s1.Type(2, "Brightness", 74);
    s1.Type(2, "Dissolve", 1.2);
    s1.Type(2, "SpecialTimer", 3);
    EXPECT_EQ(s1.Step(2, "Brightness").toInt(), 74);
    EXPECT_DOUBLE_EQ(s1.Step(2, "Dissolve").toDouble(), 1.2);
    EXPECT_EQ(s1.Step(2, "SpecialTimer").toInt(), 3);
}

TEST(TableRulesType2, RoundedBackOntoTheOldValueIsNoChange)
{
    RulesShow s("mags: 0; steps: 1/1 1/2", 2);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "0%, 80%");
    s.Show.Set(2, "Brightness", 80);
    // 82 is not a possible value, so its message is due, but it rounds to the stored 80 and leaves
    // nothing to undo or to save.
    s.Type(2, "Brightness", 82);
    EXPECT_EQ(s.Step(2, "Brightness").toInt(), 80);
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());
}

// ==== cut, pause, timer ======================================================================

TEST(TableRulesEffects, CutSetsTheDissolveAndOnANullRowTheMagazine)
{
    // Turning the cut on sets Dissolve to the smallest value of the projector type, 0.1 for type 1
    // and 0.5 for type 2. Turning it off sets the value from the settings, not the one the step
    // had before.
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        ScriptedDialogs dialogs;
        // The "-" puts a null row after the slides of magazine 1. Its Cut and Dissolve are also
        // kept at the magazine, so the rule has to write both places.
        RulesShow s("mags: 0 0; steps: 1/1 1/2 - 2/1", type);
        const double minDissolve = type == 2 ? 0.5 : 0.1;
        s.Type(2, "Cut", true);
        EXPECT_DOUBLE_EQ(s.Step(2, "Dissolve").toDouble(), minDissolve);
        s.Type(2, "Cut", false);
        EXPECT_DOUBLE_EQ(s.Step(2, "Dissolve").toDouble(), s.Show.Settings.Dissolve);
        // Step 3 is magazine 1's null row.
        s.Type(3, "Cut", true);
        EXPECT_DOUBLE_EQ(s.Step(3, "Dissolve").toDouble(), minDissolve);
        EXPECT_TRUE(s.Magazine(1, "NullRowCut").toBool());
        EXPECT_DOUBLE_EQ(s.Magazine(1, "NullRowDissolve").toDouble(), minDissolve);
        s.Type(3, "Dissolve", 3.0);
        EXPECT_DOUBLE_EQ(s.Magazine(1, "NullRowDissolve").toDouble(), 3.0);
        // The four steps are cut on and cut off on step 2, then cut on and Dissolve 3.0 on the
        // null row. The two undos below take back the last two and leave step 2 alone.
        EXPECT_EQ(s.Undo.UndoCount, 4);
        // Undo brings the magazine's null-row values back with the step.
        ASSERT_TRUE(s.Undo.Undo());
        ASSERT_TRUE(s.Undo.Undo());
        EXPECT_FALSE(s.Magazine(1, "NullRowCut").toBool());
        EXPECT_DOUBLE_EQ(s.Magazine(1, "NullRowDissolve").toDouble(), s.Show.Settings.Dissolve);
        EXPECT_FALSE(s.Step(3, "Cut").toBool());
    }
}

// A pause and a standing time exclude each other here: turning the pause on puts Timer to 0, and
// turning it off gives a new time that depends on the projector type, 5.5 for type 1 and 4.0 for
// type 0.
TEST(TableRulesEffects, PauseSetsTheStandingTime)
{
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        ScriptedDialogs dialogs;
        RulesShow s("mags: 0; steps: 1/1 1/2", type);
        s.Type(1, "Pause", true);
        EXPECT_DOUBLE_EQ(s.Step(1, "Timer").toDouble(), 0.0);
        s.Type(1, "Pause", false);
        EXPECT_DOUBLE_EQ(s.Step(1, "Timer").toDouble(), type == 1 ? 5.5 : 4.0);
        EXPECT_EQ(s.Undo.UndoCount, 2);
    }
}

TEST(TableRulesEffects, StandingTimeZeroWithoutPauseIsRefusedWithoutATrace)
{
    RulesShow s("mags: 0; steps: 1/1 1/2");
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Die Kombination aus 'Pause' und 'Standzeit 0'");
    // The pause is cleared first, so that a Timer of 0 would leave the step with neither a time
    // nor a pause to end it.
    s.Show.Set(2, "Pause", false);
    const double before = s.Step(2, "Timer").toDouble();
    s.Type(2, "Timer", 0.0);
    EXPECT_DOUBLE_EQ(s.Step(2, "Timer").toDouble(), before);
    EXPECT_EQ(dialogs.Shown().at(0).Type, mtError);
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());
    // With a pause the zero is a sync point and stands.
    s.Type(2, "Pause", true);
    // The pause has already put Timer to 0. Typing 7.5 in between makes the following 0 a real
    // change, which gives the third undo step after the pause and the 7.5.
    s.Type(2, "Timer", 7.5);
    s.Type(2, "Timer", 0.0);
    EXPECT_DOUBLE_EQ(s.Step(2, "Timer").toDouble(), 0.0);
    EXPECT_EQ(s.Undo.UndoCount, 3);
    EXPECT_TRUE(s.State.DocumentModified());
}

// ==== light function =========================================================================

TEST(TableRulesLight, RefusalsOnTheFirstStepAndAcrossMagazines)
{
    for (int code = 1; code <= 7; ++code) {
        SCOPED_TRACE(code);
        // Step 1, and step 4 whose predecessor (and fade-in base) lies in another magazine.
        for (const char* mags : {"0 4", "2 2", "7 7"}) {
            RulesShow s(QString("mags: %1; steps: 1/1 1/2 1/3 2/1").arg(mags));
            // With "0 4" a slide may not refer to one in the other magazine; with "2 2" and "7 7"
            // it may. Step 4 lies in magazine 2 and step 3 in magazine 1, so this decides whether
            // step 4 accepts the code.
            const bool coupled = QString(mags) != "0 4";
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk, LightFunctionRefusal(code, 1, true));
            if (!coupled)
                dialogs.Answer(mrOk, LightFunctionRefusal(code, 4, false));
            // An accepted code sets SpecialTimer and Counter as well. Both are noted to show that
            // a refused one has not touched them before the check.
            const QVariant special = s.Step(1, "SpecialTimer"), counter = s.Step(1, "Counter");
            s.Type(1, "LightFunction", QString::number(code));
            EXPECT_EQ(s.Step(1, "LightFunction").toString(), "0");
            EXPECT_EQ(s.Step(1, "SpecialTimer"), special);
            EXPECT_EQ(s.Step(1, "Counter"), counter);
            s.Type(4, "LightFunction", QString::number(code));
            EXPECT_EQ(s.Step(4, "LightFunction").toString(), coupled ? QString::number(code) : "0");
            // The refusal on step 1 leaves no undo step, so the one expected with coupled
            // magazines comes from step 4.
            EXPECT_EQ(s.Undo.UndoCount, coupled ? 1 : 0);
            EXPECT_EQ(s.State.DocumentModified(), coupled);
            EXPECT_FALSE(s.T().RuleRunning);
        }
    }
    // Code 0 on step 1 is accepted.
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2");
    // Show.Set goes past the rule and puts a code on step 1 that could not be typed there. Typing
    // 0 must still work, or such a code could not be removed.
    s.Show.Set(1, "LightFunction", "2");
    s.Type(1, "LightFunction", "0");
    EXPECT_EQ(s.Step(1, "LightFunction").toString(), "0");
    EXPECT_EQ(s.Undo.UndoCount, 1);
}

TEST(TableRulesLight, ParametersOfEachCode)
{
    struct Case {
        int code;
        QVariant special, counter, dissolve;
    };
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        // The smallest SpecialTimer is 2 for type 2, whose possible values are 2, 4 and 8, and 1
        // for type 1.
        const int minSpecial = type == 2 ? 2 : 1;
        const QVariant keep; // dissolve left as it was
        const Case cases[] = {
            {1, minSpecial, QVariant(), keep}, {2, minSpecial, QVariant(), keep},
            {3, QVariant(), 1, 0.5},           {4, QVariant(), 1, 0.5},
            {5, QVariant(), 1, keep},          {6, QVariant(), QVariant(), keep},
            {7, QVariant(), QVariant(), keep}, {0, QVariant(), QVariant(), keep},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code);
            ScriptedDialogs dialogs;
            RulesShow s("mags: 0; steps: 1/1 1/2 1/3", type);
            // The step must start with a code other than the one typed, because typing the same
            // code changes nothing. Code 0 therefore starts from 5.
            s.Show.Set(2, "LightFunction", c.code == 0 ? "5" : "0");
            // The three old values differ from each result in the table, so a field the rule
            // forgot would still show 3, 2 or 3.0. Show.Set does not round, so the 3 also stands
            // for type 2.
            s.Show.Set(2, "SpecialTimer", 3);
            s.Show.Set(2, "Counter", 2);
            s.Show.Set(2, "Dissolve", 3.0);
            s.Type(2, "LightFunction", QString::number(c.code));
            EXPECT_EQ(s.Step(2, "SpecialTimer"), c.special);
            EXPECT_EQ(s.Step(2, "Counter"), c.counter);
            // An empty entry means two things in the table: for SpecialTimer and Counter the field
            // itself is emptied, for Dissolve it is left at its old 3.0.
            EXPECT_EQ(s.Step(2, "Dissolve"), c.dissolve.isValid() ? c.dissolve : QVariant(3.0));
            EXPECT_EQ(s.Undo.UndoCount, 1);
            EXPECT_EQ(s.Escapes, 1);
            // One undo step takes the code and its parameters back.
            ASSERT_TRUE(s.Undo.Undo());
            EXPECT_EQ(s.Step(2, "Counter").toInt(), 2);
        }
    }
}

TEST(TableRulesLight, FadeInRunsSetTheirNeighbours)
{
    ScriptedDialogs dialogs;
    // Steps 3 to 6 in magazine 1; step 4 fades in, step 6 too.
    RulesShow s("mags: 0 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7");
    s.Show.Set(4, "LightFunction", "1");
    s.Show.Set(6, "LightFunction", "1");
    for (int n : {4, 5, 6})
        s.Show.Set(n, "Pause", true);
    // Typing the code on step 5 joins steps 4 and 6 into one run of fade-ins. The rule then sets
    // the whole run, not just the typed step: Timer 1.0 and no pause on steps 4 to 6, while step
    // 3, on which they fade in, stands at the default time.
    s.Type(5, "LightFunction", "1");
    for (int n : {4, 5, 6}) {
        SCOPED_TRACE(n);
        EXPECT_DOUBLE_EQ(s.Step(n, "Timer").toDouble(), 1.0);
        EXPECT_FALSE(s.Step(n, "Pause").toBool());
    }
    EXPECT_DOUBLE_EQ(s.Step(3, "Timer").toDouble(), s.Show.Settings.Timer);
    // The neighbours were written on the way, so the table must be back on step 5.
    EXPECT_EQ(s.T().TableTimeline.RecNo(), 5);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    // The pauses of steps 4 and 6 come back with the code of step 5, because the changes to the
    // neighbours belong to the same undo step.
    ASSERT_TRUE(s.Undo.Undo());
    for (int n : {4, 5, 6})
        EXPECT_TRUE(s.Step(n, "Pause").toBool()) << n;
    EXPECT_EQ(s.Step(5, "LightFunction").toString(), "0");
}

TEST(TableRulesLight, FadeInChecksTheMagazineBeforeTheRun)
{
    // Steps 4 and 5 fade in on step 3 (magazine 2); step 6 lies in magazine 2 too.
    RulesShow s("mags: 0 4; steps: 1/1 1/2 2/1 1/3 1/4 2/2");
    s.Show.Set(4, "LightFunction", "1");
    s.Show.Set(5, "LightFunction", "1");
    ScriptedDialogs dialogs;
    // The run starts at step 4, so step 6 is compared with step 3, and 2/2 and 2/1 share a
    // magazine. A comparison with step 5 in magazine 1 would refuse the code, and no answer is
    // queued for that.
    s.Type(6, "LightFunction", "1");
    EXPECT_EQ(s.Step(6, "LightFunction").toString(), "1");
    EXPECT_EQ(dialogs.Shown().size(), 0u);
    // Freezing on step 6 compares step 5 (magazine 1): refused.
    s.Show.Set(6, "LightFunction", "0");
    dialogs.Answer(mrOk, "eingefroren");
    s.Type(6, "LightFunction", "2");
    EXPECT_EQ(s.Step(6, "LightFunction").toString(), "0");
}

// Choosing the stored code again stores nothing, but the drop-down list must still close. The
// escape is therefore sent whether or not the value changed.
TEST(TableRulesLight, SameCodeChangesNothingButLeavesTheDropDown)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2");
    s.Type(2, "LightFunction", "0");
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());
    EXPECT_EQ(s.Escapes, 1);
}

// ==== scroll handler =========================================================================

TEST(TableRulesScroll, ControlStates)
{
    // The starting point is the middle one of three steps in an active editor, with nothing
    // selected and no audio copy. A row names just what differs from it.
    TTimelineScrollInput base;
    base.Current = 2;
    base.Count = 3;
    base.EditorActive = true;
    base.PlayerUsable = true;
    struct Case {
        const char* name;
        std::function<void(TTimelineScrollInput&)> change;
        TTimelineScrollStates want;
    };
    // The arguments follow the order of the assignments below. They are all bool, so two swapped
    // ones compile without a word and would check the wrong control.
    auto states = [](bool fp, bool nl, bool ud, bool all, bool none, bool del, bool marker,
                     bool play, bool remove, bool clear) {
        TTimelineScrollStates s;
        s.FirstPrior = fp, s.NextLast = nl, s.UpDownShiftProgSteps = ud, s.SelectAllAndShift = all;
        s.SelectNoneAndDissolve = none, s.DeleteGotoSearch = del, s.TogglePositionMarker = marker;
        s.PlayAudio = play, s.RemoveAudio = remove, s.ClearSelection = clear;
        return s;
    };
    // First and last step switch off the moves that would leave the table. With 3 of 3 selected,
    // selecting more goes off and selecting none comes on. RemoveAudio comes on with an audio copy
    // or with a selection, whereas PlayAudio also needs the remote control closed. In the checked
    // state just moving and ClearSelection remain, and with another editor active just moving and
    // shifting the steps.
    const Case cases[] = {
        {"middle", [](auto&) {}, states(1, 1, 1, 1, 0, 1, 1, 0, 0, 0)},
        {"first", [](auto& i) { i.Current = 1; }, states(0, 1, 1, 1, 0, 1, 1, 0, 0, 0)},
        {"last, audio", [](auto& i) { i.Current = 3; i.AudioCopyExists = true; }, states(1, 0, 1, 1, 0, 1, 1, 1, 1, 0)},
        {"all selected", [](auto& i) { i.Selected = 3; }, states(1, 1, 0, 0, 1, 1, 1, 0, 1, 0)},
        {"checked", [](auto& i) { i.CheckDone = true; i.Selected = 1; i.CurrentIsNullRow = true; },
         states(1, 1, 0, 0, 0, 0, 0, 0, 0, 1)},
        {"other editor", [](auto& i) { i.EditorActive = false; i.AudioCopyExists = true; i.SimulationActive = true; },
         states(1, 1, 1, 0, 0, 0, 0, 0, 0, 0)},
        {"remote control", [](auto& i) { i.AudioCopyExists = true; i.RemoteControlOpen = true; },
         states(1, 1, 1, 1, 0, 1, 1, 0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row changes its own copy of the base, so no state carries over to the next row.
        TTimelineScrollInput in = base;
        c.change(in);
        const TTimelineScrollStates got = ComputeTimelineScrollStates(in);
        // The states are compared one by one, so that a failure names the control concerned.
        EXPECT_EQ(got.FirstPrior, c.want.FirstPrior);
        EXPECT_EQ(got.NextLast, c.want.NextLast);
        EXPECT_EQ(got.UpDownShiftProgSteps, c.want.UpDownShiftProgSteps);
        EXPECT_EQ(got.SelectAllAndShift, c.want.SelectAllAndShift);
        EXPECT_EQ(got.SelectNoneAndDissolve, c.want.SelectNoneAndDissolve);
        EXPECT_EQ(got.DeleteGotoSearch, c.want.DeleteGotoSearch);
        EXPECT_EQ(got.TogglePositionMarker, c.want.TogglePositionMarker);
        EXPECT_EQ(got.PlayAudio, c.want.PlayAudio);
        EXPECT_EQ(got.RemoveAudio, c.want.RemoveAudio);
        EXPECT_EQ(got.ClearSelection, c.want.ClearSelection);
    }
}
