// A machine without sound: no output device is listed, initialising an output fails cleanly,
// playback streams are refused, and measuring streams work as with a device. The null device
// without devices stands for such a machine; PortAudio is the program's own sound system, which
// here (no sound card, no server) lists nothing, and elsewhere is asked for the device after its
// last.

#include "AudioTestSupport.h"
#include "audio/PortAudioDevice.h"

namespace {

TNullAudioDevice::TOptions NoDevices()
{
    TNullAudioDevice::TOptions options;
    options.OutputDevices = 0;
    options.Inputs.clear();
    return options;
}

} // namespace

TEST(AudioNoOutputTest, NothingIsListedAndOutputFailsCleanly)
{
    TNullAudioDevice device(NoDevices());
    TAudioLibrary library(device);
    TAudioDeviceInfo info;
    EXPECT_FALSE(library.DeviceInfo(1, info));
    EXPECT_FALSE(library.Init(1));
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::Device);
    EXPECT_FALSE(library.Initialised());
    EXPECT_FALSE(library.RecordInit());
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::Device);
    EXPECT_FALSE(library.VersionText().isEmpty());
}

TEST(AudioNoOutputTest, TheSoundSystemWithoutTheDeviceFailsCleanlyAndStillMeasures)
{
    TAudioFiles files;
    const QString path = files.Exact(QStringLiteral("m"), 2, 44100, Sine(440, 0.5));
    TPortAudioBackend backend;
    const int listed = int(backend.OutputDevices().size());
    TAudioLibrary library(backend);
    TAudioDeviceInfo info;
    EXPECT_FALSE(library.DeviceInfo(listed + 1, info));
    EXPECT_FALSE(library.DeviceInfo(0, info));
    EXPECT_FALSE(library.Init(listed + 1));
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::Device);
    if (backend.CaptureInputs().empty()) {
        EXPECT_FALSE(library.RecordInit());
        EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::Device);
    }

    ASSERT_TRUE(library.Init(0));
    EXPECT_EQ(library.CreateFileStream(path, TStreamKind::Playback), 0u);
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::NoOutput);
    const TAudioHandle stream = library.CreateFileStream(path, TStreamKind::Measuring);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(library.Length(stream), BytesOf(44100, 2));
    int readings = 0;
    while (library.State(stream) == asPlaying && readings < 100) {
        EXPECT_NEAR(LevelLeft(library.Level(stream)), 16384, 40);
        ++readings;
    }
    EXPECT_EQ(readings, 50);
    library.Free();
}

TEST(AudioNoOutputTest, PlaybackIsRefusedAndMeasuringWorks)
{
    TAudioFiles files;
    const QString path = files.Write(QStringLiteral("t"), TFixtureRecipe{TFixtureFormat::Ogg, 2, 44100, 44100, Sine(440, 0.5)});
    TNullAudioDevice device(NoDevices());
    TAudioLibrary library(device);

    // Before any Init, and after an Init without output (device 0).
    EXPECT_EQ(library.CreateFileStream(path, TStreamKind::Playback), 0u);
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::NotInitialised);
    ASSERT_TRUE(library.Init(0));
    EXPECT_EQ(library.OutputDevice(), 0);
    EXPECT_EQ(library.OutputRate(), 0);
    EXPECT_EQ(library.CreateFileStream(path, TStreamKind::Playback), 0u);
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::NoOutput);
    // What the program then does with the handle 0 it got fails without harm.
    EXPECT_FALSE(library.Play(0));
    EXPECT_EQ(library.State(0), asStopped);
    EXPECT_EQ(library.Length(0), -1);
    EXPECT_EQ(library.Level(0), AudioLevelError);
    EXPECT_EQ(library.SetSync(0, TSyncKind::End, 0, {}), 0u);
    EXPECT_FALSE(library.SetVolume(0, 1.0f));

    const TAudioHandle stream = library.CreateFileStream(path, TStreamKind::Measuring);
    ASSERT_NE(stream, 0u);
    EXPECT_NEAR(library.BytesToSeconds(stream, library.Length(stream)), 1.0, 0.01);
    int readings = 0;
    std::uint16_t peak = 0;
    while (library.State(stream) == asPlaying) {
        const std::uint32_t level = library.Level(stream);
        peak = std::max({peak, LevelLeft(level), LevelRight(level)});
        ++readings;
        ASSERT_LT(readings, 100);
    }
    EXPECT_EQ(readings, 50);
    EXPECT_NEAR(peak, 16384, 500);
    EXPECT_EQ(library.Level(stream), AudioLevelError);
    EXPECT_TRUE(library.FreeStream(stream));
    library.Free();
    EXPECT_FALSE(library.Initialised());
}
