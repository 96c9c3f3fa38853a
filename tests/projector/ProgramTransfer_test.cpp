// The transfers into the projector without the windows: the program line of a step and the end
// markers, the timeline into "VirtualProjector.dat" and into the simulated projector (both
// dialects), Cancel, the faults that end a transfer, and the module commands.

#include "common/CheckShow.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "model/DocumentState.h"
#include "projector/ProgramTransfer.h"
#include "projector/ProjectorActivation.h"
#include "projector/RemoteControlInput.h"
#include "projector/RemoteControl.h"
#include "projector/Serial.h"
#include "projector/ShowStepping.h"
#include "projector/TimelineInfo.h"
#include "projector/VirtualProjector.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

class TTransferView : public TProgramTransferView, public TShowSteppingView, public TRemoteControlView {
public:
    bool RemoteControlOpen() override { return Open; }
    bool MainTimerActive() override { return MainTimer; }
    void StopMainTimer() override { MainTimer = false; }
    void StartMainTimer() override { MainTimer = true; }
    void MarkTransferTarget(TTransferTarget target) override { Marked = target; }
    void ShowTransferWindow() override { Calls << QStringLiteral("window"); }
    void ShowLineProgress(int n) override
    {
        Progress.push_back(n);
        if (OnProgress)
            OnProgress(n);
    }
    void CloseTransferWindow() override { Calls << QStringLiteral("close"); }
    bool GraphLightCurvesAllocated() override { return Curves; }
    void BuildGraphLightCurves(bool keep) override { Calls << QStringLiteral("graph %1").arg(keep); }
    bool NextHotSpotEnabled() override { return NextEnabled; }
    void ShowStartHint() override { Calls << QStringLiteral("hint"); }
    void CloseClosableBalloons() override { Calls << QStringLiteral("balloons closed"); }
    void TickerUpdate(int n) override { Ticker.push_back(n); }
    void ProcessMessages() override {}

    bool Open = true, MainTimer = true, Curves = false, NextEnabled = true;
    std::optional<TTransferTarget> Marked;
    QStringList Calls;
    std::vector<int> Progress;
    std::vector<int> Ticker; // the ticker updates, by step
    std::function<void(int)> OnProgress;
};

// A checked show: ten steps over two 50-slot magazines, null rows at 5 and 10.
class ProgramTransfer : public ::testing::Test {
protected:
    TShowFixture show{QStringLiteral("mags: 1 1; steps: 1/1 1/2 1/3 1/4 - 2/1 2/2 2/3 2/4 -"), 1};
    TDocumentState document;
    TRemoteControlState remote;
    TRemoteControlHost host{remote};
    TSerial serial;
    TProjectorSimProcess sim;
    QStringList monitor;
    QTemporaryDir journal;
    TRestartPointStore restart{nullptr};
    TTransferView view;
    TRemoteControl rc{remote, show.Settings, show.Tables, document};
    TShowStepping stepping{rc, restart};
    TProgramTransfer transfer{stepping};
    ScriptedDialogs dialogs;
    int portsLost = 0;

    void SetUp() override
    {
        remote.Serial = &serial;
        PrepareTestLink(serial, &host, &monitor);
        serial.Settings.JournalDir = journal.path();
        serial.PortLost = [this] { ++portsLost; };
        rc.View.Set(&view);
        stepping.View.Set(&view);
        transfer.View.Set(&view);
        transfer.ProgramFileName = QStringLiteral("/usr/bin/test_projector");
        document.SetDocumentOpen(true);
        document.SetTimelineCheckDone(true);
        remote.Mode = rmProgram;
        remote.ProgStepCount = 10;
        remote.PrevProgNo = 7;
        remote.StartProgNo = 4;
    }

    void SetType(int type)
    {
        show.Settings.ProjectorType = TProjectorType(type);
        show.Settings.SetProjectorLimits(show.Settings.ProjectorType);
        serial.Settings.ProjectorType = std::uint8_t(type);
    }

    // The simulator as a projector of this type; the link is active.
    void Connect(int type, const QStringList& more = {})
    {
        SetType(type);
        ASSERT_TRUE(sim.Start(SimArguments(type) + more));
        UseSimulatedProjector(serial.Settings, type, sim.DevicePath());
        ASSERT_TRUE(serial.OpenProjectorPort(QStringLiteral("COM1")));
        remote.Connected = true;
        monitor.clear();
    }

    QStringList Commands() const { return SentCommands(monitor, false); }

    // The line text of step n as the transfer builds it.
    QString Line(int n)
    {
        QByteArray line;
        EXPECT_TRUE(FormatProgramLine(std::uint8_t(show.Settings.ProjectorType), StepProgramLineFields(show.Tables, n), &line));
        return QString::fromLatin1(line);
    }
    QString EndMarker(int count, int j)
    {
        QByteArray line;
        EXPECT_TRUE(FormatProgramLine(std::uint8_t(show.Settings.ProjectorType),
                                      EndMarkerLineFields(count, j, show.Settings.MinDissolve), &line));
        return QString::fromLatin1(line);
    }

    // The steps of "VirtualProjector.dat" read back through the link, until the first missing one.
    QStringList VirtualLines()
    {
        QStringList lines;
        for (int n = 1; n <= 999; ++n) {
            QByteArray reply;
            EXPECT_TRUE(serial.ReadProgramLine(n, &reply));
            if (reply.isEmpty())
                break;
            TProgramLineFields f;
            EXPECT_TRUE(ParseProgramLineReply(serial.Settings.ProjectorType, reply, &f));
            QByteArray line;
            EXPECT_TRUE(FormatProgramLine(serial.Settings.ProjectorType, f, &line));
            lines << QString::fromLatin1(line);
        }
        return lines;
    }
    QString VirtualFile() const { return journal.filePath(QString::fromLatin1(TVirtualProjector::FileName)); }
};

