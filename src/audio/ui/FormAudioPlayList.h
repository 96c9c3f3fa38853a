#pragma once
// TFormAudioPlayList, "Play-Liste für den Audio-Player": the play list of the audio player, a
// stay-on-top window opened from the player. It edits the list (add, remove, move and check
// entries), keeps it in play-list files "*.apl" and hands its checked entries to the player,
// which loads the first of them into its two tracks and plays them in list order on alternating
// tracks. The list itself is TAudioPlayList (audio/AudioPlayList.h); every showing starts a new
// empty list. The player owns the window (TFormAudioPlayerPro::PlayListWindow).

#include "app/ui/ImageList.h"
#include "audio/AudioPlayList.h"
#include "model/ui/ActionStateRefresh.h"

#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QListWidget;
class QPushButton;
class QStatusBar;
class QToolBar;
class TCarvelin;
class TEditInteger;
class TFormAudioPlayerPro;

class TFormAudioPlayList : public QWidget, public TActionStateSource {
public:
    TFormAudioPlayList(TFormAudioPlayerPro& player, TCarvelin& window);
    ~TFormAudioPlayList() override;

    TFormAudioPlayerPro& Player;
    TCarvelin& Window;

    // ---- the list; the player reads and writes the indexes ----
    TAudioPlayList List;
    QString& PlayListFileName = List.PlayListFileName;
    bool& Modified = List.Modified;
    int& CurrentIndex = List.CurrentIndex;
    int& PlayingIndex = List.PlayingIndex;
    int& NextIndex = List.NextIndex;
    const QStringList& PlayListFiles() const { return List.PlayListFiles(); }
    // False from the showing on, true once the window closes: the player uses the list only
    // while the window is visible and not closing.
    bool Closing = false;

    // ---- components ----
    QListWidget* PlayListBox = nullptr;
    QCheckBox* CheckBoxShowFullFileNames = nullptr;
    TEditInteger* EditFileCount = nullptr;
    QToolBar* ToolBar = nullptr;
    QPushButton* ButtonClose = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QStatusBar* StatusBar = nullptr;
    QAction *NewPlayList = nullptr, *OpenPlayList = nullptr, *SavePlayList = nullptr, *SaveAsPlayList = nullptr,
            *AddAudioFiles = nullptr, *RemoveAudioFiles = nullptr, *ShiftUp = nullptr, *ShiftDown = nullptr,
            *PlayListLoad = nullptr, *PlayListPlay = nullptr, *PlayListEnd = nullptr, *Help = nullptr;
    // The tool buttons' pictures ("APL/ImageList" below the Bitmaps folder), one per action,
    // named after it.
    TImageList ImageList, ImageListDisabled;
    // The list box's horizontal extent: the widest entry text + the frame width + 25 pixels.
    int HorizontalExtent = 0;

    // ---- the dialogs (tests replace them); each gives "" or nothing when cancelled ----
    std::function<QString(const QString& dir)> OpenPlayListDialog;
    std::function<QString(const QString& dir)> SavePlayListDialog;
    std::function<QStringList(const QString& dir)> OpenAudioFilesDialog;
    // Their folders: set at the showing when still empty (the PlayLists folder, the setting
    // "DefaultAudioDir").
    QString PlayListDialogDir;
    QString AudioFileDialogDir;

    // ---- what the player asks ----
    int FirstCheckedEntry() const { return List.FirstCheckedEntry(); }
    int NextCheckedEntry(int i) const { return List.NextCheckedEntry(i); }
    // Selects entry i alone as the playing one; -1 selects none.
    void ShowPlayingEntry(int i);
    // The list is used: shown and not closing.
    bool InUse() const;
    void UpdateControls();
    void UpdateHorizontalExtent();
    // Fills the image lists from the folder below bitmapsDir (ends with '/') and gives the tool
    // buttons their pictures, sized to them.
    void LoadImageLists(const QString& bitmapsDir);

    // ---- handlers ----
    void FormShow();
    // False when the window stays open: a track plays or is paused, or the save question was
    // cancelled.
    bool FormCloseQuery();
    void FormClose();
    void CheckBoxShowFullFileNamesClick();
    void NewPlayListExecute();
    void OpenPlayListExecute();
    void SavePlayListExecute();
    void SaveAsPlayListExecute();
    void AddAudioFilesExecute();
    void RemoveAudioFilesExecute();
    void ShiftUpExecute();
    void ShiftDownExecute();
    void PlayListLoadExecute();
    void PlayListPlayExecute();
    void PlayListEndExecute();
    void HelpExecute();
    // Reads the file into the list, which then bears its name and counts as unchanged; missing
    // files are dropped and reported. False (reported, the list and its name unchanged) when the
    // file cannot be read.
    bool LoadPlayList(const QString& path);

    // TActionStateSource: the list's unsaved changes.
    void ReadActionStates(TActionStateSnapshot& snapshot) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The list box anew from the list: texts by the check box, the marks; nothing selected.
    void FillListBox();
    QString EntryText(int i) const;
    QList<int> SelectedEntries() const;
    void SelectEntry(int i);
    // The save question before New, Open and Close; false: the operation stops.
    bool SaveChangesFirst();
    // UpdateControls, then the player's states of both tracks.
    void Refresh();
    void ReportMissingFiles();
    // Saves the list to the file (a failure is reported) and refreshes.
    void WritePlayList(const QString& path);
    bool filling_ = false;
};

// The one play-list window; null until the player is created.
extern TFormAudioPlayList* FormAudioPlayList;
