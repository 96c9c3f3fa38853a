// Shifting a block of program steps and deleting the current, the selected or all steps, on
// fixture shows through the table rules and their editing frame.

#include "common/DialogScript.h"
#include "common/RulesShow.h"
#include "model/EditingFrame.h"

#include <gtest/gtest.h>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// Eight steps of eight slots: "1/n" shows where each step went.
const char* const EightSteps = "mags: 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8";

void SelectSteps(RulesShow& s, std::initializer_list<int> steps)
{
    s.StepSelection.clear();
    for (int n : steps)
        s.SelectStep(n);
}

// Every ProgNo in order (1..n when numbered without gaps).
std::vector<int> ProgNos(RulesShow& s)
{
    std::vector<int> numbers;
    TSQLMemTable& t = s.T().TableTimelineHidden;
    for (t.First(); !t.Eof(); t.Next())
        numbers.push_back(t.FieldByName("ProgNo").AsInteger());
    return numbers;
}

std::vector<int> OneToN(int n)
{
    std::vector<int> v;
    for (int i = 1; i <= n; ++i)
        v.push_back(i);
    return v;
}

// Audio file on a track (0, 1) of step n.
void GiveFile(RulesShow& s, int n, int track, const char* name)
{
    s.Show.Set(n, TShowTables::AudioFieldName("AudioFileName", track), QString::fromLatin1(name));
}

void GiveFunction(RulesShow& s, int n, int track, const char* code = "9")
{
    s.Show.Set(n, TShowTables::AudioFieldName("AudioFunction", track), QString::fromLatin1(code));
    s.Show.Set(n, TShowTables::AudioFieldName("AudioVolume", track), 40);
    s.Show.Set(n, TShowTables::AudioFieldName("AudioDissolve", track), 2.5);
    s.Show.Set(n, TShowTables::AudioFieldName("AudioSyncPoint", track), 3 * Second);
}

} // namespace

// ==== shifting ===============================================================================

