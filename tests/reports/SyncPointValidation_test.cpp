/*
 * Checks where an audio sync point may be put on a program step, and that a finding reaches the
 * returned box text, the warning report, its counter and the findings list alike. The table test
 * builds a fresh twelve-step show for each case, calls ValidateAudioSyncPoint directly and
 * compares all four. Other tests cover the time texts, the line breaks of the box and a time of
 * zero. The last ones type the time as an edit instead, where a finding opens a dialog and the
 * refusal has to restore step, report and undo state. The steps must be filled before the call,
 * since the rules look at the audio functions, files and pauses stored there.
 */
#include "common/CheckShow.h"

#include "common/DialogScript.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Steps 1..12 in one magazine; the audio file of track 0 starts at step 2 ("Ton ein"), lasts
// two minutes and is stopped at step 12.
struct SyncCase {
    const char* name;
    // Runs after the common audio setup of the loop, so a case can override it, as the one that
    // shortens the track to 59.9 seconds does.
    std::function<void(CheckShow&)> setup;
    int n;
    int track;
    double seconds;
    // Compared by endsWith, so the tail of a line is enough, as in the case with three findings.
    // An empty list means that the time is accepted.
    std::vector<const char*> findings; // list texts in order (after the location)
};

const char* const NoFunction = "Es wurde keine Audio-Funktion gefunden, auf die ein Audio-Synchronisations-Punkt gesetzt werden könnte!\n";
const char* const InPause = "Während einer Audio-Pause kann kein Audio-Synchronisations-Punkt gesetzt werden!\n";
const char* const OnStart = "Ein Audio-Synchronisations-Punkt kann nicht auf eine startende oder pause-beendende Audio-Funktion gesetzt werden!\n";
const char* const AfterNull = "Auf den ersten Programm-Schritt nach einer Null-Zeile kann kein Audio-Synchronisations-Punkt gesetzt werden!\n";

} // namespace

