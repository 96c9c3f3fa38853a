// Capture from the null device's test signal and Ogg Vorbis encoding: inputs, pause, the file
// written, and a failing writer that ends the capture.

#include "AudioTestSupport.h"
#include "audio/VorbisEncoder.h"

#include <QByteArray>
#include <atomic>

namespace {

// Keeps what it is given up to a limit, then refuses every write.
class TLimitedSink : public TByteSink {
public:
    explicit TLimitedSink(std::size_t limit, std::atomic<int>* failedAtBlock = nullptr, std::atomic<int>* blocks = nullptr)
        : limit_(limit), failedAt_(failedAtBlock), blocks_(blocks)
    {
    }
    bool Write(const void* data, std::size_t size) override
    {
        // A block is taken whole or not at all: with a limit of 20000 and 19000 bytes held, 1500
        // more are refused and the 19000 stay as they are.
        if (bytes_.size() + size > limit_) {
            // Only the first refusal is recorded. The caller has to start the value below zero,
            // which stands for "not failed yet"; without a block counter it becomes 0.
            if (failedAt_ && *failedAt_ < 0)
                *failedAt_ = blocks_ ? int(*blocks_) : 0;
            return false;
        }
        bytes_.append(static_cast<const char*>(data), qsizetype(size));
        return true;
    }
    bool Close() override { return true; }

private:
    std::size_t limit_;
    std::atomic<int>* failedAt_;
    std::atomic<int>* blocks_;
    QByteArray bytes_;
};

class AudioCaptureTest : public ::testing::Test {
protected:
    AudioCaptureTest() : n(TNullAudioDevice::TOptions{}, false) {}

    TAudioFiles files;
    TNullLibrary n;
    // Refers into n, so it has to stay declared after it: members are initialised in the order of
    // their declaration.
    TAudioLibrary& library = n.Library;
};

} // namespace

TEST_F(AudioCaptureTest, InputsAreListedAndTheFirstIsOn)
{
    QString name;
    // Before RecordInit even input 0 is refused. The error is read at once, before another library
    // call can replace it.
    EXPECT_FALSE(library.RecordInputName(0, name));
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::NotInitialised);
    ASSERT_TRUE(library.RecordInit());
    EXPECT_FALSE(library.RecordInit());
    ASSERT_TRUE(library.RecordInputName(0, name));
    EXPECT_EQ(name, QStringLiteral("Testsignal"));
    EXPECT_FALSE(library.RecordInputName(1, name));
    // Both start at values the input must not report, so the expectations below can only be met by
    // what the call writes.
    bool on = false;
    float level = 0;
    ASSERT_TRUE(library.RecordGetInput(0, on, level));
    EXPECT_TRUE(on);
    EXPECT_FLOAT_EQ(level, 1.0f);
    ASSERT_TRUE(library.RecordSetInput(0, true, 0.5f));
    library.RecordGetInput(0, on, level);
    EXPECT_FLOAT_EQ(level, 0.5f);
    EXPECT_FALSE(library.RecordSetInput(3, true, 0.5f));
}

TEST_F(AudioCaptureTest, CaptureStartsPausedAndGivesFloatStereoBlocks)
{
    ASSERT_TRUE(library.RecordInit());
    ASSERT_TRUE(library.RecordSetInput(0, true, 0.5f)); // scales the half-scale tone to a quarter
    std::atomic<std::int64_t> frames = 0;
    std::atomic<float> peak = 0;
    const TAudioHandle record = library.RecordStart(44100, 2, [&](TAudioHandle, const float* samples, std::size_t count) {
        // The count is in frames, and stereo samples lie interleaved: 4410 frames are 8820 floats.
        for (std::size_t i = 0; i < count * 2; ++i)
            peak = std::max<float>(peak, std::fabs(samples[i]));
        frames += std::int64_t(count);
        return true;
    });
    ASSERT_NE(record, 0u);
    EXPECT_EQ(library.State(record), asPaused);
    n.Advance(4410);
    EXPECT_EQ(frames, 0);
    ASSERT_TRUE(library.Play(record));
    EXPECT_EQ(library.State(record), asPlaying);
    n.Advance(44100);
    // Exactly what was advanced since Play: the 4410 frames that passed during the pause are not
    // delivered late.
    EXPECT_EQ(frames, 44100);
    EXPECT_NEAR(peak, 0.25f, 0.001f);
    ASSERT_TRUE(library.Pause(record));
    n.Advance(4410);
    EXPECT_EQ(frames, 44100);
    ASSERT_TRUE(library.Stop(record)); // stopping frees the channel
    EXPECT_EQ(library.State(record), asStopped);
    // The handle no longer works after Stop, although State still answers asStopped for it.
    EXPECT_FALSE(library.Play(record));
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::Handle);
}

