/*
 * Looks for newer program versions, downloads a package and passes it on for installation, either
 * in the window or as a start-up search with balloons. Both ways begin with SetUpConnection and
 * FetchVersionFiles; the answer comes back through ApplyTexts, where startupSearch_ decides
 * between FormActivate and StartupFetched. ShowConnectionState derives the picture, the status
 * text and the enabled controls from the state flags, so the download handlers call it after
 * changing them. A finished download leaves its path in InstallerFileName, which
 * ButtonStartUpdateClick copies to Carvelin before asking for the program's exit;
 * RunDownloadedInstaller then opens the file.
 */
#include "app/ui/FormSearchForUpdates.h"

#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "app/ui/UrlOpener.h"
#include "app/ui/WindowSetup.h"
#include "files/ShowSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInformation>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Held as a function-local static, so it exists from the first call on, whatever the order in
// which other statics are set up. The reference serves both for setting and for reading the check.
std::function<bool()>& ConnectionCheck()
{
    static std::function<bool()> check;
    return check;
}

const QString kNewUpdates = QString::fromUtf8("Es sind neue Updates verfügbar!");
const QString kNoUpdates = QString::fromUtf8("Es sind keine neuen Updates verfügbar!");
// Also the mark by which ButtonDownloadStartClick tells the regular item from the beta item, so
// the beta item's text must not contain it.
const QString kRegularItem = QString::fromUtf8("Reguläre Version");
// The start-up search's balloons stand five seconds.
constexpr int kStartupBalloonSeconds = 5;

