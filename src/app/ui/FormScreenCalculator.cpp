/*
 * Computes one of three projection quantities from the other two in a fixed-size dialog. Showing
 * the window, clicking a radio button and clicking ButtonCalculate all end in
 * ButtonCalculateClick, which reads the inputs, writes the result into the field named by
 * Calculator.Mode and lets ApplyMode set focus and enabled states. Writing a field from code fires
 * the same textChanged as typing, so changeHandlerAttached_ is lowered around such writes to keep
 * EditChange from clearing a fresh result. The arrays behind Field and RadioButton are indexed by
 * the numeric value of TProjectionQuantity, so the order of the rows in the constructor matters.
 */
#include "app/ui/FormScreenCalculator.h"

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FitToContents.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <iterator>

namespace {

constexpr int HelpTopicScreenCalculator = 63;

QPushButton* NewButton(const QString& caption, const char* name, const QRect& geometry, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default and would take over Return once focused. Switched
    // off here, Return stays with the one button the constructor makes the default.
    button->setAutoDefault(false);
    button->setGeometry(geometry);
    return button;
}

} // namespace

TFormScreenCalculator::TFormScreenCalculator(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormScreenCalculator"));
    setWindowTitle(QStringLiteral("Leinwand-Rechner"));
    setModal(true);
    setFixedSize(430, 178);
    RefreshActionStatesWhenDeactivated(this);

    GroupBoxData = new QGroupBox(QStringLiteral("Ein- / Ausgabedaten"), this);
    GroupBoxData->setObjectName(QStringLiteral("GroupBoxData"));
    GroupBoxData->setGeometry(8, 6, 414, 124);

    struct TRow {
        TProjectionQuantity quantity;
        const char* caption;
        const char* hint;
        const char* radioName;
        const char* editName;
        const char* unit;
        const char* unitName;
    };
    // The order must follow the values of TProjectionQuantity: the loop stores the controls by row
    // index, while Field and RadioButton look them up by quantity. A swapped row would send
    // results into the wrong field.
    const TRow rows[] = {
        {TProjectionQuantity::FocalLength, "Brennweite des &Projektionsobjektivs",
         "Eingabe: Leinwand-Größe, Abstand Projektor - Leinwand, Ausgabe: Brennweite des Projektorobjektivs",
         "RadioButtonFocalLength", "EditFocalLength", "mm", "LabelFocalLengthUnit"},
        {TProjectionQuantity::ScreenSize, "Breite / Höhe der &Leinwand",
         "Eingabe: Brennweite des Projektorobjektivs, Abstand Projektor - Leinwand, Ausgabe: Leinwand-Größe",
         "RadioButtonScreenSize", "EditScreenSize", "m", "LabelScreenSizeUnit"},
        {TProjectionQuantity::Distance, "&Abstand Projektor - Leinwand",
         "Eingabe: Brennweite des Projektorobjektivs, Leinwand-Größe, Ausgabe: Abstand Projektor - Leinwand",
         "RadioButtonDistance", "EditDistance", "m", "LabelDistanceUnit"},
    };
    QLabel* units[3];
    std::array<QRadioButton*, 3>& radios = radioButtons_;
    std::array<TEditFloat*, 3>& edits = fields_;
    for (size_t i = 0; i < 3; ++i) {
        const TRow& row = rows[i];
        // Rows are 32 pixels apart: y is 24, 56 and 88, so the last one ends at 110 inside the 124
        // pixel high group box.
        const int y = 24 + 32 * int(i);
        // Captions and hints contain umlauts and need fromUtf8; object names and units are plain
        // ASCII. The shared parent GroupBoxData makes the three buttons mutually exclusive.
        radios[i] = new QRadioButton(QString::fromUtf8(row.caption), GroupBoxData);
        radios[i]->setObjectName(QLatin1String(row.radioName));
        radios[i]->setToolTip(QString::fromUtf8(row.hint));
        radios[i]->setGeometry(12, y, 250, 22);
        connect(radios[i], &QRadioButton::clicked, this, [this] { RadioButtonClick(); });

        const TProjectionField& field = ProjectionField(row.quantity);
        edits[i] = new TEditFloat(GroupBoxData);
        edits[i]->setObjectName(QLatin1String(row.editName));
        edits[i]->MinValue = field.MinValue;
        edits[i]->MaxValue = field.MaxValue;
        edits[i]->DisplayMask = QString::fromLatin1(field.DisplayMask);
        edits[i]->setAlignment(Qt::AlignRight);
        edits[i]->setGeometry(270, y, 90, 22);
        connect(edits[i], &QLineEdit::textChanged, this, [this] { EditChange(); });

        units[i] = new QLabel(QString::fromLatin1(row.unit), GroupBoxData);
        units[i]->setObjectName(QLatin1String(row.unitName));
        units[i]->setGeometry(368, y, 36, 22);
    }
    RadioButtonFocalLength = radios[0];
    RadioButtonScreenSize = radios[1];
    RadioButtonDistance = radios[2];
    EditFocalLength = edits[0];
    EditScreenSize = edits[1];
    EditDistance = edits[2];
    LabelFocalLengthUnit = units[0];
    LabelScreenSizeUnit = units[1];
    LabelDistanceUnit = units[2];

    ButtonCalculate = NewButton(QStringLiteral("&Berechnen"), "ButtonCalculate", QRect(8, 142, 100, 25), this);
    ButtonCalculate->setDefault(true);
    ButtonCalculate->setToolTip(QStringLiteral("Ergebnis berechnen"));
    connect(ButtonCalculate, &QPushButton::clicked, this, [this] { ButtonCalculateClick(); });
    ButtonOK = NewButton(QStringLiteral("O&K"), "ButtonOK", QRect(239, 142, 88, 25), this);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    ButtonHelp = NewButton(QStringLiteral("&Hilfe"), "ButtonHelp", QRect(334, 142, 88, 25), this);
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { HelpExecute(); });
    SetHelpTopic(this, HelpTopicScreenCalculator);

    AdjustFormToScreen(this);
    // A new calculator computes the distance.
    Calculator.Mode = TProjectionQuantity::Distance;
}

