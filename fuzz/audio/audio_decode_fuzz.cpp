// libFuzzer target of the audio decoder: any bytes, opened as each of the program's seven file
// types, are either refused or decoded to their end, with a seek back into the middle.

#include "audio/AudioDecoder.h"
#include "audio/AudioLevel.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace {

// Bounds the work of one input: a few bytes of PCM or Vorbis can stand for many frames.
constexpr std::int64_t MaxFrames = 1 << 20;

void Decode(const QByteArray& bytes, const char* name)
{
    std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::OpenBytes(bytes, QString::fromLatin1(name));
    if (!decoder)
        return;
    const int channels = decoder->Channels();
    if (channels < 1 || channels > 2 || decoder->SampleRate() <= 0)
        __builtin_trap();
    std::vector<float> block(4096 * std::size_t(channels));
    std::int64_t frames = 0;
    while (frames < MaxFrames) {
        const std::int64_t got = decoder->Read(block.data(), 4096);
        if (got < 0 || got > 4096)
            __builtin_trap();
        if (got == 0)
            break;
        (void)PackLevel(PeakOf(block.data(), got, channels));
        frames += got;
    }
    if (frames < MaxFrames && !decoder->AtEnd())
        __builtin_trap();
    if (decoder->Seek(frames / 2))
        decoder->Read(block.data(), 1024);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* name : {"f.mp1", "f.mp2", "f.mp3", "f.ogg", "f.wav", "f.aiff", "f.wma"})
        Decode(bytes, name);
    return 0;
}
