/*
 * Paints itself black and places itself on monitor 1 when the program shows it. ShowOnMonitor1
 * chooses the screen and calls show(), whose show event leads to FormShow for the exact geometry.
 */
#include "graph/ui/FormBlackScreen.h"

#include "graph/ui/ScreenMonitors.h"

#include <QPainter>
#include <QShowEvent>
#include <QTimer>

TFormBlackScreen::TFormBlackScreen(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormBlackScreen"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

void TFormBlackScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising;
    // they leave the placement alone.
    if (!event->spontaneous())
        FormShow();
}

void TFormBlackScreen::ShowOnMonitor1()
{
    QScreen* screen = MonitorScreen(1);
    if (!screen)
        return;
    if (screen != this->screen())
        setScreen(screen);
    show();
}

void TFormBlackScreen::FormShow()
{
    const std::optional<QRect> monitor = MonitorGeometry(1);
    if (!monitor) {
        // Hidden after the showing is done: hiding inside it would be undone.
        QTimer::singleShot(0, this, [this] { hide(); });
        return;
    }
    setGeometry(*monitor);
}

void TFormBlackScreen::paintEvent(QPaintEvent* /*event*/)
{
    QPainter(this).fillRect(rect(), Qt::black);
}
