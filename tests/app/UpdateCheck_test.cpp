/*
 * Checks the update feature in two layers: plain helpers for versions, server addresses, checksums
 * and package headers through tables of inputs, and TUpdateClient against an HTTP server held by
 * the fixture. A client test puts files on that server under their paths, starts a fetch or a
 * download, and spins the event loop until the client's signals have changed the fixture's fields.
 * Outcomes arrive through those fields, so they can't be read before events have run, and a result
 * left from an earlier download has to be cleared before the next wait.
 */
#include "app/UpdateCheck.h"
#include "common/TestHttpServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Runs the event loop until the condition holds; the bound only ends a hanging test.
bool WaitFor(const std::function<bool()>& done, int boundMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition comes first, so one that already holds returns without processing an event.
    while (!done() && timer.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met by the last batch of events still counts when the time
    // is up.
    return done();
}

// Events for a while, to see that nothing more happens.
void Settle(int ms = 300)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

const QString kRegular = QStringLiteral("/Download/Carvelin/FullInstall/");
const QString kBeta = QStringLiteral("/Download/Carvelin/FullInstall/Beta/");

// An ar archive start of 72 bytes (8 of magic, a 60-byte member header, "2.0\n"), filled up to the
// size. Each filler letter follows from its offset, the first being 72 % 26 = 20, 'u', so lost or
// shifted bytes show in a comparison. A size below 72 still gives 72 bytes.
QByteArray DebianPackage(int size)
{
    QByteArray data("!<arch>\ndebian-binary   1710000000  0     0     100644  4         `\n2.0\n");
    while (data.size() < size)
        data += char('a' + data.size() % 26);
    return data;
}

// The line format of sha256sum: hex digest, two spaces, file name.
QByteArray Sha256Line(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()
           + "  CarvelinInstaller.deb\n";
}

} // namespace

