#pragma once
// The stored form of slide pictures: a JPEG in the box of its orientation. A landscape picture
// is stored 360 x 240, a portrait one 240 x 360 and a square one 240 x 240, stretched (its
// aspect ratio is not kept) and compressed with the setting "JPEGQuality". A picture is
// landscape when its width exceeds 1.1 times its height, portrait when its height exceeds 1.1
// times its width, else square (exactly 1.1 is square).

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

constexpr int PictureShortSide = 240;
constexpr int PictureLongSide = 360;

// The stored size of a picture of the given size.
QSize StoredPictureBox(QSize picture);
// The format code of a picture by the box it is stored in (1.1 rule): 0 landscape, 1 portrait,
// 2 square.
int PictureBoxFormat(QSize picture);
// The format code of a stored picture by its exact sides: 0 wider than high, 1 higher than
// wide, 2 equal sides.
int PictureFormatCode(QSize picture);

// A stored picture: the JPEG bytes that go into the show and the picture they decode to.
struct TJPEGImage {
    QByteArray Data;
    QImage Image;
};

// A picture file (".bmp", ".jpg", ".jpeg" in any case) in its stored form. Nothing for an empty
// path, a path that is no regular file or another extension; nothing after an error dialog when
// the file cannot be decoded ("Die JPEG-Datei konnte nicht geladen werden!", "Die BMP-Datei ...")
// or the JPEG cannot be made ("Das JPEG-Bild mit der gewünschten Qualität konnte nicht erzeugt
// werden!"). The image holds exactly what the bytes decode to.
std::optional<TJPEGImage> LoadPictureAsJPEG(const QString& path, int quality);

// JPEG data decoded with libjpeg at the smallest of its reduced scales (n/8) whose picture
// still covers the stored box of the picture's shape, so that a camera picture never has to be
// decoded whole. Data libjpeg cannot take (CMYK, damaged) go through Qt's decoder at full size;
// a null image when neither can decode them.
QImage DecodeJPEGForBox(const QByteArray& data);
// A picture stretched over its stored box (smooth scaling, aspect ratio not kept), 24 bits.
QImage StretchToStoredBox(const QImage& picture);
// The picture as JPEG data of the quality (0..100); empty when it cannot be encoded.
QByteArray EncodeJPEG(const QImage& image, int quality);

// A decoded stored picture turned by a quarter (TImageTools::Rotate90) and encoded again at
// quality 90 (not "JPEGQuality"); nothing when it cannot be encoded.
constexpr int RotatedPictureQuality = 90;
std::optional<TJPEGImage> RotatePicture(QImage picture, bool clockwise);

// Writes a picture file's stored form to `target` (replacing it in one step) without dialogs;
// false when the source is no picture file of the three kinds, cannot be decoded or the target
// cannot be written (the target is then as it was).
bool CopyPictureAsJPEG(const QString& source, const QString& target, int quality);
