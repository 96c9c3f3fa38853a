// Holding the screen saver off through the desktop's D-Bus service: a private bus with a service
// of the test's own that counts the inhibits it holds.

#include "app/ScreenSaverInhibit.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <set>

// Stands in for the desktop's service. Q_CLASSINFO sets the interface name under which Qt exports
// the slots; without it Qt would derive one from the class name, and calls to the real interface
// would not match.
class TFakeScreenSaverService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Atomic because the slots change them on the service thread while the test reads them on its
    // own.
    std::atomic<int> Inhibits{0}, UnInhibits{0}, Held{0};
    std::atomic<bool> RefuseUnknownCookie{false};

public Q_SLOTS:
    uint Inhibit(const QString& application, const QString& reason)
    {
        Q_UNUSED(application);
        Q_UNUSED(reason);
        ++Inhibits;
        ++Held;
        // Cookies count up from 41, so each inhibit gets its own and none is 0.
        cookies_.insert(++next_);
        return next_;
    }
    void UnInhibit(uint cookie)
    {
        ++UnInhibits;
        // UnInhibits counts each call, Held falls only for a cookie still in the set. A wrong or
        // repeated cookie thus shows up as a difference between the two.
        if (cookies_.erase(cookie))
            --Held;
    }

private:
    uint next_ = 40;
    std::set<uint> cookies_;
};

namespace {

// A private session bus with the fake service on a thread of its own (the inhibitor's calls
// block the test's thread).
class ScreenSaverBus : public ::testing::Test {
protected:
    QProcess daemon;
    QThread serviceThread;
    TFakeScreenSaverService* service = nullptr;
    QString address;

    void SetUp() override
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // The skip leaves SetUp at once, but TearDown still runs, with service null and the daemon
        // never started.
        if (program.isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
        daemon.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address")});
        ASSERT_TRUE(daemon.waitForStarted(5000));
        // The address is usable only as a complete line, which may arrive in pieces; five seconds
        // without output fail the test.
        while (!daemon.canReadLine())
            ASSERT_TRUE(daemon.waitForReadyRead(5000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        QDBusConnection serviceBus = QDBusConnection::connectToBus(address, QStringLiteral("fake-service"));
        ASSERT_TRUE(serviceBus.isConnected());
        service = new TFakeScreenSaverService;
        // Qt lets an object be moved only from the thread it currently lives in, so this is done
        // here, before its slots are exported.
        service->moveToThread(&serviceThread);
        serviceThread.start();
        // The object is exported before the name is claimed, so a client that finds the name also
        // finds the object.
        ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), service,
                                              QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        // The inhibitor is given just the name "client", so this connection must already exist
        // under it.
        ASSERT_TRUE(QDBusConnection::connectToBus(address, QStringLiteral("client")).isConnected());
    }

    void TearDown() override
    {
        // Connection names are shared by the whole process; left open, they would hand the next
        // test its predecessor's bus. Closing them first also cuts off further calls before the
        // thread stops, and the service is deleted only once its thread has ended.
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-service"));
        serviceThread.quit();
        serviceThread.wait();
        delete service;
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            daemon.waitForFinished(5000);
        }
    }
};

TEST_F(ScreenSaverBus, OneInhibitTakenAndReleased)
{
    {
        TDBusScreenSaverInhibitor inhibitor(QStringLiteral("client"));
        EXPECT_TRUE(inhibitor.Inhibit(QStringLiteral("Dia-Show")));
        EXPECT_TRUE(inhibitor.Inhibit(QStringLiteral("Dia-Show")));  // keeps the one it holds
        EXPECT_TRUE(inhibitor.Held());
        EXPECT_EQ(service->Inhibits, 1);
        EXPECT_EQ(service->Held, 1);
        inhibitor.UnInhibit();
        inhibitor.UnInhibit();  // nothing more to drop
        EXPECT_FALSE(inhibitor.Held());
        EXPECT_EQ(service->UnInhibits, 1);
        EXPECT_EQ(service->Held, 0);
        // A held inhibit goes with the inhibitor.
        EXPECT_TRUE(inhibitor.Inhibit(QStringLiteral("Dia-Show")));
    }
    // The inner scope has ended, so the inhibitor's destructor must have released the second
    // inhibit.
    EXPECT_EQ(service->Inhibits, 2);
    EXPECT_EQ(service->Held, 0);
}

TEST_F(ScreenSaverBus, NoServiceHoldsNothing)
{
    // Connecting under an existing name returns that same connection, so this gives up the name
    // the fixture claimed while the bus keeps running.
    QDBusConnection::connectToBus(address, QStringLiteral("fake-service"))
        .unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    TDBusScreenSaverInhibitor inhibitor(QStringLiteral("client"));
    EXPECT_FALSE(inhibitor.Inhibit(QStringLiteral("Dia-Show")));
    EXPECT_FALSE(inhibitor.Held());
    inhibitor.UnInhibit();
    EXPECT_EQ(service->UnInhibits, 0);
    // Nor does a connection that does not exist.
    EXPECT_FALSE(TDBusScreenSaverInhibitor(QStringLiteral("no-such-connection")).Inhibit(QString()));
}

} // namespace

#include "ScreenSaverInhibit_test.moc"
