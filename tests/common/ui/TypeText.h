#pragma once
// Typing in widget tests.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// Characters typed one by one, as a keyboard layout would deliver them; also those QTest's key
// tables do not know.
inline void TypeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
