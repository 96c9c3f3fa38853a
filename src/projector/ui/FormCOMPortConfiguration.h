#pragma once
// TFormCOMPortConfiguration: the modal window "Seriellen Port konfigurieren" of the settings
// dialog. It edits the line frame, the five port time-outs, the digital P's character delay and
// the monitor switch (projector/COMPortConfiguration.h) for the projector type chosen in the
// settings dialog, writes them into the settings record on OK and hands them to the link.

#include "projector/COMPortConfiguration.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class TCarvelin;
class TEditInteger;

class TFormCOMPortConfiguration : public QDialog {
    Q_OBJECT
public:
    explicit TFormCOMPortConfiguration(TCarvelin& window);
    ~TFormCOMPortConfiguration() override;

    TCarvelin& Window;

    // Shows the window modally; QDialog::Accepted after OK.
    int ShowModal();

    // The controls as they stand, and set from values.
    TCOMPortConfiguration Values() const;
    void SetValues(const TCOMPortConfiguration& values);

    // "S&tandardwerte einstellen": the defaults of the chosen projector type into the controls;
    // nothing is stored. The settings dialog calls it after a change of type.
    void ButtonDefaultValuesClick();
    // Checks the frame against the chosen type; stores, tells the settings dialog and the link
    // and closes when it fits, else says why and stays.
    void ButtonOKClick();
    void ButtonCancelClick();

    QComboBox *ComboBoxDataBits, *ComboBoxStopBits;
    TEditInteger *EditReadIntervalTimeout, *EditReadTotalTimeoutMultiplier, *EditReadTotalTimeoutConstant,
        *EditWriteTotalTimeoutMultiplier, *EditWriteTotalTimeoutConstant, *EditTimeDelayTwinDigitalP;
    QCheckBox* CheckBoxCOMPortMonitoring;
    QPushButton *ButtonDefaultValues, *ButtonOK, *ButtonCancel, *ButtonHelp;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    int ChosenProjectorType() const;
};
