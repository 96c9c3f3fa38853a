#pragma once
// TFormMoveSlideGroup ("Gruppe von Dias verschieben"): the magazine and slot that the first slide
// of the slot grid's selected group is to occupy. Its OK runs the move (TSlideShifts::
// MoveSlideGroup); a refusal keeps it open with the edit to correct focused. MovedCount tells
// the caller how many slides moved (0 after Cancel or a refusal).

#include "editing/SlideShifts.h"
#include "editing/ui/RecordDialog.h"

class QGroupBox;
class QLabel;
class TEditInteger;

class TFormMoveSlideGroup : public TRecordDialog {
    Q_OBJECT
public:
    TFormMoveSlideGroup(TCarvelin& window, TSlideShifts& shifts);

    QGroupBox* GroupBoxTarget;
    QLabel *LabelMagNo, *LabelSlideNo;
    TEditInteger *EditMagNo, *EditSlideNo;
    QPushButton *ButtonOK, *ButtonCancel, *ButtonHelp;

    // The source group (read when the dialog is shown) and the slides moved.
    TSlideShifts::TGroup Group;
    int32_t MovedCount = 0;

    void ButtonOKClick();
    void ButtonCancelClick();
    void reject() override { ButtonCancelClick(); }
    // The slot edit's maximum follows the magazine entered.
    void EditMagNoExit();

protected:
    void FormShow() override;

private:
    void FocusEdit(TEditInteger* edit);
    TSlideShifts& shifts_;
};
