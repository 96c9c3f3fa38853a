#pragma once
// TFormFileInfo: the file tool window ("Datei-Info"), shown modally by the file actions. It
// shows the list of the file tool (files/FileTool.h) as a sorted check list with the folder or
// archive above it and the mode's action below, and is the tool's view: hourglass, wait window,
// folder and archive dialogs, the long-message window for failures.

#include "files/FileTool.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TCarvelin;

class TFormFileInfo : public QDialog, public TFileToolView {
    Q_OBJECT
public:
    explicit TFormFileInfo(TCarvelin& window);
    ~TFormFileInfo() override;

    TCarvelin& Window;
    // The tool the window shows; callers set its mode and search (PrepareSearch, PrepareArchive)
    // before ShowModal and read its counts afterwards.
    TFileTool Tool;

    int ShowModal();

    // The dialogs the window opens; tests answer them instead (empty: the real dialogs).
    std::function<QString(const QString& root, const QString& current)> FolderDialog;
    std::function<QString(const QString& startFolder)> ArchiveDialog;

    // ---- the tool's view ----
    void BusyCursor(bool busy) override;
    void ProcessMessages() override;
    void ShowWait(const QString& text) override;
    void WaitProgress(int percent) override;
    void CloseWait() override;
    QString ChooseFolder(const QString& root, const QString& current) override;
    QString ChooseArchive(const QString& startFolder) override;
    void ShowFailures(const QString& caption, const QStringList& lines) override;
    void ListChanged() override;

    QLabel *LabelDirName, *LabelFilesFound;
    QLineEdit* EditDirName;
    QPushButton *ButtonSelectDir, *ButtonDirUp;
    QListWidget* CheckListBox;
    QPushButton *ButtonSelectAllFiles, *ButtonSelectNoneFiles, *ButtonDoWithSelectedFiles, *ButtonClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void UpdateControls();
    void CheckListBoxClickCheck(QListWidgetItem* item);
    void CheckListBoxDblClick(QListWidgetItem* item);
    int busy_ = 0;
};
