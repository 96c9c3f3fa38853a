#include "app/ui/Carvelin.h"

#include "app/FatalError.h"
#include "app/MessageDlg.h"
#include "app/ui/WindowSetup.h"

#include <QApplication>
#include <QTimer>

TCarvelin* Carvelin = nullptr;

TCarvelin::TCarvelin(QWidget* parent) : QMainWindow(parent)
{
    Carvelin = this;
    setObjectName(QStringLiteral("Carvelin"));
    setWindowTitle(ApplicationTitle());
    resize(1280, 800);
    SetFatalErrorHandler([this](const QString& report) { HandleFatalError(report); });
    InitWindowServices();
    // The font that fitting the window to the screen gives it at the first show, set before
    // the controls exist: a font change then would go through every one of them.
    setFont(WindowFont(font()));
    BuildShellWindow();
    InitUndo();
    InitTableRules();
    InitTimelineCheck();
    InitDocuments();
}

TCarvelin::~TCarvelin()
{
    SetFatalErrorHandler({});
    if (Carvelin == this)
        Carvelin = nullptr;
}

QString TCarvelin::ApplicationTitle()
{
    return QString::fromUtf8("Carvelin - Steuerprogramm für Rolleivision Twin Projektoren");
}

QString TCarvelin::ProgramVersion() { return QStringLiteral("5.1.7"); }

void TCarvelin::StopThreadsAndTimers()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        for (QTimer* timer : window->findChildren<QTimer*>())
            timer->stop();
}

void TCarvelin::HandleFatalError(const QString& report)
{
    FatalError = true;
    StopThreadsAndTimers();
    WriteEmergencyCopy();
    MessageDlgEx(report, mtError, mbOK, QStringLiteral("Carvelin"));
    MessageDlgEx(QString::fromUtf8(FatalErrorFinalMessage), mtError, mbOK,
                 QStringLiteral("Carvelin"));
    QCoreApplication::exit(1);
}
