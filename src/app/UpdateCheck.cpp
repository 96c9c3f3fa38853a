/*
 * Finds out which versions a server offers and downloads an installer package that must pass its
 * checks before it gets its final name. Free functions judge versions, addresses, checksums and
 * package headers; TUpdateClient runs the requests through signals. A version fetch starts four
 * requests and reports once, when the last has ended. A download goes from the checksum to the
 * package, which is hashed while it is written to a ".part" file, and is then renamed or deleted.
 * Both stages share reply_, so only one download runs at a time.
 */
#include "app/UpdateCheck.h"

#include "app/Cp1252.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <array>
#include <optional>

#ifndef CARVELIN_UPDATE_SERVER
#define CARVELIN_UPDATE_SERVER ""
#endif

namespace {

const QString kFolder = QStringLiteral("/Download/Carvelin/FullInstall/");
const QString kPackage = QStringLiteral("CarvelinInstaller.deb");
// The version and date texts are a line each; anything longer is not one of them.
constexpr qint64 kMaxTextBytes = 4096;

using TVersion = std::array<int, 4>;

std::optional<TVersion> ParseVersion(const QString& text)
{
    // At most nine digits per number keep toInt in range: 999999999 fits a 32-bit int, while ten
    // digits might not. A longer number makes the whole text no version.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,9})\\.(\\d{1,9})\\.(\\d{1,9})\\.(\\d{1,9})$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    TVersion version{};
    for (int i = 0; i < 4; ++i)
        version[i] = match.captured(i + 1).toInt();
    return version;
}

bool IsLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // No name is looked up here: a host that is not a literal IP address gives a null QHostAddress
    // and counts as not loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

bool IsVersionText(const QString& text)
{
    return ParseVersion(text).has_value();
}

bool IsNewerVersion(const QString& a, const QString& b)
{
    const auto va = ParseVersion(a);
    const auto vb = ParseVersion(b);
    return va && vb && *va > *vb;
}

QString InstallerLocalName(bool beta, const QString& version)
{
    // Only digits and dots can pass, so text from the server cannot bring a slash into the file
    // name. Surrounding blanks pass too, hence the trim below.
    if (!IsVersionText(version))
        return {};
    return (beta ? QStringLiteral("CarvelinInstaller-Beta-") : QStringLiteral("CarvelinInstaller-"))
           + version.trimmed() + QStringLiteral(".deb");
}

QString DefaultUpdateServer()
{
    return QStringLiteral(CARVELIN_UPDATE_SERVER);
}

bool IsAllowedUpdateServer(const QUrl& server)
{
    if (!server.isValid() || server.host().isEmpty())
        return false;
    const QString scheme = server.scheme().toLower();
    return scheme == QLatin1String("https")
           || (scheme == QLatin1String("http") && IsLoopbackHost(server.host()));
}

QUrl UpdateFileUrl(const QString& server, bool beta, const QString& fileName)
{
    // kFolder starts with a slash, so the ones ending the base are cut to avoid doubling them.
    QString base = server.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + kFolder + (beta ? QStringLiteral("Beta/") : QString()) + fileName);
}

bool IsDebianPackageHeader(const QByteArray& head)
{
    return head.startsWith("!<arch>\ndebian-binary");
}

QByteArray ChecksumFromText(const QByteArray& text)
{
    // Takes what stands before the first blank or tab, so a file name after the digest is ignored.
    const QByteArray first = text.trimmed().split(' ').value(0).split('\t').value(0).trimmed();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (!hex.match(QString::fromLatin1(first)).hasMatch())
        return {};
    // Lower case is needed because OnPackageFinished compares with toHex, which writes lower-case
    // digits.
    return first.toLower();
}

TUpdateClient::TUpdateClient(QObject* parent)
    : QObject(parent), network_(std::make_unique<QNetworkAccessManager>())
{
    qRegisterMetaType<TUpdateTexts>();
}

TUpdateClient::~TUpdateClient()
{
    // Removes a partial file while the members that describe it still exist.
    CancelDownload();
}

void TUpdateClient::SetServer(const QString& server)
{
    const QString trimmed = server.trimmed();
    // Requests build their addresses from server_, so checking it here covers them all.
    server_ = IsAllowedUpdateServer(QUrl(trimmed)) ? trimmed : QString();
}

QUrl TUpdateClient::PackageUrl(bool beta) const
{
    return UpdateFileUrl(server_, beta, kPackage);
}

QNetworkReply* TUpdateClient::Get(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs_);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    return network_->get(request);
}

void TUpdateClient::FetchVersionTexts()
{
    // A fetch already under way will report for this call too; a second one would mix its replies
    // into the same texts_ and counter.
    if (fetchPending_ > 0)
        return;
    texts_ = TUpdateTexts();
    // Here the signal comes before this call returns, so receivers must be connected beforehand.
    if (!HasServer()) {
        Q_EMIT VersionTextsFetched(texts_);
        return;
    }
    // Set to the full count before the first request, so it reaches 0 only with the last reply. A
    // failed reply counts down as well.
    fetchPending_ = 4;
    FetchText(false, QStringLiteral("Version.txt"), &TUpdateTexts::RegularVersion);
    FetchText(false, QStringLiteral("DateSize.txt"), &TUpdateTexts::RegularDateSize);
    FetchText(true, QStringLiteral("Version.txt"), &TUpdateTexts::BetaVersion);
    FetchText(true, QStringLiteral("DateSize.txt"), &TUpdateTexts::BetaDateSize);
}

