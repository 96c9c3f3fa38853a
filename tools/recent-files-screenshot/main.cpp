// Two runs of the program in a home of their own, as a user would go: the first makes two shows
// (New, Save as), opens both through the file dialog and ends the program; the second opens the
// File menu and saves a picture of the window with it, then one more with the XP style on
// (<picture>-xp-style.png).
//
//   recent-files-screenshot <home> <picture.png>
//
// Run it under xvfb-run: the picture is taken from the screen, so the open menu is on it.

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/MessageDlgWidget.h"
#include "app/ui/UrlOpener.h"
#include "files/TableFileFormat.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <deque>

namespace {

void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TCarvelin::TShellEnvironment EnvironmentIn(const QString& home)
{
    TCarvelin::TShellEnvironment env;
    env.SettingsFileName = home + QStringLiteral("/Carvelin.ini");
    env.DocsBase = home + QStringLiteral("/docs");
    env.AppDataBase = home + QStringLiteral("/data");
    env.ExeDir = home + QStringLiteral("/bin");
    return env;
}

// The user's answers: each file dialog gets the next path; any other window asking is closed.
std::deque<QString> Answers;

void AnswerDialogs(QObject* context)
{
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !Answers.empty()) {
            // Typed into the file name field, as a user would.
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(Answers.front());
            else
                dialog->selectFile(Answers.front());
            Answers.pop_front();
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            modal->close();
        }
    });
    poll->start(100);
}

int FirstRun(const QString& home)
{
    TCarvelin window;
    window.ConstructShell(EnvironmentIn(home));
    window.show();
    Wait(1500);
    AnswerDialogs(&window);
    const QString shows = window.SlideShowsDir;
    for (const char* name : {"Alpen.cvl", "Bretagne.cvl"}) {
        window.Action(TActionId::FileNew)->trigger();
        Answers.push_back(shows + QString::fromLatin1(name));
        window.Action(TActionId::FileSaveAs)->trigger();
        window.Action(TActionId::FileClose)->trigger();
    }
    for (const char* name : {"Bretagne.cvl", "Alpen.cvl"}) {
        Answers.push_back(shows + QString::fromLatin1(name));
        window.Action(TActionId::FileOpen)->trigger();
        Wait(300);
        window.Action(TActionId::FileClose)->trigger();
    }
    window.Action(TActionId::FileExit)->trigger();
    return window.ExitedThroughExitAction ? 0 : 1;
}

int SecondRun(const QString& home, const QString& picture)
{
    TCarvelin window;
    window.ConstructShell(EnvironmentIn(home));
    window.resize(1000, 640);
    window.move(0, 0);
    window.show();
    Wait(1500);
    window.activateWindow();
    window.menuBar()->setActiveAction(window.MenuFile->menuAction());
    Wait(800);
    for (QAction* a : window.MenuFile->actions())
        std::printf("%s\n", a->isSeparator() ? "-" : qPrintable(a->text()));
    const auto grab = [&window](const QString& file) {
        const QRect frame = window.frameGeometry().united(window.MenuFile->geometry());
        return QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
            .save(file);
    };
    bool saved = grab(picture);
    window.MenuFile->close();
    // The same menu in the XP style.
    window.Action(TActionId::MenuWindowsXPStyle)->trigger();
    Wait(300);
    window.menuBar()->setActiveAction(window.MenuFile->menuAction());
    Wait(800);
    saved = grab(QString(picture).replace(QStringLiteral(".png"), QStringLiteral("-xp-style.png"))) && saved;
    window.MenuFile->close();
    window.Action(TActionId::MenuWindowsXPStyle)->trigger();
    window.Action(TActionId::FileExit)->trigger();
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstallGermanTranslations(app);
    InstallTableFileFormat();
    SetUrlOpener([](const QUrl&) { return true; });
    SetMessageDlgPresenter([](const TMessageDlgRequest& r) {
        std::fprintf(stderr, "message: %s\n", qPrintable(r.Text));
        return int(mrOk);
    });
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"first")
        return FirstRun(args[2]);
    if (args.size() == 4 && args[1] == u"second")
        return SecondRun(args[2], args[3]);
    if (args.size() != 3) {
        std::fprintf(stderr, "recent-files-screenshot <home> <picture.png>\n");
        return 2;
    }
    // Two processes: the program ends in between.
    QDir().mkpath(args[1]);
    for (const QStringList& run : {QStringList{QStringLiteral("first"), args[1]},
                                   QStringList{QStringLiteral("second"), args[1], args[2]}}) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(app.applicationFilePath(), run);
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            std::fprintf(stderr, "run %s failed\n", qPrintable(run.front()));
            return 1;
        }
    }
    return 0;
}
