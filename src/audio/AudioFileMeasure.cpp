#include "audio/AudioFileMeasure.h"

#include "app/MediaFileNames.h"
#include "audio/Mp3Header.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

struct TFormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct TCodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct TPacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct TFrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct TSwrFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

// Collects the samples of a decoded stream (packed floats) into 20 ms readings.
class TLevelCollector {
public:
    TLevelCollector(int rate, int channels)
        : channels_(channels), window_(std::max<qint64>(1, qint64(rate) / WaveFormReadingsPerSecond)), rate_(rate)
    {
    }

    void Add(const float* samples, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            const float* frame = samples + qint64(i) * channels_;
            left_ = std::max(left_, std::fabs(frame[0]));
            right_ = std::max(right_, std::fabs(frame[channels_ > 1 ? 1 : 0]));
            if (++inWindow_ == window_)
                Flush();
        }
        frames_ += frames;
    }

    TAudioLevels Finish()
    {
        if (inWindow_ > 0)
            Flush();
        levels_.Seconds = rate_ > 0 ? double(frames_) / rate_ : 0.0;
        return std::move(levels_);
    }

    double Seconds() const { return rate_ > 0 ? double(frames_) / rate_ : 0.0; }

private:
    static quint16 Scale(float v) { return quint16(std::min(32768.0f, std::round(v * 32768.0f))); }
    void Flush()
    {
        const quint16 l = Scale(left_), r = Scale(right_);
        levels_.Left << l;
        levels_.Right << r;
        levels_.Peak = std::max({levels_.Peak, l, r});
        left_ = right_ = 0;
        inWindow_ = 0;
    }

    const int channels_;
    const qint64 window_;
    const int rate_;
    qint64 inWindow_ = 0, frames_ = 0;
    float left_ = 0, right_ = 0;
    TAudioLevels levels_;
};

} // namespace

std::optional<TAudioLevels> MeasureAudioFile(const QString& path,
                                             const std::function<void(double done, double total)>& progress)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    std::unique_ptr<AVFormatContext, TFormatCloser> format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return std::nullopt;
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return std::nullopt;
    std::unique_ptr<AVCodecContext, TCodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return std::nullopt;
    const int rate = decoder->sample_rate;
    const int channels = decoder->ch_layout.nb_channels;
    if (rate <= 0 || channels <= 0)
        return std::nullopt;

    // The decoder's samples as packed floats, same rate and channels.
    SwrContext* rawSwr = nullptr;
    if (swr_alloc_set_opts2(&rawSwr, &decoder->ch_layout, AV_SAMPLE_FMT_FLT, rate, &decoder->ch_layout,
                            decoder->sample_fmt, rate, 0, nullptr) < 0)
        return std::nullopt;
    std::unique_ptr<SwrContext, TSwrFreer> swr(rawSwr);
    if (swr_init(swr.get()) < 0)
        return std::nullopt;

    const double total = format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0.0;
    TLevelCollector collector(rate, channels);
    std::vector<float> buffer;
    std::unique_ptr<AVPacket, TPacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, TFrameFreer> frame(av_frame_alloc());
    auto convert = [&](const AVFrame* f) {
        const int room = swr_get_out_samples(swr.get(), f ? f->nb_samples : 0);
        if (room <= 0)
            return;
        buffer.resize(size_t(room) * size_t(channels));
        uint8_t* out = reinterpret_cast<uint8_t*>(buffer.data());
        const int got = swr_convert(swr.get(), &out, room, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr,
                                    f ? f->nb_samples : 0);
        if (got > 0)
            collector.Add(buffer.data(), got);
    };
    auto drain = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            convert(frame.get());
            av_frame_unref(frame.get());
        }
    };
    int lastReported = -1;
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            drain();
        av_packet_unref(packet.get());
        if (progress && total > 0 && int(collector.Seconds()) != lastReported) {
            lastReported = int(collector.Seconds());
            progress(collector.Seconds(), total);
        }
    }
    avcodec_send_packet(decoder.get(), nullptr);
    drain();
    convert(nullptr);
    return collector.Finish();
}

double PeakLevelDb(quint16 peak)
{
    const double p = std::min<double>(peak, 32767);
    return p > 0 ? 20.0 * std::log10(p / 32767.0) : 0.0;
}

TWaveFormCache WaveFormCacheOf(const TAudioLevels& levels)
{
    const qsizetype n = qsizetype(std::ceil(levels.Seconds * WaveFormReadingsPerSecond - 1e-9));
    TWaveFormCache cache;
    cache.Left = levels.Left.mid(0, n);
    cache.Right = levels.Right.mid(0, n);
    cache.Left.resize(n);
    cache.Right.resize(n);
    cache.Peak = std::min<quint16>(levels.Peak, 32767);
    return cache;
}

const TAudioLevels* TAudioFileMeasure::Measure(const QString& fileName,
                                               const std::function<void(double, double)>& progress)
{
    const QFileInfo info(fileName);
    const qint64 size = info.size();
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    if (last_ && last_->Path == fileName && last_->Size == size && last_->ModifiedMs == modified)
        return &last_->Levels;
    last_.reset();
    std::optional<TAudioLevels> levels = MeasureAudioFile(fileName, progress);
    if (!levels)
        return nullptr;
    last_ = TLast{fileName, size, modified, std::move(*levels)};
    return &last_->Levels;
}

std::optional<double> TAudioFileMeasure::GetAudioFileLength(const QString& fileName)
{
    const TAudioLevels* levels = Measure(fileName);
    return levels ? std::optional<double>(levels->Seconds - 0.1) : std::nullopt;
}

std::optional<double> TAudioFileMeasure::GetAudioFileLevel(const QString& fileName)
{
    const TAudioLevels* levels = Measure(fileName);
    return levels ? std::optional<double>(PeakLevelDb(levels->Peak)) : std::nullopt;
}

std::optional<double> TAudioFileMeasure::CreateWaveFormFile(const QString& fileName, int batch, int total)
{
    QString text = QStringLiteral("Erzeuge Audio-Kurve ...");
    if (batch > 0)
        text += QStringLiteral(" ( ") + QString::number(batch) + QStringLiteral(" / ") + QString::number(total) +
                QStringLiteral(" )");
    if (Progress)
        Progress(text, 0);
    const TAudioLevels* levels = Measure(fileName, [&](double done, double length) {
        if (Progress)
            Progress(text, int(std::lround(std::min(1.0, done / length) * 100)));
    });
    std::optional<double> result;
    const QString cacheName = WaveFormCacheName(fileName);
    if (levels && !cacheName.isEmpty()) {
        const QByteArray bytes = WaveFormCacheBytes(WaveFormCacheOf(*levels));
        QSaveFile cache(cacheName);
        if (cache.open(QIODevice::WriteOnly) && cache.write(bytes) == bytes.size() && cache.commit())
            result = PeakLevelDb(levels->Peak);
    }
    if (Progress)
        Progress(text, 100);
    return result;
}

std::optional<bool> TAudioFileMeasure::IsVBRCoded(const QString& fileName)
{
    return ::IsVBRCoded(fileName);
}
