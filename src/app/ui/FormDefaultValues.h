#pragma once
// TFormDefaultValues: the modal settings dialog "Voreinstellungen" (action "&Voreinstellungen der
// Dia-Show", Alt+V). It shows the settings record's projector, port, new magazine, slot and step
// values, the audio output device, the screen simulation and the font size, keeps the projector
// type's rules while the user types and stores everything on "O&K".
//
// A change of projector type acts at once on the program's limits and function lists and on the
// serial frame in the record, and the serial configuration window (which reads the type chosen
// here, not the stored one) stores into the record too; the dialog therefore keeps the record as
// it was shown, and "Abbrechen" puts it back whole. OK checks every field first and then stores
// all of them, or none.

#include "app/DefaultValues.h"
#include "app/SettingsDialogRules.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class TCarvelin;
class TEditFloat;
class TEditInteger;
class TVelComboBox;
class TVelNumberEdit;

class TFormDefaultValues : public QDialog {
    Q_OBJECT
public:
    explicit TFormDefaultValues(TCarvelin& window);
    ~TFormDefaultValues() override;

    TCarvelin& Window;

    // The action's handler (and the wizard's way in): shows the dialog modally.
    int ShowModal();

    // The projector type chosen in the dialog's projector list; the stored type while the
    // dialog is not open.
    int SelectedProjectorType() const;
    // Chooses a type in the list without the change handler (negative: back to the stored one).
    void SelectProjectorType(int type);

    // The last projector-type check passed.
    bool InputValid = true;
    // The type was changed here and the serial defaults were not adopted since.
    bool ProjectorTypeChanged = false;
    // The serial configuration was confirmed since the type was changed (its OK sets it).
    bool SerialConfigured = false;
    // UseOnlyLowSlideNosAbs when the dialog was shown.
    bool LowSlideNosAbsAtShow = false;

    // Handlers, public for the tests' sake as the other windows' are.
    void FormShow();
    void ComboBoxProjTypeChange();
    void ComboBoxCOMPortClick();
    void ButtonCOMPortConfigurationClick();
    void ComboBoxBlendModeChange();
    void ComboBoxScreenSimulationFormatChange();
    void ComboBoxHandlingForFormatChangeChange();
    void EditBrightnessExit();
    void EditDissolveExit();
    void EditDissolveFormatChangeExit();
    void EditSpecialTimerExit();
    void ButtonOKClick();
    void ButtonCancelClick();
    void ButtonStandardClick();

    TVelComboBox *ComboBoxProjType, *ComboBoxCOMPort, *ComboBoxMagType, *ComboBoxSlideFormat,
        *ComboBoxMechFunction, *ComboBoxLightFunction, *ComboBoxHandlingForFormatChange,
        *ComboBoxAudioFunction, *ComboBoxAudioDevice, *ComboBoxScreenSimulationFormat, *ComboBoxBlendMode;
    // The groups of settings; the buttons and the font size stand below it.
    QScrollArea* ScrollBoxSettings;
    QPushButton *ButtonCOMPortConfiguration, *ButtonOK, *ButtonCancel, *ButtonStandard, *ButtonHelp;
    QCheckBox *CheckBoxSlideShowTransferWithEndMarker, *CheckBoxIncrArchNo, *CheckBoxOccupied, *CheckBoxUsed,
        *CheckBoxCut, *CheckBoxPause, *CheckBoxUseOnlyLowSlideNosAbs, *CheckBoxAudioLooping,
        *CheckBoxShowHintForTerminatingAudioFct, *CheckBoxUseOriginalPictureFiles;
    TEditInteger *EditJPEGQuality, *EditBrightness, *EditSpecialTimer, *EditCounter, *EditFadingFrameCount,
        *EditFontSize;
    TEditFloat *EditGlobalBrightness, *EditDissolve, *EditDissolveFormatChange, *EditTimer, *EditAudioDissolve;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void BuildControls();
    // The step fields' bounds and values of a projector type.
    void ShowTypeFields(const TProjectorTypeFields& fields);
    int MonitorCount() const;
    // The four checks of the digital P; each sets InputValid.
    void CheckBrightness();
    void CheckDissolve(TEditFloat* edit);
    void CheckSpecialTimer();
    // Every number field's own validation, in the dialog's order; false at the first that fails
    // (it says so itself).
    bool ValidateFields();
    void StoreSettings();
    void RecalcSlideNosAbs();
    // The function lists refilled from the lookup lists of the current limits.
    void FillFunctionLists();
    TScreenSimulationChoice ShownScreenSimulation() const;
    void ShowScreenSimulation(const TScreenSimulationChoice& choice);
    void ShowConfigureBalloon();
    // The window fitted to its contents and to the work area (FormShow).
    void FitToWorkArea();
    // The smallest font size FitToWorkArea falls back to where the chosen one does not fit.
    static constexpr int LeastFittedFontSize = 8;
    void Close(int result);

    // The record as it was shown; Cancel puts it back.
    TDefaultValues atShow_;
    bool open_ = false;
    bool returnPressed_ = false;
};
