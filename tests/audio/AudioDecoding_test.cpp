// Decoding the seven file types: type by extension, length and pitch of tones made with
// FFmpeg's encoders, byte and time conversions, files that are no audio.

#include "AudioTestSupport.h"
#include "audio/AudioFileType.h"

#include <QFile>

TEST(AudioFileTypeTest, TypeFollowsTheExtensionInAnyCase)
{
    const std::pair<const char*, TAudioFileType> cases[] = {
        {"a.mp1", aftMp1}, {"a.mp2", aftMp2}, {"/x/y/SONG.MP3", aftMp3}, {"a.Ogg", aftOgg},
        {"a.wav", aftWav}, {"a.aiff", aftAiff}, {"a.WMA", aftWma}, {"a.mp4", aftNone},
        {"a.aif", aftNone}, {"mp3", aftNone}, {"a.mp3.txt", aftNone}, {"dir.wav/file", aftNone},
        {"", aftNone},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(GetAudioFileType(QString::fromLatin1(path)), type) << path;
}

namespace {

struct TCodecCase {
    TFixtureFormat Format;
    const char* Name;
    // Decoded length against the 44100 frames written: the codec's delay and padding.
    std::int64_t MinFrames;
    std::int64_t MaxFrames;
};

// 1 s tones. MPEG layer II pads to whole frames of 1152; LAME's delay and padding are taken
// off by its header (the container's own length of the file is 45 ms longer); Vorbis loses
// 128 frames; WMA pads to whole blocks of 2048 and its decoder's delay costs about one.
const TCodecCase CodecCases[] = {
    {TFixtureFormat::Wav16, "wav", 44100, 44100},
    {TFixtureFormat::Aiff, "aiff", 44100, 44100},
    {TFixtureFormat::Mp2, "mp2", 44100, 44100 + 2 * 1152},
    {TFixtureFormat::Mp3, "mp3", 44100 - 1152, 44100 + 2 * 1152},
    {TFixtureFormat::Ogg, "ogg", 44100 - 128, 44100},
    {TFixtureFormat::Wma, "wma", 44100 - 2048, 44100 + 2048},
};

} // namespace

TEST(AudioDecodingTest, EachTypeDecodesToItsLengthAndPitch)
{
    TAudioFiles files;
    TNullAudioDevice device;
    TAudioLibrary library(device);
    for (const TCodecCase& c : CodecCases)
        for (int channels : {1, 2}) {
            SCOPED_TRACE(std::string(c.Name) + (channels == 1 ? " mono" : " stereo"));
            const QString path = files.Write(QStringLiteral("tone%1").arg(channels),
                                             TFixtureRecipe{c.Format, channels, 44100, 44100, Sine(440, 0.5)});
            EXPECT_NE(GetAudioFileType(path), aftNone);

            // The measuring stream's length is exact: the whole file decoded.
            const TAudioHandle stream = library.CreateFileStream(path, TStreamKind::Measuring);
            ASSERT_NE(stream, 0u) << int(TAudioLibrary::LastError());
            const std::int64_t frames = library.Length(stream) / (4 * channels);
            EXPECT_GE(frames, c.MinFrames);
            EXPECT_LE(frames, c.MaxFrames);
            EXPECT_TRUE(library.FreeStream(stream));

            std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::OpenFile(path);
            ASSERT_TRUE(decoder);
            EXPECT_EQ(decoder->SampleRate(), 44100);
            EXPECT_EQ(decoder->Channels(), channels);
            const std::vector<float> samples = DecodeAll(*decoder);
            EXPECT_EQ(std::int64_t(samples.size()) / channels, frames);
            for (int ch = 0; ch < channels; ++ch)
                EXPECT_NEAR(MeasureFrequency(samples, channels, 44100, 11025, 33075, ch), 440.0, 1.0);
        }
}

TEST(AudioDecodingTest, BytesAndSecondsRoundTripOnFrames)
{
    TAudioFiles files;
    TNullAudioDevice device;
    TAudioLibrary library(device);
    for (int channels : {1, 2}) {
        const QString path = files.Exact(QStringLiteral("c%1").arg(channels), channels, 44100, Sine(440, 0.5));
        const TAudioHandle stream = library.CreateFileStream(path, TStreamKind::Measuring);
        ASSERT_NE(stream, 0u);
        EXPECT_EQ(library.Length(stream), BytesOf(44100, channels));
        for (std::int64_t frame : {0, 1, 441, 22050, 22051, 44099, 44100}) {
            const std::int64_t bytes = BytesOf(frame, channels);
            EXPECT_EQ(library.SecondsToBytes(stream, library.BytesToSeconds(stream, bytes)), bytes) << frame;
        }
        EXPECT_DOUBLE_EQ(library.BytesToSeconds(stream, BytesOf(22050, channels)), 0.5);
        // Times between frames fall to the frame before.
        EXPECT_EQ(library.SecondsToBytes(stream, 0.5 + 0.5 / 44100), BytesOf(22050, channels));
    }
}

TEST(AudioDecodingTest, PositionsOutsideTheStreamAreRefused)
{
    TAudioFiles files;
    TNullLibrary n;
    TAudioLibrary& library = n.Library;
    const QString path = files.Exact(QStringLiteral("p"), 2, 44100, Sine(440, 0.5));
    for (TStreamKind kind : {TStreamKind::Measuring, TStreamKind::Playback}) {
        const TAudioHandle stream = library.CreateFileStream(path, kind);
        ASSERT_NE(stream, 0u);
        ASSERT_TRUE(library.SetPosition(stream, BytesOf(1000, 2)));
        EXPECT_FALSE(library.SetPosition(stream, -8));
        EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::Position);
        EXPECT_FALSE(library.SetPosition(stream, BytesOf(44101, 2)));
        EXPECT_EQ(library.Position(stream), BytesOf(1000, 2)); // unchanged
        EXPECT_EQ(library.SecondsToBytes(stream, -1.0), -1);
        EXPECT_EQ(library.SecondsToBytes(stream, std::nan("")), -1);
        EXPECT_LT(library.BytesToSeconds(stream, -8), 0.0);
        // The end itself is a position; a byte inside a frame counts as that frame.
        EXPECT_TRUE(library.SetPosition(stream, BytesOf(44100, 2)));
        EXPECT_TRUE(library.SetPosition(stream, BytesOf(300, 2) + 5));
        EXPECT_EQ(library.Position(stream), BytesOf(300, 2));
    }
}

