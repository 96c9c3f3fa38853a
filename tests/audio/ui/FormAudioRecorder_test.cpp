// The audio recorder window in the program, with the player on the null device: opened from
// the main menu alone or beside the timeline graph, and a program-controlled recording over a
// range of steps from the preview through the graph's run to its acceptance into the timeline.
// With CARVELIN_SCREENSHOT_DIR set it takes docs/screenshots/audio-recorder.png in program mode.

#include "app/MediaFileNames.h"
#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/VelEdits.h"
#include "audio/NullAudioDevice.h"
#include "audio/TrackDisplay.h"
#include "AudioFixtures.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "audio/ui/FormAudioRecorder.h"
#include "common/DialogScript.h"
#include "common/RecordingRangeShow.h"
#include "common/ui/PickEntry.h"
#include "common/ui/PointerHint.h"
#include "common/ShowFixture.h"
#include "common/SilentAudio.h"
#include "common/TableBytes.h"
#include "common/WaitFor.h"
#include "common/ui/TypeText.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/TimelineSequences.h"
#include "reports/TimelineCheck.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

std::string Entries(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items.join(u' ').toStdString();
}

void BuildEveningShow(TCarvelin& window);

struct TRecorderWindow : ::testing::Test {
    QTemporaryDir Home, Bitmaps, Audio;
    TCarvelin W;
    TNullAudioDevice* Device = nullptr;
    TFormAudioPlayerPro* Player = nullptr;
    TFormAudioRecorder* R = nullptr;

    void SetUp() override
    {
        W.BitmapsDir = Bitmaps.path() + '/';
        WriteProgramBitmaps(W.BitmapsDir);
        W.AudioRecorderDir = Home.filePath(QStringLiteral("AudioRecorder")) + '/';
        W.DefaultValues.ShowHintForTerminatingAudioFct = false;
        W.DefaultValues.FadingFrameCount = 25;
        W.DefaultValues.Timer = 6.0;
        W.DefaultValues.AudioDevice = QStringLiteral("Null-Ausgabe 1");
        W.PrepareShowTables();
        auto device = std::make_unique<TNullAudioDevice>();
        Device = device.get();
        Player = CreateAudioPlayer(W, std::move(device));
        R = CreateAudioRecorder(W);
        ASSERT_TRUE(R);
        // The tool-bar pictures, as the first show of the shell loads them, at the size of the
        // reference screen (the test screen is smaller).
        W.BitmapScale = 1.0;
        W.LoadImageLists();
        BuildGraphWindowShow(W, Audio.path(), false, true);
        // The show is a document with its media folder.
        const QString document = Home.filePath(QStringLiteral("Alps.cvl"));
        W.Session->State.SetDocumentFileName(document);
        W.Session->ShowFiles.SetMediaDirs(document);
        W.Session->ShowTables.AudioDir = W.Session->ShowFiles.AudioDir;
        W.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
        W.MenuUseBalloonTips->setChecked(false);
    }
    void TearDown() override
    {
        R->Recorder.Unsaved = false;
        R->close();
        if (W.FormTimelineGraph->isVisible())
            W.FormTimelineGraph->close();
        Player->close();
    }
    // Frames of the graph that carry a recording flag.
    int RecordingFrames() const
    {
        const TTimelineGraph& g = W.FormTimelineGraph->Graph;
        int count = 0;
        if (g.FadeSteps.IsAllocated())
            for (int x = g.FadeSteps.Low(); x <= g.FadeSteps.High(); ++x)
                count += int(g.FadeSteps[x].StartRecording) + int(g.FadeSteps[x].StopRecording);
        return count;
    }
    // The show in the graph with its simulation, the recorder opened from the graph's switch and
    // balloon tips on.
    void ShowRecorderFromTheGraph()
    {
        TFormTimelineGraph& graph = *W.FormTimelineGraph;
        graph.TimelineGraphExecute();
        graph.Action(TGraphActionId::ScreenSimulationShowHide)->trigger();
        graph.Action(TGraphActionId::TimelineGraphShowAudioRecorder)->trigger();
        W.MenuUseBalloonTips->setChecked(true);
    }
    void ShowRecorderOverTheEveningShow()
    {
        BuildEveningShow(W);
        ShowRecorderFromTheGraph();
    }
    // The show users recorded into (common/RecordingRangeShow.h).
    void ShowRecorderOverTheRecordingRangeShow()
    {
        BuildRecordingRangeShow(W.Session->ShowTables, W.Session->ShowTables.AudioDir);
        W.Session->State.SetTimelineCheckDone(true);
        ShowRecorderFromTheGraph();
    }
    // "Aufnahme starten" and the graph's run on the null device's clock until the run stops the
    // recording.
    void RecordThroughTheRun()
    {
        TFormTimelineGraph& graph = *W.FormTimelineGraph;
        QTest::mouseClick(R->ButtonStartRecord, Qt::LeftButton);
        ASSERT_TRUE(graph.RunStarted);
        for (int ticks = 0; graph.RunStarted && graph.Run.ClockRunning && ticks < 5000; ++ticks) {
            graph.TimerOnTimer();
            Device->AdvanceSeconds(0.04);
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(R->Recorder.RecorderState, rsStopped);
    }
    // "Vorschau", then the recording through the graph's run, which has ended.
    void PreviewAndRecord()
    {
        QTest::mouseClick(R->ButtonPreview, Qt::LeftButton);
        ASSERT_EQ(R->Recorder.RecorderState, rsPreviewed);
        RecordThroughTheRun();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitFor([this] { return !W.FormTimelineGraph->RunStarted; }));
    }
    // "Speichern" under the name, then "Übernehmen".
    void SaveAndAccept(const QString& saved)
    {
        R->SaveFileDialog = [saved](const QString&) { return saved; };
        QTest::mouseClick(R->ButtonSaveRecord, Qt::LeftButton);
        ASSERT_TRUE(R->ButtonAccept->isEnabled());
        QTest::mouseClick(R->ButtonAccept, Qt::LeftButton);
        ASSERT_EQ(R->Recorder.RecorderState, rsNotReady) << "accepted";
    }
    void ChooseTrackAndRange(int track, const QString& start, const QString& stop)
    {
        PickEntry(R->ComboBoxAudioChannel, QString::number(track + 1));
        PickEntry(R->ComboBoxProgNoStart, start);
        PickEntry(R->ComboBoxProgNoStop, stop);
    }
    // The texts of the balloons shown now.
    QStringList Balloons() const
    {
        QStringList texts;
        for (int i = 1; i <= W.BalloonTips.Count(); ++i)
            if (const TBalloonWindow* b = W.BalloonTips[i].Balloon.data(); b && b->isVisible())
                texts << b->Text();
        return texts;
    }
};

