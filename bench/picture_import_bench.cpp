// Loading 100 camera pictures (6000 x 4000 JPEGs) into the 100 slots of a magazine through the
// slide editor's picture action, beside the plain way for each file: Qt's full decode, smooth
// scaling to the stored box and encoding at the same quality. Prints the seconds per picture of
// both and their ratio. Aim: the action at least 2 x faster than the plain way.

#include "BenchAim.h"
#include "editing/SlidePictures.h"
#include "model/PictureJPEG.h"

#include "app/MessageDlg.h"

#include "BenchTiming.h"
#include "common/RulesShow.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QImage CameraPicture(int seed)
{
    QImage image(6000, 4000, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 3) {
            p[0] = uchar((x / 8 + seed * 40) & 255);
            p[1] = uchar((y / 6 + x / 50) & 255);
            p[2] = uchar((((x + seed * 100) / 300 + y / 250) & 1) ? 210 : 35);
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = 100, quality = 75;
    QTemporaryDir dir;
    std::printf("writing %d pictures of 6000 x 4000 ...\n", count);
    QStringList files;
    for (int seed = 0; seed < 4; ++seed)
        CameraPicture(seed).save(dir.filePath(QString("source%1.jpg").arg(seed)), "JPG", 90);
    for (int i = 0; i < count; ++i) {
        files << dir.filePath(QString("picture%1.jpg").arg(i, 3, 10, QChar('0')));
        QFile::copy(dir.filePath(QString("source%1.jpg").arg(i % 4)), files.back());
    }

    // The plain way, file by file.
    const double plainMs = BestOfRuns(1, [&] {
        for (const QString& file : files) {
            QImageReader reader(file, "jpeg");
            const QImage picture = reader.read();
            const QImage boxed = picture.scaled(StoredPictureBox(picture.size()), Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            boxed.save(&buffer, "JPG", quality);
        }
    });

    // The action: 100 files handed out over the 100 slots of a "100-er-CS-Magazin".
    RulesShow show("mags: 6");
    show.Show.Settings.JPEGQuality = quality;
    QString pictureDir;
    TSlidePictures pictures(show.Rules, pictureDir);
    SetMessageDlgPresenter([](const TMessageDlgRequest& r) { return int(r.Type == mtConfirmation ? mrYes : mrOk); });
    show.GotoSlot(1, 1);
    int loaded = 0;
    const double actionMs = BestOfRuns(1, [&] { loaded = pictures.LoadPictureFiles(files); });

    std::printf("slots filled: %d of %d\n", loaded, count);
    std::printf("plain way (full decode, smooth scaling, encoding): %.4f s per picture\n",
                plainMs / 1000.0 / count);
    std::printf("picture action (scaled decoding, into the slots):  %.4f s per picture\n",
                actionMs / 1000.0 / count);
    std::printf("ratio plain / action: %.2f (aim: at least 2)\n", plainMs / actionMs);
    if (loaded != count) {
        std::fprintf(stderr, "the action filled %d slots of %d\n", loaded, count);
        return 1;
    }
    ReportAim(BenchText("picture import %.2fx as fast as the plain way", plainMs / actionMs), "at least 2x",
              plainMs >= 2 * actionMs);
    return 0;
}