// A block shifted as a whole: it moves one place and the neighbour goes round to its other end;
// each step keeps its other fields. Without a selection the current step moves alone; a block at
// the edge stays without a word. Each shift is one undo step that undoes exactly.
TEST(ShiftProgSteps, BlocksAndSingleStepsAsATable)
{
    const struct {
        const char* name;
        bool front;
        std::vector<int> selected; // empty: the current step
        int current;
        QString order;             // slots of steps 1..8
        int editorAt;
        std::vector<int> selectedAfter;
    } cases[] = {
        {"3..5 to the front", true, {3, 4, 5}, 1, "1/1 1/3 1/4 1/5 1/2 1/6 1/7 1/8", 2, {2, 3, 4}},
        {"3..5 to the rear", false, {3, 4, 5}, 1, "1/1 1/2 1/6 1/3 1/4 1/5 1/7 1/8", 6, {4, 5, 6}},
        {"current 4 to the front", true, {}, 4, "1/1 1/2 1/4 1/3 1/5 1/6 1/7 1/8", 3, {}},
        {"current 8 to the front", true, {}, 8, "1/1 1/2 1/3 1/4 1/5 1/6 1/8 1/7", 7, {}},
        {"current 1 to the rear", false, {}, 1, "1/2 1/1 1/3 1/4 1/5 1/6 1/7 1/8", 2, {}},
        {"1..2 at the start", true, {1, 2}, 5, "1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8", 1, {1, 2}},
        {"7..8 at the end", false, {7, 8}, 5, "1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8", 8, {7, 8}},
        {"current 1 at the start", true, {}, 1, "1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs none;
        RulesShow s(EightSteps);
        s.BalloonTips = true;
        s.Show.Settings.UseUndoRedo = true;
        // Fields that must travel with their step.
        for (int n = 1; n <= 8; ++n) {
            s.Show.Set(n, "SlideComment", QString("c%1").arg(n));
            s.Show.Set(n, "Brightness", 50 + n);
        }
        s.T().GotoProgStep(c.current, true, false);
        SelectSteps(s, std::initializer_list<int>());
        for (int n : c.selected)
            s.SelectStep(n);
        const QString before = s.Dump();
        if (c.front)
            s.Rules.TimelineShiftProgStepsToFrontExecute();
        else
            s.Rules.TimelineShiftProgStepsToRearExecute();

        EXPECT_EQ(s.StepSlots().join(' '), c.order);
        EXPECT_EQ(ProgNos(s), OneToN(8));
        for (int n = 1; n <= 8; ++n) {
            const int slot = s.Step(n, "SlideNo").toInt();
            EXPECT_EQ(s.Step(n, "SlideComment").toString(), QString("c%1").arg(slot)) << n;
            EXPECT_EQ(s.Step(n, "Brightness").toInt(), 50 + slot) << n;
        }
        EXPECT_EQ(s.T().GetCurrentProgNo(true), c.editorAt);
        EXPECT_EQ(s.SelectedSteps(), c.selectedAfter);
        EXPECT_TRUE(s.Balloons.empty());
        const bool moved = c.order != "1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8";
        EXPECT_EQ(s.Undo.UndoCount, moved ? 1 : 0);
        EXPECT_EQ(s.State.DocumentModified(), moved);
        if (moved) {
            ASSERT_TRUE(s.Undo.Undo());
            EXPECT_EQ(s.Dump(), before);
        }
    }
}

// A selection with a gap moves nothing: an error at the up-down control (a dialog without
// balloon tips), the control disabled, the grid focused.
TEST(ShiftProgSteps, AGapInTheSelectionIsRefused)
{
    const QString text = U("Programmschritte verschieben:\nDie selektierten Zeilen müssen zusammenhängend sein!");
    for (bool balloons : {true, false}) {
        SCOPED_TRACE(balloons ? "balloons" : "dialog");
        ScriptedDialogs dialogs;
        RulesShow s(EightSteps);
        s.BalloonTips = balloons;
        SelectSteps(s, {2, 4});
        if (!balloons)
            dialogs.Answer(mrOk, text);
        const QString before = s.Dump();
        s.Rules.TimelineShiftProgStepsToRearExecute();
        EXPECT_EQ(s.Dump(), before);
        EXPECT_EQ(s.Undo.UndoCount, 0);
        EXPECT_FALSE(s.State.DocumentModified());
        EXPECT_FALSE(s.ShiftControlEnabled);
        EXPECT_EQ(s.TimelineFocused, 1);
        if (balloons) {
            ASSERT_EQ(s.Balloons.size(), 1u);
            EXPECT_EQ(s.Balloons[0].Kind, blnError);
            EXPECT_EQ(s.Balloons[0].Seconds, 0);
            EXPECT_EQ(s.Balloons[0].Text, text);
            EXPECT_EQ(s.Balloons[0].Action, "UpDownShiftProgSteps");
            EXPECT_EQ(s.Balloons[0].Corner, blnArrowTopRight);
        } else {
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
        }
    }
}

TEST(ShiftProgSteps, UpDownUpperButtonShiftsToTheFrontLowerToTheRear)
{
    ScriptedDialogs none;
    RulesShow s(EightSteps);
    s.T().GotoProgStep(4, true, false);
    s.Rules.UpDownShiftProgStepsClick(true);
    EXPECT_EQ(s.Step(3, "SlideNo").toInt(), 4);
    s.Rules.UpDownShiftProgStepsClick(false);
    s.Rules.UpDownShiftProgStepsClick(false);
    EXPECT_EQ(s.StepSlots().join(' '), "1/1 1/2 1/3 1/5 1/4 1/6 1/7 1/8");
}

TEST(SwapProgSteps, ExchangesTwoStepsAndNeverLeavesOneParked)
{
    RulesShow s("mags: 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 1/9 1/10 1/11 1/12");
    {
        TTableHandlerBracket bracket(s.T(), nullptr, false);
        EXPECT_TRUE(s.Rules.SwapProgSteps(5, 9));
    }
    EXPECT_EQ(s.StepSlots().join(' '), "1/1 1/2 1/3 1/4 1/9 1/6 1/7 1/8 1/5 1/10 1/11 1/12");
    EXPECT_EQ(ProgNos(s), OneToN(12));
    // A step that does not exist, or a step with itself: nothing changes, nothing is parked.
    const QString before = s.Dump();
    for (auto [a, b] : {std::pair{5, 13}, std::pair{0, 3}, std::pair{13, 5}, std::pair{4, 4}}) {
        TTableHandlerBracket bracket(s.T(), nullptr, false);
        EXPECT_FALSE(s.Rules.SwapProgSteps(a, b)) << a << "," << b;
    }
    EXPECT_EQ(s.Dump(), before);
    EXPECT_FALSE(s.T().TableTimelineHidden.Locate("ProgNo", 1000));
    // Alone, outside a bracket, it brackets itself: no rule runs, no undo step starts.
    EXPECT_TRUE(s.Rules.SwapProgSteps(1, 12));
    EXPECT_EQ(s.Step(1, "SlideNo").toInt(), 12);
    EXPECT_TRUE(s.T().RulesActive);
    EXPECT_EQ(s.Undo.UndoCount, 0);
}

// ==== audio questions ========================================================================

TEST(DeleteProgSteps, AudioQuestionTexts)
{
    const QString head = U("Der zu entfernende Programm-Schritt 7 enthält ");
    const QString tail = U("Soll er trotzdem entfernt werden?");
    const struct {
        TAudioChannel files, functions;
        const char* what; // nullptr: no question
    } cases[] = {
        {2, 4, "zwei Audio-Dateien!\n"},  {2, 2, "zwei Audio-Dateien!\n"}, {0, 4, "eine Audio-Datei!\n"},
        {1, 2, "eine Audio-Datei!\n"},    {4, 2, "zwei Audio-Funktionen!\n"}, {4, 0, "eine Audio-Funktion!\n"},
        {4, 1, "eine Audio-Funktion!\n"}, {4, 4, nullptr},
    };
    for (const auto& c : cases) {
        const QString q = DeleteProgStepAudioQuestion(7, c.files, c.functions);
        if (c.what)
            EXPECT_EQ(q, head + U(c.what) + tail) << int(c.files) << "/" << int(c.functions);
        else
            EXPECT_TRUE(q.isEmpty());
    }
    EXPECT_EQ(DeleteSelectedProgStepsQuestion(1), U("Den selektierten Programm-Schritt entfernen?"));
    EXPECT_EQ(DeleteSelectedProgStepsQuestion(3), U("Die 3 selektierten Programm-Schritte entfernen?"));
}

// Yes to the second question clears the following steps' functions on the deleted file's track
// up to the next step with a file of its own; the other track keeps its functions.
TEST(DeleteProgSteps, ClearingTheAudioFunctionsOfADeletedFile)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6");
    GiveFile(s, 2, 0, "/a.mp3");
    for (int n : {3, 4, 6})
        GiveFunction(s, n, 0);
    GiveFile(s, 5, 0, "/b.mp3");
    GiveFunction(s, 3, 1);
    s.T().GotoProgStep(2, true, false);
    dialogs.Answer(mrYes, "Programm-Schritt entfernen?");
    dialogs.Answer(mrYes, "enthält eine Audio-Datei!");
    dialogs.Answer(mrYes, "Sollen auch alle zugehörigen Audio-Funktionen entfernt werden?");
    s.Rules.TimelineDeleteActualProgStepExecute();
    ASSERT_EQ(s.Steps(), 5);
    // Old 3 and 4 (now 2 and 3) are cleared, old 5 has its own file, old 6 keeps its function.
    for (int n : {2, 3}) {
        EXPECT_EQ(s.T().GetAudioFunction(n, 0), 0) << n;
        EXPECT_EQ(s.T().GetAudioVolume(n, 0), 100) << n;
        EXPECT_DOUBLE_EQ(s.T().GetAudioDissolve(n, 0), 0.0) << n;
        EXPECT_FALSE(s.T().HasAudioSyncPoint(n, 0)) << n;
    }
    EXPECT_EQ(s.T().GetAudioFunction(5, 0), 9);
    EXPECT_EQ(s.T().GetAudioFunction(2, 1), 9);
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 2);
}

