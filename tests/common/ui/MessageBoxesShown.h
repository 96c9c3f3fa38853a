#pragma once
// Test support: the program's messages shown as the boxes its user sees (the widget presenter of
// MessageDlgEx), each handed to `look` once it stands and then answered with the script's answer
// by a click on that button (Escape where the box has none).
//
//   ScriptedDialogs dialogs;
//   ShowMessagesAsBoxes(dialogs, [&](QWidget* box) { EXPECT_TRUE(WaitInFront(box).isEmpty()); });
//   dialogs.Answer(mrOk, "Fehler");

#include "app/MessageDlg.h"
#include "app/ui/MessageDlgWidget.h"
#include "common/DialogScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>

inline QMessageBox::StandardButton MessageBoxButtonOf(int answer)
{
    switch (answer) {
    case mrYes: return QMessageBox::Yes;
    case mrNo: return QMessageBox::No;
    case mrOk: return QMessageBox::Ok;
    case mrCancel: return QMessageBox::Cancel;
    case mrYesToAll: return QMessageBox::YesToAll;
    case mrNoToAll: return QMessageBox::NoToAll;
    default: return QMessageBox::NoButton;
    }
}

inline void ShowMessagesAsBoxes(ScriptedDialogs& dialogs, std::function<void(QWidget* box)> look)
{
    dialogs.PresentWith([look](const TMessageDlgRequest& request, int answer) {
        const QPointer<QWidget> before = QApplication::activeModalWidget();
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&poll, look, answer, before] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == before || !box->isVisible())
                return;
            poll.stop();
            if (look)
                look(box);
            if (QAbstractButton* button = box->button(MessageBoxButtonOf(answer)))
                button->click();
            else
                box->reject();
        });
        poll.start();
        return ShowMessageDlgWidget(request);
    });
}
