// The audio player window in the main window: created on a null sound system, opened by its
// actions, its showing and closing with the settings, its enabled states and caption with two
// loaded tracks, the track of a sender, the start-up's sound-card message and the timeline
// check's track pause.

#include "AudioFixtures.h"
#include "app/ui/Carvelin.h"
#include "audio/AudioPlayerStates.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "model/TimelineSequences.h"
#include "reports/ui/CheckActions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::unique_ptr<TAudioBackend> NullSound(int devices)
{
    TNullAudioDevice::TOptions options;
    options.OutputDevices = devices;
    return std::make_unique<TNullAudioDevice>(options);
}

struct TPlayerWindow : ::testing::Test {
    TCarvelin W;
    QTemporaryDir Audio;
    TFormAudioPlayerPro* P = nullptr;

    void SetUp() override
    {
        W.PrepareShowTables();
        W.DefaultValues.AudioDevice = QStringLiteral("Null-Ausgabe 2");
        P = CreateAudioPlayer(W, NullSound(2));
        TShowBuilder(W.Session->ShowTables).Build("mags: 0; steps: 1/1 1/2 1/3");
        W.Session->ShowTables.AudioDir = Audio.path();
        W.Session->State.SetDocumentOpen(true);
    }
    void TearDown() override { P->close(); }

    // A tone of `seconds` (two by default) attached to a step (1 by default) of the track.
    void Attach(int track, const QString& alias, int step = 1, int seconds = 2)
    {
        ASSERT_TRUE(WriteAudioFixture(Audio.filePath(alias),
                                      {TFixtureFormat::WavFloat, 1, 44100, 44100 * seconds, Sine(440, 0.5)}));
        TShowTables& t = W.Session->ShowTables;
        auto field = [&](const char* name) { return TShowTables::AudioFieldName(QString::fromLatin1(name), track); };
        t.SetProgStepField(step, field("AudioFileName"), true, QString(QStringLiteral("/musik/") + alias));
        t.SetProgStepField(step, field("AudioAliasName"), true, alias);
        t.SetProgStepField(step, field("AudioFunction"), true, QStringLiteral("1"));
        t.SetProgStepField(step, field("AudioTrackLength"), true, SecondsToDateTime(seconds - 0.1));
        t.SetProgStepField(step, field("AudioTrackLevel"), true, -6.0);
    }
};

TEST_F(TPlayerWindow, CreatedOnTheStoredDeviceAndOpenedByItsActions)
{
    EXPECT_EQ(FormAudioPlayerPro, P);
    EXPECT_TRUE(P->SoundAvailable);
    EXPECT_EQ(P->SoundCard.Number, 2);
    EXPECT_EQ(W.DefaultValues.AudioDevice, QStringLiteral("Null-Ausgabe 2"));
    EXPECT_EQ(W.Session->Documents.AudioFileInfo, P->AudioFileInfo.get());
    EXPECT_FALSE(P->isModal());

    QAction* player = W.Action(TActionId::AudioPlayer);
    ASSERT_TRUE(player->isEnabled());
    EXPECT_EQ(player->text(), QStringLiteral("Audio-&Player"));
    player->trigger();
    EXPECT_TRUE(P->isVisible());
    EXPECT_FALSE(player->isEnabled()); // shown already
    P->close();
    EXPECT_FALSE(P->isVisible());
    EXPECT_TRUE(player->isEnabled());
    // The timeline editor's "play" (Ctrl+P while the editor is entered) opens it the same way.
    ASSERT_TRUE(W.ActionHandled(TActionId::TimelinePlayAudio));
    W.SetActionEnabled(TActionId::TimelinePlayAudio, true);
    W.Action(TActionId::TimelinePlayAudio)->trigger();
    EXPECT_TRUE(P->isVisible());
}

TEST_F(TPlayerWindow, AGoneDeviceGivesTheFirstAndNoDeviceIsReportedAtStart)
{
    TCarvelin other;
    other.PrepareShowTables();
    other.DefaultValues.AudioDevice = QStringLiteral("null-ausgabe 2"); // names match exactly
    TFormAudioPlayerPro* second = CreateAudioPlayer(other, NullSound(2));
    EXPECT_EQ(second->SoundCard.Number, 1);
    EXPECT_EQ(other.DefaultValues.AudioDevice, QStringLiteral("Null-Ausgabe 1"));
    other.StartupTimerTimer(); // a sound card: no message

    TCarvelin silent;
    silent.PrepareShowTables();
    TFormAudioPlayerPro* none = CreateAudioPlayer(silent, NullSound(0));
    EXPECT_FALSE(none->SoundAvailable);
    EXPECT_EQ(none->SoundCard, TSoundCardItem());
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QString::fromUtf8("Auf diesem Computer ist keine Soundkarte installiert!\n"
                                           "Die Audio-Funktionen können nicht genutzt werden."));
    silent.StartupTimerTimer();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Type, mtInformation);
    FormAudioPlayerPro = P;
}

