/*
 * Checks the windows that set a program step's light function: which window a code opens, what it
 * shows after loading, and what its OK writes. A typical test builds a show, sets fields directly
 * in the tables, takes the entry the window would show, alters it and runs the OK. The outcome is
 * then read back from the step fields, the undo count and a byte image of the show taken
 * beforehand. The step is read anew for each load and each OK, so fields set in between are seen.
 * Messages are answered by scripted dialogs, whose answers are queued before the call that raises
 * them.
 */
#include "graph/LightFunctionParams.h"
#include "app/Numbers.h"

#include "common/DialogScript.h"
#include "common/RulesShow.h"

#include <gtest/gtest.h>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A show of one magazine with the given steps (all on distinct slots unless given), projector
// type, undo on.
struct ParamsShow : RulesShow {
    // Projector type 1 is the default because it takes dissolve times and special timers as
    // entered; the tests of the type 2 corrections pass 2 explicitly.
    explicit ParamsShow(const QString& steps = "1/1 1/2 1/3 1/4", int type = 1)
        : RulesShow("mags: 1; steps: " + steps, type)
    {
        Show.Settings.UseUndoRedo = true;
        // A standing time without a pause, as the windows' OK leaves it.
        for (int n = 1; n <= Steps(); ++n)
            Show.Set(n, "Pause", false);
    }
    // Takes a snapshot of step n. Load and Ok each call it again, so an entry made before a direct
    // change to the tables is judged against the newer values.
    TLightFunctionStep Read(int n) { return ReadLightFunctionStep(T(), n); }
    TLightFunctionLoad Load(TLightFunctionForm form, int n) { return LoadLightFunctionWindow(form, Read(n), Show.Settings); }
    // The OK of the window on step n with the entry; the window loaded the step first.
    TLightFunctionOkResult Ok(TLightFunctionForm form, int n, const TLightFunctionEntry& entry)
    {
        // The table has to stand on step n before the OK, because the undo record of the Normal
        // and FadeOutIn windows has the scope CurrentRow.
        T().GotoProgStep(n, true, false);
        return LightFunctionOk(Rules, form, Read(n), entry);
    }
    // The entry the window shows after loading step n, unchanged.
    TLightFunctionEntry Unchanged(TLightFunctionForm form, int n)
    {
        // The braces fill TLightFunctionEntry by position, so this order must match its members.
        // Extra holds whichever value the form's middle field edits, such as the counter for
        // blinking or the special timer for a fade-in.
        const TLightFunctionLoad l = Load(form, n);
        return {l.Before, l.Dissolve, l.Extra, l.After, l.SecondStep};
    }
    // A null field also converts to 0.0 here, and to false in Pause, so these two cannot tell a
    // cleared field from one that holds 0 or false.
    double Timer(int n) { return Step(n, "Timer").toDouble(); }
    bool Pause(int n) { return Step(n, "Pause").toBool(); }
};

} // namespace

TEST(LightFunctionWindows, EachCodeOpensItsWindow)
{
    // Eight codes share six windows: 3 and 4 open the same one, as do 6 and 7, and their texts are
    // told apart later by the code. A code outside 0 to 7 opens none.
    const std::vector<std::pair<int, std::optional<TLightFunctionForm>>> cases = {
        {0, TLightFunctionForm::Normal},     {1, TLightFunctionForm::FadeIn},
        {2, TLightFunctionForm::Freeze},     {3, TLightFunctionForm::BlinkFlash},
        {4, TLightFunctionForm::BlinkFlash}, {5, TLightFunctionForm::Swing},
        {6, TLightFunctionForm::FadeOutIn},  {7, TLightFunctionForm::FadeOutIn},
        {8, std::nullopt},                   {-1, std::nullopt}};
    for (const auto& [code, form] : cases)
        EXPECT_EQ(LightFunctionFormOf(code), form) << code;
    // Only the four windows of an embedded or frozen effect hold the step before.
    for (int f = 0; f < 6; ++f) {
        // The member table is expected in the order of the enumerators. The range 1 to 4 below
        // relies on that order too, so a new form in the middle of the enum needs both adapted.
        const TLightFunctionMember& m = LightFunctionMember(TLightFunctionForm(f));
        EXPECT_EQ(m.Form, TLightFunctionForm(f));
        EXPECT_EQ(m.Before.Present(), f >= 1 && f <= 4) << m.FormName;
    }
}

// ==== loading ====================================================================================

