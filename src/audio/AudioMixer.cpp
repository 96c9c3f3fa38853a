/*
 * Mixes any number of decoded streams into one float output buffer and keeps track of what is
 * heard and when. Render walks the playing streams; for each one MixStream has Fill top up a FIFO
 * from the decoder, adds the samples with their gain to the output, and leaves a stamp tying
 * stream frames to device time. Position and Level read those stamps, while syncs that come due
 * move to held_ until ReleaseHeard passes them to the sink. One mutex guards the stream map, every
 * stream and held_, and it is not recursive, so filters and the sink, which run under it, must not
 * call back into the mixer.
 */
#include "audio/AudioMixer.h"

#include "audio/AudioLevel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace {

// Frames a resampled stream decodes at a time.
constexpr int ResampleChunk = 1024;
// Blocks remembered for the heard position and the levels.
constexpr std::size_t StampCount = 32;
constexpr double LevelWindow = 0.02;

// A volume ramp counted in output frames. Done runs from 0 to Total, and while Active is set, Gain
// uses the ramp in place of the stream's Volume.
struct TSlide {
    bool Active = false;
    float From = 0;
    float To = 0;
    std::int64_t Total = 0; // output frames
    std::int64_t Done = 0;
};

// Frame matters to Position syncs only; SlideEnd and End syncs are matched by Kind and report the
// frame at which they fired.
struct TSyncEntry {
    TAudioHandle Handle = 0;
    TSyncKind Kind = TSyncKind::Position;
    std::int64_t Frame = 0;
};

struct TFilterEntry {
    TAudioHandle Handle = 0;
    TFilterProc Proc;
};

// A rendered block: when it is heard, from which stream frame, how many output frames, its peak.
struct TStamp {
    double Due = 0;
    double Frame = 0;
    int Count = 0;
    TPeak Peak;
};

} // namespace

struct TAudioMixer::TStream {
    TAudioHandle Handle = 0;
    std::unique_ptr<TAudioDecoder> Decoder;
    int Rate = 0;
    int Channels = 0;
    std::int64_t Length = 0;
    bool LengthExact = false;
    int State = asStopped;
    float Volume = 1;
    TSlide Slide;
    std::vector<TSyncEntry> Syncs;
    std::vector<TFilterEntry> Filters;

    // Filtered frames at the output's rate, in the stream's channels, not yet mixed.
    std::vector<float> Fifo;
    // Counts samples, not frames, and so moves in multiples of Channels. Consumed samples stay in
    // front of it until Fill compacts the vector.
    std::size_t FifoHead = 0;
    bool Drained = false; // the decoder (and the resampler) gave their last frame
    SwrContext* Swr = nullptr;
    std::vector<float> Scratch;

    // The stream frame at the FIFO's head is Anchor + Consumed * Ratio.
    std::int64_t Anchor = 0;
    // Output frames mixed since Anchor, not stream frames. Computing the head from this whole
    // count keeps rounding errors from adding up block by block.
    std::int64_t Consumed = 0;
    // Stream frames per output frame: a 44100 Hz stream on a 48000 Hz output has 0.91875, so 480
    // output frames advance the head by 441.
    double Ratio = 1;
    std::deque<TStamp> Stamps;

    // The stream is the only owner of the resampler. swr_free accepts a null context, which is
    // what a stream that needs no resampling has.
    ~TStream() { swr_free(&Swr); }

    // Channels must not be zero here; it is set once in Add from the decoder.
    std::int64_t FifoFrames() const { return std::int64_t(Fifo.size() - FifoHead) / Channels; }
    double Head() const { return double(Anchor) + double(Consumed) * Ratio; }

    // The gain for the next frame to be mixed. Sliding from 1 to 0 with Total 480 and Done 120
    // gives 1 - 0.25 = 0.75. A slide of no length is at its target at once, which also avoids
    // dividing by zero.
    float Gain() const
    {
        if (!Slide.Active)
            return Volume;
        if (Slide.Total <= 0)
            return Slide.To;
        return Slide.From + (Slide.To - Slide.From) * float(double(Slide.Done) / double(Slide.Total));
    }

    // Filters change the samples in place, in the order they were added, and get a count of
    // samples rather than frames.
    void ApplyFilters(float* samples, std::int64_t frames)
    {
        for (TFilterEntry& f : Filters)
            f.Proc(Handle, samples, std::size_t(frames * Channels));
    }

