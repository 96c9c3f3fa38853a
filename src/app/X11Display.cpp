#include "app/X11Display.h"

#include <QGuiApplication>

#ifdef CARVELIN_HAVE_X11
#include <X11/Xlib.h>
#endif

QByteArray ProgramX11Display()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
#ifdef CARVELIN_HAVE_X11
    // Qt opens the display through Xlib, which keeps the name it opened.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (Display* display = x11 ? x11->display() : nullptr)
        return QByteArray(XDisplayString(display));
#endif
    // A Qt without Xlib keeps no name: the one it takes without -display.
    return qgetenv("DISPLAY");
}