TEST_F(ProgramTransfer, LineOfAStepAndTheEndMarkers)
{
    // Step 7: slide 25, 2,5 s dissolve, 5,5 s standing time; step 2 pauses; step 5 is a null row
    // with its own times and a mechanical function.
    show.Set(7, QStringLiteral("SlideNoAbs"), 25);
    show.Set(7, QStringLiteral("Dissolve"), 2.5);
    show.Set(7, QStringLiteral("Timer"), 5.5);
    show.Set(2, QStringLiteral("SlideNoAbs"), 2);
    show.Set(2, QStringLiteral("Dissolve"), 2.5);
    show.Set(2, QStringLiteral("Pause"), true);
    show.Set(2, QStringLiteral("Timer"), 0.0);
    show.Set(5, QStringLiteral("Dissolve"), 1.2);
    show.Set(5, QStringLiteral("Timer"), 3.0);
    show.Set(5, QStringLiteral("LightFunction"), 0);
    show.Set(5, QStringLiteral("MechFunction"), 1);
    for (int n : {2, 7}) {
        show.Set(n, QStringLiteral("LightFunction"), 0);
        show.Set(n, QStringLiteral("MechFunction"), 0);
    }
    struct Case {
        int type;
        int step;       // 0: end marker j behind 10 steps
        int j;
        const char* line;
    };
    const Case cases[] = {
        {1, 7, 0, "SZ:007 BN:025 DI:025 TI:0055 SF:000"},
        {0, 7, 0, "SZ:007 BN:025 DI:025 TI:0055 SF:000"},
        {2, 7, 0, "SZ:007 BN:025 DI:025 TI:055 SF:000"},
        {1, 2, 0, "SZ:002 BN:002 DI:025 TI:0000 SF:000"},
        {1, 5, 0, "SZ:005 BN:000 DI:012 TI:0030 SF:100"},
        {2, 5, 0, "SZ:005 BN:000 DI:012 TI:030 SF:001"},
        {1, 0, 1, "SZ:011 BN:000 DI:001 TI:0000 SF:000"},
        {1, 0, 4, "SZ:014 BN:000 DI:001 TI:0000 SF:000"},
        {0, 0, 2, "SZ:012 BN:000 DI:001 TI:0000 SF:000"},
        {2, 0, 1, "SZ:011 BN:000 DI:005 TI:000 SF:000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 step %2 marker %3").arg(c.type).arg(c.step).arg(c.j).toStdString());
        SetType(c.type);
        EXPECT_EQ(c.step ? Line(c.step) : EndMarker(10, c.j), QLatin1String(c.line));
    }
}

TEST_F(ProgramTransfer, EndMarkersStopAtTheEndOfTheProgramMemory)
{
    struct Case {
        int steps, max, markers;
    };
    for (const Case& c : {Case{10, 999, 4}, Case{995, 999, 4}, Case{996, 999, 3}, Case{997, 999, 2},
                          Case{999, 999, 0}, Case{296, 300, 4}, Case{298, 300, 2}, Case{300, 300, 0}}) {
        SCOPED_TRACE(c.steps);
        EXPECT_EQ(EndMarkerLineCount(c.steps, c.max), c.markers);
    }

    // Whole transfers without a link: the file holds the steps and the markers that fit.
    struct Transfer {
        int type, steps, lines;
    };
    for (const Transfer& t : {Transfer{1, 997, 999}, Transfer{2, 298, 300}, Transfer{2, 300, 300}}) {
        SCOPED_TRACE(QStringLiteral("type %1, %2 steps").arg(t.type).arg(t.steps).toStdString());
        QStringList steps;
        for (int n = 0; n < t.steps; ++n)
            steps << QStringLiteral("1/%1").arg(n % 50 + 1);
        show.Build(QStringLiteral("mags: 1; steps: ") + steps.join(u' '));
        SetType(t.type);
        remote.ShowState = stIdle;
        transfer.TransferTimelineToProjector();
        EXPECT_EQ(remote.ShowState, stReady);
        EXPECT_EQ(QFile(VirtualFile()).size(), qint64(t.lines) * TVirtualProjector::RecordLength(std::uint8_t(t.type)));
    }
}

