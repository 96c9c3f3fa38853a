/*
 * Moves the show windows to remembered top-left corners and reads those corners back, windows and
 * positions sharing one index. Placing joins the remembered corner with the frame's present size,
 * so a size is never restored. Both directions measure with WindowFrame, so a stored corner can be
 * placed again as it is.
 */
#include "app/ui/ShowWindowPlacement.h"
#include "app/ui/WindowFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void ArrangeWindowsAtRememberedPositions(const TShowWindows& windows, const TDialogPositions& positions,
                                         bool remember, const QRect& firstMonitor)
{
    auto visible = [&](int i) { return windows[i] && windows[i]->isVisible(); };
    const auto place = WindowsToPlace(remember, visible(dpAudioPlayer), visible(dpTimelineGraph),
                                      visible(dpScreenSimulation));
    for (int i = 0; i < DialogPositionCount; ++i) {
        if (!place[i] || !windows[i])
            continue;
        const QRect wanted(positions[i], WindowFrame(windows[i]).size());
        // The centre of a one-pixel rectangle is the corner itself, so the corner picks the screen
        // even when most of the window would lie on another.
        MoveWindowFrame(windows[i], FitIntoWorkArea(wanted, WorkAreaAt(QRect(positions[i], QSize(1, 1)), firstMonitor)));
    }
}

void StoreWindowPositions(const TShowWindows& windows, TDialogPositions& positions)
{
    // A window never shown nor placed has no place of its own yet: it keeps the remembered one.
    for (int i = 0; i < DialogPositionCount; ++i)
        if (windows[i] && (windows[i]->isVisible() || windows[i]->testAttribute(Qt::WA_WState_Created) ||
                           windows[i]->testAttribute(Qt::WA_Moved)))
            positions[i] = WindowFrame(windows[i]).topLeft();
}

QRect WorkAreaAt(const QRect& frame, const QRect& firstMonitor)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    // The primary screen falls through like no screen at all, so a valid firstMonitor takes
    // precedence over Qt's own area for it.
    if (QScreen* screen = QGuiApplication::screenAt(frame.center()); screen && screen != primary)
        return screen->availableGeometry();
    if (firstMonitor.isValid())
        return firstMonitor;
    return primary ? primary->availableGeometry() : QRect();
}
