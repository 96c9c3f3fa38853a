/*
 * Asks for a new total duration of the slide show and which kinds of times may change to reach it,
 * then starts the scaling. FormShow recalculates the current duration and fills both rows of
 * hours, minutes and seconds with it. ButtonOKClick checks the entries, stores the choices and the
 * desired duration in the show record of the information object, and calls its scaling. That
 * record is the only channel between dialog and calculation, so it must be filled before the
 * scaling runs. Cancelling leaves the choices and the desired duration as they were.
 */
#include "reports/ui/FormScaleSlideShow.h"

#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "reports/ShowInformation.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes one two-digit field with the range 0 to max. The hint is read as Latin-1, unlike the error
// message, so a hint with an umlaut would need another conversion in this UTF-8 source.
TEditInteger* NewDurationEdit(QWidget* parent, const char* name, int max, const char* hint, bool readOnly)
{
    auto* edit = new TEditInteger(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->MinValue = 0;
    edit->MaxValue = max;
    edit->DisplayMask = QStringLiteral("00");
    edit->ErrorMessage = QString::fromUtf8("Ungültiger Wert!");
    edit->setToolTip(QString::fromLatin1(hint));
    edit->setMaxLength(2);
    edit->setAlignment(Qt::AlignRight);
    // Wide enough for three digits plus 12 pixels, though at most two can be typed, so the number
    // does not touch the frame.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    // The fields of the current duration also refuse the focus, so neither a click nor the Tab key
    // stops at them.
    if (readOnly) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    return edit;
}

// Shows a count with the edit's mask, also when the edit already held it.
void ShowCount(TEditInteger* edit, int value)
{
    edit->SetValue(value);
    // The mask "00" pads to two digits: a value of 5 is shown as "05".
    edit->setText(FormatFloat(edit->DisplayMask, value));
}

} // namespace

TFormScaleSlideShow::TFormScaleSlideShow(TCarvelin& window, TShowInformation& information)
    : TRecordDialog(window, "FormScaleSlideShow", QStringLiteral("Dia-Show skalieren"),
                    Qt::MSWindowsFixedSizeDialogHint),
      Information(information)
{
    GroupBoxScale = new QGroupBox(QStringLiteral("Skalierung (Was soll skaliert werden?)"), this);
    GroupBoxScale->setObjectName(QStringLiteral("GroupBoxScale"));
    auto newCheckBox = [this](const char* name, const char* caption) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), GroupBoxScale);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    CheckBoxDissolveNormal = newCheckBox("CheckBoxDissolveNormal", "&Normale Überblendzeiten");
    CheckBoxDissolveSpecialFunction =
        newCheckBox("CheckBoxDissolveSpecialFunction", "&Überblendzeiten bei Sonderfunktionen");
    CheckBoxTimerNormal = newCheckBox("CheckBoxTimerNormal", "Normale &Standzeiten");
    CheckBoxTimerSpecialFunction = newCheckBox("CheckBoxTimerSpecialFunction", "Standzeiten bei Sonder&funktionen");
    auto* scaleLayout = new QVBoxLayout(GroupBoxScale);
    for (QCheckBox* box : {CheckBoxDissolveNormal, CheckBoxDissolveSpecialFunction, CheckBoxTimerNormal,
                           CheckBoxTimerSpecialFunction})
        scaleLayout->addWidget(box);

    GroupBoxDuration = new QGroupBox(QStringLiteral("Dauer der Dia-Show"), this);
    GroupBoxDuration->setObjectName(QStringLiteral("GroupBoxDuration"));
    QWidget* g = GroupBoxDuration;
    EditCurrDurationHrs = NewDurationEdit(g, "EditCurrDurationHrs", 99, "Stunden", true);
    EditCurrDurationMin = NewDurationEdit(g, "EditCurrDurationMin", 59, "Minuten", true);
    EditCurrDurationSec = NewDurationEdit(g, "EditCurrDurationSec", 59, "Sekunden", true);
    EditDesiredDurationHrs = NewDurationEdit(g, "EditDesiredDurationHrs", 99, "Stunden", false);
    EditDesiredDurationMin = NewDurationEdit(g, "EditDesiredDurationMin", 59, "Minuten", false);
    EditDesiredDurationSec = NewDurationEdit(g, "EditDesiredDurationSec", 59, "Sekunden", false);
    auto* durationLayout = new QGridLayout(GroupBoxDuration);
    auto* current = new QLabel(QStringLiteral("Momentane Dauer:"), g);
    current->setObjectName(QStringLiteral("LabelCurrDuration"));
    auto* desired = new QLabel(QString::fromUtf8("&Gewünschte Dauer:"), g);
    desired->setObjectName(QStringLiteral("LabelDesiredDuration"));
    // The label's shortcut, Alt+G, jumps to the hours field.
    desired->setBuddy(EditDesiredDurationHrs);
    // One entry per grid row, label first and then its three fields, so that the loop below lays
    // out both rows alike.
    const struct {
        QLabel* label;
        TEditInteger* edits[3];
    } rows[] = {{current, {EditCurrDurationHrs, EditCurrDurationMin, EditCurrDurationSec}},
                {desired, {EditDesiredDurationHrs, EditDesiredDurationMin, EditDesiredDurationSec}}};
    // The label takes column 0, the fields columns 1, 3 and 5, and the colons columns 2 and 4. For
    // i = 1 the colon goes to column 2 and the minutes to column 3.
    for (int r = 0; r < 2; ++r) {
        durationLayout->addWidget(rows[r].label, r, 0);
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                durationLayout->addWidget(new QLabel(QStringLiteral(":"), g), r, 2 * i, Qt::AlignCenter);
            durationLayout->addWidget(rows[r].edits[i], r, 2 * i + 1);
        }
    }
    // Column 6 stays empty and takes the spare width, which keeps the fields together at the left.
    durationLayout->setColumnStretch(6, 1);

    ButtonOK = NewButton("ButtonOK", QStringLiteral("&OK"));
    ButtonOK->setDefault(true);
    ButtonOK->setAutoDefault(true);
    ButtonCancel = NewButton("ButtonCancel", QStringLiteral("Abbrechen"));
    ButtonHelp = NewHelpButton(33);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(ButtonHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxScale);
    layout->addWidget(GroupBoxDuration);
    layout->addLayout(buttons);

    // The chain runs from the four check boxes through the desired duration to OK; the read-only
    // fields are left out because they take no focus.
    setTabOrder(CheckBoxDissolveNormal, CheckBoxDissolveSpecialFunction);
    setTabOrder(CheckBoxDissolveSpecialFunction, CheckBoxTimerNormal);
    setTabOrder(CheckBoxTimerNormal, CheckBoxTimerSpecialFunction);
    setTabOrder(CheckBoxTimerSpecialFunction, EditDesiredDurationHrs);
    setTabOrder(EditDesiredDurationHrs, EditDesiredDurationMin);
    setTabOrder(EditDesiredDurationMin, EditDesiredDurationSec);
    setTabOrder(EditDesiredDurationSec, ButtonOK);
    AdjustFormToScreen(this);
}