TEST_F(ProgramTransfer, WithoutALinkTheLinesGoIntoTheVirtualProjector)
{
    // An empty timeline: the four markers 001..004 make the file anew (148 or 144 bytes); without
    // markers the old file stays. Both end ready.
    struct Case {
        int type;
        bool markers;
        qint64 size;
    };
    for (const Case& c : {Case{0, true, 148}, Case{1, true, 148}, Case{2, true, 144}, Case{1, false, 3}, Case{2, false, 3}}) {
        SCOPED_TRACE(QStringLiteral("type %1 markers %2").arg(c.type).arg(c.markers).toStdString());
        show.Build(QStringLiteral("mags: 1"));
        SetType(c.type);
        show.Settings.SlideShowTransferWithEndMarker = c.markers;
        QFile old(VirtualFile());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("old");
        old.close();
        remote.ShowState = stIdle;
        transfer.TransferTimelineToProjector();
        EXPECT_EQ(remote.ShowState, stReady);
        EXPECT_EQ(QFile(VirtualFile()).size(), c.size);
        if (c.markers) {
            EXPECT_EQ(VirtualLines(), (QStringList{EndMarker(0, 1), EndMarker(0, 2), EndMarker(0, 3), EndMarker(0, 4)}));
        }
        EXPECT_TRUE(view.Progress.empty());
    }

    // The show: every line reads back as it was built, then the markers. The projector's label
    // turns red, step 1 is current, the timer stays off, no "SL:" goes anywhere.
    show.Build(QStringLiteral("mags: 1 1; steps: 1/1 1/2 1/3 1/4 - 2/1 2/2 2/3 2/4 -"));
    show.Set(4, QStringLiteral("Dissolve"), 2.5);
    show.Set(4, QStringLiteral("Timer"), 5.5);
    show.Settings.SlideShowTransferWithEndMarker = true;
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        SetType(type);
        show.Tables.GotoProgStep(6, true, false);
        remote.ShowState = stEnded;
        view = TTransferView();
        view.MainTimer = true;
        transfer.TransferTimelineToProjector();
        QStringList built;
        for (int n = 1; n <= 10; ++n)
            built << Line(n);
        for (int j = 1; j <= 4; ++j)
            built << EndMarker(10, j);
        EXPECT_EQ(VirtualLines(), built);
        EXPECT_EQ(view.Progress, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(remote.ShowState, stReady);
        EXPECT_EQ(view.Marked, TTransferTarget::Projector);
        EXPECT_EQ(show.Tables.GetCurrentProgNo(true), 1);
        EXPECT_EQ(remote.PrevProgNo, 0);
        EXPECT_EQ(remote.StartProgNo, 1);
        EXPECT_FALSE(view.MainTimer);
        EXPECT_EQ(view.Calls, (QStringList{"window", "close", "graph 1"}));
        EXPECT_TRUE(monitor.isEmpty());
    }
}

TEST_F(ProgramTransfer, StartHintWithoutALink)
{
    // Only under the program's own name: the hint where Next can be pressed, else the closable
    // balloons close; under any other name neither.
    struct Case {
        const char* program;
        bool nextEnabled;
        const char* call;
    };
    const Case cases[] = {
        {"/opt/carvelin/carvelin", true, "hint"},
        {"/opt/carvelin/Carvelin", false, "balloons closed"},
        {"/opt/carvelin/carvelin.exe", true, nullptr},
        {"/opt/carvelin/cvn", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        view = TTransferView();
        view.Curves = true;
        view.NextEnabled = c.nextEnabled;
        transfer.ProgramFileName = QLatin1String(c.program);
        remote.ShowState = stIdle;
        transfer.TransferTimelineToProjector();
        QStringList expected{"window", "close"};
        if (c.call)
            expected << QLatin1String(c.call);
        EXPECT_EQ(view.Calls, expected);
    }
}

TEST_F(ProgramTransfer, NoTransferWhileATransferOrARunIsUnderWay)
{
    for (TShowState state : {stTransfer, stCancelTransfer, stRunning, stPaused}) {
        SCOPED_TRACE(int(state));
        remote.ShowState = state;
        transfer.TransferTimelineToProjector();
        transfer.TransferModule(tdModuleToProjector);
        EXPECT_EQ(remote.ShowState, state);
        EXPECT_TRUE(view.Calls.isEmpty());
        EXPECT_FALSE(QFile::exists(VirtualFile()));
    }
}

TEST_F(ProgramTransfer, ProjectorTypeLimitsOfTheSteps)
{
    // Each case changes one value of a fitting show and names the first step that then lies
    // outside the type's limits (0: every step fits).
    struct Case {
        int type;
        int step;
        const char* field;
        QVariant value;
        int outside;
        const char* text;  // field, value and what the type allows
    };
    const Case cases[] = {
        {1, 3, "Timer", 5.5, 0, ""},
        {1, 3, "Timer", 600.0, 0, ""},
        {1, 3, "Timer", 0.0, 0, ""},
        {1, 3, "Timer", 5.4, 3, "Standzeit 5,4 sec / 0,0 sec oder 5,5 bis 600,0 sec"},
        {0, 3, "Timer", 4.0, 0, ""},
        {0, 3, "Timer", 3.9, 3, "Standzeit 3,9 sec / 0,0 sec oder 4,0 bis 600,0 sec"},
        {2, 3, "Timer", 4.0, 0, ""},
        {2, 3, "Timer", 3.0, 3, "Standzeit 3,0 sec / 0,0 sec oder 4,0 bis 99,9 sec"},
        {2, 3, "Timer", 100.0, 3, "Standzeit 100,0 sec / 0,0 sec oder 4,0 bis 99,9 sec"},
        {2, 7, "Dissolve", 0.5, 0, ""},
        {2, 7, "Dissolve", 0.4, 7, "Überblendzeit 0,4 sec / ab 0,5 sec"},
        {1, 7, "Dissolve", 0.1, 0, ""},
        {1, 2, "Brightness", 110, 0, ""},
        {2, 2, "Brightness", 110, 2, "Helligkeit 110 % / 0 bis 100 %"},
        {0, 2, "Brightness", 101, 2, "Helligkeit 101 % / 0 bis 100 %"},
        {2, 5, "SlideNoAbs", 251, 5, "Dia-Nummer absolut 251 / 0 bis 250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 step %2 %3 %4").arg(c.type).arg(c.step).arg(QLatin1String(c.field),
                                                                                         c.value.toString()).toStdString());
        // Made under type 1, then the type changes.
        show.Build(QStringLiteral("mags: 1 1; steps: 1/1 1/2 1/3 1/4 - 2/1 2/2 2/3 2/4 -"));
        SetType(1);
        show.Set(c.step, QLatin1String(c.field), c.value);
        SetType(c.type);
        const std::optional<TStepOutsideLimits> outside = FindStepOutsideProjectorLimits(show.Tables, show.Settings);
        ASSERT_EQ(outside.has_value(), c.outside != 0);
        if (outside) {
            EXPECT_EQ(outside->Step, c.outside);
            EXPECT_EQ(outside->Field + u' ' + outside->Value + QStringLiteral(" / ") + outside->Allowed,
                      QString::fromUtf8(c.text));
        }
    }

    // The effect values count only where the light function uses them: a freeze its standing
    // time, a blink its counter.
    show.Build(QStringLiteral("mags: 1; steps: 1/1 1/2 1/3 1/4"));
    SetType(1);
    show.Set(2, QStringLiteral("LightFunction"), 0);
    show.Set(2, QStringLiteral("SpecialTimer"), 9);
    show.Set(2, QStringLiteral("Counter"), 9);
    SetType(2);
    EXPECT_FALSE(FindStepOutsideProjectorLimits(show.Tables, show.Settings));
    show.Set(2, QStringLiteral("LightFunction"), 2);
    std::optional<TStepOutsideLimits> outside = FindStepOutsideProjectorLimits(show.Tables, show.Settings);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->Field + u' ' + outside->Value + u' ' + outside->Allowed, QStringLiteral("Effekt-Standzeit 9 sec 2 bis 8 sec"));
    show.Set(2, QStringLiteral("LightFunction"), 3);
    outside = FindStepOutsideProjectorLimits(show.Tables, show.Settings);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->Field + u' ' + outside->Value + u' ' + outside->Allowed, QString::fromUtf8("Effekt-Zähler 9 1 bis 4"));

    // A run of fade-ins goes as fast as the projector can: its standing times, and that of the
    // step it fades into, may lie below the shortest one.
    show.Build(QStringLiteral("mags: 1; steps: 1/1 1/2 1/3 1/4 1/5"));
    SetType(1);
    show.SetSteps(QStringLiteral("LightFunction"), {0, 0, 1, 1, 0});
    show.SetSteps(QStringLiteral("Timer"), {5.5, 1.0, 1.0, 1.0, 5.5});
    EXPECT_FALSE(FindStepOutsideProjectorLimits(show.Tables, show.Settings));
    show.Set(1, QStringLiteral("Timer"), 1.0);
    outside = FindStepOutsideProjectorLimits(show.Tables, show.Settings);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->Step, 1);

    // More steps than the program memory holds.
    QStringList steps;
    for (int n = 0; n < 301; ++n)
        steps << QStringLiteral("1/%1").arg(n % 50 + 1);
    show.Build(QStringLiteral("mags: 1; steps: ") + steps.join(u' '));
    SetType(2);
    outside = FindStepOutsideProjectorLimits(show.Tables, show.Settings);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->Field + u' ' + outside->Value + u' ' + outside->Allowed, QStringLiteral("Programm-Nummer 301 1 bis 300"));
}