QLineEdit* ReadOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TFormSearchForUpdates::TFormSearchForUpdates(QWidget* parent)
    : QDialog(parent), blinkTimer_(new QTimer(this)), startupWait_(new QTimer(this))
{
    setObjectName(QStringLiteral("FormSearchForUpdates"));
    setWindowTitle(QStringLiteral("Updates suchen, downloaden und starten ..."));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);

    auto* groupConnection = new QGroupBox(QStringLiteral("Internet-Verbindung"), this);
    auto* gc = new QGridLayout(groupConnection);
    EditInternetConnectionState = ReadOnlyEdit(groupConnection);
    ComboBoxAvailableRASConnections = new QComboBox(groupConnection);
    ButtonRASConnect = new QPushButton(QString::fromUtf8("DFÜ-&Verbindung herstellen"), groupConnection);
    ButtonRASDisconnect = new QPushButton(QString::fromUtf8("DFÜ-Verbindung &trennen"), groupConnection);
    ImageNetworkStatus = new QLabel(groupConnection);
    ImageNetworkStatus->setFixedSize(48, 48);
    ImageNetworkStatus->setScaledContents(true);
    gc->addWidget(new QLabel(QStringLiteral("Status:"), groupConnection), 0, 0);
    gc->addWidget(EditInternetConnectionState, 0, 1);
    gc->addWidget(ImageNetworkStatus, 0, 2, 3, 1);
    gc->addWidget(new QLabel(QString::fromUtf8("Verfügbare DFÜ-Verbindungen:"), groupConnection), 1, 0);
    gc->addWidget(ComboBoxAvailableRASConnections, 1, 1);
    auto* rasButtons = new QHBoxLayout;
    rasButtons->addWidget(ButtonRASConnect);
    rasButtons->addWidget(ButtonRASDisconnect);
    gc->addLayout(rasButtons, 2, 1);
    layout->addWidget(groupConnection);

    auto* groupDownload = new QGroupBox(QStringLiteral("Download"), this);
    auto* gd = new QGridLayout(groupDownload);
    EditVersionInstalled = ReadOnlyEdit(groupDownload);
    ComboBoxDownloadVersion = new QComboBox(groupDownload);
    ButtonDownloadStart = new QPushButton(QStringLiteral("&Download starten"), groupDownload);
    ButtonDownloadCancel = new QPushButton(QStringLiteral("Download &abbrechen"), groupDownload);
    ButtonDownloadCancel->setEnabled(false);
    EditFileServer = ReadOnlyEdit(groupDownload);
    EditFileClient = ReadOnlyEdit(groupDownload);
    EditFileSize = ReadOnlyEdit(groupDownload);
    ProgressBarDownloadState = new QProgressBar(groupDownload);
    ProgressBarDownloadState->setRange(0, 100);
    ProgressBarDownloadState->setValue(0);
    int row = 0;
    // row is captured by reference and shared with the button layout below: the first two fields
    // take rows 0 and 1, the buttons row 2, and the remaining fields go on from row 3.
    const auto addRow = [&](const QString& label, QWidget* widget) {
        gd->addWidget(new QLabel(label, groupDownload), row, 0);
        gd->addWidget(widget, row++, 1);
    };
    addRow(QStringLiteral("Momentan installierte Version (CVN):"), EditVersionInstalled);
    addRow(QString::fromUtf8("Verfügbare Updates (Reguläre und/oder Beta-Version):"),
           ComboBoxDownloadVersion);
    auto* downloadButtons = new QHBoxLayout;
    downloadButtons->addWidget(ButtonDownloadStart);
    downloadButtons->addWidget(ButtonDownloadCancel);
    gd->addLayout(downloadButtons, row++, 1);
    addRow(QStringLiteral("Datei im Hollowmere-Download-Center:"), EditFileServer);
    addRow(QStringLiteral("Datei auf dem lokalen PC:"), EditFileClient);
    addRow(QString::fromUtf8("Dateigröße (in Bytes):"), EditFileSize);
    addRow(QStringLiteral("Download-Status:"), ProgressBarDownloadState);
    // Wide enough for a whole version item and the usual file paths.
    gd->setColumnMinimumWidth(1, 460);
    gd->setColumnStretch(1, 1);
    layout->addWidget(groupDownload);

    ButtonStartUpdate = new QPushButton(QStringLiteral("&Update installieren"), this);
    CheckBoxSearchForUpdatesAtStart = new QCheckBox(QStringLiteral("Aut&omatische Suche nach Updates"), this);
    CheckBoxSearchForUpdatesAtStart->setToolTip(
        QStringLiteral("Beim Start von CVN nach Updates suchen, sofern eine Internetverbindung besteht"));
    ButtonClose = new QPushButton(QString::fromUtf8("&Schließen"), this);
    ButtonHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    ButtonHelp->setShortcut(QKeySequence(Qt::Key_F1));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ButtonStartUpdate);
    bottom->addWidget(CheckBoxSearchForUpdatesAtStart);
    bottom->addStretch();
    bottom->addWidget(ButtonClose);
    bottom->addWidget(ButtonHelp);
    layout->addLayout(bottom);

    connect(ButtonDownloadStart, &QPushButton::clicked, this, [this] { ButtonDownloadStartClick(); });
    connect(ButtonDownloadCancel, &QPushButton::clicked, this, [this] { ButtonDownloadCancelClick(); });
    connect(ButtonStartUpdate, &QPushButton::clicked, this, [this] { ButtonStartUpdateClick(); });
    connect(ButtonClose, &QPushButton::clicked, this, [this] { close(); });
    connect(ButtonHelp, &QPushButton::clicked, this, [] {
        if (Carvelin)
            Carvelin->ShowHelp(1, 27);
    });
    connect(&Client, &TUpdateClient::VersionTextsFetched, this, &TFormSearchForUpdates::ApplyTexts);
    connect(&Client, &TUpdateClient::DownloadProgress, this, &TFormSearchForUpdates::OnDownloadProgress);
    connect(&Client, &TUpdateClient::DownloadFinished, this, &TFormSearchForUpdates::OnDownloadFinished);
    // The picture blinks once a second while a download runs.
    blinkTimer_->setInterval(250);
    connect(blinkTimer_, &QTimer::timeout, this, [this] { ShowConnectionState(); });
    startupWait_->setSingleShot(true);
    connect(startupWait_, &QTimer::timeout, this, [this] { StartupBalloonDone(); });

    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
}