    // Drops whatever belongs to the old place: queued samples, the resampler with the history it
    // holds, and the stamps, without which Position reports the new frame at once. State, volume,
    // slide, syncs and filters are kept.
    void Restart(std::int64_t frame)
    {
        Fifo.clear();
        FifoHead = 0;
        Drained = false;
        swr_free(&Swr);
        Anchor = frame;
        Consumed = 0;
        Stamps.clear();
    }
};

TAudioMixer::TAudioMixer(int rate, int channels, TAudioEventSink& sink)
    : rate_(rate), channels_(channels), sink_(sink)
{
}

TAudioMixer::~TAudioMixer() = default;

TAudioMixer::TStream* TAudioMixer::Find(TAudioHandle stream) const
{
    const auto it = streams_.find(stream);
    return it == streams_.end() ? nullptr : it->second.get();
}

// The decoder is queried before it is moved into the stream, and the lock is taken only to put the
// finished stream in the map. A handle already in use has its stream replaced.
void TAudioMixer::Add(TAudioHandle stream, std::unique_ptr<TAudioDecoder> decoder, std::int64_t length, bool lengthExact)
{
    auto s = std::make_unique<TStream>();
    s->Handle = stream;
    s->Rate = decoder->SampleRate();
    s->Channels = decoder->Channels();
    s->Ratio = double(s->Rate) / double(rate_);
    s->Length = length;
    s->LengthExact = lengthExact;
    s->Decoder = std::move(decoder);
    std::lock_guard lock(mutex_);
    streams_[stream] = std::move(s);
}

bool TAudioMixer::Remove(TAudioHandle stream)
{
    std::unique_ptr<TStream> gone;
    {
        std::lock_guard lock(mutex_);
        const auto it = streams_.find(stream);
        if (it == streams_.end())
            return false;
        gone = std::move(it->second);
        streams_.erase(it);
        // Events are held per mixer, not per stream, so they must be dropped here or the sink
        // would still get them for a stream that is gone.
        std::erase_if(held_, [stream](const TSyncEvent& e) { return e.Channel == stream; });
    }
    return true; // the decoder closes outside the lock
}

// Only sets the state; mixing goes on from the current head. A stream that ran to its end needs
// Reposition first, else the next render finds nothing to mix and stops it again.
bool TAudioMixer::Play(TAudioHandle stream)
{
    return With(stream, false, [](TStream& s) {
        s.State = asPlaying;
        return true;
    });
}

bool TAudioMixer::Pause(TAudioHandle stream)
{
    return With(stream, false, [](TStream& s) {
        if (s.State != asPlaying)
            return false;
        s.State = asPaused;
        return true;
    });
}

// Does not rewind: the queued samples and the head stay, so a later Play continues from there.
bool TAudioMixer::Stop(TAudioHandle stream)
{
    return With(stream, false, [](TStream& s) {
        s.State = asStopped;
        return true;
    });
}

int TAudioMixer::State(TAudioHandle stream) const
{
    return With(stream, -1, [](TStream& s) { return s.State; });
}

std::int64_t TAudioMixer::Length(TAudioHandle stream) const
{
    return With(stream, std::int64_t(-1), [](TStream& s) { return s.Length; });
}

std::int64_t TAudioMixer::Position(TAudioHandle stream, double now) const
{
    std::lock_guard lock(mutex_);
    const TStream* s = Find(stream);
    if (!s)
        return -1;
    const double head = s->Head();
    // Without a playing stream or any stamp there is nothing to time against, so the answer is the
    // head, the next frame to be mixed.
    if (s->State != asPlaying || s->Stamps.empty())
        return std::llround(head);
    // The newest block that is being heard: its first frame plus what of it is heard.
    const TStamp* heard = nullptr;
    // Stamps are stored in the order they were rendered, so the last match is the newest block
    // already due.
    for (const TStamp& stamp : s->Stamps)
        if (stamp.Due <= now)
            heard = &stamp;
    if (!heard)
        return std::llround(s->Stamps.front().Frame);
    // The tiny addition keeps a time that falls just short of a whole frame through rounding from
    // losing that frame. Capping at Count stops the position at the block's end when no newer
    // block is due, and the head caps it again. A block due at 2.0 s and asked about at 2.005 s on
    // a 48000 Hz output is 240 frames in.
    const double frames = std::min(std::floor((now - heard->Due) * rate_ + 1e-6), double(heard->Count));
    return std::llround(std::min(heard->Frame + frames * s->Ratio, head));
}

