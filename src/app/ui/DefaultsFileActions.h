#pragma once
// TDefaultsFileActions: "&Voreinstellungen ..." under "&Exportieren" and "&Importieren". The
// export writes the settings record, the option items and the editors' boxes into a defaults
// file (app/DefaultsFile.h); the import reads one back into the record and the main window's
// stored values and hands those to the window: the items are set without their handlers, a box
// that changes runs its click handler.

#include <QObject>
#include <QString>
#include <functional>

class TCarvelin;

// One run of the save dialog `SaveDialogDefaults` or the open dialog `OpenDialogDefaults`.
struct TDefaultsFileDialog {
    bool Save = false;          // save: asks before replacing a file; open: the file must exist
    QString Title;
    QString InitialDir;
    QString DefaultSuffix = QStringLiteral("def");
    QString Filter = QStringLiteral("Voreinstellungen (*.def)");
};

class TDefaultsFileActions : public QObject {
    Q_OBJECT
public:
    explicit TDefaultsFileActions(TCarvelin& window);
    ~TDefaultsFileActions() override;

    TCarvelin& Window;

    // The file last chosen for an export or import; empty until then.
    QString DefaultsFileName;
    // The open dialog's start folder: the Journal folder from its first run on.
    QString OpenDialogInitialDir;

    // Runs a file dialog and gives the chosen file, empty when the user cancelled. The program's
    // is a QFileDialog; tests answer it themselves.
    std::function<QString(const TDefaultsFileDialog&)> RunFileDialog;

    void FileExportDefaultsExecute();
    void FileImportDefaultsExecute();
};