void TUpdateClient::FetchText(bool beta, const QString& name, QString TUpdateTexts::*field)
{
    QNetworkReply* reply = Get(UpdateFileUrl(server_, beta, name));
    // Aborting still ends the reply with finished, so an oversized answer leaves its field empty
    // without stalling the counter.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxTextBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, field] {
        reply->deleteLater();
        // Any HTTP status counts as an answer: a 404 sets the flag although its text stays empty.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            texts_.ServerAnswered = true;
        if (reply->error() == QNetworkReply::NoError)
            texts_.*field = Cp1252ToString(reply->readAll().left(kMaxTextBytes)).trimmed();
        if (--fetchPending_ == 0) {
            // A version that is not four numbers counts as absent, and so does its date text.
            if (!IsVersionText(texts_.RegularVersion))
                texts_.RegularVersion.clear();
            if (!IsVersionText(texts_.BetaVersion))
                texts_.BetaVersion.clear();
            Q_EMIT VersionTextsFetched(texts_);
        }
    });
}

void TUpdateClient::StartDownload(bool beta, const QString& localFile)
{
    // A running download is dropped without a DownloadFinished of its own.
    CancelDownload();
    if (!HasServer()) {
        Q_EMIT DownloadFinished(false, localFile);
        return;
    }
    downloading_ = true;
    beta_ = beta;
    localFile_ = localFile;
    // The old file must go first, since QFile::rename does not overwrite an existing one.
    QFile::remove(localFile_);
    // The checksum first: a package without one is never fetched.
    reply_ = Get(UpdateFileUrl(server_, beta, kPackage + QStringLiteral(".sha256")));
    connect(reply_, &QNetworkReply::finished, this, &TUpdateClient::OnChecksumFinished);
}

void TUpdateClient::OnChecksumFinished()
{
    QNetworkReply* reply = reply_;
    if (!reply)
        return;
    reply->deleteLater();
    reply_ = nullptr;
    expectedDigest_ = reply->error() == QNetworkReply::NoError
                          ? ChecksumFromText(reply->read(kMaxTextBytes))
                          : QByteArray();
    // An empty digest stands for a failed request as well as for text without a valid checksum;
    // either way the package is not requested.
    if (expectedDigest_.isEmpty()) {
        FailDownload();
        return;
    }
    QDir().mkpath(QFileInfo(localFile_).absolutePath());
    part_ = std::make_unique<QFile>(localFile_ + QStringLiteral(".part"));
    if (!part_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FailDownload();
        return;
    }
    hash_ = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    head_.clear();
    reply_ = Get(PackageUrl(beta_));
    connect(reply_, &QNetworkReply::readyRead, this, &TUpdateClient::OnPackageData);
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // Qt reports -1 for an unknown total, which becomes 0 here.
        Q_EMIT DownloadProgress(received, qMax<qint64>(total, 0));
    });
    connect(reply_, &QNetworkReply::finished, this, &TUpdateClient::OnPackageFinished);
}

void TUpdateClient::OnPackageData()
{
    // Runs for each readyRead and once more from OnPackageFinished.
    if (!reply_ || !part_)
        return;
    const QByteArray data = reply_->readAll();
    // Chunks come in any size, so the start is gathered across them: after one of 40 bytes, 24
    // more are taken from the next. The header check needs the first 21.
    if (head_.size() < 64)
        head_ += data.left(64 - head_.size());
    // Hashing each chunk once and in order avoids holding the package in memory or reading the
    // file again.
    hash_->addData(data);
    // A short write, as on a full disk, aborts the reply; OnPackageFinished then sees an error and
    // discards the file.
    if (part_->write(data) != data.size())
        reply_->abort();
}

void TUpdateClient::OnPackageFinished()
{
    QNetworkReply* reply = reply_;
    if (!reply)
        return;
    // Fetches bytes that are still buffered. This must come before reply_ is cleared, because
    // OnPackageData does nothing without it.
    OnPackageData();
    reply->deleteLater();
    reply_ = nullptr;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // A missing length header reads as 0 and skips the size comparison; with 5000 announced, a
    // file of 4000 bytes is incomplete.
    const bool complete = reply->error() == QNetworkReply::NoError
                          && (announced <= 0 || part_->size() == announced);
    const bool verified = complete && IsDebianPackageHeader(head_)
                          && hash_->result().toHex() == expectedDigest_;
    const QString partName = part_->fileName();
    part_->close();
    // The final name appears only after every check has passed. The ".part" file lies in the same
    // folder, so this only changes its name.
    if (!verified || !QFile::rename(partName, localFile_)) {
        FailDownload();
        return;
    }
    // ResetDownload clears localFile_, so the name is copied first. Resetting before the signal
    // lets a receiver start another download at once.
    const QString file = localFile_;
    ResetDownload();
    Q_EMIT DownloadFinished(true, file);
}

void TUpdateClient::FailDownload()
{
    const QString file = localFile_;
    // part_ is still null when the checksum stage failed.
    if (part_) {
        part_->close();
        part_->remove();
    }
    QFile::remove(file);
    ResetDownload();
    Q_EMIT DownloadFinished(false, file);
}

void TUpdateClient::CancelDownload()
{
    if (!downloading_)
        return;
    // abort emits finished, which would lead to DownloadFinished; clearing reply_ and
    // disconnecting beforehand keep a cancelled download silent.
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (part_) {
        part_->close();
        part_->remove();
    }
    QFile::remove(localFile_);
    ResetDownload();
}

void TUpdateClient::ResetDownload()
{
    // reply_ is not touched here: every caller gets here with it already cleared.
    downloading_ = false;
    part_.reset();
    hash_.reset();
    head_.clear();
    expectedDigest_.clear();
    localFile_.clear();
}
