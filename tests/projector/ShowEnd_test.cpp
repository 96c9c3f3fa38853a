// The End key and the live edits without the window, against the simulated projector: a run is
// ended once (the fade-out before the closing message, the start numbers and the timeline back at
// the beginning, PC mode on again), a refused end may be repeated, manual and live mode only tell
// the projector; the live-edit codes change the show at the projector's slot.

#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/RulesShow.h"
#include "common/SimCommands.h"
#include "app/SettingsStore.h"
#include "model/LiveSlideEdits.h"
#include "projector/RemoteControl.h"
#include "projector/Serial.h"
#include "projector/ShowEnd.h"
#include "projector/ShowStepping.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Start edits of a kind: program, magazine, magazine and slot, absolute slide number.
TStartNumberEdits Start(TStartNumberKind kind, std::optional<int> progNo, std::optional<int> magNo = {},
                        std::optional<int> magSlideMagNo = {}, std::optional<int> magSlideSlideNo = {},
                        std::optional<int> slideNoAbs = {})
{
    // Fields left out of the call stay empty optionals. Start(TStartNumberKind::MagSlideNo, {},
    // {}, 1, 1) carries magazine 1, slot 1 and no other number, so comparing with it also proves
    // that the other edits were cleared.
    TStartNumberEdits e;
    e.Kind = kind;
    e.ProgNo = progNo;
    e.MagNo = magNo;
    e.MagSlideMagNo = magSlideMagNo;
    e.MagSlideSlideNo = magSlideSlideNo;
    e.SlideNoAbs = slideNoAbs;
    return e;
}

// The window around the end: records what it is asked to do, in order.
class TEndView : public TShowSteppingView, public TRemoteControlView, public TShowEndView {
public:
    // TShowSteppingView
    TStartNumberEdits StartEdits() override { return Edits; }
    void SetStartEdits(const TStartNumberEdits& edits) override { Edits = edits; }
    void FocusStartEdit() override { Calls << "focus start"; }
    // Counted rather than added to Calls, so enabling the controls does not disturb the exact call
    // lists compared below.
    void EnableControls() override { ++Enables; }
    void ToggleCompactView() override { Calls << "full view"; }
    void SetOKEnabled(bool enabled) override { OK = enabled; }
    void ShowStatus(std::optional<int> p, std::optional<int> m, std::optional<int> s) override
    {
        // An absent number is stored as -1. That keeps it apart from the initial -2, which means
        // that no status was ever shown.
        Status = {p.value_or(-1), m.value_or(-1), s.value_or(-1)};
    }
    void StopMainTimer() override { MainTimer = false; }
    void StartMainTimer() override { MainTimer = true; }
    void StopBlinkTimer() override { Calls << "blink off"; }
    void ClearTimelineSelection() override { Calls << "selection cleared"; }
    // A countdown instead of a real run: with 3 ticks the answer is true three times, then false.
    // The test for > 0 comes first so that further looks do not push the counter below zero.
    bool SimulationRunActive() override { return SimulationTicks > 0 && SimulationTicks--; }
    void TickerRebuild() override { Calls << "ticker rebuilt"; }
    void TickerUpdate(int n) override { Calls << QStringLiteral("ticker %1").arg(n); }
    void CloseMagazineChange() override { Calls << "magazine window closed"; }
    // TRemoteControlView
    void ProcessMessages() override {}
    bool AudioPlayerVisible() override { return PlayerVisible; }
    // TShowEndView
    void ShowSlotStatus(std::optional<int> m, std::optional<int> s) override
    {
        // Writes the magazine and the slot and leaves Status[0] as it was. A program number shown
        // earlier therefore survives, as {7, 2, 4} becoming {7, -1, -1} in manual mode shows.
        Status[1] = m.value_or(-1);
        Status[2] = s.value_or(-1);
    }
    bool ShowGeneralDialogs() override { return GeneralDialogs; }
    void EndTrack(int track) override { Calls << QStringLiteral("end track %1").arg(track); }
    // Counts down like SimulationRunActive: FadeTicks is the number of looks at which a track
    // still plays.
    bool AnyTrackPlaying() override { return FadeTicks > 0 && FadeTicks--; }
    void EndWaveFormScan(int track) override { Calls << QStringLiteral("scan %1 ended").arg(track); }
    void UpdatePlayerActionStates() override { Calls << "player actions"; }
    void EndSimulationRun() override { Calls << "simulation end"; }
    void WaitAMoment() override { Calls << "wait"; }
    void StoreDialogPositions() override { Calls << "positions stored"; }
    bool ShowSlideProperties(const QString& action) override
    {
        // The action is noted before Answer runs and Confirm is returned last, so the user's
        // entries are already in the remote state when the caller learns whether the dialog was
        // confirmed.
        Actions << action;
        if (Answer)
            Answer();
        return Confirm;
    }

