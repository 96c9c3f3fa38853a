#pragma once
// The mixer of an output device: the playback streams with their state, volume and slides,
// filters, one-time syncs and levels. The device thread renders through it; every other call
// comes from the library. Decoding runs in the render: a device buffer of a file stream costs
// a fraction of a millisecond, and the files are local.
//
// A sync is detected when its frame is mixed and held until the device says that frame is
// heard; then it goes, in the order heard, to the event sink (the library's queue to the window
// thread). A slide moves one step per output frame while its stream plays.

#include "audio/AudioBackend.h"
#include "audio/AudioDecoder.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TAudioEventSink {
public:
    virtual ~TAudioEventSink() = default;
    // Events heard, in the order heard; called on the device's thread.
    virtual void Heard(std::vector<TSyncEvent>&& events) = 0;
};

class TAudioMixer : public TAudioRenderer {
public:
    TAudioMixer(int rate, int channels, TAudioEventSink& sink);
    ~TAudioMixer() override;

    int SampleRate() const { return rate_; }
    int Channels() const { return channels_; }

    // A new stopped stream at its start; length in frames (exact when lengthExact, else the
    // container's estimate, made exact when the end is reached).
    void Add(TAudioHandle stream, std::unique_ptr<TAudioDecoder> decoder, std::int64_t length, bool lengthExact);
    // Frees the stream with its syncs, filters and the events not yet handed on.
    bool Remove(TAudioHandle stream);

    bool Play(TAudioHandle stream);
    bool Pause(TAudioHandle stream);
    bool Stop(TAudioHandle stream);
    // TAudioState, or -1 for no such stream.
    int State(TAudioHandle stream) const;

    std::int64_t Length(TAudioHandle stream) const; // frames; -1 for no such stream
    // The frame heard at the device time now (playing), or the next frame to play.
    std::int64_t Position(TAudioHandle stream, double now) const;
    // Continues from the frame with a decoder that stands there; atEnd: the file ends there,
    // which makes the length exact.
    bool Reposition(TAudioHandle stream, std::unique_ptr<TAudioDecoder> decoder, std::int64_t frame, bool atEnd = false);

    bool GetVolume(TAudioHandle stream, float& volume) const;
    bool SetVolume(TAudioHandle stream, float volume);
    bool SlideVolume(TAudioHandle stream, float target, int milliseconds);

    bool AddSync(TAudioHandle stream, TAudioHandle sync, TSyncKind kind, std::int64_t frame);
    bool RemoveSync(TAudioHandle stream, TAudioHandle sync);
    bool AddFilter(TAudioHandle stream, TAudioHandle filter, TFilterProc proc);
    bool RemoveFilter(TAudioHandle stream, TAudioHandle filter);

    // Peak of the last 20 ms heard by the device time now (0 while not playing); packed as the
    // library's levels, AudioLevelError for no such stream.
    std::uint32_t Level(TAudioHandle stream, double now) const;

    bool Render(float* out, int frames, double firstFrameTime) override;
    double ReleaseHeard(double now) override;

    struct TStream;

private:
    TStream* Find(TAudioHandle stream) const;
    // Runs f on the stream under the lock; none when there is no such stream.
    template <class R, class F>
    R With(TAudioHandle stream, R none, F f) const
    {
        std::lock_guard lock(mutex_);
        TStream* s = Find(stream);
        return s ? f(*s) : none;
    }
    void Fill(TStream& s, int frames);
    void MixStream(TStream& s, float* out, int frames, double t0);

    const int rate_;
    const int channels_;
    TAudioEventSink& sink_;
    mutable std::mutex mutex_;
    std::map<TAudioHandle, std::unique_ptr<TStream>> streams_;
    std::vector<TSyncEvent> held_; // detected, not yet heard
};
