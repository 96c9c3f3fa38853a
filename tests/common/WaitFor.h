#pragma once
// Test support: waits, processing events, until a condition holds. The bound guards against a
// hanging test; it is not a timing.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

template <class F>
bool WaitFor(F condition, int guardMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > guardMs)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return true;
}
