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
    const unsigned char header[4] = {0xFF, 0xFB, static_cast<unsigned char>(rateIndex << 4),
                                     static_cast<unsigned char>(mono ? 0xC0 : 0x00)};
    const auto h = ParseMpegFrameHeader(header, 4);
    EXPECT_TRUE(h);
    QByteArray frame(h ? h->FrameLength : 4, '\0');
    std::copy(header, header + 4, frame.begin());
    if (tag)
        frame.replace(tagOffset >= 0 ? tagOffset : 4 + (mono ? 17 : 32), 4, tag);
    return frame;
}

QByteArray Frames(int count, int rateIndex) { return Frame(rateIndex).repeated(count); }

// A "Xing" header with every field present, then a LAME tag of the encoder and rate method.
QByteArray XingWithLameTag(const char* encoder, int method)
{
    QByteArray frame = Frame(9, false, "Xing");
    frame[36 + 7] = 0x0F;
    const int tag = 36 + 8 + 4 + 4 + 100 + 4;
    frame.replace(tag, 9, QByteArray(encoder).leftJustified(9, '.'));
    frame[tag + 9] = char(0x10 | method);
    return frame;
}

QByteArray Id3(int size) { return QByteArray("ID3\x03\x00\x00\x00\x00", 8) + char(size >> 7) + char(size & 0x7F) + QByteArray(size, 'x'); }

} // namespace

TEST(Mp3Header, FrameHeadersGiveTheirLengths)
{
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
    EXPECT_FALSE(ParseMpegFrameHeader(cases[0].Bytes, 3));
}

TEST(Mp3Header, VariableBitRatesAreFoundAsATable)
{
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