// The timeline check and the transfer judge a step by one rule: a step the transfer refuses is an
// error of the check, named with the same value and range where no rule of the check's own
// reports it first; a step the transfer takes passes the check.
TEST(CheckAndTransfer, AgreeOnTheProjectorTypeLimits)
{
    struct Case {
        int type;
        const char* field;
        QVariant value;
        int light;       // the step's light function
        bool refused;
        bool rangeText;  // the check names the value and range (else a rule of its own reports it)
    };
    const Case cases[] = {
        // Standing time: 0 or the shortest to the longest; a fade-in may go below the shortest.
        {0, "Timer", 4.0, 0, false, false},  {0, "Timer", 3.9, 0, true, true},
        {0, "Timer", 600.0, 0, false, false}, {0, "Timer", 600.1, 0, true, true},
        {1, "Timer", 5.5, 0, false, false},  {1, "Timer", 5.4, 0, true, true},
        {1, "Timer", 4.0, 0, true, true},    {1, "Timer", 1.0, 1, false, false},
        {2, "Timer", 4.0, 0, false, false},  {2, "Timer", 3.0, 0, true, true},
        {2, "Timer", 1.0, 0, true, true},    {2, "Timer", 99.0, 0, false, false},
        {2, "Timer", 100.0, 0, true, true},  {2, "Timer", 1.0, 1, false, false},
        // Beyond type 2's longest standing time its own rule of the check reports the value.
        {2, "Timer", 101.0, 0, true, false}, {2, "Timer", 150.0, 0, true, false},
        {2, "Timer", -1.0, 0, true, false},
        // Dissolve: from the shortest on.
        {0, "Dissolve", 0.1, 0, false, false}, {0, "Dissolve", 0.0, 0, true, true},
        {1, "Dissolve", 0.1, 0, false, false}, {1, "Dissolve", 0.0, 0, true, true},
        {2, "Dissolve", 0.5, 0, false, false}, {2, "Dissolve", 0.0, 0, true, true},
        // Brightness: 0 to 100, 110 for type 1.
        {0, "Brightness", 100, 0, false, false}, {0, "Brightness", 101, 0, true, false},
        {0, "Brightness", -1, 0, true, true},    {1, "Brightness", 110, 0, false, false},
        {1, "Brightness", 111, 0, true, true},   {1, "Brightness", 0, 0, false, false},
        {2, "Brightness", 100, 0, false, false}, {2, "Brightness", 110, 0, true, false},
        // Effect standing time and counter where the light function uses them.
        {0, "SpecialTimer", 9, 2, false, false}, {0, "SpecialTimer", 10, 2, true, true},
        {1, "SpecialTimer", 0, 2, true, true},   {1, "SpecialTimer", 0, 3, false, false},
        {2, "SpecialTimer", 8, 2, false, false}, {2, "SpecialTimer", 9, 2, true, false},
        {0, "Counter", 9, 3, false, false},      {1, "Counter", 10, 4, true, true},
        {1, "Counter", 10, 2, false, false},     {2, "Counter", 4, 5, false, false},
        {2, "Counter", 5, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 %2 %3 light %4")
                         .arg(c.type)
                         .arg(QLatin1String(c.field), c.value.toString())
                         .arg(c.light)
                         .toStdString());
        ScriptedDialogs dialogs;
        // Values every type takes on three steps; step 2 gets the case's value.
        CheckShow s("mags: 1; steps: 1/1 1/2 1/3", c.type);
        s.UseValuesOfEveryType();
        s.Show.Set(2, "LightFunction", QString::number(c.light));
        s.Show.Set(2, QLatin1String(c.field), c.value);

        const std::optional<TStepOutsideLimits> outside = FindStepOutsideProjectorLimits(s.T(), s.Show.Settings);
        EXPECT_EQ(outside.has_value(), c.refused);
        s.Check.TimelineCheckExecute();
        EXPECT_EQ(s.Check.TimelineCheckErrorCount > 0, c.refused) << s.Check.TimelineCheckErrors.toStdString();
        EXPECT_EQ(s.State.TimelineCheckDone(), !c.refused);
        if (!outside)
            continue;
        EXPECT_EQ(outside->Step, 2);
        const QString named = outside->Field + u' ' + outside->Value +
                              QString::fromUtf8(": Der gewählte Projektor-Typ erlaubt ") + outside->Allowed + u'!';
        EXPECT_EQ(s.Has(2, named), c.rangeText) << s.Check.TimelineCheckErrors.toStdString();
        EXPECT_TRUE(s.Has(2, QString()));
    }
}