// The same inside a pass over several steps: the higher ones are gone (their numbers not yet
// closed up) when a lower step's functions are cleared, which must still stop at the next file.
TEST(DeleteProgSteps, ClearingStopsAtTheNextFileBehindADeletedStep)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6");
    GiveFile(s, 2, 0, "/a.mp3");
    GiveFunction(s, 3, 0);
    GiveFile(s, 5, 0, "/b.mp3");
    GiveFunction(s, 5, 0);
    GiveFunction(s, 6, 0);
    SelectSteps(s, {2, 4});
    dialogs.Answer(mrYes, "Die 2 selektierten");
    dialogs.Answer(mrYes, "Programm-Schritt 2 enthält eine Audio-Datei!");
    dialogs.Answer(mrYes, "Sollen auch alle");
    s.Rules.TimelineDeleteSelectedProgStepsExecute();
    EXPECT_EQ(s.StepSlots(), QStringList({"1/1", "1/3", "1/5", "1/6"}));
    EXPECT_EQ(s.T().GetAudioFunction(2, 0), 0);
    EXPECT_EQ(s.T().GetAudioFileName(3, 0), "/b.mp3");
    EXPECT_EQ(s.T().GetAudioFunction(3, 0), 9);
    EXPECT_EQ(s.T().GetAudioFunction(4, 0), 9);
}

