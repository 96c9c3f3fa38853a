/*
 * Shows one picture in a modal dialog that fits itself around it. At each showing showEvent has
 * FormShow load caption and pixmap before the base class handles the event, and centres the window
 * last, when its size is known. A left click on the picture reaches ImageClick through the event
 * filter and accepts the dialog.
 */
#include "graph/ui/FormShowImage.h"

#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/WindowSetup.h"
#include "files/ShowSession.h"
#include "graph/LightFunctionParams.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

TFormShowImage::TFormShowImage(TCarvelin& window, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          QuestionFlags),
      Window(window)
{
    setObjectName(QStringLiteral("FormShowImage"));
    setWindowTitle(QString::fromUtf8("Überblendeffekte"));
    setModal(true);
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Image);
    // The layout holds the dialog at its size hint, so the window follows the pixmap and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    RefreshActionStatesWhenDeactivated(this);
}

// 1 after a click on the picture, 2 after any other way of closing, such as Escape.
int TFormShowImage::ShowModal() { return exec() == QDialog::Accepted ? 1 : 2; }

void TFormShowImage::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

void TFormShowImage::FormShow()
{
    ApplyFontSize(this);
    TShowTables& tables = Window.Session->ShowTables;
    const int code = tables.GetLightFunction(tables.GetCurrentProgNo(true));
    // Another code keeps what the last showing set.
    const auto picture = ShowImageOf(code, code == 0 && tables.IsNullRow(0));
    if (!picture)
        return;
    setWindowTitle(picture->Caption);
    PictureFile = picture->Picture;
    Image->setPixmap(QPixmap(Window.BitmapsDir + picture->Picture));
    adjustSize();
}

void TFormShowImage::ImageClick() { accept(); }

bool TFormShowImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ImageClick();
        // The release ends here and does not reach the label.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