TEST(ValidateAudioSyncPoint, Findings)
{
    // In s.Function(step, track, code) the codes 1 and 2 start and stop the file, 4 pauses it, 3
    // and 7 resume it. The borders of a pause differ: with a pause at step 5 and a resume at step
    // 8, step 5 still takes a sync point, while step 8 counts as paused and as a start and so gets
    // two findings. A projector pause matters only back to the latest start or resume, which is
    // why the one at step 3 is harmless once the audio resumes at step 6.
    const SyncCase cases[] = {
        {"plain sync point", [](CheckShow&) {}, 5, 0, 30, {}},
        {"on the starting step", [](CheckShow&) {}, 2, 0, 30, {OnStart}},
        {"no audio on the other track", [](CheckShow&) {}, 5, 1, 30, {NoFunction}},
        {"after the stop", [](CheckShow&) {}, 12, 0, 30, {}},
        {"between pause and resume",
         [](CheckShow& s) { s.Function(5, 0, 4); s.Function(8, 0, 3); }, 6, 0, 30, {InPause}},
        {"on the pausing step", [](CheckShow& s) { s.Function(5, 0, 4); s.Function(8, 0, 3); }, 5, 0, 30, {}},
        {"on the resuming step",
         [](CheckShow& s) { s.Function(5, 0, 4); s.Function(8, 0, 7); }, 8, 0, 30, {InPause, OnStart}},
        {"after a null row", [](CheckShow& s) { s.Show.Set(4, "SlideNo", 0); }, 5, 0, 30, {AfterNull}},
        {"projector pause since the start",
         [](CheckShow& s) { s.Show.Set(3, "Pause", true); }, 5, 0, 30,
         {"Zwischen dem zu synchronisierenden Programm-Schritt und dem Start des Audio-Tracks "
          "(Programm-Nr. 2) darf keine Licht-Sonderfunktion \"Pause\" (Programm-Nr. 3) liegen!\n"}},
        {"projector pause before a resume",
         [](CheckShow& s) { s.Show.Set(3, "Pause", true); s.Function(4, 0, 4); s.Function(6, 0, 3); }, 8, 0, 30, {}},
        {"fade with pause after a resume",
         [](CheckShow& s) { s.Function(4, 0, 4); s.Function(6, 0, 3); s.Show.Set(7, "LightFunction", "7"); }, 9, 0, 30,
         {"Zwischen dem zu synchronisierenden Programm-Schritt und der pause-beendenden "
          "Audio-Funktion (Programm-Nr. 6) darf keine Licht-Sonderfunktion \"Aus-/Einblenden mit "
          "Pause\" (Programm-Nr. 7) liegen!\n"}},
        {"beyond the track", [](CheckShow&) {}, 5, 0, 121,
         {"Der Audio-Synchronisations-Punkt (00:02:01) darf nicht hinter dem Ende des Audio-Tracks (00:02:00) liegen!\n"}},
        {"before the start position", [](CheckShow& s) { s.Show.Set(2, "AudioStartPos", 40 * Second); }, 5, 0, 30,
         {"Der Audio-Synchronisations-Punkt (00:00:30) darf nicht vor der Start-Position (00:00:40) des Audio-Tracks liegen!\n"}},
        {"beyond the stop position", [](CheckShow& s) { s.Show.Set(2, "AudioStopPos", 50 * Second); }, 5, 0, 55,
         {"Der Audio-Synchronisations-Punkt (00:00:55) darf nicht hinter der Stop-Position (00:00:50) des Audio-Tracks liegen!\n"}},
        {"zero stop position", [](CheckShow& s) { s.Show.Set(2, "AudioStopPos", 0.0); }, 5, 0, 55, {}},
        // Two times that read alike in whole seconds are told apart by their tenths.
        {"a tenth beyond the track", [](CheckShow& s) { s.Show.Set(2, "AudioTrackLength", 59.9 * Second); }, 5, 0, 60,
         {"Der Audio-Synchronisations-Punkt (00:01:00,0) darf nicht hinter dem Ende des Audio-Tracks (00:00:59,9) liegen!\n"}},
        {"a tenth before the start position", [](CheckShow& s) { s.Show.Set(2, "AudioStartPos", 30.1 * Second); }, 5, 0, 30,
         {"Der Audio-Synchronisations-Punkt (00:00:30,0) darf nicht vor der Start-Position (00:00:30,1) des Audio-Tracks liegen!\n"}},
        {"hundredths beyond the stop position", [](CheckShow& s) { s.Show.Set(2, "AudioStopPos", 50 * Second); }, 5, 0, 50.04,
         {"Der Audio-Synchronisations-Punkt (00:00:50,04) darf nicht hinter der Stop-Position (00:00:50,00) des Audio-Tracks liegen!\n"}},
        {"a previous time a tenth higher", [](CheckShow& s) { s.Sync(4, 0, 60.1); }, 6, 0, 60,
         {"Der vorhergehende Audio-Synchronisations-Punkt (Programm-Nr. 4) beinhaltet eine Zeit "
          "(00:01:00,1), die größer ist, als die des momentanen Audio-Synchronisations-Punktes (00:01:00,0)!\n"}},
        {"equal times on one file", [](CheckShow& s) { s.Sync(4, 0, 60); }, 6, 0, 60,
         {"Der vorhergehende Audio-Synchronisations-Punkt (Programm-Nr. 4) beinhaltet eine Zeit "
          "(00:01:00), die größer ist, als die des momentanen Audio-Synchronisations-Punktes (00:01:00)!\n"}},
        {"increasing times on one file", [](CheckShow& s) { s.Sync(4, 0, 60); }, 6, 0, 61, {}},
        {"previous file's sync point",
         [](CheckShow& s) { s.Sync(3, 0, 90); s.Function(4, 0, 0); s.AudioFile(4, 0, 120); s.Function(4, 0, 1); }, 6, 0, 10, {}},
        {"both tracks at once", [](CheckShow& s) { s.Sync(5, 1, 10); }, 5, 0, 30,
         {"Es darf nicht in beiden Audio-Spuren gleichzeitig ein Audio-Synchronisations-Punkt "
          "eingetragen sein (Programm-Nr. 5, Audio-Spur 0)!\n"}},
        {"several rules at once", [](CheckShow& s) { s.Sync(2, 1, 10); }, 2, 0, 130,
         {OnStart, "darf nicht hinter dem Ende des Audio-Tracks (00:02:00) liegen!\n",
          "eingetragen sein (Programm-Nr. 2, Audio-Spur 0)!\n"}},
        {"sync point on step 1", [](CheckShow& s) { s.AudioFile(1, 1, 60); s.Function(1, 1, 1); }, 1, 1, 5, {OnStart}},
        {"sync point on step 1 without a start", [](CheckShow&) {}, 1, 0, 5, {NoFunction}},
    };
    for (const SyncCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        CheckShow s("mags: 1; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 1/9 1/10 1/11 1/12");
        s.AudioFile(2, 0, 120);
        s.Function(2, 0, 1);
        s.Function(12, 0, 2);
        c.setup(s);
        // An earlier report stays in front of the new findings.
        s.Check.TimelineCheckWarningCount = 3;
        s.Check.TimelineCheckWarnings = "earlier\n";
        const QString box = s.Check.ValidateAudioSyncPoint(c.n, c.track, c.seconds * Second);
        // The counter goes on from the 3 set above, so the case with three findings ends at 6.
        EXPECT_EQ(s.Check.TimelineCheckWarningCount, 3 + int(c.findings.size())) << box.toStdString();
        EXPECT_EQ(box.isEmpty(), c.findings.empty());
        // Each finding one box paragraph ending in an empty line.
        EXPECT_EQ(box.count("\n\n"), int(c.findings.size()));
        // An assertion, because the loop below indexes both lists with the same i. The earlier
        // text was put only into the report, so the findings list holds the new entries alone.
        ASSERT_EQ(s.Check.Findings.size(), c.findings.size());
        QString expected = "earlier\n";
        for (size_t i = 0; i < c.findings.size(); ++i) {
            const QString line = s.Check.Findings[i].Line;
            // Numbering follows the counter as well: the first new finding is # 4, after the three
            // counted before.
            EXPECT_TRUE(line.startsWith(QString("# %1: Programm-Nr. %2, Audio-Spur %3: ")
                                            .arg(4 + int(i)).arg(c.n).arg(c.track)))
                << line.toStdString();
            EXPECT_TRUE(line.endsWith(QString::fromUtf8(c.findings[i]))) << line.toStdString();
            // Each line brings its own line break, so the report has to equal the earlier text
            // with the lines appended and nothing between them.
            expected += line;
        }
        EXPECT_EQ(s.Check.TimelineCheckWarnings, expected);
    }
}

