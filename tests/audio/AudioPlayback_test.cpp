// Playback on the null device, frame by frame: syncs, slides, filters, mixing, states and
// positions. A sync fires in the Advance that plays its frame, on the test's thread.

#include "AudioTestSupport.h"

namespace {

// Every event delivered, in order.
struct TEventLog {
    std::vector<TSyncEvent> Events;
    // The callback holds a pointer to this log, so the log must stay where it is for as long as a
    // sync may still call it.
    TSyncProc Proc()
    {
        return [this](const TSyncEvent& e) { Events.push_back(e); };
    }
};

class AudioPlaybackTest : public ::testing::Test {
protected:
    // A stream of constant samples, playing from its start.
    TAudioHandle Constant(std::int64_t frames, std::initializer_list<float> values, int channels = 1)
    {
        // The counter gives each stream its own file, so a second stream in one test does not
        // overwrite the first one's. The leading :: is needed because this method hides the global
        // function of the same name.
        const QString path = files.Exact(QStringLiteral("c%1").arg(++count), channels, frames, ::Constant(values));
        const TAudioHandle stream = library.CreateFileStream(path, TStreamKind::Playback);
        // ASSERT_NE cannot be used in a function that returns a value, so on failure the test goes
        // on with handle 0.
        EXPECT_NE(stream, 0u);
        return stream;
    }
    // The left output sample of a device frame.
    float Left(std::int64_t frame) const { return out[std::size_t(frame * 2)]; }
    // Samples are interleaved, two to a device frame: the right sample of frame 100 is at index
    // 201.
    float Right(std::int64_t frame) const { return out[std::size_t(frame * 2 + 1)]; }
    // Called before the first Advance, so that index 0 of the kept output is the first frame
    // played.
    void Keep() { n.Device.KeepOutput(true); }
    // Has to follow the last Advance of interest and come before Left and Right, which read this
    // copy and do not check their range.
    void Kept() { out = n.Device.KeptOutput(); }

    // Declared before the library, and so destroyed after it: the files outlive the streams that
    // read them.
    TAudioFiles files;
    TNullLibrary n;
    TAudioLibrary& library = n.Library;
    TEventLog log;
    std::vector<float> out;
    int count = 0;
};

} // namespace

TEST_F(AudioPlaybackTest, PositionSyncFiresOnceWhenItsFrameIsPlayed)
{
    const TAudioHandle stream = Constant(44100, {0.5f});
    const TAudioHandle sync = library.SetSync(stream, TSyncKind::Position, library.SecondsToBytes(stream, 0.5), log.Proc());
    ASSERT_NE(sync, 0u);
    ASSERT_TRUE(library.Play(stream));
    // Plays frames 0 to 22049. The position already reads 22050, the next frame to play, but that
    // frame has not been heard, so its sync still waits.
    n.Advance(22050);
    EXPECT_TRUE(log.Events.empty());
    EXPECT_EQ(library.Position(stream), BytesOf(22050));
    n.Advance(1);
    ASSERT_EQ(log.Events.size(), 1u);
    EXPECT_EQ(log.Events[0].Sync, sync);
    EXPECT_EQ(log.Events[0].Channel, stream);
    EXPECT_EQ(log.Events[0].Kind, TSyncKind::Position);
    EXPECT_EQ(log.Events[0].StreamFrame, 22050);
    EXPECT_DOUBLE_EQ(log.Events[0].Time, 22050.0 / 44100);
    // Played again over the same place, a one-time sync stays gone.
    ASSERT_TRUE(library.SetPosition(stream, 0));
    // Passes frame 22050 a second time. The sync was used up when it fired, which is also why
    // removing it fails below.
    n.Advance(30000);
    EXPECT_EQ(log.Events.size(), 1u);
    EXPECT_FALSE(library.RemoveSync(stream, sync));
}

