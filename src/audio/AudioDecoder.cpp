/*
 * Decodes audio from a file or from memory through FFmpeg into interleaved float frames of one or
 * two channels. Open builds the chain: a TSource feeds the I/O context, the demuxer yields
 * packets, the codec frames, and the resampler converted samples that go into a FIFO. Take empties
 * the FIFO and has DecodeMore refill it; reading, skipping and short jumps ahead run through it.
 * Position must move with whatever leaves the FIFO, or later seeks land wrong. Nothing here locks,
 * so calls on one decoder must not overlap.
 */
#include "audio/AudioDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

// Containers of the seven file types: MPEG audio (mp1, mp2, mp3), Ogg, WAVE, AIFF and ASF (wma).
constexpr const char* FormatWhitelist = "mp3,ogg,wav,aiff,asf";

// Codecs those containers carry in the files the program plays.
bool IsKnownCodec(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_VORBIS:
    case AV_CODEC_ID_WMAV1:
    case AV_CODEC_ID_WMAV2:
    case AV_CODEC_ID_WMAPRO:
    case AV_CODEC_ID_WMALOSSLESS:
    case AV_CODEC_ID_ADPCM_MS:
    case AV_CODEC_ID_ADPCM_IMA_WAV:
        return true;
    default:
        // The PCM family (integer, float, A-law, mu-law) of WAVE and AIFF.
        return id >= AV_CODEC_ID_PCM_S16LE && id < AV_CODEC_ID_ADPCM_IMA_QT;
    }
}

// These bounds are checked twice: for the stream in Open and for each frame in Append, since a
// frame may differ from what the header promised.
constexpr int MinRate = 1000;
constexpr int MaxRate = 768000;
constexpr int IoBufferSize = 32768;

// Where the encoded bytes come from: a file or bytes in memory.
class TSource {
public:
    virtual ~TSource() = default;
    virtual int Read(std::uint8_t* buffer, int size) = 0;
    virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;
};

class TFileSource : public TSource {
public:
    explicit TFileSource(const QString& path) : file_(path) {}
    bool Open() { return file_.open(QIODevice::ReadOnly); }
    int Read(std::uint8_t* buffer, int size) override
    {
        const qint64 n = file_.read(reinterpret_cast<char*>(buffer), size);
        // FFmpeg's read call-back must not return 0 for the end, so no bytes become AVERROR_EOF. A
        // read error (-1) takes the same way and ends the data there.
        return n > 0 ? int(n) : AVERROR_EOF;
    }
    std::int64_t Seek(std::int64_t offset, int whence) override
    {
        // FFmpeg asks for the total size this way; the read position must not move.
        if (whence == AVSEEK_SIZE)
            return file_.size();
        std::int64_t target = offset;
        if (whence == SEEK_CUR)
            target += file_.pos();
        else if (whence == SEEK_END)
            target += file_.size();
        if (target < 0 || !file_.seek(target))
            return -1;
        return target;
    }

private:
    QFile file_;
};

class TMemorySource : public TSource {
public:
    explicit TMemorySource(QByteArray bytes) : bytes_(std::move(bytes)) {}
    int Read(std::uint8_t* buffer, int size) override
    {
        // At the end this is 0, and a request that reaches past the end is cut to what is left:
        // with 100 bytes remaining, a read of 32768 returns 100.
        const std::int64_t n = std::min<std::int64_t>(size, bytes_.size() - pos_);
        if (n <= 0)
            return AVERROR_EOF;
        std::memcpy(buffer, bytes_.constData() + pos_, std::size_t(n));
        pos_ += n;
        return int(n);
    }
    std::int64_t Seek(std::int64_t offset, int whence) override
    {
        if (whence == AVSEEK_SIZE)
            return bytes_.size();
        std::int64_t target = offset;
        if (whence == SEEK_CUR)
            target += pos_;
        else if (whence == SEEK_END)
            target += bytes_.size();
        // The end itself is a valid target; the next Read then reports the end.
        if (target < 0 || target > bytes_.size())
            return -1;
        pos_ = target;
        return target;
    }

private:
    QByteArray bytes_;
    std::int64_t pos_ = 0;
};

int ReadPacket(void* opaque, std::uint8_t* buffer, int size)
{
    return static_cast<TSource*>(opaque)->Read(buffer, size);
}

