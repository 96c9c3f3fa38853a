// The texture buffers of the OpenGL loaders, without a GL context: where a picture lands in its
// square and its power-of-two texture, the coordinates handed back, bottom-up rows in RGB order,
// and what is refused.

#include "app/OpenGLTextures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A picture whose every pixel has its own colour: red = x, green = y, blue = a fixed mark.
QImage CodedPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 0x5a));
    return image;
}

// The pixel at column x, row y of a buffer (row 0 at the bottom).
QRgb BufferPixel(const std::uint8_t* bytes, int side, int x, int y)
{
    const std::uint8_t* p = bytes + (size_t(y) * size_t(side) + size_t(x)) * 3;
    return qRgb(p[0], p[1], p[2]);
}

// Every pixel of the picture where the layout puts it, and black around it.
void ExpectPictureAt(const QImage& picture, const std::uint8_t* bytes, int side, int left, int bottom)
{
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int px = x - left, py = picture.height() - 1 - (y - bottom);
            const bool inside = px >= 0 && px < picture.width() && py >= 0 && py < picture.height();
            const QRgb expected = inside ? picture.pixel(px, py) & 0xffffff : 0;
            ASSERT_EQ(BufferPixel(bytes, side, x, y) & 0xffffff, expected) << "at " << x << "," << y;
        }
}

TEST(TextureLayout, SquareSideOffsetsAndCoordinates)
{
    struct Case {
        int w, h;
        int square, drawX, drawY, side, offset;
        float low, high;
    };
    const Case cases[] = {
        {1024, 683, 1024, 0, 170, 1024, 0, 0.0f, 1.0f},
        {800, 600, 800, 0, 100, 1024, 112, 0.109375f, 0.890625f},
        {600, 800, 800, 100, 0, 1024, 112, 0.109375f, 0.890625f},
        {512, 512, 512, 0, 0, 512, 0, 0.0f, 1.0f},
        {1, 1, 1, 0, 0, 2, 0, 0.0f, 1.0f},
        {3, 2, 3, 0, 0, 4, 0, 0.0f, 1.0f},     // d = 1 / 2 rounds down
        {5, 2, 5, 0, 1, 8, 1, 0.125f, 0.875f},
        {513, 100, 513, 0, 206, 1024, 255, 255.0f / 1024.0f, 1.0f - 255.0f / 1024.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const TTextureLayout l = JPEGTextureLayout(c.w, c.h);
        EXPECT_EQ(l.SquareSide, c.square);
        EXPECT_EQ(l.DrawX, c.drawX);
        EXPECT_EQ(l.DrawY, c.drawY);
        EXPECT_EQ(l.Side, c.side);
        EXPECT_EQ(l.Offset, c.offset);
        EXPECT_FLOAT_EQ(l.Low, c.low);
        EXPECT_FLOAT_EQ(l.High, c.high);
    }
}

TEST(TextureLayout, PictureBufferPixelsBottomUpInRgbOrder)
{
    // Widths that are no multiple of four (rows of a 24-bit bitmap are padded), both
    // orientations, and the layouts of the table above.
    for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(5, 7), QSize(7, 5), QSize(800, 600), QSize(1024, 683)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        const QImage picture = CodedPicture(size.width(), size.height());
        const std::optional<TTextureBuffer> buffer = PictureTextureBuffer(picture);
        ASSERT_TRUE(buffer);
        const TTextureLayout l = JPEGTextureLayout(size.width(), size.height());
        ASSERT_EQ(buffer->Side, l.Side);
        ASSERT_EQ(buffer->Bytes.size(), size_t(l.Side) * size_t(l.Side) * 3);
        EXPECT_EQ(buffer->Low, l.Low);
        EXPECT_EQ(buffer->High, l.High);
        // the square's row r lies in buffer row o + c - 1 - r
        const int left = l.Offset + l.DrawX;
        const int bottom = l.Offset + (l.SquareSide - l.DrawY - size.height());
        ExpectPictureAt(picture, buffer->Bytes.data(), l.Side, left, bottom);
    }
    // the 800 x 600 picture's top left pixel: column 112, row 112 + 799 - 100
    const std::optional<TTextureBuffer> b = PictureTextureBuffer(CodedPicture(800, 600));
    EXPECT_EQ(BufferPixel(b->Bytes.data(), 1024, 112, 811), qRgb(0, 0, 0x5a));
    EXPECT_EQ(BufferPixel(b->Bytes.data(), 1024, 112, 812), qRgb(0, 0, 0));
}