TEST_F(AudioPlaybackTest, EndSyncFiresAtTheLastFrameAndTheStreamStops)
{
    const TAudioHandle stream = Constant(10000, {0.5f});
    library.SetSync(stream, TSyncKind::End, 0, log.Proc());
    library.Play(stream);
    // Plays frames 0 to 9998, leaving just the last one.
    n.Advance(9999);
    EXPECT_TRUE(log.Events.empty());
    EXPECT_EQ(library.State(stream), asPlaying);
    n.Advance(1);
    ASSERT_EQ(log.Events.size(), 1u);
    EXPECT_EQ(log.Events[0].Kind, TSyncKind::End);
    EXPECT_EQ(log.Events[0].StreamFrame, 9999);
    EXPECT_EQ(library.State(stream), asStopped);
    // The position stands behind the last frame, at 10000, while the event named the frame itself,
    // 9999.
    EXPECT_EQ(library.Position(stream), library.Length(stream));
    n.Advance(5000);
    EXPECT_EQ(log.Events.size(), 1u);
}

TEST_F(AudioPlaybackTest, RemovedSyncNeverFiresEvenWhenAlreadyHeard)
{
    const TAudioHandle stream = Constant(44100, {0.5f});
    const TAudioHandle early = library.SetSync(stream, TSyncKind::Position, BytesOf(100), log.Proc());
    const TAudioHandle late = library.SetSync(stream, TSyncKind::Position, BytesOf(1000), log.Proc());
    const TAudioHandle kept = library.SetSync(stream, TSyncKind::Position, BytesOf(2000), log.Proc());
    EXPECT_TRUE(library.RemoveSync(stream, early));
    library.Play(stream);
    // The late sync's event is on its way to the test's thread when it is removed.
    n.Device.Advance(1500);
    // Still succeeds although the frame was played: a sync can be removed until its event is
    // delivered.
    EXPECT_TRUE(library.RemoveSync(stream, late));
    // Reaches frame 2500, past the kept sync, and delivers what is waiting.
    n.Advance(1000);
    ASSERT_EQ(log.Events.size(), 1u);
    EXPECT_EQ(log.Events[0].Sync, kept);
}

TEST_F(AudioPlaybackTest, EventsOfSeveralStreamsComeInTheOrderHeard)
{
    const TAudioHandle a = Constant(44100, {0.1f});
    const TAudioHandle b = Constant(44100, {0.1f});
    // The syncs lie at 300 on one stream and at 100 and 400 on the other. Delivery stream by
    // stream, or in the order they were set, would not give 100, 300, 400.
    const TAudioHandle a1 = library.SetSync(a, TSyncKind::Position, BytesOf(300), log.Proc());
    const TAudioHandle b1 = library.SetSync(b, TSyncKind::Position, BytesOf(100), log.Proc());
    const TAudioHandle b2 = library.SetSync(b, TSyncKind::Position, BytesOf(400), log.Proc());
    library.Play(a);
    library.Play(b);
    n.Advance(512); // one device buffer holds all three
    ASSERT_EQ(log.Events.size(), 3u);
    EXPECT_EQ(log.Events[0].Sync, b1);
    EXPECT_EQ(log.Events[1].Sync, a1);
    EXPECT_EQ(log.Events[2].Sync, b2);
}

TEST_F(AudioPlaybackTest, FreeingAStreamDropsItsWaitingEvents)
{
    const TAudioHandle stream = Constant(44100, {0.5f});
    library.SetSync(stream, TSyncKind::Position, BytesOf(10), log.Proc());
    library.Play(stream);
    n.Device.Advance(100);
    EXPECT_TRUE(library.FreeStream(stream));
    // Gives a waiting event its chance to arrive; without this the empty log would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.Events.empty());
    // A freed handle reads as stopped, and the error is set by this very call, so the next check
    // must follow it directly.
    EXPECT_EQ(library.State(stream), asStopped);
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::Handle);
}

