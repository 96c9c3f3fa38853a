/*
 * Runs the complete timeline check, or only its audio part, on small shows written as text, and
 * looks at what it reports and what it changes. A test builds the show, plants faults in its
 * steps, scripts the answers to expected questions and only then starts the check, since the
 * questions come up during the run. Errors end the run after the report; warnings do not. A run
 * without errors asks for confirmation, inserts the null rows and marks the timeline as done, and
 * a further run takes the rows out again. Two tests compare whole reports with stored texts.
 */
#include "common/CheckShow.h"

#include "common/DialogScript.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Writes magazine and slot pairs in the form the show text expects after "steps:", so {1,1},
// {1,2}, {2,1} becomes "1/1 1/2 2/1".
QString Steps(const std::vector<std::pair<int, int>>& steps)
{
    QStringList items;
    for (auto [m, s] : steps)
        items << QString("%1/%2").arg(m).arg(s);
    return items.join(' ');
}

// n steps per magazine, cycling over the first slots of each.
QString CyclingSteps(int magazines, int perMagazine, int slots)
{
    // The slot is i % slots + 1: with 50 slots, i = 49 gives slot 50 and i = 50 gives slot 1
    // again. With two or more slots, neighbouring steps never show the same slide, so the rule
    // against repeated slides stays silent.
    std::vector<std::pair<int, int>> steps;
    for (int m = 1; m <= magazines; ++m)
        for (int i = 0; i < perMagazine; ++i)
            steps.push_back({m, i % slots + 1});
    return Steps(steps);
}

// If the file can't be opened, the result is a text naming it. The comparison then fails with that
// name in its output, where an empty string would hide the cause.
QString ReadGolden(const char* name)
{
    QFile file(QStringLiteral(CARVELIN_SOURCE_DIR "/tests/reports/data/") + name);
    // Opened without QIODevice::Text, so line ends are compared as stored. The reports use plain
    // line feeds, and a golden file with CRLF would not match.
    if (!file.open(QIODevice::ReadOnly))
        return QString("missing golden file ") + name;
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(TimelineCheck, EmptyMagazineIsReportedTwiceAsErrors)
{
    ScriptedDialogs dialogs;
    // All 50 slots of magazine 2 are empty and no step uses it. That breaks two separate rules,
    // one about its content and one about its share in the timeline, hence two errors for one
    // magazine.
    CheckShow s("mags: 1 1; empty: 2/1-50; steps: 1/1 1/2");
    s.Check.TimelineCheckExecute();
    EXPECT_FALSE(s.State.TimelineCheckDone());
    EXPECT_EQ(s.Check.TimelineCheckErrorCount, 2);
    EXPECT_TRUE(s.Check.TimelineCheckErrors.contains(
        "\n# 1: Magazin-Nr. 2: Das Magazin ist leer und muss aus der Dia-Show entfernt werden!\n"));
    EXPECT_TRUE(s.Check.TimelineCheckErrors.contains(
        "\n# 2: Magazin-Nr. 2: Das Magazin steuert keine Dias zur Timeline bei und muss aus der "
        "Dia-Show entfernt werden!\n"));
    // The report kind is 1 for errors; the tests that end with warnings expect 0.
    EXPECT_EQ(s.ReportKind, 1);
    EXPECT_EQ(s.ReportCaption, "Die Timeline ist nicht in Ordnung! (2 Fehler)");
    // Errors end the action: no null rows, no undo step, no modified mark.
    EXPECT_EQ(s.T().TableTimelineHidden.RecordCount(), 2);
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());
    // The flag must be true on this early way out as well, not only after a finished run.
    EXPECT_TRUE(s.T().RulesActive);
}

TEST(TimelineCheck, Type2Values)
{
    struct Case {
        const char* field;
        QVariant value;
        bool error;
        const char* text;
    };
    const char* dissolve = "Für die Überblendzeit sind nur Vielfache von 0,5 sec möglich!";
    const char* timer = "Für die Standzeit sind nur ganzzahlige Werte von 0 sec bis 100 sec möglich!";
    const char* special = "Für die Standzeit der Einblendung/des Einfrierens sind nur die Werte 2 sec, 4 sec und 8 sec möglich!";
    const char* counter = "Für die Zahl der Flash- oder Schaukelvorgänge sind nur die Werte 1 bis 4 möglich!";
    const char* brightness = "Für die Helligkeit sind nur die Werte 0%, 80% 90% und 100% möglich!";
    // Each field has values on both sides of its rule. For Dissolve, 1.5 is three times 0.5 and
    // passes, while 1.3 is no multiple. For Timer, 12.5 fails because it is not whole and 101
    // because it is above the range.
    const Case cases[] = {
        {"Dissolve", 1.5, false, dissolve}, {"Dissolve", 1.3, true, dissolve},
        // 100 passes this rule; the projector's limit of 99,9 sec reports it with the standing times
        // (ValuesOutsideTheProjectorTypeInTheGroupOfTheirValue).
        {"Timer", 0.0, false, timer},       {"Timer", 100.0, false, timer},
        {"Timer", 12.5, true, timer},       {"Timer", 101.0, true, timer},
        {"SpecialTimer", 1, true, special}, {"SpecialTimer", 8, false, special},
        {"Counter", 5, true, counter},      {"Counter", 4, false, counter},
        {"Brightness", 85, true, brightness}, {"Brightness", 90, false, brightness},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.field, c.value.toString()).toStdString());
        ScriptedDialogs dialogs;
        CheckShow s("mags: 1; steps: 1/1 1/2 1/3", 2);
        // Gives all three steps values that projector type 2 accepts, so a finding with the tested
        // text can come only from the field changed at step 2 afterwards.
        for (int n = 1; n <= 3; ++n) {
            s.Show.Set(n, "Brightness", 100);
            s.Show.Set(n, "Dissolve", 2.0);
            s.Show.Set(n, "Timer", 5.0);
            s.Show.Set(n, "SpecialTimer", 2);
            s.Show.Set(n, "Counter", 1);
            s.Show.Set(n, "LightFunction", "0");
        }
        s.Show.Set(2, "Pause", true); // standing time 0 is a pause then
        s.Show.Set(2, c.field, c.value);
        s.Check.TimelineCheckExecute();
        EXPECT_EQ(s.Has(2, QString::fromUtf8(c.text)), c.error);
        // Has ties the finding to step 2; the count over the whole report also shows that no other
        // step is blamed and that the text isn't repeated.
        EXPECT_EQ(s.Count(QString::fromUtf8(c.text)), c.error ? 1 : 0);
    }
}

