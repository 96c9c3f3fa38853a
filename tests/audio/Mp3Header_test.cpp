// The variable-bit-rate test reads MPEG frame headers: frames built here byte by byte.

#include "audio/Mp3Header.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <array>

namespace {

// One MPEG-1 layer 3 frame at 44.1 kHz of the bit rate index (9: 128 kbit/s, 10: 160 kbit/s),
// stereo or mono, padded with zeros to its length, with `tag` where the encoder's header goes.
QByteArray Frame(int rateIndex, bool mono = false, const char* tag = nullptr, int tagOffset = -1)
{
    // The bit rate index fills the upper half of the third byte; the lower half stays 0, which
    // means 44.1 kHz and no padding byte, so index 9 gives 0x90. The top two bits of the last byte
    // hold the channel mode, 0xC0 for mono.
    const unsigned char header[4] = {0xFF, 0xFB, static_cast<unsigned char>(rateIndex << 4),
                                     static_cast<unsigned char>(mono ? 0xC0 : 0x00)};
    // The length comes from the parser under test, so the frames built here rest on it;
    // FrameHeadersGiveTheirLengths checks it against written numbers.
    const auto h = ParseMpegFrameHeader(header, 4);
    EXPECT_TRUE(h);
    // Without a parsed header the array still gets 4 bytes, so the copy below stays inside it.
    QByteArray frame(h ? h->FrameLength : 4, '\0');
    std::copy(header, header + 4, frame.begin());
    // The encoder's header follows the 4 header bytes and the side information, 32 bytes in stereo
    // and 17 in mono: offset 36 or 21. A negative offset picks that place. Four bytes replace
    // four, so the frame keeps its length.
    if (tag)
        frame.replace(tagOffset >= 0 ? tagOffset : 4 + (mono ? 17 : 32), 4, tag);
    return frame;
}

QByteArray Frames(int count, int rateIndex) { return Frame(rateIndex).repeated(count); }

// A "Xing" header with every field present, then a LAME tag of the encoder and rate method.
QByteArray XingWithLameTag(const char* encoder, int method)
{
    QByteArray frame = Frame(9, false, "Xing");
    // The last byte of the big-endian flags field behind the letters "Xing"; its four low bits
    // announce the frame count, byte count, seek table and quality.
    frame[36 + 7] = 0x0F;
    // Skips letters and flags (8), frame count (4), byte count (4), seek table (100) and quality
    // (4): 156, well inside the 417 bytes of the frame.
    const int tag = 36 + 8 + 4 + 4 + 100 + 4;
    // The encoder field has exactly 9 bytes, so "GOGO1.00" gets one dot. A longer name would shift
    // the bytes behind it.
    frame.replace(tag, 9, QByteArray(encoder).leftJustified(9, '.'));
    // The low half of this byte holds the rate method: method 4 is stored as 0x14.
    frame[tag + 9] = char(0x10 | method);
    return frame;
}

// The size is stored with 7 bits to a byte: 300 becomes 2 and 44 (2 * 128 + 44), and two bytes
// reach 16383. It leaves out the tag's own 10 header bytes. The explicit 8 keeps the literal's
// zero bytes.
QByteArray Id3(int size) { return QByteArray("ID3\x03\x00\x00\x00\x00", 8) + char(size >> 7) + char(size & 0x7F) + QByteArray(size, 'x'); }

} // namespace

