#pragma once
// TFormSlideShowDescription: "Beschreibung der Dia-Show", the dialog that edits the show's
// seven description texts. The texts, the description list and its OK are the document's
// (TShowDocument: SlideShowDescr, WriteDescription, ReadDescription, AcceptDescription); the
// dialog shows them, remembers the list it showed as the undo step's "before" and hands over
// what the user left in its fields.

#include "editing/ui/RecordDialog.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TEditString;
class TMemoString;
class TShowDocument;

class TFormSlideShowDescription : public TRecordDialog {
    Q_OBJECT
public:
    explicit TFormSlideShowDescription(TCarvelin& window);

    TShowDocument& Document;

    TEditString *EditDescription, *EditPlace, *EditTime;
    TMemoString* MemoNotes;
    TEditString *EditFiling, *EditArchive, *EditModuleNo;
    QLineEdit* EditLastChange;
    QCheckBox* CheckBoxShowSlideShowDescrAtOpen;
    QPushButton *ButtonClearAll, *ButtonOK, *ButtonCancel, *ButtonHelp;

    // The description list from the show's texts and back (the document's).
    void WriteDescription(QStringList& lines) const;
    void ReadDescription(const QStringList& lines);

    // "Letzte Änderung": the file's date in the system's long date and long time formats
    // joined by ", "; empty for a file that is not on disk.
    static QString LastChangeText(const QString& fileName);

    void ButtonOKClick();
    void ButtonCancelClick();
    void ButtonClearAllClick();
    // The seven fields' texts in the description's order (the notes' lines joined by "\n").
    QStringList FieldTexts() const;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A field was changed by the user since the dialog was shown.
    bool AnyFieldModified() const;
    bool cleared_ = false;
};