// A value outside the projector type's limits (the rule the transfer refuses by) is an error
// named with its value and range, in the group that tests the value on that type, or in the group
// after group 11 whose header stands only in a report that has such a step. One finding per step
// and value: where the group's own test reports the value, its text stands alone.
TEST(TimelineCheck, ValuesOutsideTheProjectorTypeInTheGroupOfTheirValue)
{
    const char* standing = ">> Überprüfung auf korrekte Standzeit ...";
    const char* brightness = ">> Überprüfung auf korrekte Helligkeit ...";
    const char* dissolve = ">> Überprüfung auf korrekte Überblendzeit ...";
    const char* limits = ">> Überprüfung auf Werte außerhalb der Grenzen des Projektor-Typs ...";
    const char* typeTwoTimer = "Für die Standzeit sind nur ganzzahlige Werte von 0 sec bis 100 sec möglich!";
    const char* typeTwoBrightness = "Für die Helligkeit sind nur die Werte 0%, 80% 90% und 100% möglich!";
    struct Case {
        int type;
        const char* field;
        QVariant value;
        // Stored as LightFunction of step 2, because it can change the allowed range. For type 1
        // the range is "0,0 sec oder 5,5 bis 600,0 sec" with 0, but "0,0 bis 600,0 sec" with 1.
        int light;
        const char* header;
        const char* text;
    };
    // Type 2 shows how the two tests share the work. A Timer of 100.0 is whole and not above 100,
    // so the group's own test passes it, and the limit of 99.9 reports it. 101.0 fails the own
    // test already and gets that text alone. In the same way 3.0 is a whole number but lies below
    // the lower limit of 4.0.
    const Case cases[] = {
        {1, "Timer", 4.0, 0, standing, "Standzeit 4,0 sec: Der gewählte Projektor-Typ erlaubt 0,0 sec oder 5,5 bis 600,0 sec!"},
        {0, "Timer", 3.9, 0, standing, "Standzeit 3,9 sec: Der gewählte Projektor-Typ erlaubt 0,0 sec oder 4,0 bis 600,0 sec!"},
        {2, "Timer", 3.0, 0, standing, "Standzeit 3,0 sec: Der gewählte Projektor-Typ erlaubt 0,0 sec oder 4,0 bis 99,9 sec!"},
        {2, "Timer", 100.0, 0, standing, "Standzeit 100,0 sec: Der gewählte Projektor-Typ erlaubt 0,0 sec oder 4,0 bis 99,9 sec!"},
        {1, "Timer", 700.0, 1, standing, "Standzeit 700,0 sec: Der gewählte Projektor-Typ erlaubt 0,0 bis 600,0 sec!"},
        {1, "Timer", -1.0, 0, standing, "Standzeit -1,0 sec: Der gewählte Projektor-Typ erlaubt 0,0 sec oder 5,5 bis 600,0 sec!"},
        {0, "Brightness", -1, 0, brightness, "Helligkeit -1 %: Der gewählte Projektor-Typ erlaubt 0 bis 100 %!"},
        {1, "Brightness", 111, 0, limits, "Helligkeit 111 %: Der gewählte Projektor-Typ erlaubt 0 bis 110 %!"},
        {1, "Dissolve", 0.0, 0, limits, "Überblendzeit 0,0 sec: Der gewählte Projektor-Typ erlaubt ab 0,1 sec!"},
        {2, "Dissolve", 0.0, 0, dissolve, "Überblendzeit 0,0 sec: Der gewählte Projektor-Typ erlaubt ab 0,5 sec!"},
        {0, "SpecialTimer", 10, 2, limits, "Effekt-Standzeit 10 sec: Der gewählte Projektor-Typ erlaubt 1 bis 9 sec!"},
        {1, "Counter", 10, 3, limits, "Effekt-Zähler 10: Der gewählte Projektor-Typ erlaubt 1 bis 9!"},
        // Where the group's own test reports the value, the limits add nothing.
        {2, "Timer", 101.0, 0, standing, typeTwoTimer},
        {2, "Timer", 150.0, 0, standing, typeTwoTimer},
        {2, "Timer", -1.0, 0, standing, typeTwoTimer},
        {2, "Timer", 100.5, 0, standing, typeTwoTimer},
        {2, "Timer", 0.0, 0, standing, "Die Kombination aus 'Pause' und 'Standzeit 0' ist nicht erlaubt!"},
        {0, "Brightness", 101, 0, brightness, "Für den gewählten Projektor-Typ beträgt die maximale Helligkeit 100%"},
        {2, "Brightness", 110, 0, brightness, typeTwoBrightness},
        {2, "Brightness", -1, 0, brightness, typeTwoBrightness},
        {2, "Dissolve", 0.3, 0, dissolve, "Für die Überblendzeit sind nur Vielfache von 0,5 sec möglich!"},
        {2, "SpecialTimer", 9, 2, ">> Überprüfung auf korrekten Spezial-Timer ...",
         "Für die Standzeit der Einblendung/des Einfrierens sind nur die Werte 2 sec, 4 sec und 8 sec möglich!"},
        {2, "Counter", 5, 3, ">> Überprüfung auf korrekten Spezial-Zähler ...",
         "Für die Zahl der Flash- oder Schaukelvorgänge sind nur die Werte 1 bis 4 möglich!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("type %1 %2 %3").arg(c.type).arg(c.field, c.value.toString()).toStdString());
        ScriptedDialogs dialogs;
        CheckShow s("mags: 1; steps: 1/1 1/2 1/3", c.type);
        // Neutral values come first and the two changes after them, so the planted value is the
        // only error the report can hold.
        s.UseValuesOfEveryType();
        s.Show.Set(2, "LightFunction", QString::number(c.light));
        s.Show.Set(2, c.field, c.value);
        s.Check.TimelineCheckExecute();
        const QString errors = s.Check.TimelineCheckErrors;
        const QString line = QString("# 1: Programm-Nr. 2: ") + QString::fromUtf8(c.text) + "\n";
        // Exactly one error: a value that breaks both the group's own rule and the limits must not
        // be counted twice.
        EXPECT_EQ(s.Check.TimelineCheckErrorCount, 1) << errors.toStdString();
        // Stops here if the line is missing, because its position is the start of the header
        // search below.
        ASSERT_TRUE(errors.contains(line)) << errors.toStdString();
        const qsizetype at = errors.indexOf(line);
        // Searches backwards from the finding, so it meets the header of the group the line stands
        // in. The next line cuts that header out up to its line break.
        const qsizetype header = errors.lastIndexOf(">> ", at);
        EXPECT_EQ(errors.mid(header, errors.indexOf('\n', header) - header), QString::fromUtf8(c.header));
        EXPECT_FALSE(s.State.TimelineCheckDone());
        // The group of its own comes after group 11 and only with a finding.
        const qsizetype own = errors.indexOf(QString::fromUtf8(limits));
        // indexOf gives -1 for a missing header, so the group must be present exactly when the
        // case expects its finding there.
        EXPECT_EQ(own >= 0, QString::fromUtf8(c.header) == QString::fromUtf8(limits));
        if (own >= 0) {
            EXPECT_GT(own, errors.indexOf(QString::fromUtf8(">> Überprüfung auf Licht-Sonderfunktionen beim ersten Dia")));
        }
    }
}

TEST(TimelineCheck, NullRowsCountAgainstTheHighestProgramNumber)
{
    // Only the common beginning of the message; the reason that follows it depends on how the null
    // rows are counted.
    const QString text = QString::fromUtf8(
        "Timeline-Editor: Die Zahl der Programm-Schritte in der Timeline darf nicht größer als 999 "
        "sein! ");
    {
        // Not coupled: one null row per magazine, 995 + 5 > 999.
        ScriptedDialogs dialogs;
        // Five magazines of 199 steps stay below the limit by themselves. Only the null rows that
        // finishing would add push the number over it, so the check has to count them in advance.
        CheckShow s("mags: 1 1 1 1 1; steps: " + CyclingSteps(5, 199, 50));
        s.Check.TimelineCheckExecute();
        EXPECT_EQ(s.Count(text), 1);
        EXPECT_TRUE(s.Check.TimelineCheckErrors.contains(
            "nach jedem Magazin eine Null-Zeile folgt.\n"));
    }
    {
        // Coupled (mix 10): one null row at the end, 996.
        ScriptedDialogs dialogs;
        CheckShow s("mags: 2 2 2 2 2; steps: " + CyclingSteps(5, 199, 50));
        // The other expectations rest on the magazines being coupled, so a different mix stops the
        // test here.
        ASSERT_EQ(s.T().MagTypeMix, 10);
        s.Check.TimelineCheckExecute();
        EXPECT_EQ(s.Count(text), 0);
        EXPECT_EQ(s.Check.TimelineCheckErrorCount, 0);
        EXPECT_TRUE(s.State.TimelineCheckDone());
        EXPECT_EQ(s.T().TableTimelineHidden.RecordCount(), 996);
    }
}

TEST(TimelineCheck, DistanceWarningOnlyBeyondFiftyForRolleiCoupledMagazines)
{
    const QString text = "liegen sehr weit auseinander!";
    // Absolute numbers decide. 1/12 is 12 and 2/13 is 63, a distance of 51, which warns; 2/12 is
    // 62, and a distance of exactly 50 does not.
    for (auto [slide, warned] : {std::pair{13, true}, std::pair{12, false}}) {
        ScriptedDialogs dialogs;
        CheckShow s(QString("mags: 2 2; steps: 1/12 2/%1").arg(slide));
        ASSERT_EQ(s.T().GetSlideNoAbs(1), 12);
        ASSERT_EQ(s.T().GetSlideNoAbs(2), 50 + slide);
        s.Check.TimelineCheckExecute();
        EXPECT_EQ(s.Count(text), warned ? 1 : 0) << slide;
        if (warned) {
            EXPECT_TRUE(s.Check.TimelineCheckWarnings.contains(
                "# 1: Programm-Nr. 1 und 2: Die Dias der Programm-Schritte 1 und 2 liegen sehr "
                "weit auseinander! Es besteht die Gefahr des Absturzes eines der beiden Magazine.\n"));
        }
    }
    // Other mixes never warn, but the header is written.
    ScriptedDialogs dialogs;
    // From 1/1 to 2/50 is farther than the 51 that warned above, so it is the magazine type alone
    // that keeps the list empty.
    CheckShow s("mags: 1 1; steps: 1/1 2/50");
    s.Check.TimelineCheckExecute();
    EXPECT_EQ(s.Count(text), 0);
    EXPECT_TRUE(s.Check.Findings.empty());
}

TEST(TimelineCheck, EveryRuleGroup)
{
    struct Case {
        const char* name;
        const char* show;
        int projectorType;
        // A nullptr in the table makes an empty std::function. Calling one throws, so the loop
        // tests it first.
        std::function<void(CheckShow&)> setup;
        int progNo;        // the finding's step, 0 for none, -1: no finding expected
        const char* text;  // part of the finding's line
    };
    // Cases with -1 show what lifts a rule. The same slide at steps 2 and 3 is reported at step 3,
    // but not when step 2 has LightFunction 5. Standing time 0 at step 2 is reported, but not when
    // step 3 carries a sync point; at the last step nothing can follow, so it is reported again.
    // LightFunction 2 on the first slide of magazine 2 is an error unless the magazines are
    // coupled.
    const Case cases[] = {
        {"3 mixed types", "mags: 0 3; steps: 1/1 2/1", 1, nullptr, 0,
         "Magazin-Editor: Einheits- und Rollei-Koppelmagazine sollten nicht mit LKM- und CS-Magazinen gemischt werden"},
        {"4 magazine order", "mags: 0 0; steps: 1/1 2/1 1/2", 1, nullptr, 3,
         "um höchstens +1 (aufsteigende Reihenfolge) unterscheiden!"},
        {"4 coupled back by one", "mags: 2 2; steps: 1/1 2/1 1/2", 1, nullptr, -1,
         "Magazin-Nummern zweier benachbarter"},
        {"a slot beyond the magazine's 36", "mags: 0 0; steps: 1/1 1/2 2/1 2/3", 1,
         [](CheckShow& s) { s.Show.Set(4, "SlideNo", 49); }, 4,
         "Programm-Nr. 4: Das Dia-Fach 49 gibt es im Magazin 2 nicht! Das Magazin hat 36 Dia-Fächer."},
        {"the last slot of a magazine is in it", "mags: 0 0; steps: 1/1 1/2 2/1 2/36", 1, nullptr, -1,
         "Dia-Fächer außerhalb der Magazine"},
        {"a magazine the show lacks", "mags: 0 0; steps: 1/1 1/2 2/1 2/3", 1,
         [](CheckShow& s) { s.Show.Set(4, "MagNo", 3); }, 4,
         "Programm-Nr. 4: Das Magazin 3 gibt es in der Dia-Show nicht!"},
        {"6 highest slide number", "mags: 1; steps: 1/1 1/20", 1,
         [](CheckShow& s) { s.Show.Settings.MaxSlideNoAbs = 10; }, 0,
         "Die größte Bild-Nummer (absolute Dia-Nummer) in der Timeline darf nicht größer als 10 sein!"},
        {"7 brightness type 0", "mags: 1; steps: 1/1 1/2", 0,
         [](CheckShow& s) { s.Show.Set(2, "Brightness", 101); }, 2,
         "Für den gewählten Projektor-Typ beträgt die maximale Helligkeit 100%"},
        {"7 no brightness rule for type 1", "mags: 1; steps: 1/1 1/2", 1,
         [](CheckShow& s) { s.Show.Set(2, "Brightness", 110); }, -1, "maximale Helligkeit"},
        {"8 same slide twice", "mags: 1; steps: 1/1 1/2 1/2", 1, nullptr, 3,
         "Einunddasselbe Dia befindet sich mehrmals direkt hintereinander in der Timeline!"},
        {"8 swinging", "mags: 1; steps: 1/1 1/2 1/2", 1,
         [](CheckShow& s) { s.Show.Set(2, "LightFunction", "5"); }, -1, "Einunddasselbe Dia"},
        {"9 standing time 0", "mags: 1; steps: 1/1 1/2 1/3", 1,
         [](CheckShow& s) { s.Show.Set(2, "Timer", 0.0); }, 2,
         "Die Kombination aus 'Pause' und 'Standzeit 0' ist nicht erlaubt!"},
        {"9 sync point follows", "mags: 1; steps: 1/1 1/2 1/3", 1,
         [](CheckShow& s) { s.Show.Set(2, "Timer", 0.0); s.Sync(3, 1, 5); }, -1, "Standzeit 0"},
        {"9 last step", "mags: 1; steps: 1/1 1/2 1/3", 1,
         [](CheckShow& s) { s.Show.Set(3, "Timer", 0.0); }, 3, "Standzeit 0"},
        {"10 first step", "mags: 1; steps: 1/1 1/2", 1,
         [](CheckShow& s) { s.Show.Set(1, "LightFunction", "2"); }, 1,
         "# 1: Programm-Nr. 1: Beim ersten Programm-Schritt darf keine Licht-Sonderfunktion eingetragen sein!"},
        {"10 first slide of a magazine", "mags: 1 1; steps: 1/1 2/1", 1,
         [](CheckShow& s) { s.Show.Set(2, "LightFunction", "2"); }, 2,
         "beim jeweils ersten Dia eines Magazins keine Licht-Sonderfunktion"},
        {"10 coupled magazines", "mags: 2 2; steps: 1/1 2/1", 1,
         [](CheckShow& s) { s.Show.Set(2, "LightFunction", "2"); }, -1, "Licht-Sonderfunktion"},
        {"14 start beyond the track", "mags: 1; steps: 1/1 1/2 1/3", 1,
         [](CheckShow& s) {
             // The track lasts 60 seconds and is to start at 70. Code 2 at step 3 gives it a
             // proper ending, so no question about a missing one gets in the way.
             s.AudioFile(1, 1, 60);
             s.Function(1, 1, 1);
             s.Function(3, 1, 2);
             s.Show.Set(1, "AudioStartPos_1", 70 * Second);
         },
         1, "Programm-Nr. 1, Audio-Spur 1: Die Audio-Start-Position darf nicht größer als die Audio-Track-Länge sein!"},
        {"15 two starts", "mags: 1; steps: 1/1 1/2 1/3 1/4 1/5", 1,
         [](CheckShow& s) {
             // The second start at step 2 follows the first without an ending. The finding names
             // both steps but is filed under the first of them, step 1.
             s.AudioFile(1, 0, 60);
             s.Function(1, 0, 1);
             s.Function(2, 0, 1);
             s.Function(5, 0, 2);
         },
         1, "Programm-Nr. 1 und 2, Audio-Spur 0: Die beiden Audio-Funktionen dürfen nicht nacheinander verwendet werden"},
        {"15 end of step before a rising start", "mags: 1; steps: 1/1 1/2 1/3 1/4", 1,
         [](CheckShow& s) {
             // Code 12 at step 2 is directly followed by code 3 at step 3. Here too the finding
             // belongs to the first step of the pair.
             s.AudioFile(1, 0, 60);
             s.Function(1, 0, 1);
             s.Function(2, 0, 12);
             s.Function(3, 0, 3);
             s.Function(4, 0, 2);
         },
         2, "Programm-Nr. 2, Audio-Spur 0: Bei zwei aufeinanderfolgenden Programm-Schritten darf nicht"},
        {"15 function without a file", "mags: 1; steps: 1/1 1/2 1/3 1/4", 1,
         [](CheckShow& s) {
             // Code 9 stands at step 2, but the first file of this track comes at step 3, so the
             // function has no file to act on. The message is about the timeline as a whole, which
             // is why the expected step is 0.
             s.Function(2, 1, 9);
             s.AudioFile(3, 1, 60);
             s.Function(3, 1, 1);
             s.Function(4, 1, 2);
         },
         0, "Timeline-Editor: In der Timeline gibt es Audio-Funktionen, die sich auf keine Audio-Datei beziehen!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        CheckShow s(c.show, c.projectorType);
        if (c.setup)
            c.setup(s);
        s.Check.TimelineCheckExecute();
        const QString text = QString::fromUtf8(c.text);
        if (c.progNo < 0) {
            EXPECT_EQ(s.Count(text), 0);
        } else {
            // Asks for exactly one match. On failure both reports are printed, since the rule may
            // have ended up in the other one or not at all.
            EXPECT_EQ(s.Count(text), 1) << s.Check.TimelineCheckErrors.toStdString()
                                        << s.Check.TimelineCheckWarnings.toStdString();
            EXPECT_TRUE(s.Has(c.progNo, text));
        }
        // Holds for each case, whether the run ended with errors or went on to finish the
        // timeline.
        EXPECT_TRUE(s.T().RulesActive);
    }
}

TEST(TimelineCheck, SlideFormatsFollowThePictures)
{
    ScriptedDialogs dialogs;
    // Slide 1/1 is used at steps 1 and 3, so one adapted slide has to show at both of them.
    CheckShow s("mags: 1; steps: 1/1 1/2 1/1");
    // Makes a real JPEG in memory, because the format is taken from the picture. Only its size
    // matters: 30 by 40 is higher than wide, which gives slide format 1 instead of 0.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage(30, 40, QImage::Format_RGB32).save(&buffer, "JPEG");
    s.Show.SetSlot(1, 1, "Picture", jpeg);
    dialogs.Answer(mrOk, "Es wurden 1 Dia-Formate an die entsprechenden Bild-Formate angepasst!");
    // Declines the finishing, so the adapted format is the only change left and the undo count
    // below can come from nothing else.
    s.Window.ConfirmFinishing = false;
    s.Check.TimelineCheckExecute();
    // The dialog counted one format, because the format belongs to the slide and not to the step.
    // Steps 1 and 3 both read the new value, while step 2 shows another slide and keeps 0.
    EXPECT_EQ(s.T().GetSlideFormat(TSlidePos(1, 1)), 1);
    EXPECT_EQ(s.T().GetSlideFormatOfProgNo(1), 1);
    EXPECT_EQ(s.T().GetSlideFormatOfProgNo(3), 1);
    EXPECT_EQ(s.T().GetSlideFormatOfProgNo(2), 0);
    // Cancelled finishing: the adapted formats are still one undo step.
    EXPECT_FALSE(s.State.TimelineCheckDone());
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_TRUE(s.State.DocumentModified());
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.T().GetSlideFormatOfProgNo(1), 0);
}

TEST(TimelineCheck, TerminationQuestionAddsAnUndoableEnding)
{
    ScriptedDialogs dialogs;
    CheckShow s("mags: 1; steps: 1/1 1/2 1/3 1/4 1/5");
    // The file starts at step 2, and code 9 at step 4 does not count as an ending, so the check
    // has to ask.
    s.AudioFile(2, 0, 60);
    s.Function(2, 0, 1);
    s.Function(4, 0, 9);
    s.Show.Set(1, "LightFunction", "2"); // an error: the check ends after its report
    dialogs.Answer(mrYes, "Die Audio-Datei bei Programm-Nummer 2, Audio-Spur 0 hat kein definiertes Ende!");
    s.Check.TimelineCheckExecute();
    // The answer yes writes the ending to the last step, 5. Its dissolve time comes from the
    // settings, not from another step.
    EXPECT_EQ(s.Step(5, "AudioFunction").toString(), "13");
    EXPECT_DOUBLE_EQ(s.Step(5, "AudioDissolve").toDouble(), s.Show.Settings.AudioDissolve);
    EXPECT_TRUE(s.Check.TimelineCheckWarnings.contains(
        "# 1: Programm-Nr. 2, Audio-Spur 0: die dort eingetragene Audio-Datei hat kein definiertes Ende;"));
    // The finding stays in the report text, but its count is taken back once the question was
    // answered with yes, so the text and the number differ here on purpose.
    EXPECT_EQ(s.Check.TimelineCheckWarningCount, 0);
    // The ending was written before the report of errors ended the run, and it still has to be
    // undoable.
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_TRUE(s.State.DocumentModified());
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Step(5, "AudioFunction").toString(), "0");
}

