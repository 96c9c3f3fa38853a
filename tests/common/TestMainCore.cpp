// Test main of the core libraries: an event loop object without windows.

#include "common/DialogScript.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    InstallScriptedDialogPresenter();
    InstallTestFatalErrorHandler();
    return RUN_ALL_TESTS();
}
