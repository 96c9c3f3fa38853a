// The show's start and steps without the window: the start-number checks, what a start and a
// step send to the simulated projector (which runs the stored program on a manual clock), the
// halt on a null row, the restart point, live mode, the brightness values and the
// magazine-change decisions.

#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "app/Clock.h"
#include "app/SettingsStore.h"
#include "model/DocumentState.h"
#include "projector/ProgramLine.h"
#include "projector/RemoteControl.h"
#include "projector/Serial.h"
#include "projector/ShowStepping.h"
#include "projector/SteppingLink.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One object plays both view interfaces, so what the stepping and the remote control do to the
// window ends up in the same fields. Plain members serve as canned answers that a test sets
// beforehand, the others record what was called, and nothing here draws or waits.
class TSteppingView : public TShowSteppingView, public TRemoteControlView {
public:
    TStartNumberEdits StartEdits() override { return Edits; }
    void SetStartEdits(const TStartNumberEdits& edits) override { Edits = edits; }
    void ToggleCompactView() override { ++CompactToggles; }
    void ShowStatus(std::optional<int> p, std::optional<int> m, std::optional<int> s) override
    {
        // An absent number is stored as -1, while the field starts out as -2. A test can therefore
        // tell edits that were cleared from a status that was never shown.
        Status = {p.value_or(-1), m.value_or(-1), s.value_or(-1)};
    }
    QString ElapsedText() override { return Elapsed; }
    void SetElapsedText(const QString& text) override { Elapsed = text; }
    void StopMainTimer() override { MainTimer = false; }
    void StartMainTimer() override { MainTimer = true; }
    bool ShowDialogMagazineChange() override { return DialogOption; }
    bool ShowHintMagazineChange() override { return HintOption; }
    bool GraphHasLightCurves() override { return Curves; }
    void GraphSelectStep(int n) override { Selected.push_back(n); }
    bool AudioPlayerVisible() override { return PlayerVisible; }
    void ResetLastExecutedStep(int track) override { Calls << QStringLiteral("reset %1").arg(track); }
    // The start time within the track is dropped; the log keeps just the step and the track.
    void StartTrackAtStep(int n, int track, double) override { Calls << QStringLiteral("start %1 %2").arg(n).arg(track); }
    void ExecuteAudioFunction(int n, int track) override { Calls << QStringLiteral("execute %1 %2").arg(n).arg(track); }
    std::optional<double> TrackRestartPosition(int track) override { return Positions[track]; }
    void SetTrackRestartPosition(int track, double seconds) override { RestartPositions[track] = seconds; }
    void TickerMagazineMarks(bool pending, bool detach) override { Marks = {pending, detach}; }
    void TickerStartFromPCOnly(bool on) override { StartFromPCOnly = on; }
    void ShowMagazineChange(const QString& label, const QString& clip) override { Prompt = label + u'|' + clip; }
    // Closing leaves the word "closed" behind instead of an empty string, so an empty Prompt after
    // a clear() proves that neither showing nor closing was called.
    void CloseMagazineChange() override { Prompt = QStringLiteral("closed"); }
    void ProcessMessages() override {}

    TStartNumberEdits Edits;
    int CompactToggles = 0;
    std::array<int, 3> Status{-2, -2, -2};
    QString Elapsed = QStringLiteral("00:00:00");
    bool MainTimer = true, DialogOption = false, HintOption = false, Curves = true, PlayerVisible = false;
    std::vector<int> Selected;
    QStringList Calls;
    // What the player reports and what is handed back to it are kept apart, so a test can see a
    // restart set a track's position without it mixing with the value that was read.
    std::optional<double> Positions[2];
    double RestartPositions[2] = {0, 0};
    std::pair<bool, bool> Marks{false, false};
    bool StartFromPCOnly = false;
    QString Prompt;
};

// Fills just the fields that belong to the given kind and leaves the others as constructed. The
// second number counts for MagSlideNo alone: Edits(MagSlideNo, 2, 3) means magazine 2, slot 3.
TStartNumberEdits Edits(TStartNumberKind kind, std::optional<int> a, std::optional<int> b = std::nullopt)
{
    TStartNumberEdits e;
    e.Kind = kind;
    switch (kind) {
    case TStartNumberKind::ProgNo: e.ProgNo = a; break;
    case TStartNumberKind::MagNo: e.MagNo = a; break;
    case TStartNumberKind::MagSlideNo: e.MagSlideMagNo = a; e.MagSlideSlideNo = b; break;
    case TStartNumberKind::SlideNoAbs: e.SlideNoAbs = a; break;
    }
    return e;
}