// What the audio checks change themselves belongs to the undo step of the action that ran them:
// one step of their own when the action recorded none, the action's step when it recorded one
// (TUndoAction) or while its step is open; never a step beside it.
TEST(TimelineCheck, AudioChecksAddToTheStepOfTheActionThatRanThem)
{
    ScriptedDialogs dialogs;
    CheckShow s("mags: 1; steps: 1/1 1/2 1/3 1/4 1/5 1/6");
    // Both tracks get a start without an ending, so each of them raises a question until its
    // ending is written.
    s.AudioFile(2, 0, 60);
    s.Function(2, 0, 1);
    s.AudioFile(3, 1, 60);
    s.Function(3, 1, 1);
    s.Show.Set(5, "AudioSyncPoint", 0.0); // a stored zero time, which the checks empty
    ASSERT_TRUE(s.Step(5, "AudioSyncPoint").isValid());
    // Reads the function of step 6 anew at each call, so it also shows the state after an undo or
    // redo. The field name comes from the helper because it differs by track.
    const auto ending = [&](int track) { return s.Step(6, TShowTables::AudioFieldName("AudioFunction", track)).toString(); };

    // No action: both tracks' endings and the emptied time are one step.
    dialogs.Answer(mrYes, "Programm-Nummer 2, Audio-Spur 0");
    dialogs.Answer(mrYes, "Programm-Nummer 3, Audio-Spur 1");
    s.Check.CheckAudioTracks(0, 1);
    EXPECT_EQ(ending(0), "13");
    EXPECT_EQ(ending(1), "13");
    EXPECT_FALSE(s.Step(5, "AudioSyncPoint").isValid());
    // Two endings and one emptied sync time were written by two track checks, yet a single step
    // holds them all.
    ASSERT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(ending(0), "0");
    EXPECT_EQ(ending(1), "0");
    // Undo has to bring back the stored zero itself, not just an empty field that would look much
    // the same.
    EXPECT_TRUE(s.Step(5, "AudioSyncPoint").isValid());

    // An action that recorded a step of step 1 alone: the ending at step 6 joins it.
    {
        // Has to live until the checks have run, since it is what joins their changes to the step
        // recorded inside the block.
        const TUndoAction action(s.Undo);
        // The step covers only the row the editor stands on, so moving to step 1 must come before
        // it is made. The ending at step 6 lies outside that range, and the checks have to widen
        // the recorded step to include it.
        TUndoInfo info = TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::CurrentRow);
        s.T().GotoProgStep(1, true, false);
        TUndoStep step(s.Undo, s.State, info);
        s.Show.Set(1, "SlideComment", QStringLiteral("Anfang"));
        step.Commit();
        ASSERT_EQ(s.Undo.UndoCount, 1);
        s.T().GotoProgStep(4, true, false); // the editor moved on meanwhile
        dialogs.Answer(mrYes, "Programm-Nummer 2, Audio-Spur 0");
        // The answer no leaves track 1 without an ending, which the last part of the test needs.
        dialogs.Answer(mrNo, "Programm-Nummer 3, Audio-Spur 1");
        s.Check.CheckAudioTracks(0, 1);
    }
    EXPECT_EQ(ending(0), "13");
    EXPECT_EQ(ending(1), "0");
    // The count is still 1: the ending and the emptied time went into the step with the comment,
    // and one undo below takes back all three.
    ASSERT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(ending(0), "0");
    EXPECT_TRUE(s.Step(1, "SlideComment").toString().isEmpty());
    EXPECT_TRUE(s.Step(5, "AudioSyncPoint").isValid());
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 1) << "the step keeps where it was recorded";
    // Redo has to carry the changes added later as well, not only the comment the step was made
    // for.
    ASSERT_TRUE(s.Undo.Redo());
    EXPECT_EQ(ending(0), "13");
    EXPECT_EQ(s.Step(1, "SlideComment").toString(), "Anfang");
    EXPECT_FALSE(s.Step(5, "AudioSyncPoint").isValid());

    // An open step covers them.
    {
        // This time the step is not committed until the check has run, and it names no rows of its
        // own at the start.
        TUndoStep step(s.Undo, s.State,
                       TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::ListedRows));
        dialogs.Answer(mrYes, "Programm-Nummer 3, Audio-Spur 1");
        s.Check.CheckAudioTrack(1);
        step.Commit();
    }
    EXPECT_EQ(ending(1), "13");
    ASSERT_EQ(s.Undo.UndoCount, 2);
    ASSERT_TRUE(s.Undo.Undo());
    // The second undo step holds only the ending of track 1. The one of track 0 belongs to the
    // step before and has to stay.
    EXPECT_EQ(ending(1), "0");
    EXPECT_EQ(ending(0), "13");
    // Each scripted answer must have been used; one left over would mean that an expected question
    // was never asked.
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST(TimelineCheck, AudioTrackCheckOnItsOwn)
{
    ScriptedDialogs dialogs;
    // The dash counts as step 4, so magazine 2 begins at step 5 and the second file stands on the
    // last step, 6.
    CheckShow s("mags: 1 1; steps: 1/1 1/2 1/3 - 2/1 2/2");
    s.AudioFile(2, 1, 60);
    s.Function(2, 1, 5);
    s.AudioFile(6, 1, 60);
    s.Function(6, 1, 1);
    // The next file comes at step 6; the ending stays in step 2's magazine, before its null row.
    dialogs.Answer(mrYes, "Die Audio-Datei bei Programm-Nummer 2 hat kein definiertes Ende!");
    // False although the question was answered with yes, because the finding about the two starts
    // remains.
    EXPECT_FALSE(s.Check.CheckAudioTrack(1));
    // Step 3 is the last slide of magazine 1. The file started with code 5 is ended with code 6,
    // where a start with code 1 gets 13.
    EXPECT_EQ(s.Step(3, "AudioFunction_1").toString(), "6");
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_TRUE(s.State.DocumentModified());
    // The start at step 6 follows the start at step 2 without an ending: a pair finding. The
    // termination finding stays in the list, its count is taken back.
    EXPECT_EQ(s.Check.TimelineCheckWarningCount, 1);
    EXPECT_TRUE(s.Has(2, "Programm-Nr. 2 und 6, Audio-Spur 1: Die beiden Audio-Funktionen"));
    EXPECT_TRUE(s.Has(2, "Programm-Nr. 2, Audio-Spur 1: die dort eingetragene Audio-Datei"));
    EXPECT_TRUE(s.Check.TimelineCheckWarnings.startsWith(
        "Bei der Überprüfung der Timeline wurde(n) 1 Warnung(en) festgestellt!\n\n"));
    EXPECT_EQ(s.ReportKind, 0);
    EXPECT_EQ(s.ReportCaption, "Die Timeline ist nicht in Ordnung! (1 Warnung(en))");

    // A track without audio functions: no order or termination header, the sync header only.
    s.Check.CheckAudioTrack(0);
    // Full equality shows that this run began a new report: the warnings of the other track from
    // the call before are gone.
    EXPECT_EQ(s.Check.TimelineCheckWarnings, ">> Überprüfung der Audio-Synchronisations-Punkte ...\n");
}