    TStartNumberEdits Edits;
    int Enables = 0;
    bool OK = false, MainTimer = true, PlayerVisible = false, GeneralDialogs = false, Confirm = true;
    int SimulationTicks = 0, FadeTicks = 0;
    std::array<int, 3> Status{-2, -2, -2};
    QStringList Calls, Actions;
    std::function<void()> Answer;  // the user's entries in "Dia-Eigenschaften"
};

// Fixture that wires the show, the remote control state, the serial link and the recording view
// together. The members refer to one another: rc takes remote and show, stepping takes rc and
// restart, end takes stepping. Members are built in the order of declaration, so an object must
// stay below those it is given.
class ShowEnd : public ::testing::Test {
protected:
    // Two magazines of 36 slots; 1/9 is empty, 2/3 square.
    RulesShow show{QStringLiteral("mags: 0 0; empty: 1/9; formats: 2/3=2; steps: 1/1 1/2 1/3 2/1 -"), 1};
    TRemoteControlState remote;
    TRemoteControlHost host{remote};
    TSerial serial;
    TProjectorSimProcess sim;
    QStringList monitor;
    QTemporaryDir folder;
    // Built from the path of folder, so it has to be declared after it. The settings go into a
    // temporary directory that disappears with the test.
    TSettingsStore store{folder.path() + QStringLiteral("/Carvelin.ini")};
    TRestartPointStore restart{&store};
    TEndView view;
    TRemoteControl rc{remote, show.Show.Settings, show.T(), show.State};
    TShowStepping stepping{rc, restart};
    TShowEnd end{stepping, show.Rules};

    void SetUp() override
    {
        ASSERT_TRUE(store.CreateKey(TDefaultValues(), TMainWindowSettings()));
        remote.Serial = &serial;
        serial.Host = &host;
        PrepareTestLink(serial, monitor);
        // One view object serves all three interfaces, so Calls keeps a single order across remote
        // control, stepping and show end. The exact sequences in the tests depend on that.
        rc.View.Set(&view);
        stepping.View.Set(&view);
        end.View.Set(&view);
        show.State.SetTimelineCheckDone(true);
    }

    // Starts the simulator and opens the port on it. The simulator has to run before its device
    // path can be handed to the link, and the port must be open before the remote state counts as
    // connected.
    void Connect(int type = 1)
    {
        show.Show.Settings.ProjectorType = TProjectorType(type);
        ASSERT_TRUE(sim.Start(SimArguments(type)));
        UseSimulatedProjector(serial.Settings, type, sim.DevicePath());
        ASSERT_TRUE(serial.OpenProjectorPort(QStringLiteral("COM1")));
        remote.Connected = true;
        // Opening the port already writes monitor lines. They are dropped here so that Commands()
        // begins with what the test itself sends.
        monitor.clear();
    }
    // A program run standing at step 3 of 5.
    void Running(TRemoteControlMode mode)
    {
        // Each number differs from its value after an end (ProgNo 3, PrevProgNo 2, both flags
        // set), so a field the end forgets to reset shows up. EndInProgress is not touched here.
        remote.Mode = mode;
        remote.ShowState = stRunning;
        remote.ProgStepCount = 5;
        remote.ProgNo = 3;
        remote.PrevProgNo = 2;
        remote.PriorEnabled = true;
        remote.AwaitSlideEntry = true;
        // Moves the timeline itself as well as the numbers, so the return to step 1 is a visible
        // change.
        show.T().GotoProgStep(3, true, false);
        view.Edits.Kind = TStartNumberKind::ProgNo;
        view.Edits.ProgNo = 3;
    }
    // Taken from the monitor lines, not from the simulator, so monitor.clear() also starts a new
    // list of commands.
    QStringList Commands() const { return SentCommands(monitor, false); }
};

