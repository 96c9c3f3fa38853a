// The serial configuration window of the settings dialog.

#include "projector/ui/FormCOMPortConfiguration.h"

#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FitToContents.h"
#include "app/ui/FormDefaultValues.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "projector/ProjectorStatus.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Upper bound of the six millisecond edits, inclusive. AddEditRow pairs it with a lower bound of
// 0, so 0 and 100000 are the outermost values a field is meant to take.
constexpr int EditMax = 100000;

// A label, the edit and its unit in one row of a group (design coordinates, 96 ppi).
TEditInteger* AddEditRow(QWidget* group, int top, const QString& label, const char* name)
{
    auto* text = new QLabel(label, group);
    text->setGeometry(12, top + 3, 220, 17);
    auto* edit = new TEditInteger(group);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(236, top, 80, 21);
    edit->MinValue = 0;
    edit->MaxValue = EditMax;
    // ShowNumber formats through this mask, so it has to be set before the first SetValues() fills
    // the edit.
    edit->DisplayMask = QStringLiteral("0");
    edit->ErrorMessage = QStringLiteral("Ungültiger Wert!");
    // The buddy link makes the "&" letter in the label an Alt shortcut that puts the focus into
    // this edit, so the letters have to stay distinct across the whole window.
    text->setBuddy(edit);
    auto* unit = new QLabel(QStringLiteral("ms"), group);
    unit->setGeometry(324, top + 3, 30, 17);
    return edit;
}

// Shows a number whatever the edit held before (SetValue alone skips an unchanged value).
void ShowNumber(TEditInteger* edit, int value)
{
    // Both calls are needed. If the edit holds 50 and the user has typed "abc", SetValue(50) sees
    // no change and leaves "abc" standing; setText then puts "50" back.
    edit->SetValue(value);
    edit->setText(FormatFloat(edit->DisplayMask, value));
}

} // namespace