TEST(AudioDecodingTest, SeekingLandsOnTheFrame)
{
    // A ramp tells each frame by its value.
    TAudioFiles files;
    const QString path = files.Exact(QStringLiteral("ramp"), 1, 100000, [](std::int64_t f, int) { return float(f) / 100000.0f; });
    std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::OpenFile(path);
    ASSERT_TRUE(decoder);
    float v = 0;
    for (std::int64_t frame : {70000, 5, 99999, 12345, 12346, 0}) {
        ASSERT_TRUE(decoder->Seek(frame)) << frame;
        EXPECT_EQ(decoder->Position(), frame);
        ASSERT_EQ(decoder->Read(&v, 1), 1);
        EXPECT_FLOAT_EQ(v, float(frame) / 100000.0f) << frame;
    }
    EXPECT_TRUE(decoder->Seek(100000));
    EXPECT_TRUE(decoder->AtEnd());
    EXPECT_FALSE(decoder->Seek(100001));
}

TEST(AudioDecodingTest, SeekingCompressedFilesLandsWhereDecodingOnArrives)
{
    // Far jumps go through the container's time stamps; what follows must be what decoding
    // from the start gives at that frame (MPEG audio needs the frames before the jump).
    TAudioFiles files;
    for (TFixtureFormat format : {TFixtureFormat::Mp2, TFixtureFormat::Mp3, TFixtureFormat::Ogg, TFixtureFormat::Wma}) {
        const QString path = files.Write(QStringLiteral("s"), TFixtureRecipe{format, 2, 44100, 5 * 44100, Sine(441.7, 0.5)});
        std::unique_ptr<TAudioDecoder> whole = TAudioDecoder::OpenFile(path);
        ASSERT_TRUE(whole);
        const std::vector<float> all = DecodeAll(*whole);
        std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::OpenFile(path);
        for (std::int64_t frame : {150000, 100000, 190000, 110592}) {
            SCOPED_TRACE(qPrintable(path + QStringLiteral(" at %1").arg(frame)));
            ASSERT_TRUE(decoder->Seek(frame));
            EXPECT_EQ(decoder->Position(), frame);
            std::vector<float> got(512);
            ASSERT_EQ(decoder->Read(got.data(), 256), 256);
            double error = 0;
            for (std::size_t i = 0; i < got.size(); ++i)
                error += std::fabs(got[i] - all[std::size_t(frame * 2) + i]);
            EXPECT_LT(error / double(got.size()), 1e-4);
        }
    }
}