TEST_F(ShowEnd, EndsARunOnceAfterTheFadeOut)
{
    Connect();
    Running(rmProgram);
    remote.FullView = false;
    view.PlayerVisible = view.GeneralDialogs = true;
    // Tracks 0 to 1 inclusive: the call list must hold an "end track" and a "scan ended" entry for
    // both.
    remote.FirstAudioTrack = 0;
    remote.LastAudioTrack = 1;
    view.FadeTicks = 3;
    ScriptedDialogs dialogs;
    // The dialog writes into the view's own list, which makes its place among the view calls
    // checkable: "message" has to be the last entry.
    dialogs.OnShown([this](const TMessageDlgRequest&) { view.Calls << "message"; });
    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));

    end.EndSlideShow();
    EXPECT_EQ(Commands(), (QStringList{"EN", "PE", "MOT"}));
    EXPECT_EQ(remote.ShowState, stEnded);
    EXPECT_EQ(remote.ProgNo, 0);
    EXPECT_EQ(remote.PrevProgNo, 0);
    EXPECT_FALSE(remote.PriorEnabled);
    EXPECT_FALSE(remote.AwaitSlideEntry);
    // The end is over: the projector's queries answer the projector again.
    EXPECT_FALSE(remote.EndInProgress);
    EXPECT_EQ(remote.EndCount, 1);
    // remote.ProgNo is 0 by now, and that is what the link would answer while an end is in
    // progress. Reading 4 proves that the number came from the projector.
    sim.SetProgNo(4);
    EXPECT_EQ(serial.QueryProgNo(), 4);
    EXPECT_EQ(view.Edits, Start(TStartNumberKind::ProgNo, 1));
    EXPECT_EQ(show.T().GetCurrentProgNo(true), 1);
    EXPECT_EQ(view.Status, (std::array<int, 3>{-1, -1, -1}));
    // The tracks fade out (three looks at the player) before the run counts as ended; the compact
    // view goes back to the full one and no start edit takes the focus there; the message comes
    // last, once the end is over.
    EXPECT_EQ(view.Calls, (QStringList{"ticker rebuilt", "end track 0", "end track 1", "blink off", "wait", "wait",
                                       "wait", "scan 0 ended", "scan 1 ended", "ticker 0", "selection cleared",
                                       "positions stored", "ticker rebuilt", "full view", "player actions",
                                       "magazine window closed", "message"}));

    // A second End does nothing, during the end (the closing message) and after it.
    dialogs.OnShown([this](const TMessageDlgRequest&) {
        view.Calls << "message";
        // Presses End again from inside the closing message, while the outer call has not
        // returned. If that started another end, "message" would be counted twice and EndCount
        // would pass 2.
        end.EndSlideShow();
    });
    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
    // Puts the state back to a running show. Without this the next call would meet stEnded and do
    // nothing, as the last part of the test checks.
    Running(rmProgram);
    monitor.clear();
    view.Calls.clear();
    end.EndSlideShow();
    EXPECT_EQ(Commands(), (QStringList{"EN", "PE", "MOT"}));
    EXPECT_EQ(view.Calls.count(QStringLiteral("message")), 1);
    EXPECT_EQ(remote.EndCount, 2);
    monitor.clear();
    view.Calls.clear();
    end.EndSlideShow();
    EXPECT_TRUE(Commands().isEmpty());
    EXPECT_TRUE(view.Calls.isEmpty());
    EXPECT_EQ(remote.EndCount, 2);
}

