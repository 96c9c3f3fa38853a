/*
 * Carries the values of the controls to the selected timeline steps, one property per ticked box.
 * FormShow unticks the boxes and loads the controls from one step; the click handlers then enable
 * what the user ticks and keep paired boxes equal by setting each other through the toggled
 * signal. ButtonAcceptClick validates the enabled edits, has Properties() collect the ticked
 * values and passes them with the grid's bookmarks to WriteDissolveProperties. The timeline grid's
 * selection is the shared state: it picks the step to load, names the steps to write and is
 * rebuilt after a write.
 */
#include "editing/ui/FormDissolveProperties.h"

#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "files/ShowSession.h"
#include "model/ui/DbAltGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The captions contain umlauts as UTF-8 bytes, so a Latin-1 conversion, as used for the object
// names, would garble them.
QString U(const char* text) { return QString::fromUtf8(text); }

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const char* caption, const char* hint)
{
    auto* box = new QCheckBox(U(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(U(hint));
    return box;
}

// The order of the items is a contract: "off" is index 0 and "on" is index 1, and the handlers,
// FormShow and Properties() test the index and not the text.
QComboBox* NewComboBox(QWidget* parent, const char* name, const char* off, const char* on, const char* hint)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems({U(off), U(on)});
    combo->setToolTip(U(hint));
    return combo;
}

// Ticks or unticks a box and runs its click handler, as a click would.
void SetTicked(QCheckBox* box, bool ticked, void (TFormDissolveProperties::*click)(), TFormDissolveProperties* form)
{
    // A box already in the wanted state is left alone and its handler does not run, so this cannot
    // be used to set up the first state of the controls.
    if (box->isChecked() == ticked)
        return;
    {
        // The boxes' toggled signal is connected to the same handler; without the blocker it would
        // run twice, once from setChecked and once from the call below.
        const QSignalBlocker quiet(box);
        box->setChecked(ticked);
    }
    (form->*click)();
}

} // namespace