TEST_F(AudioPlaybackTest, SlideReachesItsTargetAtItsLastFrameAndFiresOnce)
{
    Keep();
    const TAudioHandle stream = Constant(44100, {0.8f});
    ASSERT_TRUE(library.SetVolume(stream, 0.0f));
    // 500 ms are 22050 frames, so frame f is played at volume f / 22050: frame 11025 gives 0.8 *
    // 0.5 = 0.4.
    ASSERT_TRUE(library.SlideVolume(stream, 1.0f, 500));
    library.SetSync(stream, TSyncKind::SlideEnd, 0, log.Proc());
    library.Play(stream);
    n.Advance(22050);
    EXPECT_TRUE(log.Events.empty());
    float volume = 0;
    ASSERT_TRUE(library.Volume(stream, volume));
    // The volume is that of the next frame, so it reads 1 after frames 0 to 22049. The sync needs
    // frame 22050, the first at full volume, to be played.
    EXPECT_FLOAT_EQ(volume, 1.0f);
    n.Advance(1);
    ASSERT_EQ(log.Events.size(), 1u);
    EXPECT_EQ(log.Events[0].Kind, TSyncKind::SlideEnd);
    EXPECT_EQ(log.Events[0].StreamFrame, 22050);
    n.Advance(10000);
    EXPECT_EQ(log.Events.size(), 1u);
    Kept();
    EXPECT_FLOAT_EQ(Left(0), 0.0f);
    EXPECT_FLOAT_EQ(Left(11025), 0.4f);
    EXPECT_FLOAT_EQ(Left(22049), 0.8f * 22049.0f / 22050.0f);
    EXPECT_FLOAT_EQ(Left(22050), 0.8f);
    EXPECT_FLOAT_EQ(Right(30000), 0.8f);
}

TEST_F(AudioPlaybackTest, SlideHoldsWhileTheStreamIsPaused)
{
    const TAudioHandle stream = Constant(44100, {0.5f});
    library.SlideVolume(stream, 0.0f, 100); // 4410 frames, from 1
    library.SetSync(stream, TSyncKind::SlideEnd, 0, log.Proc());
    library.Play(stream);
    // Half of the slide, which leaves the volume at 0.5. The paused time below is more than twice
    // the slide's length and must not move it.
    n.Advance(2205);
    library.Pause(stream);
    n.Advance(10000);
    float volume = 0;
    library.Volume(stream, volume);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    EXPECT_TRUE(log.Events.empty());
    library.Play(stream);
    // The remaining 2205 frames and one more, the frame on which the target volume is heard.
    n.Advance(2206);
    EXPECT_EQ(log.Events.size(), 1u);
    // A new volume ends a slide without its sync.
    library.SlideVolume(stream, 1.0f, 100);
    library.SetSync(stream, TSyncKind::SlideEnd, 0, log.Proc());
    // 100 of 4410 frames, so the slide is still under way when SetVolume cuts in. The 10000 frames
    // after that run well past where it would have ended.
    n.Advance(100);
    library.SetVolume(stream, 0.3f);
    n.Advance(10000);
    EXPECT_EQ(log.Events.size(), 1u);
}

TEST_F(AudioPlaybackTest, FilterChangesTheSamplesBeforeTheMix)
{
    Keep();
    const TAudioHandle stream = Constant(20000, {0.5f, -0.25f}, 2);
    std::atomic<int> calls = 0;
    // The filter works in place, and its count is in samples over both channels, not frames, hence
    // always even for this stereo stream. The counter is atomic so that the filter may run on a
    // thread other than the test's.
    const TAudioHandle filter = library.SetFilter(stream, [&](TAudioHandle channel, float* samples, std::size_t count) {
        EXPECT_EQ(channel, stream);
        EXPECT_EQ(count % 2, 0u);
        for (std::size_t i = 0; i < count; ++i)
            samples[i] *= 0.5f;
        ++calls;
    });
    ASSERT_NE(filter, 0u);
    library.Play(stream);
    n.Advance(5000);
    ASSERT_TRUE(library.RemoveFilter(stream, filter));
    n.Advance(5000);
    Kept();
    EXPECT_GT(calls, 0);
    EXPECT_FLOAT_EQ(Left(100), 0.25f);
    // Frame 4999 is the last one before the removal and is still halved. The unfiltered checks
    // look at frame 9000, so the exact frame at which the removal takes effect is left open.
    EXPECT_FLOAT_EQ(Right(4999), -0.125f);
    EXPECT_FLOAT_EQ(Left(9000), 0.5f);
    EXPECT_FLOAT_EQ(Right(9000), -0.25f);
}

