#pragma once
// TFormShiftSlides ("Dias verschieben"): asks for the number of slots by which all slides from
// the current slot on are to be shifted. The caller sets the caption and shows it modally; OK
// writes the entered value into the shift operations' ShiftSlotCount, Cancel writes 0.

#include "editing/ui/RecordDialog.h"

#include <cstdint>

class QLabel;
class TEditInteger;

class TFormShiftSlides : public TRecordDialog {
    Q_OBJECT
public:
    // `shiftSlotCount` receives the answer.
    TFormShiftSlides(TCarvelin& window, int32_t& shiftSlotCount);

    QLabel* LabelShiftCount;
    TEditInteger* EditShiftCount;
    QPushButton *ButtonOK, *ButtonCancel, *ButtonHelp;

    // A valid count is taken and the dialog closes; an invalid one keeps it open with the
    // edit's own error balloon.
    void ButtonOKClick();
    void ButtonCancelClick();
    void reject() override { ButtonCancelClick(); }

protected:
    void FormShow() override;

private:
    int32_t& shiftSlotCount_;
};
