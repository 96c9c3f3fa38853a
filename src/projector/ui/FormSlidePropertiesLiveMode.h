#pragma once
// TFormSlidePropertiesLiveMode: "Dia-Eigenschaften", the small modal window of live mode in which
// the user confirms an edit at the slot in the projector: it shows the slot, lets the magazine
// number be corrected and the slide's format and comment be entered. OK copies them into the
// remote control's run state (LiveMagNo, LiveSlideFormat, LiveSlideComment); Cancel copies
// nothing.

#include "editing/ui/RecordDialog.h"

class QLabel;
class QPushButton;
class TEditInteger;
class TEditString;
class TVelComboBox;

class TFormSlidePropertiesLiveMode : public TRecordDialog {
    Q_OBJECT
public:
    explicit TFormSlidePropertiesLiveMode(TCarvelin& window);

    QLabel *LabelAction, *LabelSlideNo, *LabelMagNo, *LabelSlideFormat, *LabelSlideComment;
    TEditInteger *EditSlideNo, *EditMagNo;
    TVelComboBox* ComboBoxSlideFormat;
    TEditString* EditSlideComment;
    QPushButton *ButtonOK, *ButtonCancel, *ButtonHelp;

    void ButtonOKClick();
    void ButtonCancelClick();

    static QString ActionCaption();  // "Aktion:"

protected:
    void FormShow() override;
};
