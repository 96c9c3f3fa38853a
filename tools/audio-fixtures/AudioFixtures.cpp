/*
 * Generates audio files for tests by running a signal function through FFmpeg's encoders and
 * muxers, and can also write a file of plain noise. WriteAudioFixture asks the signal for one
 * encoder frame at a time, so the sound is never held in memory as a whole. Fill converts the
 * values to the encoder's sample layout, and TWriter::Drain passes finished packets on to the
 * muxer. The order is fixed: open the encoder, write the header, send the frames, flush the
 * encoder, write the trailer. TWriter owns the FFmpeg objects, so an early return frees them as
 * well.
 */
#include "AudioFixtures.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {

// The first two are FFmpeg's names, which can differ from the extension: .wma files come from the
// "asf" muxer. A BitRate of 0 stands with the PCM formats, whose rate follows from the sample
// format.
struct TFormatInfo {
    const char* Muxer;
    const char* Encoder;
    const char* Extension;
    std::int64_t BitRate;
};

TFormatInfo InfoOf(TFixtureFormat format)
{
    switch (format) {
    case TFixtureFormat::Wav16: return {"wav", "pcm_s16le", ".wav", 0};
    case TFixtureFormat::WavFloat: return {"wav", "pcm_f32le", ".wav", 0};
    case TFixtureFormat::Aiff: return {"aiff", "pcm_s16be", ".aiff", 0};
    case TFixtureFormat::Mp2: return {"mp2", "mp2", ".mp2", 192000};
    case TFixtureFormat::Mp3: return {"mp3", "libmp3lame", ".mp3", 128000};
    case TFixtureFormat::Ogg: return {"ogg", "libvorbis", ".ogg", 128000};
    case TFixtureFormat::Wma: return {"asf", "wmav2", ".wma", 128000};
    }
    // Reached only by a value outside the enumeration, which is treated as Wav16.
    return {"wav", "pcm_s16le", ".wav", 0};
}

// The encoder's sample format we write, the first we can fill of those it takes.
AVSampleFormat ChooseFormat(const AVCodec* codec)
{
    // In order of preference. The outer loop runs over this list, so it decides and not the
    // encoder's order: one that offers S16P before FLTP still gets FLTP.
    const AVSampleFormat wanted[] = {AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P};
    for (AVSampleFormat w : wanted)
        for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == w)
                return w;
    return AV_SAMPLE_FMT_NONE;
}

// Writes nb_samples samples per channel, of which only the first count come from the signal,
// starting at position first of the whole sound. With 1152 samples in the frame and a count of
// 100, samples 100 to 1151 become silence.
void Fill(AVFrame* frame, const TSignal& signal, std::int64_t first, int count, int channels)
{
    const auto format = AVSampleFormat(frame->format);
    for (int i = 0; i < frame->nb_samples; ++i)
        for (int c = 0; c < channels; ++c) {
            // Clamped before the conversion, as 1.0 gives exactly 32767 while a larger value would
            // not fit into 16 bits.
            const float v = i < count ? std::clamp(signal(first + i, c), -1.0f, 1.0f) : 0.0f;
            switch (format) {
            // Planar formats (the ones ending in P) have one buffer per channel. Packed ones
            // interleave the channels in the first buffer: in stereo, sample 3 of channel 1 is at
            // 3 * 2 + 1 = 7.
            case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(frame->extended_data[c])[i] = v; break;
            case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(frame->extended_data[0])[i * channels + c] = v; break;
            case AV_SAMPLE_FMT_S16:
                reinterpret_cast<std::int16_t*>(frame->extended_data[0])[i * channels + c] = std::int16_t(std::lround(v * 32767));
                break;
            case AV_SAMPLE_FMT_S16P:
                reinterpret_cast<std::int16_t*>(frame->extended_data[c])[i] = std::int16_t(std::lround(v * 32767));
                break;
            default: break;
            }
        }
}

// The pointers start as null, so the destructor works no matter how far the setup got. Stream
// belongs to Out and is freed with it.
struct TWriter {
    AVFormatContext* Out = nullptr;
    AVCodecContext* Codec = nullptr;
    AVStream* Stream = nullptr;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;

    ~TWriter()
    {
        av_packet_free(&Packet);
        av_frame_free(&Frame);
        avcodec_free_context(&Codec);
        if (Out) {
            // The file has to be closed while the context that holds its handle still exists.
            if (Out->pb)
                avio_closep(&Out->pb);
            avformat_free_context(Out);
        }
    }

    // Fetches packets until the encoder wants more input (EAGAIN) or is flushed (EOF). Both are
    // normal ends and count as success.
    bool Drain()
    {
        for (;;) {
            const int r = avcodec_receive_packet(Codec, Packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                return false;
            // The muxer may replace the stream's time base when it writes the header. From 1/44100
            // to 1/1000, for example, a time stamp of 44100 becomes 1000.
            av_packet_rescale_ts(Packet, Codec->time_base, Stream->time_base);
            Packet->stream_index = Stream->index;
            // The muxer takes over the packet's data and leaves it blank, so the same packet
            // serves the next round.
            if (av_interleaved_write_frame(Out, Packet) < 0)
                return false;
        }
    }
};

} // namespace