TEST_F(ShowEnd, TheStartNumberOfEachKindGoesBackToOne)
{
    // The expected edits hold 1 in the fields of the chosen kind and nothing elsewhere, so the
    // numbers of the other kinds must be emptied, not set to 1.
    const struct {
        TStartNumberKind kind;
        TStartNumberEdits expected;
    } cases[] = {
        {TStartNumberKind::ProgNo, Start(TStartNumberKind::ProgNo, 1)},
        {TStartNumberKind::MagNo, Start(TStartNumberKind::MagNo, {}, 1)},
        {TStartNumberKind::MagSlideNo, Start(TStartNumberKind::MagSlideNo, {}, {}, 1, 1)},
        {TStartNumberKind::SlideNoAbs, Start(TStartNumberKind::SlideNoAbs, {}, {}, {}, {}, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Running(rmSimulation);
        // The loop reuses one fixture and Running() does not reset this flag, so every pass begins
        // explicitly with no end in progress.
        remote.EndInProgress = false;
        // Every edit is filled with a number other than 1. For MagSlideNo, 4, 2, 2/3 and 40 must
        // turn into just 1/1.
        view.Edits = Start(c.kind, 4, 2, 2, 3, 40);
        view.Calls.clear();
        end.EndSlideShow();
        EXPECT_EQ(view.Edits, c.expected);
        // In the full view the checked edit takes the focus.
        EXPECT_TRUE(view.Calls.contains("focus start"));
    }
}

TEST_F(ShowEnd, SimulationStopsItsRunWithoutALink)
{
    Running(rmSimulation);
    view.SimulationTicks = 3;  // one look before the end, two while it runs out
    end.EndSlideShow();
    EXPECT_TRUE(monitor.isEmpty());
    EXPECT_EQ(remote.ShowState, stEnded);
    const int at = int(view.Calls.indexOf("simulation end"));
    // indexOf gives -1 when the entry is missing. The assertion stops the test before that is used
    // as a position.
    ASSERT_GE(at, 0);
    // Of the three ticks the first is used up before the run is told to end. The other two give
    // one wait each, and the next look answers false.
    EXPECT_EQ(view.Calls.mid(at, 3), (QStringList{"simulation end", "wait", "wait"}));
    // Without the player visible no track is touched.
    EXPECT_FALSE(view.Calls.contains("end track 0"));
    EXPECT_FALSE(view.Calls.contains("player actions"));
}

TEST_F(ShowEnd, ARefusedEndKeepsTheRunAndMayBeRepeated)
{
    Connect();
    Running(rmProgram);
    sim.SetRefusedCommand("EN");
    bool askedDuringError = false;
    {
        ScriptedDialogs dialogs;
        // While the error stands, the projector's queries answer the projector.
        dialogs.OnShown([&](const TMessageDlgRequest&) {
            sim.SetProgNo(5);
            // remote.ProgNo is still 3 here, so a 5 can only be the projector's reply. The flag is
            // tested first, and no query goes out if the end still counts as in progress.
            askedDuringError = !remote.EndInProgress && serial.QueryProgNo() == 5;
        });
        dialogs.Answer(mrOk, TRemoteControl::NotExecutedText());
        end.EndSlideShow();
    }
    EXPECT_TRUE(askedDuringError);
    // (The link sends a refused command again a few times.)
    QStringList sent = Commands();
    // Resends make the number of "EN" entries depend on the link's settings, so repeats are
    // folded. "AZ" comes from the query inside the dialog handler. The absence of "PE" and "MOT"
    // shows that the end stopped at the refusal.
    sent.removeDuplicates();
    EXPECT_EQ(sent, (QStringList{"EN", "AZ"}));
    EXPECT_FALSE(remote.EndInProgress);
    EXPECT_EQ(remote.ShowState, stRunning);
    EXPECT_EQ(remote.ProgNo, 3);
    // The projector's queries answer it again, not the members.
    sim.SetProgNo(4);
    EXPECT_EQ(serial.QueryProgNo(), 4);

    sim.SetRefusedCommand("");
    monitor.clear();
    // Possible because the refused end left ShowState at stRunning. After a completed end the same
    // call would send nothing.
    end.EndSlideShow();
    EXPECT_EQ(Commands(), (QStringList{"EN", "PE", "MOT"}));
    EXPECT_EQ(remote.ShowState, stEnded);
}

TEST_F(ShowEnd, ManualAndLiveModeOnlyTellTheProjector)
{
    Connect();
    for (TRemoteControlMode mode : {rmManual, rmLive}) {
        SCOPED_TRACE(int(mode));
        monitor.clear();
        remote.Mode = mode;
        // No program run is under way in these modes, and the state must still be idle after the
        // command: there is no run to mark as ended.
        remote.ShowState = stIdle;
        remote.LiveMagNo = remote.PrevLiveMagNo = 2;
        remote.LiveSlideNo = remote.PrevLiveSlideNo = 4;
        view.Edits = Start(TStartNumberKind::MagSlideNo, {}, {}, 2, 5);
        view.Status = {7, 2, 4};
        show.GotoSlot(2, 4);
        end.EndSlideShow();
        EXPECT_EQ(Commands(), QStringList{"EN"});
        EXPECT_EQ(remote.ShowState, stIdle);
        EXPECT_FALSE(remote.EndInProgress);
        EXPECT_TRUE(view.OK);
        EXPECT_EQ(view.Status, (std::array<int, 3>{7, -1, -1}));
        const bool live = mode == rmLive;
        EXPECT_EQ(view.Edits.MagSlideMagNo, live ? 1 : 2);
        EXPECT_EQ(view.Edits.MagSlideSlideNo, live ? 1 : 5);
        // The four numbers were set to 2, 2, 4 and 4, which makes 12. Live mode clears them all,
        // manual mode keeps them.
        EXPECT_EQ(remote.LiveMagNo + remote.PrevLiveMagNo + remote.LiveSlideNo + remote.PrevLiveSlideNo,
                  live ? 0 : 12);
        EXPECT_EQ(show.T().GetCurrentSlidePos(true), live ? TSlidePos(1, 1) : TSlidePos(2, 4));
    }
}

// ---- live edits ----

class LiveEdit : public ShowEnd {
protected:
    // The base SetUp has to come first: it attaches the link and the views that Connect() needs,
    // and it sets the timeline check to done, which the next line takes back for these tests.
    void SetUp() override
    {
        ShowEnd::SetUp();
        show.State.SetTimelineCheckDone(false);
        show.View.Remote = true;
        Connect();
        remote.Mode = rmLive;
        remote.LiveMagNo = 1;
        // Step 2 (slot 1/2) is the current step that the insert and format codes work from.
        show.T().GotoProgStep(2, true, false);
        show.GotoSlot(1, 1);
    }
    // The projector's slot; the user's entries.
    void Projector(int slot) { sim.SetSlideNoAbs(slot); }
    void Enter(int format, const QString& comment, std::optional<int> magNo = std::nullopt)
    {
        // The arguments are captured by value because the lambda runs later, when the view shows
        // the dialog, long after Enter() has returned.
        view.Answer = [=, this] {
            // Without a magazine number LiveMagNo stays as it is, as when the user does not
            // correct it.
            if (magNo)
                remote.LiveMagNo = *magNo;
            remote.LiveSlideFormat = std::uint8_t(format);
            remote.LiveSlideComment = comment;
        };
    }
    QString Slot(int m, int s, const char* field) { return show.Slot(m, s, field).toString(); }
};

TEST_F(LiveEdit, NoSlideInTheProjectorChangesNothing)
{
    Projector(0);
    const QString before = show.Dump();
    // Runs past the codes that open the dialog, so the format codes are covered as well: with slot
    // 0 reported none of them may ask, write or leave the timer stopped.
    for (std::uint8_t code = 0; code <= 7; ++code) {
        SCOPED_TRACE(int(code));
        end.LiveEdit(code);
        EXPECT_EQ(show.Dump(), before);
        EXPECT_TRUE(view.MainTimer);
    }
    EXPECT_TRUE(view.Actions.isEmpty());
    EXPECT_EQ(show.Undo.UndoCount, 0);
}

TEST_F(LiveEdit, CodesChangeTheShowAtTheProjectorsSlot)
{
    const struct {
        int code;
        int slot;
        QStringList steps;     // the timeline afterwards
        int currentStep;       // the timeline's current step afterwards
        QString warning;       // shown as a warning, else none
    } cases[] = {
        {1, 5, {"1/1", "1/5", "1/2", "1/3", "2/1", "2/0"}, 3, {}},
        {2, 5, {"1/1", "1/2", "1/3", "2/1", "2/0", "1/5"}, 6, {}},
        {3, 5, {"1/1", "1/2", "1/3", "2/1", "2/0"}, 2, QString::fromUtf8(LiveSlideNotInTimeline)},
        {3, 3, {"1/1", "1/2", "2/1", "2/0"}, 3, {}},
        {4, 5, {"1/1", "1/2", "1/3", "2/1", "2/0"}, 2, {}},
        {4, 9, {"1/1", "1/2", "1/3", "2/1", "2/0"}, 2, QString::fromUtf8(LiveSlotNotOccupied)},
        {5, 5, {"1/1", "1/2", "1/3", "2/1", "2/0"}, 2, {}},
    };
    // Traced from steps 1/1 1/2 1/3 2/1 2/0 with step 2 current: code 1 puts 1/5 before 1/2, which
    // moves on to step 3 and stays current. Code 2 appends 1/5 as step 6 and goes there. Code 3 at
    // slot 3 removes 1/3, leaving 2/1 at step 3 as the current one. Codes 4 and 5 leave the steps
    // alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " slot " << c.slot);
        // The earlier case has changed slots and steps, so the show is built afresh and the undo
        // list emptied before each one.
        TShowBuilder(show.T()).Build(QStringLiteral("mags: 0 0; empty: 1/9; formats: 2/3=2; steps: 1/1 1/2 1/3 2/1 -"));
        show.Undo.ClearUndoList();
        show.T().GotoProgStep(2, true, false);
        view.Actions.clear();
        Projector(c.slot);
        Enter(1, QStringLiteral("Neu"));
        ScriptedDialogs dialogs;
        // An answer is scripted just for the cases that warn; the others are expected to finish
        // without a message.
        if (!c.warning.isEmpty())
            dialogs.Answer(mrOk, c.warning);
        end.LiveEdit(std::uint8_t(c.code));
        EXPECT_EQ(view.Actions, QStringList{LiveEditActionText(std::uint8_t(c.code))});
        EXPECT_EQ(show.StepSlots(), c.steps);
        EXPECT_EQ(show.T().GetCurrentProgNo(true), c.currentStep);
        EXPECT_EQ(view.Status[1], 1);
        EXPECT_EQ(view.Status[2], c.slot);
        EXPECT_TRUE(view.MainTimer);
        // The dialog supplies format 1 and "Neu" in every case, but removing codes must not store
        // them: the slot keeps format 0 and an empty comment.
        const bool written = c.code == 1 || c.code == 2 || c.code == 5;
        EXPECT_EQ(Slot(1, c.slot, "SlideFormat"), written ? "1" : "0");
        EXPECT_EQ(Slot(1, c.slot, "SlideComment"), written ? "Neu" : "");
        // Two reasons for an empty slot: code 4 has taken the slide out, or it is slot 9, which
        // the show description leaves empty from the start.
        EXPECT_EQ(show.Slot(1, c.slot, "Occupied").toBool(), c.code != 4 && c.slot != 9);
    }
}

// At a slot the show lacks (a magazine number corrected beyond the show's two magazines, a
// slide number beyond its magazine's 36 slots) every edit at the projector's slot says why and
// changes nothing.
TEST_F(LiveEdit, ASlotTheShowLacksIsToldAndNothingChanges)
{
    const struct {
        int magNo, slot;
        const char* warning;
    } slots[] = {
        {5, 4, "Das Magazin 5 gibt es in der Dia-Show nicht!"},
        {1, 37, "Das Dia-Fach 37 gibt es im Magazin 1 nicht! Das Magazin hat 36 Dia-Fächer."},
    };
    // Taken once before both loops, because no pass may change the show. A change made by one code
    // would also fail the passes after it.
    const QString before = show.Dump();
    for (const auto& s : slots)
        for (std::uint8_t code = lcInsert; code <= lcProperties; ++code) {
            SCOPED_TRACE(testing::Message() << "code " << int(code) << " slot " << s.magNo << "/" << s.slot);
            Projector(s.slot);
            // The magazine number is entered in the dialog, so the check for an existing slot has
            // to use the corrected number: 5/4 is refused though LiveMagNo was 1 before.
            Enter(1, QStringLiteral("Neu"), s.magNo);
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk, QString::fromUtf8(s.warning));
            end.LiveEdit(code);
            // Asserted, not just expected, since the next lines read the first entry.
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_EQ(dialogs.Shown()[0].Text, QString::fromUtf8(s.warning));
            EXPECT_EQ(dialogs.Shown()[0].Type, mtWarning);
            EXPECT_EQ(show.Dump(), before);
            EXPECT_EQ(show.Undo.UndoCount, 0);
            EXPECT_TRUE(view.MainTimer);
        }
}

