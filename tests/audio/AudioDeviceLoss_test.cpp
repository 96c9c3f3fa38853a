// A sound device that goes away while it is open: on the null device, what the library does and
// tells; through PortAudio into a JACK server that is ended under a playing stream, under a
// recording and under an idle open output, that nothing waits for the server for good. Each of
// those runs under a watchdog, so a hang fails the test instead of blocking the run.

#include "AudioTestSupport.h"
#include "JackServer.h"
#include "audio/PortAudioDevice.h"
#include "audio/VorbisEncoder.h"
#include "common/Watchdog.h"
#include "common/WaitFor.h"

#include <QElapsedTimer>
#include <QThread>
#include <vector>

namespace {

using namespace std::chrono_literals;

double SecondsIn(const QString& path)
{
    std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::OpenFile(path);
    return decoder ? double(DecodeAll(*decoder).size()) / decoder->Channels() / decoder->SampleRate() : -1.0;
}

} // namespace

// Both sides stop at once; the handlers run once, in order, while the playback stream still shows
// that it played; afterwards playback is refused, measuring goes on, and the recording so far is
// in its file. The loss is to be told once; a device opened anew is watched anew.
TEST(AudioDeviceLoss, TheLibraryClosesOutputAndCaptureAndTellsItsHandlersOnce)
{
    TAudioFiles files;
    const QString tone = files.Exact(QStringLiteral("tone"), 2, 44100 * 10, Sine(440, 0.5));
    const QString recording = files.Path(QStringLiteral("recording.ogg"));
    TNullLibrary null;
    TAudioLibrary& library = null.Library;
    ASSERT_TRUE(library.RecordInit());
    const TAudioHandle record = library.RecordStart(44100, 2, [](TAudioHandle, const float*, std::size_t) { return true; }, false);
    ASSERT_NE(record, 0u);
    ASSERT_NE(library.EncodeStart(record, recording), 0u);
    const TAudioHandle stream = library.CreateFileStream(tone, TStreamKind::Playback);
    const TAudioHandle measure = library.CreateFileStream(tone, TStreamKind::Measuring);
    ASSERT_TRUE(library.Play(stream));
    null.Advance(44100);

    std::vector<QString> calls;
    const int first = library.AddDeviceLostHandler([&] {
        calls.push_back(library.State(stream) == asPlaying ? QStringLiteral("first, playing") : QStringLiteral("first"));
        // No new playback stream is made while the loss is handled.
        EXPECT_EQ(library.CreateFileStream(tone, TStreamKind::Playback), 0u);
    });
    const int gone = library.AddDeviceLostHandler([&] { calls.push_back(QStringLiteral("removed")); });
    library.AddDeviceLostHandler([&] { calls.push_back(QStringLiteral("second")); });
    library.RemoveDeviceLostHandler(gone);

    null.Device.Lose();
    EXPECT_TRUE(calls.empty()); // on the window thread, from its event loop
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("first, playing"), QStringLiteral("second")}));
    EXPECT_TRUE(library.DeviceLost());
    EXPECT_TRUE(library.Initialised());
    EXPECT_EQ(library.OutputDevice(), 0);
    EXPECT_EQ(library.OutputRate(), 0);
    EXPECT_EQ(library.CreateFileStream(tone, TStreamKind::Playback), 0u);
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::NoOutput);
    EXPECT_FALSE(library.Play(stream));
    EXPECT_NE(library.Level(measure), AudioLevelError);
    EXPECT_NE(library.CreateFileStream(tone, TStreamKind::Measuring), 0u);
    EXPECT_FALSE(library.EncoderIsActive(record));
    EXPECT_NEAR(SecondsIn(recording), 1.0, 0.1);
    EXPECT_TRUE(library.TakeDeviceLostReport());
    EXPECT_FALSE(library.TakeDeviceLostReport());

    // Nothing more comes of that loss.
    null.Device.Lose();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls.size(), 2u);

    // The device opened again is watched again.
    library.Free();
    ASSERT_TRUE(library.Init(1));
    EXPECT_FALSE(library.DeviceLost());
    null.Device.Lose();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_TRUE(library.TakeDeviceLostReport());
    library.RemoveDeviceLostHandler(first);
}

// The loss of an output that was freed before its news arrived is no news.
TEST(AudioDeviceLoss, TheLossOfAFreedOutputIsNoNews)
{
    TNullLibrary null;
    int calls = 0;
    null.Library.AddDeviceLostHandler([&] { ++calls; });
    null.Device.Lose();
    null.Library.Free();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(null.Library.DeviceLost());
}