TEST_F(TPlayerWindow, ShowingTakesTheSettingsAndClosingStoresThem)
{
    W.DefaultValues.AudioQuickStart = 3;
    W.DefaultValues.AudioPlayerLooping = 1;
    W.DefaultValues.AudioWaveFormsNormalized = 2;
    W.DefaultValues.AudioWaveFormsScaled = 0;
    W.DefaultValues.AudioDrawWaveForms = false;
    P->show();
    // Quick-start and looping both set for track 1: only looping stays.
    EXPECT_FALSE(P->CheckBoxQuickStart[0]->isChecked());
    EXPECT_TRUE(P->CheckBoxUseLooping[0]->isChecked());
    EXPECT_TRUE(P->CheckBoxQuickStart[1]->isChecked());
    EXPECT_FALSE(P->CheckBoxNormalized[0]->isChecked());
    EXPECT_TRUE(P->CheckBoxNormalized[1]->isChecked());
    EXPECT_FALSE(P->CheckBoxDrawAudioWaveForms->isChecked());
    EXPECT_TRUE(W.Action(TActionId::SlideGotoCorrProgStep)->shortcut().isEmpty()); // F11 is the player's

    P->CheckBoxScaled[1]->setChecked(true);
    P->CheckBoxDrawAudioWaveForms->setChecked(true);
    P->close();
    EXPECT_EQ(W.DefaultValues.AudioQuickStart, 2);
    EXPECT_EQ(W.DefaultValues.AudioPlayerLooping, 1);
    EXPECT_EQ(W.DefaultValues.AudioWaveFormsNormalized, 2);
    EXPECT_EQ(W.DefaultValues.AudioWaveFormsScaled, 2);
    EXPECT_TRUE(W.DefaultValues.AudioDrawWaveForms);
    EXPECT_EQ(W.Action(TActionId::SlideGotoCorrProgStep)->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_EQ(W.Action(TActionId::MenuWindowsXPStyle)->shortcut(), QKeySequence(Qt::Key_F12));
}

TEST_F(TPlayerWindow, TwoLoadedTracksStatesCaptionAndScreenshot)
{
    Attach(0, QStringLiteral("a.wav"));
    Attach(1, QStringLiteral("b.wav"));
    W.Session->ShowTables.GotoProgStep(2, true, false);
    P->show();
    ASSERT_TRUE(P->IsTrackLoaded(0));
    ASSERT_TRUE(P->IsTrackLoaded(1));
    EXPECT_TRUE(P->windowTitle().startsWith(QStringLiteral("Vodir-Aridor Uvuzizivedod: Audio-Version: 1.0.0.0")));
    EXPECT_TRUE(P->windowTitle().endsWith(QStringLiteral(", 2 Audio-Spur(en) aktiv")));
    EXPECT_TRUE(P->ToolButtonPlay[1]->isEnabled());
    EXPECT_FALSE(P->ToolButtonStop[1]->isEnabled());
    EXPECT_FALSE(P->ToolButtonAudioSyncPoint[0]->isEnabled()); // the graph is hidden
    EXPECT_EQ(P->PaintBox[1]->toolTip(), QStringLiteral("b.wav"));
    EXPECT_NEAR(P->Channels[0].SavedStopPos, 1.9, 1e-6);

    // A second showing while tracks are loaded changes nothing.
    const TAudioHandle stream = P->Channels[0].Stream;
    P->FormShow();
    EXPECT_EQ(P->Channels[0].Stream, stream);

    // The timeline check resumes a paused track.
    P->ChannelPlay(0);
    P->Tracks.ChannelPause(0);
    ASSERT_TRUE(W.CheckActions->IsTrackPaused(0));
    EXPECT_FALSE(W.CheckActions->IsTrackPaused(1));
    W.CheckActions->ChannelPlay(0);
    EXPECT_TRUE(P->IsTrackPlaying(0));
    P->Tracks.ChannelStop(0);
    P->UpdateActionStates(2);

    if (const char* dir = std::getenv("CARVELIN_SCREENSHOT_DIR")) {
        const QString path = QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("audio-player.png"));
        EXPECT_TRUE(P->grab().save(path));
    }

    // Moved positions go back into the timeline when the window closes.
    std::vector<int> written;
    P->WritePositionsBack = [&](int t) { written.push_back(t); };
    P->Channels[1].PositionsChanged = true;
    P->close();
    EXPECT_EQ(written, std::vector<int>{1});
    EXPECT_FALSE(P->IsTrackLoaded(3));
    EXPECT_EQ(P->Channels[0].Stream, 0u);
}