TFormSearchForUpdates::~TFormSearchForUpdates() = default;

void TFormSearchForUpdates::SetConnectionCheck(std::function<bool()> check)
{
    ConnectionCheck() = std::move(check);
}

// A check set through SetConnectionCheck takes precedence. Otherwise only the reachability Online
// counts as connected; Disconnected, Local, Site and Unknown give false. With no backend to ask
// the result is true, and ApplyTexts corrects Connected if the server does not answer.
bool TFormSearchForUpdates::CheckConnection()
{
    if (ConnectionCheck())
        return ConnectionCheck()();
    // The system's reachability where a backend reports it; otherwise the server's answer
    // decides once the version texts were asked for.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        if (QNetworkInformation* info = QNetworkInformation::instance())
            return info->reachability() == QNetworkInformation::Reachability::Online;
    }
    return true;
}

// exec() shows the window, which brings showEvent and with it FormShow, so the connection and the
// version texts are new at each opening.
void TFormSearchForUpdates::Execute()
{
    CentreOnScreen(this);
    exec();
}

void TFormSearchForUpdates::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Hiding is the common end of all ways to close the window, so the clean-up hangs here and not on
// ButtonClose.
void TFormSearchForUpdates::hideEvent(QHideEvent* event)
{
    FormClose();
    QDialog::hideEvent(event);
}

// Common start of the window and the start-up search. The server must be set before HasServer is
// asked, and without a server CheckConnection is not called at all. InstalledVersion is filled
// here as well, since ApplyTexts compares the fetched versions with it.
void TFormSearchForUpdates::SetUpConnection()
{
    Client.SetServer(Carvelin ? Carvelin->DefaultValues.UpdateServer : DefaultUpdateServer());
    Connected = Client.HasServer() && CheckConnection();
    ConnectedAtOpen = Connected;
    DialUpEntryCount = 0;
    Downloading = CancelRequested = DownloadDone = BetaPresent = RegularNewer = BetaNewer = false;
    InstallerFileName.clear();
    fetched_ = false;
    ComboBoxAvailableRASConnections->clear();
    ShowInstalledVersion();
}

void TFormSearchForUpdates::FormShow()
{
    ApplyFontSize(this);
    // Lets FormActivate show its message once more for this opening.
    activationShown_ = false;
    SetUpConnection();
    ProgressBarDownloadState->setRange(0, 100);
    ProgressBarDownloadState->setValue(0);
    if (Connected) {
        // The busy cursor stays until ApplyTexts has the answer, or until FormClose if the window
        // is closed earlier.
        SetBusyCursor(true);
        FetchVersionFiles();
    } else {
        ComboBoxDownloadVersion->clear();
    }
    ShowConnectionState();
    CheckBoxSearchForUpdatesAtStart->setChecked(
        Carvelin ? Carvelin->DefaultValues.SearchForUpdatesAtStart : true);
}

// Called from ApplyTexts, not by a window event. If the server gave no answer, Connected is false
// by then and no message appears, so "no new updates" is only said after an actual answer.
void TFormSearchForUpdates::FormActivate()
{
    // Once per opening, when the server's answer is in.
    if (activationShown_ || !isVisible() || startupSearch_)
        return;
    activationShown_ = true;
    SetBusyCursor(false);
    if (Connected)
        MessageDlgEx(RegularNewer || BetaNewer ? kNewUpdates : kNoUpdates, mtInformation, mbOK, 0);
}

