#pragma once
// Holding the screen saver off while a show runs. Linux has no global switch: the desktop's
// org.freedesktop.ScreenSaver service takes an inhibit (a cookie) and drops it again; where no
// such service answers, the X server's own screen saver is suspended (XScreenSaverSuspend). An
// inhibitor holds at most one inhibit at a time.

#include <QString>
#include <memory>

class TScreenSaverInhibitor {
public:
    virtual ~TScreenSaverInhibitor() = default;
    // Takes the inhibit; false when nothing could hold the screen saver off. A second call while
    // one is held keeps the one.
    virtual bool Inhibit(const QString& reason) = 0;
    // Drops the inhibit this inhibitor holds (nothing when it holds none).
    virtual void UnInhibit() = 0;
    virtual bool Held() const = 0;
};

// The desktop's screen-saver service on a bus: the session bus, or the connection of that name
// (QDBusConnection::connectToBus).
class TDBusScreenSaverInhibitor : public TScreenSaverInhibitor {
public:
    explicit TDBusScreenSaverInhibitor(const QString& connectionName = QString());
    ~TDBusScreenSaverInhibitor() override;
    bool Inhibit(const QString& reason) override;
    void UnInhibit() override;
    bool Held() const override { return held_; }

    static constexpr const char* Service = "org.freedesktop.ScreenSaver";
    static constexpr const char* Path = "/org/freedesktop/ScreenSaver";

private:
    QString connectionName_;
    quint32 cookie_ = 0;
    bool held_ = false;
};

// The session bus's service first, the X server's suspension where the bus refuses.
std::unique_ptr<TScreenSaverInhibitor> MakeScreenSaverInhibitor();
