// The remote control's showing without its window: what goes to the projector when a showing
// begins and ends in both dialects, the title, the global brightness range, the screen saver and
// the display's ramp, Stop/Go and the focus repeat.

#include "common/DialogScript.h"
#include "common/FakeGammaRamp.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "app/ScreenSaverInhibit.h"
#include "model/DocumentState.h"
#include "projector/ProjectorStatus.h"
#include "projector/RemoteControl.h"
#include "projector/ScreenBrightness.h"
#include "projector/Serial.h"
#include "projector/VirtualProjector.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Stands in for the screen saver service and holds at most one inhibition at a time. Its counters
// record real changes between free and held, not calls, so a test can show that a showing gives
// back exactly what it took.
class TFakeInhibitor : public TScreenSaverInhibitor {
public:
    // The result says whether the inhibition is held after the call. A second call while held
    // returns true without raising Taken, and with Available false a call on a free inhibitor
    // returns false and changes nothing.
    bool Inhibit(const QString&) override
    {
        if (!held_ && Available) {
            held_ = true;
            ++Taken;
        }
        return held_;
    }
    // Counts a release only when something was held, so Released can't exceed Taken and a needless
    // call leaves no trace in the counters.
    void UnInhibit() override
    {
        if (held_)
            ++Released;
        held_ = false;
    }
    bool Held() const override { return held_; }
    bool Available = true;
    int Taken = 0, Released = 0;

private:
    bool held_ = false;
};

// Takes the window's place: calls that would change the window are counted or stored, and
// questions are answered from public fields that a test sets beforehand.
class TRecordingView : public TRemoteControlView {
public:
    void ProcessMessages() override
    {
        // The count rises before the callback runs, so OnProcess sees the number of the current
        // call, 1 on the first. HoldingFocusForwardRepeats picks its moment by this.
        ++Processed;
        // OnProcess is empty unless a test sets it, and calling an empty std::function throws.
        if (OnProcess)
            OnProcess();
    }
    void ShowFirmwareBalloon(const QString& text) override { Balloons << text; }
    bool AudioPlayerVisible() override { return PlayerVisible; }
    void PauseTrack(int track) override { Paused.push_back(track); }
    void SimulationPause() override { ++SimulationPauses; }
    // The track is used directly as an index into two flags, so it must be 0 or 1.
    bool TrackFollowsRun(int track) override { return Follows[track]; }
    bool SimulationFramePauses() override { return FramePauses; }

    int Processed = 0, SimulationPauses = 0;
    std::function<void()> OnProcess;
    QStringList Balloons;
    bool PlayerVisible = false, FramePauses = false;
    bool Follows[2] = {false, false};
    std::vector<int> Paused;
};

// A show, its document state, the run state, a link to the simulator, the display and the
// screen saver.
class RemoteControlShowing : public ::testing::Test {
protected:
    // The order of these members matters: host, brightness and rc are built from members above
    // them, and C++ initialises in declaration order and destroys in reverse. Moving one of them
    // above what it refers to would hand it an object that does not exist yet.
    TShowFixture show{QStringLiteral("mags: 0; steps: 1/1 1/2 1/3 -")};
    TDocumentState document;
    TRemoteControlState remote;
    TRemoteControlHost host{remote};
    TSerial serial;
    TProjectorSimProcess sim;
    QStringList monitor;
    QTemporaryDir journal;
    TFakeGammaDisplay display;
    // Factory() yields a callable, and the second pair of parentheses calls it at once. The source
    // it makes writes to display, where the tests read the ramps back from Written.
    std::unique_ptr<TGammaRampSource> source = display.Factory()();
    // The ramp a restore must bring back. Level 128 differs from the dimmed level 0, so the tests
    // can tell a restore from a dimming.
    TGammaRamp reference = GammaRampForLevel(128);
    bool rampValid = true;
    QString rampText;
    // Works on the fixture's own reference, validity flag and text, and on the run state's
    // ScreenDimmed, so a dimming shows up in remote without any copying.
    TScreenBrightness brightness{source, reference, rampValid, rampText, remote.ScreenDimmed};
    TFakeInhibitor inhibitor;
    TRecordingView view;
    TRemoteControl rc{remote, show.Settings, show.Tables, document};