TEST_F(AudioPlaybackTest, TwoStreamsMixAndMonoGoesToBothSides)
{
    Keep();
    const TAudioHandle mono = Constant(30000, {0.25f});
    const TAudioHandle stereo = Constant(10000, {0.125f, -0.5f}, 2);
    library.SetVolume(stereo, 0.5f);
    library.Play(mono);
    n.Advance(1000);
    // The stereo stream starts at device frame 1000 and fills frames 1000 to 10999. At volume 0.5
    // it adds 0.0625 on the left and -0.25 on the right, which cancels the mono stream's 0.25
    // there.
    library.Play(stereo);
    n.Advance(20000);
    Kept();
    EXPECT_FLOAT_EQ(Left(500), 0.25f);
    EXPECT_FLOAT_EQ(Right(500), 0.25f);
    EXPECT_FLOAT_EQ(Left(1000), 0.25f + 0.0625f);
    EXPECT_FLOAT_EQ(Right(10999), 0.25f - 0.25f);
    EXPECT_FLOAT_EQ(Left(11000), 0.25f); // the stereo stream has ended
}

TEST_F(AudioPlaybackTest, StatesAndPauseKeepThePosition)
{
    const TAudioHandle stream = Constant(44100, {0.5f});
    EXPECT_EQ(library.State(stream), asStopped);
    EXPECT_FALSE(library.Pause(stream)); // nothing plays
    library.Play(stream);
    EXPECT_EQ(library.State(stream), asPlaying);
    n.Advance(1000);
    ASSERT_TRUE(library.Pause(stream));
    EXPECT_EQ(library.State(stream), asPaused);
    n.Advance(5000);
    EXPECT_EQ(library.Position(stream), BytesOf(1000));
    library.Play(stream); // continues, no restart
    n.Advance(100);
    EXPECT_EQ(library.Position(stream), BytesOf(1100));
    // Stopping keeps the position at 1100 as well; it does not rewind.
    library.Stop(stream);
    EXPECT_EQ(library.State(stream), asStopped);
    n.Advance(100);
    EXPECT_EQ(library.Position(stream), BytesOf(1100));
    // Positioning a playing stream continues from there.
    library.Play(stream);
    // 40000 + 3000 = 43000 stays below the stream's 44100 frames, so it is still playing at the
    // end.
    ASSERT_TRUE(library.SetPosition(stream, BytesOf(40000)));
    n.Advance(3000);
    EXPECT_EQ(library.Position(stream), BytesOf(43000));
    EXPECT_EQ(library.State(stream), asPlaying);
}

TEST_F(AudioPlaybackTest, PlayingStreamLevelIsItsLatestPeak)
{
    const TAudioHandle stream = Constant(44100, {0.5f, 0.25f}, 2);
    EXPECT_EQ(library.Level(stream), 0u); // not playing
    library.SetVolume(stream, 0.1f);      // the level is taken before the volume
    library.Play(stream);
    n.Advance(2048);
    const std::uint32_t level = library.Level(stream);
    // Full scale is 32768, so 0.5 reads 16384 and 0.25 reads 8192. Taken after the volume of 0.1,
    // the left side would be near 1638.
    EXPECT_EQ(LevelLeft(level), 16384);
    EXPECT_EQ(LevelRight(level), 8192);
}

