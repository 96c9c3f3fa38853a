#pragma once
// Test support: the keyboard accelerators of a window and the pairs of its controls that share
// one. An accelerator is what Alt and a letter reaches: the marked letter ("&") of a button's or
// check box's caption, of a label that names its field (its buddy), of a group box's title, of a
// tab and of a menu bar's menu, and an action's Alt shortcut. Two controls clash when the same
// key reaches both while they are on the screen together: Qt then gives the key to the first and
// moves the focus to the next on the next press, so that neither takes it in one press. Controls
// on different pages of one stack (a tab widget's pages) are never on the screen together; a
// control the window hid is not counted. A menu is a window of its own: its items' letters clash
// among themselves (`MenuAcceleratorClashes`).
//
//   for (const QString& clash : AcceleratorClashes(dialog)) ...
//   // "Alt+H: \"Archiv-Nummer neuer Magazine &hochzählen\" / \"&Hilfe\""

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace accelerators {

struct TAccelerator {
    QKeySequence Key;
    QString Caption;                                           // as written, with its "&"
    const QObject* Owner = nullptr;                            // the control or action
    std::vector<std::pair<const QStackedWidget*, int>> Pages;  // the stack pages it lies on
};

// The stack pages a control lies on, or false when the window hid it (or a box around it).
inline bool ShownOnPages(const QWidget* w, const QWidget* window, std::vector<std::pair<const QStackedWidget*, int>>& pages)
{
    for (const QWidget* x = w; x && x != window; x = x->parentWidget()) {
        auto* stack = qobject_cast<const QStackedWidget*>(x->parentWidget());
        if (stack && stack->indexOf(const_cast<QWidget*>(x)) >= 0) {
            pages.emplace_back(stack, stack->indexOf(const_cast<QWidget*>(x)));
            continue;
        }
        // Hidden by the program, not only because a box around it is not shown yet.
        if (x->isHidden() && x->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
        if (x->isWindow())
            return false; // a window of its own
    }
    return true;
}

// The key a caption's marked letter gives, or none.
inline QKeySequence MnemonicOf(const QString& caption) { return QKeySequence::mnemonic(caption); }

// A key reached with Alt alone (and no other modifier) as its only chord.
inline bool AltKey(const QKeySequence& key)
{
    return key.count() == 1 && key[0].keyboardModifiers() == Qt::AltModifier;
}

// The Alt shortcuts of the actions of a menu and of its sub-menus: they work in the window
// whose menu bar holds the menu.
inline void MenuAltActions(const QMenu* menu, std::vector<QAction*>& actions)
{
    for (QAction* action : menu->actions()) {
        if (action->menu())
            MenuAltActions(action->menu(), actions);
        else
            actions.push_back(action);
    }
}

inline std::vector<TAccelerator> WindowAccelerators(const QWidget* window)
{
    std::vector<TAccelerator> found;
    std::set<std::pair<const QObject*, int>> seen;
    const auto add = [&](const QKeySequence& key, const QString& caption, const QObject* owner, int part,
                         const QWidget* at) {
        if (key.isEmpty() || !seen.insert({owner, part}).second)
            return;
        TAccelerator a{key, caption, owner, {}};
        if (ShownOnPages(at, window, a.Pages))
            found.push_back(a);
    };
    const auto addAction = [&](QAction* action, const QWidget* at) {
        if (action->shortcutContext() == Qt::WidgetShortcut || !action->isVisible())
            return;
        for (const QKeySequence& key : action->shortcuts())
            if (AltKey(key))
                add(key, action->text() + QStringLiteral(" (") + key.toString(QKeySequence::PortableText) + u')',
                    action, 0, at);
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(const_cast<QWidget*>(window));
    for (QWidget* w : widgets) {
        if (w != window && w->window() != window)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(MnemonicOf(button->text()), button->text(), button, 0, button);
        else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            add(MnemonicOf(label->text()), label->text(), label, 0, label);
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            add(MnemonicOf(box->title()), box->title(), box, 0, box);
        else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    add(MnemonicOf(tabs->tabText(i)), tabs->tabText(i), tabs, i, tabs);
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            std::vector<QAction*> items;
            for (QAction* menu : bar->actions()) {
                if (!menu->isVisible() || menu->isSeparator())
                    continue;
                add(MnemonicOf(menu->text()), menu->text(), menu, 0, bar);
                if (menu->menu())
                    MenuAltActions(menu->menu(), items);
            }
            for (QAction* action : items)
                addAction(action, bar);
            continue;
        }
        // The Alt shortcuts of the actions the control carries.
        for (QAction* action : w->actions())
            addAction(action, w);
    }
    return found;
}

inline bool TogetherOnScreen(const TAccelerator& a, const TAccelerator& b)
{
    for (const auto& [stack, page] : a.Pages)
        for (const auto& [otherStack, otherPage] : b.Pages)
            if (stack == otherStack && page != otherPage)
                return false;
    return true;
}

inline QString ClashText(const QKeySequence& key, const QString& first, const QString& second)
{
    return key.toString(QKeySequence::PortableText) + QStringLiteral(": \"") + first + QStringLiteral("\" / \"") +
           second + u'"';
}

// Each pair of accelerators that one key reaches at once, in the order of the window's controls.
inline QStringList ClashesAmong(const std::vector<TAccelerator>& all)
{
    QStringList clashes;
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if (all[i].Key == all[j].Key && TogetherOnScreen(all[i], all[j]))
                clashes << ClashText(all[i].Key, all[i].Caption, all[j].Caption);
    return clashes;
}

} // namespace accelerators

// The clashes of a window's accelerators, each as "Alt+H: \"<caption>\" / \"<caption>\"".
inline QStringList AcceleratorClashes(const QWidget* window)
{
    return accelerators::ClashesAmong(accelerators::WindowAccelerators(window));
}

// The clashes of a menu's items' letters (a letter reaches its item alone only where it is the
// only one), its separators and hidden items left out.
inline QStringList MenuAcceleratorClashes(const QMenu* menu)
{
    using namespace accelerators;
    std::vector<TAccelerator> items;
    for (QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        const QKeySequence key = MnemonicOf(action->text());
        if (!key.isEmpty())
            items.push_back({key, action->text(), action, {}});
    }
    return ClashesAmong(items);
}
