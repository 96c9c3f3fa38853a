#pragma once
// Test support: acts once a condition holds, looked at once per round of pending messages (the
// transfer and the read-back process them after every line), so a test can break in at a given
// line of a long exchange.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <functional>

class TWhenProgress : public QObject {
public:
    TWhenProgress(std::function<bool()> when, std::function<void()> act) : when_(std::move(when)), act_(std::move(act))
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    bool Done = false;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (when_()) {
            Done = true;
            act_();
        } else {
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        }
        return true;
    }

private:
    std::function<bool()> when_;
    std::function<void()> act_;
};