TEST_F(ProgramTransfer, AStepOutsideTheProjectorTypeStopsTheTransferBeforeTheFirstCommand)
{
    // Checked under type 1 with a standing time of 3,0 sec at step 3; the type then becomes the
    // digital P, whose shortest standing time is 4,0 sec.
    show.Set(3, QStringLiteral("Timer"), 3.0);
    Connect(2);
    const qint64 bytes = sim.BytesReceived();
    remote.ShowState = stReady;
    dialogs.Answer(mrOk, QStringLiteral("Programm-Schritt 3: Standzeit 3,0 sec"));
    transfer.TransferTimelineToProjector();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Text,
              QString::fromUtf8("Programm-Schritt 3: Standzeit 3,0 sec\n\n"
                                "Der Projektor-Typ \"Rolleivision 35 twin digital P\" erlaubt: "
                                "0,0 sec oder 4,0 bis 99,9 sec.\n\n"
                                "Die Übertragung wurde abgebrochen, es wurde nichts übertragen."));
    EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
    // Nothing on the wire, nothing shown, nothing changed.
    EXPECT_TRUE(monitor.isEmpty()) << monitor.join(u'|').toStdString();
    EXPECT_EQ(sim.BytesReceived(), bytes);
    EXPECT_TRUE(view.Calls.isEmpty());
    EXPECT_EQ(remote.ShowState, stReady);
    EXPECT_TRUE(view.MainTimer);

    // Without a link the virtual projector takes no line either.
    remote.Connected = false;
    dialogs.Answer(mrOk, QStringLiteral("Programm-Schritt 3: Standzeit 3,0 sec"));
    transfer.TransferTimelineToProjector();
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_FALSE(QFile::exists(VirtualFile()));
}

TEST_F(ProgramTransfer, IntoTheSimulatedProjector)
{
    // Both dialects store every line; step 1's brightness goes out ahead, the runner's timer runs
    // exactly while the remote control is open.
    for (int type : {1, 2}) {
        for (bool open : {true, false}) {
            SCOPED_TRACE(QStringLiteral("type %1, open %2").arg(type).arg(open).toStdString());
            Connect(type);
            view = TTransferView();
            view.Open = open;
            remote.ShowState = stIdle;
            remote.HaltedAtNullRow = true;
            transfer.TransferTimelineToProjector();
            EXPECT_EQ(remote.ShowState, stReady);
            const TProjectorSimReport r = sim.Report();
            ASSERT_EQ(r.ProgramLines.size(), 14u);
            for (int n = 1; n <= 10; ++n)
                EXPECT_EQ(r.ProgramLines.at(n), Line(n));
            EXPECT_EQ(r.ProgramLines.at(14), EndMarker(10, 4));
            const QStringList sent = Commands();
            ASSERT_FALSE(sent.isEmpty());
            EXPECT_TRUE(sent.last().startsWith(QLatin1String("SL:")));
            if (type != 2) { // the digital P is reset on its way into memory mode
                EXPECT_FALSE(sent.contains(QStringLiteral("RS")));
            }
            EXPECT_EQ(view.MainTimer, open);
            EXPECT_FALSE(remote.HaltedAtNullRow);
            EXPECT_EQ(view.Marked, TTransferTarget::Projector);
            EXPECT_EQ(r.Violations, 0);
            sim.Stop();
            remote.Connected = false;
        }
    }
}

