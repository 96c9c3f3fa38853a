#pragma once
// TFormReportParams: "Bericht-Einstellungen", the choice of the reports, the page orientation and
// whether to print without preview. OK stores the choices into the report settings, Cancel
// stores nothing.

#include "editing/ui/RecordDialog.h"
#include "reports/ReportRun.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

class TFormReportParams : public TRecordDialog {
    Q_OBJECT
public:
    TFormReportParams(TCarvelin& window, TReportSettings& settings);

    TReportSettings& Settings;

    QGroupBox *GroupBoxShowWhat = nullptr, *GroupBoxShowHow = nullptr;
    QCheckBox* CheckBoxShowAll = nullptr;
    QCheckBox *CheckBoxShowDescription = nullptr, *CheckBoxShowMagazines = nullptr, *CheckBoxShowSlides = nullptr,
              *CheckBoxShowTimeline = nullptr, *CheckBoxShowTimelineAbstract = nullptr,
              *CheckBoxShowFirstSlides = nullptr, *CheckBoxShowInfo = nullptr;
    QCheckBox* CheckBoxSeparateReports = nullptr;
    QRadioButton *RadioButtonPagePortrait = nullptr, *RadioButtonPageLandscape = nullptr;
    QCheckBox* CheckBoxPrintWithoutPreview = nullptr;
    QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr, *ButtonHelp = nullptr;

    // The check box of a report.
    QCheckBox* ReportCheckBox(TReportKind kind) const;

    // "&Alle" sets the seven boxes to its state.
    void CheckBoxShowAllClick();
    // A report box: "&Alle" is checked exactly when all seven are.
    void CheckBoxShowSpecialClick();
    void ButtonOKClick();
    void ButtonCancelClick();

protected:
    // The boxes take the report settings.
    void FormShow() override;

private:
    bool AllChecked() const;
};
