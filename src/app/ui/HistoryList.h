#pragma once
// THistoryList: the recently opened files of one extension, offered at the end of a menu. It
// keeps no list of its own: each ReadMRUList reads the recent-files group of the settings file
// (app/MRUList.h) again, and a click writes back only the order. The main window's File menu
// holds one (TDocumentActions::HistoryList: "cvl", ten files, 240 pixels).

#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class TSettingsStore;

class THistoryList : public QObject {
public:
    // store: the settings file read and written (null: no list).
    explicit THistoryList(std::function<TSettingsStore*()> store, QObject* parent = nullptr);

    // Reads the group again: the raw values, the order, the file list (at most MaxFiles).
    void ReadMRUList();
    // Removes the items inserted before (tag 1000 or more) and inserts a separator and one item
    // per file at index ("&1 " + the shortened path ...); with no file nothing is inserted.
    void InsertItemsAt(QMenu* menu, int index);
    // An inserted item was clicked: its file becomes the selected file and goes to the front of
    // the order, then OnClick runs.
    void HistoryClick(QAction* sender);
    // Writes the order with the file's letter in front (nothing when it is first or unknown).
    void ReOrderMRUList(const QString& file);
    // Drops files from the end until at most MaxFiles remain.
    void CheckFilesCount();

    // Clamped to 1..20; a change drops the files beyond it.
    void SetMaxFiles(int value);
    int GetMaxFiles() const { return maxFiles_; }
    // The width in pixels a path is shortened to in the menu's font; clamped to 100..500.
    void SetMinmizeItemsAt(int value);
    int GetMinmizeItemsAt() const { return minimizeItemsAt_; }
    void SetFileExt(const QString& ext) { fileExt_ = ext; }
    QString GetFileExt() const { return fileExt_; }
    QString GetSelectedFile() const { return selectedFile_; }
    int GetCount() const { return int(files_.size()); }
    const QStringList& Files() const { return files_; }
    const QString& Order() const { return order_; }

    // Records an opened or saved file: it goes to the front of its extension's list
    // (RecordMRUFile). Nothing without a store.
    void RecordFile(const QString& file);

    // Raised after an entry was clicked.
    std::function<void()> OnClick;

    // The property that tags the inserted items.
    static constexpr const char* TagProperty = "Tag";
    static constexpr int FirstTag = 1000;

private:
    std::function<TSettingsStore*()> store_;
    QString fileExt_;
    int maxFiles_ = 10;
    int minimizeItemsAt_ = 240;
    QList<QPair<QString, QString>> rawValues_;
    QStringList files_;
    QString order_;
    QString selectedFile_;
};
