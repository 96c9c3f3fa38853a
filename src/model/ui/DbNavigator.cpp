// The editors' record navigator.

#include "model/ui/DbNavigator.h"

#include "app/MessageDlg.h"
#include "model/SQLMemTable.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPolygon>
#include <QToolButton>

namespace {

// A small arrow picture: a bar at the end for first and last.
QIcon ArrowIcon(TNavigateBtn button, const QColor& colour)
{
    // The transparent 16 by 16 ground leaves just the arrow and its bar in the given colour.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // First and prior share the triangle with its tip at x = 5, next and last its mirror image
    // with the tip at x = 11; the bars drawn below tell the pairs apart.
    const bool left = button == nbFirst || button == nbPrior;
    const QPolygon arrow = left ? QPolygon({QPoint(11, 3), QPoint(11, 13), QPoint(5, 8)})
                                : QPolygon({QPoint(5, 3), QPoint(5, 13), QPoint(11, 8)});
    p.drawPolygon(arrow);
    if (button == nbFirst)
        p.drawRect(3, 3, 2, 10);
    if (button == nbLast)
        p.drawRect(11, 3, 2, 10);
    // The painter lets go of the picture before the icon takes it.
    p.end();
    return QIcon(picture);
}

} // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    static const char* names[4] = {"nbFirst", "nbPrior", "nbNext", "nbLast"};
    static const char* hints[4] = {"Erster Datensatz", "Vorheriger Datensatz", "Nächster Datensatz",
                                   "Letzter Datensatz"};
    // The index doubles as the TNavigateBtn value, so names, hints and buttons_ must keep the
    // order of the enum.
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(names[i]));
        button->setToolTip(QString::fromUtf8(hints[i]));
        button->setAutoRaise(true);
        button->setIcon(ArrowIcon(TNavigateBtn(i), palette().color(QPalette::ButtonText)));
        // Without a focus policy a click leaves the keyboard focus where it is.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, i] { BtnClick(TNavigateBtn(i)); });
        layout->addWidget(button);
        buttons_[i] = button;
    }
}

void TDBNavigator::SetButtonStates(bool firstPrior, bool nextLast)
{
    buttons_[nbFirst]->setEnabled(firstPrior);
    buttons_[nbPrior]->setEnabled(firstPrior);
    buttons_[nbNext]->setEnabled(nextLast);
    buttons_[nbLast]->setEnabled(nextLast);
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    // With no table bound, or a closed one, nothing moves and Click does not run either.
    if (!DataSet || !DataSet->Active())
        return;
    try {
        switch (button) {
        case nbFirst: DataSet->First(); break;
        case nbPrior: DataSet->Prior(); break;
        case nbNext: DataSet->Next(); break;
        case nbLast: DataSet->Last(); break;
        }
    } catch (const EDatabaseError& e) {
        // A failed move is reported here and ends the click, so the owner is not told of it.
        MessageDlgEx(e.Message, mtError, mbOK);
        return;
    }
    if (Click)
        Click(button);
}
