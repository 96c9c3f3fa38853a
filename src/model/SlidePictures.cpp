// The slots' pictures decoded for the windows that show them.

#include "model/ShowTables.h"

#include "app/MessageDlg.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

QImage TShowTables::GetSlideJPEGImage(TJPEGScale scale, const TSlidePos& pos)
{
    if (!TableSlideHidden.Active())
        return QImage();
    QByteArray bytes = GetSlidePicture(pos);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const int divisor = 1 << int(scale);
    const QSize size = reader.size();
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
