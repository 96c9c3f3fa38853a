#pragma once
// The benchmarks' main window with the full show (FullShow.h) in its editors, shown on the
// offscreen platform unless another one is set.

#include "FullShow.h"
#include "app/ui/Carvelin.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"

#include <QApplication>

// Call before the QApplication is made.
inline void UseOffscreenPlatformByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline void OpenFullShow(TCarvelin& window)
{
    window.PrepareShowTables();
    TShowBuilder(window.Session->ShowTables).Build(FullShow());
    window.Session->State.SetDocumentOpen(true);
    window.resize(1600, 1000);
    window.show();
    QApplication::processEvents();
}