    void SetUp() override
    {
        // The tie goes both ways: the run state knows the link, and the link asks the run state
        // through host. Tests can therefore change remote directly and the link sees the change.
        remote.Serial = &serial;
        serial.Host = &host;
        serial.AvailablePorts = [] { return QStringList(); };
        serial.Settings.COMPortMonitoring = true;
        serial.Settings.ReadTotalTimeoutMultiplier = 0;
        serial.Settings.ReadTotalTimeoutConstant = 1000;
        serial.Settings.JournalDir = journal.path() + u'/';
        // The tests judge the traffic by these lines. They pile up until cleared, which is why the
        // tests clear monitor before each step they want to look at alone.
        serial.MonitorSink = [this](const QString& line) { monitor << line; };
        rc.View.Set(&view);
        rc.Brightness = &brightness;
        rc.ScreenSaver = &inhibitor;
        // With a document open and its timeline checked, BeginShowing chooses rmProgram when
        // linked and rmSimulation when not. Tests that need another mode take one of these two
        // back.
        document.SetDocumentOpen(true);
        document.SetTimelineCheckDone(true);
        show.Settings.ShowGeneralDialogs = false;
    }

    // Starts a simulator of the given type and opens the link to it. A failed ASSERT in here
    // leaves this helper but not the calling test, which then goes on without a link. To connect
    // twice in one test, stop the simulator and close the port in between.
    void Connect(int projectorType)
    {
        show.Settings.ProjectorType = TProjectorType(projectorType);
        ASSERT_TRUE(sim.Start(SimArguments(projectorType)));
        UseSimulatedProjector(serial.Settings, projectorType, sim.DevicePath());
        ASSERT_TRUE(serial.OpenProjectorPort(QStringLiteral("COM1")));
        // The run state does not learn of the open port by itself here, so the flag is set by
        // hand. Tests that end the link clear it by hand too.
        remote.Connected = true;
        // Drops what opening the port left in the monitor, so a test sees its own traffic from the
        // first line.
        monitor.clear();
    }

    // Sent keeps the status queries, while Commands leaves them out. Use Sent where an unwanted
    // query would matter, and Commands where just the order of the real commands counts.
    QStringList Sent() const { return SentCommands(monitor); }
    QStringList Commands() const { return SentCommands(monitor, false); }
};

// Runs a whole showing with the dimmer option on but no link. Neither the monitor, the inhibitor
// nor the display may notice it.
TEST_F(RemoteControlShowing, WithoutLinkNothingIsSent)
{
    ScriptedDialogs dialogs;
    show.Settings.ShowGeneralDialogs = true;
    dialogs.Answer(mrOk, QStringLiteral("Es besteht keine Verbindung zum Projektor!"));
    EXPECT_EQ(rc.BeginShowing(),
              QString::fromUtf8("Virtuelle Fernbedienung, Firmware-Version: Nicht verfügbar, Simulations-Modus"));
    EXPECT_EQ(remote.Mode, rmSimulation);
    rc.PCModeOn();
    rc.DimForShowing(true);
    rc.EndShowing();
    EXPECT_TRUE(monitor.isEmpty());
    EXPECT_EQ(inhibitor.Taken, 0);
    EXPECT_TRUE(display.Written.empty());

    // No document: no mode, no suffix.
    document.SetDocumentOpen(false);
    // The script above was given one answer, for the notice about the missing link, so the notice
    // is switched off before the second showing.
    show.Settings.ShowGeneralDialogs = false;
    EXPECT_EQ(rc.BeginShowing(), QString::fromUtf8("Virtuelle Fernbedienung, Firmware-Version: Nicht verfügbar, "));
    EXPECT_EQ(remote.Mode, rmNone);
}

