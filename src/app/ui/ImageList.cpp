/*
 * Turns picture files into parallel lists of masked pixmaps and gives tool-bar actions their icons
 * from them. Each file that loads adds one entry to the normal list, a dimmed one to the disabled
 * list and, where there is one, an entry to the menu list, so that a single index serves them all.
 * This needs lists that start at equal length, which the folder loader ensures by clearing them
 * first. It also notes each index by name, and the tool bar looks its actions up there.
 */
#include "app/ui/ImageList.h"

#include "app/BitmapFile.h"
#include "app/BitmapFolder.h"
#include "app/ui/Carvelin.h"

#include <QAction>
#include <QBitmap>
#include <QFileInfo>
#include <QToolBar>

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
    // The dimming works on the picture itself, so it has to follow the normal and menu entries;
    // the corner colour is then read anew, as it may have been dimmed too.
    tools.MakeDimmedGray(picture);
    disabledList.AddMasked(picture, picture.pixelColor(0, 0));
    return true;
}

TLoadedImages LoadImageListFolder(const QString& folder, TImageList& imageList, TImageList& disabledList,
                                  TImageList* menuList)
{
    imageList.Clear();
    disabledList.Clear();
    if (menuList)
        menuList->Clear();
    TLoadedImages loaded;
    for (const QString& path : ListBitmapFiles(folder).Paths) {
        if (!LoadImageListBitmap(imageList, disabledList, true, path, menuList))
            continue;
        const QString base = QFileInfo(path).completeBaseName();
        // "012_Help.bmp" has its underscore at 3, so the name starts at 4: "Help". Without an
        // underscore indexOf gives -1 and the whole base name stays. Of two equal names the later
        // one wins.
        loaded.IndexByName.insert(base.mid(base.indexOf(QLatin1Char('_')) + 1), int(loaded.Paths.size()));
        loaded.Paths.append(path);
    }
    return loaded;
}

QIcon ImageListIcon(const TImageList& imageList, const TImageList& disabledList, int index)
{
    // Index gives -1 for an unknown name, which ends here as a null icon.
    if (index < 0 || index >= imageList.Count() || index >= disabledList.Count())
        return QIcon();
    QIcon icon(imageList.Pixmap(index));
    icon.addPixmap(disabledList.Pixmap(index), QIcon::Disabled);
    return icon;
}

void SetToolBarImages(QToolBar& toolBar, const TImageList& imageList, const TImageList& disabledList,
                      const TLoadedImages& loaded)
{
    for (QAction* action : toolBar.actions())
        if (!action->isSeparator())
            action->setIcon(ImageListIcon(imageList, disabledList, loaded.Index(action->objectName())));
    toolBar.setIconSize(QSize(imageList.Width(), imageList.Height()));
}
