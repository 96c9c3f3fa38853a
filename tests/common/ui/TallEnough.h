#pragma once
// Test support: a window that holds a long text in a text box shows all of it where the work area
// has the room: the box does not scroll up and down, or the window's frame is as high as the
// work area.

#include <QAbstractScrollArea>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QWidget>

// Empty when the window is tall enough for the box's text; else what the user meets.
inline QString ScrollsWithRoomLeft(const QWidget* window, const QAbstractScrollArea* box, const QRect& area)
{
    const int hidden = box->verticalScrollBar()->maximum();
    const int frame = window->frameGeometry().height();
    if (hidden == 0 || frame >= area.height())
        return QString();
    return QStringLiteral("the text scrolls by %1 pixels in a window %2 high, the work area %3")
        .arg(hidden)
        .arg(frame)
        .arg(area.height());
}
