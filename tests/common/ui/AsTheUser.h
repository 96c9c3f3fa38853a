#pragma once
// Test support: the show windows reached as their user reaches them. The projector is switched on
// through "Projektor aktivieren" (the link's port set up to reach it; its "angeschlossen und
// betriebsbereit!" answered in the caller's script), the remote control is opened through its menu
// action (which opens the player too where the show has sound), keys go to the widget that holds
// the focus (whichever window took it), and the remote control's hot spots are clicked on its
// picture. So a window that takes the focus or lies over another is seen, as the user sees it.

#include "app/ui/Carvelin.h"
#include "app/ui/TypedAheadKeys.h"
#include "common/DialogScript.h"
#include "projector/ui/FormRemoteControl.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QtTest>
#include <gtest/gtest.h>

// "Projektor aktivieren" with the projector on the port the settings name ("COMPort"), its
// messages answered with OK (the gripper reminder too where "ShowGeneralDialogs" is on); true
// when the link is active then.
inline bool ActivateProjector(TCarvelin& window, ScriptedDialogs& dialogs, int port = 1)
{
    window.DefaultValues.COMPort = std::int8_t(port);
    window.UpdateActionStates(true);
    if (!window.Action(TActionId::ProjectorActivate)->isEnabled())
        return false;
    dialogs.Answer(mrOk, QStringLiteral("'COM%1' angeschlossen und betriebsbereit!").arg(port));
    if (window.DefaultValues.ShowGeneralDialogs)
        dialogs.Answer(mrOk, QStringLiteral("Bitte nicht vergessen, die Greifernase"));
    window.Action(TActionId::ProjectorActivate)->trigger();
    return window.RemoteControlState.Connected;
}

// "Fernbedienung / Dia-Show ..." from the projector menu; true when the remote control is shown.
inline bool OpenRemoteControl(TCarvelin& window)
{
    QAction* action = window.Action(TActionId::ProjectorRemoteControl);
    window.UpdateActionStates(true);
    if (!action->isEnabled())
        return false;
    action->trigger();
    return window.FormRemoteControl->isVisible() && QTest::qWaitForWindowExposed(window.FormRemoteControl.get());
}

// The remote control through its menu action where the action offers it; without a link and
// without a checked timeline no action opens it, and it is shown directly.
inline void OpenRemoteControlOrShow(TCarvelin& window)
{
    if (!OpenRemoteControl(window))
        window.FormRemoteControl->show();
    QApplication::processEvents();
}

// What a key reaches: the widget that holds the focus, else the active window itself, once
// there is one. The windows' pending activations are handled first, and the keys typed ahead of a
// window's opening or closing have gone on, as they have before a user's next key arrives (one
// the program gives a widget meanwhile would wait behind them). No window active within the wait
// fails the test (and gives null): no key of the user would reach anything.
inline QWidget* FocusedWidget()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    // They go on within a second or two at most; a test whose keys stay held fails on what follows.
    static_cast<void>(QTest::qWaitFor([] { return !TypedAheadKeysPending(); }, 5000));
    if (!QTest::qWaitFor([] { return QApplication::focusWidget() || QApplication::activeWindow(); }, 2000))
        ADD_FAILURE() << "no window is active: a key of the user reaches nothing";
    return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
}

// The window made the active one, as a click on its title bar makes it: the application's active
// window, whose widgets a click focuses and keys reach. (Its handle counts as active also while a
// window it owns holds the focus, a balloon tip or the help, which the offscreen platform
// activates when it shows them: then activateWindow() asks nothing, and a click into the window
// moves no focus.) False when it did not become active.
inline bool ClickIntoWindow(QWidget* window)
{
    QWidget* const topLevel = window->window();
    topLevel->raise();
    topLevel->activateWindow();
    if (!QTest::qWaitForWindowActive(topLevel))
        return false;
    if (QApplication::activeWindow() != topLevel && topLevel->windowHandle())
        topLevel->windowHandle()->requestActivate();
    return QTest::qWaitFor([topLevel] { return QApplication::activeWindow() == topLevel; });
}

// A key as the user gives it: to whatever holds the focus. False when no window is active.
inline bool KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focused = FocusedWidget();
    if (!focused)
        return false;
    QTest::keyClick(focused, key, modifiers);
    return true;
}

// The point of the remote control's picture at the centre of hot spot `spot`.
inline QPoint HotSpotCentre(const TFormRemoteControl& remote, int spot)
{
    const TRCButton& b = remote.Buttons[spot];
    const QLabel* picture = remote.ImageRemoteControl;
    return QPoint(b.CentreX * picture->width() / std::max(1, remote.ComposedBitmap.width()),
                  b.CentreY * picture->height() / std::max(1, remote.ComposedBitmap.height()));
}

// A click with the left button on the hot spot of the remote control's picture.
inline void ClickHotSpot(TFormRemoteControl& remote, int spot)
{
    QTest::mouseClick(remote.ImageRemoteControl, Qt::LeftButton, Qt::NoModifier, HotSpotCentre(remote, spot));
}