TEST(TextureLayout, JPEGFilesMissingUnreadableAndRead)
{
    QTemporaryDir dir;
    EXPECT_FALSE(JPEGFileTextureBuffer(dir.filePath("missing.jpg")));
    EXPECT_FALSE(JPEGFileTextureBuffer(dir.path()));  // a folder

    QFile text(dir.filePath("text.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all");
    text.close();
    EXPECT_FALSE(JPEGFileTextureBuffer(text.fileName()));

    QFile truncated(dir.filePath("truncated.jpg"));
    QImage plain(40, 30, QImage::Format_RGB32);
    plain.fill(qRgb(0, 200, 0));
    ASSERT_TRUE(plain.save(dir.filePath("full.jpg"), "JPG", 95));
    QFile full(dir.filePath("full.jpg"));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    truncated.write(full.read(20));  // the header only
    truncated.close();
    EXPECT_FALSE(JPEGFileTextureBuffer(truncated.fileName()));

    const std::optional<TTextureBuffer> read = JPEGFileTextureBuffer(full.fileName());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Side, 64);
    EXPECT_FLOAT_EQ(read->Low, 12.0f / 64.0f);
    const QRgb centre = BufferPixel(read->Bytes.data(), 64, 32, 32);
    EXPECT_LE(qRed(centre), 8);
    EXPECT_NEAR(qGreen(centre), 200, 8);
    EXPECT_EQ(BufferPixel(read->Bytes.data(), 64, 32, 2), qRgb(0, 0, 0));  // below the square
}

TEST(BitmapTexture, CentredRgbBottomUpAndRefusals)
{
    struct Case {
        QSize bitmap;
        int side;
        int left, bottom;
    };
    const Case cases[] = {
        {QSize(200, 200), 256, 28, 28},
        {QSize(256, 256), 256, 0, 0},
        {QSize(3, 3), 4, 0, 0},
        {QSize(5, 5), 8, 1, 1},
        {QSize(200, 100), 256, 28, 78},  // centred by its own width and height
        {QSize(7, 3), 8, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitmap.width() << " x " << c.bitmap.height() << " in " << c.side);
        const QImage bitmap = CodedPicture(c.bitmap.width(), c.bitmap.height());
        std::vector<std::uint8_t> buffer(size_t(c.side) * size_t(c.side) * 3, 0xee);
        ASSERT_TRUE(FillBitmapTextureBuffer(bitmap, c.side, buffer.data()));
        ExpectPictureAt(bitmap, buffer.data(), c.side, c.left, c.bottom);
    }

    // 200 x 200 into 256: the picture's bottom left pixel at column and row 28
    const QImage bitmap = CodedPicture(200, 200);
    const QImage before = bitmap.copy();
    std::vector<std::uint8_t> first(256 * 256 * 3), second(256 * 256 * 3);
    ASSERT_TRUE(FillBitmapTextureBuffer(bitmap, 256, first.data()));
    EXPECT_EQ(BufferPixel(first.data(), 256, 28, 28), qRgb(0, 199, 0x5a));
    EXPECT_EQ(BufferPixel(first.data(), 256, 27, 28), qRgb(0, 0, 0));
    // the caller's bitmap stays as it was, so a second upload gives the same colours
    EXPECT_EQ(bitmap, before);
    ASSERT_TRUE(FillBitmapTextureBuffer(bitmap, 256, second.data()));
    EXPECT_EQ(first, second);

    // larger than the side in either direction, empty, or no side: nothing written
    for (const QSize size : {QSize(257, 10), QSize(10, 257), QSize(0, 0)}) {
        std::vector<std::uint8_t> untouched(256 * 256 * 3, 0xee);
        EXPECT_FALSE(FillBitmapTextureBuffer(size.isEmpty() ? QImage() : CodedPicture(size.width(), size.height()),
                                             256, untouched.data()));
        EXPECT_EQ(untouched, std::vector<std::uint8_t>(256 * 256 * 3, 0xee));
    }
    std::uint8_t one[3] = {1, 2, 3};
    EXPECT_FALSE(FillBitmapTextureBuffer(CodedPicture(1, 1), 0, one));
}

} // namespace
