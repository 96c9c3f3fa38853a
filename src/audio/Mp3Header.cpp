/*
 * Locates the first run of MPEG audio frames in a byte array and reads bit rate, encoder and
 * length from headers alone. Both public queries take the same path: FirstFrame skips a leading
 * ID3v2 tag and finds the run, ParseMpegFrameHeader decodes its first header, FindEncoderHeader
 * looks inside that frame, and VariableRate decides from both. ReadMpaInfo then walks the
 * remaining frames for counts and rates. The functions share no state; a missing run gives an
 * empty optional. The path overloads read the whole file into memory first.
 */
#include "audio/Mp3Header.h"

#include <QFile>

#include <algorithm>
#include <cmath>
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
// MPEG-1 rates in Hz; ParseMpegFrameHeader halves them for MPEG-2 and quarters them for MPEG-2.5,
// so 44100 becomes 22050 or 11025.
constexpr int SampleRates[3] = {44100, 48000, 32000};

// Frames a run must hold before it counts as MPEG audio (fewer only when the file ends).
constexpr int RunFrames = 3;

// Gives the offset just behind a leading ID3v2 tag, or 0 without one. The result may lie beyond
// the data when the tag claims more bytes than there are; FirstFrame then finds no room for a
// header and reports -1.
qsizetype SkipId3v2(const QByteArray& data)
{
    if (data.size() < 10 || std::memcmp(data.constData(), "ID3", 3) != 0)
        return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(data.constData());
    // The four size bytes carry seven bits apiece, so a set top bit means this is no valid tag and
    // the search starts at byte 0.
    if ((b[6] | b[7] | b[8] | b[9]) & 0x80)
        return 0;
    // Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257. The size excludes the ten header bytes and the
    // optional ten-byte footer, so the audio starts at 267, or at 277 with a footer.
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
    // One matching sync can occur by chance in other bytes, so each frame's length must lead to
    // another valid header. Reaching the end exactly is accepted after at least one frame; a frame
    // cut off by the end rejects the run.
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
    return offset >= 0 && offset + 4 <= data.size() && std::memcmp(data.constData() + offset, tag, 4) == 0;
}

// Reads four bytes, most significant first, or gives nothing if they would pass the end. The cast
// to unsigned char keeps bytes from 0x80 up from being sign-extended into the higher bits.
std::optional<quint32> BigEndian32(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size())
        return std::nullopt;
    const auto byte = [&](qsizetype i) { return quint32(static_cast<unsigned char>(data[i])); };
    return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
}

// The first frame: the first sync after the tag where a run of frames starts; -1 when none.
qsizetype FirstFrame(const QByteArray& data)
{
    // The search moves on byte by byte, so stray bytes between the tag and the audio are
    // tolerated. An offset returned here has passed RunStartsAt, which is why callers dereference
    // the parsed header without a check.
    qsizetype first = SkipId3v2(data);
    while (first + 4 <= data.size() && !RunStartsAt(data, first))
        ++first;
    return first + 4 <= data.size() ? first : -1;
}

// The encoder's own header in the first frame: "Xing" (variable rate) or "Info" (constant) after
// the layer 3 side information with its optional fields and LAME tag, or "VBRI" 32 bytes after
// the frame header.
struct TEncoderHeader {
    qsizetype Xing = -1;
    qsizetype Vbri = -1;
    qsizetype LameTag = -1;
    std::optional<quint32> Frames;
    std::optional<quint32> Bytes;
};

