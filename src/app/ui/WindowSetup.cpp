#include "app/ui/WindowSetup.h"

#include "app/WindowPlacement.h"
#include "app/WindowScaling.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/TypedAheadKeys.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowLayer.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcutEvent>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <optional>

QFont WindowFont(QFont font)
{
    font.setFamily(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setFixedPitch(false);
    return font;
}

void AdjustFormToScreen(QWidget* form)
{
    if (!form)
        return;
    form->setFont(WindowFont(form->font())); // nothing changes when it has the font already
    const bool mainWindow = Carvelin && form == Carvelin;
    const double windowScale = Carvelin ? Carvelin->WindowScale : 1.0;
    ScaleFormBy(form, FormScaleNumerator(mainWindow, windowScale));
    // A window laid out by its layout and never given a size takes the layout's size now, while
    // it is hidden: on X11 its first showing kept Qt's stand-in size (100 x 30) although the
    // layout fixed a larger one. It still counts as never sized, so that its first showing
    // sizes it to its contents as before.
    if (form->layout() && !form->testAttribute(Qt::WA_Resized)) {
        form->adjustSize();
        form->setAttribute(Qt::WA_Resized, false);
    }
    // A dialog of fixed size keeps the size its contents give it (its layout's, at every font
    // size) or was given: the window manager learns it from the least and the largest size being
    // equal, and offers neither resizing nor maximising.
    if (form->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint)) {
        if (form->layout())
            form->layout()->setSizeConstraint(QLayout::SetFixedSize);
        else if (form->minimumSize() != form->maximumSize())
            form->setFixedSize(form->size());
    }
}

namespace {

int Scaled(int value, int numerator) { return int((qint64(value) * numerator) / 1000); }

void ScaleChildren(QWidget* parent, int numerator)
{
    // A scroll area places its viewport, scroll bars and headers itself whenever its size
    // changes; only what lies in its viewport is the window's own. (Scaling a grid's parts
    // one by one made each of them lay the grid out again.)
    if (auto* area = qobject_cast<QAbstractScrollArea*>(parent)) {
        ScaleChildren(area->viewport(), numerator);
        return;
    }
    const bool laidOut = parent->layout() != nullptr;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        // A layout places its controls itself; controls placed by coordinates are scaled.
        if (!laidOut) {
            const QRect g = child->geometry();
            child->setGeometry(Scaled(g.x(), numerator), Scaled(g.y(), numerator),
                               Scaled(g.width(), numerator), Scaled(g.height(), numerator));
        }
        ScaleChildren(child, numerator);
    }
}

} // namespace

void ScaleFormBy(QWidget* form, int numerator)
{
    if (!form || numerator == 1000 || numerator <= 0)
        return;
    ScaleChildren(form, numerator);
    // A window laid out by its layout and never given a size of its own takes the layout's size
    // when it is shown: scaling Qt's first stand-in size (100 x 30) would fix it at that.
    if (form->layout() && !form->testAttribute(Qt::WA_Resized))
        return;
    const QSize size(Scaled(form->width(), numerator), Scaled(form->height(), numerator));
    // A window of fixed size (a dialog border) is scaled with its controls and stays fixed.
    if (form->minimumSize() == form->maximumSize())
        form->setFixedSize(size);
    else
        form->resize(size);
}

namespace {

// Marks the windows that show the user's font size.
const char* const UserFontSizeProperty = "carvelinUserFontSize";
// The application's font before it took the user's size.
std::optional<QFont> applicationFontBefore;

// The font size a menu shows where it fits the screen, and that it watches its openings for that
// (FitMenuToScreen).
const char* const MenuPointSizeProperty = "carvelinMenuPointSize";
const char* const MenuFitsProperty = "carvelinMenuFits";
// The smallest size a menu takes to fit the screen: the size the windows are designed for.
constexpr int LeastMenuPointSize = 8;

void SetPointSize(QWidget* w, int size)
{
    if (w->font().pointSize() != size) {
        QFont font = w->font();
        font.setPointSize(size);
        w->setFont(font);
    }
}

// The menu's items stand in one column on the screen it opens on. A menu higher than the screen
// would make more columns and leave the screen at its side.
bool InOneColumn(QMenu* menu)
{
    menu->sizeHint(); // lays the items out for the screen
    std::optional<int> left;
    for (QAction* action : menu->actions()) {
        const QRect item = menu->actionGeometry(action);
        if (!action->isVisible() || item.isEmpty())
            continue;
        if (left && item.left() != *left)
            return false;
        left = item.left();
    }
    return true;
}

// Each time the menu opens: its size, or where it would not fit the screen's height in one column
// (a long menu on a small screen at a large size), the largest smaller one at which it does.
void FitMenuToScreen(QMenu* menu, int size)
{
    menu->setProperty(MenuPointSizeProperty, size);
    if (menu->property(MenuFitsProperty).toBool())
        return;
    menu->setProperty(MenuFitsProperty, true);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        const int chosen = menu->property(MenuPointSizeProperty).toInt();
        for (int size = chosen; size > 0; --size) {
            SetPointSize(menu, size);
            if (size <= std::min(chosen, LeastMenuPointSize) || InOneColumn(menu))
                break;
        }
    });
}

} // namespace