TEST(Mp3Header, FrameHeadersGiveTheirLengths)
{
    // Lengths round down: 144 * 128000 / 44100 = 417.96 gives 417, and the padding bit adds one
    // byte. Layer 1 counts in slots of 4 bytes, so it rounds before the factor 4: 8 slots, 32
    // bytes. Version 25 stands for MPEG 2.5.
    const struct {
        unsigned char Bytes[4];
        int Version, Layer, BitRate, SampleRate, Length;
    } cases[] = {
        {{0xFF, 0xFB, 0x90, 0x00}, 1, 3, 128, 44100, 417},
        {{0xFF, 0xFB, 0x92, 0x00}, 1, 3, 128, 44100, 418},  // padded
        {{0xFF, 0xFD, 0x94, 0x00}, 1, 2, 160, 48000, 480},
        {{0xFF, 0xFF, 0x10, 0x00}, 1, 1, 32, 44100, 32 * 12 * 1000 / 44100 * 4},
        {{0xFF, 0xF3, 0x80, 0x00}, 2, 3, 64, 22050, 72 * 64000 / 22050},
        {{0xFF, 0xE3, 0x80, 0x00}, 25, 3, 64, 11025, 72 * 64000 / 11025},
    };
    for (const auto& c : cases) {
        const auto h = ParseMpegFrameHeader(c.Bytes, 4);
        ASSERT_TRUE(h) << c.Length;
        EXPECT_EQ(h->Version, c.Version);
        EXPECT_EQ(h->Layer, c.Layer);
        EXPECT_EQ(h->BitRate, c.BitRate);
        EXPECT_EQ(h->SampleRate, c.SampleRate);
        EXPECT_EQ(h->FrameLength, c.Length);
    }
    // No sync, the reserved version, layer, bit rate and sample rate.
    for (const auto& bad : {std::array<unsigned char, 4>{0xFE, 0xFB, 0x90, 0x00}, {0xFF, 0xEB, 0x90, 0x00},
                            {0xFF, 0xF9, 0x90, 0x00}, {0xFF, 0xFB, 0xF0, 0x00}, {0xFF, 0xFB, 0x9C, 0x00}})
        EXPECT_FALSE(ParseMpegFrameHeader(bad.data(), 4));
    // The same bytes parse above with a length of 4, so it is the missing fourth byte that must
    // refuse them.
    EXPECT_FALSE(ParseMpegFrameHeader(cases[0].Bytes, 3));
}

