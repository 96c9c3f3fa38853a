// The update window against a small HTTP server on 127.0.0.1: offers, the enable table, the
// download, the hand-over after the normal exit and the start-up search.

#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormSearchForUpdates.h"
#include "common/DialogScript.h"
#include "common/TestHttpServer.h"
#include "common/ui/OpenedUrls.h"
#include "common/ui/ShellHome.h"
#include "files/ShowSession.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// Drives the update window of a real main window while a server in the same process plays the
// download site and scripted dialogs answer the messages. The fixture sets up one newer regular
// version and an older beta; a test changes the server's files or the connection flag, calls
// Open() and then, where it needs the package, Download(). Progress is followed through the form's
// own flags while the event loop runs, since server and client share it. The answer to a message
// has to be queued before the step that raises it.
const QString kRegular = QStringLiteral("/Download/Carvelin/FullInstall/");
const QString kBeta = QStringLiteral("/Download/Carvelin/FullInstall/Beta/");

// Returns exactly size bytes: a Debian package's opening bytes, then filling. Package(200000)
// therefore gives a transfer of 200000 bytes. A size below the length of the opening would cut it
// short.
QByteArray Package(int size)
{
    // The archive's first member header announces 4 bytes, which are the "2.0" and its line end.
    QByteArray data("!<arch>\ndebian-binary   1710000000  0     0     100644  4         `\n2.0\n");
    data.resize(size, 'p');
    return data;
}

// Runs the event loop for up to 20 seconds and returns false when the time is up, so callers
// assert on the result.
bool WaitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 20000);
}

// Members are destroyed in reverse order: the main window goes before the server it talks to and
// before the temporary folder it writes in.
class UpdateWindowTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    THttpTestServer server;
    TCarvelin window;
    ScriptedDialogs dialogs;
    // Read anew at each connection check, so a test can change it between two searches.
    bool connected = true;

    UpdateWindowTest()
    {
        window.ConstructShell(ShellEnvironmentIn(home));
        // Has to be in place before a search starts, so that the requests go to the local server.
        window.DefaultValues.UpdateServer = server.BaseAddress();
        // The check is static and holds this fixture's address, which is why the destructor has to
        // take it back.
        TFormSearchForUpdates::SetConnectionCheck([this] { return connected; });
        server.SetFile(kRegular + "Version.txt", "99.1.0.0\r\n");
        // This size is only a text for the offer. It differs on purpose of the test data from the
        // package's 200000 bytes, which the download reports.
        server.SetFile(kRegular + "DateSize.txt", "12.03.2025, 4.194.304");
        server.SetFile(kBeta + "Version.txt", "0.0.0.1");   // older: no beta item
        server.SetFile(kBeta + "DateSize.txt", "01.01.2020, 1.000");
        const QByteArray package = Package(200000);
        server.SetFile(kRegular + "CarvelinInstaller.deb", package);
        // Made from the same bytes as the package, so the two match; a test that replaces one of
        // them alone breaks the match.
        server.SetFile(kRegular + "CarvelinInstaller.deb.sha256",
                       QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex());
    }
    // Without this a later connection check would call into a destroyed fixture.
    ~UpdateWindowTest() override { TFormSearchForUpdates::SetConnectionCheck({}); }

    TFormSearchForUpdates& Form() { return window.UpdateWindow(); }

    // Opens the window without its modal loop and waits for the server's answer.
    void Open(bool expectMessage = true)
    {
        // Pass false when the test has queued a different answer itself. Without a connection no
        // message comes, and a queued answer would be left over.
        if (connected && expectMessage)
            dialogs.Answer(mrOk, "Es sind neue Updates");
        Form().show();
        if (connected) {
            // A failed assertion leaves only this helper; the calling test goes on.
            ASSERT_TRUE(WaitFor([&] { return Form().Fetched(); }));
        }
    }

    // Enabled: download start, cancel, update, close.
    std::string Enabled()
    {
        TFormSearchForUpdates& f = Form();
        std::string s;
        // The order here is the order of the digits: 1001100 means start, close and the version
        // box are enabled, while cancel, update and both RAS buttons are not.
        for (QWidget* w : std::initializer_list<QWidget*>{f.ButtonDownloadStart, f.ButtonDownloadCancel,
                                                          f.ButtonStartUpdate, f.ButtonClose,
                                                          f.ComboBoxDownloadVersion, f.ButtonRASConnect,
                                                          f.ButtonRASDisconnect})
            s += w->isEnabled() ? '1' : '0';
        return s;
    }

    // For downloads that succeed, after Open() has brought an offer. The answer to the success
    // message is queued first because the message appears during the wait.
    void Download()
    {
        dialogs.Answer(mrOk, "Der Download wurde erfolgreich abgeschlossen!");
        Form().ButtonDownloadStart->click();
        // This flag falls on success and on failure alike. The wait relies on the click having
        // raised it, or it would end at once.
        ASSERT_TRUE(WaitFor([&] { return !Form().Downloading; }));
    }
};

} // namespace

