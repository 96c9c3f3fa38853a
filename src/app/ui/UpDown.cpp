/*
 * Builds both arrow buttons with one local helper and funnels their clicks into the signal Click,
 * whose argument alone tells the upper from the lower.
 */
#include "app/ui/UpDown.h"

#include <QToolButton>
#include <QVBoxLayout>

TUpDown::TUpDown(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto arrow = [this, layout](Qt::ArrowType type, const char* name, bool upper) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setArrowType(type);
        button->setAutoRaise(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        button->setFixedWidth(17);
        connect(button, &QToolButton::clicked, this, [this, upper] { Q_EMIT Click(upper); });
        layout->addWidget(button);
        return button;
    };
    upper_ = arrow(Qt::UpArrow, "UpperButton", true);
    lower_ = arrow(Qt::DownArrow, "LowerButton", false);
    // Buttons and widget all refuse the focus, so a click on an arrow does not take it from the
    // field being edited.
    setFocusPolicy(Qt::NoFocus);
}