TEST(LightFunctionLoading, CutPauseAndSyncFollowTheLoadedValues)
{
    ParamsShow s;
    const TDefaultValues& d = s.Show.Settings;
    // Only Dissolve and Timer are set here; Pause is still false from the constructor. The boxes
    // must therefore follow the values: a dissolve at the minimum counts as a cut, and a standing
    // time of 0 as a pause.
    s.Show.Set(2, "Dissolve", d.MinDissolve);
    s.Show.Set(2, "Timer", 0.0);
    TLightFunctionLoad l = s.Load(TLightFunctionForm::Normal, 2);
    EXPECT_TRUE(l.Cut);
    EXPECT_FALSE(l.DissolveEnabled);
    EXPECT_TRUE(l.PauseChecked);
    EXPECT_FALSE(l.AfterEnabled);
    EXPECT_EQ(l.PauseCaption, "&Pause");
    EXPECT_TRUE(l.PauseEnabled);
    // Neither enabled: the focus stays where it is.
    EXPECT_EQ(l.Focus, TLightFunctionFocus::None);

    // The boxes fill their fields with the limits and the defaults.
    const TLightFunctionFieldFill uncut = CutBoxFill(false, d);
    EXPECT_EQ(uncut.Text, FormatFloat(QString(), d.Dissolve));
    EXPECT_TRUE(uncut.Enabled);
    EXPECT_EQ(CutBoxFill(true, d).Text, FormatFloat(QString(), d.MinDissolve));
    EXPECT_FALSE(CutBoxFill(true, d).Enabled);
    // The text has a decimal comma, so it is compared as the user sees it and not as a number.
    EXPECT_EQ(PauseBoxFill(true, d).Text, "0,0");
    EXPECT_EQ(PauseBoxFill(false, d).Text, FormatFloat(QString(), d.Timer));

    // A sync point on the next step, on either track.
    for (const char* field : {"AudioSyncPoint", "AudioSyncPoint_1"}) {
        ParamsShow t;
        // Sync points are stored as a fraction of a day, so 5 seconds are 5 / 86400. The point
        // sits on step 3 but changes the window of step 2, because it is step 2 that waits for it.
        t.Show.Set(3, field, 5.0 / 86400.0);
        t.Show.Set(2, "Timer", 0.0);
        const TLightFunctionLoad sync = t.Load(TLightFunctionForm::FadeOutIn, 2);
        EXPECT_EQ(sync.PauseCaption, "Audio-Sync-&Pause") << field;
        EXPECT_FALSE(sync.PauseEnabled);
        EXPECT_TRUE(sync.PauseChecked);
        // OK keeps the standing time 0 without a pause.
        t.Show.Set(2, "Pause", true);
        // Pause was set to true just before so that the OK has something to clear. The constructor
        // had left it false, and without that line the check after the OK would pass even if
        // nothing were written.
        TLightFunctionEntry e = t.Unchanged(TLightFunctionForm::FadeOutIn, 2);
        EXPECT_TRUE(t.Ok(TLightFunctionForm::FadeOutIn, 2, e).Close);
        EXPECT_FALSE(t.Pause(2)) << field;
        EXPECT_EQ(t.Timer(2), 0.0);
    }
}

