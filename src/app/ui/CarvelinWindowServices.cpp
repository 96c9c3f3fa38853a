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
#include "app/ui/WindowLayer.h"
#include "app/ui/WindowSetup.h"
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
    // The balloons go from the screen; keys and clicks wait for the window they were typed for
    // (a window that closes after this, Escape and Alt+D typed at once, gives Alt+D on).
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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

namespace {

// Whose window the help is: the modal dialog it was opened from, while that stands; the program's
// as a whole otherwise (the main window going to the task bar during a show taking it along no more
// than the other show windows). When its dialog closes it is the program's again, also for the
// window manager, which would otherwise keep it with the closed dialog.
class THelpOwner : public QObject {
public:
    static THelpOwner& Of(QWidget* help)
    {
        static const QString name = QStringLiteral("carvelinHelpOwner");
        if (auto* owner = help->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
            return *static_cast<THelpOwner*>(owner);
        auto* owner = new THelpOwner(help);
        owner->setObjectName(name);
        return *owner;
    }

    QWidget* Dialog() const { return dialog_; }

    void BelongTo(QWidget* dialog)
    {
        if (dialog_ != dialog) {
            if (dialog_)
                dialog_->removeEventFilter(this);
            dialog_ = dialog;
            if (dialog)
                dialog->installEventFilter(this);
        }
        Apply();
    }

    // The window system told (before showing; after, in case showing took it back). Qt tells
    // the window manager only when it shows a window: the help on the screen is told here.
    void Apply()
    {
        help_->winId();
        if (dialog_)
            dialog_->winId();
        QWindow* handle = help_->windowHandle();
        QWindow* wanted = dialog_ ? dialog_->windowHandle() : nullptr;
        // A dialog opened from the help (it was the active window) stands transient for it: the
        // help cannot be the dialog's as well, which would make a loop of owners.
        for (const QWindow* w = wanted; w; w = w->transientParent())
            if (w == handle)
                wanted = nullptr;
        if (!handle || handle->transientParent() == wanted)
            return;
        handle->setTransientParent(wanted);
        if (help_->isVisible())
            TellTransientParent(handle);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog_ && event->type() == QEvent::Hide)
            BelongTo(nullptr);
        return false;
    }

private:
    explicit THelpOwner(QWidget* help) : QObject(help), help_(help) {}

    QWidget* help_;
    QPointer<QWidget> dialog_;
};

// Who opened the help window, which decides whose window it is and whether it takes the keyboard.
enum class THelpOpening {
    // The user asked for it (F1, a help button, the menu): it takes the keyboard and belongs to
    // the modal dialog he asked from.
    Asked,
    // His action in a modal dialog opened it: it belongs to that dialog and leaves him the keyboard.
    BesideDialog,
    // It opened by itself (the news at start, the schedule after "Neu" and "Öffnen ..."): it
    // belongs to no window, leaves the keyboard where it is and stays behind a question.
    ByItself,
};

void ShowHelpOpenedBy(TCarvelin& window, int command, int topic, THelpOpening opening);

} // namespace

void TCarvelin::ShowHelp(int command, int topic, bool activate)
{
    ShowHelpOpenedBy(*this, command, topic, activate ? THelpOpening::Asked : THelpOpening::ByItself);
}

void ShowHelpBesideDialog(TCarvelin& window, int topic)
{
    ShowHelpOpenedBy(window, HelpContext, topic, THelpOpening::BesideDialog);
}

namespace {

void ShowHelpOpenedBy(TCarvelin& window, int command, int topic, THelpOpening opening)
{
    const bool opens = command == HelpContext || command == HelpContents || command == HelpKeywordSearch;
    if (opens && !window.FormHelp) {
        window.FormHelp = new TFormHelp(window.HelpDir, &window);
        window.FormHelp->SetGeneratedPart([&window](const QString& name) { return HelpKeyTable(window, name); });
    }
    TFormHelp* help = window.FormHelp;
    if (!help)
        return; // nothing to place
    const bool asked = opening == THelpOpening::Asked;
    // Before the window is first made (placing it asks for its frame, which makes it): made
    // without the wish, the window takes the keyboard at its first showing on a desktop.
    if (opens)
        help->setAttribute(Qt::WA_ShowWithoutActivating, !asked);
    QWidget* dialog = QApplication::activeModalWidget();
    const THelpPlace place = window.HelpPlace(dialog);
    if (opens) {
        // Opened from a modal dialog, by the user or by his action there, the help stays usable
        // and in front of it: it belongs to that dialog. A page that opens by itself belongs to no
        // window, but stays with the dialog whose help is open.
        THelpOwner& owner = THelpOwner::Of(help);
        const bool keepsDialog = help->isVisible() && owner.Dialog() && owner.Dialog() == dialog;
        owner.BelongTo(opening != THelpOpening::ByItself || keepsDialog ? dialog : nullptr);
        if (!help->isVisible())
            window.PlaceHelpWindow(place); // where it will stand, before it is first seen
        if (asked)
            help->show();
        else
            ShowWithoutTakingFocus(help);
        owner.Apply();
        // In front of the program's windows, but not of a question it does not belong to.
        if (!dialog || owner.Dialog() == dialog)
            help->raise();
        if (asked)
            help->activateWindow();
        else
            KeepQuestionInFront(dialog); // keeps the keyboard, and covered by no page
    }
    // The page once the window is up, so that the search field can take the focus.
    if (command == HelpContext)
        help->ShowTopic(topic);
    else if (command == HelpContents)
        help->ShowContents();
    else if (command == HelpKeywordSearch)
        help->ShowSearch();
    // Placed again, now that the window shown knows the room its contents and pages need.
    window.PlaceHelpWindow(window.HelpPlace(dialog));
}

} // namespace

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