// A checked show of ten steps over two 50-slot magazines; steps 5 and 10 are null rows.
class ShowStepping : public ::testing::Test, protected TSteppingLink {
protected:
    // The step numbers used in the tests follow from this string: 1/1 to 1/4 are steps 1 to 4, the
    // first "-" is step 5, 2/1 to 2/4 are steps 6 to 9 and the last "-" is step 10. Inserting a
    // step shifts the numbers expected further down.
    TShowFixture show{QStringLiteral("mags: 1 1; steps: 1/1 1/2 1/3 1/4 - 2/1 2/2 2/3 2/4 -"), 0};
    TDocumentState document;
    TSteppingView view;
    // Members are built in the order of their declaration, so the show and the document must stand
    // above this line and the stepping, which takes rc, below it.
    TRemoteControl rc{remote, show.Settings, show.Tables, document};
    TShowStepping stepping{rc, restart};

    // Leaves a checked program that is ready to start, but no projector yet. Tests that look at
    // the command traffic call Connect themselves; the restart, preview and magazine window tests
    // do without it.
    void SetUp() override
    {
        SetUpLink();
        rc.View.Set(&view);
        stepping.View.Set(&view);
        stepping.Clock = &clock;
        document.SetDocumentOpen(true);
        document.SetTimelineCheckDone(true);
        remote.Mode = rmProgram;
        remote.ShowState = stReady;
        // Set by hand, so it must agree with the number of steps in the show string and with the
        // 10 that Connect passes on.
        remote.ProgStepCount = 10;
    }

    // The simulator as a projector of this type, on a manual clock, with the show's program
    // stored in it.
    void Connect(int type, const QStringList& more = {})
    {
        show.Settings.ProjectorType = TProjectorType(type);
        // The lambda is asked for the line of a step by its number and takes the slide from the
        // show's tables, so the stored program and the tables name the same slides.
        ConnectWithProgram(
            type, 10,
            [this](int n) {
                TProgramLineFields f;
                f.Step = n;
                f.SlideNoAbs = show.Tables.GetSlideNoAbs(n);
                // Dissolve and timer count in tenths of a second: 2.5 s and 5.5 s, which makes 8 s
                // a step. The times passed to sim.Advance in the tests are worked out from these
                // two values.
                f.Dissolve = 25;
                f.Timer = 55;
                return f;
            },
            more);
    }
    QStringList Sent() const { return SentCommands(monitor); }
    // Leaves out the status queries that Sent() keeps. Most tests compare this list, so that the
    // number of queries in between does not matter to them.
    QStringList Commands() const { return SentCommands(monitor, false); }
};

TEST(ShowSteppingValues, BrightnessCommandValues)
{
    // Type 0 scales to 255: 85 % gives 216.75, rounded to 217. Type 1 has 232 at 100 % and reaches
    // 255 at 110 %. Type 2 knows four levels with their limits at 75, 85 and 95 %, and the row
    // with factor 0.0 still expects level 3, unlike the same row for the other two types.
    const struct {
        int type, percent;
        double factor;
        int value;
    } cases[] = {
        {0, 100, 1.0, 255}, {1, 100, 1.0, 232}, {2, 100, 1.0, 3}, {2, 74, 1.0, 0}, {2, 75, 1.0, 1},
        {2, 84, 1.0, 1},    {2, 85, 1.0, 2},    {2, 94, 1.0, 2},  {2, 95, 1.0, 3}, {1, 110, 1.0, 255},
        {0, 85, 1.0, 217},  {0, 100, 0.0, 0},   {1, 100, 0.0, 0}, {2, 100, 0.0, 3}, {0, 40, 1.0, 102},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrightnessCommandValue(std::uint8_t(c.type), c.percent, c.factor), c.value)
            << "type " << c.type << " " << c.percent << " % factor " << c.factor;
}

