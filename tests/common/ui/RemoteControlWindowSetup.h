#pragma once
// Test support: what every remote-control window test starts from: the main window's show
// tables, its journal and the remote control's pictures in a folder of the test, and the desktop's
// screen saver left alone. False when the pictures cannot be written.

#include "app/ui/Carvelin.h"
#include "app/ui/ProgramBitmaps.h"

#include <QString>

inline bool PrepareRemoteControlWindow(TCarvelin& window, const QString& home)
{
    window.PrepareShowTables();
    window.JournalDir = home + u'/';
    window.BitmapsDir = home + QStringLiteral("/Bitmaps/");
    window.DefaultValues.DisableScreenSaver = false;
    return WriteRemoteControlBitmaps(window.BitmapsDir);
}