TEST(TimelineCheck, BothTracksKeepTheirWarningsInOneReport)
{
    ScriptedDialogs dialogs;
    CheckShow s("mags: 1 1; steps: 1/1 1/2 1/3 - 2/1 2/2");
    // Plants the same faults in both tracks, so their findings differ only in the track number.
    for (int track : {0, 1}) {
        s.AudioFile(2, track, 60);
        s.Function(2, track, 5);
        s.AudioFile(6, track, 60);
        s.Function(6, track, 1);
    }
    dialogs.Answer(mrYes, "Die Audio-Datei bei Programm-Nummer 2");
    // The same text twice, since both tracks ask about step 2 and each question uses up one
    // answer.
    dialogs.Answer(mrYes, "Die Audio-Datei bei Programm-Nummer 2");
    EXPECT_FALSE(s.Check.CheckAudioTracks(0, 1));
    // Track 2's check does not start a new list: track 1's finding stays in the same report.
    EXPECT_TRUE(s.Has(2, "Programm-Nr. 2 und 6, Audio-Spur 0: Die beiden Audio-Funktionen"));
    EXPECT_TRUE(s.Has(2, "Programm-Nr. 2 und 6, Audio-Spur 1: Die beiden Audio-Funktionen"));
    // One finding for each track about the two starts. The findings about the missing endings are
    // not counted, as both were answered with yes.
    EXPECT_EQ(s.Check.TimelineCheckWarningCount, 2);
    EXPECT_EQ(s.ReportCaption, "Die Timeline ist nicht in Ordnung! (2 Warnung(en))");
}