// With No to the second question, or when the deleted step was the last, nothing is cleared;
// a step refused at its question stays (and nothing is recorded).
TEST(DeleteProgSteps, AudioFunctionsStayWithNoOrAtTheEnd)
{
    {
        ScriptedDialogs dialogs;
        RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
        GiveFile(s, 1, 1, "/a.mp3");
        GiveFunction(s, 2, 1);
        dialogs.Answer(mrYes, "Programm-Schritt entfernen?");
        dialogs.Answer(mrYes, "enthält eine Audio-Datei!");
        dialogs.Answer(mrNo, "Sollen auch alle");
        s.Rules.TimelineDeleteActualProgStepExecute();
        EXPECT_EQ(s.Steps(), 2);
        EXPECT_EQ(s.T().GetAudioFunction(1, 1), 9);
    }
    {
        ScriptedDialogs dialogs;
        RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
        GiveFile(s, 3, 0, "/a.mp3");
        GiveFile(s, 3, 1, "/b.mp3");
        GiveFunction(s, 2, 0);
        s.T().GotoProgStep(3, true, false);
        dialogs.Answer(mrYes, "Programm-Schritt entfernen?");
        dialogs.Answer(mrYes, "enthält zwei Audio-Dateien!");
        dialogs.Answer(mrYes, "Sollen auch alle");
        s.Rules.TimelineDeleteActualProgStepExecute();
        EXPECT_EQ(s.Steps(), 2);
        EXPECT_EQ(s.T().GetAudioFunction(2, 0), 9);
        EXPECT_EQ(s.T().GetCurrentProgNo(true), 2);
    }
    {
        ScriptedDialogs dialogs;
        RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
        s.Show.Settings.UseUndoRedo = true;
        GiveFunction(s, 2, 1);
        s.T().GotoProgStep(2, true, false);
        dialogs.Answer(mrYes, "Programm-Schritt entfernen?");
        dialogs.Answer(mrCancel, "enthält eine Audio-Funktion!");
        const QString before = s.Dump();
        s.Rules.TimelineDeleteActualProgStepExecute();
        EXPECT_EQ(s.Dump(), before);
        EXPECT_EQ(s.Undo.UndoCount, 0);
        EXPECT_FALSE(s.State.DocumentModified());
    }
}

// ==== deleting ===============================================================================

