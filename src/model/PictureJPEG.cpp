#include "model/PictureJPEG.h"

#include "app/MessageDlg.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace {

enum class TPictureKind { None, Bitmap, JPEG };

TPictureKind KindOf(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"bmp")
        return TPictureKind::Bitmap;
    if (extension == u"jpg" || extension == u"jpeg")
        return TPictureKind::JPEG;
    return TPictureKind::None;
}

// The file decoded by the decoder its extension names; a null image when it cannot be.
QImage Decode(const QString& path, TPictureKind kind)
{
    QImageReader reader(path, kind == TPictureKind::Bitmap ? "bmp" : "jpeg");
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

QImage Boxed(const QImage& picture)
{
    return picture.scaled(StoredPictureBox(picture.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

QByteArray EncodeJPEG(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(std::clamp(quality, 0, 100));
    return writer.write(image) ? bytes : QByteArray();
}

} // namespace

QSize StoredPictureBox(QSize picture)
{
    // Whole numbers: 10 w > 11 h is "wider than 1.1 times the height" without rounding.
    const qint64 w = picture.width(), h = picture.height();
    if (10 * w > 11 * h)
        return QSize(PictureLongSide, PictureShortSide);
    if (10 * h > 11 * w)
        return QSize(PictureShortSide, PictureLongSide);
    return QSize(PictureShortSide, PictureShortSide);
}

std::optional<TJPEGImage> LoadPictureAsJPEG(const QString& path, int quality)
{
    const TPictureKind kind = KindOf(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || kind == TPictureKind::None)
        return std::nullopt;
    const QImage picture = Decode(path, kind);
    if (picture.isNull()) {
        MessageDlgEx(kind == TPictureKind::JPEG ? QStringLiteral("Die JPEG-Datei konnte nicht geladen werden!")
                                                : QStringLiteral("Die BMP-Datei konnte nicht geladen werden!"),
                     mtError, mbOK);
        return std::nullopt;
    }
    TJPEGImage stored;
    stored.Data = EncodeJPEG(Boxed(picture), quality);
    if (!stored.Data.isEmpty())
        stored.Image = QImage::fromData(stored.Data, "jpeg");
    if (stored.Image.isNull()) {
        MessageDlgEx(QString::fromUtf8("Das JPEG-Bild mit der gewünschten Qualität konnte nicht erzeugt werden!"),
                     mtError, mbOK);
        return std::nullopt;
    }
    return stored;
}

bool CopyPictureAsJPEG(const QString& source, const QString& target, int quality)
{
    const TPictureKind kind = KindOf(source);
    if (kind == TPictureKind::None || !QFileInfo(source).isFile())
        return false;
    const QImage picture = Decode(source, kind);
    if (picture.isNull())
        return false;
    const QByteArray bytes = EncodeJPEG(Boxed(picture), quality);
    QSaveFile file(target);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
