#pragma once
// TImageList: pictures of one size for tool buttons and menus, each with its mask. A list
// takes the size of the picture added when it differs from the list's.

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QStringList>

class QToolBar;

class TImageList {
public:
    void Clear() { images_.clear(); }
    int Count() const { return int(images_.size()); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetWidth(int w) { width_ = w; }
    void SetHeight(int h) { height_ = h; }
    // Appends the picture; pixels of the mask colour become transparent.
    void AddMasked(const QImage& image, QColor maskColour);
    // Appends a picture that already has its mask (another list's: the pixmap is shared).
    void Add(const QPixmap& pixmap) { images_.append(pixmap); }
    const QPixmap& Pixmap(int index) const { return images_.at(index); }

private:
    QList<QPixmap> images_;
    int width_ = 16, height_ = 16;
};

// Loads one picture file into the three lists (the menu list may be null): scaled by the
// bitmap scale when scale is set (Mitchell, support 2), transparent in its top-left colour,
// then dimmed grey for the disabled list. A file that is missing or no picture is skipped:
// false, and no list changes.
bool LoadImageListBitmap(TImageList& imageList, TImageList& disabledList, bool scale,
                         const QString& fileName, TImageList* menuList);

// The pictures of one image-list folder as loaded: their paths in list order and each one's
// place by its name, the part of the file name after "<index>_" ("012_Help.bmp": "Help").
struct TLoadedImages {
    QStringList Paths;
    QHash<QString, int> IndexByName;
    // The list index of the named picture; -1 when the folder had none.
    int Index(const QString& name) const { return IndexByName.value(name, -1); }
};

// Empties the lists (the menu list may be null) and loads the folder's pictures into them in the
// folder's sorted order. A file that is no picture is skipped: the pictures after it move up one
// place, and the names still find them.
TLoadedImages LoadImageListFolder(const QString& folder, TImageList& imageList, TImageList& disabledList,
                                  TImageList* menuList);

// The picture at the index with its dimmed copy for the disabled state; a null icon when the
// index is outside the lists.
QIcon ImageListIcon(const TImageList& imageList, const TImageList& disabledList, int index);

// Gives each action on the tool bar the picture named after the action (its object name; none
// when the folder had no such picture) and sizes the buttons to the pictures.
void SetToolBarImages(QToolBar& toolBar, const TImageList& imageList, const TImageList& disabledList,
                      const TLoadedImages& loaded);
