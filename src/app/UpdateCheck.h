#pragma once
// The update check without a window: version texts, the server's files, the fetch of the
// version texts and the download of an installer package with its verification.
//
// The server keeps, below its base address:
//   /Download/Carvelin/FullInstall/{Version.txt, DateSize.txt, CarvelinInstaller.deb,
//   CarvelinInstaller.deb.sha256} and the same four files in .../FullInstall/Beta/.
// A downloaded package counts only when its SHA-256 equals the server's checksum file and it
// is a Debian package; the program never executes it.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Four dot-separated decimal numbers after trimming blanks and line breaks; the only version
// form that is compared or becomes part of a file name.
bool IsVersionText(const QString& text);
// True when version a is greater than version b, number by number; a text that is not a
// version (see IsVersionText) is never newer and never older.
bool IsNewerVersion(const QString& a, const QString& b);
// "CarvelinInstaller-<version>.deb" or "CarvelinInstaller-Beta-<version>.deb"; empty when the
// version is not a version text.
QString InstallerLocalName(bool beta, const QString& version);

// The base address the build configuration gives for the setting "UpdateServer".
QString DefaultUpdateServer();
// An address the program talks to: https, or http on a loopback host.
bool IsAllowedUpdateServer(const QUrl& server);
// The address of a server file: regular or beta folder, and the file's name.
QUrl UpdateFileUrl(const QString& server, bool beta, const QString& fileName);

// Whether the first bytes of a file are those of a Debian package (an ar archive whose first
// member is "debian-binary").
bool IsDebianPackageHeader(const QByteArray& head);
// The hex digest of a checksum file ("<64 hex digits>[  name]"), lower case; empty when the
// text holds none.
QByteArray ChecksumFromText(const QByteArray& text);

// The texts fetched from the server; empty where a file was missing, empty or unusable.
struct TUpdateTexts {
    QString RegularVersion, RegularDateSize;
    QString BetaVersion, BetaDateSize;
    bool ServerAnswered = false;   // at least one request got an HTTP answer
};

// Talks to the update server: asynchronous, every request with a time-out.
class TUpdateClient : public QObject {
    Q_OBJECT
public:
    explicit TUpdateClient(QObject* parent = nullptr);
    ~TUpdateClient() override;

    // Empty or refused addresses leave the client without a server.
    void SetServer(const QString& server);
    bool HasServer() const { return !server_.isEmpty(); }
    QString Server() const { return server_; }
    // Time-out of every request: a transfer without any data for this long fails.
    void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }

    // Fetches the four version texts; ends with VersionTextsFetched.
    void FetchVersionTexts();
    bool Fetching() const { return fetchPending_ > 0; }

    // Downloads the package of the regular or beta folder to localFile (in a temporary file
    // beside it until it is verified); ends with DownloadFinished unless cancelled.
    void StartDownload(bool beta, const QString& localFile);
    // Aborts the transfer and deletes the partial file; no DownloadFinished follows.
    void CancelDownload();
    bool Downloading() const { return downloading_; }
    QUrl PackageUrl(bool beta) const;

Q_SIGNALS:
    void VersionTextsFetched(const TUpdateTexts& texts);
    // Bytes so far and the size the server announces (0 when it announces none).
    void DownloadProgress(qint64 received, qint64 announced);
    // ok: the file is in place and verified; otherwise nothing is left behind.
    void DownloadFinished(bool ok, const QString& localFile);

private:
    QNetworkReply* Get(const QUrl& url);
    void FetchText(bool beta, const QString& name, QString TUpdateTexts::*field);
    void OnChecksumFinished();
    void OnPackageData();
    void OnPackageFinished();
    void FailDownload();
    void ResetDownload();

    std::unique_ptr<QNetworkAccessManager> network_;
    QString server_;
    int timeoutMs_ = 30000;

    int fetchPending_ = 0;
    TUpdateTexts texts_;

    bool downloading_ = false;
    bool beta_ = false;
    QString localFile_;
    QByteArray expectedDigest_;
    QPointer<QNetworkReply> reply_;
    std::unique_ptr<QFile> part_;
    std::unique_ptr<QCryptographicHash> hash_;
    QByteArray head_;
};

Q_DECLARE_METATYPE(TUpdateTexts)
