// TCarvelin's window services: screen factors, balloon tips and help.

#include "app/Balloons.h"
#include "app/HelpPages.h"
#include "app/HelpPlacement.h"
#include "app/WindowScaling.h"
#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FormHelp.h"
#include "app/ui/HelpKeyTables.h"
#include "app/ui/WindowFrame.h"
#include "graph/ui/ScreenMonitors.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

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
    MenuUseBalloonTips->setStatusTip(QStringLiteral("Ballon-Tips verwenden"));
    MenuUseBalloonTips->setToolTip(MenuUseBalloonTips->statusTip());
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

TBalloonWindow* TCarvelin::ShowBalloonTipAtControl(int kind, bool mouseCanClose, int duration,
                                                   QWidget* control, TBalloonHorz horizontal,
                                                   TBalloonVert vertical, const QString& text)
{
    QPointer<TBalloonWindow> balloon;
    if (MenuUseBalloonTips->isChecked() && control) {
        balloon = NewBalloon(this, kind, mouseCanClose, duration, text);
        balloon->AnchorAtControl(control, horizontal, vertical);
        balloon->ShowBalloon();
        BalloonTips.Append({balloon, mouseCanClose}, 1);
    }
    QApplication::processEvents();
    return balloon;
}

TBalloonWindow* TCarvelin::ShowBalloonTipAtPixel(int kind, bool mouseCanClose, int duration,
                                                 TBalloonPosition position, int y, int x, const QString& text,
                                                 QWidget* pointsAt)
{
    QPointer<TBalloonWindow> balloon;
    if (MenuUseBalloonTips->isChecked()) {
        balloon = NewBalloon(this, kind, mouseCanClose, duration, text);
        balloon->AnchorAtPixel(x, y, position);
        balloon->PointInto(pointsAt ? pointsAt->window() : nullptr);
        balloon->PointsAt(pointsAt && !pointsAt->isWindow() ? pointsAt : nullptr);
        balloon->ShowBalloon();
        BalloonTips.Append({balloon, mouseCanClose}, 1);
    }
    QApplication::processEvents();
    return balloon;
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

void TCarvelin::ShowHelp(int command, int topic, bool activate)
{
    const bool opens = command == HelpContext || command == HelpContents || command == HelpKeywordSearch;
    if (opens && !FormHelp) {
        FormHelp = new TFormHelp(HelpDir, this);
        FormHelp->SetGeneratedPart([this](const QString& name) { return HelpKeyTable(*this, name); });
    }
    if (!FormHelp)
        return; // nothing to place
    // Before the window is first made (placing it asks for its frame, which makes it): made
    // without the wish, the window takes the keyboard at its first showing on a desktop.
    if (opens)
        FormHelp->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    QWidget* dialog = QApplication::activeModalWidget();
    const THelpPlace place = HelpPlace(dialog);
    if (opens) {
        // A help window the user opens from a modal dialog stays usable and in front: it belongs
        // to that dialog (before showing, for the window system; after, in case showing took it
        // back). Else, and for a page that opens by itself, it belongs to the program as a whole,
        // the main window going to the task bar during a show taking it along no more than the
        // other show windows.
        QWidget* owner = activate ? dialog : nullptr;
        const auto own = [this, owner] {
            FormHelp->winId();
            if (owner)
                owner->winId();
            if (QWindow* handle = FormHelp->windowHandle())
                handle->setTransientParent(owner ? owner->windowHandle() : nullptr);
        };
        own();
        if (!FormHelp->isVisible())
            PlaceHelpWindow(place); // where it will stand, before it is first seen
        FormHelp->show();
        own();
        FormHelp->raise();
        if (activate)
            FormHelp->activateWindow();
        else
            KeepQuestionInFront(dialog); // a page that opens by itself covers no question
    }
    // The page once the window is up, so that the search field can take the focus.
    if (command == HelpContext)
        FormHelp->ShowTopic(topic);
    else if (command == HelpContents)
        FormHelp->ShowContents();
    else if (command == HelpKeywordSearch)
        FormHelp->ShowSearch();
    // Placed again, now that the window shown knows the room its contents and pages need.
    PlaceHelpWindow(HelpPlace(dialog));
}

THelpPlace TCarvelin::HelpPlace(QWidget* dialog) const
{
    const std::optional<QRect> monitor = MonitorGeometry(0);
    if (!monitor)
        return {};
    // The main window's client area, as high as it is without its menu bar.
    const int client = height() - (menuBar()->isVisible() ? menuBar()->height() : 0);
    QRect usual = HelpWindowGeometry(*monitor, client);
    // Wide enough for the widest words of its contents and of its pages, where the monitor
    // leaves the room.
    if (FormHelp) {
        const QMargins frame = WindowFrameMargins(FormHelp);
        usual = HelpWidenedTo(usual, FormHelp->LeastWidth() + frame.left() + frame.right(), *monitor);
    }
    if (!dialog || dialog == FormHelp)
        return {usual};
    // The buttons the user needs to go on with the dialog: its own, not those of windows it
    // holds.
    std::vector<QRect> buttons;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->window() == dialog && b->isVisible() && (qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)))
            buttons.emplace_back(b->mapToGlobal(QPoint(0, 0)), b->size());
    return HelpPlaceForDialog(usual, GetWorkArea(), WindowFrame(dialog), buttons);
}

void TCarvelin::PlaceHelpWindow(const THelpPlace& place)
{
    if (!FormHelp || place.Frame.isNull())
        return;
    // The frame the window system puts around it counts into the place.
    SetWindowFrame(FormHelp, place.Frame);
}