std::int64_t SeekSource(void* opaque, std::int64_t offset, int whence)
{
    // FFmpeg may add the AVSEEK_FORCE bit to whence. It is masked out because the sources compare
    // whence with plain values.
    return static_cast<TSource*>(opaque)->Seek(offset, whence & ~AVSEEK_FORCE);
}

const QString OutOfMemory = QString::fromUtf8("Es ist nicht genügend Arbeitsspeicher frei.");

} // namespace

// ---- the decoder ----

class TAudioDecoder::TImpl {
public:
    // What the decoder was opened from, to open it again.
    QString Path;
    // Kept for Reopen and for the restart in Seek. QByteArray shares its data, so the memory
    // source adds no second copy.
    QByteArray Bytes;
    bool FromBytes = false;
    QString NameHint;

    // Io holds a bare pointer to this object, so it has to outlive Io; Close releases them in that
    // order.
    std::unique_ptr<TSource> Source;
    AVIOContext* Io = nullptr;
    AVFormatContext* Format = nullptr;
    AVCodecContext* Codec = nullptr;
    SwrContext* Swr = nullptr;
    AVPacket* Packet = nullptr;
    AVFrame* Frame = nullptr;
    int StreamIndex = -1;
    AVRational TimeBase{1, 1};
    std::int64_t StartPts = 0;

    int Rate = 0;
    int Channels = 0;
    // In frames at Rate; stays -1 when neither the stream nor the container tells a duration.
    std::int64_t Estimated = -1;
    // Index of the next frame to hand out, counted from the start of the track. Close leaves it
    // alone, so whoever reopens must set it.
    std::int64_t Position = 0;

    // What the resampler was set up for (the frames' own format).
    AVChannelLayout SwrInLayout{};
    int SwrInFormat = -1;
    int SwrInRate = 0;

    // Converted frames not yet handed out.
    std::vector<float> Fifo;
    std::size_t FifoHead = 0; // in floats
    // The three flags mark the stages of the end: the container has no more packets, the codec was
    // told so, the codec has given its last frame.
    bool DemuxEnd = false;
    bool FlushSent = false;
    bool Drained = false;

    ~TImpl() { Close(); }

    // Divides by Channels, so it may be called only once Open has set them.
    std::int64_t FifoFrames() const { return std::int64_t(Fifo.size() - FifoHead) / Channels; }

    bool Open(QString* error);
    void Close();
    AVFrame* NextFrame();
    bool Append(const AVFrame* frame);
    void FlushResampler();
    bool DecodeMore();
    void ClearBuffered();
    bool SeekByTimestamp(std::int64_t frame);
    std::int64_t Take(float* out, std::int64_t frames);
};

