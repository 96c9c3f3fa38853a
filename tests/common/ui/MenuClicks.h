#pragma once
// Test support: menus opened and items chosen with clicks, as the user chooses them: a top menu
// by its title in the menu bar, an item (or a sub-menu) by a click at its centre in the open
// menu above it. Each is false when the menu did not open or the item is not there.

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

inline bool ClickTopMenu(QMainWindow& window, QMenu* menu)
{
    QMenuBar* bar = window.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    return QTest::qWaitFor([&] { return menu->isVisible(); });
}

// A sub-menu of the open menu `above`, opened by a click on its item.
inline bool ClickSubMenu(QMenu* above, QMenu* menu)
{
    QTest::mouseClick(above, Qt::LeftButton, {}, above->actionGeometry(menu->menuAction()).center());
    return QTest::qWaitFor([&] { return menu->isVisible(); });
}

// An item of the open menu, clicked; a modal window it opens runs inside the click.
inline bool ClickMenuItem(QMenu* menu, QAction* item)
{
    const QRect at = menu->actionGeometry(item);
    if (!menu->isVisible() || at.isEmpty() || !item->isEnabled())
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, at.center());
    return true;
}
