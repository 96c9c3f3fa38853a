#pragma once
// The pointer entering and leaving a control, as the window system reports it: a control with a
// status tip sends it (and an empty one on leaving) towards its window.

#include <QApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QWidget>

inline void PointerEnters(QWidget* control)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(control, &enter);
}

inline void PointerLeaves(QWidget* control)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(control, &leave);
}