TEST(LightFunctionLoading, MembersTextsAndPictures)
{
    ParamsShow s("1/1 1/2 1/3 1/4 1/5 1/6 1/7");
    // Step 2 has no fade-in beside it, while steps 5 and 6 are neighbours. Steps 4 and 7 carry
    // codes 3 and 4, which go through the same BlinkFlash form and differ only in their texts and
    // pictures.
    s.Show.SetSteps("LightFunction", {"0", "1", "0", "3", "1", "1", "4"});
    // A single fade-in (step 2) and a run of fade-ins (steps 5 and 6).
    const TLightFunctionLoad single = s.Load(TLightFunctionForm::FadeIn, 2);
    const TLightFunctionLoad more = s.Load(TLightFunctionForm::FadeIn, 6);
    EXPECT_EQ(single.Caption, "Parameter: Einblenden");
    EXPECT_EQ(single.Picture, "LightFunctions/LightFunctionFadeIn.bmp");
    EXPECT_EQ(single.Hint, U("Standzeiten vor/nach der Einblendung:\nTimer-Zeit = 0,0 sec bedeutet manuelle "
                             "Weiterschaltung,\nTimer-Zeit < 5,5 sec bedeutet schnellstmögliche Abfolge "
                             "mehrerer Einblendungen"));
    EXPECT_EQ(more.Picture, "LightFunctions/LightFunctionFadeInMore.bmp");
    EXPECT_EQ(more.Hint, U("Standzeiten vor/nach der Einblendung:\nTimer-Zeit = 0,0 sec bedeutet manuelle "
                           "Weiterschaltung"));
    // Step 5 has the other fade-in after it and step 6 has it before, so a neighbour on either
    // side is enough to make a run.
    EXPECT_EQ(s.Load(TLightFunctionForm::FadeIn, 5).Picture, more.Picture);

    const TLightFunctionLoad blink = s.Load(TLightFunctionForm::BlinkFlash, 4);
    EXPECT_EQ(blink.Caption, "Parameter: Blinken");
    EXPECT_EQ(blink.Picture, "LightFunctions/LightFunctionBlink.bmp");
    EXPECT_EQ(blink.Hint, U("Standzeiten vor/nach dem Blinken:\nTimer-Zeit = 0,0 sec bedeutet manuelle "
                            "Weiterschaltung,\nKleine Dissolve-Zeit bedeutet schnelles Ein-/Ausblenden"));
    EXPECT_EQ(blink.BeforeLabel, "Standzeit vor dem Blinken:");
    EXPECT_EQ(blink.ExtraLabel, U("Zahl der Blink-Vorgänge:"));
    EXPECT_EQ(blink.AfterLabel, "Standzeit nach dem Blinken:");
    const TLightFunctionLoad flash = s.Load(TLightFunctionForm::BlinkFlash, 7);
    EXPECT_EQ(flash.Caption, "Parameter: Flashen");
    EXPECT_EQ(flash.Picture, "LightFunctions/LightFunctionFlash.bmp");
    EXPECT_TRUE(flash.Hint.startsWith("Standzeiten vor/nach dem Flashen:"));
    EXPECT_EQ(flash.ExtraLabel, U("Zahl der Flash-Vorgänge:"));
    EXPECT_EQ(flash.AfterLabel, "Standzeit nach dem Flashen:");
    // The four windows with a step before focus its field; blink reads the counter.
    EXPECT_EQ(flash.Focus, TLightFunctionFocus::Before);
    s.Show.Set(7, "Counter", 7);
    EXPECT_EQ(s.Load(TLightFunctionForm::BlinkFlash, 7).Extra, 7);

    ParamsShow f("1/1 1/2 1/3");
    // Codes 6 and 7 share the FadeOutIn form, so caption and picture must come from the step's
    // code. Normal has no field for the step before, which is why its focus goes to the dissolve.
    f.Show.SetSteps("LightFunction", {"0", "6", "7"});
    EXPECT_EQ(f.Load(TLightFunctionForm::FadeOutIn, 2).Caption, "Parameter: Aus-/Einblenden");
    EXPECT_EQ(f.Load(TLightFunctionForm::FadeOutIn, 3).Caption, "Parameter: Aus-/Einblenden mit Pause");
    EXPECT_EQ(f.Load(TLightFunctionForm::FadeOutIn, 3).Picture, "LightFunctions/LightFunctionFadeOutInPause.bmp");
    EXPECT_EQ(f.Load(TLightFunctionForm::Normal, 1).Caption, U("Normale Überblendung"));
    EXPECT_EQ(f.Load(TLightFunctionForm::Normal, 1).Focus, TLightFunctionFocus::Dissolve);
}

TEST(LightFunctionLoading, StepOneShowsTheDefaultBeforeAndWritesNoStepZero)
{
    ParamsShow s;
    s.Show.Set(1, "LightFunction", "2");
    // The default is changed after the show was built, so the 7.5 expected below shows that the
    // field takes the current setting where there is no step before.
    s.Show.Settings.Timer = 7.5;
    const TLightFunctionLoad l = s.Load(TLightFunctionForm::Freeze, 1);
    EXPECT_EQ(l.Before, 7.5);
    // The before field is the only one altered below, and on step 1 it has no step to go to. The
    // OK must then count as unchanged: the window closes, the bytes stay equal and no undo entry
    // appears.
    const QByteArray before = ShowContentBytes(s.T());
    TLightFunctionEntry e = s.Unchanged(TLightFunctionForm::Freeze, 1);
    e.Before = 0.0; // would make a step before it wait
    const TLightFunctionOkResult r = s.Ok(TLightFunctionForm::Freeze, 1, e);
    EXPECT_TRUE(r.Close);
    EXPECT_FALSE(r.Changed);
    EXPECT_EQ(ShowContentBytes(s.T()), before);
    EXPECT_EQ(s.Undo.UndoCount, 0);
}

TEST(LightFunctionLoading, NormalWindowOnANullRowIsTheFadeOut)
{
    ParamsShow s("1/1 1/2 - 1/3");
    const TLightFunctionLoad l = s.Load(TLightFunctionForm::Normal, 3);
    EXPECT_EQ(l.Caption, "Abblendung");
    EXPECT_EQ(l.Picture, "LightFunctions/LightFunctionFadeOut.bmp");
    EXPECT_EQ(l.Hint, U("Überblendzeit = Abblendzeit des vorhergehenden Dias"));
    EXPECT_TRUE(l.AfterEmpty);
    EXPECT_FALSE(l.AfterEnabled);
    EXPECT_FALSE(l.PauseChecked);
    EXPECT_FALSE(l.PauseEnabled);

    // OK writes only the dissolve and the cut; the null row's standing time stays.
    s.Show.Set(3, "Timer", 3.0);
    s.Show.Set(3, "Pause", false);
    TLightFunctionEntry e = s.Unchanged(TLightFunctionForm::Normal, 3);
    e.Dissolve = s.Show.Settings.MinDissolve;
    e.After = 0.0; // an empty field
    // On an ordinary step, 0 in the after field would store Timer 0.0 and set Pause. On the null
    // row both keep their values, while the dissolve at the minimum still sets Cut.
    ASSERT_TRUE(s.Ok(TLightFunctionForm::Normal, 3, e).Changed);
    EXPECT_EQ(s.Step(3, "Dissolve").toDouble(), s.Show.Settings.MinDissolve);
    EXPECT_TRUE(s.Step(3, "Cut").toBool());
    EXPECT_EQ(s.Timer(3), 3.0);
    EXPECT_FALSE(s.Pause(3));
}

