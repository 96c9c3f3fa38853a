#pragma once
// Screenshot support: lets the window system lay out, show and paint for about 200 ms before a
// window is grabbed.

#include <QApplication>
#include <QThread>

inline void Settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}
