// The program's entry: one instance per user, the splash, the main window, the start-up
// document of the command line, the message loop.

#include "app/DataFolders.h"
#include "app/MessageDlg.h"
#include "app/SingleInstance.h"
#include "app/StartupArgs.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FormSearchForUpdates.h"
#include "app/ui/FormSplashScreen.h"
#include "app/ui/MessageDlgWidget.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/SignalExit.h"
#include "files/ShowSession.h"
#include "files/TableFileFormat.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <exception>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Carvelin"));
    QApplication::setOrganizationName(QStringLiteral("Hollowmere"));
    QApplication::setApplicationVersion(TCarvelin::ProgramVersion());
    InstallGermanTranslations(app);
    InstallMessageDlgWidget();
    InstallDialogOwnership();
    InstallTableFileFormat(); // table files and undo snapshots in the table-file layout
    // A logout's or a shutdown's SIGTERM, SIGHUP and Ctrl+C end a run on the projector before the
    // process ends.
    TSignalExit signalExit;
    signalExit.Catch();

    TSingleInstance instance;
    if (instance.IsAlreadyRunning()) {
        MessageDlgEx(TSingleInstance::AlreadyRunningMessage(), mtInformation, mbOK, 0);
        return 0;
    }

    try {
        // The splash picture is kept in the Bitmaps folder (the main window's constructor
        // resolves the same folders again).
        const TDataFolders folders = ResolveDataFolders(
            DefaultDocsBase(), DefaultAppDataBase(), QCoreApplication::applicationDirPath());
        FormSplashScreen = new TFormSplashScreen(
            nullptr, SplashPictureFile(folders.BitmapsDir, TCarvelin::ProgramVersion()));
        if (SplashWanted(QGuiApplication::queryKeyboardModifiers()))
            FormSplashScreen->show();
        QCoreApplication::processEvents();

        auto* mainWindow = new TCarvelin;
        mainWindow->ConstructShell();

        QString document = StartupDocumentFromArgs(app.arguments().mid(1));
        if (!document.isEmpty()) {
            // Absolute before the current folder changes, so that a relative name still means
            // the file the user named.
            document = QFileInfo(document).absoluteFilePath();
            mainWindow->Session->State.SetDocumentFileName(document);
            const QString folder = DocumentFolderOf(document);
            if (!folder.isEmpty())
                QDir::setCurrent(folder);
        }

        mainWindow->show();
        app.exec();
        // A verified package left by the update window goes to the desktop's installer, after
        // the normal exit too; nothing is executed by the program itself.
        const QString pending = mainWindow->PendingInstallerFile;
        delete mainWindow;
        RunDownloadedInstaller(pending);
    } catch (const std::exception& error) {
        MessageDlgEx(QString::fromLocal8Bit(error.what()), mtError, mbOK, 0);
        if (Carvelin) {
            // The program cannot go on: the projector is left first, as at the session's end.
            QEventLoop leaving;
            if (!Carvelin->LeaveProjector(TExitRoad::CannotStay, [&leaving] { leaving.quit(); }))
                leaving.exec();
            Carvelin->FileExitExecute();
        }
    }
    return 0;
}