// Builds the whole chain from Path or Bytes. Each failure goes through fail, which stores the
// reason if the caller wants one and releases what was built so far.
bool TAudioDecoder::TImpl::Open(QString* error)
{
    // The log level holds for the whole process, so it is set once and not per decoder.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        Close();
        return false;
    };

    if (FromBytes) {
        Source = std::make_unique<TMemorySource>(Bytes);
    } else {
        auto file = std::make_unique<TFileSource>(Path);
        if (!file->Open())
            return fail(QStringLiteral("Die Datei kann nicht gelesen werden."));
        Source = std::move(file);
    }
    // FFmpeg may replace this buffer while it probes, so after this point it is reached only
    // through Io->buffer. If no context comes about, it still belongs to this function.
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(IoBufferSize));
    Io = avio_alloc_context(buffer, IoBufferSize, 0, Source.get(), &ReadPacket, nullptr, &SeekSource);
    if (!Io) {
        av_free(buffer);
        return fail(OutOfMemory);
    }
    Format = avformat_alloc_context();
    if (!Format)
        return fail(OutOfMemory);
    Format->pb = Io;
    // Tells FFmpeg that the I/O context is not its own: avformat_close_input leaves it, and Close
    // frees it.
    Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The format context frees this string itself, so it needs a copy from FFmpeg's allocator
    // rather than the constant.
    Format->format_whitelist = av_strdup(FormatWhitelist);
    // The name only lends its extension to the probe; no protocol is involved.
    const QByteArray hint = QFileInfo(NameHint).fileName().toUtf8();
    int r = avformat_open_input(&Format, hint.constData(), nullptr, nullptr);
    if (r < 0) {
        Format = nullptr; // freed by avformat_open_input
        return fail(QString::fromUtf8(
            "Die Datei enthält keine Audio-Daten in einem der Formate MP1, MP2, MP3, Ogg Vorbis, WAV, AIFF oder WMA."));
    }
    r = avformat_find_stream_info(Format, nullptr);
    if (r < 0)
        return fail(QString::fromUtf8("Die Audio-Daten sind beschädigt oder unvollständig."));
    const AVCodec* codec = nullptr;
    StreamIndex = av_find_best_stream(Format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (StreamIndex < 0 || !codec)
        return fail(QString::fromUtf8("Die Datei enthält keine Tonspur."));
    AVStream* stream = Format->streams[StreamIndex];
    if (!IsKnownCodec(stream->codecpar->codec_id))
        return fail(QString::fromUtf8("Die Audio-Kodierung \"%1\" wird nicht unterstützt.")
                        .arg(QString::fromLatin1(codec->name)));
    Codec = avcodec_alloc_context3(codec);
    if (!Codec || avcodec_parameters_to_context(Codec, stream->codecpar) < 0)
        return fail(OutOfMemory);
    // The codec needs the unit of the packets' time stamps to correct them where it trims samples.
    Codec->pkt_timebase = stream->time_base;
    r = avcodec_open2(Codec, codec, nullptr);
    if (r < 0)
        return fail(QString::fromUtf8("Die Audio-Daten lassen sich nicht dekodieren."));
    Rate = Codec->sample_rate;
    const int sourceChannels = Codec->ch_layout.nb_channels;
    if (Rate < MinRate || Rate > MaxRate || sourceChannels < 1)
        return fail(QString::fromUtf8("Die Abtastrate (%1 Hz) oder Kanalzahl (%2) wird nicht unterstützt.")
                        .arg(Rate)
                        .arg(sourceChannels));
    // Mono stays mono, and everything above is brought to stereo by the resampler: a 6-channel
    // file gives 2.
    Channels = sourceChannels == 1 ? 1 : 2;
    TimeBase = stream->time_base;
    // Time stamps need not begin at 0; SeekByTimestamp adds this offset when it seeks and
    // subtracts it from the frames' stamps.
    StartPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // The stream's own duration comes before the container's. In a time base of 1/14112000, a
    // duration of 141120000 is 10 seconds, so 441000 frames at 44100 Hz.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        Estimated = av_rescale_q(stream->duration, TimeBase, AVRational{1, Rate});
    else if (Format->duration != AV_NOPTS_VALUE && Format->duration > 0)
        Estimated = av_rescale_q(Format->duration, AVRational{1, AV_TIME_BASE}, AVRational{1, Rate});
    Packet = av_packet_alloc();
    Frame = av_frame_alloc();
    if (!Packet || !Frame)
        return fail(OutOfMemory);
    return true;
}

// Also serves a half-opened decoder and a second call: the FFmpeg functions accept null and reset
// the pointers they free. Path, Bytes, Rate, Channels and Position stay, which lets Seek open the
// same data again.
void TAudioDecoder::TImpl::Close()
{
    swr_free(&Swr);
    av_channel_layout_uninit(&SwrInLayout);
    SwrInFormat = -1;
    SwrInRate = 0;
    av_frame_free(&Frame);
    av_packet_free(&Packet);
    avcodec_free_context(&Codec);
    avformat_close_input(&Format);
    // The context does not free its buffer, so that goes first. Both must follow
    // avformat_close_input, which may still use them.
    if (Io) {
        av_freep(&Io->buffer);
        avio_context_free(&Io);
    }
    Source.reset();
    ClearBuffered();
}

// The samples and the end flags are reset together: with Drained left set, NextFrame would return
// nothing after a jump back.
void TAudioDecoder::TImpl::ClearBuffered()
{
    Fifo.clear();
    FifoHead = 0;
    DemuxEnd = false;
    FlushSent = false;
    Drained = false;
}