// An evening's show as users met it: two magazines, a null row after each; on track 1 a 60 s
// file from step 1 ended at the end of step 8 ("Ton aus, am Ende"), the null row at 9 and steps
// 10 to 16 without audio on track 1; on track 2 a file from step 11 to the dissolve of step 13.
void BuildEveningShow(TCarvelin& window)
{
    TShowTables& t = window.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 6 6; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 - 2/1 2/2 2/3 2/4 2/5 2/6 -"));
    for (int n = 1; n <= 16; ++n) {
        t.SetProgStepField(n, QStringLiteral("LightFunction"), true, QStringLiteral("0"));
        t.SetProgStepField(n, QStringLiteral("Pause"), true, false);
        t.SetProgStepField(n, QStringLiteral("Timer"), true, 6.0);
        t.SetProgStepField(n, QStringLiteral("Dissolve"), true, 2.0);
    }
    const auto audio = [&](int n, int track, const QString& file, double length) {
        const auto name = [&](const char* f) { return TShowTables::AudioFieldName(QString::fromLatin1(f), track); };
        WriteSilentAudio(QDir(t.AudioDir).filePath(file), length);
        t.SetProgStepField(n, name("AudioFileName"), true, QString(QStringLiteral("/home/user/Musik/") + file));
        t.SetProgStepField(n, name("AudioAliasName"), true, file);
        t.SetProgStepField(n, name("AudioTrackLength"), true, SecondsToTime(length));
        t.SetProgStepField(n, name("AudioFunction"), true, QStringLiteral("1"));
    };
    audio(1, 0, QStringLiteral("Abendlied.mp3"), 60);
    t.SetProgStepField(8, QStringLiteral("AudioFunction"), true, QStringLiteral("11"));
    audio(11, 1, QStringLiteral("Grillen.ogg"), 30);
    t.SetProgStepField(13, TShowTables::AudioFieldName(QStringLiteral("AudioFunction"), 1), true, QStringLiteral("2"));
    window.Session->State.SetTimelineCheckDone(true);
}

} // namespace

TEST_F(TRecorderWindow, TheMenuOpensItAloneInTimerModeAndBesideTheGraphInProgramMode)
{
    QAction* action = W.Action(TActionId::AudioRecorder);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    ASSERT_TRUE(R->isVisible());
    EXPECT_FALSE(R->isModal());
    EXPECT_EQ(R->windowTitle(), QStringLiteral("Audio-Recorder"));
    EXPECT_EQ(R->Recorder.ControlMode, rcmTimer);
    EXPECT_TRUE(R->RadioButtonTimerControlled->isChecked());
    EXPECT_TRUE(R->RadioButtonTimerControlled->isEnabled());
    EXPECT_TRUE(R->RadioButtonManuallyControlled->isEnabled());
    EXPECT_FALSE(R->RadioButtonProgramControlled->isEnabled());
    EXPECT_EQ(R->ComboBoxAudioSource->currentText(), QStringLiteral("Testsignal"));
    W.UpdateActionStates(true);
    EXPECT_FALSE(action->isEnabled()) << "disabled while the recorder is shown";
    // A length makes it ready.
    R->EditRecordLength->setText(QStringLiteral("30"));
    EXPECT_TRUE(R->Record->isEnabled());
    R->close();
    W.UpdateActionStates(true);
    EXPECT_TRUE(action->isEnabled());

    W.FormTimelineGraph->TimelineGraphExecute();
    ASSERT_TRUE(W.FormTimelineGraph->isVisible());
    R->ShowProgramControlled();
    ASSERT_TRUE(R->isVisible());
    EXPECT_EQ(R->Recorder.ControlMode, rcmProgram);
    EXPECT_TRUE(R->RadioButtonProgramControlled->isEnabled());
    EXPECT_FALSE(R->RadioButtonTimerControlled->isEnabled());
    EXPECT_FALSE(R->RadioButtonManuallyControlled->isEnabled());
    EXPECT_TRUE(R->ComboBoxAudioChannel->isEnabled());
    EXPECT_FALSE(R->ComboBoxProgNoStart->isEnabled()) << "no track chosen yet";
    // The graph's close takes the recorder with it.
    W.FormTimelineGraph->close();
    EXPECT_FALSE(R->isVisible());
}

