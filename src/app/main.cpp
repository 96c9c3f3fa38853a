// The program's entry: the application object, its German translations and the main window.

#include "app/ui/Carvelin.h"
#include "app/ui/MessageDlgWidget.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Carvelin"));
    QApplication::setOrganizationName(QStringLiteral("Hollowmere"));
    QApplication::setApplicationVersion(TCarvelin::ProgramVersion());
    InstallGermanTranslations(app);
    InstallMessageDlgWidget();

    TCarvelin mainWindow;
    mainWindow.show();
    return app.exec();
}
