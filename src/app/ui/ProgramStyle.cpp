/*
 * A proxy over a named base style sets the tooltip delay and paints the scroll bar's thumb itself,
 * and passes the rest on. The base still supplies the thumb's rectangle and the track.
 * ApplyProgramStyle puts the proxy around the running style and does nothing until a QApplication
 * exists.
 */
#include "app/ui/ProgramStyle.h"

#include "app/ui/HintTiming.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionSlider>

TProgramStyle::TProgramStyle(const QString& baseStyle) : QProxyStyle(baseStyle) {}

int TProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return HintPauseMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void TProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // The cast gives null for another option type, and a repaint may leave the thumb out; the base
    // then draws alone.
    if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarSlider)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The track and the arrows as the platform draws them, then the thumb.
    QStyleOptionSlider track(*bar);
    track.subControls &= ~SC_ScrollBarSlider;
    QProxyStyle::drawComplexControl(control, &track, painter, widget);
    const QRect thumb = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    if (thumb.isEmpty())
        return;
    const bool active = bar->activeSubControls & SC_ScrollBarSlider;
    const QColor button = bar->palette.color(QPalette::Button);
    // The first match wins: disabled, then pressed, then hovered. A button of HSV value 240 at
    // rest gives 240 / 1.35, about 177.
    const QColor face = !(bar->state & State_Enabled)            ? button.darker(112)
                        : active && (bar->state & State_Sunken)    ? button.darker(190)
                        : active && (bar->state & State_MouseOver) ? button.darker(155)
                                                                   : button.darker(135);
    painter->save();
    painter->setPen(face.darker(125));
    painter->setBrush(face);
    // The pen adds a pixel to the width: a thumb 16 wide gives a rectangle of 13, painted over 14,
    // one pixel free each side.
    painter->drawRect(thumb.adjusted(1, 1, -2, -2));
    painter->restore();
}

void ApplyProgramStyle()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || dynamic_cast<TProgramStyle*>(QApplication::style()))
        return;
    // The style the application has, with the program's look.
    QApplication::setStyle(new TProgramStyle(QApplication::style()->name()));
}
