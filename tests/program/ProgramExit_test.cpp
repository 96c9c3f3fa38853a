// The program itself, started as a user starts it, on the X display of the run (xvfb-run), with
// a home of its own, a show on its command line and sound through a JACK server on its dummy
// driver. The server is ended while the program's output is open; closing the main window (the
// exit action) must end the process within 5 s, with the settings written and the show packed
// as on a normal exit. The process is killed when it does not end in time, so a hang fails the
// test instead of blocking the run.

#include "JackServer.h"
#include "app/DefaultValues.h"
#include "app/SettingsStore.h"
#include "files/ShowDocumentFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <csignal>

#include <memory>

namespace {

// The X display of the test, enough to find a top-level window by its title and close it as a
// window manager's close button does.
class TDisplay {
public:
    TDisplay() : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        protocols_ = Atom("WM_PROTOCOLS");
        deleteWindow_ = Atom("WM_DELETE_WINDOW");
        netName_ = Atom("_NET_WM_NAME");
        utf8_ = Atom("UTF8_STRING");
    }
    ~TDisplay() { xcb_disconnect(connection_); }
    bool Connected() const { return !xcb_connection_has_error(connection_); }

    // The first top-level window whose title holds the text, or 0.
    xcb_window_t FindWindow(const QString& part)
    {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr), &free);
        if (!tree)
            return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            if (Title(children[i]).contains(part))
                return children[i];
        return 0;
    }

    // WM_DELETE_WINDOW, as the close button of a window manager sends it.
    void Close(xcb_window_t window)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = protocols_;
        event.data.data32[0] = deleteWindow_;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(strlen(name)), name), nullptr),
            &free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    QString Title(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, netName_, utf8_, 0, 1024),
                                   nullptr),
            &free);
        if (!reply)
            return QString();
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t protocols_ = 0, deleteWindow_ = 0, netName_ = 0, utf8_ = 0;
};

template <class F>
bool WaitFor(F condition, int guardMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > guardMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

// The program as a user starts it: a home of its own with settings without the news topic, the
// update search and the description and schedule after opening, which would open windows of their
// own; a show on its command line.
struct TProgramRun : ::testing::Test {
    QTemporaryDir home;
    QString settingsFile;
    TDocumentFixture documents;
    QString show;
    QProcess program;

    void SetUp() override
    {
        settingsFile = home.filePath(QStringLiteral(".config/Hollowmere/Carvelin.ini"));
        QDir().mkpath(QFileInfo(settingsFile).absolutePath());
        TDefaultValues values;
        TMainWindowSettings window;
        values.ShowNews = false;
        values.SearchForUpdatesAtStart = false;
        values.ShowSchedule = false;
        window.ShowSlideShowDescrAtOpen = false;
        ASSERT_TRUE(TSettingsStore(settingsFile).CreateKey(values, window));
        QDir().mkpath(home.filePath(QStringLiteral("run")));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        show = documents.MakeArchive(QStringLiteral("Alps.cvl"));
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    void Start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(CARVELIN_PROGRAM), {show});
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    std::string Output() { return QString::fromLocal8Bit(program.readAll()).right(4000).toStdString(); }

    // The main window with the show open, past its start-up (the splash has gone).
    xcb_window_t MainWindow(TDisplay& display)
    {
        xcb_window_t main = 0;
        WaitFor(
            [&] {
                main = display.FindWindow(QStringLiteral("Datei: Alps.cvl"));
                return main != 0 && program.state() == QProcess::Running;
            },
            60000);
        return program.state() == QProcess::Running ? main : 0;
    }
};

TEST_F(TProgramRun, EndsWithinFiveSecondsAfterTheSoundServerWent)
{
    if (TJackServer::Program().isEmpty())
        GTEST_SKIP() << "jackd is not installed";
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X display (the test runs under xvfb-run)";
    TDisplay display;
    ASSERT_TRUE(display.Connected());

    TJackServer server;
    QString error;
    ASSERT_TRUE(server.Start(44100, 512, &error)) << qPrintable(error);
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto output = [&] { return Output(); };

    const xcb_window_t main = MainWindow(display);
    ASSERT_NE(main, 0u) << output();
    QThread::msleep(3000);
    ASSERT_EQ(program.state(), QProcess::Running) << output();

    server.Stop();
    display.Close(main);
    const bool ended = program.waitForFinished(5000);
    ASSERT_TRUE(ended) << "the program did not end within 5 s of the exit action\n" << output();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output();
    EXPECT_EQ(program.exitCode(), 0) << output();
    QSettings ini(settingsFile, QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Software/Hollowmere/Carvelin/5.1.7/NormalProgramTermination")).toInt(), 1);
    EXPECT_EQ(TDocumentFixture::Listing(documents.Path(QString())), (QStringList{"Alps.cvl", "Alps.cvl.bak"}));
}

// What the kernel holds of a process's signals: the ignored and the caught ones, one bit each.
struct TSignalDispositions {
    quint64 Ignored = 0, Caught = 0;
    bool IgnoredHas(int signal) const { return Ignored & (quint64(1) << (signal - 1)); }
    bool CaughtHas(int signal) const { return Caught & (quint64(1) << (signal - 1)); }
};
TSignalDispositions SignalDispositionsOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    TSignalDispositions d;
    if (!status.open(QIODevice::ReadOnly))
        return d;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigIgn:"))
            d.Ignored = line.mid(7).trimmed().toULongLong(nullptr, 16);
        else if (line.startsWith("SigCgt:"))
            d.Caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
    }
    return d;
}

// main's catch of the signals, through real signals to the real program. Started as `nohup`
// starts it (SIGHUP ignored through the exec), the program keeps SIGHUP ignored while it catches
// SIGTERM and SIGINT; SIGHUP leaves it running, SIGTERM ends it by that signal.
TEST_F(TProgramRun, ASignalIgnoredAtTheStartStaysIgnoredAndSIGTERMEndsIt)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X display (the test runs under xvfb-run)";
    TDisplay display;
    ASSERT_TRUE(display.Connected());
    program.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NE(MainWindow(display), 0u) << Output();

    const TSignalDispositions d = SignalDispositionsOf(program.processId());
    EXPECT_TRUE(d.IgnoredHas(SIGHUP));
    EXPECT_FALSE(d.CaughtHas(SIGHUP));
    EXPECT_TRUE(d.CaughtHas(SIGTERM));
    EXPECT_TRUE(d.CaughtHas(SIGINT));
    // An ignored signal is dropped as it is sent.
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGHUP), 0);
    EXPECT_EQ(program.state(), QProcess::Running);
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
    const bool ended = program.waitForFinished(10000);
    ASSERT_TRUE(ended) << "the program did not end within 10 s of SIGTERM\n" << Output();
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << Output();
    EXPECT_EQ(program.exitCode(), SIGTERM) << "ended by another signal\n" << Output();
}