TEST(ShowSteppingValues, MagazineChangeDecisions)
{
    using P = TMagazineChangePrompt;
    // The columns go into the decision's input one by one: magazine, number of magazines, absolute
    // slide, lowest slide still to come, steps left and whether the magazines are coupled. The
    // slot is the absolute slide modulo 50, so slide 65 is slot 15 and slide 80 is slot 30, the
    // two ends of the range for removing. In the rows with slide 45, 70 lies 25 ahead and gives no
    // prompt, while 60 lies 15 ahead and still does.
    const struct {
        int m, M, a, low, k;
        bool coupled;
        P prompt;
    } cases[] = {
        // 50-slot magazines: the add prompt from slide 40 on (mod 50) or with three steps left.
        {1, 2, 39, 40, 10, false, P::None},
        {1, 2, 40, 41, 10, false, P::Add},
        {1, 2, 49, 50, 10, false, P::Add},
        {1, 2, 20, 21, 3, false, P::Add},
        {1, 2, 20, 21, 4, false, P::None},
        {2, 2, 95, 96, 1, false, P::None},     // the last magazine never
        {2, 2, 95, 96, 1, true, P::None},
        {1, 2, 45, 70, 10, false, P::None},    // the next slides lie far ahead
        {1, 2, 45, 60, 10, false, P::Add},     // exactly 15 ahead
        // The remove prompt: coupled, not magazine 1, slot 15..30 of 50.
        {2, 3, 65, 66, 10, true, P::Remove},
        {2, 3, 80, 81, 10, true, P::Remove},
        {2, 3, 81, 82, 10, true, P::None},
        {2, 3, 64, 65, 10, true, P::None},
        {1, 3, 20, 21, 10, true, P::None},     // magazine 1 never
        {2, 3, 70, 71, 10, false, P::None},    // not coupled never
    };
    for (const auto& c : cases) {
        TMagazineChangeInput in;
        in.MagNo = c.m;
        in.MagazineCount = c.M;
        in.SlideNoAbs = c.a;
        in.SlotCount = 50;
        in.LowestAfter = c.low;
        in.StepsLeft = c.k;
        in.Coupled = c.coupled;
        const TMagazineChangeDecision d = DecideMagazineChange(in);
        // Names the row in a failure message, since all rows run through the same expectations.
        SCOPED_TRACE(testing::Message() << "m " << c.m << " a " << c.a << " k " << c.k << " coupled " << c.coupled);
        EXPECT_EQ(d.Prompt, c.prompt);
        // The two marks follow from the prompt: pending goes with Add, detach with Remove, and
        // None must leave both off.
        EXPECT_EQ(d.MagazineChangePending, c.prompt == P::Add);
        EXPECT_EQ(d.DetachOldMagazine, c.prompt == P::Remove);
        if (c.prompt == P::Add) {
            EXPECT_EQ(d.Label, c.coupled ? QStringLiteral("Bitte neues Magazin ankoppeln!")
                                         : QStringLiteral("Bitte Magazinwechsel vorbereiten!"));
            EXPECT_EQ(d.Clip, QStringLiteral("VRC\\AVI\\AddMagazine.avi"));
        } else if (c.prompt == P::Remove) {
            EXPECT_EQ(d.Label, QStringLiteral("Bitte altes Magazin abkoppeln!"));
            EXPECT_EQ(d.Clip, QStringLiteral("VRC\\AVI\\RemoveMagazine.avi"));
        }
    }
}

// The refused numbers follow from the fixture's show: steps 5 and 10 are null rows, step 11 does
// not exist, there are two magazines, no step uses slot 1/5 and none shows absolute slide 7. An
// empty edit is refused with the same message as a wrong number.
TEST_F(ShowStepping, InvalidStartNumbersSendNothing)
{
    Connect(0);
    const struct {
        TStartNumberEdits edits;
        const char* text;
    } cases[] = {
        {Edits(TStartNumberKind::ProgNo, std::nullopt), "Ungültige Programm-Nummer!"},
        {Edits(TStartNumberKind::ProgNo, 5), "Ungültige Programm-Nummer!"},
        {Edits(TStartNumberKind::ProgNo, 10), "Ungültige Programm-Nummer!"},
        {Edits(TStartNumberKind::ProgNo, 11), "Ungültige Programm-Nummer!"},
        {Edits(TStartNumberKind::MagNo, 3), "Ungültige Magazin-Nummer!"},
        {Edits(TStartNumberKind::MagNo, std::nullopt), "Ungültige Magazin-Nummer!"},
        {Edits(TStartNumberKind::MagSlideNo, 1, 5), "Ungültige Magazin- und/oder Dia-Nummer!"},
        {Edits(TStartNumberKind::MagSlideNo, 1, std::nullopt), "Ungültige Magazin- und/oder Dia-Nummer!"},
        {Edits(TStartNumberKind::SlideNoAbs, 7), "Ungültige Dia-Nummer absolut!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        view.Edits = c.edits;
        // The log is emptied per case, because the switch to PC mode goes out again with each
        // attempt and the comparison below covers the whole list.
        monitor.clear();
        // A new script per case keeps an answer from one case out of the next.
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QString::fromUtf8(c.text));
        stepping.GoNext();
        // Only the PC-mode switch before the check went out.
        EXPECT_EQ(Commands(), (QStringList{"PE", "MOT"}));
        // A refused start must leave the show ready, so that the user can correct the number and
        // try again.
        EXPECT_EQ(remote.ShowState, stReady);
    }
}