// The next decoded frame in Frame, or null when the file is used up. Packets the decoder
// refuses (damaged data) are skipped, as a player would.
AVFrame* TAudioDecoder::TImpl::NextFrame()
{
    // Codec is null after a reopening that failed; the decoder then behaves as one at its end.
    if (!Codec || Drained)
        return nullptr;
    for (;;) {
        av_frame_unref(Frame);
        // Frames are fetched before a new packet is sent, because one packet may yield several,
        // and a codec with frames waiting can refuse more input.
        const int r = avcodec_receive_frame(Codec, Frame);
        if (r == 0) {
            if (Frame->nb_samples > 0)
                return Frame;
            continue;
        }
        // After the flush, anything but a frame means the decoder is done.
        if (r == AVERROR_EOF || FlushSent) {
            Drained = true;
            return nullptr;
        }
        if (DemuxEnd) {
            // The null packet starts draining: the codec gives out the frames it held back and
            // then reports the end.
            avcodec_send_packet(Codec, nullptr);
            FlushSent = true;
            continue;
        }
        if (av_read_frame(Format, Packet) < 0) {
            DemuxEnd = true;
            continue;
        }
        // Packets of other streams, such as an embedded cover picture, are dropped.
        if (Packet->stream_index == StreamIndex)
            avcodec_send_packet(Codec, Packet);
        av_packet_unref(Packet);
    }
}

// Converts a decoded frame to float frames of the decoder's rate and channels at the FIFO's end.
bool TAudioDecoder::TImpl::Append(const AVFrame* frame)
{
    if (frame->sample_rate < MinRate || frame->sample_rate > MaxRate || frame->ch_layout.nb_channels < 1)
        return false;
    // The format may change within a file, so the resampler is kept only while format, rate and
    // layout all match.
    const bool sameInput = Swr && frame->format == SwrInFormat && frame->sample_rate == SwrInRate &&
                           av_channel_layout_compare(&frame->ch_layout, &SwrInLayout) == 0;
    if (!sameInput) {
        // Has to come before the old resampler is freed, so that its remaining samples stand in
        // the FIFO ahead of those in the new format.
        FlushResampler();
        swr_free(&Swr);
        av_channel_layout_uninit(&SwrInLayout);
        AVChannelLayout in{};
        // Some files give only a channel count. The usual layout for that count is taken then, so
        // 2 means left and right.
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in, frame->ch_layout.nb_channels);
        else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0)
            return false;
        AVChannelLayout out{};
        av_channel_layout_default(&out, Channels);
        const int r = swr_alloc_set_opts2(&Swr, &out, AV_SAMPLE_FMT_FLT, Rate, &in, AVSampleFormat(frame->format),
                                          frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&out);
        av_channel_layout_uninit(&in);
        if (r < 0 || swr_init(Swr) < 0) {
            swr_free(&Swr);
            return false;
        }
        // Remembers the frame's own layout, not the default put in its place; otherwise a frame
        // without a layout would never match and each one would rebuild the resampler.
        av_channel_layout_copy(&SwrInLayout, &frame->ch_layout);
        SwrInFormat = frame->format;
        SwrInRate = frame->sample_rate;
    }
    // An upper bound in frames. The FIFO grows by that much and is then cut to what was really
    // converted; an error adds nothing.
    const int room = swr_get_out_samples(Swr, frame->nb_samples);
    if (room <= 0)
        return true;
    const std::size_t old = Fifo.size();
    Fifo.resize(old + std::size_t(room) * Channels);
    auto* out = reinterpret_cast<std::uint8_t*>(Fifo.data() + old);
    const int got = swr_convert(Swr, &out, room, const_cast<const std::uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    Fifo.resize(old + std::size_t(std::max(got, 0)) * Channels);
    return got >= 0;
}

// Takes what the resampler still holds (only a change of rate keeps frames back).
void TAudioDecoder::TImpl::FlushResampler()
{
    if (!Swr)
        return;
    for (;;) {
        const int room = swr_get_out_samples(Swr, 0);
        if (room <= 0)
            return;
        const std::size_t old = Fifo.size();
        Fifo.resize(old + std::size_t(room) * Channels);
        auto* out = reinterpret_cast<std::uint8_t*>(Fifo.data() + old);
        // Without input the resampler gives out its held frames; the loop ends once it has none.
        const int got = swr_convert(Swr, &out, room, nullptr, 0);
        Fifo.resize(old + std::size_t(std::max(got, 0)) * Channels);
        if (got <= 0)
            return;
    }
}