// Runs the window thread's events until the track's scan has ended (bounded).
bool ScanEnds(TFormAudioPlayerPro* p, int t)
{
    QElapsedTimer timer;
    timer.start();
    while (p->Scans.HasScan(t) && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !p->Scans.HasScan(t);
}

// Pixels of column x of the paint box's wave area in one of the waveform's bar colours.
int BarPixels(const QImage& box, const TFormAudioPlayerPro* p, int x)
{
    int n = 0;
    for (int y = 0; y < p->WaveAreaHeight && y < box.height(); ++y)
        n += p->LevelColors.contains(box.pixel(x, y) | 0xFF000000u) ? 1 : 0;
    return n;
}

int GreyPixels(const QImage& box)
{
    int n = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            n += (box.pixel(x, y) & 0xFFFFFFu) == 0x808080u ? 1 : 0;
    return n;
}

TEST_F(TPlayerWindow, ALoadedTrackIsScannedAndItsWaveformPainted)
{
    W.DefaultValues.AudioDrawWaveForms = true;
    Attach(0, QStringLiteral("a.wav"));
    W.Session->ShowTables.GotoProgStep(2, true, false);
    ScriptedDialogs dialogs;
    P->show();
    ASSERT_TRUE(P->IsTrackLoaded(0));
    EXPECT_TRUE(P->Channels[0].WaveFormScanStarted || P->Scans.HasScan(0));
    ASSERT_TRUE(ScanEnds(P, 0));
    EXPECT_TRUE(P->CheckBoxDrawAudioWaveForms->isEnabled());
    EXPECT_TRUE(P->Channels[0].WaveFormReady);
    EXPECT_EQ(P->Channels[0].Peak, 16384);
    ASSERT_GT(P->WaveAreaHeight, 10);
    // Two seconds fill the first columns (20 ms a column at most); a track 1 without a file
    // stays grey over its whole display (the pictures follow the displays' settled sizes).
    ASSERT_GT(P->LevelsLeft[0][10], 0);
    const QImage box = P->PaintBox[0]->grab().toImage();
    EXPECT_EQ(GreyPixels(box), 0);
    EXPECT_GT(BarPixels(box, P, 10), P->WaveAreaHeight / 4);
    const QImage empty = P->PaintBox[1]->grab().toImage();
    EXPECT_EQ(GreyPixels(empty), empty.width() * empty.height());
    EXPECT_TRUE(dialogs.Shown().empty());

    if (const char* dir = std::getenv("CARVELIN_SCREENSHOT_DIR")) {
        Attach(1, QStringLiteral("b.wav"), 3, 3);
        ASSERT_TRUE(P->OpenTrackAtStep(3, 1));
        ASSERT_TRUE(ScanEnds(P, 1));
        const QString path = QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("audio-player-waveform.png"));
        EXPECT_TRUE(P->grab().save(path));
    }
}

TEST_F(TPlayerWindow, ReopeningATrackStopsItsScanAndScansTheNewFile)
{
    W.DefaultValues.AudioDrawWaveForms = true;
    Attach(0, QStringLiteral("long.wav"), 1, 120);
    Attach(0, QStringLiteral("short.wav"), 3, 2);
    W.Session->ShowTables.GotoProgStep(2, true, false);
    ScriptedDialogs dialogs;
    P->show();
    ASSERT_TRUE(P->IsTrackLoaded(0));
    TScanWaveFormThread* old = P->Channels[0].ScanThread;
    ASSERT_NE(old, nullptr);
    bool oldGone = false;
    QObject::connect(old, &QObject::destroyed, [&] { oldGone = true; });

    ASSERT_TRUE(P->OpenTrackAtStep(3, 0));
    // The old scan was asked to stop, waited for and dropped before the new file's scan began.
    EXPECT_TRUE(oldGone);
    EXPECT_EQ(QFileInfo(P->Channels[0].AliasFileName).fileName(), QStringLiteral("short.wav"));
    ASSERT_TRUE(ScanEnds(P, 0));
    EXPECT_TRUE(P->Channels[0].WaveFormReady);
    EXPECT_TRUE(dialogs.Shown().empty()); // no error report for the ended scan

    // The two-second file's columns only: the long file's scan left nothing behind.
    const int last = P->LevelsLeft[0].High();
    ASSERT_GT(last, 200);
    EXPECT_GT(P->LevelsLeft[0][10], 0);
    EXPECT_EQ(P->LevelsLeft[0][last], 0);
    const QImage box = P->PaintBox[0]->grab().toImage();
    EXPECT_GT(BarPixels(box, P, 10), P->WaveAreaHeight / 4);
    EXPECT_EQ(BarPixels(box, P, last), 0);
}

TEST_F(TPlayerWindow, TheTrackOfASender)
{
    QObject named;
    const struct {
        const char* name;
        int current;
        int track;
    } cases[] = {{"ToolButtonPlay_1", 0, 1}, {"PopupMenuCloseAudioFile_0", 1, 0}, {"Play", 1, 1}, {"Play", 0, 0},
                 {"", 1, 1}};
    for (const auto& c : cases) {
        named.setObjectName(QString::fromLatin1(c.name));
        P->CurrentTrack = std::uint8_t(c.current);
        EXPECT_EQ(P->GetTrackOfSender(&named), c.track) << c.name;
    }
    EXPECT_EQ(P->GetTrackOfSender(P->ToolButtonPause[1]), 1);
    EXPECT_EQ(P->GetTrackOfSender(P->PopupMenuLoadPlayList[0]), 0);
    EXPECT_EQ(TFormAudioPlayerPro::OtherTrack(0), 1);
    EXPECT_EQ(TFormAudioPlayerPro::OtherTrack(1), 0);
}

} // namespace