TEST_F(ShowStepping, StartSendsBrightnessAndStepAndShowsTheStatus)
{
    Connect(0);
    view.Edits = Edits(TStartNumberKind::ProgNo, 3);
    // From the ready state GoNext starts the show at the number in the edits; once the show runs,
    // the same call moves on by one step.
    stepping.GoNext();
    // The status query decides the PC-mode switch; after "GZ:" the status is checked before "AZ".
    EXPECT_EQ(Commands(), (QStringList{"PE", "MOT", "SL:217", "GZ:003", "AZ"}));
    const QStringList sent = Sent();
    EXPECT_EQ(sent.first(), QStringLiteral("Projektor-Status?"));
    // Looks at the entry directly before "AZ", because a status query somewhere earlier would not
    // prove that the projector was asked after "GZ:".
    EXPECT_EQ(sent.at(sent.indexOf(QStringLiteral("AZ")) - 1), QStringLiteral("Projektor-Status?"));
    EXPECT_EQ(remote.ShowState, stRunning);
    EXPECT_EQ(remote.ProgNo, 3);
    EXPECT_TRUE(remote.PriorEnabled);
    EXPECT_EQ(view.Status, (std::array<int, 3>{3, 1, 3}));
    // No brightness without the link.
    remote.Connected = false;
    monitor.clear();
    stepping.SendBrightness(100);
    EXPECT_TRUE(monitor.isEmpty());
    remote.Connected = true;
    // The start switches the compact view once. This has to be checked before the loop below,
    // which starts the show three more times.
    EXPECT_EQ(view.CompactToggles, 1);
    // Step 3's slide stands in the gate once its dissolve (2.5 s) is over.
    sim.Advance(2500);
    EXPECT_EQ(sim.Report().SlideNoAbs, 3);

    // The other kinds find their steps: magazine 2 is step 6, slot 2/3 step 8, step 2's slide step 2.
    for (const auto& [edits, step] :
         {std::pair{Edits(TStartNumberKind::MagNo, 2), 6}, std::pair{Edits(TStartNumberKind::MagSlideNo, 2, 3), 8},
          std::pair{Edits(TStartNumberKind::SlideNoAbs, show.Tables.GetSlideNoAbs(2)), 2}}) {
        // Without this the show would still be running from the start before, and GoNext would
        // step on instead of reading the new edits.
        remote.ShowState = stEnded;
        view.Edits = edits;
        stepping.GoNext();
        EXPECT_EQ(remote.ProgNo, step);
    }
}

// A stored global brightness above what the steps allow goes out as the bound (every step of
// 85 % on type 0: 1,17), as the windows show it; the stored factor stays.
TEST_F(ShowStepping, TheBrightnessGoesOutWithTheFactorTheWindowsShow)
{
    Connect(0);
    show.Settings.GlobalBrightness = 5.0;
    view.Edits = Edits(TStartNumberKind::ProgNo, 3);
    stepping.GoNext();
    // 85 % times the bound 1.17 is 99.45 %, and that of 255 is 253.6, sent as 254. The unlimited
    // factor 5.0 would lie far above the range, and an unrounded bound of 1/0.85 would give 255.
    EXPECT_EQ(Commands(), (QStringList{"PE", "MOT", "SL:254", "GZ:003", "AZ"}));
    EXPECT_EQ(show.Settings.GlobalBrightness, 5.0);
    monitor.clear();
    // A factor below the bound is used as it is: 85 % times 0.5 is 42.5 %, of 255 that is 108.4,
    // sent as 108.
    show.Settings.GlobalBrightness = 0.5;
    stepping.SendBrightness(85);
    EXPECT_EQ(Commands(), QStringList{"SL:108"});
}

TEST_F(ShowStepping, StartAtAnEmbeddedStepStartsAtTheEmbeddingOne)
{
    show.Set(3, QStringLiteral("LightFunction"), 3); // "Blinken" inside step 2's "Normale Überblendung"
    view.Edits = Edits(TStartNumberKind::ProgNo, 3);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QStringLiteral("\"eingebetteten\" Licht-Sonderfunktion"));
    stepping.GoNext();
    // ASSERT rather than EXPECT, because the next line reads the first dialog and must not run on
    // an empty list.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Type, mtInformation);
    EXPECT_EQ(remote.ProgNo, 2);
    // The edit is rewritten too, so the window shows the step at which the show really started.
    EXPECT_EQ(view.Edits.ProgNo, 2);
    EXPECT_EQ(remote.ShowState, stRunning);
}