// Adds converted frames to the FIFO; false when the file is used up.
bool TAudioDecoder::TImpl::DecodeMore()
{
    // Removes the used front part only when it is at least half of the FIFO, so the moving stays
    // cheap. With 4000 floats, a head of 2000 triggers it and 1998 does not. It must run before
    // the size is noted below, which tells whether anything was added.
    if (FifoHead > 0 && FifoHead * 2 >= Fifo.size()) {
        Fifo.erase(Fifo.begin(), Fifo.begin() + std::ptrdiff_t(FifoHead));
        FifoHead = 0;
    }
    const std::size_t before = Fifo.size();
    // Goes on until samples arrive: a frame that cannot be converted, or that the resampler keeps
    // back, leads on to the next.
    while (Fifo.size() == before) {
        AVFrame* frame = NextFrame();
        if (!frame) {
            FlushResampler();
            // With the resampler gone, a further call at the end finds nothing to flush and
            // returns false.
            swr_free(&Swr);
            return Fifo.size() != before;
        }
        Append(frame);
    }
    return true;
}

// Hands out frames, or passes over them when out is null. Returns fewer than asked only when the
// data is used up, and Position moves by what was really taken.
std::int64_t TAudioDecoder::TImpl::Take(float* out, std::int64_t frames)
{
    std::int64_t done = 0;
    while (done < frames) {
        if (FifoFrames() == 0 && !DecodeMore())
            break;
        const std::int64_t n = std::min(frames - done, FifoFrames());
        if (out)
            std::memcpy(out + done * Channels, Fifo.data() + FifoHead, std::size_t(n * Channels) * sizeof(float));
        FifoHead += std::size_t(n * Channels);
        done += n;
    }
    Position += done;
    return done;
}

