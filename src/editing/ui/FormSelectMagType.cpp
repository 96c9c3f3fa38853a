/*
 * Asks for one magazine type in a single modal window that is made once and reused. The caller
 * sets mode and default and runs exec(); on showing, the combo box is filled from MagTypeChoiceOf,
 * and OK, Escape or closing turns the chosen text back into a type code in SelectedMagType.
 * ChooseOfferedMagType runs this whole sequence for a set of offered types. It passes their texts
 * through the main window's MagTypeNames, so that list has to be filled before the window is
 * shown.
 */
#include "editing/ui/FormSelectMagType.h"

#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FitToContents.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/WindowSetup.h"
#include "editing/MagTypeChoice.h"
#include "model/CodeTables.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TFormSelectMagType* FormSelectMagType = nullptr;

TFormSelectMagType* FormSelectMagTypeInstance()
{
    // The new window is not stored here: its constructor enters it in FormSelectMagType, which is
    // still null. The main window, if there is one, becomes its parent and deletes it.
    if (!FormSelectMagType)
        new TFormSelectMagType(Carvelin);
    return FormSelectMagType;
}

namespace {
constexpr int HelpTopic = 37;
}

TFormSelectMagType::TFormSelectMagType(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                          Qt::WindowContextHelpButtonHint | QuestionFlags)
{
    if (!FormSelectMagType)
        FormSelectMagType = this;
    setObjectName(QStringLiteral("FormSelectMagType"));
    setWindowTitle(QString::fromUtf8("Magazin-Typ auswählen"));
    setModal(true);
    setFixedSize(245, 109);

    LabelMagType = new QLabel(QString::fromUtf8("Bitte einen Magazin-Typ auswählen:"), this);
    LabelMagType->setObjectName(QStringLiteral("LabelMagType"));
    LabelMagType->setAlignment(Qt::AlignCenter);
    LabelMagType->setGeometry(13, 12, 219, 16);
    ComboBoxSelectMagType = new TVelComboBox(this);
    ComboBoxSelectMagType->setObjectName(QStringLiteral("ComboBoxSelectMagType"));
    ComboBoxSelectMagType->setToolTip(QString::fromUtf8("Möglicher Magazin-Typ"));
    ComboBoxSelectMagType->setGeometry(13, 36, 219, 22);
    LabelMagType->setBuddy(ComboBoxSelectMagType);

    ButtonOK = new QPushButton(QStringLiteral("O&K"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonOK->setGeometry(13, 76, 69, 20);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormSelectMagType::ButtonOKClick);

    Help = new QAction(QStringLiteral("&Hilfe"), this);
    Help->setObjectName(QStringLiteral("Help"));
    Help->setToolTip(QStringLiteral("Hilfe"));
    Help->setShortcut(QKeySequence(Qt::Key_F1));
    Help->setShortcutContext(Qt::WindowShortcut);
    // Qt serves a shortcut only for an action that belongs to a widget, so F1 would do nothing
    // without this.
    addAction(Help);
    connect(Help, &QAction::triggered, this, [] {
        if (Carvelin)
            Carvelin->ShowHelp(1, HelpTopic);
    });
    ButtonHelp = new QPushButton(Help->text(), this);
    ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
    ButtonHelp->setToolTip(Help->toolTip());
    // Without auto-default, Enter still presses OK while Help has the focus.
    ButtonHelp->setAutoDefault(false);
    ButtonHelp->setGeometry(163, 76, 69, 20);
    connect(ButtonHelp, &QPushButton::clicked, Help, &QAction::trigger);

    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
}

TFormSelectMagType::~TFormSelectMagType()
{
    // A further instance must not clear the pointer to the shared one. Once the shared one is
    // gone, the next FormSelectMagTypeInstance makes a new window.
    if (FormSelectMagType == this)
        FormSelectMagType = nullptr;
}

void TFormSelectMagType::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormSelectMagType::FormShow()
{
    ApplyFontSize(this);
    const TMagTypeChoice choice = MagTypeChoiceOf(
        SelectMagTypeMode, SelectMagTypeDefault, Carvelin ? Carvelin->MagTypeNames : QStringList());
    // Without Fill the box keeps its present items and selection.
    if (choice.Fill) {
        ComboBoxSelectMagType->clear();
        ComboBoxSelectMagType->addItems(choice.Items);
        ComboBoxSelectMagType->setCurrentIndex(choice.Selected);
    }
    // As large as its texts and the longest type need, centred on the screen.
    FitFormToContents(this);
    CentreOnScreen(this);
    ComboBoxSelectMagType->setFocus();
}

void TFormSelectMagType::ButtonOKClick()
{
    // A text without a type code gives a negative number; SelectedMagType then keeps its previous
    // value, and the window closes as accepted all the same.
    const int type = MagTypeOfText(ComboBoxSelectMagType->currentText());
    if (type >= 0)
        SelectedMagType = quint8(type);
    accept();
}

void TFormSelectMagType::reject()
{
    // Escape and closing the window choose as OK does: there is no cancel.
    ButtonOKClick();
}

TMagType ChooseOfferedMagType(const TMagTypeOffer& offer)
{
    if (Carvelin) {
        Carvelin->MagTypeNames.clear();
        for (TMagType type : offer.Types)
            Carvelin->MagTypeNames << MagTypeText(type);
    }
    TFormSelectMagType* form = FormSelectMagTypeInstance();
    form->SelectMagTypeMode = 0;
    form->SelectMagTypeDefault = offer.Proposed;
    form->exec();
    return form->SelectedMagType;
}