// The prompt depends on the start step and the magazines: step 1 asks for magazine 1, step 6 is
// the first of magazine 2 and names the old and the new one, and with "2 2" the same step asks for
// magazine 1. Without the link or with the option off there is no prompt, yet the show starts all
// the same.
TEST_F(ShowStepping, MagazinePromptsAtTheStart)
{
    const struct {
        const char* mags;
        int start;
        bool connected, option;
        const char* text;  // nullptr: no prompt
    } cases[] = {
        {"1 1", 1, true, true, "Bitte Magazin-Nr. 1 ansetzen!"},
        {"1 1", 6, true, true,
         "Bitte das alte Magazin (Nr. 1) abnehmen und das nächste Magazin (Nr. 2) ansetzen!"},
        {"2 2", 6, true, true, "Bitte Magazin-Nummer 1 ansetzen, mit der vorderen Fokus-Taste"},
        {"1 1", 1, false, true, nullptr},
        {"1 1", 1, true, false, nullptr},
    };
    Connect(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mags << " " << c.start);
        // Rebuilds the tables with the same ten steps and changes just the magazines, so the start
        // numbers of the cases keep their meaning.
        TShowBuilder(show.Tables).Build(QStringLiteral("mags: %1; steps: 1/1 1/2 1/3 1/4 - 2/1 2/2 2/3 2/4 -")
                                            .arg(QLatin1String(c.mags)));
        remote.Connected = c.connected;
        // Each case ends with a running show; back to ready, GoNext is a start again and not a
        // step.
        remote.ShowState = stReady;
        view.HintOption = c.option;
        view.Edits = Edits(TStartNumberKind::ProgNo, c.start);
        ScriptedDialogs dialogs;
        if (c.text)
            dialogs.Answer(mrOk, QString::fromUtf8(c.text));
        stepping.GoNext();
        // The count also catches a prompt in the cases that expect none.
        EXPECT_EQ(dialogs.Shown().size(), c.text ? 1u : 0u);
        EXPECT_EQ(remote.ShowState, stRunning);
    }
}

TEST_F(ShowStepping, StepsSendBrightnessAheadAndHaltOnANullRow)
{
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        // On the second pass the simulator of the first type is still up and must be stopped
        // before Connect brings up the other one.
        if (sim.DevicePath().size())
            sim.Stop();
        Connect(type);
        // Step 6 now differs in brightness from the steps before it, so a command for it can be
        // told from one for step 4 or 5.
        show.Set(6, QStringLiteral("Brightness"), 90);
        remote.ShowState = stReady;
        view.Edits = Edits(TStartNumberKind::ProgNo, 3);
        view.PlayerVisible = true;
        show.Set(4, QStringLiteral("AudioFunction"), 11); // at the end of step 4 on track 0
        stepping.GoNext();
        ASSERT_EQ(remote.ProgNo, 3);
        monitor.clear();

        // Step 4 has the same brightness: no "SL:".
        stepping.GoNext();
        EXPECT_EQ(Commands(), (QStringList{"BV", "AZ"}));
        EXPECT_EQ(remote.ProgNo, 4);
        EXPECT_EQ(remote.PrevProgNo, 3);

        // From step 4 the brightness goes to step 6 across the null row; the projector halts on it.
        monitor.clear();
        // Emptied so that the list compared below holds just what this one step asked of the
        // player, not what the start and the step before it did.
        view.Calls.clear();
        // Set to magazine 1 on purpose: the expected magazine 2 further down can then come only
        // from the refill at the halt.
        view.Edits = Edits(TStartNumberKind::MagNo, 1);
        stepping.GoNext();
        // The conversion has its own table test above, so its result can serve as the expected
        // value here. The command carries it padded to three digits.
        const int expected = BrightnessCommandValue(std::uint8_t(type), 90, 1.0);
        EXPECT_EQ(Commands(), (QStringList{QStringLiteral("SL:%1").arg(expected, 3, 10, QLatin1Char('0')), "BV", "AZ"}));
        // Remembers whose brightness has already gone out: step 6, although the show now stands on
        // step 5.
        EXPECT_EQ(remote.NextBrightnessProgNo, 6);
        EXPECT_EQ(remote.ProgNo, 5);
        EXPECT_TRUE(remote.HaltedAtNullRow);
        EXPECT_TRUE(view.MainTimer);
        // The tables' current row moves along to the null row, so the editor and the projector
        // point at the same step.
        EXPECT_EQ(show.Tables.GetCurrentProgNo(true), 5);
        // The checked kind is filled from the step after the null row: magazine 2.
        EXPECT_EQ(view.Edits, Edits(TStartNumberKind::MagNo, 2));
        EXPECT_EQ(view.Calls, (QStringList{"execute 4 0"}));

        // Prior at step 1 sends no brightness.
        remote.ProgNo = 1;
        monitor.clear();
        stepping.GoPrior();
        // The first command must already be "BR"; a brightness sent ahead would stand before it.
        // value(0) yields an empty string on an empty list, so a missing command fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(Commands().value(0), QStringLiteral("BR"));
        EXPECT_FALSE(remote.PriorEnabled);
    }
}

