/*
 * Collects what the picture window shows for the current row of one of three tables, and works out
 * where the window goes. ReadPictureOfRecord reads the row and passes its numbers to the size and
 * caption helpers, which depend on their arguments alone. The picture's format starts as the
 * record's own and is replaced only after a successful decode, so a missing picture never asks for
 * a correction.
 */
#include "editing/PictureWindow.h"

#include "model/PictureJPEG.h"

#include <algorithm>

QSize PictureImageSize(TPictureTable table, int slideFormat, QSize current)
{
    if (table == TPictureTable::Magazine)
        return QSize(PictureLongSide, PictureShortSide);
    switch (slideFormat) {
    case 0:
        return QSize(PictureLongSide, PictureShortSide);
    case 1:
        return QSize(PictureShortSide, PictureLongSide);
    case 2:
        return QSize(PictureShortSide, PictureShortSide);
    default:
        return current;
    }
}

QString PictureWindowCaption(TPictureTable table, int magNo, int magNoArch, int slideNo)
{
    if (table == TPictureTable::Magazine)
        return QStringLiteral("Magazin-Editor");
    QString caption = table == TPictureTable::Slide ? QStringLiteral("Dia-Editor: Magazin ")
                                                    : QStringLiteral("Timeline-Editor: Magazin ");
    caption += QString::number(magNo);
    if (magNoArch >= 1)
        caption += QStringLiteral(" (") + QString::number(magNoArch) + u')';
    return caption + QStringLiteral(", Dia ") + QString::number(slideNo);
}

TPictureOfRecord ReadPictureOfRecord(TShowTables& tables, TPictureTable table, QSize current)
{
    TPictureOfRecord r;
    TSQLMemTable& t = table == TPictureTable::Magazine ? tables.TableMagazine
                      : table == TPictureTable::Slide  ? tables.TableSlide
                                                       : tables.TableTimeline;
    // Without a current row, and for a null field, the numbers read as 0. The result is still
    // complete: format 0 gives a 360 x 240 area and the caption shows the zeros.
    const bool row = t.Active() && !t.IsEmpty();
    auto value = [&](const char* field) {
        const QVariant v = row ? t.FieldByName(QString::fromLatin1(field)).Value() : QVariant();
        return v.isValid() ? v.toString().toInt() : 0;
    };
    r.MagNo = value("MagNo");
    r.MagNoArch = r.MagNo > 0 ? tables.GetMagNoArch(r.MagNo) : 0;
    if (table != TPictureTable::Magazine) {
        r.SlideNo = value("SlideNo");
        r.SlideFormat = value("SlideFormat");
    }
    // Size and caption are set before the return below, since a magazine or a step with slot 0
    // needs them too.
    r.ImageSize = PictureImageSize(table, r.SlideFormat, current);
    r.Caption = PictureWindowCaption(table, r.MagNo, r.MagNoArch, r.SlideNo);
    if (table == TPictureTable::Magazine || r.SlideNo == 0)
        return r;  // black, counted as landscape
    const TSlidePos pos(r.MagNo, r.SlideNo);
    r.PictureFormat = r.SlideFormat;
    if (tables.HasPicture(pos)) {
        r.Picture = tables.GetSlideJPEGImage(TShowTables::jsFullSize, pos);
        // A picture that cannot be decoded stays black and corrects nothing.
        if (!r.Picture.isNull())
            r.PictureFormat = PictureBoxFormat(r.Picture.size());
    }
    r.CorrectFormat = table == TPictureTable::Slide && r.PictureFormat != r.SlideFormat;
    return r;
}

QPoint PictureWindowPosition(int right, int bottom, QSize frame, const QRect& screen)
{
    int x = right - frame.width(), y = bottom - frame.height();
    // QRect::right() is the last pixel inside, hence the + 1. With a screen from 0 to 1919, a
    // frame 400 wide and right = 2000, x starts at 1600 and is pulled back to 1520.
    x = std::max(screen.left(), std::min(x, screen.right() + 1 - frame.width()));
    y = std::max(screen.top(), std::min(y, screen.bottom() + 1 - frame.height()));
    return QPoint(x, y);
}