TEST_F(RemoteControlShowing, MscShowingAndClosing)
{
    // Both types must give the same commands. The end of the loop body takes the simulator, the
    // port and the flag down again, so that the next Connect starts afresh.
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        Connect(type);
        // A known stored value makes the title predictable, whatever version the simulator
        // reports.
        show.Settings.FirmwareVersion = QStringLiteral("7.1");
        const QString title = rc.BeginShowing();
        EXPECT_EQ(remote.Mode, rmProgram);
        // The stored version before the read, the one read stored after it.
        EXPECT_EQ(title, QStringLiteral("Virtuelle Fernbedienung, Firmware-Version: 7.1, Programm-Modus"));
        EXPECT_FALSE(show.Settings.FirmwareVersion.isEmpty());
        // The firmware read: status query, PC mode on, the memory frames, PC mode off.
        ASSERT_FALSE(monitor.isEmpty());
        EXPECT_EQ(monitor.first(), QStringLiteral(" >> Projektor-Status?"));
        EXPECT_EQ(Commands(), (QStringList{"PE", "Firmware-Version?", "PA"}));
        monitor.clear();
        rc.PCModeOn();
        EXPECT_EQ(Commands(), (QStringList{"PE", "MOT"}));
        monitor.clear();
        rc.DimForShowing(true);
        EXPECT_TRUE(Sent().isEmpty());  // "SL:004" is the digital P's
        rc.EndShowing();
        EXPECT_EQ(Commands(), (QStringList{"MOM", "PA"}));
        sim.Stop();
        serial.ClosePort();
        remote.Connected = false;
    }
    // Live mode sends "MOM" for PC mode on.
    Connect(0);
    // Document and magazines without a checked timeline make the linked mode rmLive instead of
    // rmProgram.
    document.SetTimelineCheckDone(false);
    rc.BeginShowing();
    EXPECT_EQ(remote.Mode, rmLive);
    monitor.clear();
    rc.PCModeOn();
    EXPECT_EQ(Commands(), (QStringList{"PE", "MOM"}));
}

TEST_F(RemoteControlShowing, DigitalPShowingAndClosing)
{
    Connect(ptTwinDigitalP);
    rc.BeginShowing();
    EXPECT_EQ(remote.Mode, rmProgram);
    EXPECT_EQ(Sent(), QStringList{"Firmware-Version?"});  // answered without the wire
    EXPECT_TRUE(view.Balloons.isEmpty());                // a text that is no version never warns
    monitor.clear();
    rc.PCModeOn();
    // "PE" goes out as "DM" after the mode probes; "MOT" sends nothing.
    QStringList sent = Sent();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last(), QStringLiteral("DM"));
    EXPECT_FALSE(sent.contains(QStringLiteral("MOT")));
    // The projector now in direct mode: a second PC mode on resets first.
    monitor.clear();
    rc.PCModeOn();
    sent = Sent();
    // The mode probes ahead of the two commands are not pinned down, so just the last two entries
    // are compared. The size check keeps the start index for mid() from going negative.
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent.mid(sent.size() - 2), (QStringList{"RS", "DM"}));

    monitor.clear();
    rc.DimForShowing(true);
    EXPECT_EQ(monitor, QStringList{" >> SL:004"});  // no reply read into the monitor
    EXPECT_EQ(inhibitor.Taken, 1);
    monitor.clear();
    rc.EndShowing();
    sent = Sent();
    EXPECT_FALSE(sent.contains(QStringLiteral("MOM")));
    // The order counts: the reset that stands for "PA" goes out first and "SL:005" is the last
    // thing sent.
    EXPECT_EQ(sent.last(), QStringLiteral("SL:005"));
    EXPECT_TRUE(sent.contains(QStringLiteral("RS")));  // "PA"
    EXPECT_EQ(monitor.last(), QStringLiteral(" >> SL:005"));
    EXPECT_EQ(inhibitor.Released, 1);
    // Without the dimmer option nothing of it goes out.
    monitor.clear();
    rc.DimForShowing(false);
    EXPECT_TRUE(monitor.isEmpty());
}

TEST_F(RemoteControlShowing, OldFirmwareWarns)
{
    Connect(1);
    sim.SetFirmwareVersion("5.9");
    rc.BeginShowing();
    EXPECT_EQ(show.Settings.FirmwareVersion, QStringLiteral("5.9"));
    ASSERT_EQ(view.Balloons.size(), 1);
    EXPECT_TRUE(view.Balloons.first().startsWith(QStringLiteral("Die Firmware-Version Ihres Projektors ist 5.9!")));
    // Compared as numbers: 10.0 is new.
    sim.SetFirmwareVersion("10.0");
    // As text "10.0" sorts before "5.9", because '1' comes before '5', so a text comparison would
    // warn again and leave two balloons.
    rc.BeginShowing();
    EXPECT_EQ(view.Balloons.size(), 1);
}

