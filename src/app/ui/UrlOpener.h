#pragma once
// Opening addresses and folders with the desktop (help pages, hyperlinks, data folders).
// Tests install an opener that records the address instead of starting a browser.

#include <QUrl>
#include <functional>

using TUrlOpener = std::function<bool(const QUrl&)>;

// Opens the address with the desktop's default program, on the display the program's windows are
// on; false when nothing could open it.
bool OpenUrl(const QUrl& url);
// Installs an opener and returns the one it replaces; empty restores QDesktopServices.
TUrlOpener SetUrlOpener(TUrlOpener opener);