bool TAudioMixer::Reposition(TAudioHandle stream, std::unique_ptr<TAudioDecoder> decoder, std::int64_t frame, bool atEnd)
{
    // Declared before the lock, so it is destroyed after the lock is released and closing the old
    // decoder does not hold up the render. The new decoder must have the same rate and channel
    // count, because Rate, Channels and Ratio are not read again.
    std::unique_ptr<TAudioDecoder> old;
    std::lock_guard lock(mutex_);
    TStream* s = Find(stream);
    if (!s)
        return false;
    old = std::move(s->Decoder);
    s->Decoder = std::move(decoder);
    s->Restart(frame);
    if (atEnd) {
        s->Length = frame;
        s->LengthExact = true;
    }
    return true;
}

bool TAudioMixer::GetVolume(TAudioHandle stream, float& volume) const
{
    // During a slide this is the momentary gain, not the target.
    return With(stream, false, [&](TStream& s) {
        volume = s.Gain();
        return true;
    });
}

bool TAudioMixer::SetVolume(TAudioHandle stream, float volume)
{
    return With(stream, false, [&](TStream& s) {
        // Cancels a running slide where it stands. Its SlideEnd syncs stay registered and fire
        // when a later slide finishes.
        s.Slide.Active = false;
        s.Volume = std::clamp(volume, 0.0f, 1.0f);
        return true;
    });
}

bool TAudioMixer::SlideVolume(TAudioHandle stream, float target, int milliseconds)
{
    const std::int64_t frames = std::llround(std::max(milliseconds, 0) * double(rate_) / 1000.0);
    return With(stream, false, [&](TStream& s) {
        // The current gain is read before the old slide is overwritten, so a new slide starts
        // where the last one had got to, without a jump. 10 ms at 48000 Hz makes 480 frames.
        s.Slide = TSlide{true, s.Gain(), std::clamp(target, 0.0f, 1.0f), frames, 0};
        return true;
    });
}

bool TAudioMixer::AddSync(TAudioHandle stream, TAudioHandle sync, TSyncKind kind, std::int64_t frame)
{
    return With(stream, false, [&](TStream& s) {
        s.Syncs.push_back(TSyncEntry{sync, kind, frame});
        return true;
    });
}

bool TAudioMixer::RemoveSync(TAudioHandle stream, TAudioHandle sync)
{
    std::lock_guard lock(mutex_);
    TStream* s = Find(stream);
    if (!s)
        return false;
    // A sync sits either in the stream's list or, once detected, in held_, so both are searched
    // and the combined count shows whether it was found. One already given to the sink yields
    // false.
    const auto before = s->Syncs.size() + held_.size();
    std::erase_if(s->Syncs, [sync](const TSyncEntry& e) { return e.Handle == sync; });
    std::erase_if(held_, [sync](const TSyncEvent& e) { return e.Sync == sync; });
    return s->Syncs.size() + held_.size() != before;
}

// Takes effect on samples decoded from now on; those already in the FIFO have passed through the
// earlier filters.
bool TAudioMixer::AddFilter(TAudioHandle stream, TAudioHandle filter, TFilterProc proc)
{
    return With(stream, false, [&](TStream& s) {
        s.Filters.push_back(TFilterEntry{filter, std::move(proc)});
        return true;
    });
}

bool TAudioMixer::RemoveFilter(TAudioHandle stream, TAudioHandle filter)
{
    return With(stream, false, [&](TStream& s) {
        return std::erase_if(s.Filters, [filter](const TFilterEntry& e) { return e.Handle == filter; }) > 0;
    });
}

std::uint32_t TAudioMixer::Level(TAudioHandle stream, double now) const
{
    std::lock_guard lock(mutex_);
    const TStream* s = Find(stream);
    if (!s)
        return AudioLevelError;
    if (s->State != asPlaying || s->Stamps.empty())
        return 0;
    // The blocks heard in the last 20 ms; before the first is heard, the first.
    TPeak peak;
    bool any = false;
    for (const TStamp& stamp : s->Stamps) {
        const double end = stamp.Due + double(stamp.Count) / rate_;
        // Counts a block that has begun and whose end lies within the window. A 10 ms block due at
        // 1.000 s ends at 1.010 s and still counts at 1.025 s, as the window then reaches back to
        // 1.005 s.
        if (stamp.Due <= now && end > now - LevelWindow) {
            peak.Left = std::max(peak.Left, stamp.Peak.Left);
            peak.Right = std::max(peak.Right, stamp.Peak.Right);
            any = true;
        }
    }
    // When the blocks that have begun all ended before the window, the newest stamp's peak is held
    // instead of dropping to 0.
    if (!any)
        peak = s->Stamps.front().Due > now ? s->Stamps.front().Peak : s->Stamps.back().Peak;
    return PackLevel(peak);
}

