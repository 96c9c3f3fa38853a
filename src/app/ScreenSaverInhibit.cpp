/*
 * Keeps the screen saver off by one of two means: a D-Bus service that hands out a cookie, or a
 * suspend request to the X server. The combined inhibitor made at the end asks the bus first and
 * turns to X only when that fails. Each class knows whether it holds something, so a repeated
 * Inhibit or UnInhibit sends nothing more, and the destructors release what is still held.
 */
#include "app/ScreenSaverInhibit.h"

#include "app/X11Display.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

QDBusConnection Bus(const QString& name)
{
    // A named connection must already be registered under that name; otherwise the object is
    // unconnected and Inhibit returns false.
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

} // namespace

TDBusScreenSaverInhibitor::TDBusScreenSaverInhibitor(const QString& connectionName)
    : connectionName_(connectionName)
{
}

TDBusScreenSaverInhibitor::~TDBusScreenSaverInhibitor() { UnInhibit(); }

bool TDBusScreenSaverInhibitor::Inhibit(const QString& reason)
{
    if (held_)
        return true;
    QDBusConnection bus = Bus(connectionName_);
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(Service), QLatin1String(Path),
                                                       QLatin1String(Service), QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << reason;
    // The caller waits up to 5 seconds; an error, a time-out or a reply of another type all count
    // as a refusal.
    const QDBusReply<quint32> reply = bus.call(call, QDBus::Block, 5000);
    if (!reply.isValid())
        return false;
    cookie_ = reply.value();
    held_ = true;
    return true;
}

void TDBusScreenSaverInhibitor::UnInhibit()
{
    if (!held_)
        return;
    // Cleared before the call, whose reply is not read, so a new Inhibit is possible whatever the
    // service answers.
    held_ = false;
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(Service), QLatin1String(Path),
                                                       QLatin1String(Service), QStringLiteral("UnInhibit"));
    call << cookie_;
    Bus(connectionName_).call(call, QDBus::Block, 5000);
}

namespace {

// The screen saver of the X server the program's windows are on (not DISPLAY's, which -display may
// have left naming another) suspended over a connection of its own: the suspension ends with the
// connection at the latest.
class TXScreenSaverInhibitor : public TScreenSaverInhibitor {
public:
    ~TXScreenSaverInhibitor() override { UnInhibit(); }
    bool Inhibit(const QString&) override
    {
        if (display_)
            return true;
        const QByteArray name = ProgramX11Display();
        if (name.isEmpty())
            return false;
        display_ = XOpenDisplay(name.constData());
        int event = 0, error = 0;
        if (!display_ || !XScreenSaverQueryExtension(display_, &event, &error)) {
            // Reached with a null display or with one that lacks the extension; Close copes with
            // both and resets the pointer that Held tests.
            Close();
            return false;
        }
        XScreenSaverSuspend(display_, True);
        // Xlib buffers requests, and nothing else follows on this connection, so without the flush
        // the suspension might not reach the server.
        XFlush(display_);
        return true;
    }
    void UnInhibit() override
    {
        if (!display_)
            return;
        XScreenSaverSuspend(display_, False);
        Close();
    }
    bool Held() const override { return display_ != nullptr; }

private:
    void Close()
    {
        if (display_)
            XCloseDisplay(display_);
        display_ = nullptr;
    }
    Display* display_ = nullptr;
};

// The bus's service, else the X server's suspension, decided at each inhibit.
class TDesktopScreenSaverInhibitor : public TScreenSaverInhibitor {
public:
    bool Inhibit(const QString& reason) override
    {
        // Without this test a second call while X holds would ask the bus again and could end up
        // holding both.
        if (Held())
            return true;
        return bus_.Inhibit(reason) || x_.Inhibit(reason);
    }
    void UnInhibit() override
    {
        bus_.UnInhibit();
        x_.UnInhibit();
    }
    bool Held() const override
    {
        return x_.Held() || bus_.Held();
    }

private:
    TDBusScreenSaverInhibitor bus_;
    TXScreenSaverInhibitor x_;
};

} // namespace

std::unique_ptr<TScreenSaverInhibitor> MakeScreenSaverInhibitor()
{
    return std::make_unique<TDesktopScreenSaverInhibitor>();
}