void ApplyFontSize(QWidget* form)
{
    if (!form || !Carvelin)
        return;
    const int size = Carvelin->DefaultValues.FontSizeCVN;
    if (size <= 0)
        return;
    form->setProperty(UserFontSizeProperty, true);
    if (form->font().pointSize() != size) {
        QFont font = form->font();
        font.setPointSize(size);
        form->setFont(font);
    }
    // The main window's magazine grid opens all its bands again; the band and column titles
    // of the grids take the grid's font by themselves.
    if (form == Carvelin && Carvelin->GridEditors)
        if (TDbAltGrid* magazines = Carvelin->GridEditors->EditorGrid(egMagazine))
            magazines->SetAllExpanded(true);
    // Message boxes and tool tips take the application's font.
    if (QApplication::font().pointSize() != size) {
        if (!applicationFontBefore)
            applicationFontBefore = QApplication::font();
        QFont font = QApplication::font();
        font.setPointSize(size);
        QApplication::setFont(font);
    }
    // The window's menus are windows of their own that keep the font they resolved first.
    for (QMenu* menu : form->findChildren<QMenu*>()) {
        SetPointSize(menu, size);
        FitMenuToScreen(menu, size);
    }
}

void RestoreApplicationFont()
{
    if (applicationFontBefore)
        QApplication::setFont(*applicationFontBefore);
    applicationFontBefore.reset();
}

void ApplyFontSizeToAllWindows()
{
    if (!Carvelin)
        return;
    ApplyFontSize(Carvelin);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != Carvelin && window->property(UserFontSizeProperty).toBool())
            ApplyFontSize(window);
}

void SetBusyCursor(bool busy)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void WaitOnWindowThread(int ms)
{
    if (ms <= 0)
        return;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
}

void CentreOnScreen(QWidget* form)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!form || (!screen && !Carvelin))
        return;
    const QRect area = Carvelin ? Carvelin->GetWorkArea() : screen->availableGeometry();
    const QSize size = WindowFrame(form).size();
    // A window larger than the work area keeps its title bar on the screen.
    MoveWindowFrame(form, KeepInside(QPoint(area.x() + (area.width() - size.width()) / 2,
                                 area.y() + (area.height() - size.height()) / 2),
                          size, area));
}

namespace {

// Runs the action for a shortcut event of its key, whoever the event was sent to.
class TShortcutBeforeMenuLetter : public QObject {
public:
    explicit TShortcutBeforeMenuLetter(QAction* action) : QObject(action), action_(action) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut && action_->isEnabled() &&
            static_cast<QShortcutEvent*>(event)->key() == action_->shortcut()) {
            action_->trigger();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAction* action_;
};

} // namespace

void PreferShortcutToMenuLetter(QAction* action, QMenuBar* bar)
{
    if (!action || !bar)
        return;
    auto* filter = new TShortcutBeforeMenuLetter(action);
    action->installEventFilter(filter);
    bar->installEventFilter(filter);
}

void SetHelpTopic(QWidget* form, int topic)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), form);
    shortcut->setObjectName(QStringLiteral("HelpKey"));
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, form, [topic] {
        if (Carvelin)
            Carvelin->ShowHelp(1, topic);
    });
}

namespace {

// Refreshes the main window's action states when its window is deactivated.
class TDeactivationRefresh : public QObject {
public:
    explicit TDeactivationRefresh(QWidget* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == form_ && event->type() == QEvent::ActivationChange && !form_->isActiveWindow()) {
            if (Carvelin)
                Carvelin->UpdateActionStates(true);
            // A window going from the screen lets nothing through on its way: the events would
            // paint and act in a window half closed, or half deleted when it goes with its owner.
            // Nor does one left for a modal window that is opening: they wait for its loop.
            if (!form_->isHidden() && !ModalWindowOpening())
                QApplication::processEvents();
        }
        return false;
    }

private:
    QWidget* form_;
};

// Shows the hints that reach the window in its status bar.
class TStatusTipShow : public QObject {
public:
    TStatusTipShow(QWidget* form, QStatusBar* bar) : QObject(form), form_(form), bar_(bar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != form_ || event->type() != QEvent::StatusTip || !bar_)
            return false;
        bar_->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }

private:
    QWidget* form_;
    QPointer<QStatusBar> bar_;
};

// A window shown beside the one the user works in, while the window manager maps it: the manager
// may give it no focus (SetWindowManagerFocus), and should it activate the window all the same,
// the keyboard goes back to the window that held it. Over once the window is on the screen, so
// that the user's click, his keys and the program can give it the keyboard from then on.
class TShownAside : public QObject {
public:
    static constexpr const char* Name = "carvelinShownAside";

