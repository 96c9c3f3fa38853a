/*
 * Builds an animated GIF in memory and saves it in one go. The frames are first scanned for a
 * shared palette; its colours also fill a lookup table, and an empty table later tells Indexes to
 * use the colour cube instead. After the header, palette and loop block, each frame is turned into
 * palette indexes, compressed by EncodeLzw and cut into blocks by TCodeWriter. Input that cannot
 * be encoded gives an empty array, which WriteAnimatedGif reports as failure before it touches the
 * target file.
 */
#include "app/GifWriter.h"

#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

void PutWord(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// The colours of all frames, or an empty list when there are more than 256.
QVector<QRgb> ExactPalette(const std::vector<QImage>& frames)
{
    QHash<QRgb, int> seen;
    QVector<QRgb> palette;
    for (const QImage& frame : frames) {
        const QImage image = frame.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // The top byte is forced to opaque here and in Indexes, so that equal colours give
                // equal keys in both passes.
                const QRgb c = line[x] | 0xff000000u;
                if (seen.contains(c))
                    continue;
                // This is the 257th colour. The empty list means "too many", as a frame with
                // pixels has at least one colour.
                if (palette.size() == 256)
                    return {};
                seen.insert(c, int(palette.size()));
                palette.append(c);
            }
        }
    }
    return palette;
}

// 6 x 7 x 6 levels of red, green and blue: 252 colours.
QVector<QRgb> ColourCube()
{
    QVector<QRgb> palette;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b)
                palette.append(qRgb(r * 255 / 5, g * 255 / 6, b * 255 / 5));
    return palette;
}

// The nearest colour of the cube.
int CubeIndex(QRgb c)
{
    // Adding 127 rounds to the nearest level: red 200 gives 1127 / 255 = 4, which stands for 204.
    // The index below follows the loop order of ColourCube, blue running fastest, up to (5 x 7 +
    // 6) x 6 + 5 = 251.
    const int r = (qRed(c) * 5 + 127) / 255, g = (qGreen(c) * 6 + 127) / 255, b = (qBlue(c) * 5 + 127) / 255;
    return (r * 7 + g) * 6 + b;
}

// The frame's pixels as palette indexes: exact through the palette's own colours, else the
// cube's nearest.
std::vector<std::uint8_t> Indexes(const QImage& frame, const QHash<QRgb, int>& exact)
{
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint8_t> pixels;
    pixels.reserve(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x] | 0xff000000u;
            pixels.push_back(std::uint8_t(exact.isEmpty() ? CubeIndex(c) : exact.value(c)));
        }
    }
    return pixels;
}

// The variable-length LZW codes of GIF, packed from the least significant bit.
class TCodeWriter {
public:
    explicit TCodeWriter(QByteArray& out) : out_(out) {}
    void Put(int code, int size)
    {
        // At most 7 bits are left over from the call before, so a 12-bit code needs 19 of the 32.
        // Codes 4, 1 and 6 of 3 bits each make 0x18c: byte 0x8c goes out and one bit stays.
        acc_ |= std::uint32_t(code) << bits_;
        bits_ += size;
        while (bits_ >= 8) {
            Byte(char(acc_ & 0xff));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    void Flush()
    {
        // The last bits go out as a whole byte, filled up with zeros.
        if (bits_ > 0)
            Byte(char(acc_ & 0xff));
        acc_ = 0;
        bits_ = 0;
        if (!block_.isEmpty())
            EndBlock();
        out_.append('\0'); // block terminator
    }

private:
    void Byte(char b)
    {
        block_.append(b);
        // A block's length is stored in one byte ahead of its data, so 255 is the most it can
        // hold.
        if (block_.size() == 255)
            EndBlock();
    }
    void EndBlock()
    {
        out_.append(char(block_.size()));
        out_.append(block_);
        block_.clear();
    }
    QByteArray& out_;
    QByteArray block_;
    std::uint32_t acc_ = 0;
    int bits_ = 0;
};

// LZW: prefix is the code of the longest known run ending at the present pixel; when a pixel does
// not extend it, the code is written and the longer run gets the next free code. Pixels 1 1 1 1 at
// minCodeSize 2 give the codes 4 (clear), 1, 6 (the run 1 1), 1, 5 (end).
void EncodeLzw(const std::vector<std::uint8_t>& pixels, int minCodeSize, QByteArray& out)
{
    out.append(char(minCodeSize));
    TCodeWriter writer(out);
    const int clear = 1 << minCodeSize, end = clear + 1;
    int codeSize = minCodeSize + 1;
    int next = end + 1;
    std::unordered_map<std::uint32_t, int> table;
    writer.Put(clear, codeSize);
    if (pixels.empty()) {
        writer.Put(end, codeSize);
        writer.Flush();
        return;
    }
    int prefix = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        // Codes stay below 4096 and a pixel fills 8 bits, so each pair of prefix and pixel has a
        // key of its own.
        const std::uint32_t key = (std::uint32_t(prefix) << 8) | pixels[i];
        const auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        writer.Put(prefix, codeSize);
        if (next < 4096) {
            table.emplace(key, next++);
            // The reader widens its codes once the table has filled the present width.
            if (next > (1 << codeSize) && codeSize < 12)
                ++codeSize;
        } else {
            // All 12-bit codes are used up. The clear code must still go out at the old width,
            // before the width and table start afresh.
            writer.Put(clear, codeSize);
            table.clear();
            codeSize = minCodeSize + 1;
            next = end + 1;
        }
        prefix = pixels[i];
    }
    writer.Put(prefix, codeSize);
    writer.Put(end, codeSize);
    writer.Flush();
}

} // namespace