TEST_F(UpdateWindowTest, NotConnectedOffersNothingAndAsksNothing)
{
    connected = false;
    Open();
    EXPECT_EQ(Form().EditInternetConnectionState->text(), "Nicht verbunden!");
    EXPECT_EQ(Form().NetworkPictureName, "001_Network-Offline.bmp");
    // Close is the one control left enabled.
    EXPECT_EQ(Enabled(), "0001000");
    EXPECT_EQ(Form().ComboBoxDownloadVersion->count(), 0);
    // The connection is checked before anything is sent, so the server sees no request at all.
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_TRUE(dialogs.Shown().empty());
    Form().close();
}

// Three searches in the same window, closed in between, so that each opening reads the server's
// changed files.
TEST_F(UpdateWindowTest, OnlyNewerVersionsAreOfferedAndTheTableFollowsTheState)
{
    Open();
    EXPECT_EQ(Form().EditInternetConnectionState->text(), "Verbunden!");
    EXPECT_EQ(Form().NetworkPictureName, "000_Network-Idle.bmp");
    ASSERT_EQ(Form().ComboBoxDownloadVersion->count(), 1);
    EXPECT_EQ(Form().ComboBoxDownloadVersion->itemText(0),
              QString::fromUtf8("Reguläre Version: 99.1.0.0 (12.03.2025, 4.194.304 Bytes)"));
    EXPECT_EQ(Enabled(), "1001100");
    Form().close();

    // Nothing newer: connected without offers, and the other message.
    server.SetFile(kRegular + "Version.txt", "0.0.0.2");
    // A version with a part that is no number has to count as not newer, rather than raise an
    // error or an offer.
    server.SetFile(kBeta + "Version.txt", "5.1.x.1");
    dialogs.Answer(mrOk, "Es sind keine neuen Updates");
    Open(false);
    EXPECT_EQ(Form().ComboBoxDownloadVersion->count(), 0);
    // Without an offer the start button is off; the version box stays enabled although it is
    // empty.
    EXPECT_EQ(Enabled(), "0001100");
    Form().close();

    // A newer beta beside the regular one.
    server.SetFile(kRegular + "Version.txt", "99.1.0.0");
    server.SetFile(kBeta + "Version.txt", "99.2.0.0");
    Open();
    // Stops before the second entry is read if it is missing. The regular version stands first,
    // the beta after it.
    ASSERT_EQ(Form().ComboBoxDownloadVersion->count(), 2);
    EXPECT_EQ(Form().ComboBoxDownloadVersion->itemText(1),
              QString::fromUtf8("Beta-Version: 99.2.0.0 (01.01.2020, 1.000 Bytes)"));
    Form().close();
}

