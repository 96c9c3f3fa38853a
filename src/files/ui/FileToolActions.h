#pragma once
// TFileToolActions: the main window's file tools (restore, delete backups, archive, unarchive,
// pack, unpack) and the copy to the hard disk that File Open calls. It owns the tools
// (files/ShowFileTools.h) and is their view: the file dialogs, the file tool window, the
// hourglass.

#include "files/ShowFileTools.h"

#include <QObject>
#include <functional>
#include <memory>

class TCarvelin;

class TFileToolActions : public QObject, public TShowFileToolsView {
public:
    // Connects the six actions; the file tool window must exist.
    explicit TFileToolActions(TCarvelin& window);
    ~TFileToolActions() override;

    TCarvelin& Window;
    std::unique_ptr<TShowFileTools> Tools;

    // The file dialogs' answers for the tests (unset: the real dialogs). They get the title,
    // folder and proposed file name and answer the chosen files.
    std::function<QStringList(const QString& title, const QString& folder, const QString& fileName)> DialogAnswer;

    QString RenameDialog(const QString& title, const QString& initialDir, const QString& fileName) override;
    QString RestoreDialog(const QString& initialDir) override;
    QStringList PackDialog(const QString& initialDir) override;
    QStringList UnpackDialog(const QString& title, const QString& initialDir) override;
    void ShowFileInfo() override;
    void ProcessMessages() override;
    void BusyCursor(bool busy) override;
    void UpdateActionStates() override;

private:
    QStringList FileDialog(const QString& title, const QString& folder, const QString& fileName,
                           const QString& filter, const QString& suffix, bool save, bool multiple);
};
