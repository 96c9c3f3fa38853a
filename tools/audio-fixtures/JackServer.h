#pragma once
// A JACK server on its dummy driver: a sound device clocked by the server, without sound
// hardware. Each server gets a name of its own, so tests running side by side do not meet.
// PortAudio finds it through JACK_DEFAULT_SERVER, so start it before PortAudio initialises.
//
// A server keeps all its ports' buffers in /dev/shm, and a machine's /dev/shm may be small (a
// container's is 64 MB by default): a server that fits but leaves no room for its clients lets
// PortAudio list no JACK device at all. So the test programs run their servers one at a time on
// the machine (TJackServerLock, waited for) and each is made with few ports. A server ends with
// the thread that started it, however that ends (a test killed on its time-out too).

#include <QProcess>
#include <QString>

// The machine's lock of the test servers: one file whose kernel lock (flock) one test program
// holds at a time, released when it lets go or ends however it ends. Its place is fixed, so
// that runs with different temporary folders share it, and it is opened read-only, so that it
// serves every user of the machine whoever made it. The servers of one program share the
// program's hold: a second one does not wait for the first.
class TJackServerLock {
public:
    // The lock at `path`: the machine's (MachinePath) unless a test names another.
    explicit TJackServerLock(QString path = MachinePath());
    ~TJackServerLock() { Release(); }
    TJackServerLock(const TJackServerLock&) = delete;
    TJackServerLock& operator=(const TJackServerLock&) = delete;

    static QString MachinePath();

    // Waits until no other program holds the lock, then holds it; false with a reason when the
    // file cannot be made or opened.
    bool Acquire(QString* error = nullptr);
    void Release();
    bool Held() const { return held_; }

private:
    QString path_;
    bool held_ = false;
};

class TJackServer {
public:
    TJackServer() = default;
    ~TJackServer();
    TJackServer(const TJackServer&) = delete;
    TJackServer& operator=(const TJackServer&) = delete;

    // The jackd program, or empty when JACK is not installed.
    static QString Program();

    // Waits for the machine's other test programs' servers to end, then starts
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
    // The jackd process while it runs, else 0.
    qint64 ProcessId() const { return process_.processId(); }

private:
    bool StartOnce(int rate, int period, QString* error);
    void EndServer();
    QProcess process_;
    QString name_;
    int period_ = 0;
    TJackServerLock lock_;
};
