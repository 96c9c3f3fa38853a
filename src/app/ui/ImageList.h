#pragma once
// TImageList: pictures of one size for tool buttons and menus, each with its mask. A list
// takes the size of the picture added when it differs from the list's.

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>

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