TEST_F(LiveEdit, FormatCodesActOnTheCurrentStepAndKeepTheLiveSlot)
{
    Projector(5);
    // The live slot 2/5 is deliberately different from the current step's slot 1/2, so it is plain
    // which of the two a code acts on.
    remote.LiveMagNo = 2;
    remote.LiveSlideNo = 5;
    end.LiveEdit(lcPortrait);
    EXPECT_TRUE(view.Actions.isEmpty());
    // The format is written in two places, the slot 1/2 and step 2 that shows it. The dialog is
    // not opened for this.
    EXPECT_EQ(Slot(1, 2, "SlideFormat"), "1");
    EXPECT_EQ(show.Step(2, "SlideFormat").toString(), "1");
    EXPECT_EQ(remote.LiveMagNo, 2);
    EXPECT_EQ(remote.LiveSlideNo, 5);
    end.LiveEdit(lcLandscape);
    EXPECT_EQ(Slot(1, 2, "SlideFormat"), "0");

    // The next insert takes the projector's slot, not the step's.
    Enter(0, QString());
    end.LiveEdit(lcInsert);
    // Magazine 2 comes from LiveMagNo and slot 5 from the projector. Had the format codes left the
    // step's magazine behind, 1/5 would stand here.
    EXPECT_EQ(show.StepSlots(), (QStringList{"1/1", "2/5", "1/2", "1/3", "2/1", "2/0"}));
}

