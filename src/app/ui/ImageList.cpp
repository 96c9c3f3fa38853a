#include "app/ui/ImageList.h"

#include "app/BitmapFile.h"
#include "app/ui/Carvelin.h"

#include <QBitmap>

void TImageList::AddMasked(const QImage& image, QColor maskColour)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(QBitmap::fromImage(
        image.createMaskFromColor(maskColour.rgb(), Qt::MaskInColor)));
    images_.append(pixmap);
}

namespace {

void FitListTo(TImageList& list, const QImage& image)
{
    if (list.Width() != image.width())
        list.SetWidth(image.width());
    if (list.Height() != image.height())
        list.SetHeight(image.height());
}

} // namespace

bool LoadImageListBitmap(TImageList& imageList, TImageList& disabledList, bool scale,
                         const QString& fileName, TImageList* menuList)
{
    QImage picture = LoadBitmapFile(fileName, scale && Carvelin ? Carvelin->BitmapScale : 1.0);
    if (picture.isNull())
        return false;
    FitListTo(imageList, picture);
    imageList.AddMasked(picture, picture.pixelColor(0, 0));
    if (menuList) {
        FitListTo(*menuList, picture);
        menuList->Add(imageList.Pixmap(imageList.Count() - 1)); // the same picture and mask
    }
    FitListTo(disabledList, picture);
    TImageTools tools;
    tools.MakeDimmedGray(picture);
    disabledList.AddMasked(picture, picture.pixelColor(0, 0));
    return true;
}