TEncoderHeader FindEncoderHeader(const QByteArray& data, qsizetype first, const TMpegFrameHeader& h)
{
    TEncoderHeader e;
    // Side information length in bytes depends on version and channel count. For an MPEG-1 stereo
    // frame at offset 0 the tag is expected at 4 + 32 = 36, for MPEG-1 mono at 4 + 17 = 21.
    const qsizetype side = h.Version == 1 ? (h.Mono ? 17 : 32) : (h.Mono ? 9 : 17);
    const qsizetype xing = first + 4 + side;
    if (h.Layer == 3 && (HasTag(data, xing, "Xing") || HasTag(data, xing, "Info"))) {
        e.Xing = xing;
        // The flags tell which optional fields follow, and absent fields take no space. The cursor
        // must therefore advance in this order: frame count, byte count, 100-byte seek table,
        // 4-byte quality. With all four present the encoder tag starts 120 bytes after "Xing".
        // Flags that cannot be read count as 0.
        const quint32 flags = BigEndian32(data, xing + 4).value_or(0);
        qsizetype at = xing + 8;
        if (flags & 1) {
            e.Frames = BigEndian32(data, at);
            at += 4;
        }
        if (flags & 2) {
            e.Bytes = BigEndian32(data, at);
            at += 4;
        }
        // Ten bytes are required below, not nine, because LameMethod reads the byte after the
        // nine-character version without its own bounds check.
        at += (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
        // Encoders built on LAME write their tag here; FFmpeg's muxer names itself "Lavc"/"Lavf".
        if (at + 10 <= data.size() && (HasTag(data, at, "LAME") || HasTag(data, at, "Lavc") || HasTag(data, at, "Lavf")))
            e.LameTag = at;
    } else if (HasTag(data, first + 36, "VBRI")) {
        e.Vbri = first + 36;
        e.Bytes = BigEndian32(data, e.Vbri + 10);
        e.Frames = BigEndian32(data, e.Vbri + 14);
    }
    return e;
}

// The rate method of a LAME tag: the low four bits of the byte after the nine-character version.
int LameMethod(const QByteArray& data, const TEncoderHeader& e)
{
    return int(static_cast<unsigned char>(data[e.LameTag + 9]) & 0x0F);
}

// Decides in order of authority: the encoder's header first, then the frames themselves. The scan
// stops at the first rate that differs from the first frame's, so a constant-rate file without a
// header is walked to its end.
bool VariableRate(const QByteArray& data, qsizetype first, const TMpegFrameHeader& h, const TEncoderHeader& e)
{
    // A "Xing" header means a variable rate unless its LAME tag says the rate is constant.
    if (e.Xing >= 0 && HasTag(data, e.Xing, "Xing")) {
        if (e.LameTag >= 0) {
            // Methods 1 and 8 are the constant-rate ones and overrule "Xing". A method outside the
            // known values, such as 0, leaves the header's own meaning in force: variable.
            const int method = LameMethod(data, e);
            if (method == 1 || method == 8)
                return false;
            if ((method >= 2 && method <= 6) || method == 9)
                return true;
        }
        return true;
    }
    if (e.Xing >= 0)
        return false; // "Info": constant rate
    if (e.Vbri >= 0)
        return true;
    // Otherwise the frames tell: any two bit rates differ.
    for (qsizetype at = first; at + 4 <= data.size();) {
        const auto frame = ParseMpegFrameHeader(At(data, at), data.size() - at);
        if (!frame || frame->FrameLength == 0)
            break; // the end of the audio (a tag, padding) or damage
        if (frame->BitRate != h.BitRate)
            return true;
        at += frame->FrameLength;
    }
    return false;
}

QString LameMethodText(int method)
{
    switch (method) {
    case 1: return QStringLiteral("CBR");
    case 2: return QStringLiteral("ABR");
    case 3: case 4: case 5: case 6: return QStringLiteral("VBR");
    case 8: return QStringLiteral("CBR, 2 Durchgänge");
    case 9: return QStringLiteral("ABR, 2 Durchgänge");
    default: return QString();
    }
}

// Samples per channel in one frame. The factors in the frame length formula follow from it: 1152 /
// 8 = 144 and 576 / 8 = 72 bytes, and 384 / 8 = 48 bytes, or 12 slots of four, for layer 1.
int SamplesPerFrame(const TMpegFrameHeader& h)
{
    return h.Layer == 1 ? 384 : (h.Layer == 3 && h.Version != 1) ? 576 : 1152;
}

} // namespace