TEST_F(AudioCaptureTest, RecordedToneBecomesAnOggVorbisFile)
{
    ASSERT_TRUE(library.RecordInit());
    // Returning false ends the capture. The encoder is therefore attached before Play: a block
    // delivered earlier would find none active and stop the recording.
    const TAudioHandle record =
        library.RecordStart(44100, 2, [&](TAudioHandle channel, const float*, std::size_t) { return library.EncoderIsActive(channel); });
    ASSERT_NE(record, 0u);
    const QString path = files.Path(QStringLiteral("Recording.ogg"));
    const TAudioHandle encoder = library.EncodeStart(record, path);
    ASSERT_NE(encoder, 0u);
    EXPECT_TRUE(library.EncoderIsActive(encoder));
    library.Play(record);
    n.Advance(2 * 44100);
    EXPECT_EQ(library.State(record), asPlaying);
    // Stop has to come before the file is opened below, since it completes the stream.
    ASSERT_TRUE(library.Stop(record)); // the encoder finishes the file
    EXPECT_FALSE(library.EncoderIsActive(encoder));

    std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::OpenFile(path);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->Channels(), 2);
    EXPECT_EQ(decoder->SampleRate(), 44100);
    const std::vector<float> samples = DecodeAll(*decoder);
    const auto frames = std::int64_t(samples.size() / 2);
    EXPECT_NEAR(double(frames), 88200.0, 1024.0);
    // Measured from frame 22050 to 66150, the middle second of the two, which leaves out the start
    // and end of the recording.
    EXPECT_NEAR(MeasureFrequency(samples, 2, 44100, 22050, 66150, 0), 440.0, 1.0);
    EXPECT_NEAR(MeasureFrequency(samples, 2, 44100, 22050, 66150, 1), 440.0, 1.0);
}

TEST_F(AudioCaptureTest, FailingWriterEndsTheCaptureWithinOneBlock)
{
    ASSERT_TRUE(library.RecordInit());
    std::atomic<int> blocks = 0;
    std::atomic<int> failedAt = -1;
    const TAudioHandle record = library.RecordStart(44100, 2, [&](TAudioHandle channel, const float*, std::size_t) {
        ++blocks;
        // Asked by the record channel, not by the encoder's handle. If the sink refuses while the
        // count is 7, one more call raises it to 8, finds the encoder inactive and ends the
        // capture.
        return library.EncoderIsActive(channel);
    });
    ASSERT_NE(record, 0u);
    // The encoder takes ownership of the sink, so the test learns of the refusal through the two
    // counters, which outlive the call.
    const TAudioHandle encoder = library.EncodeStart(record, std::make_unique<TLimitedSink>(20000, &failedAt, &blocks));
    ASSERT_NE(encoder, 0u);
    library.Play(record);
    n.Advance(10 * 44100);
    ASSERT_GE(failedAt, 0);
    EXPECT_FALSE(library.EncoderIsActive(encoder));
    EXPECT_FALSE(library.EncoderIsActive(record));
    EXPECT_EQ(library.State(record), asStopped);
    // The block whose encoding failed was the last handed to the call-back.
    EXPECT_EQ(blocks, failedAt + 1);
    // A capture that ended by itself still accepts Stop on its handle.
    EXPECT_TRUE(library.Stop(record));
}

TEST_F(AudioCaptureTest, EncoderFileThatCannotBeCreatedIsRefused)
{
    ASSERT_TRUE(library.RecordInit());
    const TAudioHandle record = library.RecordStart(44100, 2, {});
    ASSERT_NE(record, 0u);
    EXPECT_EQ(library.EncodeStart(record, files.Path(QStringLiteral("no/such/folder/r.ogg"))), 0u);
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::Create);
    // The path could be created here; the unknown handle alone causes the refusal.
    EXPECT_EQ(library.EncodeStart(12345, files.Path(QStringLiteral("r.ogg"))), 0u);
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::Handle);
    // One capture at a time.
    EXPECT_EQ(library.RecordStart(44100, 2, {}), 0u);
    // Ends the capture that is still open, without a Stop before it.
    library.RecordFree();
    EXPECT_EQ(library.State(record), asStopped);
}

TEST_F(AudioCaptureTest, CaptureConvertsToTheAskedRateAndChannels)
{
    ASSERT_TRUE(library.RecordInit());
    std::vector<float> got;
    std::mutex m;
    // The false after the call-back lets the capture run at once, so no Play follows.
    const TAudioHandle record = library.RecordStart(22050, 1, [&](TAudioHandle, const float* samples, std::size_t count) {
        std::lock_guard lock(m);
        // With one channel a frame is one sample, so the count needs no doubling.
        got.insert(got.end(), samples, samples + count);
        return true;
    }, false);
    ASSERT_NE(record, 0u);
    n.Advance(44100);
    // Comes before the vector is read below, where the lock is not taken.
    library.Stop(record);
    EXPECT_NEAR(double(got.size()), 22050.0, 64.0);
    // Samples passed on at 44100 Hz without conversion would measure 220 Hz when read as 22050 Hz.
    EXPECT_NEAR(MeasureFrequency(got, 1, 22050, 2000, 20000), 440.0, 1.0);
}