// Builds all controls once at fixed design coordinates and leaves them without settings;
// FormShow() fills them each time the window is shown. Each control gets a parent here, so Qt
// deletes it together with the window. The reference to the main window is kept for the settings,
// so that window has to outlive this one.
TFormCOMPortConfiguration::TFormCOMPortConfiguration(TCarvelin& window)
    : QDialog(&window, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           QuestionFlags),
      Window(window)
{
    setObjectName(QStringLiteral("FormCOMPortConfiguration"));
    setWindowTitle(QStringLiteral("Seriellen Port konfigurieren"));
    setModal(true);
    resize(392, 446);

    auto* general = new QGroupBox(QStringLiteral("Allgemeine Einstellungen"), this);
    general->setGeometry(8, 8, 376, 84);
    auto* dataLabel = new QLabel(QStringLiteral("&Daten-Bits:"), general);
    dataLabel->setGeometry(12, 27, 120, 17);
    ComboBoxDataBits = new QComboBox(general);
    ComboBoxDataBits->setObjectName(QStringLiteral("ComboBoxDataBits"));
    ComboBoxDataBits->setGeometry(156, 24, 208, 21);
    // The order of the entries is part of the data: Values() computes the data bits as index + 7
    // and SetValues() goes back the same way. A new entry has to continue that sequence.
    ComboBoxDataBits->addItems({QStringLiteral("7 (35 twin digital P)"), QStringLiteral("8 (MSCxxxP)")});
    dataLabel->setBuddy(ComboBoxDataBits);
    auto* stopLabel = new QLabel(QStringLiteral("&Stop-Bits:"), general);
    stopLabel->setGeometry(12, 55, 120, 17);
    ComboBoxStopBits = new QComboBox(general);
    ComboBoxStopBits->setObjectName(QStringLiteral("ComboBoxStopBits"));
    ComboBoxStopBits->setGeometry(156, 52, 208, 21);
    // The position in this list is itself the stored stop-bit value: 0 stands for 1 stop bit, 1
    // for 1,5 and 2 for 2. Reordering the entries would change the meaning of settings already
    // stored.
    ComboBoxStopBits->addItems(
        {QStringLiteral("1 (MSCxxxP)"), QStringLiteral("1,5"), QStringLiteral("2 (35 twin digital P)")});
    stopLabel->setBuddy(ComboBoxStopBits);

    auto* reading = new QGroupBox(QStringLiteral("Einstellungen für das Lesen (Empfangen)"), this);
    reading->setGeometry(8, 100, 376, 108);
    EditReadIntervalTimeout = AddEditRow(reading, 22, QStringLiteral("Read&IntervalTimeout:"), "EditReadIntervalTimeout");
    EditReadTotalTimeoutMultiplier = AddEditRow(reading, 50, QStringLiteral("ReadTotalTimeout&Multiplier:"),
                                                "EditReadTotalTimeoutMultiplier");
    EditReadTotalTimeoutConstant = AddEditRow(reading, 78, QStringLiteral("ReadTotalTimeout&Constant:"),
                                              "EditReadTotalTimeoutConstant");

    auto* writing = new QGroupBox(QStringLiteral("Einstellungen für das Schreiben (Senden)"), this);
    writing->setGeometry(8, 216, 376, 80);
    EditWriteTotalTimeoutMultiplier = AddEditRow(writing, 22, QStringLiteral("WriteTotalTimeoutM&ultiplier:"),
                                                 "EditWriteTotalTimeoutMultiplier");
    EditWriteTotalTimeoutConstant = AddEditRow(writing, 50, QStringLiteral("WriteTotalTimeoutC&onstant:"),
                                               "EditWriteTotalTimeoutConstant");

    auto* digitalP = new QGroupBox(QStringLiteral("Einstellungen für den \"Rolleivision 35 twin digital P\""), this);
    digitalP->setGeometry(8, 304, 376, 52);
    EditTimeDelayTwinDigitalP = AddEditRow(digitalP, 22, QStringLiteral("TimeDela&y"), "EditTimeDelayTwinDigitalP");

    CheckBoxCOMPortMonitoring = new QCheckBox(QStringLiteral("Seriellen Port &überwachen"), this);
    CheckBoxCOMPortMonitoring->setObjectName(QStringLiteral("CheckBoxCOMPortMonitoring"));
    CheckBoxCOMPortMonitoring->setGeometry(16, 366, 240, 17);

    ButtonDefaultValues = new QPushButton(QStringLiteral("S&tandardwerte einstellen"), this);
    ButtonDefaultValues->setObjectName(QStringLiteral("ButtonDefaultValues"));
    ButtonDefaultValues->setGeometry(8, 406, 150, 25);
    // Without this, a push button in a dialog becomes the default while it has the focus, and
    // Enter would press it instead of OK.
    ButtonDefaultValues->setAutoDefault(false);
    connect(ButtonDefaultValues, &QPushButton::clicked, this, [this] { ButtonDefaultValuesClick(); });
    ButtonOK = new QPushButton(QStringLiteral("O&K"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(166, 406, 70, 25);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    ButtonCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(240, 406, 70, 25);
    ButtonCancel->setAutoDefault(false);
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
    ButtonHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
    ButtonHelp->setGeometry(314, 406, 70, 25);
    ButtonHelp->setAutoDefault(false);
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { Window.ShowHelp(HelpContext, 56); });
    SetHelpTopic(this, 56);

    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
}

TFormCOMPortConfiguration::~TFormCOMPortConfiguration() = default;

// Blocks until the window closes. The result is QDialog::Accepted only by way of ButtonOKClick();
// Cancel, Escape and the title bar's close button give QDialog::Rejected.
int TFormCOMPortConfiguration::ShowModal() { return exec(); }

// While the settings dialog exists, its current selection counts, even if it differs from the type
// in the main window's DefaultValues. The enabling of the delay field, the default values and the
// check on OK all ask here, so they agree on one type.
int TFormCOMPortConfiguration::ChosenProjectorType() const
{
    return Window.FormDefaultValues ? Window.FormDefaultValues->SelectedProjectorType()
                                    : Window.DefaultValues.ProjectorType;
}

// Collects what the controls hold without checking it; ButtonOKClick() validates first, whereas
// ButtonDefaultValuesClick() reads the fields as they are.
TCOMPortConfiguration TFormCOMPortConfiguration::Values() const
{
    TCOMPortConfiguration c;
    // Index 0 gives 7 data bits, index 1 gives 8.
    c.DataBits = ComboBoxDataBits->currentIndex() + 7;
    c.StopBits = ComboBoxStopBits->currentIndex();
    c.ReadIntervalTimeout = EditReadIntervalTimeout->Value();
    c.ReadTotalTimeoutMultiplier = EditReadTotalTimeoutMultiplier->Value();
    c.ReadTotalTimeoutConstant = EditReadTotalTimeoutConstant->Value();
    c.WriteTotalTimeoutMultiplier = EditWriteTotalTimeoutMultiplier->Value();
    c.WriteTotalTimeoutConstant = EditWriteTotalTimeoutConstant->Value();
    c.TimeDelayTwinDigitalP = EditTimeDelayTwinDigitalP->Value();
    c.COMPortMonitoring = CheckBoxCOMPortMonitoring->isChecked();
    return c;
}

// Counterpart of Values(): a field added to one has to be added to the other, or it is lost
// between showing and storing. Data bits have to be 7 or 8 and stop bits 0 to 2 to select an
// entry.
void TFormCOMPortConfiguration::SetValues(const TCOMPortConfiguration& c)
{
    ComboBoxDataBits->setCurrentIndex(c.DataBits - 7);
    ComboBoxStopBits->setCurrentIndex(c.StopBits);
    ShowNumber(EditReadIntervalTimeout, c.ReadIntervalTimeout);
    ShowNumber(EditReadTotalTimeoutMultiplier, c.ReadTotalTimeoutMultiplier);
    ShowNumber(EditReadTotalTimeoutConstant, c.ReadTotalTimeoutConstant);
    ShowNumber(EditWriteTotalTimeoutMultiplier, c.WriteTotalTimeoutMultiplier);
    ShowNumber(EditWriteTotalTimeoutConstant, c.WriteTotalTimeoutConstant);
    ShowNumber(EditTimeDelayTwinDigitalP, c.TimeDelayTwinDigitalP);
    CheckBoxCOMPortMonitoring->setChecked(c.COMPortMonitoring);
}

// Loading on every show rather than in the constructor means that edits dropped with Cancel do not
// reappear when the same window is opened again.
void TFormCOMPortConfiguration::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormCOMPortConfiguration::FormShow()
{
    ApplyFontSize(this);
    // Filled before the balloons close: closing them runs the event loop, and the window is
    // already visible to anything that runs there.
    SetValues(TCOMPortConfiguration::FromSettings(Window.DefaultValues));
    // The delay applies to this projector type only. Disabled, the field still shows its number,
    // and Values() still reads it on OK.
    EditTimeDelayTwinDigitalP->SetEnabled(ChosenProjectorType() == ptTwinDigitalP);
    FitFormToContents(this);
    Window.CloseBalloonTips(true);
}

// Changes the controls only. The stored settings stay as they were until OK, so Cancel still
// undoes this.
void TFormCOMPortConfiguration::ButtonDefaultValuesClick()
{
    SetValues(COMPortConfigurationDefaults(ChosenProjectorType(), Values()));
}

void TFormCOMPortConfiguration::ButtonOKClick()
{
    // An edit that does not hold a number in its range says so itself and keeps the window open.
    if (!ValidateEnabledFields({EditReadIntervalTimeout, EditReadTotalTimeoutMultiplier, EditReadTotalTimeoutConstant,
                                EditWriteTotalTimeoutMultiplier, EditWriteTotalTimeoutConstant,
                                EditTimeDelayTwinDigitalP}))
        return;
    // Taken once, after the fields have passed, so the frame check and the storing work on the
    // same numbers.
    const TCOMPortConfiguration values = Values();
    // Data and stop bits are judged together against the projector type. On a mismatch nothing has
    // been stored yet, and the window stays open for correction.
    if (!SerialFrameFitsProjectorType(ChosenProjectorType(), values.DataBits, values.StopBits)) {
        MessageDlgEx(QString::fromUtf8(SerialFrameMismatchText()), mtError, mbOK);
        return;
    }
    // Has to come before ApplySerialSettings(), which is handed no values of its own.
    values.StoreInto(Window.DefaultValues);
    // The window can also be open without the settings dialog; then there is nothing to mark.
    if (Window.FormDefaultValues)
        Window.FormDefaultValues->SerialConfigured = true;
    Window.ApplySerialSettings();
    accept();
}

// Nothing needs restoring, because the settings are written only in ButtonOKClick().
void TFormCOMPortConfiguration::ButtonCancelClick() { reject(); }