TEditFloat* TFormScreenCalculator::Field(TProjectionQuantity quantity) const
{
    return fields_[size_t(quantity)];
}

QRadioButton* TFormScreenCalculator::RadioButton(TProjectionQuantity quantity) const
{
    return radioButtons_[size_t(quantity)];
}

void TFormScreenCalculator::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Runs at each showing. Only empty inputs get their default text, so numbers from an earlier
// showing stay, and the result is then computed afresh from them.
void TFormScreenCalculator::FormShow()
{
    ApplyFontSize(this);
    FitFormToContents(this);
    CentreOnScreen(this);
    changeHandlerAttached_ = false;
    for (TProjectionQuantity input : Calculator.Inputs()) {
        TEditFloat* edit = Field(input);
        if (edit->text().isEmpty())
            edit->setText(QString::fromLatin1(ProjectionField(input).DefaultText));
    }
    ButtonCalculateClick();
    changeHandlerAttached_ = true;
}

void TFormScreenCalculator::ButtonCalculateClick()
{
    // The earlier state is put back at the end instead of plain true, because FormShow calls this
    // with the flag already lowered and raises it itself.
    const bool attached = changeHandlerAttached_;
    changeHandlerAttached_ = false;
    // The inputs as leaving their fields takes them: a refused text is reported at its field
    // and leaves the field's previous number; a number out of bounds counts as typed.
    // (The field itself keeps no number out of its bounds as its Value.)
    TEditFloat* const fields[] = {EditFocalLength, EditScreenSize, EditDistance};
    // Same order as fields[] and as the arguments of Compute: focal length, screen size, distance.
    // The slot of the computed quantity is not touched by the loop and keeps its field's old
    // Value.
    double numbers[] = {EditFocalLength->Value(), EditScreenSize->Value(), EditDistance->Value()};
    for (TProjectionQuantity input : Calculator.Inputs()) {
        TEditFloat* edit = Field(input);
        double typed = 0.0;
        const bool isNumber = ParseFloatText(edit->text(), &typed) == TNumberText::Number;
        const bool valid = edit->Validate();
        // The position in fields[] gives the slot, so EditDistance writes numbers[2]. A valid text
        // or one that is no number gives the field's Value; a number that Validate refuses is
        // passed on as typed.
        numbers[std::find(std::begin(fields), std::end(fields), edit) - std::begin(fields)] =
            valid || !isNumber ? edit->Value() : typed;
    }
    const std::optional<double> result = Calculator.Compute(numbers[0], numbers[1], numbers[2]);
    if (result)
        Field(Calculator.Mode)->setText(Calculator.ResultText(*result));
    else
        MessageDlgEx(ProjectionArithmeticErrorText(), mtError, mbOK);
    // Also runs when Compute gave no result; the result field then keeps the text it had.
    ApplyMode();
    ButtonCalculate->setEnabled(false);
    changeHandlerAttached_ = attached;
}

void TFormScreenCalculator::ApplyMode()
{
    // setChecked does not emit clicked, so this cannot lead back into RadioButtonClick.
    RadioButton(Calculator.Mode)->setChecked(true);
    for (TProjectionQuantity input : Calculator.Inputs())
        Field(input)->SetEnabled(true);
    // The inputs are enabled before this and before the focus is set, since a disabled widget
    // cannot take the focus. After a change of mode the first input may be the field that was
    // disabled until now.
    Field(Calculator.Mode)->SetEnabled(false);
    TEditFloat* first = Field(Calculator.Inputs()[0]);
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
}

// Clears the result only if one of the fields has the focus, that is, when the user is typing. The
// flag is lowered meanwhile because clear() fires textChanged and would call this again.
void TFormScreenCalculator::EditChange()
{
    if (!changeHandlerAttached_)
        return;
    changeHandlerAttached_ = false;
    if (EditFocalLength->hasFocus() || EditScreenSize->hasFocus() || EditDistance->hasFocus())
        Field(Calculator.Mode)->clear();
    ButtonCalculate->setEnabled(true);
    changeHandlerAttached_ = true;
}

// With no button checked the mode stays as it is. That is the state before the first showing, as
// ApplyMode is what first checks one.
void TFormScreenCalculator::ModeFromRadioButtons()
{
    if (RadioButtonFocalLength->isChecked())
        Calculator.Mode = TProjectionQuantity::FocalLength;
    else if (RadioButtonScreenSize->isChecked())
        Calculator.Mode = TProjectionQuantity::ScreenSize;
    else if (RadioButtonDistance->isChecked())
        Calculator.Mode = TProjectionQuantity::Distance;
}

// The former result field becomes an input with the text it shows. Going from distance to focal
// length, for example, the computed distance is read back together with the screen size.
void TFormScreenCalculator::RadioButtonClick()
{
    ModeFromRadioButtons();
    ButtonCalculateClick();
}

void TFormScreenCalculator::ButtonOKClick()
{
    ModeFromRadioButtons();
    accept();
}

// QDialog calls this for Escape and for the close box. Going through ButtonOKClick ends in
// accept(), so exec() returns Accepted on these ways too.
void TFormScreenCalculator::reject()
{
    ButtonOKClick();
}

void TFormScreenCalculator::HelpExecute()
{
    if (Carvelin)
        Carvelin->ShowHelp(1, HelpTopicScreenCalculator);
}