// ---- a JACK server that goes away ----------------------------------------------------------------

namespace {

// A JACK server on its dummy driver and the library on its output, made after the server.
class TJackLoss : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (TJackServer::Program().isEmpty())
            GTEST_SKIP() << "jackd is not installed";
        QString error;
        ASSERT_TRUE(Server.Start(44100, 512, &error)) << qPrintable(error);
        Backend = std::make_unique<TPortAudioBackend>();
        ASSERT_TRUE(Backend->Ready());
        Library = std::make_unique<TAudioLibrary>(*Backend);
        Library->AddDeviceLostHandler([this] {
            ++Losses;
            PlayingAtLoss = Stream != 0 && Library->State(Stream) == asPlaying;
        });
    }

    // The library on the server's output.
    void InitOutput()
    {
        const std::vector<TAudioDeviceInfo> outputs = Backend->OutputDevices();
        for (std::size_t i = 0; i < outputs.size(); ++i)
            if (outputs[i].Name == QStringLiteral("system")) {
                ASSERT_TRUE(Library->Init(int(i) + 1, 44100));
            }
        ASSERT_EQ(Library->OutputRate(), 44100);
    }

    // Everything goes as at the program's end: recording, output, the sound system.
    void EndAll()
    {
        Library->RecordFree();
        Library->Free();
        Library.reset();
        Backend.reset();
    }

    TAudioFiles Files;
    TJackServer Server;
    std::unique_ptr<TPortAudioBackend> Backend;
    std::unique_ptr<TAudioLibrary> Library;
    TAudioHandle Stream = 0;
    int Losses = 0;
    bool PlayingAtLoss = false;
};

} // namespace

TEST_F(TJackLoss, UnderAPlayingStream)
{
    InitOutput();
    const QString tone = Files.Exact(QStringLiteral("tone"), 2, 44100 * 30, Sine(440, 0.5));
    Stream = Library->CreateFileStream(tone, TStreamKind::Playback);
    ASSERT_TRUE(Library->Play(Stream));
    ASSERT_TRUE(WaitFor([&] { return Library->Position(Stream) > BytesOf(4410, 2); }));

    TWatchdog watchdog(30s, "the end of a stream whose JACK server went away");
    Server.Stop();
    EXPECT_TRUE(WaitFor([&] { return Losses > 0; }));
    EXPECT_TRUE(PlayingAtLoss);
    EXPECT_TRUE(Library->DeviceLost());
    EXPECT_EQ(Library->State(Stream), asStopped);
    EXPECT_TRUE(Library->TakeDeviceLostReport());
    EndAll();
    watchdog.Finish();
    EXPECT_EQ(Losses, 1);
}

TEST_F(TJackLoss, UnderARecording)
{
    const QString recording = Files.Path(QStringLiteral("recording.ogg"));
    ASSERT_TRUE(Library->RecordInit());
    QString name;
    for (int input = 0; Library->RecordInputName(input, name); ++input)
        if (name == QStringLiteral("system")) {
            ASSERT_TRUE(Library->RecordSetInput(input, true, 1.0f));
        }
    std::atomic<std::int64_t> captured = 0;
    const TAudioHandle record = Library->RecordStart(
        44100, 2,
        [&](TAudioHandle, const float*, std::size_t frames) {
            captured += std::int64_t(frames);
            return true;
        },
        false);
    ASSERT_NE(record, 0u);
    ASSERT_NE(Library->EncodeStart(record, recording), 0u);
    ASSERT_TRUE(WaitFor([&] { return captured >= 22050; }));

    TWatchdog watchdog(30s, "the end of a recording whose JACK server went away");
    Server.Stop();
    EXPECT_TRUE(WaitFor([&] { return Losses > 0; }));
    EXPECT_TRUE(Library->DeviceLost());
    EXPECT_FALSE(Library->EncoderIsActive(record));
    EXPECT_TRUE(Library->TakeDeviceLostReport());
    EndAll();
    watchdog.Finish();
    EXPECT_EQ(Losses, 1);
    // The recording so far is a finished file.
    EXPECT_GE(SecondsIn(recording), 0.4);
}

// Freed at once, before anything noticed the loss: the output's stop waits a bounded time.
TEST_F(TJackLoss, UnderAnIdleOpenOutput)
{
    InitOutput();
    QThread::msleep(200);
    TWatchdog watchdog(30s, "the end of an idle output whose JACK server went away");
    Server.Stop();
    EndAll();
    watchdog.Finish();
    QCoreApplication::processEvents();
    EXPECT_EQ(Losses, 0);
}
