// The audio recorder without its window: capture from the null device's test signal into an
// Ogg Vorbis file, the timer on a manual clock, pause, stop, save and discard, the enabled states,
// the program range with its preview and the acceptance into the timeline of a show session.

#include "AudioTestSupport.h"
#include "app/Numbers.h"
#include "audio/AudioFileMeasure.h"
#include "audio/AudioRecorder.h"
#include "audio/SoundCardMessages.h"
#include "audio/VorbisEncoder.h"
#include "common/DialogScript.h"
#include "common/RecordingRangeShow.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "graph/TimelineGraph.h"
#include "graph/TimelineGraphSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <deque>
#include <set>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Takes bytes up to a limit, then refuses every write (a full disk).
class TFullDiskSink : public TByteSink {
public:
    explicit TFullDiskSink(std::size_t limit) : limit_(limit) {}
    bool Write(const void*, std::size_t size) override
    {
        if (written_ + size > limit_)
            return false;
        written_ += size;
        return true;
    }
    bool Close() override { return true; }

private:
    std::size_t limit_;
    std::size_t written_ = 0;
};

class TFakeAudio : public TAudioFileInfo {
public:
    std::optional<double> GetAudioFileLength(const QString&) override { return 12.4; }
    std::optional<double> GetAudioFileLevel(const QString&) override { return -6.0; }
    std::optional<double> CreateWaveFormFile(const QString&, int, int) override { return -6.0; }
    std::optional<bool> IsVBRCoded(const QString&) override { return false; }
};

// The window, the player and the graph as far as the recorder reaches them: every call noted.
struct TRecorderLog : TAudioRecorderView {
    struct TBalloon {
        int Kind;
        TRecorderControl At;
        QString Text;
    };
    std::vector<TBalloon> Balloons;
    QStringList Calls;
    QString Status;
    std::deque<QString> SaveAnswers;
    std::set<int> InAudioTrack;
    bool Player = false, Graph = true, Fatal = false;
    bool FatalErrorOccurred() override { return Fatal; }
    // How far the graph's run had gone past the range's start when it started the recording, and
    // what the player does while the recording starts (muting the other track).
    double PastRecordingStart = 0.0;
    std::function<void()> WhileToggling;
    double RunPastRecordingStart() override { return PastRecordingStart; }
    bool Sound[2] = {true, true};
    TAudioRecorder* Recorder = nullptr;
    // The recorder's state and range when the graph was rebuilt or reopened.
    std::vector<int> StatesAtRebuild;
    bool ReopeningFlagSeen = false;

    void ShowBalloon(int kind, TRecorderControl at, const QString& text) override { Balloons.push_back({kind, at, text}); }
    void SetStatusText(const QString& text) override { Status = text; }
    void SetRecordButtonEnabled(bool enabled) override { RecordButton.push_back(enabled); }
    std::vector<bool> RecordButton;
    QString SaveDialog(const QString&) override
    {
        Calls << "SaveDialog";
        if (SaveAnswers.empty())
            return QString();
        const QString answer = SaveAnswers.front();
        SaveAnswers.pop_front();
        return answer;
    }
    bool PlayerShown() override { return Player; }
    void ShowPlayer() override
    {
        Player = true;
        Calls << "ShowPlayer";
    }
    bool IsTrackLoaded(int) override { return true; }
    void CloseTrack(int t) override { Calls << QStringLiteral("CloseTrack %1").arg(t); }
    bool SoundOn(int t) override { return Sound[t]; }
    void ToggleSound(int t) override
    {
        if (WhileToggling)
            WhileToggling();
        Sound[t] = !Sound[t];
        Calls << QStringLiteral("ToggleSound %1").arg(t);
    }
    void OpenRecording(int t) override { Calls << QStringLiteral("OpenRecording %1").arg(t); }
    bool GraphShown() override { return Graph; }
    bool GraphBuilt() override { return Graph; }
    void ClearRecordingFrames() override { Calls << "ClearRecordingFrames"; }
    void RebuildGraphAudio() override
    {
        Calls << "RebuildGraphAudio";
        StatesAtRebuild.push_back(Recorder->RecorderState);
    }
    void ReopenGraphWithSimulation() override
    {
        Calls << "ReopenGraphWithSimulation";
        ReopeningFlagSeen = Recorder->GraphReopening;
        StatesAtRebuild.push_back(Recorder->RecorderState);
    }
    void SelectGraphStep(int n) override { Calls << QStringLiteral("SelectGraphStep %1").arg(n); }
    void StartSimulationRun() override { Calls << "StartSimulationRun"; }
    bool IsStepInAudioTrack(int n, int) override { return InAudioTrack.count(n) > 0; }

    const TBalloon* Last() const { return Balloons.empty() ? nullptr : &Balloons.back(); }
};

// A show session with an open document and its media folder, the recorder on a null device
// and a manual clock.
struct TRecorderFixture : ::testing::Test {
    explicit TRecorderFixture(TNullAudioDevice::TOptions options = {})
        : Null(std::move(options), false), Database(QStringLiteral("RECORDER")), Session(Settings, &Database),
          Recorder(Null.Library, Session, Clock)
    {
        Settings.AudioDissolve = 3.5;
        Settings.Dissolve = 2.0;
        Settings.Timer = 6.0;
        Settings.Pause = false;
        TShowBuilder(Session.ShowTables).Build(QStringLiteral("mags: 6; steps: 1/1 1/2 - 1/3 1/4 1/5 1/6 1/7 1/8 1/9 1/10 1/11 1/12"));
        Document = Root() + "DiaShows/Alps.cvl";
        QDir().mkpath(Root() + "DiaShows");
        Session.State.SetDocumentFileName(Document);
        Session.ShowFiles.SetMediaDirs(Document);
        Session.State.SetDocumentOpen(true);
        Session.Documents.AudioFileInfo = &Audio;
        // The last step ends what plays on both tracks: the audio checks after Accept ask nothing.
        for (int track : {0, 1})
            Session.ShowTables.SetProgStepField(13, TShowTables::AudioFieldName(QStringLiteral("AudioFunction"), track),
                                                true, QStringLiteral("2"));
        Recorder.AudioRecorderDir = Root() + "AudioRecorder/";
        Log.Recorder = &Recorder;
        Recorder.View.Set(&Log);
        Recorder.Init();
    }
    QString Root() const { return Dir.path() + u'/'; }
    QVariant Step(int n, const char* field, int track = 0)
    {
        return Session.ShowTables.TableTimelineHidden.Lookup("ProgNo", n,
                                                             TShowTables::AudioFieldName(QString::fromLatin1(field), track));
    }
    // Captures the seconds on the device and moves the clock on by as much, a tick at a time.
    void Record(double seconds)
    {
        for (int i = 0; i < RoundToInt(seconds * 10); ++i) {
            Null.Device.Advance(4410);
            Clock.AdvanceMs(100);
        }
    }
    // Timer or manual mode, alone: ready to record.
    void OpenAlone(TRecordControlMode mode, const QString& length = QString())
    {
        Recorder.Opening(true);
        Recorder.ControlModeClick(mode);
        if (!length.isEmpty())
            Recorder.RecordLengthChange(length);
    }
    // Program mode on track t with the range start..stop chosen.
    void ChooseRange(int t, int start, int stop)
    {
        Recorder.Opening(false);
        Recorder.AudioChannelChange(t);
        Recorder.ProgNoStartChange(start);
        Recorder.ProgNoStopChange(stop);
    }

