#pragma once
// TFormSelectMagType ("Magazin-Typ auswählen"): the user picks the type of the magazines an
// operation is about to create. The caller sets the mode (0: the texts of
// TCarvelin::MagTypeNames, 1: all eight types) and the type to preselect, shows the window
// modally and reads SelectedMagType. There is no cancel: Escape and the window's close button
// act as OK, so every caller reads a chosen type.

#include "model/ProgramShowBuilder.h"

#include <QDialog>

class QAction;
class QLabel;
class QPushButton;
class TVelComboBox;

class TFormSelectMagType : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelectMagType(QWidget* parent = nullptr);
    ~TFormSelectMagType() override;

    // 0: offer the main window's MagTypeNames, 1: offer all eight types in code order.
    quint8 SelectMagTypeMode = 1;
    // The type code preselected (in mode 0 by its text).
    quint8 SelectMagTypeDefault = 0;
    // The type code chosen (written by OK).
    quint8 SelectedMagType = 0;

    QLabel* LabelMagType;
    TVelComboBox* ComboBoxSelectMagType;
    QPushButton* ButtonOK;
    QPushButton* ButtonHelp;
    QAction* Help;

    // The chosen text's type code into SelectedMagType; the window closes with OK.
    void ButtonOKClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
};

// The one magazine-type window; made on first use (FormSelectMagTypeInstance).
extern TFormSelectMagType* FormSelectMagType;
TFormSelectMagType* FormSelectMagTypeInstance();
// The window in mode 0 with the offered types of a program read in (the texts put into
// TCarvelin::MagTypeNames), the proposed one preselected; the type chosen.
TMagType ChooseOfferedMagType(const TMagTypeOffer& offer);
