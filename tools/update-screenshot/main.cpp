// Opens the update window through its menu action against a small server on 127.0.0.1 that
// offers a newer regular and beta version, and saves it during a slow download and once the
// package is verified: update-screenshot <folder> writes update-window-download.png and
// update-window-done.png. Run it under xvfb-run.

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormSearchForUpdates.h"
#include "common/TestHttpServer.h"
#include "common/ui/ShellHome.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// Starts with an ar archive header and its debian-binary member, then pads with 'p' up to size.
// The size counts the header too, so Package(600000) is 600000 bytes long; a size below the
// header's length would cut it.
QByteArray Package(int size)
{
    QByteArray data("!<arch>\ndebian-binary   1710000000  0     0     100644  4         `\n2.0\n");
    data.resize(size, 'p');
    return data;
}

} // namespace

// Control runs through nested timers: the action is triggered at 800 ms, the download starts 1500
// ms after that timer fires, and the pictures follow 1200 and 5000 ms after the click. Closing the
// window lets trigger() return, which leads to app.quit().
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Absolute: the program changes its working folder.
    const QDir folder(QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")).absolutePath());
    QDir().mkpath(folder.path());
    SetMessageDlgPresenter([](const TMessageDlgRequest&) { return int(mrOk); });

    const QString regular = QStringLiteral("/Download/Carvelin/FullInstall/");
    const QString beta = regular + QStringLiteral("Beta/");
    THttpTestServer server;
    server.SetFile(regular + "Version.txt", "5.2.0.0\r\n");
    // 600.000 is the size of the package below with a German thousands separator; change both
    // together.
    server.SetFile(regular + "DateSize.txt", "12.03.2025, 600.000");
    server.SetFile(beta + "Version.txt", "5.3.0.2\r\n");
    server.SetFile(beta + "DateSize.txt", "02.05.2025, 4.310.112");
    const QByteArray package = Package(600000);
    server.SetFile(regular + "CarvelinInstaller.deb", package, THttpTestServer::TMode::Slow);
    // Hashed from the same bytes that are served, so the digest matches the download.
    server.SetFile(regular + "CarvelinInstaller.deb.sha256",
                   QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex());
    // 600000 bytes in chunks of 8192 make 74 chunks, about 3 s at 40 ms each: still under way at
    // 1200 ms, finished before 5000 ms.
    server.ChunkBytes = 8192;
    server.ChunkIntervalMs = 40;

    // Declared before the window, so the folder is removed only after the window is destroyed.
    QTemporaryDir home;
    TCarvelin window;
    window.ConstructShell(ShellEnvironmentIn(home));
    window.DefaultValues.UpdateServer = server.BaseAddress();
    TFormSearchForUpdates::SetConnectionCheck([] { return true; });
    window.resize(1200, 800);
    window.show();

    int status = 0;
    auto save = [&](const char* name) {
        TFormSearchForUpdates& form = window.UpdateWindow();
        form.grab().save(folder.filePath(QString::fromLatin1(name)));
        std::printf("%s: %lld of %lld bytes\n", name, static_cast<long long>(form.DownloadedBytes),
                    static_cast<long long>(form.DownloadSize));
    };
    QTimer::singleShot(800, [&] {
        // Queued before trigger(), which is expected to return only once the update window closes;
        // these timers fire inside that window's event loop.
        QTimer::singleShot(1500, [&] {
            TFormSearchForUpdates& form = window.UpdateWindow();
            if (!form.isVisible() || !form.Fetched()) {
                std::printf("the update window did not get the versions\n");
                status = 1;
                // Without closing the window here, trigger() would not return and the tool would
                // never reach app.quit().
                form.reject();
                return;
            }
            form.ButtonDownloadStart->click();
            QTimer::singleShot(1200, [&] { save("update-window-download.png"); });
            QTimer::singleShot(5000, [&] {
                save("update-window-done.png");
                window.UpdateWindow().reject();
            });
        });
        if (!window.Action(TActionId::SearchForUpdates)->isEnabled()) {
            std::printf("the update action is disabled\n");
            status = 1;
        }
        window.Action(TActionId::SearchForUpdates)->trigger();
        app.quit();
    });
    app.exec();
    return status;
}