void TFormScaleSlideShow::FormShow()
{
    const TSlideShow& s = Information.SlideShow;
    CheckBoxDissolveNormal->setChecked(s.ScaleNormalDissolves);
    CheckBoxDissolveSpecialFunction->setChecked(s.ScaleSpecialDissolves);
    CheckBoxTimerNormal->setChecked(s.ScaleNormalTimers);
    CheckBoxTimerSpecialFunction->setChecked(s.ScaleSpecialTimers);
    // Has to run before the total is read, so that the fields show the duration of the show as it
    // is now and not that of an earlier calculation.
    Information.CalcSlideShowDuration();
    const Duration& total = Information.SlideShow.Actual.Total;
    ShowCount(EditCurrDurationHrs, total.Hours);
    ShowCount(EditCurrDurationMin, total.Minutes);
    ShowCount(EditCurrDurationSec, total.Seconds);
    // The desired duration starts out equal to the current one: a show of 1 h 5 min 30 s puts 01,
    // 05 and 30 into both rows, and the user changes only what should differ.
    ShowCount(EditDesiredDurationHrs, total.Hours);
    ShowCount(EditDesiredDurationMin, total.Minutes);
    ShowCount(EditDesiredDurationSec, total.Seconds);
    EditDesiredDurationHrs->setFocus();
    // With the hours selected, the first digit typed replaces them.
    EditDesiredDurationHrs->selectAll();
}

void TFormScaleSlideShow::ButtonOKClick()
{
    // All three fields are checked before anything is stored. The first one that fails ends the
    // handler, the dialog stays open and the show record is untouched.
    for (TEditInteger* edit : {EditDesiredDurationHrs, EditDesiredDurationMin, EditDesiredDurationSec})
        if (!edit->Validate())
            return;
    TSlideShow& s = Information.SlideShow;
    s.ScaleNormalDissolves = CheckBoxDissolveNormal->isChecked();
    s.ScaleSpecialDissolves = CheckBoxDissolveSpecialFunction->isChecked();
    s.ScaleNormalTimers = CheckBoxTimerNormal->isChecked();
    s.ScaleSpecialTimers = CheckBoxTimerSpecialFunction->isChecked();
    // A reference into the show record, so the assignments below take effect there directly.
    Duration& desired = s.Desired.Total;
    desired.Hours = EditDesiredDurationHrs->Value();
    desired.Minutes = EditDesiredDurationMin->Value();
    desired.Seconds = EditDesiredDurationSec->Value();
    // The same duration in seconds, derived from the three fields just set, so it has to come
    // after them: 1 h 5 min 30 s gives 3600 + 300 + 30 = 3930. Whoever changes one of the parts
    // must recompute it.
    desired.Value = 3600.0 * desired.Hours + 60.0 * desired.Minutes + desired.Seconds;
    // Takes no arguments: the four choices and the desired duration reach it only through the
    // record filled above.
    Information.ScaleSlideShow();
    accept();
}
