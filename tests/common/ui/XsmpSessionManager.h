#pragma once
// Test support: the X desktop's session manager (XSMP over ICE), as a desktop's logout asks the
// programs of its session, for a program that the test starts with SESSION_MANAGER set to
// NetworkIds(). The program registers; the test asks it to save itself for a shutdown, with or
// without leave to ask its user, and reads its answers (a request to interact, the end of the
// interaction with or without a cancel, the end of the save); then it tells the session's end
// (Die) or that the shutdown was cancelled. Only local connections are accepted. One manager per
// test process at a time (the library's protocol registration is process-wide).
//
//   TXsmpSessionManager manager;
//   ASSERT_TRUE(manager.Start(&error));
//   env.insert("SESSION_MANAGER", manager.NetworkIds());  ... start the program ...
//   ASSERT_TRUE(manager.WaitFor([&] { return manager.Registered(); }, 30000));
//   manager.SaveYourselfForShutdown(true);

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <poll.h>
#include <vector>

class TXsmpSessionManager {
public:
    TXsmpSessionManager() = default;
    TXsmpSessionManager(const TXsmpSessionManager&) = delete;
    TXsmpSessionManager& operator=(const TXsmpSessionManager&) = delete;
    ~TXsmpSessionManager()
    {
        for (IceConn c : ice_)
            IceCloseConnection(c);
        if (listen_)
            IceFreeListenObjs(count_, listen_);
        if (Current() == this)
            Current() = nullptr;
    }

    // Listens for the program's connection; false with the reason when it cannot.
    bool Start(QString* error)
    {
        char text[256] = {};
        static bool initialised = false;
        IceSetIOErrorHandler([](IceConn) {}); // a program that ends is no reason to end the test
        IceSetErrorHandler([](IceConn, Bool, int, unsigned long, int, int, IcePointer) {});
        SmsSetErrorHandler([](SmsConn, Bool, int, unsigned long, int, int, SmPointer) {});
        if (!initialised && !SmsInitialize("carvelin-test", "1.0", NewClient, nullptr, LocalOnly, sizeof text, text)) {
            *error = QString::fromLocal8Bit(text);
            return false;
        }
        initialised = true;
        if (!IceListenForConnections(&count_, &listen_, sizeof text, text)) {
            *error = QString::fromLocal8Bit(text);
            return false;
        }
        for (int i = 0; i < count_; ++i)
            IceSetHostBasedAuthProc(listen_[i], LocalOnly);
        Current() = this;
        return true;
    }

    // SESSION_MANAGER for the program: the local transports only.
    QString NetworkIds() const
    {
        char* all = IceComposeNetworkIdList(count_, listen_);
        QStringList local;
        for (const QString& id : QString::fromLatin1(all).split(u','))
            if (id.startsWith(QLatin1String("local/")) || id.startsWith(QLatin1String("unix/")))
                local << id;
        std::free(all);
        return local.join(u',');
    }

    // Runs the protocol (and the test's events) until `done` or the guard has passed.
    bool WaitFor(const std::function<bool()>& done, int guardMs)
    {
        QElapsedTimer guard;
        guard.start();
        while (!done()) {
            if (guard.elapsed() > guardMs)
                return false;
            Pump(10);
            QCoreApplication::processEvents();
        }
        return true;
    }

    bool Registered() const { return sms_ != nullptr && registered_; }
    // The save's phases as the program answered them.
    bool InteractRequested = false;
    std::optional<bool> InteractDoneCancelled;
    std::optional<bool> SaveYourselfDone;
    bool ConnectionClosed = false;