TEST(TimelineCheck, CheckTwiceFinishesThenTakesTheNullRowsOut)
{
    ScriptedDialogs dialogs;
    // Three magazines of 10 steps make 30; each then gets a null row, which gives 33.
    CheckShow s("mags: 1 1 1; steps: " + CyclingSteps(3, 10, 30));
    // The settings for a null row are kept with its magazine while the row doesn't exist. They
    // have to turn up at step 22, the row that closes magazine 2.
    s.Show.SetMagazine(2, "NullRowCut", true);
    s.Show.SetMagazine(2, "NullRowDissolve", 4.0);
    // Step 21 shows the first slide of magazine 3. Two null rows are inserted before it, so the
    // same slide is at step 23 afterwards.
    s.T().GotoProgStep(21, true, false);
    s.Check.TimelineCheckExecute();
    EXPECT_TRUE(s.State.TimelineCheckDone());
    EXPECT_EQ(s.T().TableTimelineHidden.RecordCount(), 33);
    // Each null row pushes back what follows: 10 + 1 = 11, 20 + 2 = 22 and 30 + 3 = 33. Each
    // belongs to the magazine it closes.
    for (auto [p, m] : {std::pair{11, 1}, std::pair{22, 2}, std::pair{33, 3}}) {
        EXPECT_TRUE(s.T().IsNullRow(p)) << p;
        EXPECT_EQ(s.T().GetMagNoOfProgNo(p), m) << p;
    }
    EXPECT_TRUE(s.T().GetCut(22));
    EXPECT_DOUBLE_EQ(s.T().GetDissolve(22), 4.0);
    EXPECT_EQ(s.T().GetSlideNoOfProgNo(12), 1);
    EXPECT_EQ(s.T().GetMagNoOfProgNo(12), 2);
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 23); // the same slide as before
    ASSERT_EQ(s.Notices.size(), 1);
    EXPECT_EQ(s.Notices[0], "Die Timeline ist in Ordnung!\n(0 Fehler, 0 Warnungen)");
    EXPECT_EQ(s.NoticeKind, 0);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_TRUE(s.State.DocumentModified());
    EXPECT_FALSE(s.Check.TimelineCheckRunning);

    // Changes the null row itself, not the magazine, to see whether the value survives when the
    // row is taken out.
    s.Show.Set(22, "Cut", false);
    s.Check.TimelineCheckExecute();
    EXPECT_FALSE(s.State.TimelineCheckDone());
    EXPECT_EQ(s.T().TableTimelineHidden.RecordCount(), 30);
    // Before the row goes, its value is written back to the magazine, which held true until now.
    // Otherwise the next finished timeline would bring back the old setting.
    EXPECT_FALSE(s.T().TableMagazineHidden.Lookup("MagNo", 2, "NullRowCut").toBool());
    EXPECT_EQ(s.Notices.back(), "Die Null-Zeilen wurden aus der Timeline entfernt!");
    EXPECT_EQ(s.Undo.UndoCount, 2);
    // Taking the rows out is an undo step of its own, so one undo leads back to the finished
    // timeline with 33 steps.
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.T().TableTimelineHidden.RecordCount(), 33);
}