// ==== type 2 ==================================================================================

TEST(LightFunctionType2, DissolveAndSpecialTimerChecks)
{
    TDefaultValues d;
    d.ProjectorType = 2;
    struct Case {
        // An empty Out means the value is accepted as it is: no message appears and the check
        // returns nothing to correct.
        double In;
        std::optional<double> Out;
    };
    // Values are rounded to the nearest half second and a tie goes up: 2.3 is 4.6 halves, which
    // gives 5 and so 2.5, while 2.25 is exactly 4.5 halves and must also give 2.5, not 2.0.
    for (const Case& c : {Case{2.3, 2.5}, Case{2.25, 2.5}, Case{2.5, std::nullopt}, Case{1.0, std::nullopt}}) {
        ScriptedDialogs dialogs;
        if (c.Out)
            dialogs.Answer(mrOk, U("Es sind nur Vielfache von 0,5 sec möglich!\nEs wird auf den nächstgelegenen "
                                   "möglichen Wert gerundet."));
        EXPECT_EQ(CheckDissolveType2(d, c.In), c.Out) << c.In;
        if (c.Out) {
            EXPECT_EQ(dialogs.Shown().at(0).Type, mtInformation);
        }
    }
    struct IntCase {
        int In;
        std::optional<int> Out;
    };
    // The nearest of 2, 4 and 8 is taken, and here too a tie goes up: 3 lies midway between 2 and
    // 4 and becomes 4, 6 lies midway between 4 and 8 and becomes 8. 5 is nearer to 4, and 1 is
    // raised to 2.
    for (const IntCase& c : {IntCase{3, 4}, IntCase{5, 4}, IntCase{6, 8}, IntCase{1, 2}, IntCase{4, std::nullopt}}) {
        ScriptedDialogs dialogs;
        if (c.Out)
            dialogs.Answer(mrOk, U("Es sind nur die Werte 2 sec, 4 sec und 8 sec möglich!"));
        EXPECT_EQ(CheckSpecialTimerType2(d, c.In), c.Out) << c.In;
        if (c.Out) {
            EXPECT_EQ(dialogs.Shown().at(0).Type, mtError);
        }
    }
    // Types 0 and 1 take any tenth.
    for (int type : {0, 1}) {
        d.ProjectorType = TProjectorType(type);
        ScriptedDialogs none;
        EXPECT_EQ(CheckDissolveType2(d, 2.3), std::nullopt);
        EXPECT_EQ(CheckSpecialTimerType2(d, 3), std::nullopt);
    }
}

TEST(LightFunctionType2, OkCorrectsAndWritesNothing)
{
    ParamsShow s("1/1 1/2 1/3", 2);
    // The fade-in gives step 2 a window whose extra field is the special timer, the value
    // restricted to 2, 4 and 8 seconds on type 2.
    s.Show.Set(2, "LightFunction", "1");
    const QByteArray before = ShowContentBytes(s.T());
    {
        // The special timer 3 becomes 4, the window stays open.
        ScriptedDialogs dialogs;
        // The scripted answer names only part of the message, enough to tell the special timer's
        // message from the dissolve's.
        dialogs.Answer(mrOk, "2 sec, 4 sec und 8 sec");
        TLightFunctionEntry e = s.Unchanged(TLightFunctionForm::FadeIn, 2);
        e.Extra = 3;
        // A second, valid change goes along with the wrong special timer. The OK must not store it
        // by itself: a correction stops the whole entry, as the byte comparison at the end
        // confirms.
        e.After = 9.0;
        const TLightFunctionOkResult r = s.Ok(TLightFunctionForm::FadeIn, 2, e);
        EXPECT_FALSE(r.Close);
        ASSERT_TRUE(r.Correction);
        EXPECT_EQ(r.Correction->Field, TLightFunctionFieldId::Extra);
        // The correction carries its value as a double for every field, so the whole-number
        // special timer comes back as 4.0.
        EXPECT_EQ(r.Correction->Value, 4.0);
    }
    {
        // Enter in the dissolve field runs the OK without leaving it: the OK rounds 2.3 itself.
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "Vielfache von 0,5 sec");
        TLightFunctionEntry e = s.Unchanged(TLightFunctionForm::Normal, 1);
        e.Dissolve = 2.3;
        const TLightFunctionOkResult r = s.Ok(TLightFunctionForm::Normal, 1, e);
        EXPECT_FALSE(r.Close);
        ASSERT_TRUE(r.Correction);
        EXPECT_EQ(r.Correction->Field, TLightFunctionFieldId::Dissolve);
        EXPECT_EQ(r.Correction->Value, 2.5);
    }
    // Compared once after both refused entries: neither may have left a changed field, an undo
    // entry or the modified mark behind.
    EXPECT_EQ(ShowContentBytes(s.T()), before);
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());

    // Types 0 and 1 store 2.3 as it is.
    ParamsShow t("1/1 1/2");
    TLightFunctionEntry e = t.Unchanged(TLightFunctionForm::Normal, 1);
    e.Dissolve = 2.3;
    EXPECT_TRUE(t.Ok(TLightFunctionForm::Normal, 1, e).Changed);
    EXPECT_EQ(t.Step(1, "Dissolve").toDouble(), 2.3);
}

