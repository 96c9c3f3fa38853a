/*
 * Fills a small form from the live slot in Window.RemoteControlState and writes the confirmed
 * values back there. FormShow looks up the slot's format and comment in the session's show tables,
 * sets the limits of the inputs and chooses the first focus. ButtonOKClick checks the magazine
 * number before it changes anything, then stores the number, the format and the comment in the run
 * state. The show tables themselves are just read here.
 */
#include "projector/ui/FormSlidePropertiesLiveMode.h"

#include "app/ui/Carvelin.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "files/ShowSession.h"
#include "model/ui/DataSetView.h"
#include "model/LiveSlideEdits.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int HelpTopicSlidePropertiesLiveMode = 72;

// The lower limit is fixed at 1, as slide and magazine numbers count from 1 here; the caller gives
// the upper one. Validate later checks the entry against these limits.
TEditInteger* NewNumberEdit(QWidget* parent, const char* name, int high)
{
    auto* edit = new TEditInteger(parent);
    edit->setObjectName(QLatin1String(name));
    edit->MinValue = 1;
    edit->MaxValue = high;
    edit->setFixedWidth(60);
    return edit;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    // The buddy gives the ampersand in a caption its effect: Alt with the marked letter moves the
    // focus to that field. LabelSlideNo has no such letter, as its field takes no focus.
    label->setBuddy(buddy);
    return label;
}

} // namespace

QString TFormSlidePropertiesLiveMode::ActionCaption() { return QStringLiteral("Aktion:"); }

TFormSlidePropertiesLiveMode::TFormSlidePropertiesLiveMode(TCarvelin& window)
    : TRecordDialog(window, "FormSlidePropertiesLiveMode", QStringLiteral("Dia-Eigenschaften"),
                    Qt::MSWindowsFixedSizeDialogHint)
{
    LabelAction = new QLabel(ActionCaption(), this);
    LabelAction->setObjectName(QStringLiteral("LabelAction"));
    QFont bold = LabelAction->font();
    bold.setBold(true);
    LabelAction->setFont(bold);

    EditSlideNo = NewNumberEdit(this, "EditSlideNo", 100);
    // The slide number is there for information: read-only stops typing, and without a focus
    // policy the field is skipped by the Tab key and by clicks.
    EditSlideNo->setReadOnly(true);
    EditSlideNo->setFocusPolicy(Qt::NoFocus);
    // The 20 is a starting limit; FormShow replaces it with the number of magazines in the current
    // show.
    EditMagNo = NewNumberEdit(this, "EditMagNo", 20);
    EditMagNo->setToolTip(QStringLiteral("Magazin-Nummer des Dias"));
    ComboBoxSlideFormat = new TVelComboBox(this);
    ComboBoxSlideFormat->setObjectName(QStringLiteral("ComboBoxSlideFormat"));
    // The item order is the stored format code: index 0 and index 1 are written to LiveSlideFormat
    // as they are, so reordering the items would change the meaning of the stored values.
    ComboBoxSlideFormat->addItems({QStringLiteral("Querformat"), QStringLiteral("Hochformat")});
    EditSlideComment = new TEditString(this);
    EditSlideComment->setObjectName(QStringLiteral("EditSlideComment"));
    EditSlideComment->setMinimumWidth(260);
    LabelSlideNo = NewLabel(this, "LabelSlideNo", QStringLiteral("Dia-Nummer:"), EditSlideNo);
    LabelMagNo = NewLabel(this, "LabelMagNo", QStringLiteral("&Magazin-Nummer:"), EditMagNo);
    LabelSlideFormat = NewLabel(this, "LabelSlideFormat", QStringLiteral("Dia-&Format:"), ComboBoxSlideFormat);
    LabelSlideComment = NewLabel(this, "LabelSlideComment", QStringLiteral("Dia-K&ommentar:"), EditSlideComment);

    // This call supplies the three button pointers, so the connections below have to come after
    // it.
    QHBoxLayout* buttons = NewOkCancelHelpRow(HelpTopicSlidePropertiesLiveMode, ButtonOK, ButtonCancel, ButtonHelp);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormSlidePropertiesLiveMode::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormSlidePropertiesLiveMode::ButtonCancelClick);

    auto* fields = new QGridLayout;
    const std::pair<QLabel*, QWidget*> rows[] = {{LabelSlideNo, EditSlideNo},
                                                 {LabelMagNo, EditMagNo},
                                                 {LabelSlideFormat, ComboBoxSlideFormat},
                                                 {LabelSlideComment, EditSlideComment}};
    // The bound is written out and has to match the number of entries in rows; a further field
    // needs both changed.
    for (int r = 0; r < 4; ++r) {
        fields->addWidget(rows[r].first, r, 0);
        fields->addWidget(rows[r].second, r, 1, Qt::AlignLeft);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelAction);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    AdjustFormToScreen(this);
}

