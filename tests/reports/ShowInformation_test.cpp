/*
 * Checks the running time, the information text and the scaling that TShowInformation gives for a
 * show. A test describes a small show in a string, overwrites single timeline fields and then
 * compares durations, text lines or stored times with figures worked out by hand. InfoShow ties
 * this together: it fills the rows with round numbers, so that a changed total points to the one
 * field a test altered. Tests that reach a message box queue the answer and a piece of the
 * expected text before they scale, since the call shows the box before it returns.
 */
#include "reports/ShowInformation.h"

#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "common/DialogScript.h"
#include "common/RulesShow.h"
#include "common/TableBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A file that cannot be opened yields a sentence instead of an empty string. The comparison then
// fails on its line count and the log names the missing file.
QString ReadGolden(const char* name)
{
    QFile file(QStringLiteral(CARVELIN_SOURCE_DIR "/tests/reports/data/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString("missing golden file ") + name;
    return QString::fromUtf8(file.readAll());
}

// A fixture show with its undo list and the show information over it.
struct InfoShow : RulesShow {
    // Info is handed Show.Tables, Undo and State of the base. They exist by then, because a base
    // is constructed before the members of the derived struct.
    explicit InfoShow(const QString& description, int projectorType = 1)
        : RulesShow(description, projectorType), Info(Show.Tables, Undo, State)
    {
        // Whole seconds everywhere unless a test sets other values.
        const int count = Steps();
        // Rows count from 1 and null rows are among them, so "1/1 - 1/2" runs to 3. A normal step
        // then lasts 2 + 8 = 10 s, the figure behind the totals expected below.
        for (int n = 1; n <= count; ++n) {
            Show.Set(n, "LightFunction", "0");
            Show.Set(n, "Cut", false);
            Show.Set(n, "Pause", false);
            Show.Set(n, "Dissolve", 2.0);
            Show.Set(n, "Timer", 8.0);
            Show.Set(n, "SpecialTimer", 1);
            Show.Set(n, "Counter", 1);
        }
    }
    int Steps() { return Show.Tables.TableTimelineHidden.RecordCount(); }
    double Dissolve(int n) { return Show.Tables.GetDissolve(n); }
    double Timer(int n) { return Show.Tables.GetTimer(n); }
    // Recalculates before reading, so that fields set since the last call are included. The result
    // is a copy and keeps its figures when the show is scaled afterwards.
    ShowDuration Durations()
    {
        Info.CalcSlideShowDuration();
        return Info.SlideShow.Actual;
    }
    // Scales to the wanted seconds with the kinds chosen.
    TScaleResult Scale(double desired, bool nd = true, bool sd = true, bool nt = true, bool st = true)
    {
        // The four switches are written on each call, so nothing carries over from an earlier one.
        // The current length is not calculated here: some tests come straight from setting fields,
        // so ScaleSlideShow has to work it out for itself.
        TSlideShow& s = Info.SlideShow;
        s.ScaleNormalDissolves = nd;
        s.ScaleSpecialDissolves = sd;
        s.ScaleNormalTimers = nt;
        s.ScaleSpecialTimers = st;
        s.Desired.Total.Value = desired;
        return Info.ScaleSlideShow();
    }
    // The saved form of the timeline covers the whole table, so comparing two of these arrays also
    // catches changes in fields that a test does not name.
    QByteArray TimelineBytes() { return SavedBytes(Undo, Show.Tables.TableTimeline); }
    TShowInformation Info;
};

} // namespace

// ---- running time ----------------------------------------------------------------------------

TEST(ShowDuration, EachLightFunctionAddsItsDissolvesAndStandingTimes)
{
    // The expected values are sums over both steps. The plain first step always gives 2 s and 8 s
    // to the normal kinds; the second adds to the normal or the special ones, depending on its
    // light function.
    struct Case {
        const char* what;
        const char* light;
        bool cut;
        int specialTimer, counter;
        double normalDissolve, specialDissolve, normalTimer, specialTimer_;
    };
    // One step of dissolve 2 s and standing time 8 s beside a normal step (2 s, 8 s).
    const Case cases[] = {
        {"normal dissolve", "0", false, 1, 1, 4, 0, 16, 0},
        {"fade-in adds its special timer", "1", false, 3, 1, 2, 2, 8, 11},
        {"freeze adds its special timer", "2", false, 2, 1, 2, 2, 8, 10},
        {"blink counts its dissolves", "3", false, 1, 4, 2, 8, 8, 8},
        {"swing counts its dissolves", "5", false, 1, 3, 2, 6, 8, 8},
        {"fade out and in: two dissolves", "6", false, 1, 1, 2, 4, 8, 8},
        {"with a pause: two dissolves", "7", false, 1, 1, 2, 4, 8, 8},
        {"a cut keeps its stored dissolve", "0", true, 1, 1, 4, 0, 16, 0},
        {"an unknown code adds nothing", "9", false, 1, 1, 2, 0, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Step 2 alone differs between cases. Blink with counter 4 gives 4 x 2 = 8 s of special
        // dissolves but a single standing time of 8 s, whereas fade-in with special timer 3 gives
        // 2 s of dissolve and 8 + 3 = 11 s standing.
        InfoShow s("mags: 0; steps: 1/1 1/2");
        s.Show.Set(2, "LightFunction", c.light);
        s.Show.Set(2, "Cut", c.cut);
        s.Show.Set(2, "SpecialTimer", c.specialTimer);
        s.Show.Set(2, "Counter", c.counter);
        const ShowDuration d = s.Durations();
        EXPECT_DOUBLE_EQ(d.Dissolves.Normal.Value, c.normalDissolve);
        EXPECT_DOUBLE_EQ(d.Dissolves.Special.Value, c.specialDissolve);
        EXPECT_DOUBLE_EQ(d.Timers.Normal.Value, c.normalTimer);
        EXPECT_DOUBLE_EQ(d.Timers.Special.Value, c.specialTimer_);
        // The total must be the sum of the four kinds, so no time may be counted twice or left out
        // when a step moves from normal to special.
        EXPECT_DOUBLE_EQ(d.Total.Value,
                         c.normalDissolve + c.specialDissolve + c.normalTimer + c.specialTimer_);
    }
}

TEST(ShowDuration, NullRowsAndAnEmptyTimelineAddNothing)
{
    // The null row gets a blink, 5 s and 20 s, which would show up at once if it were counted. The
    // expected 20 s are the two real steps, 2 x (2 + 8).
    InfoShow s("mags: 0; steps: 1/1 - 1/2");
    s.Show.Set(2, "Dissolve", 5.0);
    s.Show.Set(2, "Timer", 20.0);
    s.Show.Set(2, "LightFunction", "3");
    EXPECT_DOUBLE_EQ(s.Durations().Total.Value, 20.0);

    // Without steps the text is still a full "00:00:00", not an empty string.
    InfoShow empty("mags: 0");
    const ShowDuration d = empty.Durations();
    EXPECT_EQ(d.Total.Value, 0.0);
    EXPECT_EQ(d.Total.Text, "00:00:00");
    EXPECT_EQ(d.Total.Hours + d.Total.Minutes + d.Total.Seconds, 0);
}

TEST(ShowDuration, TheTotalSplitsIntoRoundedCountsWithTheirCarry)
{
    // Rounding has to come before the split. 59.5 s rounds to 60 and becomes 1 minute 0 seconds;
    // rounding the seconds after the split would leave 60 in the seconds place. Likewise 3599.6 s
    // carries through the minutes into 1 hour.
    const struct {
        double seconds;
        int h, m, s;
        const char* text;
    } cases[] = {
        {0.0, 0, 0, 0, "00:00:00"},       {59.4, 0, 0, 59, "00:00:59"},
        {59.5, 0, 1, 0, "00:01:00"},      {3599.6, 1, 0, 0, "01:00:00"},
        {3723.0, 1, 2, 3, "01:02:03"},    {36000.0 * 2 + 0.4, 20, 0, 0, "20:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const Duration d = SplitDuration(c.seconds);
        // Value keeps the unrounded seconds, 59.5 for example, while the counts and the text are
        // rounded. Calculations such as the scale factor therefore lose nothing to the display.
        EXPECT_EQ(d.Value, c.seconds);
        EXPECT_EQ(d.Hours, c.h);
        EXPECT_EQ(d.Minutes, c.m);
        EXPECT_EQ(d.Seconds, c.s);
        EXPECT_EQ(d.Text, c.text);
    }
}

// ---- information text ------------------------------------------------------------------------

TEST(ShowInfoText, FixtureShowGivesTheStoredText)
{
    // Row 4 is the null row, so the fields set for rows 5 to 7 belong to slides 2/1, 2/2 and 1/3.
    // Adding or removing a step here shifts these numbers and the golden file with them.
    InfoShow s("mags: 0 0; empty: 2/30-36; formats: 1/2=1 1/3=2 2/1=1; steps: 1/1 1/2 1/3 - 2/1 2/2 1/3");
    s.Show.Set(1, "PositionMarker", true);
    s.Show.Set(2, "Cut", true);
    s.Show.Set(3, "Pause", true);
    s.Show.Set(5, "MechFunction", "1");
    s.Show.Set(6, "LightFunction", "1");
    s.Show.Set(6, "SpecialTimer", 3);
    s.Show.Set(1, "AudioFileName", "a.mp3");
    s.Show.Set(1, "AudioFunction", "1");
    s.Show.Set(2, "AudioFileName_1", "b.mp3");
    s.Show.Set(2, "AudioFunction_1", "1");
    s.Show.Set(6, "AudioSyncPoint", 3 * Second);
    s.Show.Set(7, "AudioLooping_1", true);
    s.Show.SetSlot(1, 1, "PictureFileName", "1_1.jpg");
    s.Show.SetSlot(2, 2, "PictureFileName", "2_2.jpg");
    // The notes contain line breaks and an empty line, which have to come through unchanged. They
    // also take up several lines of the golden file.
    const QStringList descr{"Toskana 2025", "Florenz", "Mai 2025",
                            "Erste Zeile der Notizen\nZweite Zeile\n\nVierte Zeile nach einer Leerzeile",
                            "Regal 3", "Kasten 7", "M-12"};
    const QString text = s.Info.GetSlideShowInfo(descr, QString());
    const QStringList lines = text.split('\n');
    const QStringList golden = ReadGolden("show_info.txt").split('\n');
    // Equal line counts are required before the loop, which uses one index for both lists. The
    // whole text is printed on a mismatch, because a single missing line would make the
    // comparisons after it useless.
    ASSERT_EQ(lines.size(), golden.size()) << text.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], golden[i]) << "line " << i + 1;
    // Six real steps of 10 s and the fade-in's special timer of 3 s make 63 s, shown as 00:01:03.
    // The null row adds nothing.
    EXPECT_TRUE(text.endsWith("ca. 00:01:03\n"));
}

TEST(ShowInfoText, MagazineVerdictAndCheckState)
{
    // Magazine types alone decide the verdict: equal types give their own sentence, 0 beside 4
    // gives the mixed one, and a show without magazines gives "-". The check state comes from the
    // flag set in State, independent of the magazines.
    const struct {
        const char* show;
        bool checked;
        const char* verdict;
        const char* state;
    } cases[] = {
        {"mags: 0 0; steps: 1/1", false, "Typ der Magazine: Nur 36-er-Einheitsmagazine", "Nicht OK"},
        {"mags: 4; steps: 1/1", true, "Typ der Magazine: Nur 80-er-LKM-Magazine", "OK"},
        {"mags: 0 4; steps: 1/1", false, "Typ der Magazine: Gemischte Magazin-Typen", "Nicht OK"},
        {"mags: 2 2; steps: 1/1", true, "Typ der Magazine: Nur Rollei-Koppelmagazine", "OK"},
        {"", false, "Typ der Magazine: -", "Nicht OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.show);
        InfoShow s(c.show);
        s.State.SetTimelineCheckDone(c.checked);
        const QStringList lines = s.Info.GetSlideShowInfo({}, QString()).split('\n');
        // The fixed positions 17 and 45 hold because no description is passed; notes with line
        // breaks would move the lines after them. The size is asserted first so that a shorter
        // text fails here instead of being indexed past its end.
        ASSERT_GE(lines.size(), 48);
        EXPECT_EQ(lines[17], c.verdict);
        EXPECT_EQ(lines[45], QString("Status Timeline-Check: ") + c.state);
    }
}

TEST(ShowInfoText, LongNotesAndTheFileDateStandWhole)
{
    InfoShow s("mags: 0; steps: 1/1");
    QString notes;
    // Grows past 20000 characters, with a line break wherever the length so far divides by 7, so
    // that cutting, wrapping or trimming of the notes would break the exact match below.
    while (notes.size() < 20000)
        notes += "Notiz " + QString::number(notes.size()) + (notes.size() % 7 == 0 ? "\n" : " ");
    QTemporaryDir dir;
    const QString file = dir.filePath("Show.cvl");
    QFile f(file);
    // The file stays empty. It has to exist for its change date to be read, and its content plays
    // no part in the text.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString text = s.Info.GetSlideShowInfo({"", "", "", notes, "", "", ""}, file);
    EXPECT_TRUE(text.contains("Bemerkungen:\n" + notes + "\nAblage: "));
    EXPECT_TRUE(text.contains("Letzte Änderung: " + FileChangeText(file) + "\n"));
    EXPECT_FALSE(FileChangeText(file).isEmpty());
    EXPECT_TRUE(text.endsWith("ca. 00:00:10\n"));
    // An untitled show without its file reads "-".
    EXPECT_TRUE(s.Info.GetSlideShowInfo({}, dir.filePath("fehlt.cvl")).contains("Letzte Änderung: -\n"));
}

// ---- scaling ---------------------------------------------------------------------------------

// 10:00 to 12:00 on projector types 0 and 2: every dissolve but a cut's, and every standing
// time, times 1.2; null rows change their dissolve too.
TEST(ScaleSlideShow, AllKindsMultiplyEveryTimeByOneFactor)
{
    for (int type : {0, 2}) {
        SCOPED_TRACE(type);
        ScriptedDialogs dialogs;
        // Normal, cut, fade-in, blink x2, null row, then four normal steps; no standing time
        // above type 2's 99.9 s even after the scaling.
        InfoShow s("mags: 0; steps: 1/1 1/2 1/3 1/4 - 1/5 1/6 1/7 1/8 1/9", type);
        // Values go to the steps in order, so the fifth entry belongs to the null row. It has a
        // dissolve of 2 s to be scaled although that time is missing from the 600 s.
        s.Show.SetSteps("Dissolve", {4.0, 3.0, 2.0, 1.0, 2.0, 5.0, 5.0, 5.0, 5.0, 5.0});
        s.Show.SetSteps("Timer", {40.0, 50.0, 60.0, 50.0, 0.0, 60.0, 75.0, 75.0, 75.0, 75.0});
        s.Show.Set(2, "Cut", true);
        s.Show.Set(3, "LightFunction", "1");
        s.Show.Set(3, "SpecialTimer", 4);
        s.Show.Set(4, "LightFunction", "3");
        s.Show.Set(4, "Counter", 2);
        // Dissolves 4 + 3 + 5 + 4 x 5 normal, 2 + 2 x 1 special; standing times
        // 40 + 50 + 60 + 4 x 75 normal, 60 + 4 + 50 special: 600 s.
        ASSERT_DOUBLE_EQ(s.Durations().Total.Value, 600.0);
        // The answer is queued ahead of the call, because the success message appears inside
        // ScaleSlideShow.
        dialogs.Answer(mrOk, "Die Dia-Show wurde erfolgreich skaliert!");
        EXPECT_EQ(s.Scale(720.0), TScaleResult::Scaled);
        // The factor is 720 / 600 = 1.2. Step 2 is a cut and stays at 3.0, though its 3 s count in
        // the total; the null row goes from 2.0 to 2.4.
        const double dissolves[] = {4.8, 3.0, 2.4, 1.2, 2.4, 6.0, 6.0, 6.0, 6.0, 6.0};
        const double timers[] = {48.0, 60.0, 72.0, 60.0, 0.0, 72.0, 90.0, 90.0, 90.0, 90.0};
        for (int n = 1; n <= 10; ++n) {
            EXPECT_NEAR(s.Dissolve(n), dissolves[n - 1], 1e-9) << "step " << n;
            EXPECT_NEAR(s.Timer(n), timers[n - 1], 1e-9) << "step " << n;
        }
        // Together with the cut's unchanged dissolve this leaves the new length at 718.6 s: 0.6 s
        // are missing from the cut and 0.8 s from the special timer. The wanted 720 s fix the
        // factor, not the exact result.
        EXPECT_EQ(s.Show.Tables.GetSpecialTimer(3), 4); // 4.8 cut to whole seconds
        EXPECT_TRUE(s.Info.SlideShowScaled);
        EXPECT_TRUE(s.State.DocumentModified());
        EXPECT_EQ(dialogs.Shown().back().Type, mtInformation);
    }
}

TEST(ScaleSlideShow, FactorOneAndRefusalsChangeNothing)
{
    // One row for each way out before anything is written. With the dissolves fixed at 4 s, a
    // wanted length of 4 s leaves 0 s for the standing times, so equality is refused as well as 3
    // s. Special kinds alone sum to 0 s in this show, which leaves nothing to multiply.
    struct Case {
        const char* what;
        double desired;
        bool nd, sd, nt, st;
        TScaleResult result;
        const char* message; // "" for none
    };
    // Two normal steps: dissolves 4 s, standing times 16 s.
    const Case cases[] = {
        {"factor 1", 20.0, true, true, true, true, TScaleResult::Unchanged, ""},
        {"nothing chosen", 30.0, false, false, false, false, TScaleResult::NothingChosen, ""},
        {"fixed part reaches the wanted length", 4.0, false, false, true, true, TScaleResult::FixedTooLong,
         "überschreitet bereits die gewünschte Gesamtdauer"},
        {"fixed part above it", 3.0, false, true, true, true, TScaleResult::FixedTooLong,
         "Erhöhen Sie die gewünschte Gesamtdauer!"},
        {"chosen kinds add up to 0 s", 30.0, false, true, false, true, TScaleResult::NothingToScale,
         "ergeben zusammen 0 sec\nund können nicht skaliert werden!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        InfoShow s("mags: 0; steps: 1/1 1/2");
        const QByteArray before = s.TimelineBytes();
        // An empty message means that no box may appear, so no answer is prepared; the number of
        // boxes shown is checked below.
        if (*c.message)
            dialogs.Answer(mrOk, QString::fromUtf8(c.message));
        EXPECT_EQ(s.Scale(c.desired, c.nd, c.sd, c.nt, c.st), c.result);
        // Equal bytes alone would not exclude a change written and taken back, so the undo count,
        // the modified mark and the scaled flag are checked as well.
        EXPECT_EQ(s.TimelineBytes(), before);
        EXPECT_EQ(s.Undo.UndoCount, 0);
        EXPECT_FALSE(s.State.DocumentModified());
        EXPECT_FALSE(s.Info.SlideShowScaled);
        EXPECT_EQ(dialogs.Shown().size(), *c.message ? 1u : 0u);
        if (*c.message) {
            EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
        }
    }
}

TEST(ScaleSlideShow, TimesOutsideTheirLimitsAreCorrected)
{
    struct Case {
        const char* what;
        int type;
        const char* light;
        double dissolve;
        int specialTimer;
        double factor;
        double dissolveAfter;
        int specialAfter;
        bool corrected;
    };
    // Cutting the special timer to whole seconds does not count as a correction: 2 x 1.4 = 2.8
    // becomes 2 and the result is Scaled. Passing a limit does: 2 x 6 = 12 becomes 9. The lower
    // dissolve limit depends on the projector type, so 0.4 s stays on type 1 but rises to 0.5 s on
    // type 2.
    const Case cases[] = {
        {"special timer 2 x 1.4 is cut to 2", 1, "1", 2.0, 2, 1.4, 2.8, 2, false},
        {"special timer 2 x 6 stops at 9", 1, "1", 2.0, 2, 6.0, 12.0, 9, true},
        {"dissolve 20 x 2 stops at 25", 1, "0", 20.0, 1, 2.0, 25.0, 1, true},
        {"dissolve 1 x 0.4 on type 2 stops at 0.5", 2, "0", 1.0, 2, 0.4, 0.5, 2, true},
        {"dissolve 1 x 0.4 on type 1 stays 0.4", 1, "0", 1.0, 1, 0.4, 0.4, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        InfoShow s("mags: 0; steps: 1/1", c.type);
        s.Show.Set(1, "LightFunction", c.light);
        s.Show.Set(1, "Dissolve", c.dissolve);
        s.Show.Set(1, "Timer", 10.0);
        s.Show.Set(1, "SpecialTimer", c.specialTimer);
        // With all four kinds chosen nothing is fixed, so asking for total x factor makes
        // ScaleSlideShow arrive at that very factor.
        const double total = s.Durations().Total.Value;
        dialogs.Answer(mrOk, c.corrected ? "wurden korrigiert" : "erfolgreich skaliert");
        EXPECT_EQ(s.Scale(total * c.factor), c.corrected ? TScaleResult::Corrected : TScaleResult::Scaled);
        EXPECT_NEAR(s.Dissolve(1), c.dissolveAfter, 1e-9);
        // In the rows with light function 0 the special timer keeps its value although the factor
        // is 2 or 0.4, since a normal step does not use it.
        EXPECT_EQ(s.Show.Tables.GetSpecialTimer(1), c.specialAfter);
        EXPECT_EQ(dialogs.Shown().back().Type, c.corrected ? mtError : mtInformation);
    }
}

TEST(ScaleSlideShow, OnlyTheChosenKindsChangeButNullRowsAlwaysDo)
{
    ScriptedDialogs dialogs;
    InfoShow s("mags: 0; steps: 1/1 - 1/2");
    s.Show.Set(3, "LightFunction", "2");
    s.Show.Set(3, "SpecialTimer", 2);
    // Only normal standing times: 8 s of 22 s (dissolves 2 + 2, the freeze's 8 + 2 fixed) to
    // 30 s doubles them.
    const ShowDuration d = s.Durations();
    // Asserted first, because the factor rests on it: 22 - 8 = 14 s are fixed, 30 - 14 = 16 s
    // remain for the 8 s, and 16 / 8 = 2.
    ASSERT_DOUBLE_EQ(d.Timers.Normal.Value, 8.0);
    dialogs.Answer(mrOk, "erfolgreich");
    ASSERT_DOUBLE_EQ(d.Total.Value, 22.0);
    EXPECT_EQ(s.Scale(30.0, false, false, true, false), TScaleResult::Scaled);
    EXPECT_DOUBLE_EQ(s.Timer(1), 16.0);    // normal standing time doubled
    EXPECT_DOUBLE_EQ(s.Dissolve(1), 2.0);  // normal dissolve kept
    EXPECT_DOUBLE_EQ(s.Dissolve(2), 4.0);  // the null row's dissolve follows the factor
    EXPECT_DOUBLE_EQ(s.Timer(3), 8.0);     // special standing time kept
    EXPECT_EQ(s.Show.Tables.GetSpecialTimer(3), 2);
}

TEST(ScaleSlideShow, OneUndoRestoresTheWholeTimeline)
{
    ScriptedDialogs dialogs;
    InfoShow s("mags: 0; steps: 1/1 1/2 - 1/3 1/4");
    s.Show.Set(2, "LightFunction", "4");
    s.Show.Set(2, "Counter", 3);
    // Taken after the fields are set and before scaling, so it is the exact state that one undo
    // has to bring back.
    const QByteArray before = s.TimelineBytes();
    dialogs.Answer(mrOk, "erfolgreich");
    s.Scale(s.Durations().Total.Value * 1.5);
    const QByteArray after = s.TimelineBytes();
    EXPECT_NE(after, before);
    // Scaling touches several rows and fields but has to be recorded as one step; otherwise a
    // single Undo would leave the timeline partly scaled.
    EXPECT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.TimelineBytes(), before);
    ASSERT_TRUE(s.Undo.Redo());
    EXPECT_EQ(s.TimelineBytes(), after);
}