// ==== OK ========================================================================================

TEST(LightFunctionOk, UnchangedWritesNothingChangedIsOneUndoStep)
{
    ParamsShow s;
    s.Show.Set(3, "LightFunction", "3");
    const int recounts = s.FooterRecounts;
    const QByteArray before = ShowContentBytes(s.T());
    TLightFunctionOkResult r = s.Ok(TLightFunctionForm::BlinkFlash, 3, s.Unchanged(TLightFunctionForm::BlinkFlash, 3));
    EXPECT_TRUE(r.Close);
    EXPECT_FALSE(r.Changed);
    EXPECT_EQ(ShowContentBytes(s.T()), before);
    EXPECT_FALSE(s.State.DocumentModified());
    EXPECT_EQ(s.Undo.UndoCount, 0);
    // The timeline footers are recounted all the same.
    EXPECT_EQ(s.FooterRecounts, recounts + 1);

    // A changed before field writes the step before's standing time and pause in the same step.
    TLightFunctionEntry e = s.Unchanged(TLightFunctionForm::BlinkFlash, 3);
    // This field belongs to step 2 although the window is open on step 3, so a single OK writes
    // two rows. The undo below has to bring back both.
    e.Before = 0.0;
    e.Extra = 5;
    e.After = 0.0;
    r = s.Ok(TLightFunctionForm::BlinkFlash, 3, e);
    EXPECT_TRUE(r.Changed);
    EXPECT_EQ(s.Timer(2), 0.0);
    EXPECT_TRUE(s.Pause(2));
    EXPECT_EQ(s.Step(3, "Counter").toInt(), 5);
    EXPECT_EQ(s.Timer(3), 0.0);
    EXPECT_TRUE(s.Pause(3));
    EXPECT_TRUE(s.State.DocumentModified());
    EXPECT_EQ(s.Undo.UndoCount, 1);
    // The table's rules must be active again once the OK is done, or later edits of the show would
    // run without them.
    EXPECT_TRUE(s.T().RulesActive);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(ShowContentBytes(s.T()), before);
    ASSERT_TRUE(s.Undo.Redo());
    EXPECT_TRUE(s.Pause(2));

    // Cut follows the dissolve: the minimum is a cut, any other value none.
    TLightFunctionEntry cut = s.Unchanged(TLightFunctionForm::Normal, 1);
    cut.Dissolve = s.Show.Settings.MinDissolve;
    s.Ok(TLightFunctionForm::Normal, 1, cut);
    EXPECT_TRUE(s.Step(1, "Cut").toBool());
    // The same entry is used again. Its other fields still match what is stored, so only the
    // dissolve differs, and going from the minimum to 3.0 must take the cut away.
    cut.Dissolve = 3.0;
    s.Ok(TLightFunctionForm::Normal, 1, cut);
    EXPECT_FALSE(s.Step(1, "Cut").toBool());
    // The blink entry still counts after its undo and redo, and the two dissolve changes add one
    // each: 1 + 2 = 3.
    EXPECT_EQ(s.Undo.UndoCount, 3);
}