// Seeks the container near the frame and decodes up to it by the frames' time stamps. False
// when the container cannot seek or its time stamps do not tell where a frame starts (the
// caller then decodes from the start).
bool TAudioDecoder::TImpl::SeekByTimestamp(std::int64_t frame)
{
    // ASF counts milliseconds, and its WMA frames carry the time of a later packet: no sample
    // can be found by them, so WMA files are decoded from the start.
    const AVCodecID id = Codec->codec_id;
    if (id == AV_CODEC_ID_WMAV1 || id == AV_CODEC_ID_WMAV2 || id == AV_CODEC_ID_WMAPRO || id == AV_CODEC_ID_WMALOSSLESS)
        return false;
    // MPEG audio frames lean on data of the frames before them (the bit reservoir): decoding
    // starts a tenth of a second earlier, so the frames after the jump come out whole.
    const bool mpeg = id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3;
    // At 44100 Hz a jump to frame 44100 aims at frame 39690, and one to frame 2000 at 0.
    const std::int64_t preroll = mpeg ? std::max<std::int64_t>(0, frame - Rate / 10) : frame;
    const std::int64_t ts = av_rescale_q(preroll, AVRational{1, Rate}, TimeBase) + StartPts;
    // The flag asks for a point at or before the time stamp: frames too early can be dropped
    // below, missing ones cannot be made up.
    if (av_seek_frame(Format, StreamIndex, ts, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Clears the frames of the old place and lets a codec that was already drained take packets
    // again.
    avcodec_flush_buffers(Codec);
    // Freed without flushing, since what the resampler holds belongs to the old place.
    swr_free(&Swr);
    av_channel_layout_uninit(&SwrInLayout);
    SwrInFormat = -1;
    ClearBuffered();
    while (AVFrame* f = NextFrame()) {
        if (f->best_effort_timestamp == AV_NOPTS_VALUE || f->sample_rate != Rate)
            return false;
        // The frame's place in the track, in samples at Rate. The rate was checked just above, so
        // one decoded sample gives one frame in the FIFO.
        const std::int64_t start = av_rescale_q(f->best_effort_timestamp - StartPts, TimeBase, AVRational{1, Rate});
        if (start > frame)
            return false;
        // Frames wholly before the target are dropped unconverted. For target 44100 and frames of
        // 1152, the one at 39168 ends at 40320 and is skipped; the one at 43776 ends at 44928 and
        // is kept, with its first 324 samples dropped below.
        if (start + f->nb_samples <= frame)
            continue;
        if (!Append(f))
            return false;
        const std::int64_t drop = std::min<std::int64_t>(frame - start, FifoFrames());
        FifoHead += std::size_t(drop * Channels);
        Position = frame;
        return true;
    }
    // The data ended before the target. Seek then decodes from the start, which settles whether
    // the frame exists.
    return false;
}

// ---- public face ----

TAudioDecoder::TAudioDecoder(std::unique_ptr<TImpl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete TImpl.
TAudioDecoder::~TAudioDecoder() = default;

std::unique_ptr<TAudioDecoder> TAudioDecoder::OpenFile(const QString& path, QString* error)
{
    auto impl = std::make_unique<TImpl>();
    impl->Path = path;
    impl->NameHint = path;
    if (!impl->Open(error))
        return nullptr;
    return std::unique_ptr<TAudioDecoder>(new TAudioDecoder(std::move(impl)));
}

std::unique_ptr<TAudioDecoder> TAudioDecoder::OpenBytes(const QByteArray& bytes, const QString& nameHint, QString* error)
{
    auto impl = std::make_unique<TImpl>();
    impl->Bytes = bytes;
    impl->FromBytes = true;
    impl->NameHint = nameHint;
    if (!impl->Open(error))
        return nullptr;
    return std::unique_ptr<TAudioDecoder>(new TAudioDecoder(std::move(impl)));
}

std::unique_ptr<TAudioDecoder> TAudioDecoder::Reopen() const
{
    // Gives an independent decoder at frame 0 on the same data, whatever the position of this one;
    // null when it cannot be opened again.
    return impl_->FromBytes ? OpenBytes(impl_->Bytes, impl_->NameHint) : OpenFile(impl_->Path);
}

int TAudioDecoder::SampleRate() const { return impl_->Rate; }
int TAudioDecoder::Channels() const { return impl_->Channels; }
std::int64_t TAudioDecoder::EstimatedLength() const { return impl_->Estimated; }
std::int64_t TAudioDecoder::Position() const { return impl_->Position; }

// The buffer needs room for frames times Channels floats.
std::int64_t TAudioDecoder::Read(float* out, std::int64_t frames)
{
    return frames > 0 ? impl_->Take(out, frames) : 0;
}

std::int64_t TAudioDecoder::Skip(std::int64_t frames)
{
    return frames > 0 ? impl_->Take(nullptr, frames) : 0;
}

// May decode ahead to find out. The samples stay in the FIFO and Position does not move, so the
// next Read loses nothing.
bool TAudioDecoder::AtEnd()
{
    return impl_->FifoFrames() == 0 && !impl_->DecodeMore();
}

// Moves to an absolute frame. After false the position may have changed: a target past the end
// leaves the decoder at the end.
bool TAudioDecoder::Seek(std::int64_t frame)
{
    TImpl& d = *impl_;
    if (frame < 0)
        return false;
    const std::int64_t ahead = frame - d.Position;
    if (ahead == 0)
        return true;
    // Close ahead: decode on. Farther: seek the container; where its time stamps fail, decode
    // from the start.
    if (ahead > 0 && ahead <= d.FifoFrames() + 2 * std::int64_t(d.Rate))
        return Skip(ahead) == ahead;
    if (d.SeekByTimestamp(frame))
        return true;
    // A failed SeekByTimestamp may have moved the container and emptied the FIFO, so the whole
    // chain is rebuilt and counting begins at 0 again.
    d.Close();
    d.Position = 0;
    if (!d.Open(nullptr))
        return false;
    return Skip(frame) == frame;
}

// Finds the exact length by decoding the rest, where EstimatedLength only repeats the header. It
// uses the data up: a Seek back is needed before reading again.
std::int64_t TAudioDecoder::CountToEnd()
{
    TImpl& d = *impl_;
    // Frames already decoded but not handed out count too. Clearing the FIFO each round keeps
    // memory small on long files.
    d.Position += d.FifoFrames();
    d.Fifo.clear();
    d.FifoHead = 0;
    while (d.DecodeMore()) {
        d.Position += d.FifoFrames();
        d.Fifo.clear();
        d.FifoHead = 0;
    }
    return d.Position;
}