TEST_F(AudioPlaybackTest, MeasuringStreamStaysActiveUntilItsEnd)
{
    const QString path = files.Exact(QStringLiteral("m"), 1, 44100, Sine(440, 0.5));
    const TAudioHandle stream = library.CreateFileStream(path, TStreamKind::Measuring);
    ASSERT_NE(stream, 0u);
    EXPECT_FALSE(library.Play(stream)); // it plays nothing
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::NotAvailable);
    EXPECT_EQ(library.SetSync(stream, TSyncKind::End, 0, log.Proc()), 0u);
    int readings = 0;
    std::vector<std::uint32_t> levels;
    // Reading the level is what moves a measuring stream on. Each reading takes 20 ms, 882 frames
    // at 44100, so 44100 frames give 50 readings; the bound inside keeps a stream that never ends
    // from hanging the test.
    while (library.State(stream) == asPlaying) {
        levels.push_back(library.Level(stream));
        ++readings;
        ASSERT_LE(readings, 1000);
    }
    EXPECT_EQ(readings, 50); // 20 ms each
    EXPECT_EQ(library.Position(stream), library.Length(stream));
    for (std::uint32_t level : levels) {
        EXPECT_NEAR(LevelLeft(level), 16384, 40);
        // A mono file reports its one channel on both sides.
        EXPECT_EQ(LevelLeft(level), LevelRight(level));
    }
    // After the end a reading is an error, not 0, so the end cannot be mistaken for silence.
    EXPECT_EQ(library.Level(stream), AudioLevelError);
    EXPECT_EQ(TAudioLibrary::LastError(), TAudioError::Ended);
}

TEST_F(AudioPlaybackTest, SilenceMeasuresZero)
{
    const QString path = files.Exact(QStringLiteral("s"), 2, 22050, ::Constant({0.0f}));
    const TAudioHandle stream = library.CreateFileStream(path, TStreamKind::Measuring);
    int readings = 0;
    // The state ends the loop, since a level of 0 is a valid reading here: 22050 frames in steps
    // of 882 are 25 readings.
    while (library.State(stream) == asPlaying) {
        EXPECT_EQ(library.Level(stream), 0u);
        ++readings;
    }
    EXPECT_EQ(readings, 25);
}

TEST_F(AudioPlaybackTest, StreamsOfAnotherRateAreConverted)
{
    Keep();
    TFixtureRecipe recipe{TFixtureFormat::WavFloat, 1, 22050, 22050, Sine(440, 0.5, 22050)};
    const QString path = files.Write(QStringLiteral("r22050"), recipe);
    const TAudioHandle stream = library.CreateFileStream(path, TStreamKind::Playback);
    ASSERT_NE(stream, 0u);
    // Lengths and sync positions count the stream's own frames at 22050 a second, not the
    // device's: frame 11025 is half a second in.
    EXPECT_EQ(library.Length(stream), BytesOf(22050));
    library.SetSync(stream, TSyncKind::Position, BytesOf(11025), log.Proc());
    library.SetSync(stream, TSyncKind::End, 0, log.Proc());
    library.Play(stream);
    // The second of sound takes 44100 device frames, so this runs past its end.
    n.Advance(50000);
    Kept();
    // Measured inside the sound, away from its start and end. Frames played without conversion
    // would run at double speed and give 880.
    EXPECT_NEAR(MeasureFrequency(out, 2, 44100, 5000, 40000), 440.0, 1.0);
    ASSERT_EQ(log.Events.size(), 2u);
    // Half a second of the stream is a second's half on the device too.
    EXPECT_NEAR(log.Events[0].Time, 0.5, 0.002);
    EXPECT_NEAR(log.Events[1].Time, 1.0, 0.002);
    EXPECT_EQ(library.State(stream), asStopped);
}