TEST(Mp3Header, VariableBitRatesAreFoundAsATable)
{
    // An empty result means that no frames were found, false that the rate is constant. The
    // garbage starts with FF FB 20, itself a plausible header of a 130 byte frame; no header
    // follows 130 bytes on, so the search must go on. The Info frame has 128 kbit/s before frames
    // of 160: comparing it with them would give true, so its header must decide.
    const struct {
        const char* Case;
        QByteArray Data;
        std::optional<bool> Vbr;
    } cases[] = {
        {"constant frames", Frames(20, 9), false},
        {"behind a tag", Id3(300) + Frames(20, 9), false},
        {"after garbage", QByteArray("\xFF\xFB junk") + Frames(20, 9), false},
        {"differing frames", Frames(10, 9) + Frames(1, 10) + Frames(10, 9), true},
        {"a Xing header", Frame(9, false, "Xing") + Frames(10, 9), true},
        {"a mono Xing header", Frame(9, true, "Xing") + Frames(10, 9), true},
        {"an Info header", Frame(9, false, "Info") + Frames(10, 10), false},
        {"a VBRI header", Frame(9, false, "VBRI", 36) + Frames(10, 9), true},
        {"a Xing header with a LAME tag of constant rate", XingWithLameTag("LAME3.100", 1) + Frames(10, 9), false},
        {"... of two-pass constant rate", XingWithLameTag("Lavc59.37", 8) + Frames(10, 9), false},
        {"... of average rate", XingWithLameTag("LAME3.100", 2) + Frames(10, 9), true},
        {"... of variable rate", XingWithLameTag("LAME3.100", 4) + Frames(10, 9), true},
        {"... of another encoder", XingWithLameTag("GOGO1.00", 1) + Frames(10, 9), true},
        {"an ID3v1 tag at the end", Frames(5, 9) + QByteArray("TAG") + QByteArray(125, ' '), false},
        {"no frames", QByteArray("RIFF....WAVEfmt "), std::nullopt},
        {"a lone header", QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(100, 'z'), std::nullopt},
        {"nothing", QByteArray(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsVBRCoded(c.Data), c.Vbr) << c.Case;
    EXPECT_FALSE(IsVBRCoded(QStringLiteral("/no/such/file.mp3")));
}

namespace {

// A "Xing" header whose frame count says `frames`, with a LAME tag of the encoder and method.
QByteArray XingCounting(quint32 frames, const char* encoder, int method)
{
    QByteArray frame = XingWithLameTag(encoder, method);
    // The count lies at 36 + 8, most significant byte first: 1000 is written as 00 00 03 E8.
    for (int i = 0; i < 4; ++i)
        frame[44 + i] = char(frames >> (24 - 8 * i));
    return frame;
}

} // namespace

TEST(Mp3Header, HeaderDataAreReadAsATable)
{
    // Seconds round to the nearest: at 1152 samples a frame, 100 frames last 2.61 s and give 3, 10
    // frames 0.26 s and give 0. A header's count wins over the frames present: 1000 stays although
    // 10 follow, which pulls the mean down to 1 kbps. Where the count is 0 the frames are counted
    // without the one carrying the header, 10 of 11.
    const struct {
        const char* Case;
        QByteArray Data;
        const char* Mode;
        bool Vbr, Xing, Vbri, Lame;
        const char* LameText;
        const char* Encoder;
        const char* BitRate;
        quint32 Frames;
        quint32 Seconds;
    } cases[] = {
        {"constant rate, no header", Frames(100, 9), "Stereo", false, false, false, false, "", "Unbekannt", "128 kbps", 100, 3},
        {"after an ID3v2 tag, mono", Id3(300) + Frame(10, true).repeated(4), "Mono", false, false, false, false, "",
         "Unbekannt", "160 kbps", 4, 0},
        {"rates that differ", Frames(5, 9) + Frames(5, 10), "Stereo", true, false, false, false, "", "Unbekannt",
         "min. 128 kbps, mittel 144 kbps", 10, 0},
        {"a Xing header with a LAME tag of variable rate", XingCounting(1000, "LAME3.100", 4) + Frames(10, 9), "Stereo",
         true, true, false, true, "LAME3.100 (VBR)", "LAME3.100", "min. 128 kbps, mittel 1 kbps", 1000, 26},
        {"a Xing header with a LAME tag of constant rate", XingCounting(0, "Lavc59.37", 1) + Frames(10, 9), "Stereo",
         false, true, false, true, "Lavc59.37 (CBR)", "Lavc59.37", "128 kbps", 10, 0},
        {"a VBRI header", Frame(9, false, "VBRI", 36) + Frames(10, 9), "Stereo", true, false, true, false, "", "Fraunhofer",
         "min. 128 kbps, mittel 128 kbps", 10, 0},
    };
    for (const auto& c : cases) {
        const std::optional<TMpaInfo> info = ReadMpaInfo(c.Data);
        ASSERT_TRUE(info) << c.Case;
        EXPECT_EQ(info->Version, QStringLiteral("MPEG 1")) << c.Case;
        EXPECT_EQ(info->Layer, QStringLiteral("Layer III")) << c.Case;
        EXPECT_EQ(info->ChannelMode, QString::fromLatin1(c.Mode)) << c.Case;
        EXPECT_EQ(info->SampleRate, 44100) << c.Case;
        EXPECT_EQ(info->Vbr, c.Vbr) << c.Case;
        // Both functions must give the same answer for the same data.
        EXPECT_EQ(IsVBRCoded(c.Data), c.Vbr) << c.Case;
        EXPECT_EQ(info->Xing, c.Xing) << c.Case;
        EXPECT_EQ(info->Vbri, c.Vbri) << c.Case;
        EXPECT_EQ(info->Lame, c.Lame) << c.Case;
        EXPECT_EQ(info->LameText, QString::fromLatin1(c.LameText)) << c.Case;
        EXPECT_EQ(info->Encoder, QString::fromLatin1(c.Encoder)) << c.Case;
        EXPECT_EQ(info->BitRate, QString::fromLatin1(c.BitRate)) << c.Case;
        EXPECT_EQ(info->Frames, c.Frames) << c.Case;
        EXPECT_EQ(info->LengthSeconds, c.Seconds) << c.Case;
    }
}

TEST(Mp3Header, DamagedDataGiveNoHeaderData)
{
    // Frames of 417 bytes: the cut below leaves one whole frame and 10 bytes of the next, too
    // little for an answer. The cut ID3v2 tag announces 110 bytes but has 60, so skipping it lands
    // behind the header of the frame that follows.
    const QByteArray whole = Frames(3, 9);
    const struct {
        const char* Case;
        QByteArray Data;
    } cases[] = {
        {"nothing", QByteArray()},
        {"a frame cut short", whole.left(whole.size() / 3 + 10)},
        {"text", QByteArray("not an mp3 file at all").repeated(50)},
        {"an ID3v2 tag larger than the file", Id3(100).left(60) + Frame(9)},
        // A Xing header whose fields run past the end of the data.
        {"a header frame cut in its LAME tag", XingWithLameTag("LAME3.100", 4).left(150)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ReadMpaInfo(c.Data)) << c.Case;
    EXPECT_FALSE(ReadMpaInfo(QStringLiteral("/no/such/file.mp3")));
}
