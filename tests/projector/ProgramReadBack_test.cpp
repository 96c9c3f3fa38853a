// The projector's program read back into a new show, without the windows: from
// "VirtualProjector.dat" and from the simulated projector of each type, the end of a program, the
// bad lines, the open show closed first, the link kept, Cancel and the link's faults in either
// pass, and the round trip of a show through the projector.

#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "files/ShowSession.h"
#include "files/TableFileFormat.h"
#include "model/DissolveProperties.h"
#include "projector/ProgramReadBack.h"
#include "projector/ProgramTransfer.h"
#include "projector/RemoteControl.h"
#include "projector/ShowStepping.h"
#include "projector/VirtualProjector.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

class TReadBackView : public TProgramTransferView,
                      public TShowSteppingView,
                      public TRemoteControlView,
                      public TProgramReadBackView {
public:
    bool RemoteControlOpen() override { return true; }
    bool MainTimerActive() override { return MainTimer; }
    void StopMainTimer() override { MainTimer = false; }
    void StartMainTimer() override { MainTimer = true; }
    void MarkTransferTarget(TTransferTarget target) override { Marked = target; }
    void ShowLineProgress(int n) override
    {
        Progress.push_back(n);
        if (OnProgress)
            OnProgress(n);
    }
    void ProcessMessages() override
    {
        ++Processed;
        if (OnProcess)
            OnProcess(Processed);
    }
    bool NewReadBackDocument() override { return NewDocument(); }
    void FinishTables() override { Finish(); }
    TMagType ChooseMagType(const TMagTypeOffer& offer) override
    {
        Offers.push_back(offer);
        return Chosen.value_or(offer.Proposed);
    }

    bool MainTimer = true;
    std::optional<TTransferTarget> Marked;
    std::vector<int> Progress;
    int Processed = 0;
    std::function<void(int)> OnProgress, OnProcess;
    std::function<bool()> NewDocument;
    std::function<void()> Finish;
    std::optional<TMagType> Chosen;
    std::vector<TMagTypeOffer> Offers;
};

// The document's windows: a save dialog that answers from a list, the link switched off counted.
struct TDocView : TDocumentView {
    TDriveKind DriveKind(const QString&) override { return dkFixed; }
    QString SaveDialog(const QString&, const QString&, const QString&) override
    {
        ++SaveDialogs;
        return QString();
    }
    void SwitchProjectorOff() override { ++SwitchedOff; }
    int SaveDialogs = 0, SwitchedOff = 0;
};

// What a step carries through the projector.
struct TStepSummary {
    int MagNo, SlideNo, Light, Mech, SpecialTimer, Counter;
    double Dissolve, Timer;
    bool Cut, Pause;
    bool operator==(const TStepSummary&) const = default;
};
void PrintTo(const TStepSummary& s, std::ostream* os)
{
    *os << s.MagNo << "/" << s.SlideNo << " light " << s.Light << " mech " << s.Mech << " timer " << s.SpecialTimer
        << " counter " << s.Counter << " dissolve " << s.Dissolve << " standing " << s.Timer << " cut " << s.Cut
        << " pause " << s.Pause;
}

