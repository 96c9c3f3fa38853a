#pragma once
// TFormShowImage: the light-curve picture of the current step's light function at its full
// size, captioned with the light function's name. The parameter windows open it modally on a
// double click on their picture. It sizes itself to the picture (a 2-pixel border) and is not
// scaled with the screen; a click on the picture, Escape or the close box closes it.

#include <QDialog>

class QLabel;
class TCarvelin;

class TFormShowImage : public QDialog {
    Q_OBJECT
public:
    explicit TFormShowImage(TCarvelin& window, QWidget* parent = nullptr);

    TCarvelin& Window;
    QLabel* Image = nullptr;
    // The picture file shown last, relative to the Bitmaps folder.
    QString PictureFile;

    int ShowModal();
    void FormShow();
    void ImageClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
