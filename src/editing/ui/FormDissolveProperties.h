#pragma once
// TFormDissolveProperties: "Überblend-Eigenschaften", the dialog that sets brightness, cut,
// dissolve time, pause and standing time of all selected program steps at once. A check box per
// property says whether it is written; cut goes with the dissolve time and pause with the
// standing time. What it writes and when is core (model/DissolveProperties.h). Every showing
// unticks all boxes and loads the values of the lowest selected step.

#include "model/DissolveProperties.h"
#include "editing/ui/RecordDialog.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class TEditFloat;
class TEditInteger;

class TFormDissolveProperties : public TRecordDialog {
    Q_OBJECT
public:
    explicit TFormDissolveProperties(TCarvelin& window);

    QCheckBox *CheckBoxBrightness, *CheckBoxCut, *CheckBoxDissolve, *CheckBoxPause, *CheckBoxTimer;
    TEditInteger* EditBrightness;
    QComboBox *ComboBoxCut, *ComboBoxPause;
    TEditFloat *EditDissolve, *EditTimer;
    QPushButton *ButtonOK, *ButtonAccept, *ButtonCancel, *ButtonHelp;

    void CheckBoxBrightnessClick();
    void CheckBoxCutClick();
    void CheckBoxDissolveClick();
    void CheckBoxPauseClick();
    void CheckBoxTimerClick();
    void ComboBoxCutChange();
    void ComboBoxPauseChange();
    // "&Übernehmen": validates the enabled edits and writes the ticked properties; the dialog
    // stays open. False when a validation failed.
    bool ButtonAcceptClick();
    // "O&K": the same, then the selection is cleared and the dialog closes (an invalid number
    // is dropped).
    void ButtonOKClick();

    // The ticked properties with the values the controls show.
    TDissolveProperties Properties() const;

protected:
    void FormShow() override;
};