TEST_F(UpdateWindowTest, DownloadReachesItsSizeAndReopeningForgetsIt)
{
    Open();
    Download();
    // The server's file name carries no version; the saved one has the offered version inserted
    // before the extension.
    const QString file = QDir(window.DownloadDir).filePath("CarvelinInstaller-99.1.0.0.deb");
    EXPECT_EQ(Form().InstallerFileName, file);
    EXPECT_TRUE(QFileInfo::exists(file));
    // The count of the transfer itself, not the 4.194.304 that the offer's text announced.
    EXPECT_EQ(Form().DownloadSize, 200000);
    EXPECT_EQ(Form().ProgressBarDownloadState->value(), Form().ProgressBarDownloadState->maximum());
    EXPECT_EQ(Form().EditFileSize->text(), "200.000");
    // Compared with 1001100 before the download, the update button has joined.
    EXPECT_EQ(Enabled(), "1011100");
    EXPECT_EQ(Form().NetworkPictureName, "000_Network-Idle.bmp");
    Form().close();
    Open();
    // Opening again starts from nothing: the installer's name is cleared, so a caller who needs it
    // has to take it before that.
    EXPECT_TRUE(Form().InstallerFileName.isEmpty());
    EXPECT_FALSE(Form().ButtonStartUpdate->isEnabled());
    Form().close();
}