TEST(TimelineCheck, CancelledFinishingLeavesTheTimelineOpen)
{
    ScriptedDialogs dialogs;
    // This mix of magazines brings a warning in EveryRuleGroup, so there is something in the
    // report to be cleared.
    CheckShow s("mags: 0 3; steps: 1/1 2/1");
    s.Window.ConfirmFinishing = false;
    s.Check.TimelineCheckExecute();
    EXPECT_FALSE(s.State.TimelineCheckDone());
    // Cancelling empties the count and the text; no warnings may remain from a run that was given
    // up.
    EXPECT_EQ(s.Check.TimelineCheckWarningCount, 0);
    EXPECT_TRUE(s.Check.TimelineCheckWarnings.isEmpty());
    EXPECT_EQ(s.T().TableTimelineHidden.RecordCount(), 2);
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());
    EXPECT_TRUE(s.T().RulesActive);
}

// ==== golden texts ===========================================================================

TEST(TimelineCheckReport, ErrorsOfASmallShow)
{
    ScriptedDialogs dialogs;
    // The order of steps already holds faults: steps 2 and 3 show the same slide, step 5 goes back
    // from magazine 2 to magazine 1, and magazine 3 is empty and unused.
    CheckShow s("mags: 0 1 0; empty: 3/1-36; steps: 1/1 1/2 1/2 2/1 1/3 2/2 2/3");
    s.Show.Set(1, "LightFunction", "2");
    s.Show.Set(4, "Timer", 0.0);
    s.Show.Set(6, "LightFunction", "3");
    s.AudioFile(6, 0, 60);
    s.Function(6, 0, 1);
    // The stop position of 70 seconds lies beyond the 60 of the track.
    s.Show.Set(6, "AudioStopPos", 70 * Second);
    s.Function(7, 0, 6);
    s.Check.TimelineCheckExecute();
    // Compares the complete text, so the headers, the order of the groups and the running numbers
    // are fixed too. A changed wording of any message in it needs the golden file changed as well.
    EXPECT_EQ(s.Check.TimelineCheckErrors, ReadGolden("timeline_check_errors.txt"));
    // Takes the number from the counter, so this shows only that caption and counter agree.
    EXPECT_EQ(s.ReportCaption, QString("Die Timeline ist nicht in Ordnung! (%1 Fehler)")
                                   .arg(s.Check.TimelineCheckErrorCount));
}