    QTemporaryDir Dir;
    TManualClock Clock;
    TNullLibrary Null;
    TDefaultValues Settings;
    TSQLMemDatabase Database;
    TShowSession Session;
    TFakeAudio Audio;
    TRecorderLog Log;
    TAudioRecorder Recorder;
    QString Document;
};

} // namespace

// ---- decisions ------------------------------------------------------------------------------

TEST(AudioRecorderControls, EnabledStatesFollowStateModeAndOpening)
{
    struct TCase {
        const char* What;
        TRecorderControlInput In;
        std::vector<bool TRecorderControls::*> On;
    };
    using C = TRecorderControls;
    const std::vector<TCase> cases = {
        {"no active input: only Close", {rsNotReady, rcmNone, false, true, false, false, 0, 2, false}, {}},
        {"alone, timer, no length", {rsNotReady, rcmTimer, true, true, false, false, 0, 2, false},
         {&C::AudioSource, &C::AudioLevel, &C::TimerRadio, &C::ManualRadio, &C::RecordLength}},
        {"alone, timer, ready", {rsReady, rcmTimer, true, true, false, false, 0, 2, false},
         {&C::AudioSource, &C::AudioLevel, &C::TimerRadio, &C::ManualRadio, &C::RecordLength, &C::Record}},
        {"alone, manual, recording", {rsRecording, rcmManual, true, true, false, false, 0, 2, false}, {&C::Pause, &C::Stop}},
        {"alone, timer, paused", {rsPaused, rcmTimer, true, true, false, false, 0, 2, false},
         {&C::Pause, &C::PausePressed, &C::Stop}},
        {"alone, manual, stopped unsaved", {rsStopped, rcmManual, true, true, false, false, 0, 2, true},
         {&C::AudioSource, &C::AudioLevel, &C::TimerRadio, &C::ManualRadio, &C::Record, &C::Save}},
        {"program, no track", {rsNotReady, rcmProgram, true, false, false, false, 0, 2, false},
         {&C::AudioSource, &C::AudioLevel, &C::ProgramRadio, &C::AudioChannel, &C::Discard}},
        {"program, track, fades chosen, ready",
         {rsReady, rcmProgram, true, false, false, true, 1, 3, false},
         {&C::AudioSource, &C::AudioLevel, &C::ProgramRadio, &C::AudioChannel, &C::MuteAudioChannel, &C::ProgNoStart,
          &C::AudioFunctionStart, &C::ProgNoStop, &C::AudioFunctionStop, &C::AudioDissolveStart, &C::AudioDissolveStop,
          &C::Preview, &C::Discard}},
        {"program, previewed", {rsPreviewed, rcmProgram, true, false, false, true, 0, 2, false},
         {&C::AudioSource, &C::AudioLevel, &C::ProgramRadio, &C::AudioChannel, &C::MuteAudioChannel, &C::ProgNoStart,
          &C::AudioFunctionStart, &C::ProgNoStop, &C::AudioFunctionStop, &C::Preview, &C::StartRecord, &C::Discard}},
        {"program, previewed, simulation runs", {rsPreviewed, rcmProgram, true, false, true, true, 0, 2, false}, {}},
        {"program, recording: no Pause, no Record", {rsRecording, rcmProgram, true, false, true, true, 0, 2, false},
         {&C::Stop}},
        {"program, stopped and saved", {rsStopped, rcmProgram, true, false, false, true, 0, 2, false},
         {&C::AudioSource, &C::AudioLevel, &C::ProgramRadio, &C::AudioChannel, &C::MuteAudioChannel, &C::ProgNoStart,
          &C::AudioFunctionStart, &C::ProgNoStop, &C::AudioFunctionStop, &C::Accept, &C::Discard}},
        {"program, stopped unsaved: Save, no Accept", {rsStopped, rcmProgram, true, false, false, true, 0, 2, true},
         {&C::AudioSource, &C::AudioLevel, &C::ProgramRadio, &C::AudioChannel, &C::MuteAudioChannel, &C::ProgNoStart,
          &C::AudioFunctionStart, &C::ProgNoStop, &C::AudioFunctionStop, &C::Save, &C::Discard}},
        {"program mode chosen while opened alone: no set-up", {rsReady, rcmProgram, true, true, false, true, 0, 2, false},
         {&C::AudioSource, &C::AudioLevel, &C::TimerRadio, &C::ManualRadio}},
    };
    const std::vector<bool C::*> all = {&C::AudioSource, &C::AudioLevel, &C::ProgramRadio, &C::TimerRadio, &C::ManualRadio,
                                        &C::AudioChannel, &C::MuteAudioChannel, &C::ProgNoStart, &C::AudioFunctionStart,
                                        &C::ProgNoStop, &C::AudioFunctionStop, &C::AudioDissolveStart, &C::AudioDissolveStop,
                                        &C::RecordLength, &C::Record, &C::Pause, &C::PausePressed, &C::Stop, &C::Preview,
                                        &C::StartRecord, &C::Save, &C::Accept, &C::Discard};
    for (const TCase& c : cases) {
        const TRecorderControls got = DecideRecorderControls(c.In);
        for (bool C::*member : all) {
            const bool expected = std::find(c.On.begin(), c.On.end(), member) != c.On.end();
            EXPECT_EQ(got.*member, expected) << c.What << ", control " << (std::find(all.begin(), all.end(), member) - all.begin());
        }
        EXPECT_TRUE(got.Close) << c.What;
    }
}

TEST(AudioRecorderTexts, StatusTextAndInitialisationFailures)
{
    EXPECT_EQ(RecordingStatusText(rcmTimer, 12.5, 30.0), QStringLiteral("Die Aufnahme läuft ..., verstrichene Zeit: 12,5 von 30,0 sec = 41,7%"));
    EXPECT_EQ(RecordingStatusText(rcmProgram, 31.04, 30.0), QStringLiteral("Die Aufnahme läuft ..., verstrichene Zeit: 31,0 von 30,0 sec = 100,0%"));
    EXPECT_EQ(RecordingStatusText(rcmManual, 125.25, 0.0), QStringLiteral("Die Aufnahme läuft ..., verstrichene Zeit: 125,3 sec"));
    const QString head = QStringLiteral("Es konnte kein Aufnahmegerät initialisiert werden!\nUrsache: ");
    EXPECT_EQ(RecordInitFailureText(false, TAudioError::Device), head + "Es ist kein Treiber verfügbar.");
    EXPECT_EQ(RecordInitFailureText(true, TAudioError::Device), head + "Ungültiges Gerät.");
    EXPECT_EQ(RecordInitFailureText(true, TAudioError::Start), head + "Unbekannt.");
}

// ---- timer, manual, pause, stop, keys --------------------------------------------------------