// The tool buttons show their pictures; the tool bar stands at the
// left edge, centred on the progress bar, and the blinking record button shows its dimmed copy.
TEST_F(TRecorderWindow, TheToolBarOfPicturesSitsBesideTheProgress)
{
    W.Action(TActionId::AudioRecorder)->trigger();
    ASSERT_TRUE(R->isVisible());
    QApplication::processEvents();
    ASSERT_EQ(R->ImageList.Count(), 4);
    for (QToolButton* button : {R->ToolButtonRecord, R->ToolButtonPause, R->ToolButtonStop, R->ToolButtonHelp}) {
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    const auto in = [this](QWidget* w) { return QRect(w->mapTo(R, QPoint(0, 0)), w->size()); };
    const QRect bar = in(R->ToolBar), progress = in(R->ProgressBarTimer), mode = in(R->RadioButtonProgramControlled);
    EXPECT_LE(std::abs(bar.center().y() - progress.center().y()), 1);
    EXPECT_LT(bar.right(), progress.left());
    EXPECT_LT(bar.left(), mode.left());
    const QSize size(R->ImageList.Width(), R->ImageList.Height());
    const auto face = [&](QIcon::Mode mode) {
        return R->ToolButtonRecord->icon().pixmap(size, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_EQ(face(QIcon::Normal), R->ImageList.Pixmap(0).toImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(face(QIcon::Disabled), R->ImageListDisabled.Pixmap(0).toImage().convertToFormat(QImage::Format_ARGB32));
    R->close();
}

// The controls' hints show in the status bar while the pointer is over them and go when it
// leaves; a progress text of the recording stands until a hint replaces it.
TEST_F(TRecorderWindow, HintsReachTheStatusBar)
{
    W.Action(TActionId::AudioRecorder)->trigger();
    ASSERT_TRUE(R->isVisible());
    R->SetStatusText(QStringLiteral("Die Aufnahme pausiert ..."));
    EXPECT_EQ(R->StatusBar->currentMessage(), QStringLiteral("Die Aufnahme pausiert ..."));
    const struct {
        QWidget* Control;
        const char* Hint;
    } controls[] = {
        {R->ComboBoxAudioSource, "Audio-Quelle für die Aufnahme"},
        {R->TrackBarAudioLevel, "Pegel der Audio-Quelle"},
        {R->EditRecordLength, "Aufnahmedauer in Sekunden"},
        {R->ToolButtonRecord, "Aufnahme starten"},
    };
    for (const auto& c : controls) {
        PointerEnters(c.Control);
        EXPECT_EQ(R->StatusBar->currentMessage(), QString::fromUtf8(c.Hint));
        PointerLeaves(c.Control);
        EXPECT_TRUE(R->StatusBar->currentMessage().isEmpty()) << c.Hint;
    }
    R->close();
}

TEST_F(TRecorderWindow, AProgramControlledRecordingRunsFromPreviewToAcceptance)
{
    ScriptedDialogs dialogs;
    TFormTimelineGraph& graph = *W.FormTimelineGraph;
    graph.TimelineGraphExecute();
    // With the simulation on, the graph's recorder switch shows it in program mode.
    graph.Action(TGraphActionId::ScreenSimulationShowHide)->trigger();
    ASSERT_TRUE(graph.SimulationMode);
    QAction* recorderSwitch = graph.Action(TGraphActionId::TimelineGraphShowAudioRecorder);
    ASSERT_TRUE(recorderSwitch->isEnabled());
    recorderSwitch->trigger();
    ASSERT_TRUE(R->isVisible());
    EXPECT_TRUE(graph.AudioRecorderShown);
    EXPECT_EQ(R->Recorder.ControlMode, rcmProgram);
    ChooseTrackAndRange(1, QStringLiteral("4"), QStringLiteral("7"));
    EXPECT_EQ(R->CheckBoxMuteAudioChannel->text(), QStringLiteral("Audio-Spur 1 st&ummschalten"));
    ASSERT_EQ(R->Recorder.RecorderState, rsReady);
    ASSERT_TRUE(R->ButtonPreview->isEnabled());

    // Discard in state 1 leaves no recording marks, even after a build that drew the range.
    graph.RebuildIfVisible();
    EXPECT_EQ(RecordingFrames(), 2);
    R->ButtonDiscard->click();
    EXPECT_EQ(RecordingFrames(), 0);
    EXPECT_EQ(R->Recorder.RecorderState, rsNotReady);
    EXPECT_EQ(graph.Graph.RecordingRange().Track, -1);

    ChooseTrackAndRange(1, QStringLiteral("4"), QStringLiteral("7"));
    ASSERT_EQ(R->Recorder.RecorderState, rsReady);
    // Step 5 pauses: the preview offers to take the pause away.
    dialogs.Answer(mrYes, QStringLiteral("Licht-Pausen"));
    R->ButtonPreview->click();
    EXPECT_FALSE(W.Session->ShowTables.GetPause(5));
    EXPECT_TRUE(W.Session->State.DocumentModified());
    EXPECT_TRUE(graph.isVisible());
    EXPECT_TRUE(R->isVisible()) << "the preview's reopening keeps the recorder";
    EXPECT_EQ(R->Recorder.RecorderState, rsPreviewed);
    EXPECT_EQ(RecordingFrames(), 2);
    ASSERT_GT(R->Recorder.RecordLength, 0.0);
    EXPECT_EQ(R->EditRecordLength->text(), FormatFloat(QStringLiteral("##0.0"), R->Recorder.RecordLength));
    EXPECT_TRUE(R->ButtonStartRecord->isEnabled());
    if (const QByteArray dir = qgetenv("CARVELIN_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QCoreApplication::processEvents();
        R->grab().save(QString::fromLocal8Bit(dir) + "/audio-recorder.png");
    }

    // The run starts the recording at the range's first frame and stops it at its last.
    R->ButtonStartRecord->click();
    ASSERT_TRUE(graph.RunStarted);
    bool recorded = false;
    int ticks = 0;
    while (graph.RunStarted && ticks < 5000) {
        if (!graph.Run.ClockRunning)
            break;
        graph.TimerOnTimer();
        Device->AdvanceSeconds(0.04);
        QCoreApplication::processEvents();
        recorded = recorded || R->Recorder.RecorderState == rsRecording;
        ++ticks;
    }
    EXPECT_TRUE(recorded);
    ASSERT_EQ(R->Recorder.RecorderState, rsStopped);
    EXPECT_TRUE(R->Recorder.Unsaved);
    EXPECT_GT(QFileInfo(R->Recorder.RecordingFileName).size(), 0);
    EXPECT_TRUE(Player->isVisible());
    EXPECT_TRUE(Player->IsTrackLoaded(1)) << "the recording in the chosen track";
    EXPECT_FALSE(R->ButtonAccept->isEnabled()) << "not before it is saved";

    const QString saved = Home.filePath(QStringLiteral("Kommentar.ogg"));
    R->SaveFileDialog = [&](const QString&) { return saved; };
    R->ButtonSaveRecord->click();
    ASSERT_FALSE(R->Recorder.Unsaved);
    ASSERT_TRUE(R->ButtonAccept->isEnabled());
    const int undoBefore = W.Session->UndoHistory.UndoCount;
    R->ButtonAccept->click();
    TShowTables& t = W.Session->ShowTables;
    EXPECT_EQ(t.GetAudioFileName(4, 1), saved);
    EXPECT_EQ(t.GetAudioFunction(4, 1), 1);
    EXPECT_EQ(t.GetAudioFunction(7, 1), 11);
    EXPECT_TRUE(QFileInfo::exists(QDir(W.Session->ShowFiles.AudioDir).filePath(t.GetAudioAliasName(4, 1))));
    EXPECT_GT(t.GetAudioTrackLength(4, 1), 0.0);
    EXPECT_EQ(W.Session->UndoHistory.UndoCount, undoBefore + 1);
    EXPECT_EQ(R->Recorder.RecorderState, rsNotReady);
    EXPECT_EQ(R->ComboBoxAudioChannel->currentIndex(), -1);
    EXPECT_EQ(RecordingFrames(), 0);
    ASSERT_EQ(graph.Graph.AudioTracks[1].Count(), 1) << "the graph shows the new track";
    EXPECT_EQ(graph.Graph.AudioTracks[1][1].FirstStep, 4);
}

// The recorder's help gives End as its Stop. While the run records, the graph keeps the keyboard
// (it takes it back from the recorder the user clicks into): End there stops the recording as the
// tool bar's Stop does, and the run goes on to the range's end, where it ends.
TEST_F(TRecorderWindow, EndStopsTheRecordingWhereverTheRunHasTheKeyboard)
{
    ScriptedDialogs dialogs;
    TFormTimelineGraph& graph = *W.FormTimelineGraph;
    ShowRecorderFromTheGraph();
    ASSERT_TRUE(R->isVisible());
    ChooseTrackAndRange(1, QStringLiteral("4"), QStringLiteral("7"));
    dialogs.Answer(mrYes, QStringLiteral("Licht-Pausen"));
    QTest::mouseClick(R->ButtonPreview, Qt::LeftButton);
    ASSERT_EQ(R->Recorder.RecorderState, rsPreviewed);
    QTest::mouseClick(R->ButtonStartRecord, Qt::LeftButton);
    ASSERT_TRUE(graph.RunStarted);
    for (int ticks = 0; R->Recorder.RecorderState != rsRecording && graph.Run.ClockRunning && ticks < 5000; ++ticks) {
        graph.TimerOnTimer();
        Device->AdvanceSeconds(0.04);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(R->Recorder.RecorderState, rsRecording);
    EXPECT_FALSE(graph.Action(TGraphActionId::ScreenSimulationEnd)->isEnabled()) << "the run's End waits";

    R->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return graph.isActiveWindow(); })) << "the graph takes the keyboard back";
    QWidget* keyboard = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_TRUE(keyboard);
    QTest::keyClick(keyboard, Qt::Key_End);
    EXPECT_EQ(R->Recorder.RecorderState, rsStopped);
    EXPECT_TRUE(R->Recorder.Unsaved);
    EXPECT_TRUE(Player->IsTrackLoaded(1)) << "the recording in its track";
    EXPECT_TRUE(graph.RunStarted);
    EXPECT_TRUE(graph.Run.ClockRunning) << "the run goes on";

    for (int ticks = 0; graph.RunStarted && graph.Run.ClockRunning && ticks < 5000; ++ticks) {
        graph.TimerOnTimer();
        Device->AdvanceSeconds(0.04);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(RecordingFrames(), 0) << "the run reached the range's end";
    EXPECT_EQ(R->Recorder.RecorderState, rsStopped);
    EXPECT_TRUE(Balloons().contains(TAudioRecorder::SaveNowHint));
}

// A recording waits in its player track to be heard until it is accepted or discarded. The next
// recording overwrites "Recording.ogg", so the track lets go of it then: discarded, the track is
// empty; accepted, it holds the copy in the show's Audio folder, with the start step's file as
// its title, the stored length and the copy's waveform.
TEST_F(TRecorderWindow, AnAcceptedOrDiscardedRecordingLeavesItsTrack)
{
    ScriptedDialogs dialogs;
    TShowTables& t = W.Session->ShowTables;
    ShowRecorderFromTheGraph();
    ASSERT_TRUE(R->isVisible());
    if (!Player->CheckBoxDrawAudioWaveForms->isChecked())
        QTest::mouseClick(Player->CheckBoxDrawAudioWaveForms, Qt::LeftButton);
    const AudioChannelInfo& c = Player->Channels[1];

    ChooseTrackAndRange(1, QStringLiteral("4"), QStringLiteral("7"));
    dialogs.Answer(mrYes, QStringLiteral("Licht-Pausen"));
    PreviewAndRecord();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Player->IsTrackLoaded(1));
    ASSERT_EQ(QFileInfo(c.FileName).fileName(), QStringLiteral("Recording.ogg"));
    dialogs.Answer(mrNo, QStringLiteral("noch nicht gesichert"));
    QTest::mouseClick(R->ButtonDiscard, Qt::LeftButton);
    ASSERT_EQ(R->Recorder.RecorderState, rsNotReady);
    EXPECT_FALSE(Player->IsTrackLoaded(1));
    EXPECT_EQ(c.Stream, 0u);
    EXPECT_TRUE(c.FileName.isEmpty());
    EXPECT_TRUE(c.AliasFileName.isEmpty());
    EXPECT_EQ(c.Length, 0.0);
    EXPECT_FALSE(c.WaveFormReady);

    ChooseTrackAndRange(1, QStringLiteral("4"), QStringLiteral("7"));
    PreviewAndRecord();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(QFileInfo(c.FileName).fileName(), QStringLiteral("Recording.ogg"));
    const QString saved = Home.filePath(QStringLiteral("Kommentar.ogg"));
    SaveAndAccept(saved);
    if (HasFatalFailure())
        return;
    const QString copy = QDir(W.Session->ShowFiles.AudioDir).filePath(t.GetAudioAliasName(4, 1));
    ASSERT_TRUE(Player->IsTrackLoaded(1));
    EXPECT_EQ(QFileInfo(c.AliasFileName), QFileInfo(copy));
    EXPECT_EQ(c.FileName, saved);
    EXPECT_EQ(c.FileStep, 4);
    EXPECT_NEAR(c.Length, DateTimeToSeconds(t.GetAudioTrackLength(4, 1)), 1e-6);
    EXPECT_EQ(QFileInfo(c.WaveFormFileName), QFileInfo(WaveFormCacheName(copy)));
    EXPECT_TRUE(c.WaveFormFileExists);
    EXPECT_TRUE(WaitFor([&] { return c.WaveFormReady; }));
    EXPECT_FALSE(Player->IsTrackPlaying(1));
}

// A digital P show whose every step pauses, as its defaults have it: the preview takes the range's
// pauses away, and the run the recorder starts at the step before the range goes past that step's
// own pause (the recorder holds the graph's controls, nothing could go on there), records from
// the range's first frame to its last and is taken into the timeline as one undo step.
TEST_F(TRecorderWindow, TheRunPassesThePauseOfTheStepBeforeTheRange)
{
    ScriptedDialogs dialogs;
    W.DefaultValues.ProjectorType = 2;
    W.DefaultValues.SetProjectorLimits(2);
    TShowTables& t = W.Session->ShowTables;
    for (int n = 1; n <= 8; ++n)
        t.SetProgStepField(n, QStringLiteral("Pause"), true, true);
    TFormTimelineGraph& graph = *W.FormTimelineGraph;
    graph.TimelineGraphExecute();
    graph.Action(TGraphActionId::ScreenSimulationShowHide)->trigger();
    ASSERT_TRUE(graph.SimulationMode);
    graph.Action(TGraphActionId::TimelineGraphShowAudioRecorder)->trigger();
    ASSERT_TRUE(R->isVisible());
    ChooseTrackAndRange(1, QStringLiteral("2"), QStringLiteral("4"));
    ASSERT_EQ(R->Recorder.RecorderState, rsReady);
    dialogs.Answer(mrYes, QStringLiteral("Licht-Pausen"));
    R->ButtonPreview->click();
    ASSERT_EQ(R->Recorder.RecorderState, rsPreviewed);
    for (int n = 2; n <= 4; ++n)
        EXPECT_FALSE(t.GetPause(n)) << n;
    EXPECT_TRUE(t.GetPause(1)) << "the step before the range keeps its pause";
    // The range the graph marked its frames for while the recorder was ready.
    R->Recorder.RecorderState = rsReady;
    const TRecordingRange range = graph.Graph.RecordingRange();
    R->Recorder.RecorderState = rsPreviewed;
    ASSERT_EQ(range.Track, 1);
    ASSERT_GT(range.StopColumn, range.StartColumn);
    ASSERT_EQ(RecordingFrames(), 2);

    R->ButtonStartRecord->click();
    ASSERT_TRUE(graph.RunStarted);
    EXPECT_EQ(graph.CurrentProgNo, 1) << "the run starts at the step before the range";
    int startColumn = 0, ticks = 0, recordingTicks = 0;
    while (graph.RunStarted && graph.Run.ClockRunning && ticks < 5000) {
        graph.TimerOnTimer();
        Device->AdvanceSeconds(0.04);
        QCoreApplication::processEvents();
        if (R->Recorder.RecorderState == rsRecording) {
            if (startColumn == 0)
                startColumn = graph.Run.CursorColumn;
            ++recordingTicks;
        }
        ++ticks;
    }
    // The recorder's start reaches it through the event queue: on a busy machine the loop may
    // see it one frame late. Where it started exactly shows in the recording's length below.
    EXPECT_GE(startColumn, range.StartColumn + 1) << "the recording starts at the range's first frame";
    EXPECT_LE(startColumn, range.StartColumn + 2) << "the recording starts at the range's first frame";
    ASSERT_EQ(R->Recorder.RecorderState, rsStopped) << "the run reached the range and its end";
    EXPECT_EQ(RecordingFrames(), 0) << "both recording frames were reached";
    // The recording lasts from the range's first frame to its last.
    EXPECT_GT(recordingTicks, 0);
    EXPECT_NEAR(R->Recorder.RecordLength, range.Length, 0.05);
    EXPECT_GT(QFileInfo(R->Recorder.RecordingFileName).size(), 0);

    const QString saved = Home.filePath(QStringLiteral("Kommentar.ogg"));
    R->SaveFileDialog = [&](const QString&) { return saved; };
    R->ButtonSaveRecord->click();
    ASSERT_TRUE(R->ButtonAccept->isEnabled());
    TUndoList& undo = W.Session->UndoHistory;
    const int undoBefore = undo.UndoCount;
    const QByteArray before = SavedBytes(undo, t.TableTimeline);
    R->ButtonAccept->click();
    EXPECT_EQ(t.GetAudioFileName(2, 1), saved);
    EXPECT_EQ(t.GetAudioFunction(2, 1), 1);
    EXPECT_EQ(t.GetAudioFunction(4, 1), 11);
    ASSERT_EQ(undo.UndoCount, undoBefore + 1) << "the acceptance is one undo step";
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(SavedBytes(undo, t.TableTimeline), before);
    EXPECT_TRUE(t.GetAudioFileName(2, 1).isEmpty());
}

// The evening's show: in the graph, "LS", then the recorder's switch, then track 1. Its file
// ends with step 8, so the lists offer the steps after the null row, and track 2 the steps
// around its file; no balloon calls a track full.
TEST_F(TRecorderWindow, AnEndedTrackLeavesTheStepsAfterItFree)
{
    BuildEveningShow(W);
    W.MenuUseBalloonTips->setChecked(true);
    TFormTimelineGraph& graph = *W.FormTimelineGraph;
    graph.TimelineGraphExecute();
    ASSERT_TRUE(graph.isVisible());
    graph.Action(TGraphActionId::ScreenSimulationShowHide)->trigger();
    ASSERT_TRUE(graph.SimulationMode);
    graph.Action(TGraphActionId::TimelineGraphShowAudioRecorder)->trigger();
    ASSERT_TRUE(R->isVisible());
    ASSERT_EQ(graph.Graph.AudioTracks[0].Count(), 1);

    PickEntry(R->ComboBoxAudioChannel, QStringLiteral("1"));
    EXPECT_EQ(R->Recorder.RecordChannel, 0);
    EXPECT_EQ(R->ComboBoxAudioChannel->currentText(), QStringLiteral("1"));
    EXPECT_EQ(Entries(R->ComboBoxProgNoStart), "10 11 12 13 14 15");
    EXPECT_EQ(Entries(R->ComboBoxProgNoStop), "10 11 12 13 14 15");
    EXPECT_FALSE(Balloons().join(u'|').contains(QStringLiteral("vollständig"))) << Balloons().join(u'|').toStdString();

    PickEntry(R->ComboBoxAudioChannel, QStringLiteral("2"));
    EXPECT_EQ(R->Recorder.RecordChannel, 1);
    EXPECT_EQ(Entries(R->ComboBoxProgNoStart), "1 2 3 4 5 6 7 8 10 14 15");
    EXPECT_FALSE(Balloons().join(u'|').contains(QStringLiteral("vollständig"))) << Balloons().join(u'|').toStdString();
}

// "Stop bei Prog.-Nr." typed digit by digit: text being typed is no entry, so the first digit
// raises no balloon and the field keeps what is typed; Return takes the listed number. A typed
// number the list lacks stays no entry; a taken one below the start gets the stop's error.
TEST_F(TRecorderWindow, ATypedStopIsTakenWhenItIsComplete)
{
    ShowRecorderOverTheEveningShow();
    ASSERT_TRUE(R->isVisible());
    PickEntry(R->ComboBoxAudioChannel, QStringLiteral("1"));
    PickEntry(R->ComboBoxProgNoStart, QStringLiteral("12"));
    ASSERT_EQ(R->Recorder.StartProgNo, 12);
    W.CloseBalloonTips(true);

    QLineEdit* stop = R->ComboBoxProgNoStop->lineEdit();
    QTest::mouseClick(stop, Qt::LeftButton);
    QTest::keyClick(stop, Qt::Key_1);
    EXPECT_TRUE(Balloons().isEmpty()) << Balloons().join(u'|').toStdString();
    EXPECT_TRUE(stop->text().startsWith(u'1')) << stop->text().toStdString();
    EXPECT_EQ(R->Recorder.StopProgNo, 0);
    QTest::keyClick(stop, Qt::Key_4);
    EXPECT_TRUE(Balloons().isEmpty()) << Balloons().join(u'|').toStdString();
    EXPECT_EQ(stop->text(), QStringLiteral("14"));
    EXPECT_EQ(R->Recorder.StopProgNo, 0) << "typed, not yet taken";
    EXPECT_EQ(R->Recorder.RecorderState, rsNotReady);
    QTest::keyClick(stop, Qt::Key_Return);
    EXPECT_EQ(R->Recorder.StopProgNo, 14);
    EXPECT_EQ(R->Recorder.StartProgNo, 12);
    EXPECT_EQ(R->Recorder.RecorderState, rsReady);
    EXPECT_EQ(stop->text(), QStringLiteral("14"));
    EXPECT_TRUE(R->ButtonPreview->isEnabled());
    EXPECT_EQ(Balloons(), QStringList{TAudioRecorder::PreviewNowHint});
    EXPECT_TRUE(R->isVisible()) << "Return in the field does not close the recorder";

    // The same number typed again over the one taken is taken again with Return, as a pick
    // takes it: the hint comes with "Vorschau" enabled.
    W.CloseBalloonTips(true);
    QTest::keyClick(stop, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(stop, QStringLiteral("14"));
    EXPECT_EQ(R->Recorder.StopProgNo, 0) << "typed, not yet taken";
    EXPECT_FALSE(R->ButtonPreview->isEnabled());
    QTest::keyClick(stop, Qt::Key_Return);
    EXPECT_EQ(R->Recorder.StopProgNo, 14);
    EXPECT_EQ(R->Recorder.RecorderState, rsReady);
    EXPECT_TRUE(R->ButtonPreview->isEnabled());
    EXPECT_EQ(Balloons(), QStringList{TAudioRecorder::PreviewNowHint});

    // Typing again takes the stop back until the new number is taken; 16 is no entry.
    QTest::keyClick(stop, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(stop, QStringLiteral("16"));
    QTest::keyClick(stop, Qt::Key_Return);
    EXPECT_EQ(R->Recorder.StopProgNo, 0);
    EXPECT_EQ(R->Recorder.RecorderState, rsNotReady);
    EXPECT_FALSE(R->ButtonPreview->isEnabled());

    // A taken number below the start is refused with the stop's error and cleared.
    W.CloseBalloonTips(true);
    QTest::keyClick(stop, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(stop, QStringLiteral("10"));
    EXPECT_TRUE(Balloons().isEmpty()) << Balloons().join(u'|').toStdString();
    QTest::keyClick(stop, Qt::Key_Return);
    EXPECT_EQ(R->Recorder.StopProgNo, 0);
    EXPECT_EQ(Balloons(), QStringList{TAudioRecorder::StopNotAboveStartText});
    EXPECT_TRUE(stop->text().isEmpty());
}

// The evening's show, track 2, whose file runs from step 11 to step 13: a range around it (start
// 10, stop 14) is refused at the list picked last, as a start not below the stop is, and the
// picked end is cleared; a range beside the file is taken and previewed.
TEST_F(TRecorderWindow, ARangeAroundAnotherTrackIsRefusedAtTheListPickedLast)
{
    ShowRecorderOverTheEveningShow();
    ASSERT_TRUE(R->isVisible());
    PickEntry(R->ComboBoxAudioChannel, QStringLiteral("2"));
    // 10 is no stop: the file starts at the dissolve out of it.
    ASSERT_EQ(Entries(R->ComboBoxProgNoStop), "1 2 3 4 5 6 7 8 14 15");

    PickEntry(R->ComboBoxProgNoStart, QStringLiteral("10"));
    W.CloseBalloonTips(true);
    PickEntry(R->ComboBoxProgNoStop, QStringLiteral("14"));
    EXPECT_EQ(Balloons(), QStringList{TAudioRecorder::RangeHoldsTrackText});
    EXPECT_EQ(R->Recorder.StartProgNo, 10);
    EXPECT_EQ(R->Recorder.StopProgNo, 0);
    EXPECT_TRUE(R->ComboBoxProgNoStop->currentText().isEmpty());
    EXPECT_EQ(R->ComboBoxProgNoStart->currentText(), QStringLiteral("10"));
    EXPECT_EQ(R->Recorder.RecorderState, rsNotReady);
    EXPECT_FALSE(R->ButtonPreview->isEnabled());

    // The start picked after the stop gets the refusal at its own list.
    W.CloseBalloonTips(true);
    PickEntry(R->ComboBoxAudioChannel, QStringLiteral("1"));
    PickEntry(R->ComboBoxAudioChannel, QStringLiteral("2"));
    PickEntry(R->ComboBoxProgNoStop, QStringLiteral("15"));
    W.CloseBalloonTips(true);
    PickEntry(R->ComboBoxProgNoStart, QStringLiteral("6"));
    EXPECT_EQ(Balloons(), QStringList{TAudioRecorder::RangeHoldsTrackText});
    EXPECT_EQ(R->Recorder.StartProgNo, 0);
    EXPECT_EQ(R->Recorder.StopProgNo, 15);
    EXPECT_TRUE(R->ComboBoxProgNoStart->currentText().isEmpty());
    EXPECT_EQ(R->ComboBoxProgNoStop->currentText(), QStringLiteral("15"));
    EXPECT_FALSE(R->ButtonPreview->isEnabled());

    // After the file the range is free.
    W.CloseBalloonTips(true);
    PickEntry(R->ComboBoxProgNoStart, QStringLiteral("14"));
    EXPECT_EQ(R->Recorder.StartProgNo, 14);
    EXPECT_EQ(R->Recorder.RecorderState, rsReady);
    EXPECT_EQ(Balloons(), QStringList{TAudioRecorder::PreviewNowHint});
    EXPECT_TRUE(R->ButtonPreview->isEnabled());
    QTest::mouseClick(R->ButtonPreview, Qt::LeftButton);
    EXPECT_EQ(R->Recorder.RecorderState, rsPreviewed);
    EXPECT_EQ(RecordingFrames(), 2);
}

// The show users recorded into, track 2, whose files stand at steps 2 to 5 and 18 to 20: a number
// typed into a range end's list that the list lacks is no entry, and once taken with Return the
// balloon at that list says why (a step within a file of the track, a stop where a file starts at
// the next dissolve, a null row, no step of the timeline); the text goes, the other end stays.
// A number is taken as typed, also where listed numbers begin with it. Listed numbers typed are
// taken.
TEST_F(TRecorderWindow, ATypedNumberTheListLacksIsRefusedWithItsReason)
{
    ShowRecorderOverTheRecordingRangeShow();
    ASSERT_TRUE(R->isVisible());
    PickEntry(R->ComboBoxAudioChannel, QStringLiteral("2"));
    ASSERT_EQ(Entries(R->ComboBoxProgNoStart), "1 6 7 8 9 10 11 12 13 14 15 16 17 21 22 23");
    ASSERT_EQ(Entries(R->ComboBoxProgNoStop), "6 7 8 9 10 11 12 13 14 15 16 21 22 23");
    const struct {
        bool start;
        const char* typed;
        QString reason;
    } cases[] = {
        {false, "19", TAudioRecorder::InAudioTrackText(19, 1)},
        {false, "17", TAudioRecorder::StopMeetsTrackStartText(17, 1)},
        {false, "24", TAudioRecorder::NullRowText(24)},
        {false, "30", TAudioRecorder::NotAStepText(QStringLiteral("30"))},
        {false, "0", TAudioRecorder::NotAStepText(QStringLiteral("0"))},
        {true, "4", TAudioRecorder::InAudioTrackText(4, 1)},
        // Taken as typed, not as the listed numbers they begin ("21", "10"): each its own reason.
        {false, "2", TAudioRecorder::InAudioTrackText(2, 1)},
        {false, "1", TAudioRecorder::StopMeetsTrackStartText(1, 1)},
        {true, "2", TAudioRecorder::InAudioTrackText(2, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TVelComboBox* typedInto = c.start ? R->ComboBoxProgNoStart : R->ComboBoxProgNoStop;
        TVelComboBox* other = c.start ? R->ComboBoxProgNoStop : R->ComboBoxProgNoStart;
        PickEntry(other, c.start ? QStringLiteral("16") : QStringLiteral("12"));
        W.CloseBalloonTips(true);
        QLineEdit* edit = typedInto->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_TRUE(Balloons().isEmpty()) << "no judgement while typing";
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(Balloons(), QStringList{c.reason});
        EXPECT_EQ(c.start ? R->Recorder.StartProgNo : R->Recorder.StopProgNo, 0);
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_EQ(other->currentText(), c.start ? QStringLiteral("16") : QStringLiteral("12")) << "the other end stays";
        EXPECT_EQ(R->Recorder.RecorderState, rsNotReady);
        EXPECT_TRUE(R->isVisible());
    }
    EXPECT_EQ(TAudioRecorder::InAudioTrackText(19, 1),
              QStringLiteral("Die Programm-Nummer 19 liegt in einem Audio-Track\nder Audio-Spur 2:\n"
                             "bei ihr kann eine Aufnahme weder starten\nnoch stoppen!"));

    W.CloseBalloonTips(true);
    QLineEdit* start = R->ComboBoxProgNoStart->lineEdit();
    QTest::mouseClick(start, Qt::LeftButton);
    QTest::keyClicks(start, QStringLiteral("12"));
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_EQ(R->Recorder.StartProgNo, 12);
    EXPECT_EQ(R->Recorder.StopProgNo, 16);
    EXPECT_EQ(R->Recorder.RecorderState, rsReady);
    EXPECT_EQ(Balloons(), QStringList{TAudioRecorder::PreviewNowHint});
}

// The recording users met: track 1 of the show recorded into, from step 10 to the end of step 16
// ("Aufnahmedauer: 45,5 sec"), with the question about terminating functions on. Its file of
// 45,468 s ends inside step 16, where its end function stands: neither "Übernehmen", nor closing
// the recorder, nor opening the graph again asks whether to move it. Before that, a fade time out
// of its range is refused at "Übernehmen".
TEST_F(TRecorderWindow, ARecordingThatEndsInsideItsLastStepAsksNothing)
{
    ScriptedDialogs dialogs; // any question fails the test
    W.DefaultValues.ShowHintForTerminatingAudioFct = true;
    ShowRecorderOverTheRecordingRangeShow();
    ASSERT_TRUE(R->isVisible());
    TFormTimelineGraph& graph = *W.FormTimelineGraph;
    ChooseTrackAndRange(0, QStringLiteral("10"), QStringLiteral("16"));
    ASSERT_EQ(R->Recorder.RecorderState, rsReady);
    QTest::mouseClick(R->ButtonPreview, Qt::LeftButton);
    ASSERT_EQ(R->Recorder.RecorderState, rsPreviewed);
    EXPECT_DOUBLE_EQ(R->Recorder.RecordLength, 45.5);

    RecordThroughTheRun();
    if (HasFatalFailure())
        return;
    const QString saved = Home.filePath(QStringLiteral("Kommentar.wav"));
    R->SaveFileDialog = [&](const QString&) { return saved; };
    QTest::mouseClick(R->ButtonSaveRecord, Qt::LeftButton);
    ASSERT_TRUE(R->ButtonAccept->isEnabled());
    // The test's run clock catches up with the machine's time, so the length of what it records
    // varies: the saved file becomes one whose stored length is the users' recording's, 45,468 s
    // (a file's length is stored 0,1 s short).
    ASSERT_TRUE(WriteAudioFixture(saved, {TFixtureFormat::WavFloat, 2, 44100, 2009549, Sine(440, 0.25)}));

    // "Ton einblenden" offers its fade time; 500 s lie beyond its 100 s.
    PickEntry(R->ComboBoxAudioFunctionStart, QStringLiteral("Ton einblenden"));
    ASSERT_TRUE(R->EditAudioDissolveStart->isEnabled());
    TShowTables& t = W.Session->ShowTables;
    const QByteArray before = TableContentBytes(t.TableTimelineHidden);
    TypeOver(R->EditAudioDissolveStart, QStringLiteral("500"));
    QTest::mouseClick(R->ButtonAccept, Qt::LeftButton);
    EXPECT_TRUE(R->EditAudioDissolveStart->BalloonOpen());
    EXPECT_EQ(R->Recorder.RecorderState, rsStopped);
    EXPECT_TRUE(TableContentBytes(t.TableTimelineHidden) == before) << "the timeline stays as it was";
    TypeOver(R->EditAudioDissolveStart, QStringLiteral("2"));
    QTest::mouseClick(R->ButtonAccept, Qt::LeftButton);
    ASSERT_EQ(R->Recorder.RecorderState, rsNotReady) << "accepted";
    EXPECT_EQ(t.GetAudioFunction(10, 0), 5);
    EXPECT_DOUBLE_EQ(t.GetAudioDissolve(10, 0), 2.0);
    EXPECT_EQ(t.GetAudioFunction(16, 0), 11);
    const double length = TimeToSeconds(t.GetAudioTrackLength(10, 0));
    ASSERT_NEAR(length, 45.468, 0.001) << "the file ends inside step 16";

    R->close();
    graph.close();
    graph.TimelineGraphExecute();
    ASSERT_TRUE(graph.isVisible());
    ASSERT_EQ(graph.Graph.AudioTracks[0].Count(), 1);
    EXPECT_EQ(graph.Graph.AudioTracks[0][1].FirstStep, 10);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(t.GetAudioFunction(16, 0), 11) << "the end function stays at step 16";
}

// The show users recorded into, track 1, with the question about terminating functions on:
// recordings of ranges the recorder offers, with the functions it offers, recorded through the
// graph's run on the null device's clock, are as long as their ranges ("Aufnahmedauer") in the
// program's measure, and neither "Vorschau", nor "Übernehmen", nor closing the recorder, nor
// opening the graph again asks whether to move an end function; the checks find nothing. A fade
// out "am Ende" typed longer than the range gives it (4 s of the next step's 2,5 s dissolve)
// lets the track run out in its own fade: that is still where its end function stands.
TEST_F(TRecorderWindow, AnOfferedRangeWithOfferedFunctionsAsksNothing)
{
    ScriptedDialogs dialogs; // any question fails the test
    W.DefaultValues.ShowHintForTerminatingAudioFct = true;
    ShowRecorderOverTheRecordingRangeShow();
    ASSERT_TRUE(R->isVisible());
    TFormTimelineGraph& graph = *W.FormTimelineGraph;
    TShowTables& t = W.Session->ShowTables;
    const struct {
        const char *from, *to, *start, *stop, *fade;
        double seconds; // the range's length
    } recordings[] = {
        {"3", "5", "Ton einblenden", "Ton ausblenden, am Ende", "4", 22.0},
        {"7", "9", "Ton ein", "Ton aus", nullptr, 13.0},
        {"11", "13", "Ton einblenden", "Ton ausblenden", nullptr, 15.5},
        {"15", "17", "Ton ein", "Ton aus, am Ende", nullptr, 19.5},
    };
    for (const auto& r : recordings) {
        SCOPED_TRACE(std::string(r.from) + "-" + r.to + ", " + r.stop);
        ChooseTrackAndRange(0, QString::fromLatin1(r.from), QString::fromLatin1(r.to));
        PickEntry(R->ComboBoxAudioFunctionStart, QString::fromUtf8(r.start));
        PickEntry(R->ComboBoxAudioFunctionStop, QString::fromUtf8(r.stop));
        if (r.fade)
            TypeOver(R->EditAudioDissolveStop, QString::fromLatin1(r.fade));
        ASSERT_EQ(R->Recorder.RecorderState, rsReady);
        PreviewAndRecord();
        if (HasFatalFailure())
            return;
        EXPECT_DOUBLE_EQ(R->Recorder.RecordLength, r.seconds);
        SaveAndAccept(Home.filePath(QStringLiteral("Kommentar-%1.ogg").arg(QString::fromLatin1(r.from))));
        if (HasFatalFailure())
            return;
        const int from = QString::fromLatin1(r.from).toInt();
        EXPECT_NEAR(TimeToSeconds(t.GetAudioTrackLength(from, 0)), r.seconds, 0.002) << "as long as its range";
        EXPECT_TRUE(dialogs.Shown().empty());
    }
    R->close();
    graph.close();
    graph.TimelineGraphExecute();
    ASSERT_TRUE(graph.isVisible());
    ASSERT_EQ(graph.Graph.AudioTracks[0].Count(), 4);
    for (int r = 1; r <= 4; ++r)
        EXPECT_TRUE(graph.Graph.AudioTracks[0][r].AudioEndStep == 0 ||
                    graph.Graph.AudioTracks[0][r].AudioEndStep == graph.Graph.AudioTracks[0][r].EndFunctionStep)
            << r;
    EXPECT_TRUE(dialogs.Shown().empty());
    TTimelineCheck& check = W.Session->TimelineCheck;
    EXPECT_TRUE(check.CheckAudioTrack(0)) << check.TimelineCheckWarnings.toStdString();
}

// The graph's switch "Audio-Recorder aktivieren" shows whether the recorder is open: pressed
// while it is, released once the recorder's own "Schließen" has closed it, and the next click
// opens it again.
TEST_F(TRecorderWindow, TheGraphsSwitchFollowsWhetherTheRecorderIsOpen)
{
    ShowRecorderOverTheEveningShow();
    TFormTimelineGraph& graph = *W.FormTimelineGraph;
    QAction* recorderSwitch = graph.Action(TGraphActionId::TimelineGraphShowAudioRecorder);
    auto* button = qobject_cast<QToolButton*>(graph.ToolBar->widgetForAction(recorderSwitch));
    ASSERT_TRUE(button);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(R->isVisible());
        EXPECT_TRUE(recorderSwitch->isChecked());
        EXPECT_EQ(recorderSwitch->toolTip(), QStringLiteral("Audio-Recorder deaktivieren"));
        QTest::mouseClick(R->ButtonClose, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return !R->isVisible(); }));
        EXPECT_FALSE(recorderSwitch->isChecked());
        EXPECT_EQ(recorderSwitch->toolTip(), QStringLiteral("Audio-Recorder aktivieren"));
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return R->isVisible(); }));
        EXPECT_EQ(R->Recorder.ControlMode, rcmProgram);
    }
    // The switch itself closes it too.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !R->isVisible(); }));
    EXPECT_FALSE(recorderSwitch->isChecked());
}

// Commentary recorded on track 1 over three ranges of a show of 24 steps, in the order users
// recorded it: 10 to 16 (whose step 12 pauses: the preview takes the pause away and builds the
// graph anew), then 3 to 7 before it (no pause: the graph's audio is rebuilt in place), then 20
// to 24 (step 22 pauses). After each recording the player holds it in track 1 and plays it, so
// that it can be heard before it is accepted; after each acceptance the start list offers the
// steps outside the tracks but the one right after each track: a track ended "am Ende" of its
// last step stops in the dissolve a recording there would start in.
TEST_F(TRecorderWindow, EveryRecordingIsHeardBeforeItIsAccepted)
{
    ScriptedDialogs dialogs;
    TShowTables& t = W.Session->ShowTables;
    BuildThreeRangesShow(t, t.AudioDir);
    t.SetProgStepField(12, QStringLiteral("Pause"), true, true);
    t.SetProgStepField(22, QStringLiteral("Pause"), true, true);
    W.Session->State.SetTimelineCheckDone(true);
    TFormTimelineGraph& graph = *W.FormTimelineGraph;
    graph.TimelineGraphExecute();
    graph.Action(TGraphActionId::ScreenSimulationShowHide)->trigger();
    graph.Action(TGraphActionId::TimelineGraphShowAudioRecorder)->trigger();
    ASSERT_TRUE(R->isVisible());

    const struct {
        int from, to;
        bool pause;
        const char* offered; // the start list once the track is chosen
    } recordings[] = {
        {10, 16, true, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24"},
        {3, 7, false, "1 2 3 4 5 6 7 8 9 18 19 20 21 22 23 24"},
        {20, 24, true, "1 2 9 18 19 20 21 22 23 24"},
    };
    for (const auto& r : recordings) {
        SCOPED_TRACE(std::to_string(r.from) + "-" + std::to_string(r.to));
        PickEntry(R->ComboBoxAudioChannel, QStringLiteral("1"));
        EXPECT_EQ(Entries(R->ComboBoxProgNoStart), r.offered);
        PickEntry(R->ComboBoxProgNoStart, QString::number(r.from));
        PickEntry(R->ComboBoxProgNoStop, QString::number(r.to));
        ASSERT_EQ(R->Recorder.RecorderState, rsReady);
        if (r.pause)
            dialogs.Answer(mrYes, QStringLiteral("Licht-Pausen"));
        PreviewAndRecord();
        if (HasFatalFailure())
            return;

        // The recording in track 1 of the player, which plays it (with its own waveform, not the
        // cache of the recording before); it stops once it is accepted.
        ASSERT_TRUE(Player->isVisible());
        ASSERT_TRUE(Player->IsTrackLoaded(0)) << "the recording in track 1";
        EXPECT_EQ(QFileInfo(Player->Channels[0].FileName).fileName(), QStringLiteral("Recording.ogg"));
        EXPECT_FALSE(Player->Channels[0].WaveFormFileExists);
        ASSERT_TRUE(Player->ToolButtonPlay[0]->isEnabled());
        QTest::mouseClick(Player->ToolButtonPlay[0], Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return Player->IsTrackPlaying(0); }));
        EXPECT_TRUE(Player->ToolButtonStop[0]->isEnabled());

        const QString saved = Home.filePath(QStringLiteral("Kommentar-%1.ogg").arg(r.from));
        SaveAndAccept(saved);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitFor([&] { return !Player->IsTrackPlaying(0); }));
        EXPECT_EQ(t.GetAudioFileName(r.from, 0), saved);
        EXPECT_EQ(t.GetAudioFunction(r.to, 0), 11);
    }
    PickEntry(R->ComboBoxAudioChannel, QStringLiteral("1"));
    EXPECT_EQ(Entries(R->ComboBoxProgNoStart), "1 2 9 18 19");
}