// A running download is cancelled, and the path of a finished one is forgotten: the user has to
// start the update before closing the window, or download again. The check box is written back to
// the defaults here, whichever way the window was closed.
void TFormSearchForUpdates::FormClose()
{
    if (Downloading)
        ButtonDownloadCancelClick();
    blinkTimer_->stop();
    InstallerFileName.clear();
    DownloadDone = false;
    SetBusyCursor(false);
    // "RASConnection" keeps its stored value: there are no dial-up entries to choose from.
    if (Carvelin)
        Carvelin->DefaultValues.SearchForUpdatesAtStart = CheckBoxSearchForUpdatesAtStart->isChecked();
}

void TFormSearchForUpdates::ShowInstalledVersion()
{
    InstalledVersion = TCarvelin::GetFileVersionText();
    EditVersionInstalled->setText(InstalledVersion + QStringLiteral(" (") +
                                  GetFileDateSizeText(QCoreApplication::applicationFilePath()) +
                                  QStringLiteral(")"));
}

QString TFormSearchForUpdates::GetFileDateSizeText(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.lastModified().date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ") +
           FormatFloat(QStringLiteral("#,###,###"), double(info.size())) + QStringLiteral(" Bytes");
}

// Empties what an earlier fetch has shown and returns without the texts. fetched_ stays false
// until ApplyTexts, which keeps StartupBalloonDone from judging results that are not there yet.
void TFormSearchForUpdates::FetchVersionFiles()
{
    BetaPresent = false;
    ComboBoxDownloadVersion->clear();
    EditFileServer->clear();
    EditFileClient->clear();
    EditFileSize->clear();
    fetched_ = false;
    Client.FetchVersionTexts();
}

// Turns the server's answer into the flags and the list of offers. Only versions newer than
// InstalledVersion are listed, the regular one first: with just the beta newer, the list holds a
// single item at index 0 and BetaNewer alone is true.
void TFormSearchForUpdates::ApplyTexts(const TUpdateTexts& texts)
{
    // Without any answer of the server there is no connection to it.
    if (!texts.ServerAnswered) {
        Connected = false;
        ConnectedAtOpen = false;
    }
    RegularVersion = texts.RegularVersion;
    RegularDateSize = texts.RegularDateSize;
    // True here just means that both regular texts arrived. ButtonStartUpdate stays disabled all
    // the same, because it also needs InstallerFileName, which only a finished download fills.
    DownloadDone = !RegularVersion.isEmpty() && !RegularDateSize.isEmpty();
    BetaVersion = texts.BetaVersion;
    BetaDateSize = texts.BetaDateSize;
    BetaPresent = !BetaVersion.isEmpty();
    RegularNewer = !RegularVersion.isEmpty() && IsNewerVersion(RegularVersion, InstalledVersion);
    BetaNewer = BetaPresent && IsNewerVersion(BetaVersion, InstalledVersion);
    ComboBoxDownloadVersion->clear();
    if (RegularNewer)
        ComboBoxDownloadVersion->addItem(kRegularItem + QStringLiteral(": ") + RegularVersion +
                                         QStringLiteral(" (") + RegularDateSize + QStringLiteral(" Bytes)"));
    if (BetaNewer)
        ComboBoxDownloadVersion->addItem(QStringLiteral("Beta-Version: ") + BetaVersion +
                                         QStringLiteral(" (") + BetaDateSize + QStringLiteral(" Bytes)"));
    if (ComboBoxDownloadVersion->count() > 0)
        ComboBoxDownloadVersion->setCurrentIndex(0);
    // Created ahead of time so that the folder exists when a download writes into it.
    if (Carvelin && !Carvelin->DownloadDir.isEmpty())
        QDir().mkpath(Carvelin->DownloadDir);
    // Must be set before StartupFetched, whose last step StartupBalloonDone returns at once
    // without it.
    fetched_ = true;
    ShowConnectionState();
    SetBusyCursor(false);
    Q_EMIT VersionFilesShown();
    if (startupSearch_)
        StartupFetched();
    else
        FormActivate();
}