TEST(ValidateAudioSyncPoint, TimeTextsOfTwoTimesInOneMessage)
{
    // Both texts use the coarsest precision that tells the two times apart. 59.6 and 60.4 would
    // both round to 00:01:00, so they get tenths. 3599.96 and 3600 would still both read
    // 01:00:00,0 with tenths, so they get hundredths.
    const struct {
        double First, Second;
        const char *FirstText, *SecondText;
    } cases[] = {
        {121, 120, "00:02:01", "00:02:00"},
        {60, 60, "00:01:00", "00:01:00"},              // equal times read alike
        {60, 59.9, "00:01:00,0", "00:00:59,9"},
        {59.6, 60.4, "00:00:59,6", "00:01:00,4"},
        {3599.96, 3600, "00:59:59,96", "01:00:00,00"},  // the tenths alike too
        {10.0004, 10, "00:00:10", "00:00:10"},          // below a millisecond: one time
    };
    for (const auto& c : cases) {
        // One call makes both texts, because the digits of one time depend on the other.
        const auto [first, second] = TTimelineCheck::TimeTexts(c.First * Second, c.Second * Second);
        EXPECT_EQ(first, c.FirstText) << c.First << " " << c.Second;
        EXPECT_EQ(second, c.SecondText) << c.First << " " << c.Second;
    }
}

TEST(ValidateAudioSyncPoint, BoxTextsKeepTheirLineBreaks)
{
    // The dash is a null row and takes program number 3, so slide 1/4 is step 4, the first one
    // after it.
    CheckShow s("mags: 1; steps: 1/1 1/2 - 1/4");
    s.AudioFile(2, 1, 120);
    s.Function(2, 1, 1);
    const QString box = s.Check.ValidateAudioSyncPoint(4, 1, 30 * Second);
    // In the box the location stands inside the sentence and is followed by a line break, whereas
    // a report line puts it in front. The whole string is compared, so the two closing line breaks
    // count too.
    EXPECT_EQ(box.toStdString(), std::string("Auf den ersten Programm-Schritt nach einer Null-Zeile "
                                     "(Programm-Nr. 4, Audio-Spur 1)\nkann kein "
                                     "Audio-Synchronisations-Punkt gesetzt werden!\n\n"));
}