TFormDissolveProperties::TFormDissolveProperties(TCarvelin& window)
    : TRecordDialog(window, "FormDissolveProperties", U("Überblend-Eigenschaften"), Qt::MSWindowsFixedSizeDialogHint)
{
    auto* group = new QGroupBox(U("Überblend-Eigenschaften, die geändert werden sollen"), this);
    group->setObjectName(QStringLiteral("GroupBoxDissolveProperties"));
    CheckBoxBrightness = NewCheckBox(group, "CheckBoxBrightness", "&Helligkeit", "Helligkeit des Dias setzen");
    CheckBoxCut = NewCheckBox(group, "CheckBoxCut", "&Cut", "Cut (harte Überblendung) setzen");
    CheckBoxDissolve = NewCheckBox(group, "CheckBoxDissolve", "&Überblendzeit", "Überblendzeit setzen");
    CheckBoxPause = NewCheckBox(group, "CheckBoxPause", "&Pause", "Pause setzen");
    CheckBoxTimer = NewCheckBox(group, "CheckBoxTimer", "&Standzeit", "Standzeit setzen");

    EditBrightness = new TEditInteger(group);
    EditBrightness->setObjectName(QStringLiteral("EditBrightness"));
    EditBrightness->MinValue = 0;
    // The percentage may exceed 100: 110 is still accepted.
    EditBrightness->MaxValue = 110;
    EditBrightness->DisplayMask = QStringLiteral("0");
    ComboBoxCut = NewComboBox(group, "ComboBoxCut", "Kein Cut", "Cut", "Cut (harte Überblendung)");
    EditDissolve = new TEditFloat(group);
    EditDissolve->setObjectName(QStringLiteral("EditDissolve"));
    // This limit and the one of EditTimer come from the window's default values, which can differ
    // by the next showing; FormShow reads both again.
    EditDissolve->MinValue = Window.DefaultValues.MinDissolve;
    EditDissolve->MaxValue = 25.0;
    EditDissolve->DisplayMask = QStringLiteral("##0.0");
    ComboBoxPause = NewComboBox(group, "ComboBoxPause", "Keine Pause", "Pause", "Pause");
    EditTimer = new TEditFloat(group);
    EditTimer->setObjectName(QStringLiteral("EditTimer"));
    EditTimer->MinValue = 0.0;
    EditTimer->MaxValue = Window.DefaultValues.MaxTimer;
    EditTimer->DisplayMask = QStringLiteral("##0.0");

    auto* grid = new QGridLayout(group);
    const auto unit = [group](const char* text) { return new QLabel(U(text), group); };
    grid->addWidget(CheckBoxBrightness, 0, 0);
    grid->addWidget(EditBrightness, 0, 1);
    grid->addWidget(unit("%"), 0, 2);
    grid->addWidget(CheckBoxCut, 1, 0);
    grid->addWidget(ComboBoxCut, 1, 1);
    grid->addWidget(CheckBoxDissolve, 2, 0);
    grid->addWidget(EditDissolve, 2, 1);
    grid->addWidget(unit("sec"), 2, 2);
    grid->addWidget(CheckBoxPause, 3, 0);
    grid->addWidget(ComboBoxPause, 3, 1);
    grid->addWidget(CheckBoxTimer, 4, 0);
    grid->addWidget(EditTimer, 4, 1);
    grid->addWidget(unit("sec"), 4, 2);

    ButtonOK = NewButton("ButtonOK", U("O&K"));
    ButtonAccept = NewButton("ButtonAccept", U("&Übernehmen"));
    // As the default button it answers Enter, so Enter writes the ticked properties and leaves the
    // dialog open.
    ButtonAccept->setDefault(true);
    ButtonCancel = NewButton("ButtonCancel", U("Abbrechen"));
    ButtonHelp = NewHelpButton(12);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonAccept);
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(ButtonHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // toggled also fires when code changes a box, which the pairs depend on: a handler sets its
    // partner with setChecked and the partner's own handler must follow. With clicked, the
    // partner's control would keep its old enabled state.
    connect(CheckBoxBrightness, &QCheckBox::toggled, this, &TFormDissolveProperties::CheckBoxBrightnessClick);
    connect(CheckBoxCut, &QCheckBox::toggled, this, &TFormDissolveProperties::CheckBoxCutClick);
    connect(CheckBoxDissolve, &QCheckBox::toggled, this, &TFormDissolveProperties::CheckBoxDissolveClick);
    connect(CheckBoxPause, &QCheckBox::toggled, this, &TFormDissolveProperties::CheckBoxPauseClick);
    connect(CheckBoxTimer, &QCheckBox::toggled, this, &TFormDissolveProperties::CheckBoxTimerClick);
    // Only the user's choice changes the edits; a value loaded into the combo does not.
    connect(ComboBoxCut, &QComboBox::activated, this, &TFormDissolveProperties::ComboBoxCutChange);
    connect(ComboBoxPause, &QComboBox::activated, this, &TFormDissolveProperties::ComboBoxPauseChange);
    connect(ButtonAccept, &QPushButton::clicked, this, [this] { ButtonAcceptClick(); });
    connect(ButtonOK, &QPushButton::clicked, this, &TFormDissolveProperties::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The boxes start unticked, so SetTicked returns early on the first showing and no handler
    // disables these controls. They have to start disabled here to match their boxes.
    for (QWidget* w : {static_cast<QWidget*>(EditBrightness), static_cast<QWidget*>(ComboBoxCut),
                       static_cast<QWidget*>(EditDissolve), static_cast<QWidget*>(ComboBoxPause),
                       static_cast<QWidget*>(EditTimer)})
        w->setEnabled(false);
    AdjustFormToScreen(this);
}

// Order matters here: limits first, then the boxes, then the values. Loading values leaves the
// controls disabled until their boxes are ticked.
void TFormDissolveProperties::FormShow()
{
    const TDefaultValues& d = Window.DefaultValues;
    EditDissolve->MinValue = d.MinDissolve;
    EditTimer->MaxValue = d.MaxTimer;
    // Three calls reset five boxes: unticking cut also unticks the dissolve time, and unticking
    // pause also unticks the standing time, through the partner handlers.
    SetTicked(CheckBoxBrightness, false, &TFormDissolveProperties::CheckBoxBrightnessClick, this);
    SetTicked(CheckBoxCut, false, &TFormDissolveProperties::CheckBoxCutClick, this);
    SetTicked(CheckBoxPause, false, &TFormDissolveProperties::CheckBoxPauseClick, this);
    // The values of the lowest selected step.
    TShowTables& tables = Window.Session->ShowTables;
    // Stays empty if nothing is selected or the grid is not a TDbAltGrid; the values then come
    // from the current step.
    std::vector<TBookmark> selected;
    if (auto* grid = qobject_cast<TDbAltGrid*>(Window.DBGridTimeline))
        selected = grid->SelectedBookmarks();
    TSQLMemTable& h = tables.TableTimelineHidden;
    // A bookmark that is no longer valid is skipped, which also falls back to the current step.
    // Otherwise the hidden table finds the step's ProgNo and GotoProgStep makes that step the one
    // GetCurrentProgNo reports below.
    if (!selected.empty() && h.BookmarkValid(selected.front())) {
        h.GotoBookmark(selected.front());
        tables.GotoProgStep(h.FieldByName(QStringLiteral("ProgNo")).AsInteger(), true, false);
    }
    // Step numbers start at 1. Without a step the controls keep their former contents, with the
    // boxes unticked.
    const int n = tables.GetCurrentProgNo(true);
    if (n < 1)
        return;
    // Setting the index from code does not emit activated, so ComboBoxCutChange does not replace
    // the step's own dissolve time, loaded below, with the default. The index also decides later
    // whether ticking the box enables the time edit.
    ComboBoxCut->setCurrentIndex(tables.GetCut(n) ? 1 : 0);
    ComboBoxPause->setCurrentIndex(tables.GetPause(n) ? 1 : 0);
    EditBrightness->setText(QString::number(tables.GetBrightness(n)));
    // The mask shows one decimal. If the box is ticked, Properties() takes the number from the
    // display, so finer decimals of the stored time are not written back.
    EditDissolve->setText(FormatFloat(QStringLiteral("#0.0"), tables.GetDissolve(n)));
    EditTimer->setText(FormatFloat(QStringLiteral("##0.0"), tables.GetTimer(n)));
}

void TFormDissolveProperties::CheckBoxBrightnessClick()
{
    const bool ticked = CheckBoxBrightness->isChecked();
    // The edit has to be enabled before it gets the focus, as Qt gives no focus to a disabled
    // widget.
    EditBrightness->SetEnabled(ticked);
    if (ticked)
        EditBrightness->setFocus();
}

namespace {

// The rows go in pairs: cut with the dissolve time, pause with the standing time. Ticking the
// choice's box enables the choice; ticking the time's box enables the time while the choice is
// the first item ("Kein Cut", "Keine Pause"); each box ticks its partner with itself.
void TickChoiceRow(QCheckBox* box, QComboBox* choice, QCheckBox* partner)
{
    const bool ticked = box->isChecked();
    choice->setEnabled(ticked);
    // setChecked emits toggled only on a change, which ends the mutual calls: ticking cut ticks
    // the dissolve time, whose handler finds cut already ticked and stops there.
    partner->setChecked(ticked);
    // The focus is set after the partner's handler has run, so it ends in the row the user
    // clicked, even if that handler moved it to the time edit.
    if (ticked)
        choice->setFocus();
}

void TickTimeRow(QCheckBox* box, TEditFloat* time, const QComboBox* choice, QCheckBox* partner)
{
    const bool ticked = box->isChecked();
    // With "Cut" chosen (index 1), ticking the dissolve time leaves its edit disabled. With "Kein
    // Cut" (index 0) the edit becomes enabled.
    time->SetEnabled(ticked && choice->currentIndex() == 0);
    partner->setChecked(ticked);
    // Tests the edit and not the box: if the choice keeps the time disabled, the focus stays in
    // the combo box, where the partner's handler put it.
    if (time->isEnabled())
        time->setFocus();
}

} // namespace

void TFormDissolveProperties::CheckBoxCutClick() { TickChoiceRow(CheckBoxCut, ComboBoxCut, CheckBoxDissolve); }

void TFormDissolveProperties::CheckBoxDissolveClick()
{
    TickTimeRow(CheckBoxDissolve, EditDissolve, ComboBoxCut, CheckBoxCut);
}

void TFormDissolveProperties::CheckBoxPauseClick() { TickChoiceRow(CheckBoxPause, ComboBoxPause, CheckBoxTimer); }

void TFormDissolveProperties::CheckBoxTimerClick() { TickTimeRow(CheckBoxTimer, EditTimer, ComboBoxPause, CheckBoxPause); }

// A cut fixes the dissolve time at the minimum and locks the edit; going back to "Kein Cut" enters
// the default time, not the one shown before. The combo is usable only while its box is ticked, so
// the edit is not enabled for an unticked property.
void TFormDissolveProperties::ComboBoxCutChange()
{
    const TDefaultValues& d = Window.DefaultValues;
    const bool cut = ComboBoxCut->currentIndex() == 1;
    EditDissolve->setText(FormatFloat(QStringLiteral("#0.0"), cut ? d.MinDissolve : d.Dissolve));
    EditDissolve->SetEnabled(!cut);
}

// The same for the standing time: a pause sets it to 0.0 and locks it, no pause brings back the
// default time.
void TFormDissolveProperties::ComboBoxPauseChange()
{
    const bool pause = ComboBoxPause->currentIndex() == 1;
    EditTimer->setText(FormatFloat(QStringLiteral("##0.0"), pause ? 0.0 : Window.DefaultValues.Timer));
    EditTimer->SetEnabled(!pause);
}

// A property whose box is unticked keeps the state a new TDissolveProperties gives it, which is
// how the writer tells it from a chosen value.
TDissolveProperties TFormDissolveProperties::Properties() const
{
    TDissolveProperties p;
    // toInt gives 0 for text that is not a number, so the edit should be validated before this is
    // called, as ButtonAcceptClick does.
    if (CheckBoxBrightness->isChecked())
        p.Brightness = EditBrightness->text().toInt();
    if (CheckBoxCut->isChecked())
        p.Cut = ComboBoxCut->currentIndex() == 1;
    // Asks for the box, not for the edit being enabled: with "Cut" chosen the locked edit still
    // counts, so the minimum time is written together with the cut.
    if (CheckBoxDissolve->isChecked())
        p.Dissolve = ShownNumber(EditDissolve); // what the user sees
    if (CheckBoxPause->isChecked())
        p.Pause = ComboBoxPause->currentIndex() == 1;
    if (CheckBoxTimer->isChecked())
        p.Timer = ShownNumber(EditTimer);
    return p;
}

bool TFormDissolveProperties::ButtonAcceptClick()
{
    // The enabled edits in this order; the first that fails shows its balloon and ends the click.
    if (!ValidateEnabledFields({EditBrightness, EditDissolve, EditTimer}))
        return false;
    // Without the timeline grid there are no steps to write; the click still counts as successful.
    auto* grid = qobject_cast<TDbAltGrid*>(Window.DBGridTimeline);
    if (!grid)
        return true;
    // The row numbers must be read before the write, because the grid's model is replaced by it
    // and the selection is lost.
    const std::vector<int> rows = grid->SelectedRows();
    if (WriteDissolveProperties(Window.Session->TableRules, grid->SelectedBookmarks(), Properties())) {
        // The grid woke up with a fresh model; the steps stay selected.
        QItemSelection selection;
        // One cell per row is enough, since the Rows flag below extends it to the whole row.
        for (int row : rows)
            selection.select(grid->model()->index(row, 0), grid->model()->index(row, 0));
        grid->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    return true;
}

void TFormDissolveProperties::ButtonOKClick()
{
    // The result is ignored on purpose of closing in either case. After a failed validation
    // nothing is written, not even the ticked properties whose values were valid.
    ButtonAcceptClick();
    // Cleared after the write, which needs the selection to know its steps.
    if (auto* grid = qobject_cast<TDbAltGrid*>(Window.DBGridTimeline))
        grid->ClearRowSelection();
    accept();
}