TEST_F(TRecorderFixture, TimerModeStopsAtItsLengthWithoutCountingPauses)
{
    OpenAlone(rcmTimer, QStringLiteral("30"));
    EXPECT_EQ(Recorder.ControlMode, rcmTimer);
    ASSERT_EQ(Recorder.RecorderState, rsReady);
    Recorder.RecordExecute();
    ASSERT_EQ(Recorder.RecorderState, rsRecording) << Log.Last()->Text.toStdString();
    EXPECT_EQ(Log.Calls.filter("CloseTrack").size(), 0); // the player is hidden
    Record(10.0);
    Recorder.PauseExecute();
    EXPECT_EQ(Recorder.RecorderState, rsPaused);
    EXPECT_FALSE(Recorder.TimersActive());
    Clock.Advance(std::chrono::minutes(1));
    Recorder.PauseExecute();
    EXPECT_EQ(Recorder.RecorderState, rsRecording);
    Record(2.5);
    EXPECT_EQ(Log.Status, QStringLiteral("Die Aufnahme läuft ..., verstrichene Zeit: 12,5 von 30,0 sec = 41,7%"));
    EXPECT_EQ(Recorder.Progress, 42);
    Record(17.4);
    EXPECT_EQ(Recorder.RecorderState, rsRecording);
    Record(0.2);
    EXPECT_EQ(Recorder.RecorderState, rsStopped);
    EXPECT_NEAR(Recorder.ElapsedTime, 30.0, 0.05);
    EXPECT_TRUE(Recorder.Unsaved);
    EXPECT_EQ(Recorder.RecordHandle, 0u);
    EXPECT_FALSE(Recorder.TimersActive());
    EXPECT_TRUE(Log.Calls.contains("ShowPlayer"));
    EXPECT_TRUE(Log.Calls.contains("OpenRecording 0"));
    EXPECT_EQ(Log.Last()->Text, TAudioRecorder::SaveNowHint);
    // The file holds the captured seconds.
    std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::OpenFile(Recorder.RecordingFileName);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->Channels(), 2);
    EXPECT_NEAR(double(DecodeAll(*decoder).size()) / 2 / 44100, 30.0, 0.2);
    // Nothing more happens on the clock.
    Clock.Advance(std::chrono::seconds(5));
    EXPECT_EQ(Recorder.RecorderState, rsStopped);
}

TEST_F(TRecorderFixture, RecordAfterAnUnsavedStopAsksFirst)
{
    ScriptedDialogs dialogs;
    OpenAlone(rcmManual);
    Recorder.RecordExecute();
    Record(1.0);
    Recorder.StopExecute();
    const QByteArray first = ReadAll(Recorder.RecordingFileName);
    ASSERT_FALSE(first.isEmpty());

    dialogs.Answer(mrCancel, QStringLiteral("noch nicht gesichert"));
    Recorder.RecordExecute();
    EXPECT_EQ(Recorder.RecorderState, rsStopped);
    EXPECT_TRUE(Recorder.Unsaved);
    EXPECT_EQ(Recorder.RecordHandle, 0u);
    EXPECT_EQ(ReadAll(Recorder.RecordingFileName), first);

    dialogs.Answer(mrNo, QStringLiteral("noch nicht gesichert"));
    Recorder.RecordExecute();
    EXPECT_EQ(Recorder.RecorderState, rsRecording);
    EXPECT_FALSE(Recorder.Unsaved);
    EXPECT_TRUE(Log.SaveAnswers.empty());
    EXPECT_FALSE(Log.Calls.contains("SaveDialog"));
    Recorder.StopExecute();
}

TEST_F(TRecorderFixture, SaveRefusesTheRecordingItselfAndReportsAFailedCopy)
{
    ScriptedDialogs dialogs;
    OpenAlone(rcmManual);
    Recorder.RecordExecute();
    Record(0.5);
    Recorder.StopExecute();
    const QByteArray recorded = ReadAll(Recorder.RecordingFileName);

    // Its own file, then cancelled: refused, still unsaved.
    Log.SaveAnswers = {Recorder.RecordingFileName, QString()};
    dialogs.Answer(mrOk, QStringLiteral("laufenden Aufnahme"));
    Recorder.SaveRecordClick();
    EXPECT_TRUE(Recorder.Unsaved);
    EXPECT_EQ(Recorder.RecorderState, rsStopped);
    EXPECT_EQ(ReadAll(Recorder.RecordingFileName), recorded);

    // A folder that cannot be written.
    Log.SaveAnswers = {Root() + "missing/folder/x.ogg"};
    WriteBytes(Root() + "missing", "a file, not a folder");
    dialogs.Answer(mrOk, TAudioRecorder::SaveFailedText);
    Recorder.SaveRecordClick();
    EXPECT_TRUE(Recorder.Unsaved);
    EXPECT_TRUE(Recorder.SavedFileName.isEmpty());

    // A good place: copied, saved, ready for the next recording.
    Log.SaveAnswers = {Root() + "Kommentar.ogg"};
    Recorder.SaveRecordClick();
    EXPECT_FALSE(Recorder.Unsaved);
    EXPECT_EQ(Recorder.SavedFileName, Root() + "Kommentar.ogg");
    EXPECT_EQ(ReadAll(Root() + "Kommentar.ogg"), recorded);
    EXPECT_EQ(Recorder.RecorderState, rsReady);
    EXPECT_EQ(Log.Status, QStringLiteral("Die Aufnahme wurde gesichert ..."));
}

TEST_F(TRecorderFixture, KeysFollowTheToolButtonsRules)
{
    OpenAlone(rcmTimer, QStringLiteral("30"));
    Recorder.KeyDown(Qt::Key_End); // nothing recorded: nothing happens
    EXPECT_EQ(Recorder.RecorderState, rsReady);
    EXPECT_TRUE(Log.Calls.isEmpty());
    Recorder.KeyDown(Qt::Key_Space);
    EXPECT_EQ(Recorder.RecorderState, rsRecording);
    // The record button blinks: its state by the rule (off while recording) inverted every 250 ms.
    Clock.AdvanceMs(500);
    EXPECT_EQ(Log.RecordButton, (std::vector<bool>{true, false}));
    Record(1.0);
    Recorder.KeyDown(Qt::Key_Space);
    EXPECT_EQ(Recorder.RecorderState, rsPaused);
    Recorder.KeyDown(Qt::Key_Space);
    EXPECT_EQ(Recorder.RecorderState, rsRecording);
    Recorder.KeyDown(Qt::Key_End);
    EXPECT_EQ(Recorder.RecorderState, rsStopped);
    EXPECT_FALSE(Recorder.BlinkOff);
}

TEST_F(TRecorderFixture, AFatalErrorStopsTheRepeatingTimers)
{
    OpenAlone(rcmTimer, QStringLiteral("30"));
    Recorder.RecordExecute();
    Record(1.0);
    Log.Fatal = true;
    const QString status = Log.Status;
    Clock.AdvanceMs(250);
    EXPECT_FALSE(Recorder.TimersActive());
    Clock.Advance(std::chrono::minutes(1));
    EXPECT_EQ(Log.Status, status);
    EXPECT_EQ(Recorder.RecorderState, rsRecording);
}

TEST_F(TRecorderFixture, TimerModeWithoutALengthAsksForIt)
{
    OpenAlone(rcmManual);
    Recorder.ControlModeClick(rcmTimer);
    Recorder.RecordLengthChange(QStringLiteral("0"));
    EXPECT_EQ(Recorder.RecorderState, rsNotReady);
    Recorder.RecordLengthChange(QString());
    Recorder.RecordExecute();
    EXPECT_EQ(Recorder.RecorderState, rsNotReady);
    ASSERT_TRUE(Log.Last());
    EXPECT_EQ(Log.Last()->Text, TAudioRecorder::LengthMissingText);
    EXPECT_EQ(Log.Last()->At, TRecorderControl::RecordLength);
}