TEST_F(ShowStepping, TheRunMovesOnInTheProjector)
{
    Connect(0);
    view.Edits = Edits(TStartNumberKind::ProgNo, 1);
    stepping.GoNext();
    ASSERT_EQ(remote.ProgNo, 1);
    // 2.5 s dissolve and 5.5 s standing time a step: after 8 s the projector shows step 2, and
    // the run halts on the null row after step 4.
    sim.Advance(8000);
    EXPECT_EQ(serial.QueryProgNo(), 2);
    // Held while paused.
    serial.SendCommand(QByteArrayLiteral("ST"));
    // Longer than two whole steps of 8 s, so a timer that went on during the pause would show up
    // in the step number.
    sim.Advance(20000);
    EXPECT_EQ(serial.QueryProgNo(), 2);
    serial.SendCommand(QByteArrayLiteral("WE"));
    // Three times 8 s lead from step 2 to 3, to 4 and onto the null row 5, where the run halts.
    sim.Advance(3 * 8000);
    // On the null row the projector answers 0, while the report below still has slide 4 as the
    // last one shown.
    EXPECT_EQ(serial.QueryProgNo(), 0);
    EXPECT_EQ(sim.Report().SlideNoAbs, 4);
}

TEST_F(ShowStepping, RestartPointIsStoredAndReadBack)
{
    // The running state is set by hand; storing the restart point needs no projector.
    remote.ShowState = stRunning;
    remote.ProgNo = 4;
    view.Positions[0] = 12.3456;
    view.Elapsed = QStringLiteral("00:01:30");
    stepping.ShowProgramStatus(4, false);
    EXPECT_EQ(view.Status, (std::array<int, 3>{4, 1, 4}));
    QString text;
    ASSERT_TRUE(store.ReadString(QStringLiteral("LastAudioPlayerPosition_0"), text));
    // Positions are stored in whole milliseconds and cut off, not rounded: 12.3456 s becomes
    // 12345. A track without a position is stored as -1 s, hence the -1000 below.
    EXPECT_EQ(text, QStringLiteral("12345"));
    ASSERT_TRUE(store.ReadString(QStringLiteral("LastAudioPlayerPosition_1"), text));
    EXPECT_EQ(text, QStringLiteral("-1000"));

    // Within the second the file is not rewritten; reading writes what is pending first.
    stepping.ShowProgramStatus(6, false);
    ASSERT_TRUE(store.ReadString(QStringLiteral("LastCorrectProgNo"), text));
    EXPECT_EQ(text, QStringLiteral("4"));
    EXPECT_TRUE(restart.Pending());
    const TRestartPoint p = stepping.ReadRestartPoint();
    EXPECT_EQ(p.ProgNo, 6);
    EXPECT_DOUBLE_EQ(p.Positions[0], 12.345);
    EXPECT_DOUBLE_EQ(p.Positions[1], -1.0);
    // The elapsed time is a fraction of a day; times 86400 it is seconds again, and 00:01:30 makes
    // 90. The tolerance covers the division.
    EXPECT_NEAR(p.Elapsed * 86400.0, 90.0, 1e-6);
    // A full second after the last write the limit is over, so step 7 goes into the file at once.
    clock.AdvanceMs(1000);
    stepping.ShowProgramStatus(7, false);
    EXPECT_FALSE(restart.Pending());

    // Running at 0: the editor's step, the magazine of the step before, slide 0, nothing stored.
    show.Tables.GotoProgStep(8, true, false);
    stepping.ShowProgramStatus(0, false);
    EXPECT_EQ(view.Status, (std::array<int, 3>{8, 2, 0}));
    EXPECT_FALSE(restart.Pending());
    // Paused: where the projector stands, as while running.
    remote.ShowState = stPaused;
    stepping.ShowProgramStatus(3, false);
    EXPECT_EQ(view.Status, (std::array<int, 3>{3, 1, 3}));
    // Not running: the edits are cleared.
    for (TShowState state : {stIdle, stReady, stEnded}) {
        // Overwritten beforehand, so that the -1 values can come only from the call in this pass.
        view.Status = {0, 0, 0};
        remote.ShowState = state;
        stepping.ShowProgramStatus(3, false);
        EXPECT_EQ(view.Status, (std::array<int, 3>{-1, -1, -1})) << int(state);
    }
}

