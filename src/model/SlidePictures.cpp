// The slots' pictures decoded for the windows that show them.

#include "model/ShowTables.h"

#include "app/MessageDlg.h"
#include "model/PictureJPEG.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

// Moves slide pictures between the slot table, picture files and the screen. Reading decodes a
// slot's stored JPEG, at reduced size if asked; loading a file and copying between slots write the
// Picture field of TableSlideHidden. A picture that cannot be decoded or stored is reported to the
// user and comes back as a null image or as nullopt.
QImage TShowTables::GetSlideJPEGImage(TJPEGScale scale, const TSlidePos& pos)
{
    if (!TableSlideHidden.Active())
        return QImage();
    QByteArray bytes = GetSlidePicture(pos);
    // The buffer reads from bytes without copying them, so bytes must outlive the reader.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const int divisor = 1 << int(scale);
    const QSize size = reader.size();
    // Rounding up keeps a side from becoming 0: 1001 pixels at divisor 8 give 126. The size has to
    // be set before read(); if the header gives no valid size, read() runs unscaled.
    if (divisor > 1 && size.isValid())
        reader.setScaledSize(QSize((size.width() + divisor - 1) / divisor,
                                   (size.height() + divisor - 1) / divisor));
    QImage image = reader.read();
    if (image.isNull()) {
        MessageDlgEx(QStringLiteral("Das JPEG-Bild (Magazin-Nr. ") + QString::number(pos.MagNo) +
                         QStringLiteral(", Dia-Fach-Nr. ") + QString::number(pos.SlideNo) +
                         QString::fromUtf8(") konnte nicht erzeugt werden!\nMöglicherweise ist es "
                                           "beschädigt und sollte erneut importiert werden."),
                     mtError, mbOK);
        return QImage();
    }
    return image;
}

QString TShowTables::GetPictureFileName(int magNo, int slideNo)
{
    return LookupSlot(TSlidePos(magNo, slideNo), QStringLiteral("PictureFileName")).toString();
}

QString TShowTables::GetPictureAliasName(int magNo, int slideNo)
{
    return LookupSlot(TSlidePos(magNo, slideNo), QStringLiteral("PictureAliasName")).toString();
}

std::optional<int> TShowTables::LoadPictureIntoSlot(const TSlidePos& pos, const QString& path)
{
    const std::optional<TJPEGImage> stored = LoadPictureAsJPEG(path, Settings.JPEGQuality);
    if (!stored)
        return std::nullopt;
    TSQLMemTable& t = TableSlideHidden;
    bool written = false;
    if (t.Active() && t.Locate(QStringLiteral("MagNo;SlideNo"), QVariantList{pos.MagNo, pos.SlideNo})) {
        try {
            t.Edit();
            t.FieldByName(QStringLiteral("Picture")).SetAsBytes(stored->Data);
            t.Post();
            written = true;
        } catch (const EDatabaseError&) {
            // A failed Post can leave the row in edit state; cancelling returns the table to
            // browsing for its next user.
            if (t.State() != dsBrowse)
                t.Cancel();
        }
    }
    if (!written) {
        MessageDlgEx(QStringLiteral("Die Bild-Datei konnte nicht in die Tabelle geladen werden!"), mtError, mbOK);
        return std::nullopt;
    }
    return PictureFormatCode(stored->Image.size());
}

void TShowTables::CopySlidePicture(const TSlidePos& source, const TSlidePos& target)
{
    TSQLMemTable& t = TableSlideHidden;
    if (!t.Active())
        return;
    // Taken before Locate, so whatever row the read leaves current, Edit works on the target.
    const QByteArray bytes = GetSlidePicture(source);
    if (!t.Locate(QStringLiteral("MagNo;SlideNo"), QVariantList{target.MagNo, target.SlideNo}))
        return;
    t.Edit();
    TField& picture = t.FieldByName(QStringLiteral("Picture"));
    // An empty source slot empties the target as well.
    if (bytes.isEmpty())
        picture.Clear();
    else
        picture.SetAsBytes(bytes);
    t.Post();
    if (TableSlide.Active())
        TableSlide.Refresh();
}