QByteArray EncodeAnimatedGif(const std::vector<QImage>& frames, int delayMs, int loops)
{
    if (frames.empty())
        return {};
    const QSize size = frames.front().size();
    if (size.isEmpty() || size.width() > 0xffff || size.height() > 0xffff)
        return {};
    for (const QImage& frame : frames)
        if (frame.size() != size)
            return {};

    QVector<QRgb> palette = ExactPalette(frames);
    QHash<QRgb, int> exact;
    // Filled before the palette is padded, so the added blacks cannot take the index of a real
    // colour.
    for (int i = 0; i < palette.size(); ++i)
        exact.insert(palette[i], i);
    if (palette.isEmpty())
        palette = ColourCube();
    // The format stores the palette size as a power of two: 5 colours need 3 bits and three blacks
    // as padding, the cube's 252 need 8 bits and four.
    int bits = 1;
    while ((1 << bits) < palette.size())
        ++bits;
    while (palette.size() < (1 << bits))
        palette.append(qRgb(0, 0, 0));

    QByteArray out("GIF89a");
    PutWord(out, size.width());
    PutWord(out, size.height());
    out.append(char(0x80 | ((bits - 1) << 4) | (bits - 1))); // global palette, its size
    out.append('\0');                                        // background colour
    out.append('\0');                                        // square pixels
    for (QRgb c : palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // The loop count (NETSCAPE2.0 application block).
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
    PutWord(out, std::clamp(loops, 0, 0xffff));
    out.append('\0');

    // Rounded to the nearest step: 45 ms becomes 5, 44 ms becomes 4, and below 5 ms the delay is
    // 0.
    const int delay = std::clamp((delayMs + 5) / 10, 0, 0xffff); // hundredths of a second
    for (const QImage& frame : frames) {
        out.append("\x21\xf9\x04", 3); // graphic control: keep the frame, no transparency
        out.append(char(0x04));
        PutWord(out, delay);
        out.append('\0');
        out.append('\0');
        out.append(char(0x2c)); // image: the whole picture, no local palette
        PutWord(out, 0);
        PutWord(out, 0);
        PutWord(out, size.width());
        PutWord(out, size.height());
        out.append('\0');
        // GIF asks for a minimum code size of 2 even when the palette has only two entries.
        EncodeLzw(Indexes(frame, exact), std::max(2, bits), out);
    }
    out.append(char(0x3b));
    return out;
}

bool WriteAnimatedGif(const QString& fileName, const std::vector<QImage>& frames, int delayMs,
                      int loops)
{
    const QByteArray bytes = EncodeAnimatedGif(frames, delayMs, loops);
    if (bytes.isEmpty())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed write is remembered by QSaveFile and makes commit return false, leaving an existing
    // file as it was.
    file.write(bytes);
    return file.commit();
}

QString AnimatedGifFileOf(const QString& clipPath)
{
    QString path = clipPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    const QString name = path.mid(slash + 1);
    // The dot is looked for in the name alone, so a dot in a folder stays: "a.b\clip" becomes
    // "a.b/clip.gif".
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return path.left(slash + 1) + (dot < 0 ? name : name.left(dot)) + QStringLiteral(".gif");
}