// The name shown last is remembered, so the bitmap is not loaded again on each timer tick or
// progress report. BitmapsDir is joined without a separator and has to end with one.
void TFormSearchForUpdates::ShowPicture(const QString& name)
{
    if (NetworkPictureName == name)
        return;
    NetworkPictureName = name;
    const QString dir = Carvelin ? Carvelin->BitmapsDir : QString();
    ImageNetworkStatus->setPixmap(QPixmap(dir + QStringLiteral("Srch4Updt/") + name));
}

void TFormSearchForUpdates::ShowConnectionState()
{
    // Asked again only while connected. A lost connection therefore stays lost for this opening,
    // until SetUpConnection runs again.
    if (Connected)
        Connected = CheckConnection();
    if (Downloading) {
        // The picture follows the clock and not a counter: at 250 ms it is idle, at 500 and 750 ms
        // transmitting. Extra calls from progress reports thus do not disturb the rhythm.
        const int ms = QTime::currentTime().msec();
        ShowPicture(ms == 0 || ms >= 500 ? QStringLiteral("005_Network-Transmit-Receive.bmp")
                                         : QStringLiteral("000_Network-Idle.bmp"));
    } else {
        ShowPicture(Connected ? QStringLiteral("000_Network-Idle.bmp")
                              : QStringLiteral("001_Network-Offline.bmp"));
    }
    EditInternetConnectionState->setText(Connected ? QStringLiteral("Verbunden!")
                                                   : QStringLiteral("Nicht verbunden!"));
    EditInternetConnectionState->setStyleSheet(Connected ? QStringLiteral("background: lime;")
                                                         : QStringLiteral("background: yellow;"));
    EditInternetConnectionState->setCursorPosition(EditInternetConnectionState->text().size());
    EditInternetConnectionState->deselect();

    // Needs both a listed item and a newer version; it gates the start and cancel buttons, which
    // swap their enabled state with Downloading.
    const bool offers = ComboBoxDownloadVersion->count() > 0 && (RegularNewer || BetaNewer);
    ComboBoxAvailableRASConnections->setEnabled(!Connected);
    ButtonRASConnect->setEnabled(!Connected && ComboBoxAvailableRASConnections->count() > 0);
    ButtonRASDisconnect->setEnabled(Connected && !ConnectedAtOpen);
    ComboBoxDownloadVersion->setEnabled(Connected);
    ButtonDownloadStart->setEnabled(Connected && offers && !Downloading);
    ButtonDownloadCancel->setEnabled(Connected && offers && Downloading);
    ButtonStartUpdate->setEnabled(DownloadDone && !InstallerFileName.isEmpty() &&
                                  QFileInfo::exists(InstallerFileName));
    // While connected, the window's own button is blocked during a download. Without a connection
    // it is always enabled, so the user is not kept in the window.
    ButtonClose->setEnabled(!Connected || (ConnectedAtOpen && !Downloading));
}

void TFormSearchForUpdates::ButtonDownloadStartClick()
{
    if (Downloading || ComboBoxDownloadVersion->count() == 0)
        return;
    // Judged by the item's text, not its index, because the beta version stands at index 0 when
    // the regular one is not newer.
    const bool beta = !ComboBoxDownloadVersion->currentText().contains(kRegularItem);
    const QString localName = InstallerLocalName(beta, beta ? BetaVersion : RegularVersion);
    // Without a local name there is nothing to save to; this returns before any state has changed.
    if (localName.isEmpty())
        return;
    const QString dir = Carvelin ? Carvelin->DownloadDir : QDir::tempPath() + QLatin1Char('/');
    const QString localFile = QDir(dir).filePath(localName);
    EditFileServer->setText(Client.PackageUrl(beta).toString());
    EditFileClient->setText(QDir::toNativeSeparators(localFile));
    // The whole state is set before StartDownload is called, so a progress or finish signal finds
    // it ready and nothing here overwrites what OnDownloadFinished sets. Clearing
    // InstallerFileName also disables ButtonStartUpdate for a package downloaded earlier.
    Downloading = true;
    CancelRequested = false;
    DownloadDone = false;
    InstallerFileName.clear();
    DownloadedBytes = DownloadSize = 0;
    ProgressBarDownloadState->setRange(0, 100);
    ProgressBarDownloadState->setValue(0);
    blinkTimer_->start();
    ShowConnectionState();
    Client.StartDownload(beta, localFile);
}