TEST_F(ProgramTransfer, CancelWritesTheFirstEndMarkerAndResets)
{
    // Cancel during line 3 of 10: lines 1..3, the marker 11, "RS"; the show is idle but the
    // projector's label is red all the same, and one message says that the projector's program
    // is now incomplete (after the ticker has lost its start prompt).
    for (int type : {1, 2}) {
        for (bool markers : {true, false}) {
            SCOPED_TRACE(QStringLiteral("type %1, markers %2").arg(type).arg(markers).toStdString());
            Connect(type);
            show.Settings.SlideShowTransferWithEndMarker = markers;
            view = TTransferView();
            view.OnProgress = [this](int n) {
                if (n == 3)
                    remote.ShowState = stCancelTransfer;
            };
            remote.ShowState = stReady;
            ScriptedDialogs cancelled;
            std::vector<int> tickerBeforeMessage;
            cancelled.OnShown([&](const TMessageDlgRequest&) { tickerBeforeMessage = view.Ticker; });
            cancelled.Answer(mrOk, QString::fromUtf8("nach Programm-Zeile 3 von 10 abgebrochen!"));
            transfer.TransferTimelineToProjector();
            EXPECT_EQ(remote.ShowState, stIdle);
            EXPECT_EQ(view.Marked, TTransferTarget::Projector);
            EXPECT_EQ(view.Progress, (std::vector<int>{1, 2, 3}));
            ASSERT_EQ(cancelled.Shown().size(), 1u);
            EXPECT_EQ(cancelled.Shown()[0].Text, TProgramTransfer::CancelledText(3, 10, true));
            EXPECT_EQ(cancelled.Shown()[0].Type, mtWarning);
            EXPECT_EQ(cancelled.Shown()[0].Buttons, mbOK);
            EXPECT_EQ(tickerBeforeMessage, std::vector<int>{0});
            EXPECT_FALSE(TimelineInfoStartPrompt(remote.Connected, remote.ShowState));
            std::vector<int> stored;
            for (const auto& [step, line] : sim.Report().ProgramLines)
                stored.push_back(step);
            EXPECT_EQ(stored, (markers ? std::vector<int>{1, 2, 3, 11} : std::vector<int>{1, 2, 3}));
            const QStringList sent = Commands();
            const qsizetype reset = sent.lastIndexOf(QStringLiteral("RS"));
            ASSERT_GE(reset, 0);
            if (type == 1) {
                EXPECT_EQ(sent.mid(reset - 5, 1), QStringList{markers ? QStringLiteral("SZ:011") : QStringLiteral("SZ:003")});
            }
            // A complete transfer afterwards: no message, ready, the prompt back.
            view.OnProgress = nullptr;
            transfer.TransferTimelineToProjector();
            EXPECT_EQ(cancelled.Shown().size(), 1u);
            EXPECT_EQ(remote.ShowState, stReady);
            EXPECT_TRUE(TimelineInfoStartPrompt(remote.Connected, remote.ShowState));
            EXPECT_EQ(view.Ticker, (std::vector<int>{0, 0}));
            sim.Stop();
            remote.Connected = false;
        }
    }
}

TEST_F(ProgramTransfer, ACancelWithoutALinkNamesTheVirtualProjectorsFile)
{
    SetType(1);
    view.OnProgress = [this](int n) {
        if (n == 4)
            remote.ShowState = stCancelTransfer;
    };
    dialogs.Answer(mrOk, QString::fromUtf8("Die Datei \"VirtualProjector.dat\" enthält jetzt nur die Programm-Zeilen 1 bis 4,"));
    transfer.TransferTimelineToProjector();
    EXPECT_EQ(remote.ShowState, stIdle);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Text, TProgramTransfer::CancelledText(4, 10, false));
    EXPECT_EQ(VirtualLines().size(), 5);
}

TEST(ProgramTransferTexts, ACancelledTransferSaysWhatTheProjectorHolds)
{
    EXPECT_EQ(TProgramTransfer::CancelledText(43, 120, true),
              QString::fromUtf8("Die Übertragung wurde nach Programm-Zeile 43 von 120 abgebrochen!\n\n"
                                "Das Programm im Projektor-Speicher ist jetzt unvollständig:\n"
                                "bis Programm-Zeile 43 steht dort die neue Dia-Show, dahinter das vorherige Programm.\n\n"
                                "Bitte die Dia-Show nicht am Projektor starten,\n"
                                "sondern die Timeline erneut vollständig übertragen!"));
    EXPECT_EQ(TProgramTransfer::CancelledText(43, 120, false),
              QString::fromUtf8("Die Übertragung wurde nach Programm-Zeile 43 von 120 abgebrochen!\n\n"
                                "Die Datei \"VirtualProjector.dat\" enthält jetzt nur die Programm-Zeilen 1 bis 43,\n"
                                "ihr Programm ist unvollständig.\n\n"
                                "Bitte die Timeline erneut vollständig übertragen!"));
}

