// The program's exit after its JACK server went away, in the main window built as the program
// builds it (sound through PortAudio): with a track playing, with a recording running and with
// the output open and idle. The exit action and the end of the windows take at most 5 s, under a
// watchdog that turns a hang into a failure; the settings are written and the open show is
// packed as on a normal exit.

#include "AudioFixtures.h"
#include "JackServer.h"
#include "app/DefaultValues.h"
#include "app/SettingsStore.h"
#include "app/ui/Carvelin.h"
#include "audio/PortAudioDevice.h"
#include "audio/SoundCardMessages.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "audio/ui/FormAudioRecorder.h"
#include "common/DialogScript.h"
#include "common/Watchdog.h"
#include "common/ui/ShellHome.h"
#include "files/ShowDocumentFixture.h"
#include "files/ShowSession.h"
#include "common/WaitFor.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class TExitWithoutSoundServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (TJackServer::Program().isEmpty())
            GTEST_SKIP() << "jackd is not installed";
        QString error;
        ASSERT_TRUE(Server.Start(44100, 512, &error)) << qPrintable(error);
        Show = Documents.MakeArchive(QStringLiteral("Alps.cvl"));
        Env = ShellEnvironmentIn(Home);
        // Settings without the windows that open of their own at the start and after opening
        // (news, update search, description, schedule).
        TDefaultValues values;
        TMainWindowSettings window;
        values.ShowNews = false;
        values.SearchForUpdatesAtStart = false;
        values.ShowSchedule = false;
        window.ShowSlideShowDescrAtOpen = false;
        ASSERT_TRUE(TSettingsStore(Env.SettingsFileName).CreateKey(values, window));
        Env.AudioBackend = [] { return std::make_unique<TPortAudioBackend>(); };
        Window = std::make_unique<TCarvelin>();
        Window->ConstructShell(Env);
        Window->Session->State.SetDocumentFileName(Show);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        ASSERT_TRUE(WaitFor([&] { return Window->Session->State.DocumentOpen(); }));
        Player = Window->AudioPlayerWindow.get();
        ASSERT_TRUE(Player->SoundAvailable) << "the server's output";
    }

    // The exit action and the end of the windows, as the program's main ends them.
    void ExitAndCheck()
    {
        TWatchdog watchdog(5s, "the exit after the sound server went away");
        Window->FileExitExecute();
        ASSERT_TRUE(Window->Session->State.MayClose());
        Window.reset();
        watchdog.Finish();
        QSettings ini(Env.SettingsFileName, QSettings::IniFormat);
        EXPECT_EQ(ini.value(QStringLiteral("Software/Hollowmere/Carvelin/5.1.7/NormalProgramTermination")).toInt(), 1);
        EXPECT_EQ(TDocumentFixture::Listing(Documents.Path(QString())), (QStringList{"Alps.cvl", "Alps.cvl.bak"}));
    }

    QTemporaryDir Home, Music;
    TDocumentFixture Documents;
    TJackServer Server;
    QString Show;
    TCarvelin::TShellEnvironment Env;
    std::unique_ptr<TCarvelin> Window;
    TFormAudioPlayerPro* Player = nullptr;
    ScriptedDialogs Dialogs;
};

} // namespace

TEST_F(TExitWithoutSoundServer, AfterATrackPlayed)
{
    const QString tone = Music.filePath(QStringLiteral("Ton.wav"));
    ASSERT_TRUE(WriteAudioFixture(tone, {TFixtureFormat::WavFloat, 2, 44100, 44100 * 30, Sine(440, 0.25)}));
    Window->Action(TActionId::AudioPlayer)->trigger();
    ASSERT_TRUE(Player->isVisible());
    Player->AudioFileDialog = [&](const QString&) { return tone; };
    Player->OpenAudioFileExecute(Player->PopupMenuOpenAudioFile[0]);
    Player->PlayExecute(Player->ToolButtonPlay[0]);
    ASSERT_TRUE(WaitFor([&] { return Player->GetPosition(0) > 0.2; }));

    Dialogs.Answer(mrOk, AudioDeviceLostText);
    Server.Stop();
    ASSERT_TRUE(WaitFor([&] { return Dialogs.Pending() == 0; })) << "the loss is told";
    EXPECT_FALSE(Player->IsTrackLoaded(0));
    ExitAndCheck();
}

TEST_F(TExitWithoutSoundServer, AfterARecording)
{
    TFormAudioRecorder* recorder = Window->AudioRecorderWindow.get();
    Window->Action(TActionId::AudioRecorder)->trigger();
    ASSERT_TRUE(recorder->isVisible());
    recorder->Recorder.ControlModeClick(rcmManual);
    recorder->Recorder.RecordExecute();
    ASSERT_EQ(recorder->Recorder.RecorderState, rsRecording);
    QThread::msleep(500);
    QCoreApplication::processEvents();

    Dialogs.Answer(mrOk, AudioDeviceLostText);
    Server.Stop();
    ASSERT_TRUE(WaitFor([&] { return Dialogs.Pending() == 0; })) << "the loss is told";
    EXPECT_EQ(recorder->Recorder.RecorderState, rsStopped);
    // Closed as the user closes it on the way out: it offers to save the recording.
    Dialogs.Answer(mrNo, TAudioRecorder::UnsavedQuestion);
    recorder->close();
    EXPECT_EQ(Dialogs.Pending(), 0);
    EXPECT_FALSE(recorder->isVisible());
    ExitAndCheck();
}

// Straight after the server went, before anything noticed: the exit's own stop of the output
// waits a bounded time.
TEST_F(TExitWithoutSoundServer, WithTheOutputIdle)
{
    Server.Stop();
    ExitAndCheck();
}
