#pragma once
// TCarvelin: the main window and the hub through which every window reaches the show, the
// settings and the common services. Its members are implemented by topic in the subsystem
// folders (src/<subsystem>/ui/Carvelin*.cpp); the logic they call lives in the core libraries.

#include <QMainWindow>

#include "app/DefaultValues.h"

class TCarvelin : public QMainWindow {
    Q_OBJECT
public:
    explicit TCarvelin(QWidget* parent = nullptr);
    ~TCarvelin() override;

    // The application title shown in the task bar and the window caption.
    static QString ApplicationTitle();
    // The program version the settings key is named after.
    static QString ProgramVersion();

    // Stops every timer of the program's windows (and later its worker threads) so that
    // nothing runs on after a fatal error.
    void StopThreadsAndTimers();

    // Set by a Vector range error and never cleared; repeating timers stop when they see it.
    bool FatalError = false;

    // --- Settings ---
    // The one settings record; every window reads and changes it in place. At start it is
    // filled by TSettingsStore::LoadAtStart (app/SettingsStore.h) and at exit written back by
    // TSettingsStore::SaveAtExit; the projector limits follow SetProjectorLimits.
    TDefaultValues DefaultValues;

private:
    void HandleFatalError(const QString& report);
};

// The one main window, reached by every other window.
extern TCarvelin* Carvelin;