TEST(DeleteProgSteps, CurrentStepAfterItsQuestion)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
    s.BalloonTips = true;
    s.Show.Settings.UseUndoRedo = true;
    s.T().GotoProgStep(2, true, false);
    dialogs.Answer(mrNo, "Programm-Schritt entfernen?");
    s.Rules.TimelineDeleteActualProgStepExecute();
    EXPECT_EQ(s.Steps(), 3);
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 2);

    dialogs.Answer(mrYes, "Programm-Schritt entfernen?");
    s.Rules.TimelineDeleteActualProgStepExecute();
    EXPECT_EQ(s.StepSlots(), QStringList({"1/1", "1/3"}));
    EXPECT_EQ(ProgNos(s), OneToN(2));
    EXPECT_FALSE(s.Slot(1, 2, "Used").toBool());
    EXPECT_EQ(s.Magazine(1, "UsedCount").toInt(), 2);
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 2);
    ASSERT_EQ(s.Balloons.size(), 1u);
    EXPECT_EQ(s.Balloons[0].Text, U("1 Programm-Schritt wurde entfernt!"));
    EXPECT_EQ(s.Balloons[0].Action, "TimelineDeleteSelectedProgSteps");
    EXPECT_EQ(s.Balloons[0].Seconds, 3);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_TRUE(s.State.DocumentModified());
}

// Three selected steps, one of which is refused at its audio question: two go, the numbers are
// 1..n again, the slots of the deleted steps are unused unless another step shows them, and a
// null row changes no slot.
TEST(DeleteProgSteps, SelectedStepsWithOneRefused)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2 1/3 - 1/2 1/4 1/5");
    s.BalloonTips = true;
    s.Show.Settings.UseUndoRedo = true;
    GiveFunction(s, 6, 0);
    // Step 2 shows slot 2, which step 5 shows too; step 4 is a null row.
    SelectSteps(s, {2, 4, 6});
    const QString before = s.Dump();
    dialogs.Answer(mrYes, "Die 3 selektierten Programm-Schritte entfernen?");
    dialogs.Answer(mrNo, "Programm-Schritt 6 enthält eine Audio-Funktion!");
    EXPECT_EQ(s.Rules.DeleteSelectedProgSteps({2, 4, 6}, TStepDeleteOptions()), 2);
    EXPECT_EQ(s.StepSlots(), QStringList({"1/1", "1/3", "1/2", "1/4", "1/5"}));
    EXPECT_EQ(ProgNos(s), OneToN(5));
    EXPECT_TRUE(s.Slot(1, 2, "Used").toBool());
    for (int slot : {1, 3, 4, 5})
        EXPECT_TRUE(s.Slot(1, slot, "Used").toBool()) << slot;
    EXPECT_FALSE(s.Slot(1, 6, "Used").toBool());
    EXPECT_EQ(s.Magazine(1, "UsedCount").toInt(), 5);
    ASSERT_EQ(s.Balloons.size(), 1u);
    EXPECT_EQ(s.Balloons[0].Text, U("2 Programm-Schritt(e) wurde(n) entfernt!"));
    EXPECT_EQ(s.Balloons[0].Action, "TimelineDeleteSelectedProgSteps");
    EXPECT_EQ(s.Balloons[0].Corner, blnArrowTopRight);
    // The editor at the lowest deleted place, no selection left, one undo step.
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 2);
    EXPECT_TRUE(s.StepSelection.empty());
    EXPECT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Dump(), before);
}

// The last slot a step showed becomes unused, in its own magazine's count.
TEST(DeleteProgSteps, UsedAndUsedCountFollowAcrossMagazines)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0 0; steps: 1/1 2/7 2/7 2/8");
    SelectSteps(s, {2, 4});
    dialogs.Answer(mrYes, "Die 2 selektierten");
    s.Rules.TimelineDeleteSelectedProgStepsExecute();
    EXPECT_EQ(s.StepSlots(), QStringList({"1/1", "2/7"}));
    EXPECT_TRUE(s.Slot(2, 7, "Used").toBool());
    EXPECT_FALSE(s.Slot(2, 8, "Used").toBool());
    EXPECT_EQ(s.Magazine(1, "UsedCount").toInt(), 1);
    EXPECT_EQ(s.Magazine(2, "UsedCount").toInt(), 1);
}

