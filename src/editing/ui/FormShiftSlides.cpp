/*
 * Asks for a shift count, with the limits 0 and 1000, and hands the answer back through a
 * reference to the caller's variable. OK writes the validated number and accepts. Cancel and
 * reject() both go through ButtonCancelClick, which writes 0, so a 0 can come from either way and
 * only the dialog result tells them apart.
 */
#include "editing/ui/FormShiftSlides.h"

#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormShiftSlides::TFormShiftSlides(TCarvelin& window, int32_t& shiftSlotCount)
    : TRecordDialog(window, "FormShiftSlides", QStringLiteral("Dias verschieben"), Qt::MSWindowsFixedSizeDialogHint),
      shiftSlotCount_(shiftSlotCount)
{
    EditShiftCount = new TEditInteger(this);
    EditShiftCount->setObjectName(QStringLiteral("EditShiftCount"));
    EditShiftCount->MinValue = 0;
    EditShiftCount->MaxValue = 1000;
    EditShiftCount->DisplayMask = QStringLiteral("0");
    EditShiftCount->ErrorMessage = QString::fromUtf8("Ungültiger Wert!");
    LabelShiftCount = new QLabel(QString::fromUtf8("&Zahl der Dia-Fächer, um die verschoben werden soll:"), this);
    LabelShiftCount->setObjectName(QStringLiteral("LabelShiftCount"));
    LabelShiftCount->setBuddy(EditShiftCount);

    QHBoxLayout* buttons = NewOkCancelHelpRow(20, ButtonOK, ButtonCancel, ButtonHelp);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormShiftSlides::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormShiftSlides::ButtonCancelClick);
    auto* row = new QHBoxLayout;
    row->addWidget(LabelShiftCount);
    row->addWidget(EditShiftCount);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    AdjustFormToScreen(this);
}

void TFormShiftSlides::FormShow()
{
    EditShiftCount->SetValue(0);
    EditShiftCount->setText(QStringLiteral("0"));
    EditShiftCount->setFocus();
    EditShiftCount->selectAll();
}

void TFormShiftSlides::ButtonOKClick()
{
    // A failed check returns before the write, so the caller's variable is still unchanged.
    if (!EditShiftCount->Validate())
        return;
    shiftSlotCount_ = EditShiftCount->Value();
    accept();
}

void TFormShiftSlides::ButtonCancelClick()
{
    shiftSlotCount_ = 0;
    // The base method has to be named: this class's reject() calls ButtonCancelClick, so a plain
    // reject() would recurse without end.
    QDialog::reject();
}
