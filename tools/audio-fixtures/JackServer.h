#pragma once
// A JACK server on its dummy driver: a sound device clocked by the server, without sound
// hardware. Each server gets a name of its own, so tests running side by side do not meet.
// PortAudio finds it through JACK_DEFAULT_SERVER, so start it before PortAudio initialises.
//
// A server keeps all its ports' buffers in /dev/shm, and a machine's /dev/shm may be small (a
// container's is 64 MB by default): a server that fits but leaves no room for its clients lets
// PortAudio list no JACK device at all. So the servers run one at a time on the machine (a
// lock file, waited for) and each is made with few ports.

#include <QProcess>
#include <QString>

class TJackServer {
public:
    TJackServer() = default;
    ~TJackServer();
    TJackServer(const TJackServer&) = delete;
    TJackServer& operator=(const TJackServer&) = delete;

    // The jackd program, or empty when JACK is not installed.
    static QString Program();

    // Waits for the machine's other test servers to end, then starts
    // "jackd --no-realtime --port-max 64 -n <name> -d dummy -r <rate> -p <period>", waits until
    // it serves clients and points JACK_DEFAULT_SERVER at it; false with a reason otherwise. A
    // server that does not come up is tried again under a new name: several servers starting
    // at once on a loaded machine now and then lose one.
    bool Start(int rate = 44100, int period = 512, QString* error = nullptr);
    // Ends the server (and unsets JACK_DEFAULT_SERVER when it points here), removes what its
    // clients left in /dev/shm and lets the next server start.
    void Stop();

    QString Name() const { return name_; }
    int Period() const { return period_; }

private:
    bool StartOnce(int rate, int period, QString* error);
    bool Lock(QString* error);
    void EndServer();
    QProcess process_;
    QString name_;
    int period_ = 0;
    int lock_ = -1;
};