// No to the question for the selection deletes nothing but still clears the selection; the
// remote control leaves the question out; the light table asks nothing, clears no audio
// function and shows nothing, and still records the undo step.
TEST(DeleteProgSteps, QuestionRemoteControlAndLightTable)
{
    {
        ScriptedDialogs dialogs;
        RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
        SelectSteps(s, {1, 2});
        dialogs.Answer(mrCancel, "Die 2 selektierten");
        const QString before = s.Dump();
        s.Rules.TimelineDeleteSelectedProgStepsExecute();
        EXPECT_EQ(s.Dump(), before);
        EXPECT_TRUE(s.StepSelection.empty());
        EXPECT_FALSE(s.State.DocumentModified());
    }
    {
        ScriptedDialogs dialogs;
        RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
        s.View.Remote = true;
        GiveFunction(s, 3, 0);
        SelectSteps(s, {2, 3});
        dialogs.Answer(mrYes, "Programm-Schritt 3 enthält eine Audio-Funktion!");
        s.Rules.TimelineDeleteSelectedProgStepsExecute();
        EXPECT_EQ(s.StepSlots(), QStringList({"1/1"}));
        EXPECT_EQ(dialogs.Shown().size(), 1u);
    }
    {
        ScriptedDialogs none;
        RulesShow s("mags: 0; steps: 1/1 1/2 1/3 1/4");
        s.BalloonTips = true;
        s.Show.Settings.UseUndoRedo = true;
        s.View.LightTable = true;
        GiveFile(s, 2, 0, "/a.mp3");
        GiveFunction(s, 3, 0);
        SelectSteps(s, {2});
        s.Rules.TimelineDeleteSelectedProgStepsExecute();
        EXPECT_EQ(s.StepSlots(), QStringList({"1/1", "1/3", "1/4"}));
        EXPECT_EQ(s.T().GetAudioFunction(2, 0), 9);
        EXPECT_TRUE(s.Balloons.empty());
        EXPECT_EQ(s.Undo.UndoCount, 1);
        EXPECT_TRUE(s.State.DocumentModified());
    }
}

// Without a selection the action deletes the current step, with that step's question.
TEST(DeleteProgSteps, NoSelectionDeletesTheCurrentStep)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
    s.T().GotoProgStep(3, true, false);
    dialogs.Answer(mrYes, "Programm-Schritt entfernen?");
    s.Rules.TimelineDeleteSelectedProgStepsExecute();
    EXPECT_EQ(s.StepSlots(), QStringList({"1/1", "1/2"}));
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 2);
}

TEST(DeleteProgSteps, AllStepsLeaveEverySlotUnused)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0 1; steps: 1/1 1/2 2/3 - 2/9");
    s.BalloonTips = true;
    s.Show.Settings.UseUndoRedo = true;
    s.MagazineSelection = {1};
    SelectSteps(s, {2});
    const QString before = s.Dump();
    dialogs.Answer(mrNo, "Alle Programm-Schritte entfernen?");
    s.Rules.TimelineDeleteAllProgStepsExecute();
    EXPECT_EQ(s.Dump(), before);
    EXPECT_TRUE(s.StepSelection.empty());
    EXPECT_TRUE(s.MagazineSelection.empty());

    dialogs.Answer(mrYes, "Alle Programm-Schritte entfernen?");
    s.Rules.TimelineDeleteAllProgStepsExecute();
    EXPECT_EQ(s.Steps(), 0);
    TSQLMemTable& slots = s.T().TableSlideHidden;
    for (slots.First(); !slots.Eof(); slots.Next())
        EXPECT_FALSE(slots.FieldByName("Used").AsBoolean());
    for (int m : {1, 2})
        EXPECT_EQ(s.Magazine(m, "UsedCount").toInt(), 0) << m;
    ASSERT_EQ(s.Balloons.size(), 1u);
    EXPECT_EQ(s.Balloons[0].Text, U("Alle Programm-Schritte wurden entfernt!"));
    EXPECT_EQ(s.Balloons[0].Action, "TimelineDeleteAllProgSteps");
    EXPECT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Dump(), before);
}