TEST_F(TRecorderFixture, AnEncoderThatCannotWriteEndsTheRecordingAndSaysSo)
{
    ScriptedDialogs dialogs;
    Recorder.RecordingSink = [](const QString&) { return std::make_unique<TFullDiskSink>(20000); };
    OpenAlone(rcmManual);
    Recorder.RecordExecute();
    ASSERT_EQ(Recorder.RecorderState, rsRecording);
    dialogs.Answer(mrOk, QStringLiteral("Ogg-Vorbis-Encoder"));
    Record(10.0);
    EXPECT_EQ(Recorder.RecorderState, rsStopped);
    EXPECT_TRUE(Recorder.Unsaved);
    EXPECT_FALSE(Recorder.TimersActive());
    EXPECT_TRUE(Log.Calls.contains("OpenRecording 0"));
    EXPECT_EQ(dialogs.Pending(), 0);
}

// The sound device goes away during a recording, or during its pause: the recording ends as Stop
// ends it, the file keeps what was captured, and the loss is told once.
void LoseDeviceWhileRecording(TRecorderFixture& f, bool paused)
{
    ScriptedDialogs dialogs;
    f.OpenAlone(rcmManual);
    f.Recorder.RecordExecute();
    ASSERT_EQ(f.Recorder.RecorderState, rsRecording);
    f.Record(2.0);
    if (paused)
        f.Recorder.PauseExecute();
    dialogs.Answer(mrOk, AudioDeviceLostText);
    f.Null.Device.Lose();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.Recorder.RecorderState, rsStopped);
    EXPECT_TRUE(f.Recorder.Unsaved);
    EXPECT_EQ(f.Recorder.RecordHandle, 0u);
    EXPECT_FALSE(f.Recorder.TimersActive());
    EXPECT_TRUE(f.Log.Calls.contains("OpenRecording 0"));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.Pending(), 0);
    std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::OpenFile(f.Recorder.RecordingFileName);
    ASSERT_TRUE(decoder);
    EXPECT_NEAR(double(DecodeAll(*decoder).size()) / 2 / 44100, 2.0, 0.2);
    // The display tick tells nothing more (no encoder failure).
    f.Clock.Advance(std::chrono::seconds(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST_F(TRecorderFixture, ALostDeviceEndsTheRecordingKeepsItAndSaysSo) { LoseDeviceWhileRecording(*this, false); }

TEST_F(TRecorderFixture, ALostDeviceEndsAPausedRecordingKeepsItAndSaysSo) { LoseDeviceWhileRecording(*this, true); }

TEST_F(TRecorderFixture, ALostDeviceWithoutARecordingTellsNothingHere)
{
    ScriptedDialogs dialogs;
    OpenAlone(rcmManual);
    Null.Device.Lose();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Recorder.RecorderState, rsReady);
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(TRecorderFixture, ClosingDuringARecordingStopsItAndOffersTheSave)
{
    ScriptedDialogs dialogs;
    OpenAlone(rcmManual);
    Log.Player = true; // track 1 of a shown player gives way to the recording
    Recorder.RecordExecute();
    EXPECT_TRUE(Log.Calls.contains("CloseTrack 0"));
    Record(1.0);
    dialogs.Answer(mrCancel, QStringLiteral("noch nicht gesichert"));
    EXPECT_FALSE(Recorder.CloseQuery());
    EXPECT_EQ(Recorder.RecorderState, rsStopped);
    EXPECT_TRUE(Recorder.Unsaved);
    dialogs.Answer(mrNo, QStringLiteral("noch nicht gesichert"));
    EXPECT_TRUE(Recorder.CloseQuery());
    Recorder.Closed();
    EXPECT_EQ(Recorder.ControlMode, rcmNone);
    EXPECT_FALSE(Recorder.InputAvailable);
    EXPECT_TRUE(QFileInfo::exists(Recorder.RecordingFileName)) << "nothing deletes the recording";
}

struct TRecorderWithTwoInputs : TRecorderFixture {
    static TNullAudioDevice::TOptions Two()
    {
        TNullAudioDevice::TOptions options;
        options.Inputs = {QStringLiteral("Mikrofon"), QStringLiteral("Line-In")};
        return options;
    }
    TRecorderWithTwoInputs() : TRecorderFixture(Two()) {}
};

TEST_F(TRecorderWithTwoInputs, TheChosenInputBecomesTheSourceWithItsLevel)
{
    Recorder.Opening(true);
    EXPECT_EQ(Recorder.InputIndex, 0);
    Recorder.AudioSourceChange(1);
    bool on = false;
    float level = 0.0f;
    ASSERT_TRUE(Null.Library.RecordGetInput(1, on, level));
    EXPECT_TRUE(on);
    ASSERT_TRUE(Null.Library.RecordGetInput(0, on, level));
    EXPECT_FALSE(on);
    EXPECT_EQ(Recorder.RecorderState, rsNotReady);
    Recorder.AudioLevelChange(40);
    ASSERT_TRUE(Null.Library.RecordGetInput(1, on, level));
    EXPECT_FLOAT_EQ(level, 0.4f);
    EXPECT_FLOAT_EQ(Recorder.InputLevel, 0.4f);
    // The next showing finds the input that is on.
    Recorder.Opening(true);
    EXPECT_EQ(Recorder.InputIndex, 1);
    EXPECT_FLOAT_EQ(Recorder.InputLevel, 0.4f);
}

struct TRecorderWithoutInput : TRecorderFixture {
    TRecorderWithoutInput() : TRecorderFixture() { Null.Library.RecordSetInput(0, false, -1.0f); }
};

TEST_F(TRecorderWithoutInput, AllInputsOffLeaveOnlyCloseAndABalloonAfterASecond)
{
    Recorder.Opening(true);
    EXPECT_EQ(Recorder.ControlMode, rcmNone);
    EXPECT_FALSE(Recorder.InputAvailable);
    EXPECT_EQ(Recorder.Controls(), TRecorderControls{});
    Clock.AdvanceMs(999);
    EXPECT_TRUE(Log.Balloons.empty());
    Clock.AdvanceMs(1);
    ASSERT_EQ(Log.Balloons.size(), 1u);
    EXPECT_EQ(Log.Balloons[0].Kind, 1);
    EXPECT_EQ(Log.Balloons[0].At, TRecorderControl::AudioSource);
    EXPECT_EQ(Log.Balloons[0].Text, TAudioRecorder::NoActiveInputText);
    Clock.Advance(std::chrono::seconds(5));
    EXPECT_EQ(Log.Balloons.size(), 1u);
    Recorder.KeyDown(Qt::Key_Space);
    EXPECT_EQ(Recorder.RecorderState, rsNotReady);
}

TEST(AudioRecorderInit, NoCaptureDeviceIsReportedAtTheFirstShowing)
{
    TNullAudioDevice::TOptions options;
    options.Inputs.clear();
    TNullLibrary null(options, false);
    TDefaultValues settings;
    TShowSession session(settings);
    TManualClock clock;
    TAudioRecorder recorder(null.Library, session, clock);
    TRecorderLog log;
    log.Recorder = &recorder;
    recorder.View.Set(&log);
    recorder.Init();
    EXPECT_EQ(recorder.InitErrorText,
              QStringLiteral("Es konnte kein Aufnahmegerät initialisiert werden!\nUrsache: Es ist kein Treiber verfügbar."));
    recorder.Opening(true);
    EXPECT_EQ(recorder.ControlMode, rcmNone);
    clock.AdvanceMs(1000);
    ASSERT_EQ(log.Balloons.size(), 1u);
    EXPECT_TRUE(log.Balloons[0].Text.endsWith(QStringLiteral("Es ist kein Treiber verfügbar.")));
    // Shown once; a later showing finds no input.
    recorder.Opening(true);
    clock.AdvanceMs(1000);
    ASSERT_EQ(log.Balloons.size(), 2u);
    EXPECT_EQ(log.Balloons[1].Text, TAudioRecorder::NoActiveInputText);
}

// ---- program mode ----------------------------------------------------------------------------

TEST_F(TRecorderFixture, OpenedBesideTheGraphOffersTheProgramModeOnly)
{
    Recorder.Opening(false);
    EXPECT_EQ(Recorder.ControlMode, rcmProgram);
    const TRecorderControls c = Recorder.Controls();
    EXPECT_TRUE(c.ProgramRadio);
    EXPECT_FALSE(c.TimerRadio);
    EXPECT_FALSE(c.ManualRadio);
    Recorder.Opening(true);
    EXPECT_EQ(Recorder.ControlMode, rcmTimer);
    EXPECT_FALSE(Recorder.Controls().ProgramRadio);
    EXPECT_EQ(Recorder.StartDissolveText, QStringLiteral("3,5"));
}

TEST_F(TRecorderFixture, TheListsSkipNullRowsAndStepsOfAudioTracks)
{
    Recorder.Opening(false);
    Log.InAudioTrack = {5, 6, 7};
    Recorder.AudioChannelChange(1);
    EXPECT_EQ(Recorder.StartProgNoList, (std::vector<int>{1, 2, 4, 8, 9, 10, 11, 12, 13}));
    // A stop at the end of 12 would meet the "Ton aus" of 13 at one dissolve.
    EXPECT_EQ(Recorder.StopProgNoList, (std::vector<int>{1, 2, 4, 8, 9, 10, 11, 13}));
    EXPECT_TRUE(Log.Balloons.empty());
    // A full track: the balloon, no track chosen.
    for (int n = 1; n <= 13; ++n)
        Log.InAudioTrack.insert(n);
    Recorder.AudioChannelChange(1);
    EXPECT_TRUE(Recorder.StartProgNoList.empty());
    EXPECT_TRUE(Recorder.StopProgNoList.empty());
    EXPECT_EQ(Recorder.RecordChannel, AudioChannelNone);
    ASSERT_TRUE(Log.Last());
    EXPECT_TRUE(Log.Last()->Text.startsWith(QStringLiteral("Die Audio-Spur 2 ist bereits vollständig")));
    EXPECT_EQ(Log.Last()->At, TRecorderControl::AudioChannel);
}

TEST_F(TRecorderFixture, AStartNotBelowTheStopIsClearedWithItsError)
{
    Recorder.Opening(false);
    Recorder.AudioChannelChange(0);
    Recorder.ProgNoStopChange(10);
    EXPECT_EQ(Recorder.RecorderState, rsNotReady);
    Recorder.ProgNoStartChange(12);
    EXPECT_EQ(Recorder.StartProgNo, 0);
    EXPECT_EQ(Recorder.StopProgNo, 10);
    EXPECT_EQ(Recorder.RecorderState, rsNotReady);
    EXPECT_EQ(Log.Last()->Text, TAudioRecorder::StartNotBelowStopText);
    EXPECT_EQ(Log.Last()->At, TRecorderControl::ProgNoStart);
    Recorder.ProgNoStartChange(8);
    EXPECT_EQ(Recorder.RecorderState, rsReady);
    EXPECT_EQ(Log.Last()->Text, TAudioRecorder::PreviewNowHint);
    EXPECT_EQ(Log.Last()->Kind, 0);
    EXPECT_TRUE(Log.Calls.contains("SelectGraphStep 8"));
    // The stop's mirror.
    Recorder.ProgNoStopChange(8);
    EXPECT_EQ(Recorder.StopProgNo, 0);
    EXPECT_EQ(Log.Last()->Text, TAudioRecorder::StopNotAboveStartText);
    // A new list clears the range.
    Recorder.ProgNoStopChange(11);
    Recorder.AudioChannelChange(1);
    EXPECT_EQ(Recorder.StartProgNo, 0);
    EXPECT_EQ(Recorder.StopProgNo, 0);
    EXPECT_EQ(Recorder.RecorderState, rsNotReady);
}

// A range around an audio track already on the track would write a run that track cuts: the
// end chosen last is refused as a start not below the stop is, whichever end it is. A range
// that ends before the track or begins after it is ready.
TEST_F(TRecorderFixture, ARangeAroundAnotherAudioTrackIsRefused)
{
    struct TCase {
        const char* What;
        bool StopFirst;     // the stop is chosen before the start
        int Start, Stop;
        bool Refused;
    };
    const TCase cases[] = {
        {"start 5, then stop 12 around steps 8 to 10", false, 5, 12, true},
        {"stop 12, then start 5 around steps 8 to 10", true, 5, 12, true},
        {"start 4, then stop 7 before the track", false, 4, 7, false},
        {"stop 13, then start 11 after the track", true, 11, 13, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Recorder.Opening(false);
        Log.InAudioTrack = {8, 9, 10};
        Recorder.AudioChannelChange(1);
        Log.Balloons.clear();
        if (c.StopFirst) {
            Recorder.ProgNoStopChange(c.Stop);
            Recorder.ProgNoStartChange(c.Start);
        } else {
            Recorder.ProgNoStartChange(c.Start);
            Recorder.ProgNoStopChange(c.Stop);
        }
        ASSERT_TRUE(Log.Last());
        if (c.Refused) {
            // The end chosen last is cleared, the other kept.
            EXPECT_EQ(Recorder.StartProgNo, c.StopFirst ? 0 : c.Start);
            EXPECT_EQ(Recorder.StopProgNo, c.StopFirst ? c.Stop : 0);
            EXPECT_EQ(Recorder.RecorderState, rsNotReady);
            EXPECT_EQ(Log.Last()->Kind, 1);
            EXPECT_EQ(Log.Last()->Text, TAudioRecorder::RangeHoldsTrackText);
            EXPECT_EQ(Log.Last()->At, c.StopFirst ? TRecorderControl::ProgNoStart : TRecorderControl::ProgNoStop);
            EXPECT_FALSE(Recorder.Controls().Preview);
        } else {
            EXPECT_EQ(Recorder.StartProgNo, c.Start);
            EXPECT_EQ(Recorder.StopProgNo, c.Stop);
            EXPECT_EQ(Recorder.RecorderState, rsReady);
            EXPECT_EQ(Log.Last()->Text, TAudioRecorder::PreviewNowHint);
        }
    }
}

TEST_F(TRecorderFixture, APreviewOverPausedStepsRemovesThemInOneUndoStep)
{
    ScriptedDialogs dialogs;
    Session.ShowTables.SetProgStepField(9, QStringLiteral("Pause"), true, true);
    Session.ShowTables.SetProgStepField(9, QStringLiteral("Timer"), true, 9.0);
    Session.ShowTables.SetProgStepField(11, QStringLiteral("Pause"), true, true);
    ChooseRange(0, 8, 11);
    const QByteArray before = TableContentBytes(Session.ShowTables.TableTimeline);
    Session.State.SetDocumentModified(false);
    const int undoBefore = Session.UndoHistory.UndoCount;

    // Declined: nothing changes, no preview.
    dialogs.Answer(mrNo, QStringLiteral("Licht-Pausen"));
    Recorder.PreviewClick();
    EXPECT_EQ(Recorder.RecorderState, rsReady);
    EXPECT_EQ(TableContentBytes(Session.ShowTables.TableTimeline), before);
    EXPECT_FALSE(Log.Calls.contains("ClearRecordingFrames"));

    dialogs.Answer(mrYes, QStringLiteral("Licht-Pausen"));
    Recorder.PreviewClick();
    for (int n : {9, 11}) {
        EXPECT_FALSE(Session.ShowTables.GetPause(n)) << n;
        EXPECT_DOUBLE_EQ(Session.ShowTables.GetTimer(n), 6.0) << n;
    }
    EXPECT_TRUE(Session.State.DocumentModified());
    EXPECT_EQ(Session.UndoHistory.UndoCount, undoBefore + 1);
    EXPECT_TRUE(Log.ReopeningFlagSeen);
    EXPECT_FALSE(Recorder.GraphReopening);
    EXPECT_EQ(Log.StatesAtRebuild, (std::vector<int>{rsReady}));
    EXPECT_EQ(Recorder.RecorderState, rsPreviewed);
    EXPECT_TRUE(Log.Calls.contains("SelectGraphStep 7"));
    EXPECT_EQ(Session.ShowTables.GetCurrentProgNo(true), 7);
    EXPECT_EQ(Log.Last()->Text, TAudioRecorder::StartRecordNowHint);

    // Again, now without pauses: no question, no step, the graph rebuilt in place.
    Log.Calls.clear();
    Recorder.PreviewClick();
    EXPECT_TRUE(Log.Calls.contains("RebuildGraphAudio"));
    EXPECT_FALSE(Log.Calls.contains("ReopenGraphWithSimulation"));
    EXPECT_EQ(Session.UndoHistory.UndoCount, undoBefore + 1);
    EXPECT_EQ(Recorder.RecorderState, rsPreviewed);

    ASSERT_TRUE(Session.UndoHistory.Undo());
    EXPECT_EQ(TableContentBytes(Session.ShowTables.TableTimeline), before);
}

TEST_F(TRecorderFixture, ProgramRecordingMutesTheOtherTrackAndLoadsTheChosenOne)
{
    ChooseRange(1, 2, 4);
    Recorder.MuteOtherTrack = true;
    Recorder.RecordExecute(); // the graph's start frame
    ASSERT_EQ(Recorder.RecorderState, rsRecording);
    EXPECT_FALSE(Log.Sound[0]);
    EXPECT_FALSE(Log.Calls.contains("CloseTrack 0")); // track 1 keeps its file in program mode
    Record(1.0);
    Recorder.StopExecute(true); // the graph's stop frame
    EXPECT_TRUE(Log.Sound[0]);
    EXPECT_EQ(Log.Calls.filter("ToggleSound 0").size(), 2);
    EXPECT_TRUE(Log.Calls.contains("OpenRecording 1"));
    EXPECT_NE(Log.Last()->Text, TAudioRecorder::SaveNowHint); // the graph shows that balloon
}

// A program-controlled recording holds its range to the frame, whatever the machine's load: the
// range's length and the part the program's length measure cuts off, so that the file measures as
// long as its range. A start the run handed on late (0,7 s past the range's start, and the
// capture opened 0,3 s after that while the player muted the other track) is silence at its head,
// and the graph's stop frame that comes before the range is full pads its end with silence; a
// capture that runs on because the stop frame comes late ends by itself with the range full.
TEST_F(TRecorderFixture, AProgramRecordingHoldsItsRangeWhateverTheLoad)
{
    const struct {
        const char* What;
        double Past, Opening; // s the start came late
        double Captured;      // s the device captured until the graph's stop frame
        bool StopsItself;     // the range was full before the stop frame
    } cases[] = {
        {"started late, stopped early", 0.7, 0.3, 11.0, false},
        {"stopped late", 0.04, 0.0, 14.0, true},
    };
    TAudioFileMeasure measure;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ChooseRange(1, 2, 4);
        Recorder.RangeLengthMeasured(12.34);
        ASSERT_EQ(Recorder.RecorderState, rsReady);
        EXPECT_EQ(Recorder.RecordLengthText, QStringLiteral("12,3"));
        EXPECT_DOUBLE_EQ(Recorder.RecordLength, 12.34) << "taken to the frame, not to the tenth shown";
        Recorder.MuteOtherTrack = true;
        Log.PastRecordingStart = c.Past;
        Log.WhileToggling = [this, &c] { Clock.AdvanceMs(RoundToInt(c.Opening * 1000)); };
        Recorder.RecordExecute(); // the graph's start frame
        Log.WhileToggling = nullptr;
        ASSERT_EQ(Recorder.RecorderState, rsRecording);
        Record(c.Captured);
        EXPECT_EQ(Recorder.RecorderState, c.StopsItself ? rsStopped : rsRecording);
        Recorder.StopExecute(true); // the graph's stop frame
        ASSERT_EQ(Recorder.RecorderState, rsStopped);

        std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::OpenFile(Recorder.RecordingFileName);
        ASSERT_TRUE(decoder);
        const std::vector<float> samples = DecodeAll(*decoder);
        const std::int64_t frames = std::int64_t(samples.size()) / 2;
        EXPECT_EQ(frames, std::llround((12.34 + MeasuredLengthCut) * 44100));
        const std::optional<double> length = measure.GetAudioFileLength(Recorder.RecordingFileName);
        ASSERT_TRUE(length);
        EXPECT_NEAR(*length, 12.34, 0.001);
        // Silence where the start came late, the captured signal from there, silence after it
        // where the stop came early.
        const auto peak = [&](double from, double to) {
            float p = 0.0f;
            for (std::int64_t i = std::llround(from * 44100) * 2; i < std::llround(to * 44100) * 2; ++i)
                p = std::max(p, std::fabs(samples[std::size_t(i)]));
            return p;
        };
        const double late = c.Past + c.Opening;
        if (late > 0.1) {
            EXPECT_LT(peak(0.0, late - 0.05), 0.01);
        }
        EXPECT_GT(peak(late + 0.05, late + 1.0), 0.3);
        if (!c.StopsItself) {
            EXPECT_GT(peak(late + c.Captured - 1.0, late + c.Captured - 0.05), 0.3);
            EXPECT_LT(peak(late + c.Captured + 0.05, 12.44), 0.01);
        } else {
            EXPECT_GT(peak(12.0, 12.44), 0.3);
        }
        Recorder.Unsaved = false;
        Recorder.DiscardClick();
    }
}

// A program-controlled recording stopped before its range's end by the user (Stop, End) or by
// a lost device keeps what it recorded: the file measures the time the recorder showed, not the
// whole range; the progress bar shows that share of the range.
TEST_F(TRecorderFixture, AProgramRecordingStoppedEarlyHoldsWhatTheRecorderShowed)
{
    enum class THow { Stop, EndKey, DeviceLost };
    const struct {
        const char* What;
        THow How;
        double Tolerance;  // s between the file's length and the time shown
    } cases[] = {
        {"Stop", THow::Stop, 0.001},
        {"End", THow::EndKey, 0.001},
        // Last: the device stays lost. The file ends where the loss cut it, up to a tick after
        // the time shown, less the part the length measure cuts off.
        {"a lost device", THow::DeviceLost, 0.15},
    };
    TAudioFileMeasure measure;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ScriptedDialogs dialogs;
        ChooseRange(1, 2, 4);
        Recorder.RangeLengthMeasured(12.34);
        Recorder.RecordExecute(); // the graph's start frame
        ASSERT_EQ(Recorder.RecorderState, rsRecording);
        Record(5.0);
        EXPECT_NEAR(Recorder.ElapsedTime, 5.0, 0.15);
        switch (c.How) {
        case THow::Stop: Recorder.StopExecute(); break;
        case THow::EndKey: Recorder.KeyDown(Qt::Key_End); break;
        case THow::DeviceLost:
            dialogs.Answer(mrOk, AudioDeviceLostText);
            Null.Device.Lose();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents(); // the loss is told from a queued call
            EXPECT_EQ(dialogs.Pending(), 0);
            break;
        }
        ASSERT_EQ(Recorder.RecorderState, rsStopped);
        const std::optional<double> length = measure.GetAudioFileLength(Recorder.RecordingFileName);
        ASSERT_TRUE(length);
        EXPECT_NEAR(*length, Recorder.ElapsedTime, c.Tolerance);
        EXPECT_NEAR(*length, 5.0, 0.2);
        EXPECT_EQ(Recorder.Progress, RoundToInt(Recorder.ElapsedTime / 12.34 * 100.0));
        Recorder.Unsaved = false;
        Recorder.DiscardClick();
    }
}

TEST_F(TRecorderFixture, AcceptWritesTheTrackAndIsOneUndoStep)
{
    ScriptedDialogs dialogs;
    ChooseRange(1, 4, 7);
    Recorder.AudioFunctionStartChange(0);        // "Ton ein": the fade edit is disabled ...
    Recorder.StartDissolveText = QStringLiteral("2,5"); // ... but its value counts
    Recorder.AudioFunctionStopChange(1);          // "Ton ausblenden"
    EXPECT_EQ(Recorder.StopDissolveText, QStringLiteral("2,0"));
    Recorder.StopDissolveText = QStringLiteral("4,0");
    Recorder.PreviewClick();
    Recorder.RecordExecute();
    Record(2.0);
    Recorder.StopExecute();
    const QString saved = Root() + "Kommentar.ogg";
    Log.SaveAnswers = {saved};
    Recorder.SaveRecordClick();
    EXPECT_EQ(Recorder.RecorderState, rsStopped);
    EXPECT_EQ(Log.Last()->Text, TAudioRecorder::AcceptNowHint);
    ASSERT_TRUE(Recorder.Controls().Accept);

    const QByteArray before = TableContentBytes(Session.ShowTables.TableTimeline);
    const int undoBefore = Session.UndoHistory.UndoCount;
    Log.StatesAtRebuild.clear();
    ASSERT_TRUE(Recorder.AcceptClick());
    EXPECT_EQ(Step(4, "AudioFileName", 1).toString(), saved);
    const QString alias = Step(4, "AudioAliasName", 1).toString();
    ASSERT_FALSE(alias.isEmpty());
    EXPECT_EQ(ReadAll(QDir(Session.ShowFiles.AudioDir).filePath(alias)), ReadAll(saved));
    EXPECT_EQ(Step(4, "AudioFunction", 1).toString(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(Step(4, "AudioDissolve", 1).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(Step(4, "AudioTrackLength", 1).toDouble() * 86400.0, 12.4);
    EXPECT_DOUBLE_EQ(Step(4, "AudioTrackLevel", 1).toDouble(), -6.0);
    EXPECT_FALSE(Step(4, "AudioLooping", 1).toBool());
    EXPECT_EQ(Step(7, "AudioFunction", 1).toString(), QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(Step(7, "AudioDissolve", 1).toDouble(), 4.0);
    EXPECT_TRUE(Step(4, "AudioFileName", 0).toString().isEmpty()); // track 1 untouched
    EXPECT_EQ(Session.UndoHistory.UndoCount, undoBefore + 1);
    EXPECT_TRUE(Session.State.DocumentModified());
    // Back to the start, the graph rebuilt without the range.
    EXPECT_EQ(Recorder.RecorderState, rsNotReady);
    EXPECT_EQ(Recorder.RecordChannel, AudioChannelNone);
    EXPECT_EQ(Recorder.StartProgNo, 0);
    EXPECT_EQ(Recorder.StopProgNo, 0);
    EXPECT_EQ(Log.StatesAtRebuild, (std::vector<int>{rsNotReady}));
    EXPECT_EQ(Log.Status, QStringLiteral("Die Aufnahme wurde in die Timeline übernommen ..."));

    ASSERT_TRUE(Session.UndoHistory.Undo());
    EXPECT_EQ(TableContentBytes(Session.ShowTables.TableTimeline), before);
}

// Functions that do not fade grey their fade-time fields, which Accept does not check: a greyed
// field that still shows a number it refused (500 typed for "Ton einblenden", kept by Discard)
// writes the setting, as an empty one does; a fitting number is written as it stands.
TEST_F(TRecorderFixture, AGreyedFadeTimeItRefusedIsNotWritten)
{
    ScriptedDialogs dialogs;
    ChooseRange(1, 4, 7);
    Recorder.AudioFunctionStartChange(0); // "Ton ein"
    Recorder.AudioFunctionStopChange(2);  // "Ton aus, am Ende"
    const TRecorderControls greyed = Recorder.Controls();
    ASSERT_FALSE(greyed.AudioDissolveStart);
    ASSERT_FALSE(greyed.AudioDissolveStop);
    Recorder.StartDissolveText = QStringLiteral("500");
    Recorder.StopDissolveText = QStringLiteral("100,0");
    Recorder.PreviewClick();
    Recorder.RecordExecute();
    Record(1.0);
    Recorder.StopExecute();
    Log.SaveAnswers = {Root() + "Kommentar.ogg"};
    Recorder.SaveRecordClick();
    ASSERT_TRUE(Recorder.AcceptClick());
    EXPECT_DOUBLE_EQ(Step(4, "AudioDissolve", 1).toDouble(), 3.5) << "the setting";
    EXPECT_DOUBLE_EQ(Step(7, "AudioDissolve", 1).toDouble(), 100.0);
}

TEST_F(TRecorderFixture, AFailedCopyOnAcceptKeepsTheTimelineAndTheRecording)
{
    ScriptedDialogs dialogs;
    ChooseRange(0, 2, 4);
    Recorder.PreviewClick();
    Recorder.RecordExecute();
    Record(1.0);
    Recorder.StopExecute();
    Log.SaveAnswers = {Root() + "Kommentar.ogg"};
    Recorder.SaveRecordClick();
    // The Audio folder cannot be made: a file stands in its place.
    QDir(Session.ShowFiles.AudioDir).removeRecursively();
    WriteBytes(QDir::cleanPath(Session.ShowFiles.AudioDir), "no folder");
    const QByteArray before = TableContentBytes(Session.ShowTables.TableTimeline);
    const int undoBefore = Session.UndoHistory.UndoCount;
    dialogs.Answer(mrOk, TStepAudioFiles::CopyFailedText);
    EXPECT_FALSE(Recorder.AcceptClick());
    EXPECT_EQ(TableContentBytes(Session.ShowTables.TableTimeline), before);
    EXPECT_EQ(Session.UndoHistory.UndoCount, undoBefore);
    EXPECT_EQ(Recorder.RecorderState, rsStopped);
    EXPECT_EQ(Recorder.SavedFileName, Root() + "Kommentar.ogg");
    EXPECT_TRUE(Recorder.Controls().Accept);
}

TEST_F(TRecorderFixture, DiscardAndClosingResetBeforeTheGraphIsRebuilt)
{
    ChooseRange(0, 2, 4);
    ASSERT_EQ(Recorder.RecorderState, rsReady);
    Recorder.DiscardClick();
    EXPECT_EQ(Log.StatesAtRebuild, (std::vector<int>{rsNotReady}));
    EXPECT_EQ(Recorder.StartProgNo, 0);
    EXPECT_EQ(Log.Status, QStringLiteral("Die Aufnahme wurde verworfen ..."));

    ChooseRange(0, 2, 4);
    Log.StatesAtRebuild.clear();
    Recorder.Closed();
    EXPECT_EQ(Log.StatesAtRebuild, (std::vector<int>{rsNotReady}));
    EXPECT_EQ(Recorder.ControlMode, rcmNone);
}

// ---- what the lists offer ---------------------------------------------------------------------

namespace {

// The recorder beside the graph built from the show: the steps within audio tracks are the
// graph's own.
struct TRecorderOverAGraph : TRecorderLog {
    TRecorderOverAGraph(TShowTables& tables, const TDefaultValues& settings) : Source(tables, settings)
    {
        Source.SetTrackRange({0, 1});
    }
    void Rebuild()
    {
        Graph.BuildLightCurves();
        Graph.BuildAudioTracks();
    }
    bool IsStepInAudioTrack(int n, int t) override { return Graph.IsStepInAudioTrack(n, t); }
    TShowGraphSource Source;
    TTimelineGraph Graph{Source};
};

std::string Numbers(const std::vector<int>& list)
{
    QStringList items;
    for (int n : list)
        items << QString::number(n);
    return items.join(u' ').toStdString();
}

} // namespace

// The show users recorded commentary into (24 steps of one magazine, 8 s each), with tracks
// already on track 1 as the table of each case gives them. Choosing track 1, the start list leaves
// out a step right after a track that ends at the end of its step, the stop list a step right
// before one that starts at the next step's dissolve: a recording there would meet the track at
// one dissolve. Every range the lists then offer and the recorder takes, recorded and accepted
// with the functions the lists offer, leaves a timeline the audio checks find nothing in; a typed
// step left out is refused with its reason.
TEST_F(TRecorderFixture, EveryRangeTheListsOfferPassesTheAudioChecks)
{
    ScriptedDialogs dialogs; // a question of the checks fails the test
    Settings.FadingFrameCount = 25;
    TRecorderOverAGraph view(Session.ShowTables, Settings);
    view.Recorder = &Recorder;
    // Each copy a name of its own at once (the copies of undone acceptances stay in the folder).
    qint64 seconds = 1700000000;
    Session.Documents.EpochSeconds = [&seconds] { return ++seconds; };
    Recorder.View.Set(&view);
    struct TTrack {
        int From, To, EndFunction;
    };
    const struct {
        const char* What;
        std::vector<TTrack> Tracks;
        const char *Starts, *Stops;
        int TypedStart, TypedStop; // left out of the lists (0: none)
    } cases[] = {
        {"3-7 and 10-16, each ended at the end of its last step", {{3, 7, 11}, {10, 16, 11}},
         "1 2 9 18 19 20 21 22 23 24", "1 8 17 18 19 20 21 22 23 24", 17, 9},
        {"10-16 ended by \"Ton aus\" at 17", {{10, 17, 2}}, "1 2 3 4 5 6 7 8 9 18 19 20 21 22 23 24",
         "1 2 3 4 5 6 7 8 18 19 20 21 22 23 24", 0, 9},
        {"10-16 faded out from the end of 16 into 17", {{10, 16, 13}}, "1 2 3 4 5 6 7 8 9 18 19 20 21 22 23 24",
         "1 2 3 4 5 6 7 8 18 19 20 21 22 23 24", 0, 9},
    };
    // The functions of the lists in turn, a pair for each range: "Ton ein" and "Ton einblenden"
    // at the start, each of the four at the stop.
    const std::pair<int, int> functions[] = {{0, 2}, {1, 3}, {0, 0}, {1, 1}};
    TShowTables& t = Session.ShowTables;
    const QString audioDir = Session.ShowFiles.AudioDir;
    QDir().mkpath(audioDir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        BuildThreeRangesShow(t, audioDir);
        for (const TTrack& track : c.Tracks) {
            AddAudioRun(t, audioDir, 0, track.From, track.To,
                        QStringLiteral("Kommentar-%1.ogg").arg(track.From), (track.To - track.From + 1) * 8.0,
                        track.EndFunction);
            t.SetProgStepField(track.To, QStringLiteral("AudioDissolve"), true, 2.0);
        }
        Recorder.Opening(false);
        view.Rebuild();
        Recorder.AudioChannelChange(0);
        EXPECT_EQ(Numbers(Recorder.StartProgNoList), c.Starts);
        EXPECT_EQ(Numbers(Recorder.StopProgNoList), c.Stops);
        for (const auto& [start, n] : {std::pair{true, c.TypedStart}, {false, c.TypedStop}})
            if (n > 0) {
                view.Balloons.clear();
                Recorder.ProgNoTyped(start, QString::number(n));
                EXPECT_EQ(view.Last() ? view.Last()->Text : QString(),
                          start ? TAudioRecorder::StartMeetsTrackEndText(n, 0)
                                : TAudioRecorder::StopMeetsTrackStartText(n, 0));
            }
        const std::vector<int> starts = Recorder.StartProgNoList, stops = Recorder.StopProgNoList;
        int recorded = 0;
        for (int from : starts)
            for (int to : stops) {
                if (to <= from)
                    continue;
                const auto [startIndex, stopIndex] = functions[recorded % std::size(functions)];
                SCOPED_TRACE(std::to_string(from) + "-" + std::to_string(to) + " functions " +
                             std::to_string(startIndex) + "/" + std::to_string(stopIndex));
                Recorder.AudioChannelChange(0);
                Recorder.ProgNoStartChange(from);
                Recorder.ProgNoStopChange(to);
                if (Recorder.RecorderState != rsReady)
                    continue; // a range around a track: refused
                Recorder.AudioFunctionStartChange(startIndex);
                Recorder.AudioFunctionStopChange(stopIndex);
                Recorder.PreviewClick();
                Recorder.RecordExecute();
                Record(0.2);
                Recorder.StopExecute(true); // the graph's stop frame: the range is held whole
                view.SaveAnswers = {Root() + "Aufnahme.ogg"};
                Recorder.SaveRecordClick();
                ASSERT_TRUE(Recorder.AcceptClick());
                ++recorded;
                EXPECT_EQ(Session.TimelineCheck.TimelineCheckWarningCount, 0)
                    << Session.TimelineCheck.TimelineCheckWarnings.toStdString();
                EXPECT_TRUE(Session.TimelineCheck.CheckAudioTrack(0))
                    << Session.TimelineCheck.TimelineCheckWarnings.toStdString();
                ASSERT_TRUE(Session.UndoHistory.Undo());
                ASSERT_TRUE(t.GetAudioAliasName(from, 0).isEmpty());
            }
        EXPECT_GT(recorded, 8);
    }
    EXPECT_TRUE(dialogs.Shown().empty());
}
