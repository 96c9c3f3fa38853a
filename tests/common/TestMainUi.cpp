// Test main of the windows: an offscreen QApplication with Qt's German translations, so that
// standard buttons read "Ja", "Nein", "Abbrechen" as users see them.

#include "app/ui/DialogParent.h"
#include "app/ui/MessageDlgWidget.h"
#include "common/DialogScript.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The offscreen platform activates every window it shows, also one shown without activating (a
// balloon tip, the help beside a dialog); a window system leaves that one inactive, and the window
// before it keeps the keys. Do as the window system does: hand the activation straight back.
void KeepTheActiveWindowWhenOneShowsWithoutActivating()
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        return;
    static QPointer<QWindow> active;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* now) {
        if (!now)
            return;
        const QWidgetList tops = QApplication::topLevelWidgets();
        const auto widget = std::find_if(tops.begin(), tops.end(),
                                         [now](QWidget* w) { return w->windowHandle() == now; });
        if (widget == tops.end() || !(*widget)->testAttribute(Qt::WA_ShowWithoutActivating)) {
            active = now;
            return;
        }
        // Once the activations already on their way are through (the program may activate a
        // window itself), unless another window took the activation meanwhile.
        QTimer::singleShot(0, qApp, [shown = QPointer<QWindow>(now)] {
            if (shown && QGuiApplication::focusWindow() == shown && active && active->isVisible())
                active->requestActivate();
        });
    });
}

} // namespace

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
    InstallDialogOwnership();
    KeepTheActiveWindowWhenOneShowsWithoutActivating();
    InstallTestFatalErrorHandler();
    return RUN_ALL_TESTS();
}