TEST(AudioDecodingTest, FilesThatAreNoAudioAreRefused)
{
    TAudioFiles files;
    TNullAudioDevice device;
    TAudioLibrary library(device);
    const QString text = files.Path(QStringLiteral("text.mp3"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
    }
    // The reason comes as the user's message says it.
    QString why;
    EXPECT_EQ(library.CreateFileStream(text, TStreamKind::Measuring, &why), 0u);
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::FileFormat);
    EXPECT_EQ(why, QString::fromUtf8("Die Datei enthält keine Audio-Daten in einem der Formate MP1, MP2, MP3, "
                                     "Ogg Vorbis, WAV, AIFF oder WMA."));
    EXPECT_EQ(library.CreateFileStream(files.Path(QStringLiteral("missing.wav")), TStreamKind::Measuring, &why), 0u);
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::FileOpen);
    EXPECT_EQ(why, QStringLiteral("Die Datei kann nicht gelesen werden."));
    EXPECT_EQ(library.CreateFileStream(text, TStreamKind::Playback, &why), 0u);
    EXPECT_EQ(why, QString::fromUtf8("Es ist kein Audio-Ausgabegerät geöffnet."));
    EXPECT_EQ(library.CreateFileStream(files.Path(QString()), TStreamKind::Measuring), 0u);
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::FileOpen);
    // A format FFmpeg knows, but not one of the program's types.
    const QString flac = files.Path(QStringLiteral("f.flac"));
    {
        QFile f(flac);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("fLaC\0\0\0\x22", 8) + QByteArray(64, '\0'));
    }
    EXPECT_EQ(library.CreateFileStream(flac, TStreamKind::Measuring), 0u);
}

TEST(AudioDecodingTest, PlaybackLengthBecomesExactAtTheEnd)
{
    // A playback stream starts with the container's length (the MP3's is 45 ms long); playing
    // or positioning to the end makes it the decoded length, which a measuring stream has at once.
    TAudioFiles files;
    TNullLibrary n;
    TAudioLibrary& library = n.Library;
    const QString path = files.Write(QStringLiteral("m"), TFixtureRecipe{TFixtureFormat::Mp3, 2, 44100, 44100, Sine(440, 0.5)});
    const TAudioHandle measuring = library.CreateFileStream(path, TStreamKind::Measuring);
    const std::int64_t exact = library.Length(measuring);
    const TAudioHandle played = library.CreateFileStream(path, TStreamKind::Playback);
    const TAudioHandle positioned = library.CreateFileStream(path, TStreamKind::Playback);
    ASSERT_NE(played, 0u);
    const std::int64_t stated = library.Length(played);
    EXPECT_GT(stated, exact);

    ASSERT_TRUE(library.SetPosition(positioned, stated - 8)); // the stated last frame
    EXPECT_EQ(library.Position(positioned), exact);
    EXPECT_EQ(library.Length(positioned), exact);
    int ends = 0;
    library.SetSync(positioned, TSyncKind::End, 0, [&](const TSyncEvent&) { ++ends; });
    library.Play(positioned);
    library.Play(played);
    n.Advance(1024);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(library.State(positioned), asStopped);
    n.Advance(50000);
    EXPECT_EQ(library.State(played), asStopped);
    EXPECT_EQ(library.Length(played), exact);
    EXPECT_EQ(library.Position(played), exact);
}