TEST_F(UpdateWindowTest, CancelDuringASlowTransferLeavesNothing)
{
    // Replaced before the click, as the package is fetched only then. The slow mode keeps the
    // transfer running long enough to be cancelled.
    server.SetFile(kRegular + "CarvelinInstaller.deb", Package(400000), THttpTestServer::TMode::Slow);
    Open();
    Form().ButtonDownloadStart->click();
    // Waits for the first bytes, so that the cancel meets a transfer already under way.
    ASSERT_TRUE(WaitFor([&] { return Form().DownloadedBytes > 0; }));
    EXPECT_EQ(server.SlowTransfers(), 1);
    EXPECT_EQ(Enabled(), "0100100");   // downloading: only cancel
    Form().ButtonDownloadCancel->click();
    EXPECT_TRUE(Form().CancelRequested);
    // Read without waiting: the controls have to return to their state before the download within
    // the click itself.
    EXPECT_EQ(Enabled(), "1001100");
    // The version texts leave idle kept-alive connections; the transfer's own must close.
    ASSERT_TRUE(WaitFor([&] { return server.SlowTransfers() == 0; }));
    // Leaves time for a late write to show up before the folder is checked.
    QTest::qWait(200);
    EXPECT_TRUE(QDir(window.DownloadDir).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(dialogs.Shown().size() == 1u);   // only the activation message
    Form().close();
}

TEST_F(UpdateWindowTest, RefusedPackageIsRemovedWithoutAMessage)
{
    // 64 characters is the right length for a SHA-256 in hex, so the refusal comes from the
    // comparison and not from the form of the text.
    server.SetFile(kRegular + "CarvelinInstaller.deb.sha256", QByteArray(64, 'a'));
    Open();
    // Download() is not used here: it would queue an answer to a success message that does not
    // come.
    Form().ButtonDownloadStart->click();
    ASSERT_TRUE(WaitFor([&] { return !Form().Downloading; }));
    EXPECT_FALSE(Form().DownloadDone);
    EXPECT_TRUE(QDir(window.DownloadDir).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(Enabled(), "1001100");
    Form().close();
}

TEST_F(UpdateWindowTest, InstallGoesThroughTheNormalExit)
{
    // Records the addresses handed out for opening, so the test can see when the package is passed
    // on.
    OpenedUrls opened;
    Open();
    Download();
    const QString file = Form().InstallerFileName;

    // Cancel at the save question: still running, nothing pending.
    window.Session->State.SetDocumentOpen(true);
    // An open show with changes is what brings up the save question during the exit.
    window.Session->State.SetDocumentModified(true);
    window.Session->State.SetDocumentFileName(home.filePath("Urlaub.cvl"));
    // Answers are queued in the order of the questions: first the closing of the program, then the
    // saving.
    dialogs.Answer(mrYes, "Carvelin wird nun geschlossen");
    dialogs.Answer(mrCancel, "Speichern?");
    Form().ButtonStartUpdate->click();
    EXPECT_FALSE(window.ExitedThroughExitAction);
    EXPECT_TRUE(window.PendingInstallerFile.isEmpty());
    // With an empty name there is nothing to run, and the call says so by returning false.
    EXPECT_FALSE(RunDownloadedInstaller(window.PendingInstallerFile));

    // No at the save question: the show is closed, the settings written, the package handed over.
    window.Session->State.SetDocumentModified(false);
    // The show is now neither open nor modified, so this round meets just the question about
    // closing.
    window.Session->State.SetDocumentOpen(false);
    dialogs.Answer(mrYes, "Carvelin wird nun geschlossen");
    Form().ButtonStartUpdate->click();
    EXPECT_TRUE(window.ExitedThroughExitAction);
    EXPECT_FALSE(window.Session->State.DocumentOpen());
    EXPECT_EQ(window.PendingInstallerFile, file);
    QSettings ini(home.filePath("Carvelin.ini"), QSettings::IniFormat);
    // Read back from the file: the exit has already written the settings when the click returns.
    EXPECT_EQ(ini.value("Software/Hollowmere/Carvelin/5.1.7/NormalProgramTermination").toInt(), 1);
    // The exit merely notes the package. It is opened by the separate call below, which runs after
    // the program's own exit work.
    EXPECT_TRUE(opened.urls.empty());
    EXPECT_TRUE(RunDownloadedInstaller(window.PendingInstallerFile));
    ASSERT_EQ(opened.urls.size(), 1u);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(file));
}

TEST_F(UpdateWindowTest, StartupSearch)
{
    window.show();
    auto balloonTexts = [&] {
        QStringList texts;
        // The array counts from 1 and may be unallocated once the balloons are closed, so that is
        // asked before High() is.
        for (int i = 1; window.BalloonTips.IsAllocated() && i <= window.BalloonTips.High(); ++i)
            if (window.BalloonTips[i].Balloon)
                texts << window.BalloonTips[i].Balloon->Text();
        return texts;
    };
    // Not connected: silent.
    connected = false;
    Form().SearchAtStartup();
    // Gives a wrongly started search time to show itself before the checks.
    QTest::qWait(100);
    EXPECT_TRUE(balloonTexts().isEmpty());
    EXPECT_TRUE(server.Requests().isEmpty());

    // Nothing newer: two balloons, no window, no message; the window stays responsive.
    connected = true;
    server.SetFile(kRegular + "Version.txt", "0.0.0.2");
    Form().SearchAtStartup();
    // Checked without waiting: the first balloon stands before the server has answered.
    EXPECT_EQ(window.BalloonTips.High(), 1);
    // Each balloon stands five seconds.
    ASSERT_TRUE(window.BalloonTips[1].Balloon);
    EXPECT_EQ(window.BalloonTips[1].Balloon->Duration(), 5);
    ASSERT_TRUE(WaitFor([&] { return Form().Fetched(); }));
    window.CloseBalloonTips(true);   // the user closes the first balloon
    // The result's balloon takes index 1 again after the first one is closed; it is not added as a
    // second entry.
    ASSERT_TRUE(WaitFor([&] { return window.BalloonTips.IsAllocated() && window.BalloonTips.High() == 1; }));
    ASSERT_TRUE(window.BalloonTips[1].Balloon);
    EXPECT_EQ(window.BalloonTips[1].Balloon->Text(), QString::fromUtf8("Es sind keine neuen Updates verfügbar!"));
    EXPECT_EQ(window.BalloonTips[1].Balloon->Duration(), 5);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(Form().isVisible());
    window.CloseBalloonTips(true);

    // A newer one: the question; No leaves the window closed.
    server.SetFile(kRegular + "Version.txt", "99.1.0.0");
    dialogs.Answer(mrNo, "Es sind neue Updates verfügbar!\nWollen Sie diese jetzt downloaden/installieren?");
    Form().SearchAtStartup();
    ASSERT_TRUE(WaitFor([&] { return Form().Fetched(); }));
    window.CloseBalloonTips(true);
    // The question is expected once the balloon is gone. It is the first dialog of this test,
    // since the two earlier searches raised none.
    ASSERT_TRUE(WaitFor([&] { return dialogs.Shown().size() == 1u; }));
    EXPECT_FALSE(Form().isVisible());
}
