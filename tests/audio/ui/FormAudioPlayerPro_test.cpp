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

    // A two-second tone attached to step 1 of the track.
    void Attach(int track, const QString& alias)
    {
        ASSERT_TRUE(WriteAudioFixture(Audio.filePath(alias), {TFixtureFormat::WavFloat, 1, 44100, 88200, Sine(440, 0.5)}));
        TShowTables& t = W.Session->ShowTables;
        auto field = [&](const char* name) { return TShowTables::AudioFieldName(QString::fromLatin1(name), track); };
        t.SetProgStepField(1, field("AudioFileName"), true, QString(QStringLiteral("/musik/") + alias));
        t.SetProgStepField(1, field("AudioAliasName"), true, alias);
        t.SetProgStepField(1, field("AudioFunction"), true, QStringLiteral("1"));
        t.SetProgStepField(1, field("AudioTrackLength"), true, SecondsToDateTime(1.9));
        t.SetProgStepField(1, field("AudioTrackLevel"), true, -6.0);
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
