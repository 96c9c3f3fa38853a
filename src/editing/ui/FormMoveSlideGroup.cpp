/*
 * Asks for the magazine and slot to which a selected group of slides is to move, and runs the
 * move. FormShow reads the selected group and presets both edits with the place of its first
 * slide; leaving the magazine edit adapts the slot limit. OK hands the typed numbers to
 * MoveSlideGroup and closes the dialog only when slides were moved. MovedCount is zeroed on
 * showing, on OK and on Cancel, so a count from an earlier run cannot reach the caller.
 */
#include "editing/ui/FormMoveSlideGroup.h"

#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TEditInteger* NewSlotEdit(QWidget* parent, const char* name)
{
    // Both limits start at 1; FormShow raises the maximum to what the show offers.
    auto* edit = new TEditInteger(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->MinValue = 1;
    edit->MaxValue = 1;
    edit->DisplayMask = QStringLiteral("0");
    edit->ErrorMessage = QString::fromUtf8("Ungültiger Wert!");
    return edit;
}

} // namespace

TFormMoveSlideGroup::TFormMoveSlideGroup(TCarvelin& window, TSlideShifts& shifts)
    : TRecordDialog(window, "FormMoveSlideGroup", QStringLiteral("Gruppe von Dias verschieben"),
                    Qt::MSWindowsFixedSizeDialogHint),
      shifts_(shifts)
{
    GroupBoxTarget = new QGroupBox(QStringLiteral("Ziel des Verschiebevorgangs"), this);
    GroupBoxTarget->setObjectName(QStringLiteral("GroupBoxTarget"));
    GroupBoxTarget->setToolTip(QStringLiteral("Das Ziel des Verschiebevorgangs bezieht sich auf das erste Dia der Gruppe"));
    EditMagNo = NewSlotEdit(GroupBoxTarget, "EditMagNo");
    EditSlideNo = NewSlotEdit(GroupBoxTarget, "EditSlideNo");
    LabelMagNo = new QLabel(QStringLiteral("&Magazin-Nummer:"), GroupBoxTarget);
    LabelMagNo->setBuddy(EditMagNo);
    LabelSlideNo = new QLabel(QStringLiteral("&Dia-Fach-Nummer:"), GroupBoxTarget);
    LabelSlideNo->setBuddy(EditSlideNo);
    auto* form = new QFormLayout(GroupBoxTarget);
    form->addRow(LabelMagNo, EditMagNo);
    form->addRow(LabelSlideNo, EditSlideNo);
    connect(EditMagNo, &QLineEdit::editingFinished, this, &TFormMoveSlideGroup::EditMagNoExit);

    QHBoxLayout* buttons = NewOkCancelHelpRow(62, ButtonOK, ButtonCancel, ButtonHelp);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormMoveSlideGroup::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormMoveSlideGroup::ButtonCancelClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxTarget);
    layout->addLayout(buttons);
    AdjustFormToScreen(this);
}

void TFormMoveSlideGroup::FormShow()
{
    MovedCount = 0;
    Group = shifts_.SelectedGroup();
    TShowTables& t = shifts_.Tables;
    EditMagNo->MaxValue = t.TableMagazineHidden.Active() ? t.TableMagazineHidden.RecordCount() : 1;
    // A count of 0 would put the maximum below MinValue, so it stays at 1 or more.
    EditSlideNo->MaxValue = std::max(1, t.GetSlideCount(Group.First.MagNo));
    EditMagNo->SetValue(Group.First.MagNo);
    // The text is set as well, since OK and EditMagNoExit read text() and not the value.
    EditMagNo->setText(QString::number(Group.First.MagNo));
    EditSlideNo->SetValue(Group.First.SlideNo);
    EditSlideNo->setText(QString::number(Group.First.SlideNo));
    FocusEdit(EditMagNo);
}

void TFormMoveSlideGroup::EditMagNoExit()
{
    // Text that is no number counts as magazine 0 here.
    const int slots = shifts_.Tables.GetSlideCount(EditMagNo->text().toInt());
    EditSlideNo->MaxValue = std::max(1, slots);
}

void TFormMoveSlideGroup::FocusEdit(TEditInteger* edit)
{
    edit->setFocus();
    edit->selectAll();
}

void TFormMoveSlideGroup::ButtonOKClick()
{
    MovedCount = 0;
    // The numbers as typed: the move's own checks answer for the range.
    const TSlideShifts::TGroupMove move =
        shifts_.MoveSlideGroup(Group, EditMagNo->text().trimmed().toInt(), EditSlideNo->text().trimmed().toInt());
    // Nothing moved means a refusal: the dialog stays open and the edit named by the move gets the
    // focus with its text selected, ready to be overtyped.
    if (move.MovedCount == 0) {
        FocusEdit(move.Focus == TSlideShifts::gfMagNo ? EditMagNo : EditSlideNo);
        return;
    }
    MovedCount = move.MovedCount;
    accept();
}

void TFormMoveSlideGroup::ButtonCancelClick()
{
    MovedCount = 0;
    shifts_.Rules.View->ClearSlideSelection();
    shifts_.Rules.View->UpdateActionStates(true);
    // The base class is named because this class's reject() calls ButtonCancelClick; a plain
    // reject() would recurse without end.
    QDialog::reject();
}