TEST_F(ProgramTransfer, AFaultEndsTheTransfer)
{
    // Each fault stops the lines at once: the show keeps no program (stIdle), no label turns
    // red, no brightness goes out ahead, the timer stays off. The user hears once, unless the
    // link said so itself (a vanished port); "RS" goes out while the projector still answers.
    struct Case {
        const char* name;
        int type;
        int faultAfter;            // the fault is injected after the progress of this line
        const char* control;       // a control line for the simulator, or "kill"
        int storedLines;
        const char* message;       // contained in the one message; none when the link reported it
        bool reset;
    };
    const Case cases[] = {
        {"silent from line 40", 1, 39, "--silent", 39, "Programm-Zeile 40", false},
        // A refusal answers the poll after the accepted ones, before any busy poll.
        {"line 4 refused", 1, 0, "--busy 0 --refuse SZ:004", 3, "abgelehnt", true},
        {"digital P refuses line 4", 2, 0, "--busy 0 --refuse SZ:004", 3, "abgelehnt", true},
        {"simulator killed at line 5", 1, 5, "kill", 5, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        portsLost = 0;
        QStringList steps; // 45 steps
        for (int n = 1; n <= 45; ++n)
            steps << QStringLiteral("1/%1").arg(n);
        show.Build(QStringLiteral("mags: 1; steps: ") + steps.join(u' '));
        // The link's generous time-outs: a short one would turn a late answer on a loaded
        // machine into a fault before the one injected.
        Connect(c.type);
        const auto inject = [&] {
            if (QLatin1String(c.control) == QLatin1String("kill"))
                sim.Kill();
            else
                sim.Control(QLatin1String(c.control));
        };
        if (c.faultAfter == 0)
            inject();
        view = TTransferView();
        view.OnProgress = [&](int n) {
            if (n == c.faultAfter)
                inject();
        };
        if (c.message)
            dialogs.Answer(mrOk, QLatin1String(c.message));
        remote.ShowState = stReady;
        transfer.TransferTimelineToProjector();
        EXPECT_EQ(remote.ShowState, stIdle);
        EXPECT_FALSE(view.Marked.has_value());
        EXPECT_FALSE(view.MainTimer);
        EXPECT_EQ(remote.StartProgNo, 4);
        EXPECT_EQ(view.Calls, (QStringList{"window", "close"}));
        // The ticker drops a start prompt that the broken program no longer deserves.
        EXPECT_EQ(view.Ticker, std::vector<int>{0});
        EXPECT_EQ(int(view.Progress.size()), c.storedLines);
        const QStringList sent = Commands();
        EXPECT_FALSE(sent.contains(QStringLiteral("SZ:%1").arg(c.storedLines + 2, 3, 10, QLatin1Char('0'))));
        EXPECT_EQ(sent.filter(QStringLiteral("SL:")).size(), 0);
        EXPECT_EQ(sent.contains(QStringLiteral("RS")), c.reset);
        EXPECT_EQ(portsLost, c.message ? 0 : 1);
        EXPECT_EQ(dialogs.Pending(), 0);
        if (QLatin1String(c.control) != QLatin1String("kill")) {
            sim.Control(QStringLiteral("--no-silent --no-refuse"));
            std::map<int, QString> lines = sim.Report().ProgramLines;
            for (int n = 1; n <= c.storedLines; ++n)
                EXPECT_EQ(lines[n], Line(n));
            EXPECT_EQ(lines.count(c.storedLines + 2), 0u);
        }
        sim.Stop();
        serial.ClosePort();
        remote.Connected = false;
        serial.Settings.ReadTotalTimeoutConstant = 1000;
        serial.Settings.ExchangeDeadlineMs = 2000;
    }
    EXPECT_EQ(dialogs.Shown().size(), 3u);
}

TEST_F(ProgramTransfer, AFileThatCannotBeWrittenEndsTheTransfer)
{
    serial.Settings.JournalDir = journal.filePath(QStringLiteral("missing/folder"));
    dialogs.Answer(mrOk, QStringLiteral("Programm-Zeile 1 "));
    remote.ShowState = stReady;
    transfer.TransferTimelineToProjector();
    EXPECT_EQ(remote.ShowState, stIdle);
    EXPECT_FALSE(view.Marked.has_value());
    EXPECT_TRUE(view.Progress.empty());
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST_F(ProgramTransfer, ModuleCommands)
{
    // "ML" fills the projector memory, "MS" the module; MSC projectors go to test operation after
    // it. A missing or too small module, or the digital P's refusal, is the link's message alone:
    // the state stays, no label changes, the projector is reset.
    struct Case {
        int type;
        TTransferDirection direction;
        const char* module;
        const char* message;
        bool ok;
    };
    const Case cases[] = {
        {1, tdModuleToProjector, "--module", "erfolgreich", true},
        {1, tdProjectorToModule, "--module", "erfolgreich", true},
        {1, tdModuleToProjector, "--no-module", "kein Modul", false},
        {1, tdProjectorToModule, "--small-module", "zu klein", false},
        {0, tdProjectorToModule, "--no-module", "kein Modul", false},
        {2, tdModuleToProjector, "--module", "erfolgreich", true},
        {2, tdProjectorToModule, "--module", "erfolgreich", true},
        {2, tdModuleToProjector, "--no-module", "konnte nicht beschrieben/gelesen werden", false},
        {2, tdProjectorToModule, "--small-module", "konnte nicht beschrieben/gelesen werden", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 direction %2 %3").arg(c.type).arg(int(c.direction)).arg(QLatin1String(c.module)).toStdString());
        Connect(c.type, {QLatin1String(c.module)});
        view = TTransferView();
        view.MainTimer = false;
        remote.ShowState = stEnded;
        dialogs.Answer(mrOk, QLatin1String(c.message));
        transfer.TransferModule(c.direction);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(remote.ShowState, c.ok ? stReady : stEnded);
        EXPECT_EQ(remote.TransferDirection, c.direction);
        if (c.ok)
            EXPECT_EQ(view.Marked, c.direction == tdModuleToProjector ? TTransferTarget::Projector : TTransferTarget::Module);
        else
            EXPECT_FALSE(view.Marked.has_value());
        const QByteArray command = c.direction == tdModuleToProjector ? "ML" : "MS";
        QStringList sent = Commands();
        sent.removeAll(QStringLiteral("SD:025"));
        sent.removeAll(QStringLiteral("SZ:001"));
        sent.removeAll(QStringLiteral("MM"));
        sent.removeAll(QStringLiteral("RS"));
        const QStringList after = c.ok ? (c.type == 2 ? QStringList{} : QStringList{"MOT"}) : QStringList{};
        EXPECT_EQ(sent.mid(sent.lastIndexOf(QString::fromLatin1(command)) + 1), after); // after any resends
        if (!c.ok) {
            EXPECT_EQ(Commands().last(), QStringLiteral("RS"));
        }
        EXPECT_FALSE(view.MainTimer);
        sim.Stop();
        remote.Connected = false;
    }
    EXPECT_EQ(dialogs.Shown().size(), std::size(cases));

    // Without a link only the state and the label change.
    view = TTransferView();
    remote.ShowState = stIdle;
    transfer.TransferModule(tdProjectorToModule);
    EXPECT_EQ(remote.ShowState, stReady);
    EXPECT_EQ(view.Marked, TTransferTarget::Module);
    EXPECT_TRUE(view.MainTimer); // it ran before and the remote control is open

    // After a cancelled transfer of the timeline neither module transfer makes the incomplete
    // program startable: each says so, and the show stays as it was.
    for (TTransferDirection direction : {tdProjectorToModule, tdModuleToProjector}) {
        SCOPED_TRACE(int(direction));
        view = TTransferView();
        remote.ShowState = stIdle;
        remote.SetProgramIncomplete(true);
        dialogs.Answer(mrOk, TProgramTransfer::IncompleteModuleText(direction));
        transfer.TransferModule(direction);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(remote.ShowState, stIdle);
        EXPECT_TRUE(remote.ProgramIncomplete());
        EXPECT_EQ(view.Marked, direction == tdModuleToProjector ? TTransferTarget::Projector : TTransferTarget::Module);
    }
}

// Whether the program memory holds a whole program belongs to the projector, not to a showing:
// after a complete transfer, one that fails at line 2 leaves the projector's memory incomplete
// through closing and opening the remote control and switching the projector off and on again,
// so "Projektor -> Modul" says so and nothing can start; a complete transfer ends it.
// "VirtualProjector.dat" is a memory of its own.
TEST_F(ProgramTransfer, AnIncompleteProgramOutlastsTheShowingAndANewActivation)
{
    show.Settings.ShowGeneralDialogs = false;
    show.Settings.COMPort = 1;
    TProjectorActivation activation(remote, show.Settings, show.Tables);
    TShowingStart showing;
    showing.DocumentOpen = showing.TimelineCheckDone = showing.MagazinesExist = true;
    showing.TimelineStepCount = 10;
    const auto reopen = [&] {
        remote.BeginShowing(showing);
        return NoStartReason(remote.Mode, remote.ShowState, true, remote.ProgramIncomplete());
    };

    Connect(1);
    transfer.TransferTimelineToProjector();
    ASSERT_EQ(remote.ShowState, stReady);
    EXPECT_FALSE(remote.ProgramIncomplete());
    sim.Control(QStringLiteral("--busy 0 --refuse SZ:002"));
    dialogs.Answer(mrOk, QString::fromUtf8("Die Programm-Zeile 2 konnte nicht übertragen werden"));
    transfer.TransferTimelineToProjector();
    ASSERT_EQ(remote.ShowState, stIdle);
    EXPECT_TRUE(remote.ProgramIncomplete());
    sim.Control(QStringLiteral("--no-refuse"));

    EXPECT_EQ(reopen(), TNoStartReason::ProgramIncomplete);
    activation.ProjectorActivateExecute();
    ASSERT_FALSE(remote.Connected);
    EXPECT_EQ(reopen(), TNoStartReason::NotTransferred) << "the virtual projector's file is another memory";
    dialogs.Answer(mrOk, QStringLiteral("angeschlossen und betriebsbereit"));
    activation.ProjectorActivateExecute();
    ASSERT_TRUE(remote.Connected);
    ASSERT_EQ(reopen(), TNoStartReason::ProgramIncomplete);
    ASSERT_EQ(remote.Mode, rmProgram);

    // The module gets the mixed program, the user is told, and the show stays unstartable.
    dialogs.Answer(mrOk, QStringLiteral("Das Modul wurde erfolgreich beschrieben/gelesen!"));
    dialogs.Answer(mrOk, TProgramTransfer::IncompleteModuleText(tdProjectorToModule));
    transfer.TransferModule(tdProjectorToModule);
    EXPECT_EQ(remote.ShowState, stIdle);
    EXPECT_EQ(reopen(), TNoStartReason::ProgramIncomplete);

    transfer.TransferTimelineToProjector();
    EXPECT_EQ(remote.ShowState, stReady);
    EXPECT_EQ(reopen(), TNoStartReason::NotTransferred);

    // Without a link: a cancelled transfer into the file, a new showing, and a complete transfer.
    activation.ProjectorActivateExecute();
    ASSERT_FALSE(remote.Connected);
    view.OnProgress = [this](int n) {
        if (n == 3)
            remote.ShowState = stCancelTransfer;
    };
    dialogs.Answer(mrOk, QString::fromUtf8("enthält jetzt nur die Programm-Zeilen 1 bis 3"));
    transfer.TransferTimelineToProjector();
    EXPECT_EQ(reopen(), TNoStartReason::ProgramIncomplete);
    view.OnProgress = nullptr;
    transfer.TransferTimelineToProjector();
    EXPECT_EQ(reopen(), TNoStartReason::NotTransferred);
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(ProgramTransfer, ASilentProjectorEndsAModuleCommandWithAMessage)
{
    serial.Settings.ReadTotalTimeoutConstant = 100;
    serial.Settings.ExchangeDeadlineMs = 500;
    Connect(1);
    sim.SetSilent(true);
    dialogs.Answer(mrOk, QStringLiteral("\"MS\""));
    remote.ShowState = stReady;
    view.MainTimer = true;
    transfer.TransferModule(tdProjectorToModule);
    EXPECT_EQ(remote.ShowState, stReady);
    EXPECT_FALSE(view.Marked.has_value());
    EXPECT_TRUE(view.MainTimer); // as it was
    EXPECT_FALSE(Commands().contains(QStringLiteral("RS")));
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST(TransferWindowTexts, DirectionsAndLineProgress)
{
    EXPECT_EQ(LineProgressText(3, 8), QString::fromUtf8("Übertrage Programm-Zeile 3 von 8 (38 %) ..."));
    EXPECT_EQ(LineProgressPercent(3, 8), 38);
    EXPECT_EQ(LineProgressPercent(1, 3), 33);
    EXPECT_EQ(LineProgressPercent(999, 999), 100);
    EXPECT_EQ(TransferDirectionCaption(TTransferDirection(4)), QString());
}

} // namespace