class ProgramReadBack : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TDefaultValues settings;
    TSQLMemDatabase database{QStringLiteral("READBACK")};
    TShowSession session{settings, &database};
    TDocView documentView;
    TRemoteControlState remote;
    TRemoteControlHost host{remote};
    TSerial serial;
    TProjectorSimProcess sim;
    QStringList monitor;
    TRestartPointStore restart{nullptr};
    TReadBackView view;
    TRemoteControl rc{remote, settings, session.ShowTables, session.State};
    TShowStepping stepping{rc, restart};
    TProgramTransfer transfer{stepping};
    TProgramReadBack readBack{transfer, session.TableRules};
    ScriptedDialogs dialogs;
    int portsLost = 0;

    void SetUp() override
    {
        InstallTableFileFormat();
        const QString journal = dir.filePath(QStringLiteral("Journal"));
        QDir().mkpath(journal);
        session.ShowFiles.JournalDir = journal + u'/';
        session.Documents.SlideShowsDir = dir.path() + u'/';
        session.Documents.View.Set(&documentView);
        SetType(1);
        session.ShowTables.StartTables();
        remote.Serial = &serial;
        PrepareTestLink(serial, &host, &monitor);
        serial.Settings.JournalDir = journal;
        serial.PortLost = [this] { ++portsLost; };
        rc.View.Set(&view);
        stepping.View.Set(&view);
        transfer.View.Set(&view);
        readBack.View.Set(&view);
        transfer.ProgramFileName = QStringLiteral("/usr/bin/test_projector");
        view.NewDocument = [this] { return session.Documents.FileNewExecute(true); };
        view.Finish = [this] { session.ShowFiles.FinishTables(); };
    }

    void SetType(int type)
    {
        settings.ProjectorType = TProjectorType(type);
        settings.SetProjectorLimits(settings.ProjectorType);
        serial.Settings.ProjectorType = std::uint8_t(type);
    }
    void Connect(int type, const QStringList& more = {})
    {
        SetType(type);
        ASSERT_TRUE(sim.Start(SimArguments(type) + more));
        UseSimulatedProjector(serial.Settings, type, sim.DevicePath());
        ASSERT_TRUE(serial.OpenProjectorPort(QStringLiteral("COM1")));
        remote.Connected = true;
        monitor.clear();
    }
    void Disconnect()
    {
        sim.Stop();
        serial.ClosePort();
        remote.Connected = false;
    }

    // A program into the projector (or the file): lines 1.. with these slide numbers.
    void WriteProgram(const std::vector<int>& slides, int dissolve = 25, int timer = 50)
    {
        for (size_t i = 0; i < slides.size(); ++i) {
            QByteArray line;
            ASSERT_TRUE(FormatProgramLine(std::uint8_t(settings.ProjectorType), {int(i) + 1, slides[i], dissolve, timer, 0}, &line));
            QString error;
            ASSERT_TRUE(serial.WriteProgramLine(line, &error)) << error.toStdString();
        }
    }
    // The read-back from a show state; the open show counts as saved unless it is to be asked about.
    void ReadBack(TShowState from = stIdle, bool keepModified = false)
    {
        if (!keepModified)
            session.State.SetDocumentModified(false);
        remote.ShowState = from;
        view.Progress.clear();
        view.Marked.reset();
        readBack.ReadProjectorProgram();
    }

    TShowTables& Tables() { return session.ShowTables; }
    std::vector<int> Slides()
    {
        std::vector<int> slides;
        for (int n = 1; n <= Tables().TableTimelineHidden.RecordCount(); ++n)
            slides.push_back(Tables().GetSlideNoAbs(n));
        return slides;
    }
    std::vector<TStepSummary> Summary()
    {
        std::vector<TStepSummary> steps;
        TShowTables& t = Tables();
        for (int n = 1; n <= t.TableTimelineHidden.RecordCount(); ++n) {
            // A special timer belongs to light functions 1 and 2, a counter to 3 to 5.
            const bool nullRow = t.IsNullRow(n);
            const int light = nullRow ? 0 : t.GetLightFunction(n);
            steps.push_back({t.GetMagNoOfProgNo(n), t.GetSlideNoOfProgNo(n), light, nullRow ? 0 : t.GetMechFunction(n),
                             light == 1 || light == 2 ? t.GetSpecialTimer(n) : 0,
                             light >= 3 && light <= 5 ? t.GetCounter(n) : 0, nullRow ? 0.0 : t.GetDissolve(n),
                             nullRow ? 0.0 : t.GetTimer(n), !nullRow && t.GetCut(n), !nullRow && t.GetPause(n)});
        }
        return steps;
    }
    // The result of Cancel or a fault: an empty untitled show, idle, no label marked.
    void ExpectEmptyUntitledShow()
    {
        EXPECT_EQ(remote.ShowState, stIdle);
        EXPECT_EQ(Tables().TableTimelineHidden.RecordCount(), 0);
        EXPECT_EQ(Tables().TableMagazineHidden.RecordCount(), 0);
        EXPECT_FALSE(view.Marked.has_value());
        EXPECT_TRUE(session.State.DocumentOpen());
        EXPECT_EQ(session.State.DocumentFileName(), session.ShowFiles.UntitledPath);
        EXPECT_FALSE(session.State.DocumentModified());
        EXPECT_FALSE(session.State.TimelineCheckDone());
        EXPECT_EQ(session.UndoHistory.UndoCount, 0);
    }
};

