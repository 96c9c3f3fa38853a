// Writing the waveform cache of a 60-minute stereo MP3 against decoding the same file to packed
// 32-bit float and throwing the samples away (what `ffmpeg -i <file> -f f32le - > /dev/null`
// does, here straight through the FFmpeg libraries, so no command-line program is needed).
// Best of three runs each, wall and CPU time, and the ratio writer / decode. Aim: at most 1.0x.

#include "BenchAim.h"
#include "AudioFixtures.h"
#include "BenchTiming.h"
#include "app/MediaFileNames.h"
#include "audio/WaveFormWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

constexpr int Minutes = 60;

// Decodes every frame of the file's first audio stream and converts it to packed float at its
// own rate and channels; the number of frames, -1 on failure.
long long DecodeToFloat(const QString& path)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    long long frames = -1;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<float> out;
    const AVCodec* decoder = nullptr;
    const int index = avformat_find_stream_info(format, nullptr) < 0
                          ? -1
                          : av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (index >= 0 && (codec = avcodec_alloc_context3(decoder)) &&
        avcodec_parameters_to_context(codec, format->streams[index]->codecpar) >= 0 &&
        avcodec_open2(codec, decoder, nullptr) >= 0 &&
        swr_alloc_set_opts2(&swr, &codec->ch_layout, AV_SAMPLE_FMT_FLT, codec->sample_rate, &codec->ch_layout,
                            codec->sample_fmt, codec->sample_rate, 0, nullptr) >= 0 &&
        swr_init(swr) >= 0) {
        frames = 0;
        const int channels = codec->ch_layout.nb_channels;
        auto drain = [&] {
            while (avcodec_receive_frame(codec, frame) >= 0) {
                out.resize(std::size_t(frame->nb_samples) * channels);
                auto* dst = reinterpret_cast<uint8_t*>(out.data());
                const int n = swr_convert(swr, &dst, frame->nb_samples,
                                          const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                if (n > 0)
                    frames += n;
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0)
                drain();
            av_packet_unref(packet);
        }
        avcodec_send_packet(codec, nullptr);
        drain();
    }
    swr_free(&swr);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return frames;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR); // the MP3 decoder's notes on the encoder's padding
    QTemporaryDir dir;
    const QString mp3 = dir.filePath(QStringLiteral("concert.mp3"));
    std::printf("waveform cache writer, %d-minute stereo MP3 (44.1 kHz):\n", Minutes);
    std::fflush(stdout);
    // A tone whose loudness rises and falls, so the readings differ from column to column.
    const TSignal signal = [tone = Sine(440, 1.0)](std::int64_t frame, int channel) {
        const double swell = 0.2 + 0.7 * double((frame / 4410) % 100) / 100.0;
        return float(swell * tone(frame, channel));
    };
    QString error;
    if (!WriteAudioFixture(mp3, TFixtureRecipe{TFixtureFormat::Mp3, 2, 44100, std::int64_t(Minutes) * 60 * 44100, signal},
                           &error)) {
        std::fprintf(stderr, "cannot write the MP3: %s\n", qPrintable(error));
        return 1;
    }

    long long decoded = 0;
    double decodeCpu = 1e100;
    const double decodeWall = BestOfRuns(3, [&] {
        const double cpu = CpuMsNow();
        decoded = DecodeToFloat(mp3);
        decodeCpu = std::min(decodeCpu, CpuMsNow() - cpu);
    });
    if (decoded <= 0) {
        std::fprintf(stderr, "cannot decode the MP3\n");
        return 1;
    }

    TWaveFormWriter writer;
    writer.ReportError = [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); };
    bool written = true;
    double writeCpu = 1e100;
    const double writeWall = BestOfRuns(3, [&] {
        QFile::remove(WaveFormCacheName(mp3));
        const double cpu = CpuMsNow();
        written = written && writer.Write(mp3).has_value();
        writeCpu = std::min(writeCpu, CpuMsNow() - cpu);
    });
    if (!written || !QFile::exists(WaveFormCacheName(mp3))) {
        std::fprintf(stderr, "the writer wrote no cache\n");
        return 1;
    }

    std::printf("  decode to f32 (FFmpeg libraries): %8.1f ms wall, %8.1f ms CPU (%lld frames)\n", decodeWall,
                decodeCpu, decoded);
    std::printf("  cache writer:                     %8.1f ms wall, %8.1f ms CPU (%lld bytes)\n", writeWall,
                writeCpu, QFile(WaveFormCacheName(mp3)).size());
    std::printf("  ratio writer / decode: %.2fx wall, %.2fx CPU (aim: at most 1.0x)\n", writeWall / decodeWall,
                writeCpu / decodeCpu);
    ReportAim(BenchText("waveform cache writer %.2fx the decode's wall time", writeWall / decodeWall), "at most 1.0x",
              writeWall <= decodeWall);
    return 0;
}