// A stored step 5 restarts at 4, and step 1 stays at 1 because nothing lies before it. With 0, -3
// or the last row 10 nothing starts.
TEST_F(ShowStepping, RestartStartsOneStepBeforeTheStoredOne)
{
    const struct {
        int stored, edit;  // 0: nothing starts
    } cases[] = {{1, 1}, {5, 4}, {0, 0}, {10, 0}, {-3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        remote.ShowState = stReady;
        remote.ProgNo = 0;
        // A different kind is chosen beforehand, to show that the restart switches the edits to
        // the program number itself.
        view.Edits = Edits(TStartNumberKind::MagNo, 2);
        TRestartPoint p;
        p.ProgNo = c.stored;
        p.Positions = {3.5, -1.0};
        p.Elapsed = 600.0 / 86400.0;
        restart.Write(p);
        clock.AdvanceMs(1000);
        stepping.RestartClick();
        // Stands before the early exit on purpose: the track gets its stored position back even
        // when the stored step starts nothing.
        EXPECT_DOUBLE_EQ(view.RestartPositions[0], 3.5);
        if (!c.edit) {
            EXPECT_EQ(remote.ShowState, stReady);
            continue;
        }
        EXPECT_EQ(view.Edits, Edits(TStartNumberKind::ProgNo, c.edit));
        EXPECT_EQ(remote.ShowState, stRunning);
        EXPECT_EQ(remote.ProgNo, c.edit);
        // The elapsed time goes on from the stored value.
        EXPECT_EQ(clock.Now() - remote.StartTime, std::chrono::seconds(600));
    }
}

TEST_F(ShowStepping, LiveModeChecksTheSlotAndFollowsMagazines)
{
    // The slot count sets the upper limit checked here: 51 is refused, and 50 is the last slot
    // before the change to the next magazine.
    Connect(0, {QStringLiteral("--slots"), QStringLiteral("50")});
    remote.Mode = rmLive;
    for (const auto& [m, s, text] : {std::tuple{3, 1, "Ungültige Start-Magazin-Nummer!"},
                                     std::tuple{0, 1, "Ungültige Start-Magazin-Nummer!"},
                                     std::tuple{1, 51, "Ungültige Start-Dia-Nummer!"}}) {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QString::fromUtf8(text));
        view.Edits = Edits(TStartNumberKind::MagSlideNo, m, s);
        monitor.clear();
        stepping.GoNext();
        // What else a refused start sends is left open; the point is that the projector gets no
        // command to go to the slot.
        EXPECT_FALSE(Commands().contains(QStringLiteral("GB:%1").arg(s, 3, 10, QLatin1Char('0'))));
    }
    view.Edits = Edits(TStartNumberKind::MagSlideNo, 2, 5);
    monitor.clear();
    stepping.GoNext();
    EXPECT_TRUE(Commands().contains(QStringLiteral("GB:005")));
    EXPECT_EQ(remote.LiveMagNo, 2);
    EXPECT_EQ(remote.LiveSlideNo, 5);
    // An accepted start empties the magazine edit.
    EXPECT_FALSE(view.Edits.MagSlideMagNo.has_value());

    // Slot 50 of magazine 2 on to slot 1 of magazine 3 (three magazines now), and slot 1 of
    // magazine 2 back to slot 50 of magazine 1.
    TShowBuilder(show.Tables).Build(QStringLiteral("mags: 1 1 1; steps: 1/1 2/1 3/1 -"));
    const struct {
        int slide;
        bool next;
        int slot, magazine;
    } moves[] = {{50, true, 1, 3}, {1, false, 50, 1}};
    for (const auto& m : moves) {
        // The simulator and the remembered live position are put on the same slot, so the step
        // across the magazine's edge starts from an agreed place.
        sim.SetSlideNoAbs(m.slide);
        remote.LiveMagNo = 2;
        remote.LiveSlideNo = m.slide;
        m.next ? stepping.GoNext() : stepping.GoPrior();
        EXPECT_EQ(remote.LiveSlideNo, m.slot);
        EXPECT_EQ(remote.LiveMagNo, m.magazine);
    }
}