// Brings the stream's FIFO to at least frames frames, unless the file ends first.
void TAudioMixer::Fill(TStream& s, int frames)
{
    // Compacts once at least half the vector is consumed, so no more samples are moved than were
    // used up. This and the resizes below invalidate pointers into the FIFO.
    if (s.FifoHead > 0 && s.FifoHead * 2 >= s.Fifo.size()) {
        s.Fifo.erase(s.Fifo.begin(), s.Fifo.begin() + std::ptrdiff_t(s.FifoHead));
        s.FifoHead = 0;
    }
    if (s.Rate == rate_) {
        const std::int64_t need = frames - s.FifoFrames();
        if (need <= 0 || s.Drained)
            return;
        const std::size_t old = s.Fifo.size();
        // Makes room for all missing frames, then cuts back to what the decoder gave. Only the new
        // part goes through the filters, so no sample is filtered twice.
        s.Fifo.resize(old + std::size_t(need * s.Channels));
        const std::int64_t got = s.Decoder->Read(s.Fifo.data() + old, need);
        s.Fifo.resize(old + std::size_t(got * s.Channels));
        s.ApplyFilters(s.Fifo.data() + old, got);
        s.Drained = s.Decoder->AtEnd();
        return;
    }
    // Another rate: resample chunks to the output's rate.
    while (s.FifoFrames() < frames && !s.Drained) {
        // Created on first need and again after Restart. If it cannot be set up, the stream counts
        // as drained, and MixStream then ends it instead of trying again in every render.
        if (!s.Swr) {
            AVChannelLayout layout{};
            av_channel_layout_default(&layout, s.Channels);
            if (swr_alloc_set_opts2(&s.Swr, &layout, AV_SAMPLE_FMT_FLT, rate_, &layout, AV_SAMPLE_FMT_FLT, s.Rate, 0,
                                    nullptr) < 0 ||
                swr_init(s.Swr) < 0) {
                swr_free(&s.Swr);
                s.Drained = true;
                return;
            }
        }
        s.Scratch.resize(std::size_t(ResampleChunk * s.Channels));
        const std::int64_t got = s.Decoder->Read(s.Scratch.data(), ResampleChunk);
        // Filters run before resampling here and therefore see the file's own rate, as they do
        // when no resampling is needed.
        s.ApplyFilters(s.Scratch.data(), got);
        const bool last = got < ResampleChunk || s.Decoder->AtEnd();
        const auto* in = reinterpret_cast<const std::uint8_t*>(s.Scratch.data());
        // An ordinary chunk takes one pass. After the last chunk further passes feed null input,
        // which makes the resampler give out the samples it holds back, until it yields none.
        for (bool flushing = false;; flushing = true) {
            // An upper bound for the output, so the FIFO is enlarged by it first and cut back to
            // the frames really made.
            const int room = swr_get_out_samples(s.Swr, flushing ? 0 : int(got));
            if (room <= 0)
                break;
            const std::size_t old = s.Fifo.size();
            s.Fifo.resize(old + std::size_t(room * s.Channels));
            auto* out = reinterpret_cast<std::uint8_t*>(s.Fifo.data() + old);
            const int made = flushing ? swr_convert(s.Swr, &out, room, nullptr, 0)
                                      : swr_convert(s.Swr, &out, room, &in, int(got));
            s.Fifo.resize(old + std::size_t(std::max(made, 0) * s.Channels));
            if (!last || made <= 0)
                break;
        }
        s.Drained = last;
    }
}