TEST(TimelineCheckReport, WarningsOfASmallShow)
{
    ScriptedDialogs dialogs;
    // Two jumps are too wide for coupled magazines: 1/3 to 2/30 goes from 3 to 80, and 2/31 to 1/4
    // from 81 back to 4, both a distance of 77.
    CheckShow s("mags: 2 2; steps: 1/1 1/2 1/3 2/30 2/31 1/4 1/5 1/6");
    s.AudioFile(2, 0, 90);
    s.Function(2, 0, 5);
    s.Function(3, 0, 14);
    s.Function(4, 0, 8);
    s.Sync(6, 0, 20);
    // Ten seconds at step 7 after twenty at step 6: the times on one file run backwards.
    s.Sync(7, 0, 10);
    s.AudioFile(5, 1, 30);
    s.Function(5, 1, 1);
    s.Show.Set(5, "AudioStartPos_1", 40 * Second);
    // Both questions are answered with no, so the missing endings stay and their findings keep
    // their count.
    dialogs.Answer(mrNo, "Die Audio-Datei bei Programm-Nummer 2, Audio-Spur 0 hat kein definiertes Ende!");
    dialogs.Answer(mrNo, "Die Audio-Datei bei Programm-Nummer 5, Audio-Spur 1 hat kein definiertes Ende!");
    s.Check.TimelineCheckExecute();
    // Warnings alone do not stop the check: the timeline is finished and marked as done in spite
    // of them.
    EXPECT_TRUE(s.State.TimelineCheckDone());
    EXPECT_EQ(s.Check.TimelineCheckWarnings, ReadGolden("timeline_check_warnings.txt"));
    EXPECT_EQ(s.ReportKind, 0);
    ASSERT_EQ(s.Notices.size(), 1);
    EXPECT_EQ(s.Notices[0], QString("Die Timeline ist nicht in Ordnung!\n(0 Fehler, %1 Warnungen)")
                                .arg(s.Check.TimelineCheckWarningCount));
    // The notice kind is 2 when there are warnings; the run without findings above expects 0.
    EXPECT_EQ(s.NoticeKind, 2);
}
