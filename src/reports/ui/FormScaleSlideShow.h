#pragma once
// TFormScaleSlideShow: "Dia-Show skalieren", the window that shows the show's current running
// time, takes the wanted one and the kinds of times to change, and scales the timeline through
// the show information (TShowInformation::ScaleSlideShow). The desired length starts at the
// current one at every showing; the four choices stay for the process.

#include "editing/ui/RecordDialog.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class TEditInteger;
class TShowInformation;

class TFormScaleSlideShow : public TRecordDialog {
    Q_OBJECT
public:
    TFormScaleSlideShow(TCarvelin& window, TShowInformation& information);

    TShowInformation& Information;

    QGroupBox* GroupBoxScale;
    QCheckBox* CheckBoxDissolveNormal;
    QCheckBox* CheckBoxDissolveSpecialFunction;
    QCheckBox* CheckBoxTimerNormal;
    QCheckBox* CheckBoxTimerSpecialFunction;
    QGroupBox* GroupBoxDuration;
    TEditInteger* EditCurrDurationHrs;
    TEditInteger* EditCurrDurationMin;
    TEditInteger* EditCurrDurationSec;
    TEditInteger* EditDesiredDurationHrs;
    TEditInteger* EditDesiredDurationMin;
    TEditInteger* EditDesiredDurationSec;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QPushButton* ButtonHelp;

    // Validates the wanted length (hours, minutes, seconds; an invalid edit keeps the window
    // open), takes the choices over, scales and closes with OK.
    void ButtonOKClick();

protected:
    void FormShow() override;
};
