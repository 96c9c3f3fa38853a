#include "audio/Mp3Header.h"

#include <QFile>

#include <cstring>

namespace {

// kbit/s by bit-rate index (1..14): MPEG-1 layers 1, 2, 3; MPEG-2/2.5 layer 1; layers 2 and 3.
constexpr int BitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
constexpr int SampleRates[3] = {44100, 48000, 32000};

// Frames a run must hold before it counts as MPEG audio (fewer only when the file ends).
constexpr int RunFrames = 3;

qsizetype SkipId3v2(const QByteArray& data)
{
    if (data.size() < 10 || std::memcmp(data.constData(), "ID3", 3) != 0)
        return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(data.constData());
    if ((b[6] | b[7] | b[8] | b[9]) & 0x80)
        return 0;
    const qsizetype size = (qsizetype(b[6]) << 21) | (qsizetype(b[7]) << 14) | (qsizetype(b[8]) << 7) | b[9];
    const qsizetype footer = (b[5] & 0x10) ? 10 : 0;
    return 10 + size + footer;
}

const unsigned char* At(const QByteArray& data, qsizetype offset)
{
    return reinterpret_cast<const unsigned char*>(data.constData()) + offset;
}

// A run of whole frames of a known length starts at the offset: RunFrames of them, or fewer
// that end exactly where the data ends.
bool RunStartsAt(const QByteArray& data, qsizetype offset)
{
    for (int i = 0; i < RunFrames; ++i) {
        if (offset == data.size())
            return i > 0;
        const auto h = ParseMpegFrameHeader(At(data, offset), data.size() - offset);
        if (!h || h->FrameLength == 0 || offset + h->FrameLength > data.size())
            return false;
        offset += h->FrameLength;
    }
    return true;
}

bool HasTag(const QByteArray& data, qsizetype offset, const char* tag)
{
    return offset + 4 <= data.size() && std::memcmp(data.constData() + offset, tag, 4) == 0;
}

// The rate mode an encoder's LAME tag states behind its "Xing" header at `header`: the low four
// bits of the byte after the nine-character encoder version (1 and 8 constant rate, 2 to 6 and
// 9 average or variable). Nothing without a tag of a LAME-based encoder.
std::optional<bool> LameTagVariable(const QByteArray& data, qsizetype header)
{
    if (header + 8 > data.size())
        return std::nullopt;
    const auto byte = [&](qsizetype at) { return quint32(static_cast<unsigned char>(data[at])); };
    const quint32 flags = byte(header + 4) << 24 | byte(header + 5) << 16 | byte(header + 6) << 8 | byte(header + 7);
    const qsizetype tag = header + 8 + (flags & 1 ? 4 : 0) + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) +
                          (flags & 8 ? 4 : 0);
    if (tag + 10 > data.size())
        return std::nullopt;
    if (!HasTag(data, tag, "LAME") && !HasTag(data, tag, "Lavc") && !HasTag(data, tag, "Lavf"))
        return std::nullopt;
    const int method = int(byte(tag + 9) & 0x0F);
    if (method == 1 || method == 8)
        return false;
    if ((method >= 2 && method <= 6) || method == 9)
        return true;
    return std::nullopt;
}

} // namespace

std::optional<TMpegFrameHeader> ParseMpegFrameHeader(const unsigned char* b, qsizetype size)
{
    if (size < 4 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = (b[1] >> 3) & 3, layerBits = (b[1] >> 1) & 3;
    const int rateIndex = b[2] >> 4, sampleIndex = (b[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || rateIndex == 15 || sampleIndex == 3)
        return std::nullopt;
    TMpegFrameHeader h;
    h.Version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.Layer = 4 - layerBits;
    const int table = h.Version == 1 ? h.Layer - 1 : h.Layer == 1 ? 3 : 4;
    h.BitRate = BitRates[table][rateIndex];
    h.SampleRate = SampleRates[sampleIndex] / (h.Version == 1 ? 1 : h.Version == 2 ? 2 : 4);
    h.Padding = (b[2] >> 1) & 1;
    h.Mono = (b[3] >> 6) == 3;
    if (h.BitRate > 0) {
        const int bits = h.BitRate * 1000;
        if (h.Layer == 1)
            h.FrameLength = (12 * bits / h.SampleRate + (h.Padding ? 1 : 0)) * 4;
        else
            h.FrameLength = (h.Layer == 3 && h.Version != 1 ? 72 : 144) * bits / h.SampleRate + (h.Padding ? 1 : 0);
    }
    return h;
}

std::optional<bool> IsVBRCoded(const QByteArray& data)
{
    // The first frame: the first sync after the tag where a run of frames starts.
    qsizetype first = SkipId3v2(data);
    while (first + 4 <= data.size() && !RunStartsAt(data, first))
        ++first;
    if (first + 4 > data.size())
        return std::nullopt;
    const TMpegFrameHeader h = *ParseMpegFrameHeader(At(data, first), data.size() - first);
    // The encoder's own header sits in the first frame, after the layer 3 side information.
    const qsizetype side = h.Version == 1 ? (h.Mono ? 17 : 32) : (h.Mono ? 9 : 17);
    // A "Xing" header means a variable rate unless its LAME tag says the rate is constant.
    if (h.Layer == 3 && HasTag(data, first + 4 + side, "Xing"))
        return LameTagVariable(data, first + 4 + side).value_or(true);
    if (h.Layer == 3 && HasTag(data, first + 4 + side, "Info"))
        return false;
    if (HasTag(data, first + 36, "VBRI"))
        return true;
    // Otherwise the frames tell: any two bit rates differ.
    for (qsizetype at = first; at + 4 <= data.size();) {
        const auto frame = ParseMpegFrameHeader(At(data, at), data.size() - at);
        if (!frame || frame->FrameLength == 0)
            break;  // the end of the audio (a tag, padding) or damage
        if (frame->BitRate != h.BitRate)
            return true;
        at += frame->FrameLength;
    }
    return false;
}

std::optional<bool> IsVBRCoded(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return IsVBRCoded(file.readAll());
}
