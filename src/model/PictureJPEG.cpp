/*
 * Turns picture files into the JPEG bytes kept in a show, and turns stored pictures by a quarter.
 * A file's extension picks the decoder, the result is stretched over the box of its shape and then
 * encoded. Loading and rotating decode the new bytes once more, so the image handed back shows the
 * compression losses of the data. Loading reports failures in dialogs, while copying only returns
 * false.
 */
#include "model/PictureJPEG.h"

#include "app/ImageTools.h"
#include "app/MessageDlg.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back to
// the decoder's set-up point.
struct TJPEGErrorManager {
    // Must stay the first member: libjpeg keeps a pointer to it in info->err, and JumpOnError
    // casts that pointer back to the whole struct to reach Jump.
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

void JumpOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TJPEGErrorManager*>(info->err)->Jump, 1);
}

// Replaces libjpeg's default output, which prints to stderr.
void IgnoreMessage(j_common_ptr) {}

// Decodes into `out` (an RGB888 image it allocates). No C++ object is constructed between the
// jump point and a possible jump, so the jump skips no destructor.
bool DecodeWithLibjpeg(const unsigned char* data, unsigned long size, QImage* out)
{
    jpeg_decompress_struct info;
    TJPEGErrorManager error;
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JumpOnError;
    error.Manager.output_message = IgnoreMessage;
    // The first call returns 0 and decoding goes on; after a fatal error control comes back here
    // with 1, and libjpeg's memory is released before reporting failure.
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    if (info.num_components != 1 && info.num_components != 3) {
        jpeg_destroy_decompress(&info);
        return false; // CMYK and other spaces: Qt's decoder converts them
    }
    info.out_color_space = JCS_RGB;
    const QSize box = StoredPictureBox(QSize(int(info.image_width), int(info.image_height)));
    // The smallest scale n/8 whose output still covers the box on both sides.
    info.scale_denom = 8;
    // The scale must be settled before jpeg_start_decompress. A 3000 x 2000 picture has the box
    // 360 x 240, and n = 1 already gives 375 x 250, so the loop stops there. A picture smaller
    // than its box runs through to n = 8, its full size.
    for (unsigned n = 1; n <= 8; ++n) {
        info.scale_num = n;
        jpeg_calc_output_dimensions(&info);
        if (int(info.output_width) >= box.width() && int(info.output_height) >= box.height())
            break;
    }
    jpeg_start_decompress(&info);
    *out = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    if (out->isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
        // Reading has already advanced output_scanline, hence the - 1 to get back to the same row.
        if (info.output_components == 1) {
            // Grey: spread the row's bytes over the three channels, from the end backwards.
            uchar* p = out->scanLine(int(info.output_scanline) - 1);
            // Going backwards, a pixel's three target bytes lie at or behind its source byte, so
            // no unread grey value is overwritten: x = 3 reads byte 3 and writes bytes 9 to 11.
            for (int x = int(info.output_width) - 1; x >= 0; --x)
                p[3 * x] = p[3 * x + 1] = p[3 * x + 2] = p[x];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Callers turn None away before decoding, because Decode treats whatever is not JPEG as a bitmap.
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

// The file decoded by the decoder its extension names (a JPEG at the scale its box needs); a
// null image when it cannot be.
QImage Decode(const QString& path, TPictureKind kind)
{
    if (kind == TPictureKind::JPEG) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? DecodeJPEGForBox(file.readAll()) : QImage();
    }
    QImageReader reader(path, "bmp");
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

} // namespace

QImage DecodeJPEGForBox(const QByteArray& data)
{
    QImage image;
    if (!data.isEmpty() &&
        DecodeWithLibjpeg(reinterpret_cast<const unsigned char*>(data.constData()), (unsigned long)data.size(), &image))
        return image;
    // Reached when libjpeg gave up or declined the colour space; a partly filled image from that
    // attempt is dropped.
    return QImage::fromData(data, "jpeg");
}

QImage StretchToStoredBox(const QImage& picture)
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
    // The clamp also keeps out -1, which Qt would take as its default quality; here it becomes 0.
    writer.setQuality(std::clamp(quality, 0, 100));
    return writer.write(image) ? bytes : QByteArray();
}

int PictureBoxFormat(QSize picture)
{
    const QSize box = StoredPictureBox(picture);
    return box.width() > box.height() ? 0 : box.height() > box.width() ? 1 : 2;
}

// Compares the sides without the 1.1 tolerance, so 250 x 240 is 0 here but 2 in PictureBoxFormat.
// It therefore suits pictures already stretched to their box.
int PictureFormatCode(QSize picture)
{
    return picture.width() > picture.height() ? 0 : picture.height() > picture.width() ? 1 : 2;
}

std::optional<TJPEGImage> RotatePicture(QImage picture, bool clockwise)
{
    if (picture.isNull())
        return std::nullopt;
    // The picture was passed by value, so the caller's image keeps its orientation.
    TImageTools().Rotate90(picture, clockwise);
    TJPEGImage turned;
    turned.Data = EncodeJPEG(picture, RotatedPictureQuality);
    if (turned.Data.isEmpty())
        return std::nullopt;
    turned.Image = QImage::fromData(turned.Data, "jpeg");
    if (turned.Image.isNull())
        return std::nullopt;
    return turned;
}

QSize StoredPictureBox(QSize picture)
{
    // Whole numbers: 10 w > 11 h is "wider than 1.1 times the height" without rounding.
    const qint64 w = picture.width(), h = picture.height();
    // At exactly 1.1 neither test holds: 330 x 300 compares 3300 with 3300 and is square, while
    // 331 x 300 compares 3310 with 3300 and is landscape.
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
    stored.Data = EncodeJPEG(StretchToStoredBox(picture), quality);
    if (!stored.Data.isEmpty())
        stored.Image = QImage::fromData(stored.Data, "jpeg");
    // One test covers both failures, since Image stays null when encoding gave no bytes.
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
    const QByteArray bytes = EncodeJPEG(StretchToStoredBox(picture), quality);
    QSaveFile file(target);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so that call
    // comes last; if an earlier condition fails, the target is left untouched.
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