TEST_F(ShowStepping, MagazineChangeWindowFollowsTheSteps)
{
    view.DialogOption = true;
    // Slot 3 is far from the slot limit of 40, so it is the small number of steps left that brings
    // up the prompt.
    remote.ProgNo = 3;  // slide 3 of 50, two steps of magazine 1 left: the add prompt
    stepping.UpdateMagazineChangeDialog();
    EXPECT_EQ(view.Prompt, QStringLiteral("Bitte Magazinwechsel vorbereiten!|VRC\\AVI\\AddMagazine.avi"));
    EXPECT_EQ(view.Marks, (std::pair{true, false}));
    remote.ProgNo = 6;  // the last magazine: closed
    stepping.UpdateMagazineChangeDialog();
    EXPECT_EQ(view.Prompt, QStringLiteral("closed"));
    EXPECT_EQ(view.Marks, (std::pair{false, false}));
    // Step 3 would bring the prompt up again if the option were on. With the text emptied first,
    // any call to the window would leave a trace in it.
    view.Prompt.clear();
    view.DialogOption = false;
    remote.ProgNo = 3;
    stepping.UpdateMagazineChangeDialog();
    EXPECT_TRUE(view.Prompt.isEmpty());
}

TEST_F(ShowStepping, StartNumberGroupAndPreview)
{
    // Choosing the kind with both edits empty fills in 1/1 and selects that step in the graph.
    view.Edits = Edits(TStartNumberKind::MagSlideNo, std::nullopt);
    stepping.StartNumberGroupClick();
    EXPECT_EQ(view.Edits, Edits(TStartNumberKind::MagSlideNo, 1, 1));
    EXPECT_EQ(view.Selected, (std::vector<int>{1}));

    view.Selected.clear();
    view.Edits = Edits(TStartNumberKind::MagSlideNo, 2, 2);
    stepping.StartNumberChange(TStartNumberKind::MagSlideNo);
    EXPECT_EQ(remote.StartProgNo, 7);
    EXPECT_TRUE(view.StartFromPCOnly);
    // Step 10 is a null row and no valid start: the start step falls back to 0 and the mark goes
    // off. The graph's selection list still has just the 7 from before, so nothing was selected
    // for it.
    view.Edits = Edits(TStartNumberKind::ProgNo, 10);
    stepping.StartNumberChange(TStartNumberKind::ProgNo);
    EXPECT_EQ(remote.StartProgNo, 0);
    EXPECT_FALSE(view.StartFromPCOnly);
    EXPECT_EQ(view.Selected, (std::vector<int>{7}));
    // Without the graph's curves nothing is previewed.
    view.Curves = false;
    // Step 4 would be a valid start, so the 0 below comes from the missing curves and not from the
    // number.
    view.Edits = Edits(TStartNumberKind::ProgNo, 4);
    stepping.StartNumberChange(TStartNumberKind::ProgNo);
    EXPECT_EQ(remote.StartProgNo, 0);
}

} // namespace

namespace {

TEST_F(ShowStepping, DigitalPStartsInItsOwnForms)
{
    Connect(2);
    // Must follow Connect, which brings the simulator up; the log is emptied afterwards so that it
    // begins with the start itself.
    sim.SetMode(2); // the program in memory mode
    monitor.clear();
    view.Edits = Edits(TStartNumberKind::ProgNo, 3);
    stepping.GoNext();
    // Four brightness levels, "GO:" for "GZ:", no status check after it.
    const QStringList sent = Sent();
    // 85 % lies between the limits 85 and 95 and so gives level 2, padded to three digits like the
    // values of the other types.
    EXPECT_TRUE(sent.contains(QStringLiteral("SL:002")));
    const qsizetype go = sent.indexOf(QStringLiteral("GO:003"));
    // indexOf gives -1 when the command is missing. The test stops here then, since the check
    // below makes sense only from the real position of "GO:003" on.
    ASSERT_GE(go, 0);
    EXPECT_FALSE(sent.mid(go).contains(QStringLiteral("Projektor-Status?")));
    EXPECT_EQ(remote.ProgNo, 3);
    EXPECT_EQ(remote.ShowState, stRunning);
}

} // namespace
