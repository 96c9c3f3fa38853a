// The library through PortAudio into a JACK server on its dummy driver: the server is the
// device and its clock. Skipped only where jackd is not installed.

#include "AudioTestSupport.h"
#include "JackServer.h"
#include "audio/PortAudioDevice.h"
#include "common/WaitFor.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

int IndexOf(const std::vector<TAudioDeviceInfo>& devices, const QString& name)
{
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i].Name == name)
            return int(i);
    return -1;
}

} // namespace

TEST(AudioJackTest, PlaysSyncsAndCapturesThroughTheServer)
{
    if (TJackServer::Program().isEmpty())
        GTEST_SKIP() << "jackd is not installed";
    TJackServer server;
    QString error;
    ASSERT_TRUE(server.Start(44100, 512, &error)) << qPrintable(error);

    TAudioFiles files;
    const QString path = files.Write(QStringLiteral("tone"), TFixtureRecipe{TFixtureFormat::Wav16, 2, 44100, 88200, Sine(440, 0.5)});

    TPortAudioBackend backend; // after the server: PortAudio finds JACK servers when it starts
    ASSERT_TRUE(backend.Ready());
    const std::vector<TAudioDeviceInfo> outputs = backend.OutputDevices();
    const std::vector<TAudioDeviceInfo> inputs = backend.CaptureInputs();
    const int output = IndexOf(outputs, QStringLiteral("system"));
    const int input = IndexOf(inputs, QStringLiteral("system"));
    ASSERT_GE(output, 0);
    ASSERT_GE(input, 0);

    TAudioLibrary library(backend);
    ASSERT_TRUE(library.Init(output + 1, 44100));
    EXPECT_EQ(library.OutputRate(), 44100);
    EXPECT_TRUE(library.VersionText().contains(QStringLiteral("PortAudio")));

    // Capture the server's input meanwhile.
    ASSERT_TRUE(library.RecordInit());
    ASSERT_TRUE(library.RecordSetInput(input, true, 1.0f));
    std::atomic<std::int64_t> captured = 0;
    const TAudioHandle record = library.RecordStart(44100, 2, [&](TAudioHandle, const float*, std::size_t frames) {
        captured += std::int64_t(frames);
        return true;
    }, false);
    ASSERT_NE(record, 0u);

    const TAudioHandle stream = library.CreateFileStream(path, TStreamKind::Playback);
    ASSERT_NE(stream, 0u);
    std::vector<TSyncEvent> events;
    library.SetSync(stream, TSyncKind::Position, library.SecondsToBytes(stream, 1.0), [&](const TSyncEvent& e) { events.push_back(e); });
    library.SetSync(stream, TSyncKind::End, 0, [&](const TSyncEvent& e) { events.push_back(e); });
    ASSERT_TRUE(library.Play(stream));
    EXPECT_TRUE(WaitFor([&] { return library.State(stream) == asStopped && events.size() == 2; }));
    EXPECT_EQ(library.Position(stream), BytesOf(88200, 2));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].StreamFrame, 44100);
    EXPECT_EQ(events[1].Kind, TSyncKind::End);
    EXPECT_EQ(events[1].StreamFrame, 88199);
    // The events came once their frames were heard, the second of sound between them apart on
    // the server's clock: more where the server skipped cycles of a late client, less by the
    // jitter of PortAudio's reading of that clock, which on a loaded machine reaches most of a
    // buffer; two buffers of slack still tell heard events from ones sent as frames were decoded.
    EXPECT_GE(events[1].Time - events[0].Time, (44099.0 - 2 * 512) / 44100);
    EXPECT_GE(library.OutputTime(), events[1].Time);

    EXPECT_TRUE(WaitFor([&] { return captured >= 44100; }));
    EXPECT_TRUE(library.Stop(record));
    library.RecordFree();
    library.Free();
}