TEST_F(LiveEdit, CancelChangesNothingAndTheRunnerRunsOn)
{
    Projector(5);
    view.Confirm = false;
    // The entries are still made before the dialog is cancelled, so the remote state does change.
    // The test is that they do not get from there into the show.
    Enter(1, QStringLiteral("Neu"));
    // Back to the value for "never shown", so that a status written despite the cancel would be
    // noticed.
    view.Status = {-2, -2, -2};
    const QString before = show.Dump();
    for (std::uint8_t code = 0; code <= 5; ++code)
        end.LiveEdit(code);
    EXPECT_EQ(show.Dump(), before);
    // Codes 0 to 5 each open the dialog once, code 0 included, even though all are cancelled.
    EXPECT_EQ(view.Actions.size(), 6);
    EXPECT_EQ(view.Status, (std::array<int, 3>{-2, -2, -2}));
    EXPECT_TRUE(view.MainTimer);
}

TEST_F(LiveEdit, OutsideLiveModeTheMemoCommandGoesOut)
{
    // Replaces the live mode set in SetUp. A slide is in the gate, so the mode alone decides that
    // the edit becomes a command and neither the dialog nor the show is touched.
    remote.Mode = rmProgram;
    Projector(5);
    const QString before = show.Dump();
    end.LiveEdit(lcInsert);
    EXPECT_EQ(Commands(), QStringList{"MO"});
    EXPECT_EQ(show.Dump(), before);
    EXPECT_TRUE(view.Actions.isEmpty());
}

} // namespace
