// Test main of the windows: an offscreen QApplication with Qt's German translations, so that
// standard buttons read "Ja", "Nein", "Abbrechen" as users see them.

#include "app/ui/MessageDlgWidget.h"
#include "common/DialogScript.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Test programs are also run where no display exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid()) {
        QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    }
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    if (!InstallGermanTranslations(app))
        qWarning("Qt's German translations (qtbase_de.qm) were not found");
    InstallScriptedDialogPresenter();
    InstallTestFatalErrorHandler();
    return RUN_ALL_TESTS();
}