TEST(LightFunctionOk, UndoRecordsByMember)
{
    TLightFunctionStep step;
    step.ProgNo = 4;
    EXPECT_EQ(LightFunctionUndoRecord(TLightFunctionForm::Normal, step, false).ProgStepScope, TUndoScope::CurrentRow);
    EXPECT_EQ(LightFunctionUndoRecord(TLightFunctionForm::FadeOutIn, step, false).ProgStepScope, TUndoScope::CurrentRow);
    const TUndoInfo listed = LightFunctionUndoRecord(TLightFunctionForm::FadeIn, step, false);
    EXPECT_EQ(listed.ProgStepScope, TUndoScope::ListedRows);
    // The rows are counted from 1: the window's own step 4 comes first, then step 3, whose
    // standing time the before field may change.
    ASSERT_EQ(listed.ProgStepRows.Count(), 2);
    EXPECT_EQ(listed.ProgStepRows[1], 4);
    EXPECT_EQ(listed.ProgStepRows[2], 3);
    EXPECT_EQ(listed.FocusedEditor, ueTimeline);
    EXPECT_EQ(LightFunctionUndoRecord(TLightFunctionForm::Swing, step, false).ProgStepScope, TUndoScope::ListedRows);
    // Inserting or deleting the second step renumbers the steps behind it, so single rows are not
    // enough for the undo. Either condition calls for the whole table: a second step wanted now,
    // as here, or one already there, as in the next check.
    EXPECT_EQ(LightFunctionUndoRecord(TLightFunctionForm::Swing, step, true).ProgStepScope, TUndoScope::WholeTable);
    step.HadSecondStep = true;
    EXPECT_EQ(LightFunctionUndoRecord(TLightFunctionForm::Swing, step, false).ProgStepScope, TUndoScope::WholeTable);
    step.ProgNo = 1;
    // Step 1 has no step before it, so the list holds its own row only.
    EXPECT_EQ(LightFunctionUndoRecord(TLightFunctionForm::Freeze, step, false).ProgStepRows.Count(), 1);
}

// ==== swing ======================================================================================

TEST(SwingSecondStep, Recognition)
{
    struct Case {
        int ProgNo, Count, Mag, Slide, NextMag, NextSlide;
        double Timer;
        bool Expected;
    };
    // The first case meets every condition: step 2 of 4, the same magazine and slide on the next
    // step, and a standing time of 0.1. Each of the next three breaks one of them, and the last is
    // step 4 of 4, which has no next step.
    for (const Case& c : {Case{2, 4, 1, 5, 1, 5, 0.1, true}, Case{2, 4, 1, 5, 1, 5, 0.2, false},
                          Case{2, 4, 1, 5, 1, 6, 0.1, false}, Case{2, 4, 1, 5, 2, 5, 0.1, false},
                          Case{4, 4, 1, 5, 1, 5, 0.1, false}})
        EXPECT_EQ(RecognizeSwingSecondStep(c.ProgNo, c.Count, c.Mag, c.Slide, c.NextMag, c.NextSlide, c.Timer),
                  c.Expected)
            << c.ProgNo << " " << c.Timer;
    // A step on the same slot with another standing time opens unchecked.
    ParamsShow s("1/1 1/2 1/2 1/3");
    s.Show.Set(2, "LightFunction", "5");
    EXPECT_FALSE(s.Load(TLightFunctionForm::Swing, 2).SecondStep);
    s.Show.Set(2, "Timer", 0.1);
    const TLightFunctionLoad l = s.Load(TLightFunctionForm::Swing, 2);
    EXPECT_TRUE(l.SecondStep);
    EXPECT_EQ(l.Picture, "LightFunctions/LightFunctionSwingWithChange.bmp");
    EXPECT_TRUE(l.Hint.endsWith(U("\nAchtung: es wird ein zusätzlicher Programm-Schritt erzeugt!")));
    // The after field shows the second step's standing time.
    EXPECT_EQ(l.After, s.Timer(3));
}

