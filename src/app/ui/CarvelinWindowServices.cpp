// TCarvelin's window services: screen factors, balloon tips and help.

#include "app/Balloons.h"
#include "app/WindowScaling.h"
#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "app/ui/UrlOpener.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

namespace {

// The help pages lie beside the program when installed, in the source tree when run from a
// build folder.
QString FindHelpDir()
{
    const QString exe = QCoreApplication::applicationDirPath();
    const QString candidates[] = {exe + QStringLiteral("/help"),
                                  exe + QStringLiteral("/../share/carvelin/help"),
                                  exe + QStringLiteral("/../../data/help"),
                                  QStringLiteral(CARVELIN_SOURCE_DATA_DIR "/help")};
    for (const QString& candidate : candidates)
        if (QFileInfo::exists(candidate + QStringLiteral("/index.html")))
            return QDir::cleanPath(candidate);
    return exe + QStringLiteral("/help");
}

} // namespace

void TCarvelin::InitWindowServices()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        InitScreenFactors(screen->geometry().width(), screen->geometry().height(),
                          screen->logicalDotsPerInch());
    MenuUseBalloonTips = new QAction(QStringLiteral("Ballon-Tips verwenden"), this);
    MenuUseBalloonTips->setObjectName(QStringLiteral("MenuUseBalloonTips"));
    MenuUseBalloonTips->setCheckable(true);
    MenuUseBalloonTips->setChecked(true);
    HelpDir = FindHelpDir();
}

void TCarvelin::InitScreenFactors(int width, int height, double dpi)
{
    const TScreenFactors f = ComputeScreenFactors(width, height, dpi);
    ScreenFactorX = f.ScreenFactorX;
    ScreenFactorY = f.ScreenFactorY;
    PixelsPerInchFactor = f.PixelsPerInchFactor;
    WindowScale = f.WindowScale;
    BitmapScale = f.BitmapScale;
}

QRect TCarvelin::GetWorkArea() const
{
    if (WorkAreaSource)
        return WorkAreaSource();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

namespace {

TBalloonWindow* NewBalloon(TCarvelin* main, int kind, bool mouseCanClose, int duration,
                           const QString& text)
{
    auto* balloon = new TBalloonWindow(main);
    balloon->ReleaseOnClose = true;
    balloon->OnClosed = [main](TBalloonWindow* b) { main->RemoveBalloonTip(b); };
    balloon->SetKind(kind);
    balloon->SetMouseCanClose(mouseCanClose);
    balloon->SetTitle(BalloonTitle(kind));
    balloon->SetDuration(duration);
    balloon->SetText(text);
    return balloon;
}

} // namespace

void TCarvelin::ShowBalloonTipAtControl(int kind, bool mouseCanClose, int duration,
                                        QWidget* control, TBalloonHorz horizontal,
                                        TBalloonVert vertical, const QString& text)
{
    if (MenuUseBalloonTips->isChecked() && control) {
        TBalloonWindow* balloon = NewBalloon(this, kind, mouseCanClose, duration, text);
        balloon->AnchorAtControl(control, horizontal, vertical);
        balloon->ShowBalloon();
        BalloonTips.Append({balloon, mouseCanClose}, 1);
    }
    QApplication::processEvents();
}

void TCarvelin::ShowBalloonTipAtPixel(int kind, bool mouseCanClose, int duration,
                                      TBalloonPosition position, int y, int x, const QString& text,
                                      QWidget* pointsAt)
{
    if (MenuUseBalloonTips->isChecked()) {
        TBalloonWindow* balloon = NewBalloon(this, kind, mouseCanClose, duration, text);
        balloon->AnchorAtPixel(x, y, position);
        balloon->PointsAt(pointsAt);
        balloon->ShowBalloon();
        BalloonTips.Append({balloon, mouseCanClose}, 1);
    }
    QApplication::processEvents();
}

void TCarvelin::CloseBalloonTips(bool all)
{
    // Last first; a visible balloon removes its own entry while it closes.
    for (int i = BalloonTips.High(); BalloonTips.IsAllocated() && i >= 1; --i) {
        if (i > BalloonTips.High())
            continue;
        if (!BalloonTips[i].MouseCanClose && !all)
            continue;
        const QPointer<TBalloonWindow> balloon = BalloonTips[i].Balloon;
        if (balloon)
            balloon->CloseBalloon();
        if (i <= BalloonTips.High() && BalloonTips[i].Balloon == balloon) {
            BalloonTips.Remove(i); // its balloon was not visible
            if (balloon)
                balloon->deleteLater();
        }
    }
    QApplication::processEvents();
}

void TCarvelin::BringBalloonTipsToFront()
{
    if (!MenuUseBalloonTips->isChecked() || !BalloonTips.IsAllocated())
        return;
    for (int i = 1; i <= BalloonTips.High(); ++i) {
        TBalloonWindow* balloon = BalloonTips[i].Balloon;
        if (balloon && balloon->isVisible())
            balloon->raise();
    }
}

void TCarvelin::RemoveBalloonTip(QWidget* balloon)
{
    for (int i = 1; BalloonTips.IsAllocated() && i <= BalloonTips.High(); ++i)
        if (BalloonTips[i].Balloon == balloon) {
            BalloonTips.Remove(i);
            return;
        }
}

void TCarvelin::ShowHelp(int command, int topic)
{
    const QString page = HelpPageName(command, topic);
    if (page.isEmpty())
        return;
    const int hash = page.indexOf(u'#');
    QString file = HelpDir + u'/' + (hash < 0 ? page : page.left(hash));
    if (!QFileInfo::exists(file))
        file = HelpDir + QStringLiteral("/index.html");
    QUrl url = QUrl::fromLocalFile(file);
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    OpenUrl(url);
}