// The phase comes from the absolute frame number, so the wave runs on without a jump between
// encoder frames. It is the same in all channels.
TSignal Sine(double frequency, double amplitude, int rate)
{
    return [=](std::int64_t frame, int) {
        return float(amplitude * std::sin(2 * std::numbers::pi * frequency * double(frame) / rate));
    };
}

TSignal Constant(std::initializer_list<float> values)
{
    // Copied because the initializer list's values do not outlive the call. Channels beyond the
    // last value repeat it, so {0.5} fills stereo too; an empty list gives silence.
    std::vector<float> v(values);
    return [v](std::int64_t, int channel) { return v.empty() ? 0.0f : v[std::min<std::size_t>(std::size_t(channel), v.size() - 1)]; };
}

QString FixtureExtension(TFixtureFormat format) { return QString::fromLatin1(InfoOf(format).Extension); }

// Returns false with a short reason in error, which may be null. A failure after the file was
// created leaves the unfinished file in place.
bool WriteAudioFixture(const QString& path, const TFixtureRecipe& recipe, QString* error)
{
    auto fail = [&](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    const TFormatInfo info = InfoOf(recipe.Format);
    const AVCodec* codec = avcodec_find_encoder_by_name(info.Encoder);
    if (!codec)
        return fail("encoder missing");
    TWriter w;
    const QByteArray file = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&w.Out, nullptr, info.Muxer, file.constData()) < 0)
        return fail("no muxer");
    w.Codec = avcodec_alloc_context3(codec);
    w.Codec->sample_rate = recipe.Rate;
    av_channel_layout_default(&w.Codec->ch_layout, recipe.Channels);
    w.Codec->sample_fmt = ChooseFormat(codec);
    if (w.Codec->sample_fmt == AV_SAMPLE_FMT_NONE)
        return fail("no usable sample format");
    w.Codec->bit_rate = info.BitRate;
    if (recipe.Format == TFixtureFormat::Mp3 && recipe.VariableRate) {
        // Selects encoding by quality instead of the bit rate set above.
        w.Codec->flags |= AV_CODEC_FLAG_QSCALE;
        w.Codec->global_quality = FF_QP2LAMBDA * 4;
    }
    w.Codec->time_base = AVRational{1, recipe.Rate};
    // Has to be set before avcodec_open2, because the encoder prepares its header data while
    // opening.
    if (w.Out->oformat->flags & AVFMT_GLOBALHEADER)
        w.Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.Codec, codec, nullptr) < 0)
        return fail("encoder refuses the settings");
    w.Stream = avformat_new_stream(w.Out, nullptr);
    // Copied only after opening, when the encoder has filled in its final parameters.
    avcodec_parameters_from_context(w.Stream->codecpar, w.Codec);
    w.Stream->time_base = AVRational{1, recipe.Rate};
    if (avio_open(&w.Out->pb, file.constData(), AVIO_FLAG_WRITE) < 0)
        return fail("cannot create the file");
    AVDictionary* muxerOptions = nullptr;
    if (recipe.Format == TFixtureFormat::Mp3 && !recipe.EncoderHeader)
        av_dict_set(&muxerOptions, "write_xing", "0", 0);
    const int header = avformat_write_header(w.Out, &muxerOptions);
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed on
    // success and on failure alike.
    av_dict_free(&muxerOptions);
    if (header < 0)
        return fail("cannot write the header");

    // PCM encoders report a frame size of 0 and take any length, so they get blocks of 1024: 2500
    // frames are sent as 1024, 1024 and 452.
    const bool variable = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || w.Codec->frame_size <= 0;
    const bool smallLast = codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
    const int frameSize = variable ? 1024 : w.Codec->frame_size;
    w.Frame = av_frame_alloc();
    w.Packet = av_packet_alloc();
    for (std::int64_t done = 0; done < recipe.Frames;) {
        const int count = int(std::min<std::int64_t>(frameSize, recipe.Frames - done));
        // The encoder may still hold the previous buffer, so each round allocates a new one.
        // Unreferencing also resets the fields, which is why format, layout and rate are set again
        // before av_frame_get_buffer needs them.
        av_frame_unref(w.Frame);
        w.Frame->format = w.Codec->sample_fmt;
        av_channel_layout_copy(&w.Frame->ch_layout, &w.Codec->ch_layout);
        w.Frame->sample_rate = recipe.Rate;
        // A short last frame is padded with silence where the encoder takes whole frames only.
        w.Frame->nb_samples = (variable || smallLast) ? count : frameSize;
        if (av_frame_get_buffer(w.Frame, 0) < 0)
            return fail("out of memory");
        Fill(w.Frame, recipe.Signal, done, count, recipe.Channels);
        // Counted in samples, matching the encoder's time base of 1/Rate.
        w.Frame->pts = done;
        if (avcodec_send_frame(w.Codec, w.Frame) < 0 || !w.Drain())
            return fail("encoding failed");
        done += count;
    }
    // A null frame tells the encoder that the input has ended, so it hands out the packets it held
    // back. They have to be written before the trailer.
    if (avcodec_send_frame(w.Codec, nullptr) < 0 || !w.Drain())
        return fail("encoding failed");
    if (av_write_trailer(w.Out) < 0)
        return fail("cannot finish the file");
    return true;
}

bool WriteNoiseFixture(const QString& path)
{
    // The fixed seed makes the bytes the same on each run.
    std::mt19937 generator(130);
    QByteArray bytes(8192, '\0');
    for (char& b : bytes)
        b = char(generator());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