TEST(SwingSecondStep, InsertInTheMiddleAndAtTheEndThenDelete)
{
    // Step 2 has steps behind it that must move up by one; step 4 is the last, so the new step is
    // appended.
    for (int n : {2, 4}) {
        SCOPED_TRACE(n);
        ParamsShow s("1/1 1/2 1/3 1/4");
        s.Show.Set(n, "LightFunction", "5");
        s.Show.Set(n, "SlideComment", "Schaukel");
        s.Show.Set(n, "Brightness", 80);
        // The comment, the brightness and this sync point are set to show what the new step
        // inherits: the first two are copied, but the sync point stays with the swing step alone.
        s.Show.Set(n, "AudioSyncPoint", 3.0 / 86400.0);
        const QByteArray before = ShowContentBytes(s.T());
        const QStringList slots = s.StepSlots();
        TLightFunctionEntry e = s.Unchanged(TLightFunctionForm::Swing, n);
        e.SecondStep = true;
        e.After = 6.0;
        e.Dissolve = 1.5;
        ASSERT_TRUE(s.Ok(TLightFunctionForm::Swing, n, e).Changed);
        ASSERT_EQ(s.Steps(), 5);
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(s.Step(k, "ProgNo").toInt(), k);
        QStringList expected = slots;
        // The list counts from 0, so slots[n - 1] is the slot of step n and position n becomes
        // step n + 1. For n = 2 the expected order is 1/1 1/2 1/2 1/3 1/4.
        expected.insert(n, slots[n - 1]);
        EXPECT_EQ(s.StepSlots(), expected);
        // The swing step stands 0.1 s without pause; the new step takes the after field.
        EXPECT_EQ(s.Timer(n), 0.1);
        EXPECT_FALSE(s.Pause(n));
        const int m = n + 1;
        EXPECT_EQ(s.Step(m, "LightFunction").toString(), "0");
        EXPECT_EQ(s.Timer(m), 6.0);
        EXPECT_FALSE(s.Pause(m));
        EXPECT_EQ(s.Step(m, "Dissolve").toDouble(), 1.5);
        EXPECT_EQ(s.Step(m, "SlideComment").toString(), "Schaukel");
        EXPECT_EQ(s.Step(m, "Brightness").toInt(), 80);
        EXPECT_EQ(s.Step(m, "SlideNoAbs").toInt(), s.Step(n, "SlideNoAbs").toInt());
        EXPECT_TRUE(s.Step(m, "AudioSyncPoint").isNull());
        EXPECT_TRUE(s.Step(m, "SpecialTimer").isNull());
        EXPECT_EQ(s.Step(m, "AudioVolume_1").toInt(), s.Show.Settings.AudioVolume);
        // InsertMode tells the two cases apart, true for n = 2 and false for n = 4, while
        // InsertProgNo names the new step's number in both.
        EXPECT_EQ(s.Rules.InsertMode, n < 4);
        EXPECT_EQ(s.Rules.InsertProgNo, n + 1);
        // The insertion, the renumbering and the field changes of both steps together make one
        // undo step.
        EXPECT_EQ(s.Undo.UndoCount, 1);
        EXPECT_TRUE(s.T().RulesActive);

        // The next opening finds the box checked; a changed after field goes to the second step.
        EXPECT_TRUE(s.Read(n).HadSecondStep);
        TLightFunctionEntry kept = s.Unchanged(TLightFunctionForm::Swing, n);
        kept.After = 0.0;
        ASSERT_TRUE(s.Ok(TLightFunctionForm::Swing, n, kept).Changed);
        EXPECT_EQ(s.Timer(n + 1), 0.0);
        EXPECT_TRUE(s.Pause(n + 1));
        // The swing step has to keep its 0.1, because that value is part of how the pair is
        // recognised. If the after field were written here, the next opening would find the box
        // unchecked.
        EXPECT_EQ(s.Timer(n), 0.1);

        // Unchecked: the second step goes, the swing step takes the after field; 0 is a pause
        // although the next step may have a sync point.
        TLightFunctionEntry gone = s.Unchanged(TLightFunctionForm::Swing, n);
        gone.SecondStep = false;
        gone.After = 0.0;
        // Once the second step is deleted, step n + 2 becomes the one right after the swing. For n
        // = 2 the point is set on step 4, which then is step 3. In the FadeOutIn window such a
        // point suppresses the pause; here 0 must still set it.
        if (n < 4)
            s.Show.Set(n + 2, "AudioSyncPoint", 2.0 / 86400.0);
        ASSERT_TRUE(s.Ok(TLightFunctionForm::Swing, n, gone).Changed);
        EXPECT_EQ(s.Steps(), 4);
        EXPECT_EQ(s.StepSlots(), slots);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(s.Step(k, "ProgNo").toInt(), k);
        EXPECT_EQ(s.Timer(n), 0.0);
        EXPECT_TRUE(s.Pause(n));

        // Undo restores the whole timeline of each step.
        while (s.Undo.UndoPosition > 0)
            ASSERT_TRUE(s.Undo.Undo());
        // The test set this field itself and not through an OK, so it clears it by hand; the
        // comparison with the starting bytes then does not hinge on what the undo left in it.
        if (n < 4)
            s.Show.Set(n + 2, "AudioSyncPoint", QVariant());
        EXPECT_EQ(ShowContentBytes(s.T()), before);
    }
}

TEST(SwingSecondStep, TogglingBackChangesNothing)
{
    // Steps 2 and 3 share slot 1/2, and with a standing time of 0.1 on step 2 the box loads
    // checked. The OK sees only the final entry, so clicking the box twice looks the same as not
    // touching it.
    ParamsShow s("1/1 1/2 1/2 1/3");
    s.Show.Set(2, "LightFunction", "5");
    s.Show.Set(2, "Timer", 0.1);
    const QByteArray before = ShowContentBytes(s.T());
    // Box loaded checked, unchecked and checked again: the same state as loaded.
    EXPECT_FALSE(s.Ok(TLightFunctionForm::Swing, 2, s.Unchanged(TLightFunctionForm::Swing, 2)).Changed);
    EXPECT_EQ(ShowContentBytes(s.T()), before);
    EXPECT_EQ(s.Undo.UndoCount, 0);
}

