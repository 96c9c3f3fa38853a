#pragma once
// TFormTimelineCheckDissolve: the finishing options of the timeline check ("Timeline-Check:
// Überblend- und Standzeiten"). Six check boxes bound to their settings; OK writes them back,
// Cancel leaves the settings. Created once with the main window (FormTimelineCheckDissolve) and
// shown by the check's view before a timeline is finished.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TDefaultValues;

class TFormTimelineCheckDissolve : public QDialog {
    Q_OBJECT
public:
    TFormTimelineCheckDissolve(TDefaultValues& settings, QWidget* parent = nullptr);
    ~TFormTimelineCheckDissolve() override;

    TDefaultValues& Settings;

    // Modal: 1 for OK, 2 for Cancel (also the window's close button and Escape).
    int ShowModal();

    QGroupBox *GroupBoxMagazineComment, *GroupBoxUseBrightness, *GroupBoxUseDissolve, *GroupBoxUseTimer;
    QCheckBox *CheckBoxAdoptSlideCommentsToMagazine, *CheckBoxUseBrightness, *CheckBoxUseDissolveNormal,
        *CheckBoxUseHandlingForFormatChange, *CheckBoxUseDissolveNullRows, *CheckBoxUseTimerNormal;
    QLabel* LabelHint;
    QPushButton *ButtonOK, *ButtonCancel, *ButtonHelp;

    void FormShow();
    void ButtonOKClick();
    void ButtonCancelClick();
    void HelpExecute();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
};

extern TFormTimelineCheckDissolve* FormTimelineCheckDissolve;
