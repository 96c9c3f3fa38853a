/*
 * Encodes pictures into an animated GIF in memory, reads the bytes back with Qt's image reader and
 * compares pixels, loop count and delay with what went in. Solid and Noise make the pictures and
 * Decode turns the bytes back into frames, so writer and reader meet only in the GIF format.
 * Pictures of up to 256 colours must return unchanged, richer ones within a tolerance. Refused
 * input shows as an empty byte array or as false.
 */
#include "app/GifWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

// Every frame as Qt's GIF reader gives it back, with the reader's loop count and first delay.
struct Decoded {
    std::vector<QImage> Frames;
    // Qt answers -1 for an endless loop, so -2 can't be mistaken for an answer of the reader. The
    // -1 in Delay means that no frame has been read yet.
    int Loops = -2;
    int Delay = -1;
};

Decoded Decode(const QByteArray& bytes)
{
    Decoded d;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    d.Loops = reader.loopCount();
    QImage frame;
    while (reader.read(&frame)) {
        if (d.Delay < 0)
            d.Delay = reader.nextImageDelay();
        // QImage's comparison looks at the format too, so each frame is brought to the one Solid
        // and Noise use.
        d.Frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
    }
    return d;
}

QImage Solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A picture of `colours` random colours (the same ones for every seed) at random places: large
// pictures fill the coder's table (4096 codes) several times.
QImage Noise(QSize size, int colours, unsigned seed)
{
    std::mt19937 shades{unsigned(colours)};
    std::vector<QRgb> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back(qRgb(int(shades() % 256), int(shades() % 256), int(shades() % 256)));
    std::mt19937 rng(seed);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, palette[rng() % palette.size()]);
    return image;
}

} // namespace

TEST(GifWriter, FramesOfFewColoursComeBackExactly)
{
    // From one colour (the smallest code width) to 256 (the widest), in several sizes.
    struct Case {
        QSize size;
        int colours;
    } cases[] = {{{1, 1}, 1}, {{7, 3}, 2}, {{161, 79}, 5}, {{64, 64}, 17}, {{400, 300}, 17}, {{400, 300}, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << ", " << c.colours);
        std::vector<QImage> frames;
        for (unsigned f = 0; f < 3; ++f)
            frames.push_back(c.colours == 1 ? Solid(c.size, Qt::blue) : Noise(c.size, c.colours, f + 1));
        // GIF stores delays in hundredths of a second: 60 ms is kept exactly, as 6. The loop
        // argument 0 asks for endless repetition.
        const Decoded d = Decode(EncodeAnimatedGif(frames, 60, 0));
        ASSERT_EQ(d.Frames.size(), frames.size());
        for (size_t f = 0; f < frames.size(); ++f)
            EXPECT_TRUE(d.Frames[f] == frames[f]) << "frame " << f;
        EXPECT_EQ(d.Delay, 60);
        EXPECT_EQ(d.Loops, -1); // for ever
    }
}

TEST(GifWriter, MoreColoursAreMappedOntoTheCube)
{
    QImage gradient(256, 32, QImage::Format_RGB32);
    // 256 values of x by 32 of y give 8192 different colours, far more than the 256 a GIF colour
    // table holds.
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 32; ++y)
            gradient.setPixel(x, y, qRgb(x, 255 - x, y * 8));
    const Decoded d = Decode(EncodeAnimatedGif({gradient}, 100, 2));
    ASSERT_EQ(d.Frames.size(), 1u);
    EXPECT_EQ(d.Loops, 2);
    // Each channel lies within half a cube step of the original.
    for (int x = 0; x < 256; x += 15)
        for (int y = 0; y < 32; y += 7) {
            const QRgb a = gradient.pixel(x, y), b = d.Frames[0].pixel(x, y);
            // A step of 51 (255 / 5) for red and blue and of 42.5 (255 / 6) for green has halves
            // of 25.5 and 21.25, rounded up here to 26 and 22.
            EXPECT_LE(std::abs(qRed(a) - qRed(b)), 26);
            EXPECT_LE(std::abs(qGreen(a) - qGreen(b)), 22);
            EXPECT_LE(std::abs(qBlue(a) - qBlue(b)), 26);
        }
}

TEST(GifWriter, RefusesWhatItCannotWrite)
{
    EXPECT_TRUE(EncodeAnimatedGif({}, 10).isEmpty());
    EXPECT_TRUE(EncodeAnimatedGif({Solid({4, 4}, Qt::red), Solid({4, 5}, Qt::red)}, 10).isEmpty());
    EXPECT_TRUE(EncodeAnimatedGif({QImage()}, 10).isEmpty());
    QTemporaryDir dir;
    EXPECT_FALSE(WriteAnimatedGif(dir.path() + "/missing/x.gif", {Solid({4, 4}, Qt::red)}, 10));
    EXPECT_TRUE(WriteAnimatedGif(dir.path() + "/x.gif", {Solid({4, 4}, Qt::red)}, 10));
    EXPECT_EQ(QImageReader(dir.path() + "/x.gif").imageCount(), 1);
}

TEST(GifWriter, AClipNamedByAnotherFileName)
{
    // Backslashes become slashes, and only what follows the last dot of the file name itself is
    // replaced. The dot in a.b/clip belongs to the folder, so .gif is appended there.
    const std::pair<const char*, const char*> cases[] = {
        {"/data/Bitmaps/VRC\\AVI\\AddMagazine.avi", "/data/Bitmaps/VRC/AVI/AddMagazine.gif"},
        {"C:\\Programme\\Bitmaps\\VRC\\AVI\\RemoveMagazine.avi", "C:/Programme/Bitmaps/VRC/AVI/RemoveMagazine.gif"},
        {"clip", "clip.gif"},
        {"a.b/clip", "a.b/clip.gif"},
        {"a/clip.tar.avi", "a/clip.tar.gif"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(AnimatedGifFileOf(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}