TEST(SwingSecondStep, NoInsertionBeyondProgramNumber1000)
{
    // At 1000 steps the insertion is refused; 999 is the last count that still allows it, ending
    // at exactly 1000. The run with 300 steps uses projector type 2.
    for (int count : {1000, 999, 300}) {
        SCOPED_TRACE(count);
        QString steps;
        for (int k = 0; k < count; ++k)
            steps += QString(" %1/%2").arg(k / 100 + 1).arg(k % 100 + 1);
        QString mags;
        for (int m = 0; m < (count + 99) / 100; ++m)
            mags += " 6";
        RulesShow s("mags:" + mags + "; steps:" + steps, count == 300 ? 2 : 1);
        s.Show.Settings.UseUndoRedo = true;
        s.Show.Set(count, "LightFunction", "5");
        s.T().GotoProgStep(count, true, false);
        const TLightFunctionStep step = ReadLightFunctionStep(s.T(), count);
        // The entry is built from the step that was read, in the same field order as Unchanged,
        // with the counter as the swing's extra value and the second step switched on.
        TLightFunctionEntry e{step.TimerBefore, step.Dissolve, step.Counter, step.Timer, true};
        // 2.5 is a multiple of 0.5, so projector type 2 accepts it and the run with 300 steps
        // raises no rounding message.
        e.Dissolve = 2.5;
        const QByteArray before = ShowContentBytes(s.T());
        ScriptedDialogs dialogs;
        if (count == 1000)
            dialogs.Answer(mrOk, U("Der zusätzliche Programm-Schritt kann nicht eingefügt werden,\nda die "
                                   "maximale Programm-Nummer 1000 erreicht ist!"));
        const TLightFunctionOkResult r = LightFunctionOk(s.Rules, TLightFunctionForm::Swing, step, e);
        if (count == 1000) {
            EXPECT_FALSE(r.Close);
            EXPECT_EQ(ShowContentBytes(s.T()), before);
            EXPECT_EQ(s.Undo.UndoCount, 0);
        } else {
            EXPECT_TRUE(r.Changed);
            EXPECT_EQ(s.Steps(), count + 1);
        }
    }
}

// ==== placement and the picture window ========================================================

TEST(LightFunctionWindows, Placement)
{
    const QRect monitor(0, 0, 1920, 1200);
    // Without a graph the window is centred, with halves dropped: (1920 - 531) / 2 gives 694 and
    // (1200 - 465) / 2 gives 367.
    EXPECT_EQ(LightFunctionWindowPosition(monitor, QSize(531, 465), std::nullopt), QPoint(694, 367));
    // Over the lower part of the graph, never below the screen.
    EXPECT_EQ(LightFunctionWindowPosition(monitor, QSize(531, 465), QRect(0, 100, 1920, 500)), QPoint(694, 400));
    // With the graph in the lower half, the window is held at 1200 - 465 = 735, where its lower
    // edge meets the bottom of the screen.
    EXPECT_EQ(LightFunctionWindowPosition(monitor, QSize(531, 465), QRect(0, 600, 1920, 600)), QPoint(694, 735));
}

TEST(LightFunctionWindows, PictureWindowTable)
{
    // The null-row flag is tried with code 0, where it turns the normal dissolve into the
    // fade-out. The lookup gets only the code and this flag, so the pictures for a run of fade-ins
    // or a swing with a second step do not occur here.
    const std::vector<std::tuple<int, bool, const char*, const char*>> cases = {
        {0, false, "Normale Überblendung", "LightFunctionNormal"},
        {0, true, "Abblendung", "LightFunctionFadeOut"},
        {1, false, "Einblenden", "LightFunctionFadeIn"},
        {2, false, "Einfrieren", "LightFunctionFreeze"},
        {3, false, "Blinken", "LightFunctionBlink"},
        {4, false, "Flashen", "LightFunctionFlash"},
        {5, false, "Schaukeln", "LightFunctionSwing"},
        {6, false, "Aus-/Einblenden", "LightFunctionFadeOutIn"},
        {7, false, "Aus-/Einblenden mit Pause", "LightFunctionFadeOutInPause"}};
    for (const auto& [code, nullRow, caption, picture] : cases) {
        const auto p = ShowImageOf(code, nullRow);
        ASSERT_TRUE(p) << code;
        EXPECT_EQ(p->Caption, U(caption));
        EXPECT_EQ(p->Picture, QString("LightFunctions/%1.bmp").arg(picture));
    }
    // As with the parameter windows, the first code past 7 yields nothing, so a caller has to test
    // the result before using it.
    EXPECT_FALSE(ShowImageOf(8, false));
}