// Stores the byte counts and moves the bar. Once Carvelin reports a fatal error, further progress
// is ignored.
void TFormSearchForUpdates::OnDownloadProgress(qint64 received, qint64 announced)
{
    if (Carvelin && Carvelin->FatalError)
        return;
    DownloadedBytes = received;
    DownloadSize = announced;
    EditFileSize->setText(FormatFloat(QStringLiteral("#,###,###"), double(DownloadSize)));
    // The bar counts in KiB so that large packages stay within its int range.
    ProgressBarDownloadState->setRange(0, int(qMax<qint64>(DownloadSize, received) / 1024) + 1);
    // The extra step is kept for completion. With 10240 bytes announced the range is 0 to 11: 5120
    // received gives 5, and all 10240 give 10 + 1 = 11, the full bar. If more arrives than
    // announced, the range follows the received bytes.
    ProgressBarDownloadState->setValue(int(received / 1024) + (received == DownloadSize ? 1 : 0));
    ShowConnectionState();
}

// On failure InstallerFileName stays empty, as the start cleared it, so the update button remains
// disabled. The state is shown before the message box, so the controls behind it are already up to
// date.
void TFormSearchForUpdates::OnDownloadFinished(bool ok, const QString& file)
{
    blinkTimer_->stop();
    Downloading = false;
    DownloadDone = ok;
    if (ok) {
        EditFileSize->setText(FormatFloat(QStringLiteral("#,###,###"), double(DownloadSize)));
        InstallerFileName = file;
    }
    ShowConnectionState();
    if (ok)
        MessageDlgEx(QStringLiteral("Der Download wurde erfolgreich abgeschlossen!"), mtInformation,
                     mbOK, 0);
}

// Serves the cancel button and FormClose. Stopping the timer and clearing Downloading together
// brings the picture back from blinking to the plain connection state.
void TFormSearchForUpdates::ButtonDownloadCancelClick()
{
    Client.CancelDownload();
    blinkTimer_->stop();
    Downloading = false;
    DownloadDone = false;
    CancelRequested = true;
    ProgressBarDownloadState->setValue(0);
    ShowConnectionState();
}

// Any answer but yes, including cancel, leaves the program running and the downloaded package
// ready for another try.
void TFormSearchForUpdates::ButtonStartUpdateClick()
{
    if (InstallerFileName.isEmpty() || !Carvelin)
        return;
    if (MessageDlgEx(QString::fromUtf8("Carvelin wird nun geschlossen\nund die Installationsdatei "
                                       "gestartet!\n\nWollen Sie fortfahren?"),
                     mtConfirmation, mbYesNoCancel, 0) != mrYes)
        return;
    // The normal exit: the show is closed (the user may still cancel) and the settings are
    // written; the package is handed over only after that.
    Carvelin->PendingInstallerFile = InstallerFileName;
    Carvelin->FileExitExecute();
    // If the exit was refused, the pending file is taken back; otherwise some later ordinary exit
    // would still start the installation.
    if (!Carvelin->Session->State.MayClose())
        Carvelin->PendingInstallerFile.clear();
}