    // The logout: save yourself for a shutdown; `mayInteract`: the program may ask its user.
    void SaveYourselfForShutdown(bool mayInteract)
    {
        SmsSaveYourself(sms_, SmSaveBoth, True, mayInteract ? SmInteractStyleAny : SmInteractStyleNone, False);
    }
    // The session's end after the save, or the shutdown called off.
    void Die() { SmsDie(sms_); }
    void ShutdownCancelled() { SmsShutdownCancelled(sms_); }

private:
    static TXsmpSessionManager*& Current()
    {
        static TXsmpSessionManager* current = nullptr;
        return current;
    }
    static Bool LocalOnly(char* host)
    {
        return host && (std::strncmp(host, "local/", 6) == 0 || std::strncmp(host, "unix/", 5) == 0);
    }

    void Pump(int ms)
    {
        std::vector<pollfd> fds;
        for (int i = 0; i < count_; ++i)
            fds.push_back({IceGetListenConnectionNumber(listen_[i]), POLLIN, 0});
        for (IceConn c : ice_)
            fds.push_back({IceConnectionNumber(c), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), ms) <= 0)
            return;
        for (int i = 0; i < count_; ++i)
            if (fds[std::size_t(i)].revents & POLLIN) {
                IceAcceptStatus status;
                if (IceConn c = IceAcceptConnection(listen_[i], &status))
                    ice_.push_back(c);
            }
        for (std::size_t k = 0; k < ice_.size(); ++k) {
            if (!(fds[std::size_t(count_) + k].revents & (POLLIN | POLLHUP)))
                continue;
            if (IceProcessMessages(ice_[k], nullptr, nullptr) != IceProcessMessagesSuccess) {
                IceSetShutdownNegotiation(ice_[k], False);
                IceCloseConnection(ice_[k]);
                ice_.erase(ice_.begin() + std::ptrdiff_t(k));
                ConnectionClosed = true;
                return;
            }
        }
    }

    static Status NewClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* cb, char**)
    {
        TXsmpSessionManager* m = Current();
        if (!m)
            return 0;
        m->sms_ = conn;
        std::memset(cb, 0, sizeof *cb);
        cb->register_client.callback = [](SmsConn c, SmPointer, char*) -> Status {
            char* id = SmsGenerateClientID(c);
            SmsRegisterClientReply(c, id);
            std::free(id);
            if (Current())
                Current()->registered_ = true;
            return 1;
        };
        cb->interact_request.callback = [](SmsConn c, SmPointer, int) {
            if (Current())
                Current()->InteractRequested = true;
            SmsInteract(c);
        };
        cb->interact_done.callback = [](SmsConn, SmPointer, Bool cancel) {
            if (Current())
                Current()->InteractDoneCancelled = cancel != False;
        };
        cb->save_yourself_request.callback = [](SmsConn, SmPointer, int, Bool, int, Bool, Bool) {};
        cb->save_yourself_phase2_request.callback = [](SmsConn c, SmPointer) { SmsSaveYourselfPhase2(c); };
        cb->save_yourself_done.callback = [](SmsConn, SmPointer, Bool success) {
            if (Current())
                Current()->SaveYourselfDone = success != False;
        };
        cb->close_connection.callback = [](SmsConn c, SmPointer, int count, char** reasons) {
            SmFreeReasons(count, reasons);
            if (Current() && Current()->sms_ == c) {
                Current()->sms_ = nullptr;
                Current()->ConnectionClosed = true;
            }
            SmsCleanUp(c);
        };
        cb->set_properties.callback = [](SmsConn, SmPointer, int n, SmProp** props) {
            for (int i = 0; i < n; ++i)
                SmFreeProperty(props[i]);
            std::free(props);
        };
        cb->delete_properties.callback = [](SmsConn, SmPointer, int n, char** names) {
            for (int i = 0; i < n; ++i)
                std::free(names[i]);
            std::free(names);
        };
        cb->get_properties.callback = [](SmsConn c, SmPointer) { SmsReturnProperties(c, 0, nullptr); };
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
                SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
                SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
                SmsGetPropertiesProcMask;
        return 1;
    }

    int count_ = 0;
    IceListenObj* listen_ = nullptr;
    std::vector<IceConn> ice_;
    SmsConn sms_ = nullptr;
    bool registered_ = false;
};