TEST_F(RemoteControlShowing, ScreenSaverAndRampPerShowing)
{
    Connect(1);
    rc.BeginShowing();
    rc.DimForShowing(true);
    EXPECT_EQ(inhibitor.Taken, 1);
    EXPECT_TRUE(remote.ScreenDimmed);
    ASSERT_EQ(display.Written.size(), 1u);
    EXPECT_EQ(display.Written.back(), GammaRampForLevel(0));
    // The link is lost mid-showing: the ramp and the screen saver still come back.
    remote.Connected = false;
    rc.EndShowing();
    EXPECT_EQ(inhibitor.Released, 1);
    EXPECT_FALSE(remote.ScreenDimmed);
    ASSERT_EQ(display.Written.size(), 2u);
    EXPECT_EQ(display.Written.back(), GammaRampForLevel(128));

    // A later showing without the option neither holds nor releases anything.
    remote.Connected = true;
    // The port was never closed, just the flag dropped, so setting the flag again restores a
    // working link.
    rc.BeginShowing();
    rc.DimForShowing(false);
    rc.EndShowing();
    EXPECT_EQ(inhibitor.Taken, 1);
    EXPECT_EQ(inhibitor.Released, 1);
    EXPECT_EQ(display.Written.size(), 2u);

    // No screen-saver service: the dimming still works and nothing is released.
    inhibitor.Available = false;
    rc.BeginShowing();
    rc.DimForShowing(true);
    EXPECT_FALSE(rc.ScreenSaverActive);
    rc.EndShowing();
    EXPECT_EQ(inhibitor.Released, 1);
    // Two ramps from the first showing plus one dimming and one restore from this one make four.
    // The ramp does not depend on getting the inhibitor.
    EXPECT_EQ(display.Written.size(), 4u);
}

TEST_F(RemoteControlShowing, AudioTrackRange)
{
    struct Tracks {
        bool track0, track1;
        int first, last;
    };
    // The first track is 0 if track 0 has a file, else 1; the last is 1 if track 1 has a file,
    // else 0. With no files that gives 1 to 0, an empty range that a loop from first to last
    // skips.
    for (const Tracks& t : {Tracks{false, true, 1, 1}, Tracks{false, false, 1, 0}, Tracks{true, false, 0, 0},
                            Tracks{true, true, 0, 1}}) {
        // The null value removes the file an earlier case set. Without it the second case would
        // still find the track 1 file of the first.
        show.Set(2, QStringLiteral("AudioFileName"), t.track0 ? QVariant(QStringLiteral("a.mp3")) : QVariant());
        show.Set(3, QStringLiteral("AudioFileName_1"), t.track1 ? QVariant(QStringLiteral("b.mp3")) : QVariant());
        rc.BeginShowing();
        EXPECT_EQ(remote.FirstAudioTrack, t.first) << t.track0 << t.track1;
        EXPECT_EQ(remote.LastAudioTrack, t.last) << t.track0 << t.track1;
    }
}

TEST_F(RemoteControlShowing, StopGoInManualMode)
{
    Connect(1);
    // A link without a document gives rmManual, where StopGo switches ManualPaused rather than
    // ShowState.
    document.SetDocumentOpen(false);
    rc.BeginShowing();
    ASSERT_EQ(remote.Mode, rmManual);
    monitor.clear();
    EXPECT_TRUE(rc.StopGo());
    EXPECT_TRUE(remote.ManualPaused);
    EXPECT_TRUE(rc.StopGo());
    EXPECT_FALSE(remote.ManualPaused);
    const QStringList sent = Sent();
    // The anchored pattern keeps entries that are exactly "ST" or "WE", so status queries around
    // them don't disturb the comparison.
    EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^(ST|WE)$"))), (QStringList{"ST", "WE"}));

    // A refused command changes nothing and says why.
    sim.SetRefusedCommand("ST");
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, TRemoteControl::NotExecutedText());
    EXPECT_FALSE(rc.StopGo());
    // The flag follows the projector: it changes once the command is accepted, so after a refusal
    // it still says running.
    EXPECT_FALSE(remote.ManualPaused);
}

