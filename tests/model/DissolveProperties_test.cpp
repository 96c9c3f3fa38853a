// Writing the dissolve properties of several steps: only ticked properties, steps waiting for a
// sync point keep their pause, the change test over the whole timeline, one undo step.

#include "model/DissolveProperties.h"

#include "common/DialogScript.h"
#include "common/RulesShow.h"

#include <gtest/gtest.h>

namespace {

std::vector<TBookmark> StepsOf(RulesShow& s, std::initializer_list<int> steps)
{
    std::vector<TBookmark> marks;
    for (int n : steps)
        if (s.T().TableTimelineHidden.Locate("ProgNo", n))
            marks.push_back(s.T().TableTimelineHidden.GetBookmark());
    return marks;
}

// "brightness/cut/dissolve/pause/timer" of step n.
QString Values(RulesShow& s, int n)
{
    TShowTables& t = s.T();
    return QString("%1/%2/%3/%4/%5")
        .arg(t.GetBrightness(n))
        .arg(int(t.GetCut(n)))
        .arg(t.GetDissolve(n))
        .arg(int(t.GetPause(n)))
        .arg(t.GetTimer(n));
}

} // namespace

TEST(DissolveProperties, OnlyTheTickedPropertiesOfTheSelectedSteps)
{
    ScriptedDialogs none;
    RulesShow s("mags: 0; steps: 1/1 1/2 1/3 1/4", 1);
    s.Show.Settings.UseUndoRedo = true;
    for (int n = 1; n <= 4; ++n) {
        s.Show.Set(n, "Brightness", 100);
        s.Show.Set(n, "Cut", false);
        s.Show.Set(n, "Dissolve", 3.0);
        s.Show.Set(n, "Pause", false);
        s.Show.Set(n, "Timer", 6.0);
    }
    // Step 3 waits for an audio sync point.
    s.Show.Set(3, "Timer", 0.0);
    s.T().GotoProgStep(4, true, false);

    TDissolveProperties cut;
    cut.Cut = true;
    cut.Dissolve = s.Show.Settings.MinDissolve;
    EXPECT_TRUE(WriteDissolveProperties(s.Rules, StepsOf(s, {2, 3}), cut));
    EXPECT_EQ(Values(s, 1), "100/0/3/0/6");
    EXPECT_EQ(Values(s, 2), QString("100/1/%1/0/6").arg(s.Show.Settings.MinDissolve));
    EXPECT_EQ(Values(s, 3), QString("100/1/%1/0/0").arg(s.Show.Settings.MinDissolve));
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_TRUE(s.State.DocumentModified());
    // The editor stands where it stood.
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 4);

    TDissolveProperties pause;
    pause.Pause = true;
    pause.Timer = 0.0;
    EXPECT_TRUE(WriteDissolveProperties(s.Rules, StepsOf(s, {2, 3, 4}), pause));
    EXPECT_EQ(Values(s, 2).section('/', 3), "1/0");
    EXPECT_EQ(Values(s, 3).section('/', 3), "0/0"); // kept: still waiting for its sync point
    EXPECT_EQ(Values(s, 4).section('/', 3), "1/0");
    EXPECT_EQ(Values(s, 1), "100/0/3/0/6");
    EXPECT_EQ(s.Undo.UndoCount, 2);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(Values(s, 4), "100/0/3/0/6");
}

// The values go in as given: no projector rounding, no rule (type 2 takes brightness in steps).
TEST(DissolveProperties, ValuesAreWrittenAsGiven)
{
    ScriptedDialogs none;
    RulesShow s("mags: 0; steps: 1/1 1/2", 2);
    TDissolveProperties p;
    p.Brightness = 85;
    p.Dissolve = 0.7;
    EXPECT_TRUE(WriteDissolveProperties(s.Rules, StepsOf(s, {1, 2}), p));
    for (int n : {1, 2}) {
        EXPECT_EQ(s.T().GetBrightness(n), 85);
        EXPECT_DOUBLE_EQ(s.T().GetDissolve(n), 0.7);
    }
}

// Nothing is written while no step of the whole timeline differs; a difference in an unselected
// step makes the selected ones be written again (one undo step); nothing ticked writes nothing.
TEST(DissolveProperties, ChangeTestOverTheWholeTimeline)
{
    ScriptedDialogs none;
    RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
    s.Show.Settings.UseUndoRedo = true;
    for (int n = 1; n <= 3; ++n)
        s.Show.Set(n, "Brightness", 90);
    TDissolveProperties p;
    p.Brightness = 90;
    EXPECT_FALSE(DissolvePropertiesDiffer(s.T(), p));
    EXPECT_FALSE(WriteDissolveProperties(s.Rules, StepsOf(s, {1, 2}), p));
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());

    s.Show.Set(3, "Brightness", 40);
    EXPECT_TRUE(DissolvePropertiesDiffer(s.T(), p));
    EXPECT_TRUE(WriteDissolveProperties(s.Rules, StepsOf(s, {1, 2}), p));
    EXPECT_EQ(s.T().GetBrightness(3), 40);
    EXPECT_EQ(s.Undo.UndoCount, 1);

    EXPECT_FALSE(WriteDissolveProperties(s.Rules, StepsOf(s, {1, 2}), TDissolveProperties()));
    EXPECT_EQ(s.Undo.UndoCount, 1);
}