// The live magazine and slide number must already be in the run state, and LabelAction must
// already carry its text, because both are read here.
void TFormSlidePropertiesLiveMode::FormShow()
{
    const TRemoteControlState& s = Window.RemoteControlState;
    TShowTables& tables = Window.Session->ShowTables;
    const TSlidePos slot(s.LiveMagNo, s.LiveSlideNo);
    EditSlideNo->SetValue(s.LiveSlideNo);
    EditSlideNo->setText(QString::number(s.LiveSlideNo));
    // The magazine number may be corrected within the show's magazines.
    const int magazines = tables.TableMagazineHidden.Active() ? tables.TableMagazineHidden.RecordCount() : 0;
    // At least 1, so that the range never turns empty: three magazines give 1..3, while an
    // inactive or empty magazine table gives 1..1 instead of 1..0.
    EditMagNo->MaxValue = std::max(1, magazines);
    EditMagNo->SetValue(s.LiveMagNo);
    EditMagNo->setText(QString::number(s.LiveMagNo));
    // A square slide matches no item: none is selected.
    const int format = tables.GetSlideFormat(slot);
    // With two items, formats 0 and 1 select their item, and a format of 2 gives -1, which is Qt's
    // index for no selection.
    ComboBoxSlideFormat->setCurrentIndex(format < ComboBoxSlideFormat->count() ? format : -1);
    const QString comment = tables.GetSlideComment(slot.MagNo, slot.SlideNo);
    // The length limit comes from the table's own SlideComment field, so the entry follows the
    // column's definition and no number is repeated here.
    LimitEditToField(EditSlideComment, tables.TableSlide.FindField(QStringLiteral("SlideComment")));
    EditSlideComment->SetValue(comment);
    EditSlideComment->setText(comment);
    // The label's text doubles as the mode: if it equals the text for lcProperties the format is
    // the first thing to edit, otherwise the magazine number is.
    if (LabelAction->text() == LiveEditActionText(lcProperties))
        ComboBoxSlideFormat->setFocus();
    else
        EditMagNo->setFocus();
}

void TFormSlidePropertiesLiveMode::ButtonOKClick()
{
    // A magazine number out of range or no number at all keeps the window open with its error.
    if (!EditMagNo->Validate())
        return;
    TRemoteControlState& s = Window.RemoteControlState;
    // Stored before the format is worked out, because the fallback below looks the slot up by
    // LiveMagNo. If the user corrects magazine 2 to 3 and no format is chosen, the format read is
    // that of the slide in magazine 3.
    s.LiveMagNo = EditMagNo->Value();
    // Without a chosen item (a square slide) the slot keeps its format.
    const int index = ComboBoxSlideFormat->currentIndex();
    s.LiveSlideFormat = std::uint8_t(index >= 0 ? index
                                                : Window.Session->ShowTables.GetSlideFormat(
                                                      TSlidePos(s.LiveMagNo, s.LiveSlideNo)));
    s.LiveSlideComment = EditSlideComment->text();
    accept();
}

void TFormSlidePropertiesLiveMode::ButtonCancelClick() { reject(); }