TEST(ValidateAudioSyncPoint, ZeroTimeClearsAStoredZeroAndCountsNothing)
{
    CheckShow s("mags: 1; steps: 1/1 1/2 1/3");
    s.Sync(3, 0, 0);
    // A stored zero is a valid value and differs from an empty field; without this the check for
    // clearing below would prove nothing.
    ASSERT_TRUE(s.Step(3, "AudioSyncPoint").isValid());
    EXPECT_TRUE(s.Check.ValidateAudioSyncPoint(3, 0, 0.0).isEmpty());
    EXPECT_FALSE(s.Step(3, "AudioSyncPoint").isValid());
    // Step 2 has no stored time and the track no audio. A time above zero would be refused there
    // for lack of an audio function, but zero means no sync point and skips the rules.
    EXPECT_TRUE(s.Check.ValidateAudioSyncPoint(2, 0, 0.0).isEmpty());
    EXPECT_EQ(s.Check.TimelineCheckWarningCount, 0);
    EXPECT_TRUE(s.T().RulesActive);
}

TEST(ValidateAudioSyncPoint, RefusedEditPutsTheWarningReportBackExactly)
{
    ScriptedDialogs dialogs;
    CheckShow s("mags: 1; steps: 1/1 1/2 1/3 1/4");
    s.AudioFile(2, 0, 120);
    s.Function(2, 0, 1);
    // The other track already has a sync point on step 4, so the time typed below breaks two rules
    // at once.
    s.Sync(4, 1, 10);
    s.Check.TimelineCheckWarningCount = 2;
    s.Check.TimelineCheckWarnings = "# 1: a\n# 2: b\n";
    // Beyond the track and on both tracks: two findings, both taken back.
    dialogs.Answer(mrOk, "hinter dem Ende des Audio-Tracks");
    s.Type(4, "AudioSyncPoint", 200 * Second);
    // Two findings, but one dialog: the texts are joined before they are shown.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // The finding about both tracks comes last, and the dialog text ends without the line breaks
    // that close the box text elsewhere.
    EXPECT_TRUE(dialogs.Shown()[0].Text.endsWith("(Programm-Nr. 4, Audio-Spur 0)!"));
    EXPECT_FALSE(s.Step(4, "AudioSyncPoint").isValid());
    EXPECT_EQ(s.Check.TimelineCheckWarningCount, 2);
    EXPECT_EQ(s.Check.TimelineCheckWarnings, "# 1: a\n# 2: b\n");
    EXPECT_TRUE(s.Check.Findings.empty());
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());

    // An admissible time on the same step is kept and the step before waits for it.
    s.Show.Set(4, "AudioSyncPoint_1", QVariant());
    // 20 seconds lie within the 120 of the track, and the other track no longer has a sync point
    // here.
    s.Type(4, "AudioSyncPoint", 20 * Second);
    EXPECT_DOUBLE_EQ(s.Step(4, "AudioSyncPoint").toDouble(), 20 * Second);
    EXPECT_DOUBLE_EQ(s.Step(3, "Timer").toDouble(), 0.0);
    EXPECT_EQ(s.Undo.UndoCount, 1);
}

TEST(ValidateAudioSyncPoint, SyncPointOnStepOneNeverPasses)
{
    // Step 1 is always its own start step, or has none: a sync point there is refused, so
    // the rule never touches a step before it.
    ScriptedDialogs dialogs;
    CheckShow s("mags: 1; steps: 1/1 1/2");
    s.AudioFile(1, 0, 60);
    // Code 5 starts the file as well, so it is refused like code 1 in the table above.
    s.Function(1, 0, 5);
    dialogs.Answer(mrOk, "startende oder pause-beendende");
    s.Type(1, "AudioSyncPoint", 5 * Second);
    EXPECT_FALSE(s.Step(1, "AudioSyncPoint").isValid());
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 1);
    // An accepted sync point sets the standing time of the step before to 0. Here the default must
    // remain, which shows that nothing was written.
    EXPECT_DOUBLE_EQ(s.Step(1, "Timer").toDouble(), s.Show.Settings.Timer);
}