// Ends without any notice when there is no connection. The flag, the balloon and the timer are set
// before the fetch, because ApplyTexts and StartupFetched decide by them what to do with the
// answer.
void TFormSearchForUpdates::SearchAtStartup()
{
    SetUpConnection();
    if (!Connected || !Carvelin)
        return;
    startupSearch_ = true;
    QWidget* button = Carvelin->findChild<QWidget*>(QStringLiteral("BitBtnProgramVersion"));
    const int before = Carvelin->BalloonTips.High();
    Carvelin->ShowBalloonTipAtControl(blnInfo, true, kStartupBalloonSeconds, button, blnLeft, blnBottom,
                                      QString::fromUtf8("Suche nach Updates für Carvelin..."));
    // A higher High() means that a balloon was really added, and the last entry is then the one
    // just shown. Otherwise the pointer stays null, which StartupFetched treats as a balloon
    // already closed. As a QPointer it also turns null when the balloon is destroyed.
    startupBalloon_ = Carvelin->BalloonTips.High() > before
                          ? Carvelin->BalloonTips[Carvelin->BalloonTips.High()].Balloon
                          : QPointer<TBalloonWindow>();
    // Waits for its own balloon to close or its time to pass, without blocking the window.
    startupWait_->start(kStartupBalloonSeconds * 1000);
    FetchVersionFiles();
}

// The answer is in; the result waits for the search balloon. If the balloon is gone, the timer is
// stopped and the result follows at once. If it still stands and the time is running, the earlier
// of its destruction and the timeout leads on. If the five seconds passed before the answer came,
// the timeout found fetched_ false and did nothing, so the result is shown from here.
void TFormSearchForUpdates::StartupFetched()
{
    if (!startupBalloon_)
        startupWait_->stop();
    if (startupBalloon_ && startupWait_->isActive()) {
        connect(startupBalloon_, &QObject::destroyed, this, [this] {
            if (startupWait_->isActive()) {
                startupWait_->stop();
                StartupBalloonDone();
            }
        });
        return;
    }
    StartupBalloonDone();
}

// Reached from the timer, from the balloon's end or directly from StartupFetched. It goes on only
// when a start-up search is open and its texts have arrived, so a second call for the same search
// has no effect.
void TFormSearchForUpdates::StartupBalloonDone()
{
    if (!startupSearch_ || !fetched_)
        return;
    // Cleared before Execute can run: the window fetches again, and with the flag still set
    // ApplyTexts would take that answer for the start-up search and skip the window's own message.
    startupSearch_ = false;
    if (!Connected || !Carvelin)
        return;
    if (RegularNewer || BetaNewer) {
        // The window may have been opened by the user in the meantime, hence the isVisible() test
        // after the answer; exec() is not started on a dialog already showing.
        if (MessageDlgEx(kNewUpdates + QStringLiteral("\nWollen Sie diese jetzt downloaden/installieren?"),
                         mtConfirmation, mbYesNo, 0) == mrYes &&
            !isVisible())
            Execute();
        return;
    }
    // Removes the balloons still standing, so the search text and the result do not appear side by
    // side.
    Carvelin->CloseBalloonTips(true);
    QWidget* button = Carvelin->findChild<QWidget*>(QStringLiteral("BitBtnProgramVersion"));
    Carvelin->ShowBalloonTipAtControl(blnInfo, true, kStartupBalloonSeconds, button, blnLeft, blnBottom,
                                      kNoUpdates);
}

// Returns false for an empty name, a missing or unreadable file, or a start that is no package
// header; otherwise the result of OpenUrl.
bool RunDownloadedInstaller(const QString& pendingFile)
{
    if (pendingFile.isEmpty() || !QFileInfo::exists(pendingFile))
        return false;
    // The package was verified when it arrived; the file must still be a package.
    QFile file(pendingFile);
    // The first 64 bytes are enough for the header test, so a large package is not read as a
    // whole.
    if (!file.open(QIODevice::ReadOnly) || !IsDebianPackageHeader(file.read(64)))
        return false;
    file.close();
    // The path is made absolute, so the URL does not depend on the working directory.
    return OpenUrl(QUrl::fromLocalFile(QFileInfo(pendingFile).absoluteFilePath()));
}