TEST(UpdateVersions, NewerComparesNumbersAndRefusesMalformedTexts)
{
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    // Parts compare as numbers, so 10 beats 3 where a text comparison would say otherwise.
    // Surrounding white space is dropped. A malformed text on either side gives false, as does a
    // part too large for a 32-bit int.
    const Case cases[] = {
        {"5.1.7.10", "5.1.7.3", true},  {"5.1.7.3", "5.1.7.3", false},
        {"5.2.0.0", "5.1.9.9", true},   {" 5.1.7.4\r\n", "5.1.7.3", true},
        {"5.1.7.3", "5.1.7.10", false}, {"6.0.0.0", "5.9.9.9", true},
        {"5.1.8.0", "5.1.7.99", true},  {"", "5.1.7.3", false},
        {"5.1", "5.1.7.3", false},      {"5.1.x.1", "5.1.7.3", false},
        {"5.1.7.3/../../x", "5.1.7.3", false}, {"9.9.9.9.9", "5.1.7.3", false},
        {"-6.1.7.3", "5.1.7.3", false}, {"5.1.7.3", "", false},
        {"99999999999.0.0.0", "5.1.7.3", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewerVersion(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.newer)
            << c.a << " vs " << c.b;
}

TEST(UpdateVersions, OnlyVersionTextsBecomeFileNames)
{
    // The version text comes from outside and ends up in a path, so one with separators or extra
    // words must give an empty name, not a cleaned-up one.
    EXPECT_EQ(InstallerLocalName(false, " 5.1.7.4\r\n"), "CarvelinInstaller-5.1.7.4.deb");
    EXPECT_EQ(InstallerLocalName(true, "5.2.0.0"), "CarvelinInstaller-Beta-5.2.0.0.deb");
    for (const char* bad : {"", "5.1", "5.1.x.1", "5.1.7.3/../../x", "../5.1.7.3", "5.1.7.3 x"})
        EXPECT_TRUE(InstallerLocalName(false, QString::fromLatin1(bad)).isEmpty()) << bad;
}

TEST(UpdateServerAddress, HttpsOrLoopbackOnly)
{
    struct Case {
        const char* address;
        bool allowed;
    };
    // Plain http passes for loopback hosts, with or without a port; another scheme is refused even
    // there, and https still needs a host.
    const Case cases[] = {
        {"https://www.hollowmere.example", true}, {"http://www.hollowmere.example", false},
        {"http://127.0.0.1:8080", true},     {"http://localhost", true},
        {"http://[::1]:81", true},           {"ftp://127.0.0.1", false},
        {"", false},                         {"https://", false},
        {"file:///etc/passwd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAllowedUpdateServer(QUrl(QString::fromLatin1(c.address))), c.allowed)
            << c.address;
    // A refused address leaves the client without a server. The accepted one ends in a slash,
    // which must not be doubled when the path is added.
    TUpdateClient client;
    client.SetServer(QStringLiteral("http://www.hollowmere.example"));
    EXPECT_FALSE(client.HasServer());
    client.SetServer(QStringLiteral("https://www.hollowmere.example/"));
    EXPECT_EQ(client.PackageUrl(true).toString(),
              "https://www.hollowmere.example/Download/Carvelin/FullInstall/Beta/CarvelinInstaller.deb");
}

TEST(UpdateVerification, ChecksumTextAndPackageHeader)
{
    // A SHA-256 digest is 32 bytes, hence 64 hex digits. Upper case is accepted but returned in
    // lower case; 63 digits or a letter beyond 'f' give an empty result.
    const QByteArray digest(64, 'A');
    EXPECT_EQ(ChecksumFromText(digest + "  CarvelinInstaller.deb\n"), digest.toLower());
    EXPECT_EQ(ChecksumFromText("\n" + digest + "\n"), digest.toLower());
    EXPECT_TRUE(ChecksumFromText(QByteArray(63, 'a')).isEmpty());
    EXPECT_TRUE(ChecksumFromText(QByteArray(64, 'g')).isEmpty());
    EXPECT_TRUE(ChecksumFromText("").isEmpty());
    EXPECT_TRUE(IsDebianPackageHeader(DebianPackage(200)));
    // The archive magic alone is not enough: the first member here is not debian-binary.
    EXPECT_FALSE(IsDebianPackageHeader("!<arch>\nother.o"));
    EXPECT_FALSE(IsDebianPackageHeader("MZ\x90\x00"));
}

class UpdateClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        client.SetServer(server.BaseAddress());
        client.SetTimeout(2000);
        // The slots only record; the counter is what tells a new answer from the one before, since
        // both may carry equal texts.
        QObject::connect(&client, &TUpdateClient::VersionTextsFetched,
                         [this](const TUpdateTexts& t) { texts = t, ++fetched; });
        QObject::connect(&client, &TUpdateClient::DownloadProgress,
                         [this](qint64 received, qint64 announced) {
                             lastReceived = received, lastAnnounced = announced;
                         });
        QObject::connect(&client, &TUpdateClient::DownloadFinished,
                         [this](bool ok, const QString&) { results.push_back(ok); });
    }

    TUpdateTexts Fetch()
    {
        // The counter is compared with its value before the request, so several fetches in one
        // test each wait for their own answer. If the wait runs out, the expectation fails and the
        // previous texts are returned.
        const int before = fetched;
        client.FetchVersionTexts();
        EXPECT_TRUE(WaitFor([&] { return fetched > before; }));
        return texts;
    }

    // Waits for the first entry in results without clearing it. A caller that downloads twice must
    // empty the list in between, or the wait ends at once with the old result.
    bool Download(bool beta = false)
    {
        client.StartDownload(beta, LocalFile());
        EXPECT_TRUE(WaitFor([&] { return !results.empty(); }));
        return !results.empty() && results.back();
    }

    QString LocalFile() const { return dir.filePath(QStringLiteral("Download/CarvelinInstaller-5.1.8.0.deb")); }
    // The folder is not created by SetUp; while it is missing the list is simply empty, so "no
    // file" holds in both cases.
    QStringList DownloadFolder() const
    {
        return QDir(dir.filePath(QStringLiteral("Download"))).entryList(QDir::Files);
    }

    // Members are destroyed in reverse order: the client goes before the server it talks to and
    // the folder it writes to.
    QTemporaryDir dir;
    THttpTestServer server;
    TUpdateClient client;
    TUpdateTexts texts;
    int fetched = 0;
    // -1 means no progress has been reported yet.
    qint64 lastReceived = -1, lastAnnounced = -1;
    std::vector<bool> results;
};

TEST_F(UpdateClientTest, FetchKeepsVersionTextsAndDropsMissingOrMalformedOnes)
{
    server.SetFile(kRegular + "Version.txt", " 5.1.8.0\r\n");
    server.SetFile(kRegular + "DateSize.txt", "12.03.2025, 4.194.304\r\n");
    TUpdateTexts t = Fetch();
    // One found file is enough for this flag; the missing beta files do not clear it.
    EXPECT_TRUE(t.ServerAnswered);
    EXPECT_EQ(t.RegularVersion, "5.1.8.0");
    EXPECT_EQ(t.RegularDateSize, "12.03.2025, 4.194.304");
    EXPECT_TRUE(t.BetaVersion.isEmpty());   // 404

    server.SetFile(kBeta + "Version.txt", "");
    EXPECT_TRUE(Fetch().BetaVersion.isEmpty());
    server.SetFile(kBeta + "Version.txt", "5.1.x.1");
    EXPECT_TRUE(Fetch().BetaVersion.isEmpty());
    server.SetFile(kBeta + "Version.txt", "5.1.9.1\n");
    server.SetFile(kBeta + "DateSize.txt", "01.04.2025, 4.200.000");
    t = Fetch();
    EXPECT_EQ(t.BetaVersion, "5.1.9.1");
    EXPECT_EQ(t.BetaDateSize, "01.04.2025, 4.200.000");
    // An oversized answer is no version text.
    server.SetFile(kRegular + "Version.txt", QByteArray(100000, '5'));
    EXPECT_TRUE(Fetch().RegularVersion.isEmpty());
}

TEST_F(UpdateClientTest, ServerThatDoesNotAnswerGivesNothing)
{
    // Listening briefly yields a port number that was free; once closed, nothing accepts
    // connections there and the request fails.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    client.SetServer(QStringLiteral("http://127.0.0.1:%1").arg(port));
    const TUpdateTexts t = Fetch();
    EXPECT_FALSE(t.ServerAnswered);
    EXPECT_TRUE(t.RegularVersion.isEmpty());
}

TEST_F(UpdateClientTest, VerifiedPackageIsKeptAndProgressReachesTheAnnouncedSize)
{
    const QByteArray package = DebianPackage(300000);
    server.SetFile(kBeta + "CarvelinInstaller.deb", package);
    server.SetFile(kBeta + "CarvelinInstaller.deb.sha256", Sha256Line(package));
    ASSERT_TRUE(Download(true));
    EXPECT_EQ(lastAnnounced, package.size());
    EXPECT_EQ(lastReceived, package.size());
    QFile file(LocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), package);
    // The finished file is the sole one listed, so no partial or checksum file stays beside it.
    EXPECT_EQ(DownloadFolder(), QStringList{QFileInfo(LocalFile()).fileName()});
    EXPECT_FALSE(client.Downloading());
}

TEST_F(UpdateClientTest, RefusedDownloadsLeaveNoFile)
{
    const QByteArray package = DebianPackage(50000);
    // Its checksum is computed over the altered bytes and matches, which leaves the header check
    // as the reason to refuse it.
    const QByteArray notPackage = QByteArray("MZ") + package.mid(2);
    QByteArray damaged = package;
    // The filler is lower case, so 'X' is sure to differ. Length and header stay right and only
    // the digest can tell.
    damaged[40000] = 'X';
    struct Case {
        const char* what;
        QByteArray body;
        QByteArray checksum;
        THttpTestServer::TMode mode;
    };
    const Case cases[] = {
        {"checksum mismatch", damaged, Sha256Line(package), THttpTestServer::TMode::Whole},
        {"not a package", notPackage, Sha256Line(notPackage), THttpTestServer::TMode::Whole},
        {"no checksum file", package, QByteArray(), THttpTestServer::TMode::Whole},
        {"malformed checksum", package, "deadbeef\n", THttpTestServer::TMode::Whole},
        {"truncated", package, Sha256Line(package), THttpTestServer::TMode::Truncated},
        {"stalled", package, Sha256Line(package), THttpTestServer::TMode::Stalled},
    };
    // The stalled case ends by timeout; the shorter limit keeps that wait to about half a second.
    client.SetTimeout(500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.SetFile(kRegular + "CarvelinInstaller.deb", c.body, c.mode);
        // The server keeps files from one case to the next, so the checksum of the case before has
        // to be taken away explicitly.
        if (c.checksum.isEmpty())
            server.RemoveFile(kRegular + "CarvelinInstaller.deb.sha256");
        else
            server.SetFile(kRegular + "CarvelinInstaller.deb.sha256", c.checksum);
        results.clear();
        EXPECT_FALSE(Download());
        // A refusal is reported once, even where a transfer error and a failed check could both
        // speak up.
        EXPECT_EQ(results.size(), 1u);
        EXPECT_TRUE(DownloadFolder().isEmpty()) << DownloadFolder().join(',').toStdString();
        EXPECT_FALSE(client.Downloading());
    }
    // Without a checksum the package itself is never asked for.
    EXPECT_EQ(server.Requests().count(kRegular + "CarvelinInstaller.deb"), 4);
}

TEST_F(UpdateClientTest, CancelStopsTheTransferAndOffersNothing)
{
    const QByteArray package = DebianPackage(400000);
    // Slow delivery keeps the transfer running long enough to be cancelled in the middle.
    server.SetFile(kRegular + "CarvelinInstaller.deb", package, THttpTestServer::TMode::Slow);
    server.SetFile(kRegular + "CarvelinInstaller.deb.sha256", Sha256Line(package));
    client.StartDownload(false, LocalFile());
    // Cancelling before the first bytes would not test an interrupted transfer.
    ASSERT_TRUE(WaitFor([&] { return lastReceived > 0; }));
    EXPECT_EQ(lastAnnounced, package.size());
    client.CancelDownload();
    EXPECT_FALSE(client.Downloading());
    // The server sees the connection close, so the transfer has really ended and is not just
    // ignored.
    ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 0; }));
    // A late DownloadFinished would need events to arrive; without this pause the empty list below
    // would prove little.
    Settle();
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(DownloadFolder().isEmpty());
    // The client is ready for the next download.
    server.SetFile(kRegular + "CarvelinInstaller.deb", package);
    EXPECT_TRUE(Download());
}
