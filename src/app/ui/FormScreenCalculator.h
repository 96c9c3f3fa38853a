#pragma once
// TFormScreenCalculator: the modal window "Leinwand-Rechner". Of the focal length of the lens,
// the size of the screen and the distance between projector and screen the user chooses one,
// which is computed from the other two (app/ScreenCalculator.h). The window is made once and
// kept, so its mode and its numbers survive to the next showing.

#include "app/ScreenCalculator.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TEditFloat;

class TFormScreenCalculator : public QDialog {
    Q_OBJECT
public:
    explicit TFormScreenCalculator(QWidget* parent = nullptr);

    QGroupBox* GroupBoxData;
    QRadioButton *RadioButtonFocalLength, *RadioButtonScreenSize, *RadioButtonDistance;
    TEditFloat *EditFocalLength, *EditScreenSize, *EditDistance;
    QLabel *LabelFocalLengthUnit, *LabelScreenSizeUnit, *LabelDistanceUnit;
    QPushButton *ButtonCalculate, *ButtonOK, *ButtonHelp;

    // The mode (exactly one of the three is true) and the arithmetic.
    TScreenCalculator Calculator;
    bool ComputeFocalLength() const { return Calculator.Mode == TProjectionQuantity::FocalLength; }
    bool ComputeScreenSize() const { return Calculator.Mode == TProjectionQuantity::ScreenSize; }
    bool ComputeDistance() const { return Calculator.Mode == TProjectionQuantity::Distance; }

    TEditFloat* Field(TProjectionQuantity quantity) const;
    QRadioButton* RadioButton(TProjectionQuantity quantity) const;

    // Takes the inputs' numbers as leaving their fields does, computes the mode's result into
    // its field (or says why not), shows the mode and disables "&Berechnen".
    void ButtonCalculateClick();
    // The mode from the radio buttons, then the calculation.
    void RadioButtonClick();
    // A field edited by the user: the result no longer belongs to the inputs.
    void EditChange();
    void ButtonOKClick();
    void HelpExecute();
    // The mode's radio button checked, its inputs enabled and the result disabled, the first
    // input focused with its text selected.
    void ApplyMode();

protected:
    void showEvent(QShowEvent* event) override;
    // Escape and the close box close like OK.
    void reject() override;

private:
    void FormShow();
    void ModeFromRadioButtons();
    bool changeHandlerAttached_ = true;
    // By quantity: focal length, screen size, distance.
    std::array<TEditFloat*, 3> fields_{};
    std::array<QRadioButton*, 3> radioButtons_{};
};
