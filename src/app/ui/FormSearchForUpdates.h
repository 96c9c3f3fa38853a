#pragma once
// TFormSearchForUpdates: "Updates suchen, downloaden und starten ...". Shows whether the update
// server is reachable, the installed version and the newer regular and beta versions on the
// server, downloads the chosen package with progress and cancel, and hands the verified package
// over to the desktop's package installer after the program's normal exit. The start-up search
// runs the same fetch silently with balloons at the version button.
//
// Dial-up connections do not exist here: their list stays empty and both buttons disabled.

#include "app/UpdateCheck.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TBalloonWindow;

class TFormSearchForUpdates : public QDialog {
    Q_OBJECT
public:
    explicit TFormSearchForUpdates(QWidget* parent = nullptr);
    ~TFormSearchForUpdates() override;

    // The connection state the window asks; tests set their own. Empty: CheckConnection.
    static void SetConnectionCheck(std::function<bool()> check);
    static bool CheckConnection();

    // Controls.
    QLineEdit* EditInternetConnectionState;
    QComboBox* ComboBoxAvailableRASConnections;
    QPushButton *ButtonRASConnect, *ButtonRASDisconnect;
    QLabel* ImageNetworkStatus;
    QLineEdit* EditVersionInstalled;
    QComboBox* ComboBoxDownloadVersion;
    QPushButton *ButtonDownloadStart, *ButtonDownloadCancel;
    QLineEdit *EditFileServer, *EditFileClient, *EditFileSize;
    QProgressBar* ProgressBarDownloadState;
    QPushButton* ButtonStartUpdate;
    QCheckBox* CheckBoxSearchForUpdatesAtStart;
    QPushButton *ButtonClose, *ButtonHelp;

    // State.
    bool Connected = false;
    bool ConnectedAtOpen = false;
    int DialUpEntryCount = 0;
    QString InstalledVersion;
    QString RegularVersion, RegularDateSize, BetaVersion, BetaDateSize;
    QString InstallerFileName;
    qint64 DownloadedBytes = 0, DownloadSize = 0;
    bool Downloading = false;
    bool CancelRequested = false;
    bool DownloadDone = false;
    bool BetaPresent = false;
    bool RegularNewer = false, BetaNewer = false;
    // The status picture shown now ("000_Network-Idle.bmp" ...), for the look and for tests.
    QString NetworkPictureName;

    TUpdateClient Client;

    // Opens the window modally (the menu action and the start-up search).
    void Execute();
    // The start-up search; returns at once, the rest follows from the network's answers.
    void SearchAtStartup();
    // The version texts have arrived and were shown (for tests and the start-up search).
    bool Fetched() const { return fetched_; }

    void FetchVersionFiles();
    void ShowConnectionState();
    void ShowInstalledVersion();
    static QString GetFileDateSizeText(const QString& fileName);

    void ButtonDownloadStartClick();
    void ButtonDownloadCancelClick();
    void ButtonStartUpdateClick();

Q_SIGNALS:
    void VersionFilesShown();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetUpConnection();
    void FormShow();
    void FormActivate();
    void FormClose();
    void ApplyTexts(const TUpdateTexts& texts);
    void OnDownloadFinished(bool ok, const QString& file);
    void OnDownloadProgress(qint64 received, qint64 announced);
    void StartupFetched();
    void StartupBalloonDone();
    void ShowPicture(const QString& name);

    QTimer* blinkTimer_;
    bool fetched_ = false;
    bool activationShown_ = false;
    bool startupSearch_ = false;
    QPointer<TBalloonWindow> startupBalloon_;
    QTimer* startupWait_;
};

// After the program's loop has ended: hands a pending verified package to the desktop's
// package installer (through OpenUrl, which asks the user). True when it was handed over.
bool RunDownloadedInstaller(const QString& pendingFile);