void TAudioMixer::MixStream(TStream& s, float* out, int frames, double t0)
{
    Fill(s, frames);
    // Less than frames when the stream runs out; the rest of the buffer keeps the silence or the
    // other streams' sound.
    const int avail = int(std::min<std::int64_t>(frames, s.FifoFrames()));
    const double head = s.Head();
    auto timeOf = [&](double index) { return t0 + index / rate_; };

    // Position syncs whose frame is mixed now.
    std::erase_if(s.Syncs, [&](const TSyncEntry& sync) {
        if (sync.Kind != TSyncKind::Position || double(sync.Frame) < head)
            return false;
        // Converts the distance in stream frames to output frames, rounded up to the first one at
        // or after the sync. With head 1000, ratio 0.5 and sync frame 1003 the index is 6; the
        // small subtraction keeps a rounding error from making it 7.
        const double index = std::ceil((double(sync.Frame) - head) / s.Ratio - 1e-9);
        if (index >= avail)
            return false;
        held_.push_back(TSyncEvent{sync.Handle, s.Handle, TSyncKind::Position, sync.Frame, timeOf(index)});
        return true;
    });

    const float* src = s.Fifo.data() + s.FifoHead;
    for (int i = 0; i < avail; ++i) {
        // Read before Done is advanced, so the first frame of a slide has the starting gain and
        // the frame where Done equals Total has exactly the target.
        const float gain = s.Gain();
        if (s.Slide.Active) {
            if (s.Slide.Done >= s.Slide.Total) {
                // The slide reaches its target at this frame.
                s.Slide.Active = false;
                s.Volume = s.Slide.To;
                const std::int64_t at = std::llround(head + i * s.Ratio);
                std::erase_if(s.Syncs, [&](const TSyncEntry& sync) {
                    if (sync.Kind != TSyncKind::SlideEnd)
                        return false;
                    held_.push_back(TSyncEvent{sync.Handle, s.Handle, TSyncKind::SlideEnd, at, timeOf(i)});
                    return true;
                });
            } else {
                ++s.Slide.Done;
            }
        }
        const float left = src[i * s.Channels];
        // A mono stream feeds both sides. Channels after the second are not mixed, and a mono
        // output gets the mean of left and right.
        const float right = s.Channels > 1 ? src[i * s.Channels + 1] : left;
        if (channels_ >= 2) {
            out[i * channels_] += left * gain;
            out[i * channels_ + 1] += right * gain;
        } else {
            out[i] += 0.5f * (left + right) * gain;
        }
    }

    // The peak is taken from the filtered samples before the gain, so levels do not depend on the
    // volume. It has to happen before the second Fill, which may move the memory src points to.
    s.Stamps.push_back(TStamp{t0, head, avail, PeakOf(src, avail, s.Channels)});
    // With blocks of 480 frames at 48000 Hz, 32 stamps cover 320 ms. If the device buffered more
    // than that, blocks would be forgotten before they were heard.
    while (s.Stamps.size() > StampCount)
        s.Stamps.pop_front();
    s.FifoHead += std::size_t(avail * s.Channels);
    s.Consumed += avail;

    // Knowing whether more follows may take decoding ahead.
    if (s.FifoFrames() == 0 && !s.Drained)
        Fill(s, 1);
    // Looking ahead lets the stream end in the block that holds its last frame. After 480 frames
    // at equal rates the End event carries frame 479 and Length becomes 480. The state turns to
    // stopped when this block is mixed, before it is heard, whereas the End event waits for its
    // time.
    if (s.FifoFrames() == 0 && s.Drained) {
        const std::int64_t last = std::max<std::int64_t>(std::llround(s.Head()) - 1, 0);
        std::erase_if(s.Syncs, [&](const TSyncEntry& sync) {
            if (sync.Kind != TSyncKind::End)
                return false;
            held_.push_back(TSyncEvent{sync.Handle, s.Handle, TSyncKind::End, last, timeOf(avail - 1)});
            return true;
        });
        s.State = asStopped;
        s.Length = std::llround(s.Head());
        s.LengthExact = true;
    }
}

bool TAudioMixer::Render(float* out, int frames, double firstFrameTime)
{
    // Streams add to the buffer, so it must start as silence, also when nothing plays.
    std::fill(out, out + std::size_t(frames) * channels_, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto& [handle, stream] : streams_)
        if (stream->State == asPlaying)
            MixStream(*stream, out, frames, firstFrameTime);
    // Tells the caller that events are waiting for ReleaseHeard.
    return !held_.empty();
}

double TAudioMixer::ReleaseHeard(double now)
{
    std::vector<TSyncEvent> heard;
    // Infinity means that no event is left to wait for.
    double next = std::numeric_limits<double>::infinity();
    std::lock_guard lock(mutex_);
    std::erase_if(held_, [&](const TSyncEvent& e) {
        if (e.Time <= now) {
            heard.push_back(e);
            return true;
        }
        next = std::min(next, e.Time);
        return false;
    });
    if (!heard.empty()) {
        // Events were collected stream by stream, so they are not yet in time order; the stable
        // sort keeps the order of detection for equal times. The sink is called under the lock, so
        // after Remove returns no event of that stream can still arrive.
        std::stable_sort(heard.begin(), heard.end(), [](const TSyncEvent& a, const TSyncEvent& b) { return a.Time < b.Time; });
        sink_.Heard(std::move(heard));
    }
    return next;
}
