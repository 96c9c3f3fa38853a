// The main window's members of the show model that need the GUI library.

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"

#include <QBuffer>
#include <QImageReader>

// Passes record moves on to ShowTables and decodes a slide's stored JPEG, reduced in size on
// request. The bytes go through a buffer into an image reader, which is told the target size
// before it decodes. A null image comes back silently when the hidden slide table is not active,
// and after an error message when decoding fails.
void TCarvelin::GotoMagazine(int n, bool visible, bool scroll)
{
    ShowTables.GotoMagazine(n, visible, scroll);
}

void TCarvelin::GotoProgStep(int n, bool visible, bool scroll)
{
    ShowTables.GotoProgStep(n, visible, scroll);
}

QImage TCarvelin::GetSlideJPEGImage(TJPEGScale scale, const TSlidePos& pos)
{
    if (!ShowTables.TableSlideHidden.Active())
        return QImage();
    QByteArray bytes = ShowTables.GetSlidePicture(pos);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const int divisor = 1 << int(scale);
    const QSize size = reader.size();
    // Rounds up so that no side shrinks to 0: with divisor 4, 1001 pixels become 251 and 1 pixel
    // stays 1.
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