TEST_F(ProgramReadBack, TheEndOfAProgramFromTheFile)
{
    // Without a link the file stands in for the projector. A program ends at an empty reply, a
    // bad line, five lines with slide 0 or the last line of the memory; a last slide gets a closing
    // null row and the timeline is checked.
    struct Case {
        const char* name;
        int type;
        std::vector<int> program;
        int dissolveZeroAt;         // a line with dissolve 0 (0: none)
        std::vector<int> slides;
        const char* message;
        bool checked;
    };
    const Case cases[] = {
        {"empty reply", 1, {3, 4, 5}, 0, {3, 4, 5, 0}, nullptr, true},
        {"five lines with slide 0", 0, {3, 0, 0, 0, 0, 0, 9}, 0, {3, 0}, nullptr, true},
        {"dissolve 0 in line 4", 1, {3, 4, 5, 6, 7}, 4, {3, 4, 5, 0},
         "Beim Transfer Projektor >> Timeline ist in Zeile 4 ein Fehler aufgetreten!\nDiese und alle folgenden "
         "Programmzeilen werden ignoriert!",
         true},
        {"slide 251 on the digital P", 2, {3, 251, 5}, 0, {3, 0}, "ist größer als 250!", true},
        {"the first two lines with slide 0", 1, {0, 0, 0, 0}, 0, {}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetType(c.type);
        QFile::remove(serial.Settings.JournalDir + u'/' + QLatin1String(TVirtualProjector::FileName));
        for (size_t i = 0; i < c.program.size(); ++i) {
            QByteArray line;
            const int dissolve = int(i) + 1 == c.dissolveZeroAt ? 0 : 25;
            ASSERT_TRUE(FormatProgramLine(std::uint8_t(c.type), {int(i) + 1, c.program[i], dissolve, 50, 0}, &line));
            ASSERT_TRUE(serial.WriteProgramLine(line));
        }
        if (c.message)
            dialogs.Answer(mrOk, QString::fromUtf8(c.message));
        // What a cancelled transfer left behind is read into the timeline: the two agree again.
        remote.SetProgramIncomplete(true);
        ReadBack();
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(Slides(), c.slides);
        EXPECT_EQ(session.State.TimelineCheckDone(), c.checked);
        EXPECT_EQ(remote.ShowState, stReady);
        EXPECT_FALSE(remote.ProgramIncomplete());
        EXPECT_EQ(view.Marked, TTransferTarget::Timeline);
        EXPECT_EQ(remote.ProgStepCount, c.checked ? int(c.slides.size()) : 0);
    }
    EXPECT_EQ(dialogs.Shown().size(), 2u);
}

TEST_F(ProgramReadBack, DissolvesReadBackAsTheValuesTyped)
{
    // "DI:024" is the 2.4 sec a user types, not 2.4000000000000004: the dissolve properties of the
    // steps do not differ from 2,4, and neither does any other comparison.
    const std::pair<int, double> cases[] = {{3, 0.3}, {24, 2.4}, {29, 2.9}};
    for (auto [tenths, seconds] : cases) {
        SCOPED_TRACE(tenths);
        QFile::remove(serial.Settings.JournalDir + u'/' + QLatin1String(TVirtualProjector::FileName));
        settings.Dissolve = seconds; // the closing null row's
        WriteProgram({3, 4}, tenths);
        QFile file(serial.Settings.JournalDir + u'/' + QLatin1String(TVirtualProjector::FileName));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(QStringLiteral("DI:%1").arg(tenths, 3, 10, QLatin1Char('0')).toLatin1()));
        ReadBack();
        ASSERT_EQ(Slides(), (std::vector<int>{3, 4, 0}));
        EXPECT_EQ(Tables().GetDissolve(1), seconds);
        EXPECT_EQ(Tables().GetDissolve(2), seconds);
        TDissolveProperties same;
        same.Dissolve = seconds;
        EXPECT_FALSE(DissolvePropertiesDiffer(Tables(), same));
    }
}

