#include "app/ui/UrlOpener.h"

#include "app/X11Display.h"

#include <QDesktopServices>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <optional>

namespace {
TUrlOpener& Opener()
{
    static TUrlOpener opener;
    return opener;
}

// Started with -display, the program's windows are on another X display than DISPLAY names: the
// desktop's opener starts with that display in its environment, so that what it opens comes up
// where the windows are. Whether it started; none where DISPLAY names the windows' display (or
// they are no X11 windows) or no such opener is installed.
std::optional<bool> OpenOnProgramDisplay(const QUrl& url)
{
    const QByteArray display = ProgramX11Display();
    if (display.isEmpty() || display == qgetenv("DISPLAY"))
        return std::nullopt;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setProgram(opener);
    process.setArguments({QString::fromUtf8(url.toEncoded())});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(display));
    process.setProcessEnvironment(environment);
    return process.startDetached();
}
} // namespace

bool OpenUrl(const QUrl& url)
{
    if (Opener())
        return Opener()(url);
    if (const std::optional<bool> started = OpenOnProgramDisplay(url))
        return *started;
    return QDesktopServices::openUrl(url);
}

TUrlOpener SetUrlOpener(TUrlOpener opener)
{
    TUrlOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}