std::optional<TMpegFrameHeader> ParseMpegFrameHeader(const unsigned char* b, qsizetype size)
{
    if (size < 4 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = (b[1] >> 3) & 3, layerBits = (b[1] >> 1) & 3;
    const int rateIndex = b[2] >> 4, sampleIndex = (b[2] >> 2) & 3;
    // These are the reserved or invalid bit patterns. Rejecting them here also keeps the table
    // lookups below in range, since rate index 15 and sample index 3 have no entry.
    if (versionBits == 1 || layerBits == 0 || rateIndex == 15 || sampleIndex == 3)
        return std::nullopt;
    TMpegFrameHeader h;
    h.Version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.Layer = 4 - layerBits;
    // MPEG-1 has a row for each layer; the lower versions use row 3 for layer 1 and share row 4
    // between layers 2 and 3.
    const int table = h.Version == 1 ? h.Layer - 1 : h.Layer == 1 ? 3 : 4;
    h.BitRate = BitRates[table][rateIndex];
    h.SampleRate = SampleRates[sampleIndex] / (h.Version == 1 ? 1 : h.Version == 2 ? 2 : 4);
    h.Padding = (b[2] >> 1) & 1;
    h.ChannelMode = b[3] >> 6;
    h.Mono = h.ChannelMode == 3;
    // The bytes FF FB 90 00 mean MPEG-1 layer 3, 128 kbit/s, 44100 Hz: 144 * 128000 / 44100
    // truncates to 417 bytes, or 418 with padding. Layer 1 counts in four-byte slots, so
    // truncation and padding come before the multiplication by 4. The free format keeps length 0,
    // which the frame walks treat as a stop.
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
    const qsizetype first = FirstFrame(data);
    if (first < 0)
        return std::nullopt;
    const TMpegFrameHeader h = *ParseMpegFrameHeader(At(data, first), data.size() - first);
    return VariableRate(data, first, h, FindEncoderHeader(data, first, h));
}

std::optional<bool> IsVBRCoded(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return IsVBRCoded(file.readAll());
}

std::optional<TMpaInfo> ReadMpaInfo(const QByteArray& data)
{
    const qsizetype first = FirstFrame(data);
    if (first < 0)
        return std::nullopt;
    const TMpegFrameHeader h = *ParseMpegFrameHeader(At(data, first), data.size() - first);
    const TEncoderHeader e = FindEncoderHeader(data, first, h);
    TMpaInfo info;
    info.Version = h.Version == 1 ? QStringLiteral("MPEG 1") : h.Version == 2 ? QStringLiteral("MPEG 2") : QStringLiteral("MPEG 2.5");
    static const char* const layers[] = {"Layer I", "Layer II", "Layer III"};
    info.Layer = QString::fromLatin1(layers[h.Layer - 1]);
    static const char* const modes[] = {"Stereo", "Joint-Stereo", "Zweikanal", "Mono"};
    info.ChannelMode = QString::fromLatin1(modes[h.ChannelMode]);
    info.SampleRate = h.SampleRate;
    info.Vbr = VariableRate(data, first, h, e);
    info.Xing = e.Xing >= 0;
    info.Vbri = e.Vbri >= 0;
    info.Lame = e.LameTag >= 0;
    if (info.Lame) {
        // The version may be shorter than its nine-byte field, so it is cut at the first zero byte
        // and trimmed. An unknown rate method adds no bracketed text.
        const QByteArray raw = data.mid(e.LameTag, 9);
        const QString version = QString::fromLatin1(raw.left(raw.indexOf('\0') < 0 ? 9 : raw.indexOf('\0'))).trimmed();
        const QString method = LameMethodText(LameMethod(data, e));
        info.LameText = method.isEmpty() ? version : version + QStringLiteral(" (") + method + QLatin1Char(')');
        info.Encoder = version;
    } else {
        info.Encoder = info.Vbri ? QStringLiteral("Fraunhofer") : QStringLiteral("Unbekannt");
    }

    // The audio frames after the encoder's header frame: their count, bytes and lowest rate.
    quint64 frames = 0, bytes = 0;
    int lowest = 0, firstRate = 0;
    // The encoder's header frame holds no audio and may have a bit rate of its own, so the walk
    // begins behind it. A last frame cut off by the end of the data is not counted.
    for (qsizetype at = first + (info.Xing || info.Vbri ? h.FrameLength : 0); at + 4 <= data.size();) {
        const auto frame = ParseMpegFrameHeader(At(data, at), data.size() - at);
        if (!frame || frame->FrameLength == 0 || at + frame->FrameLength > data.size())
            break;
        ++frames;
        bytes += quint64(frame->FrameLength);
        lowest = lowest == 0 ? frame->BitRate : std::min(lowest, frame->BitRate);
        if (firstRate == 0)
            firstRate = frame->BitRate;
        at += frame->FrameLength;
    }
    // Totals stated by the encoder replace the counted ones; absent or zero totals leave the count
    // in place. The walk is needed either way for the lowest and first rates.
    if (e.Frames && *e.Frames > 0)
        frames = *e.Frames;
    if (e.Bytes && *e.Bytes > 0)
        bytes = *e.Bytes;
    info.Frames = quint32(std::min<quint64>(frames, 0xFFFFFFFFu));
    // 1000 frames of 1152 samples at 44100 Hz last 26.12 s and are stored as 26. With 500000
    // bytes, the mean rate below becomes 4000000 bits / 26.12 s, rounded to 153 kbps.
    const double seconds = double(frames) * SamplesPerFrame(h) / h.SampleRate;
    info.LengthSeconds = quint32(std::min(std::llround(seconds), 0xFFFFFFFFLL));
    const QString kbps = QStringLiteral(" kbps");
    if (info.Vbr) {
        const long long mean = seconds > 0 ? std::llround(double(bytes) * 8 / seconds / 1000) : 0;
        info.BitRate = QStringLiteral("min. ") + QString::number(lowest ? lowest : h.BitRate) + kbps +
                       QStringLiteral(", mittel ") + QString::number(mean) + kbps;
    } else {
        // The first audio frame's rate is preferred; the header frame's rate serves when no whole
        // frame follows it.
        info.BitRate = QString::number(firstRate ? firstRate : h.BitRate) + kbps;
    }
    return info;
}

std::optional<TMpaInfo> ReadMpaInfo(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ReadMpaInfo(file.readAll());
}
