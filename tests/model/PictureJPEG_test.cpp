// Picture files become the stored form of slide pictures: a JPEG in the box of their shape.

#include "model/PictureJPEG.h"

#include "common/DialogScript.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// A picture file of the size, in the format its extension names; with a colour pattern (so that
// its compression depends on the quality) when asked.
QString WritePicture(const QTemporaryDir& dir, const QString& name, QSize size, bool pattern = false)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::darkGreen);
    for (int y = 0; pattern && y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    const QString path = dir.filePath(name);
    const QByteArray format = name.endsWith(".bmp", Qt::CaseInsensitive) ? "bmp" : "jpeg";
    EXPECT_TRUE(image.save(path, format.constData()));
    return path;
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(PictureJPEG, ThePictureShapeChoosesTheBox)
{
    const struct {
        QSize Picture, Box;
    } cases[] = {
        {{110, 100}, {240, 240}},  // exactly 1.1 times as wide: square
        {{111, 100}, {360, 240}},  // wider: landscape
        {{100, 110}, {240, 240}},  // exactly 1.1 times as high: square
        {{100, 111}, {240, 360}},  // higher: portrait
        {{100, 100}, {240, 240}},
        {{600, 400}, {360, 240}},
        {{11, 10}, {240, 240}},
        {{1, 1000}, {240, 360}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        EXPECT_EQ(StoredPictureBox(c.Picture), c.Box) << c.Picture.width() << "x" << c.Picture.height();
        for (const char* name : {"p.jpg", "p.BMP"}) {
            const std::optional<TJPEGImage> stored = LoadPictureAsJPEG(WritePicture(dir, name, c.Picture), 75);
            ASSERT_TRUE(stored) << name;
            EXPECT_EQ(stored->Image.size(), c.Box) << name << " " << c.Picture.width() << "x" << c.Picture.height();
        }
    }
}

TEST(PictureJPEG, TheStoredBytesAreTheImageAtTheChosenQuality)
{
    QTemporaryDir dir;
    const QString source = WritePicture(dir, "p.jpeg", {400, 300}, true);
    const std::optional<TJPEGImage> low = LoadPictureAsJPEG(source, 20);
    const std::optional<TJPEGImage> high = LoadPictureAsJPEG(source, 95);
    ASSERT_TRUE(low && high);
    EXPECT_LT(low->Data.size(), high->Data.size());
    // The image is what the stored bytes decode to, nothing finer.
    EXPECT_EQ(low->Image, QImage::fromData(low->Data, "jpeg").convertToFormat(low->Image.format()));
    EXPECT_TRUE(low->Data.startsWith("\xFF\xD8"));

    // The copy writes the same stored form to a file.
    const QString target = dir.filePath("copy.jpg");
    ASSERT_TRUE(CopyPictureAsJPEG(source, target, 20));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), low->Data);
}

TEST(PictureJPEG, NoPictureComesOfOtherOrBrokenFiles)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("p.png");
    ASSERT_TRUE(QImage(50, 50, QImage::Format_RGB888).save(png, "png"));
    const QString brokenJpg = dir.filePath("broken.jpg");
    const QString brokenBmp = dir.filePath("broken.bmp");
    WriteBytes(brokenJpg, "no JPEG at all");
    WriteBytes(brokenBmp, "BM and nothing");
    const QString pngNamedJpg = dir.filePath("png.jpg");
    QFile::copy(png, pngNamedJpg);

    ScriptedDialogs dialogs;
    // Silently nothing: no path, no file, a folder, another extension.
    EXPECT_FALSE(LoadPictureAsJPEG(QString(), 75));
    EXPECT_FALSE(LoadPictureAsJPEG(dir.filePath("gone.jpg"), 75));
    EXPECT_FALSE(LoadPictureAsJPEG(dir.path(), 75));
    EXPECT_FALSE(LoadPictureAsJPEG(png, 75));
    // A file that its decoder cannot read is told.
    dialogs.Answer(mrOk, "Die JPEG-Datei konnte nicht geladen werden!");
    EXPECT_FALSE(LoadPictureAsJPEG(brokenJpg, 75));
    dialogs.Answer(mrOk, "Die JPEG-Datei konnte nicht geladen werden!");
    EXPECT_FALSE(LoadPictureAsJPEG(pngNamedJpg, 75));  // the extension names the decoder
    dialogs.Answer(mrOk, "Die BMP-Datei konnte nicht geladen werden!");
    EXPECT_FALSE(LoadPictureAsJPEG(brokenBmp, 75));
    EXPECT_EQ(dialogs.Shown().size(), 3u);

    // The copy fails without a word and leaves its target as it was.
    const QString target = dir.filePath("target.jpg");
    WriteBytes(target, "old copy");
    for (const QString& source : {brokenJpg, png, dir.filePath("gone.jpg")})
        EXPECT_FALSE(CopyPictureAsJPEG(source, target, 75)) << source.toStdString();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old copy"));
}