TEST_F(ProgramReadBack, ASlotTheMagazineLacksLeavesTheTimelineUnchecked)
{
    // Slide 99 behind a null row is slot 49 of the second magazine: a 36-slot magazine (the type
    // the first magazine allows and the one proposed) lacks it, a 50-slot one has it.
    struct Case {
        const char* name;
        TMagType type;
        bool checked;
        std::vector<std::pair<int, int>> slots;
    };
    const Case cases[] = {
        {"36 slots", 0, false, {{1, 1}, {2, 49}}},
        {"50 slots", 1, true, {{1, 1}, {1, 0}, {2, 49}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(serial.Settings.JournalDir + u'/' + QLatin1String(TVirtualProjector::FileName));
        WriteProgram({1, 0, 99, 0});
        view.Chosen = c.type;
        if (!c.checked)
            dialogs.Answer(mrOk, TProgramReadBack::SlotOutsideText(2));
        ReadBack();
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(view.Offers.back().Proposed, 0);
        std::vector<std::pair<int, int>> slots;
        for (int n = 1; n <= Tables().TableTimelineHidden.RecordCount(); ++n)
            slots.push_back({Tables().GetMagNoOfProgNo(n), Tables().GetSlideNoOfProgNo(n)});
        EXPECT_EQ(slots, c.slots);
        EXPECT_EQ(session.State.TimelineCheckDone(), c.checked);
        EXPECT_EQ(remote.ProgStepCount, c.checked ? 4 : 0);
        EXPECT_EQ(remote.ShowState, stReady);
    }
}

TEST_F(ProgramReadBack, FullProgramsAndEndMarkersCutShort)
{
    // A program that fills the memory up to its null row reads to that row; end markers cut short
    // by the memory's end leave one closing null row, so they count no magazines.
    struct Case {
        int type, slides, lines;
    };
    for (const Case& c : {Case{1, 998, 999}, Case{2, 299, 300}, Case{0, 995, 999}, Case{2, 296, 300}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.slides << " slides in " << c.lines << " lines");
        SetType(c.type);
        std::vector<int> program;
        for (int i = 0; i < c.slides; ++i)
            program.push_back(i % 50 + 1);
        program.resize(size_t(c.lines), 0);
        WriteProgram(program);
        view.Offers.clear();
        ReadBack();
        EXPECT_EQ(Tables().TableTimelineHidden.RecordCount(), c.slides + 1);
        EXPECT_EQ(Tables().GetSlideNoAbs(c.slides), (c.slides - 1) % 50 + 1);
        EXPECT_TRUE(Tables().IsNullRow(c.slides + 1));
        ASSERT_EQ(view.Offers.size(), 1u);
        EXPECT_EQ(view.Offers[0].Proposed, 1); // one magazine of up to 50 slides
        EXPECT_EQ(Tables().TableMagazineHidden.RecordCount(), 1);
        EXPECT_EQ(view.Progress.size(), size_t(c.slides + 1));
    }
}

// A memory whose every line holds a slide (999 lines, 300 on the digital P), stored in the file or
// in the simulated projector. The program is read to the last line but one, and its closing null
// row takes the last step; one warning after the show is built names the slide of the last line.
// The cases change lines of that memory as they are read: what ends the program earlier (an empty
// reply, a bad line, end markers) leaves the last line unmentioned. No line beyond the memory is
// asked for.
class FullProgramMemory : public ProgramReadBack {
protected:
    struct TChange {
        int line, slide, dissolve = 25;
        bool empty = false;
    };
    struct Case {
        const char* name;
        std::vector<TChange> changes;
        int steps;        // the last one a null row
        QString message;  // the warning, besides the message of a bad line
        bool wire;        // also read from the simulator
    };
    static int SlideOfLine(int n) { return (n - 1) % 50 + 1; }
    static std::vector<Case> Cases(int max)
    {
        const QString full = TProgramReadBack::MemoryFullText(max, SlideOfLine(max));
        return {
            {"every line a slide", {}, max, full, true},
            {"a null row in the last line but one", {{max - 1, 0}}, max - 1, full, false},
            {"a null row in the last line", {{max, 0}}, max, QString(), false},
            {"a bad line in the last line", {{max, 7, 0}}, max, QString(), false},
            {"an empty reply at line 30", {{30, 0, 25, true}}, 30, QString(), true},
            {"a bad line at line 20", {{20, 7, 0}}, 20, QString(), false},
            {"end markers at lines 11 to 15", {{11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}}, 11, QString(), false},
        };
    }

    // The memory filled (over the link when it is active, else in the file), then read back once
    // per case.
    void ReadFullMemory(int type, bool wire)
    {
        const int max = settings.MaxProgSteps;
        std::vector<int> program;
        for (int n = 1; n <= max; ++n)
            program.push_back(SlideOfLine(n));
        WriteProgram(program);
        for (const Case& c : Cases(max)) {
            if (wire && !c.wire)
                continue;
            SCOPED_TRACE(testing::Message() << "type " << type << ", " << c.name);
            int asked = 0;
            readBack.ReadProgramLine = [&](int n, QByteArray* reply, QString* reason) {
                asked = std::max(asked, n);
                if (!serial.ReadProgramLine(n, reply, reason))
                    return false;
                for (const TChange& change : c.changes)
                    if (change.line == n)
                        *reply = change.empty ? QByteArray()
                                              : ProgramLineReply(std::uint8_t(type), {n, change.slide, change.dissolve, 50, 0});
                return true;
            };
            ScriptedDialogs script; // this case's dialogs only
            // A bad line that the first pass reads is told of when it is read.
            const auto bad = std::find_if(c.changes.begin(), c.changes.end(),
                                          [&](const TChange& ch) { return ch.dissolve == 0 && ch.line < max; });
            const bool badLine = bad != c.changes.end();
            if (badLine)
                script.Answer(mrOk, TProgramReadBack::BadLineText(bad->line));
            int stepsAtMessage = -1;
            if (!c.message.isEmpty()) {
                script.Answer(mrOk, c.message);
                script.OnShown([&](const TMessageDlgRequest& r) {
                    if (r.Text == c.message && remote.ShowState == stReady)
                        stepsAtMessage = Tables().TableTimelineHidden.RecordCount();
                });
            }
            ReadBack();
            EXPECT_EQ(script.Pending(), 0);
            ASSERT_EQ(script.Shown().size(), size_t(badLine) + size_t(!c.message.isEmpty()));
            if (!c.message.isEmpty()) {
                EXPECT_EQ(script.Shown().back().Type, mtWarning);
                EXPECT_EQ(stepsAtMessage, c.steps); // the show was built before
            }
            EXPECT_LE(asked, max);
            // The lines before the last step as stored (or changed), then a null row.
            std::vector<int> slides;
            for (int n = 1; n < c.steps; ++n) {
                slides.push_back(SlideOfLine(n));
                for (const TChange& change : c.changes)
                    if (change.line == n)
                        slides.back() = change.slide;
            }
            slides.push_back(0);
            EXPECT_EQ(Slides(), slides);
            EXPECT_TRUE(session.State.TimelineCheckDone());
            EXPECT_EQ(remote.ProgStepCount, c.steps);
            EXPECT_EQ(remote.ShowState, stReady);
        }
        readBack.ReadProgramLine = nullptr;
    }
};

TEST_F(FullProgramMemory, InTheFile)
{
    for (int type : {1, 2}) {
        SetType(type);
        ReadFullMemory(type, false);
    }
}

TEST_F(FullProgramMemory, InTheSimulatedProjector)
{
    // The lines go into the projector's memory as "SZ:" commands over the link.
    for (int type : {1, 2}) {
        Connect(type);
        ReadFullMemory(type, true);
        const int max = settings.MaxProgSteps;
        QByteArray last;
        ASSERT_TRUE(FormatProgramLine(std::uint8_t(type), {max, SlideOfLine(max), 25, 50, 0}, &last));
        EXPECT_EQ(sim.ProgramLine(max), QString::fromLatin1(last));
        Disconnect();
    }
}

TEST_F(ProgramReadBack, BadLinesTheLinkHandsOn)
{
    // The projector's mark of a bad line (program number 0) and dissolve 0 end the program there;
    // a reply that is no line ends the read-back.
    struct Case {
        const char* name;
        QByteArray line4;
        bool failed;
    };
    const Case cases[] = {
        {"program number 0", "000 007 025 0050 000\r\n", false},
        {"dissolve 0", "004 007 000 0050 000\r\n", false},
        {"no line", "004 0x7 025 0050 000\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readBack.ReadProgramLine = [&c](int n, QByteArray* reply, QString*) {
            *reply = n == 4 ? c.line4 : n < 7 ? ProgramLineReply(1, {n, n, 25, 50, 0}) : QByteArray();
            return true;
        };
        dialogs.Answer(mrOk, c.failed ? QStringLiteral("Zeile 4 nicht gelesen") : QStringLiteral("in Zeile 4 ein Fehler"));
        ReadBack();
        EXPECT_EQ(dialogs.Pending(), 0);
        if (c.failed)
            ExpectEmptyUntitledShow();
        else
            EXPECT_EQ(Slides(), (std::vector<int>{1, 2, 3, 0}));
    }
    readBack.ReadProgramLine = nullptr;
}

TEST_F(ProgramReadBack, AnOpenShowIsClosedFirstAndTheResultIsANewShow)
{
    // An open, changed show: Cancel at the save question keeps it open and unchanged, nothing is
    // read. No closes it; the read-back's show is new, untitled and changed, with nothing to undo,
    // and Save asks for a name.
    WriteProgram({3, 4, 0, 5});
    ASSERT_TRUE(session.Documents.FileNewExecute());
    TShowBuilder(Tables()).Build(QStringLiteral("mags: 1; steps: 1/1 1/2"));
    session.TableRules.InsertMagNo = 2;
    ASSERT_TRUE(session.TableRules.AddMagazine(1, true, false));
    ASSERT_GT(session.UndoHistory.UndoCount, 0);
    ASSERT_TRUE(session.State.DocumentModified());

    documentView.SwitchedOff = 0;
    dialogs.Answer(mrCancel, QStringLiteral("Daten wurden geändert! Speichern?"));
    ReadBack(stEnded, true);
    EXPECT_EQ(remote.ShowState, stEnded);
    EXPECT_EQ(Tables().TableMagazineHidden.RecordCount(), 2);
    EXPECT_EQ(Slides(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(session.State.DocumentModified());
    EXPECT_GT(session.UndoHistory.UndoCount, 0);

    dialogs.Answer(mrNo, QStringLiteral("Daten wurden geändert! Speichern?"));
    ReadBack(stEnded, true);
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(Slides(), (std::vector<int>{3, 4, 0, 5, 0}));
    EXPECT_EQ(session.State.DocumentFileName(), session.ShowFiles.UntitledPath);
    EXPECT_TRUE(session.State.DocumentModified());
    EXPECT_TRUE(session.State.TimelineCheckDone());
    EXPECT_EQ(session.UndoHistory.UndoCount, 0);
    EXPECT_EQ(remote.ShowState, stReady);
    EXPECT_EQ(documentView.SwitchedOff, 0);
    EXPECT_FALSE(session.Documents.FileSaveExecute());
    EXPECT_EQ(documentView.SaveDialogs, 1);
}

TEST_F(ProgramReadBack, RoundTripThroughTheProjector)
{
    // A show goes into the projector (the simulator of each type, and the file) and comes back as
    // the same steps: null rows in place, slots, times, cut, pause, light and mechanical functions,
    // special timers and counters, as far as the projector type carries them. The link stays active
    // and its memory is read, not the file; the timer runs again.
    for (int type : {0, 1, 2}) {
        for (bool wire : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << type << (wire ? " simulator" : " file"));
            if (wire)
                Connect(type);
            else
                SetType(type);
            session.State.SetDocumentOpen(false);
            TShowBuilder(Tables()).Build(QStringLiteral("mags: 1 1; steps: 1/1 1/2 1/3 1/4 1/50 - 2/1 2/7 2/9 -"));
            const auto set = [this](int n, const char* field, const QVariant& v) { Tables().SetProgStepField(n, QLatin1String(field), true, v); };
            set(1, "Cut", true);
            set(1, "Dissolve", settings.MinDissolve);
            set(2, "LightFunction", QStringLiteral("1"));
            set(2, "SpecialTimer", 4);
            set(3, "LightFunction", type == 2 ? QStringLiteral("4") : QStringLiteral("3"));
            set(3, "Counter", 3);
            set(4, "MechFunction", QStringLiteral("1"));
            set(4, "LightFunction", QStringLiteral("0"));
            set(5, "Pause", true);
            set(5, "Timer", 0.0);
            set(7, "LightFunction", QStringLiteral("2"));
            set(7, "SpecialTimer", 2);
            set(8, "Dissolve", 3.5);
            set(8, "Pause", false);
            set(8, "Timer", 12.5);
            // A pause is a standing time of 0 on the projector.
            for (int n = 1; n <= Tables().TableTimelineHidden.RecordCount(); ++n)
                set(n, "Pause", Tables().GetTimer(n) == 0.0);
            const std::vector<TStepSummary> before = Summary();
            // Over the link the file is gone: what comes back is the projector's memory.
            if (wire)
                QFile::remove(serial.Settings.JournalDir + u'/' + QLatin1String(TVirtualProjector::FileName));
            transfer.TransferTimelineToProjector();
            ASSERT_EQ(remote.ShowState, stReady);
            view.Chosen = TMagType(1);
            view.MainTimer = true;
            monitor.clear();
            ReadBack(stReady);
            EXPECT_EQ(Summary(), before);
            EXPECT_EQ(remote.ShowState, stReady);
            EXPECT_TRUE(session.State.TimelineCheckDone());
            EXPECT_EQ(Tables().TableMagazineHidden.RecordCount(), 2);
            EXPECT_EQ(remote.Connected, wire);
            EXPECT_EQ(documentView.SwitchedOff, 0);
            EXPECT_EQ(!SentCommands(monitor).filter(QStringLiteral("LZ:")).isEmpty(), wire);
            EXPECT_FALSE(QFile::exists(serial.Settings.JournalDir + u'/' + QLatin1String(TVirtualProjector::FileName)) && wire);
            EXPECT_TRUE(view.MainTimer);
            view.Chosen.reset();
            if (wire)
                Disconnect();
        }
    }
}

TEST_F(ProgramReadBack, CancelInEitherPass)
{
    WriteProgram({3, 4, 5, 0, 6, 7, 0});
    for (bool secondPass : {false, true}) {
        SCOPED_TRACE(secondPass ? "second pass" : "first pass");
        view.Processed = 0;
        view.OnProcess = [&](int calls) {
            if (!secondPass && calls == 3)
                remote.ShowState = stCancelTransfer;
        };
        view.OnProgress = [&](int n) {
            if (secondPass && n == 2)
                remote.ShowState = stCancelTransfer;
        };
        remote.SetProgramIncomplete(true);
        ReadBack(stReady);
        ExpectEmptyUntitledShow();
        EXPECT_EQ(view.Progress.empty(), !secondPass);
        EXPECT_TRUE(remote.ProgramIncomplete()) << "nothing was read";
    }
}

TEST_F(ProgramReadBack, TheLinksFaultsEndTheReadBack)
{
    // Silence from line 40, a reply that is no line and the simulator killed, in either pass: one
    // message naming the line (none for the vanished port, which the link reports), and the
    // result of Cancel.
    struct Case {
        const char* name;
        const char* control;    // a control line for the simulator, or "kill"
        bool secondPass;
        const char* message;
    };
    const Case cases[] = {
        {"silent from line 40", "--silent", false, "Zeile 40"},
        {"silent from line 40, second pass", "--silent", true, "Zeile 40"},
        {"a reply that is no line", "--cut-line-reply 10", false, "Zeile 40"},
        {"a reply that is no line, second pass", "--cut-line-reply 10", true, "Zeile 40"},
        {"simulator killed", "kill", false, nullptr},
        {"simulator killed, second pass", "kill", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        portsLost = 0;
        // The link's generous time-outs: a short one would turn a late answer on a loaded
        // machine into a fault before the one injected.
        Connect(1);
        std::vector<int> program;
        for (int i = 1; i <= 45; ++i)
            program.push_back(i);
        WriteProgram(program);
        const auto inject = [&] {
            if (QLatin1String(c.control) == QLatin1String("kill"))
                sim.Kill();
            else
                sim.Control(QLatin1String(c.control));
        };
        // The first pass processes messages before each line, the second reports after each.
        view.Processed = 0;
        view.OnProcess = [&](int calls) {
            if (!c.secondPass && calls == 40)
                inject();
        };
        view.OnProgress = [&](int n) {
            if (c.secondPass && n == 39)
                inject();
        };
        if (c.message)
            dialogs.Answer(mrOk, QLatin1String(c.message));
        ReadBack(stReady);
        EXPECT_EQ(dialogs.Pending(), 0);
        ExpectEmptyUntitledShow();
        EXPECT_EQ(portsLost, c.message ? 0 : 1);
        sim.Stop();
        serial.ClosePort();
        remote.Connected = false;
        view.OnProcess = nullptr;
        view.OnProgress = nullptr;
    }
    EXPECT_EQ(dialogs.Shown().size(), 4u);
}

} // namespace