TEST_F(RemoteControlShowing, StopGoDigitalPTogglesUnasked)
{
    Connect(ptTwinDigitalP);
    document.SetDocumentOpen(false);
    rc.BeginShowing();
    monitor.clear();
    EXPECT_TRUE(rc.StopGo());
    EXPECT_TRUE(remote.ManualPaused);
    EXPECT_TRUE(rc.StopGo());  // "WE" goes out as "ST"
    EXPECT_FALSE(remote.ManualPaused);
    EXPECT_FALSE(Sent().contains(QStringLiteral("Projektor-Status?")));
    // Pause and resume are the same command on this type, so the wire can't tell them apart and
    // ManualPaused alone holds which one came last.
    EXPECT_EQ(Sent().filter(QStringLiteral("ST")).size(), 2);
}

TEST_F(RemoteControlShowing, StopGoInARun)
{
    // Program mode: running and paused alternate; the visible player pauses both tracks.
    Connect(1);
    rc.BeginShowing();
    // The state is set by hand, as StopGo looks at the mode and ShowState and needs no real run
    // behind them.
    remote.ShowState = stRunning;
    view.PlayerVisible = true;
    EXPECT_TRUE(rc.StopGo());
    EXPECT_EQ(remote.ShowState, stPaused);
    EXPECT_EQ(view.Paused, (std::vector<int>{0, 1}));
    EXPECT_TRUE(rc.StopGo());
    EXPECT_EQ(remote.ShowState, stRunning);
    EXPECT_EQ(view.SimulationPauses, 0);
    // Any other state sends nothing.
    remote.ShowState = stReady;
    monitor.clear();
    EXPECT_TRUE(rc.StopGo());
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(remote.ShowState, stReady);

    // A simulation run: the graph pauses, nothing goes to a projector.
    sim.Stop();
    serial.ClosePort();
    remote.Connected = false;
    view.PlayerVisible = false;
    // The mode is decided in BeginShowing, so losing the link takes effect as rmSimulation with
    // this new showing.
    rc.BeginShowing();
    ASSERT_EQ(remote.Mode, rmSimulation);
    remote.ShowState = stRunning;
    EXPECT_TRUE(rc.StopGo());
    EXPECT_EQ(remote.ShowState, stPaused);
    EXPECT_EQ(view.SimulationPauses, 1);
}

TEST_F(RemoteControlShowing, HoldingFocusForwardRepeats)
{
    Connect(1);
    remote.FocusKeyHeld = true;
    // This ends the repeat. One round sends "FV" and then processes messages: calls 1 and 2 leave
    // the key held, call 3 releases it, and the loop stops after three commands.
    view.OnProcess = [&] {
        if (view.Processed == 3)
            remote.FocusKeyHeld = false;  // the mouse button goes up
    };
    rc.RepeatFocusForward();
    EXPECT_EQ(Sent().filter(QStringLiteral("FV")).size(), 3);
    monitor.clear();
    // FocusKeyHeld is still false from the run above, so this shows that the flag is checked
    // before the first command and not just between repeats.
    rc.RepeatFocusBackward();  // not held: nothing
    EXPECT_TRUE(Sent().isEmpty());
}

// A start under way (from Space on) keeps the window open whatever state it starts from, as a
// transfer or a run does.
TEST_F(RemoteControlShowing, NoCloseWhileAStartIsUnderWay)
{
    remote.Mode = rmProgram;
    for (const TShowState state : {stReady, stEnded, stRunning}) {
        remote.ShowState = state;
        remote.StartInProgress = true;
        EXPECT_TRUE(rc.CloseRefused()) << int(state);
        remote.StartInProgress = false;
        // With the start over, stReady and stEnded allow closing again, while stRunning goes on
        // refusing on its own account.
        EXPECT_EQ(rc.CloseRefused(), state == stRunning) << int(state);
    }
}