// The show users recorded commentary into, with the tracks 3 to 7 and 10 to 16 on track 1 as
// accepting their recordings wrote them (each stops "am Ende" of its last step). The recorder
// offers neither 8 nor 17 as a start nor 2 nor 9 as a stop, where a recording would meet a track
// at one dissolve, and says why for a typed one. Ranges it offers, recorded through the graph's
// run with the functions it proposes and accepted, leave a timeline the checks find nothing in:
// the acceptance's own, the audio checks of every opening and graph build, none of them warns.
// "Audio-Kurven anzeigen" is on: the waiting recording shows its waveform in the player.
TEST_F(TRecorderWindow, WhatTheRecorderOffersPassesTheCheck)
{
    ScriptedDialogs dialogs; // a question of the checks fails the test
    TShowTables& t = W.Session->ShowTables;
    BuildThreeRangesShow(t, t.AudioDir);
    AddRecording(t, t.AudioDir, 3, 7);
    AddRecording(t, t.AudioDir, 10, 16);
    W.Session->State.SetTimelineCheckDone(true);
    ShowRecorderFromTheGraph();
    ASSERT_TRUE(R->isVisible());
    Player->show();
    if (!Player->CheckBoxDrawAudioWaveForms->isChecked())
        QTest::mouseClick(Player->CheckBoxDrawAudioWaveForms, Qt::LeftButton);
    ASSERT_TRUE(Player->CheckBoxDrawAudioWaveForms->isChecked());

    const struct {
        int from, to;
        const char *starts, *stops; // the lists once the track is chosen
    } recordings[] = {
        {18, 20, "1 2 9 18 19 20 21 22 23 24", "1 8 17 18 19 20 21 22 23 24"},
        {22, 24, "1 2 9 22 23 24", "1 8 21 22 23 24"},
    };
    for (const auto& r : recordings) {
        SCOPED_TRACE(std::to_string(r.from) + "-" + std::to_string(r.to));
        PickEntry(R->ComboBoxAudioChannel, QStringLiteral("1"));
        EXPECT_EQ(Entries(R->ComboBoxProgNoStart), r.starts);
        EXPECT_EQ(Entries(R->ComboBoxProgNoStop), r.stops);
        if (r.from == 18) {
            // The steps the users took: 17 as a start, 9 as a stop.
            W.CloseBalloonTips(true);
            for (const auto& [combo, n, reason] :
                 {std::tuple{R->ComboBoxProgNoStart, 17, TAudioRecorder::StartMeetsTrackEndText(17, 0)},
                  std::tuple{R->ComboBoxProgNoStop, 9, TAudioRecorder::StopMeetsTrackStartText(9, 0)}}) {
                QLineEdit* edit = combo->lineEdit();
                QTest::mouseClick(edit, Qt::LeftButton);
                QTest::keyClicks(edit, QString::number(n));
                QTest::keyClick(edit, Qt::Key_Return);
                EXPECT_EQ(Balloons(), QStringList{reason});
                EXPECT_TRUE(edit->text().isEmpty());
                W.CloseBalloonTips(true);
            }
        }
        PickEntry(R->ComboBoxProgNoStart, QString::number(r.from));
        PickEntry(R->ComboBoxProgNoStop, QString::number(r.to));
        ASSERT_EQ(R->Recorder.RecorderState, rsReady);
        EXPECT_EQ(R->ComboBoxAudioFunctionStart->currentText(), QStringLiteral("Ton ein"));
        EXPECT_EQ(R->ComboBoxAudioFunctionStop->currentText(), QStringLiteral("Ton aus, am Ende"));
        PreviewAndRecord();
        if (HasFatalFailure())
            return;

        // The waiting recording's waveform in track 1 of the player.
        ASSERT_TRUE(Player->IsTrackLoaded(0));
        ASSERT_TRUE(WaitFor([&] { return Player->Channels[0].WaveFormReady; }));
        EXPECT_TRUE(Player->Channels[0].WaveFormScanStarted);
        const QImage shown = Player->PaintBox[0]->grab().toImage();
        int grey = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                grey += shown.pixelColor(x, y) == ColorOfValue(DisplayNoDataColor);
        EXPECT_LT(grey, shown.width() * shown.height() / 10) << "not the plain grey of a track without data";

        SaveAndAccept(Home.filePath(QStringLiteral("Kommentar-%1.ogg").arg(r.from)));
        if (HasFatalFailure())
            return;
        EXPECT_EQ(t.GetAudioFunction(r.from, 0), 1);
        EXPECT_EQ(t.GetAudioFunction(r.to, 0), 11);
        TTimelineCheck& check = W.Session->TimelineCheck;
        EXPECT_EQ(check.TimelineCheckWarningCount, 0) << check.TimelineCheckWarnings.toStdString();
        EXPECT_TRUE(check.CheckAudioTrack(0)) << check.TimelineCheckWarnings.toStdString();
        EXPECT_TRUE(check.CheckAudioTrack(1)) << check.TimelineCheckWarnings.toStdString();
    }
    EXPECT_TRUE(dialogs.Shown().empty());
}
