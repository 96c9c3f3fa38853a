#pragma once
// Test support: runs `look` once a modal window is up (polled from the event loop its exec
// runs), so that the test works in the window and closes it there; events processed before the
// window opens do not count.

#include <QApplication>
#include <QTimer>
#include <functional>

inline void WhenShown(std::function<void()> look)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, look] {
        if (!QApplication::activeModalWidget())
            return;
        poll->stop();
        poll->deleteLater();
        look();
    });
    poll->start(5);
}

// Runs `act` once `window` is the active modal window (a window opened from another modal
// window, or the second of two shown one after the other).
inline void WhenShownAsModal(QWidget* window, std::function<void()> act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, window, act] {
        if (QApplication::activeModalWidget() != window)
            return;
        poll->stop();
        poll->deleteLater();
        act();
    });
    poll->start(5);
}
