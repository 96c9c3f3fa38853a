#include "app/ui/ShowWindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void ArrangeWindowsAtRememberedPositions(const TShowWindows& windows,
                                         const TDialogPositions& positions, bool remember)
{
    auto visible = [&](int i) { return windows[i] && windows[i]->isVisible(); };
    const auto place = WindowsToPlace(remember, visible(dpAudioPlayer), visible(dpTimelineGraph),
                                      visible(dpScreenSimulation));
    for (int i = 0; i < DialogPositionCount; ++i) {
        if (!place[i] || !windows[i])
            continue;
        QScreen* screen = QGuiApplication::screenAt(positions[i]);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        windows[i]->move(KeepInside(positions[i], windows[i]->frameGeometry().size(), area));
    }
}

void StoreWindowPositions(const TShowWindows& windows, TDialogPositions& positions)
{
    // A window never shown nor placed has no place of its own yet: it keeps the remembered one.
    for (int i = 0; i < DialogPositionCount; ++i)
        if (windows[i] && (windows[i]->isVisible() || windows[i]->testAttribute(Qt::WA_WState_Created) ||
                           windows[i]->testAttribute(Qt::WA_Moved)))
            positions[i] = windows[i]->frameGeometry().topLeft();
}