    TShownAside(QWidget* window, QWidget* keeper) : QObject(window), window_(window), keeper_(keeper)
    {
        setObjectName(QLatin1String(Name));
        SetWindowManagerFocus(window->windowHandle(), false);
        window->installEventFilter(this);
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!window_)
            return false;
        QWindow* handle = window_->windowHandle();
        if (watched == window_ && event->type() == QEvent::WindowActivate && keeper_ && keeper_->isVisible() &&
            keeper_ != window_)
            keeper_->activateWindow();
        else if ((watched == handle && event->type() == QEvent::Expose && handle->isExposed()) ||
                 (watched == window_ && event->type() == QEvent::Hide))
            Done();
        return false;
    }

private:
    void Done()
    {
        setObjectName(QString());
        window_->removeEventFilter(this);
        if (QWindow* handle = window_->windowHandle()) {
            handle->removeEventFilter(this);
            SetWindowManagerFocus(handle, true);
        }
        deleteLater();
    }

    QPointer<QWidget> window_;
    QPointer<QWidget> keeper_;
};

} // namespace

void ShowWithoutTakingFocus(QWidget* window, QWidget* keeper)
{
    if (window->isVisible())
        return;
    // The window the user works in, unless the caller names the one that keeps the keyboard.
    if (!keeper)
        keeper = DialogParent();
    const bool before = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->winId();
    if (window->windowHandle() && !window->findChild<QObject*>(QLatin1String(TShownAside::Name), Qt::FindDirectChildrenOnly))
        new TShownAside(window, keeper);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, before);
}

void RefreshActionStatesWhenDeactivated(QWidget* form)
{
    if (form && form != Carvelin)
        form->installEventFilter(new TDeactivationRefresh(form));
}

void ShowStatusTipsIn(QWidget* form, QStatusBar* bar)
{
    if (form && bar)
        form->installEventFilter(new TStatusTipShow(form, bar));
}

QString ChosenFile(QFileDialog& dialog)
{
    MakeQuestion(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void SetLabelledNameFilters(QFileDialog& dialog, const QList<QPair<QString, QString>>& filters)
{
    QStringList qtFilters;
    for (const auto& [label, patterns] : filters) {
        QStringList list;
        for (const QString& p : patterns.split(u';', Qt::SkipEmptyParts))
            list << p.trimmed() << p.trimmed().toUpper();
        qtFilters << label.left(label.indexOf(u'(')).trimmed() + QStringLiteral(" (") + list.join(u' ') + u')';
    }
    dialog.setNameFilters(qtFilters);
    if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < types->count() && i < filters.size(); ++i)
            types->setItemText(i, filters[i].first);
}

namespace {

// The position of a caption's marked letter ("&" not doubled), or -1.
int MarkedLetterAt(const QString& caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

// A control's caption and the way to give it a new one.
struct TMarkedCaption {
    QString Caption;
    std::function<void(const QString&)> SetCaption;
};

std::optional<TMarkedCaption> MarkedCaptionOf(QWidget* w)
{
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return TMarkedCaption{button->text(), [button](const QString& t) { button->setText(t); }};
    if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
        return TMarkedCaption{label->text(), [label](const QString& t) { label->setText(t); }};
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return TMarkedCaption{box->title(), [box](const QString& t) { box->setTitle(t); }};
    return std::nullopt;
}

} // namespace

void MarkLettersApart(QWidget* dialog)
{
    QList<QWidget*> kept, others;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (w->window() != dialog)
            continue;
        (qobject_cast<QDialogButtonBox*>(w->parentWidget()) ? kept : others) << w;
    }
    QSet<QChar> taken;
    for (QWidget* w : kept)
        if (const auto c = MarkedCaptionOf(w); c && MarkedLetterAt(c->Caption) >= 0)
            taken.insert(c->Caption[MarkedLetterAt(c->Caption)].toUpper());
    for (QWidget* w : others) {
        const auto c = MarkedCaptionOf(w);
        if (!c)
            continue;
        const int at = MarkedLetterAt(c->Caption);
        if (at < 0)
            continue;
        if (!taken.contains(c->Caption[at].toUpper())) {
            taken.insert(c->Caption[at].toUpper());
            continue;
        }
        // The mark moves to the first letter no other control marks.
        QString plain = c->Caption;
        plain.remove(at - 1, 1);
        for (int i = 0; i < plain.size(); ++i) {
            if (plain[i] == u'&') {
                ++i;  // a doubled "&" stands for itself
                continue;
            }
            if (plain[i].isLetter() && !taken.contains(plain[i].toUpper())) {
                taken.insert(plain[i].toUpper());
                plain.insert(i, u'&');
                break;
            }
        }
        c->SetCaption(plain);
    }
}