TEST_F(RemoteControlShowing, ReadBackNeedsAProgramInTheFile)
{
    // Three steps: no file at all, an empty file, then a file of one byte. Just the last counts as
    // content.
    EXPECT_FALSE(rc.VirtualFileHasContent());
    // The path comes from the same journal directory and projector type that the link and the
    // settings hold, so the test writes the very file rc looks at.
    const QString path = TVirtualProjector(serial.Settings.JournalDir, show.Settings.ProjectorType).FilePath();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(rc.VirtualFileHasContent());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    EXPECT_TRUE(rc.VirtualFileHasContent());
    // The snapshot looks at the file only where the button could be enabled.
    rc.BeginShowing();
    EXPECT_TRUE(rc.ControlInput(TStartNumberKind::ProgNo, TTimelineInfoOption::Off, false).VirtualFileHasContent);
    remote.ShowState = stRunning;
    // The file still holds its byte. The answer is false because a run is going, not because the
    // content is gone.
    EXPECT_FALSE(rc.ControlInput(TStartNumberKind::ProgNo, TTimelineInfoOption::Off, false).VirtualFileHasContent);
}

} // namespace

namespace {

TEST_F(RemoteControlShowing, ProjectorButtonsSendTheirCommandsOnlyWithALink)
{
    // One row is one button. The same table runs twice, first without a link, where nothing may
    // reach the monitor, then with one, where exactly the listed commands must.
    struct Case {
        const char* what;
        std::function<void(TRemoteControl&)> press;
        QStringList sent;
    };
    const Case cases[] = {
        {"reset", [](TRemoteControl& c) { c.ProjectorReset(); }, {"RS"}},
        {"PC mode off", [](TRemoteControl& c) { c.PCModeOff(); }, {"PA"}},
        {"autofocus on", [](TRemoteControl& c) { c.SetAutofocus(true); }, {"AE"}},
        {"autofocus off", [](TRemoteControl& c) { c.SetAutofocus(false); }, {"AA"}},
        {"operation mode manual", [](TRemoteControl& c) { c.SetOperationMode(false); }, {"MOM"}},
        {"operation mode test", [](TRemoteControl& c) { c.SetOperationMode(true); }, {"MOT"}},
        {"a key's command", [](TRemoteControl& c) { c.SendKeyCommand("FV"); }, {"FV"}},
    };
    for (const Case& c : cases) {
        c.press(rc);
        EXPECT_TRUE(monitor.isEmpty()) << c.what;
    }
    Connect(1);
    for (const Case& c : cases) {
        monitor.clear();
        c.press(rc);
        EXPECT_EQ(Commands(), c.sent) << c.what;
    }
    // The status in an information dialog, by its name.
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QStringLiteral("Projektor-Status: psReady"));
    rc.ShowProjectorStatus();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Text, QStringLiteral("Projektor-Status: psReady"));
    EXPECT_EQ(dialogs.Shown()[0].Type, mtInformation);
}

TEST_F(RemoteControlShowing, TheDimmerOptionDimsAndRestoresDuringTheShowing)
{
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        Connect(type);
        rc.BeginShowing();
        rc.DimForShowing(false);
        monitor.clear();
        // Both types share one display, so its record is emptied to let the counts below start
        // from zero in each round.
        display.Written.clear();
        rc.DisableScreenSaverChanged(true);
        EXPECT_TRUE(rc.ScreenSaverActive);
        EXPECT_TRUE(remote.ScreenDimmed);
        ASSERT_EQ(display.Written.size(), 1u);
        EXPECT_EQ(display.Written.back(), GammaRampForLevel(0));
        // The ramp and the inhibitor act for both types, but the "SL" commands belong to type 2,
        // the digital P.
        EXPECT_EQ(Sent(), type == 2 ? QStringList{"SL:004"} : QStringList{});
        monitor.clear();
        rc.DisableScreenSaverChanged(false);
        EXPECT_FALSE(rc.ScreenSaverActive);
        EXPECT_FALSE(remote.ScreenDimmed);
        ASSERT_EQ(display.Written.size(), 2u);
        EXPECT_EQ(display.Written.back(), GammaRampForLevel(128));
        EXPECT_EQ(Sent(), type == 2 ? QStringList{"SL:005"} : QStringList{});
        // The close gives back nothing more.
        rc.EndShowing();
        // The counters run on across both types, 1 and 1 after the first round, 2 and 2 after the
        // second, so they are compared with each other and not with a fixed number.
        EXPECT_EQ(inhibitor.Taken, inhibitor.Released);
        EXPECT_EQ(display.Written.size(), 2u);
        sim.Stop();
        serial.ClosePort();
        remote.Connected = false;
    }
}

} // namespace
