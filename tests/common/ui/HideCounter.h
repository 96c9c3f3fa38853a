#pragma once
// Test support: counts the times a window is hidden (closed), to tell a window shown again from
// one left open.

#include <QEvent>
#include <QObject>

struct HideCounter : QObject {
    int Hides = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            ++Hides;
        return false;
    }
};
