#pragma once
// TSlidePictures: the slide editor's picture actions. Loading picture files into slots (one file
// into the current slot, or many handed out over the following occupied slots), removing the
// pictures of the selected slots and turning the current slot's picture by a quarter. A slot's
// picture is stored in its Picture field as JPEG in the box of its shape (model/PictureJPEG.h);
// the slot remembers the file in PictureFileName, and a format change reaches the slot's program
// steps and its magazine's format counts. Each action is one editing frame (model/EditingFrame.h)
// and one undo step. The windows come through the rules' view (selection, footers, action
// states, picture cache) and a TSlidePicturesView (picture dialog, wait window, picture window).

#include "app/ViewRef.h"
#include "model/TableRules.h"

#include <QString>
#include <QStringList>
#include <optional>

class TSQLMemTable;

// What the picture actions need of the windows; the defaults are those of a program without
// them (no file chosen, nothing shown).
class TSlidePicturesView {
public:
    virtual ~TSlidePicturesView() = default;
    // The picture dialog "Bild-Datei(en) für Dia(s) öffnen (Mehrfachauswahl möglich)": starts
    // with `selectedFile` chosen when it is not empty, else in `initialDir` when that is not
    // empty. The chosen files; empty when cancelled.
    virtual QStringList OpenPictureDialog(const QString& selectedFile, const QString& initialDir) { return {}; }
    // The wait window of a load of several files, its progress (position of count) with the text
    // that also stands in the status bar's first panel, and its end.
    virtual void ShowWait() {}
    virtual void WaitProgress(int position, int count, const QString& text) {}
    virtual void CloseWait() {}
    virtual void ProcessMessages() {}
    virtual void BusyCursor(bool busy) {}
    // The picture window follows the current record of the table (nothing while it is hidden).
    virtual void ShowPictureOfRecord(TSQLMemTable& table) {}
};

class TSlidePictures {
public:
    // `defaultPictureDir` is the setting "DefaultPictureDir"; a load sets it to the folder of
    // the file it loads.
    TSlidePictures(TTableRules& rules, QString& defaultPictureDir);
    TSlidePictures(const TSlidePictures&) = delete;
    TSlidePictures& operator=(const TSlidePictures&) = delete;

    TTableRules& Rules;
    TShowTables& Tables;
    QString& DefaultPictureDir;
    TViewRef<TSlidePicturesView> View;

    // The action "B&ild-Datei(en) zum Dia suchen": the picture dialog, then LoadPictureFiles.
    // The number of slots that took a new file.
    int SlideSearchPictureExecute();
    // Hands the files out in case-insensitive name order from the current slot down the visible
    // slot table, one per occupied slot (an empty slot is passed over, the file waits for the
    // next); more than one file asks first ("Bereits vorhandene Bild-Dateien werden ersetzt!
    // ...") and shows the wait window and the final count. A slot counts when it names a new
    // file; a file that cannot be converted stores nothing and does not count. One undo step
    // when a slot counted. The number of slots counted.
    int LoadPictureFiles(QStringList files);
    // The current slot's picture from the file; the format code of the stored picture, nothing
    // when nothing was stored.
    std::optional<int> LoadPictureIntoSlide(const QString& path);

    // The action "Bild-Datei(en) zum Dia &entfernen": after the question, the pictures and file
    // names of the selected slots (the current one when none is selected) are cleared; their
    // format and alias name stay. The number of slots cleared.
    int SlideRemovePictureExecute();

    // Turns the current slot's picture by a quarter: the slot, its magazine's format counts and
    // its program steps take the new format, as one undo step of the slot, its magazine and its
    // steps. False when the slot has no picture that can be decoded.
    bool RotateSlidePicture(bool clockwise);
    void SlideRotatePictureClockwiseExecute() { RotateSlidePicture(true); }
    void SlideRotatePictureCounterClockwiseExecute() { RotateSlidePicture(false); }

    static const QString ReplaceQuestion, RemoveQuestion;
    static QString ImportedText(int count);
    static QString RemovedText(int count);

private:
    // The slot's format, in the slot and in every program step that shows it.
    void SetSlotFormat(const TSlidePos& pos, int format);
};
