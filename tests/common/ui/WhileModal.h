#pragma once
// Looking into a modal dialog from a widget test: `look` runs once a modal dialog is up (polled
// from the event loop the dialog's exec runs) and must close it; a dialog it leaves open fails
// the test and is closed.
//
//   WhileModal([&] { ... dialog->ButtonOK->click(); });
//   action->trigger();   // exec returns once `look` has closed the dialog

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

inline void WhileModal(const std::function<void()>& look)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, look] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll->stop();
        poll->deleteLater();
        look();
        if (modal->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            modal->close();
        }
    });
    poll->start();
}
