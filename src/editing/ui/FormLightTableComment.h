#pragma once
// TFormLightTableComment: "Kommentar zum Dia", the modal comment editor of the light table's
// current slot. It steps to the previous and next slot ("<<", ">>", Page Up, Page Down; a
// changed comment is stored on the way and the light table's highlight follows), adopts the
// comment of the slot before (across magazines) and inserts special characters from its small
// table (F2 or "&Sonderzeichen eingeben").

#include "editing/ui/RecordDialog.h"
#include "model/ShowTables.h"

class QPushButton;
class QTableWidget;
class TEditString;
class TFormLightTable;

class TFormLightTableComment : public TRecordDialog {
    Q_OBJECT
public:
    TFormLightTableComment(TCarvelin& window, TFormLightTable& lightTable);

    TFormLightTable& LightTable;
    TSlidePos Slot;       // the slot being edited
    int SlotIndex = 0;    // its index in the magazine (0-based)
    bool TableShown = false;

    TEditString* EditComment;
    QPushButton *ButtonAdoptPreviousComment, *ButtonInputSymbol, *ButtonPrevSlide, *ButtonNextSlide, *ButtonOK,
        *ButtonCancel, *ButtonHelp;
    QTableWidget* SymbolTable;

    void ShowSymbolTable(bool show);
    // Inserts the cell's character at the caret (nothing for the label column or an empty cell).
    void InsertSymbol(int row, int column);
    void ButtonAdoptPreviousCommentClick();
    void ButtonOKClick();
    void ButtonPrevSlideClick() { StepSlide(-1); }
    void ButtonNextSlideClick() { StepSlide(1); }

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fills the window for Slot (the comment, the adopt button, the hidden table).
    void ShowSlot();
    // Stores a changed comment; true when one was stored.
    bool StoreComment();
    void StepSlide(int by);
};
