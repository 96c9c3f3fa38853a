/*
 * Fits the open list to its items just before it is shown, keeps the selected item in the hint,
 * and makes a label act as a link through OpenUrl.
 */
#include "app/ui/VelComboBox.h"

#include "app/NumberEditRules.h"
#include "app/ui/UrlOpener.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <vector>

TVelComboBox::TVelComboBox(QWidget* parent) : QComboBox(parent) { setMouseTracking(true); }

void TVelComboBox::mouseMoveEvent(QMouseEvent* event)
{
    QComboBox::mouseMoveEvent(event);
    // The first move only saves the hint given at design time; later hints are built from that
    // copy, not from the previous hint.
    if (firstMove_) {
        designHint_ = toolTip();
        firstMove_ = false;
        return;
    }
    setToolTip(ComboBoxHint(designHint_, currentIndex() >= 0, currentText()));
}

void TVelComboBox::showPopup()
{
    DropDown();
    QComboBox::showPopup();
}

void TVelComboBox::DropDown()
{
    // Once fitted, the width is positive and stays, so items added later do not widen the list;
    // setting 0 measures again.
    if (DropDownWidth <= 0) {
        // Measured with the font of the window that holds the box.
        const QFontMetrics metrics(window()->font());
        std::vector<int> widths;
        for (int i = 0; i < count(); ++i)
            widths.push_back(metrics.horizontalAdvance(itemText(i)));
        DropDownWidth = FitDropDownWidth(width(), widths.data(), int(widths.size()));
    }
    view()->setMinimumWidth(DropDownWidth);
}

THyperLink::THyperLink(QWidget* parent) : QLabel(parent)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    SetLinkColour(QColor(0, 0, 255)); // blue until used
}

void THyperLink::SetLinkColour(const QColor& colour)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);
}

QColor THyperLink::LinkColour() const { return palette().color(QPalette::WindowText); }

void THyperLink::Click()
{
    OpenUrl(url_.isEmpty() ? QUrl() : QUrl::fromUserInput(url_));
    Q_EMIT clicked();
    SetLinkColour(QColor(128, 0, 128)); // visited
}

void THyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A button released outside the label does not count as a click, so the user can still drag
    // away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}
