/*
 * Builds the dialog's controls in code, fills them from the show's tables at each opening and
 * turns the confirmed state into one edit for ApplyAudioProperties. FormShow takes step and track
 * from the graph, ShowTrackValues loads their values, and UpdateControls sets what can be edited
 * and from which minimum. The handlers in between change controls, ranges and flags; the show's
 * data is written when OK is pressed. Text set by the code raises the Changed flags too, so a fill
 * from the tables has to be followed by clearing them.
 */
#include "audio/ui/FormAudioProperties.h"

#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "audio/AudioProperties.h"
#include "files/ShowSession.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/CodeTables.h"
#include "reports/TimelineCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

QLabel* NewLabel(QWidget* parent, const char* caption, QWidget* buddy)
{
    auto* label = new QLabel(U(caption), parent);
    label->setBuddy(buddy);
    return label;
}

// Clears a box without running its toggled handler. A move box left ticked at the last opening
// would otherwise run CheckBoxMoveAudioFunctionClick in the middle of FormShow.
void Untick(QCheckBox* box)
{
    const QSignalBlocker quiet(box);
    box->setChecked(false);
}

} // namespace

TFormAudioProperties::TFormAudioProperties(TCarvelin& window, TFormTimelineGraph& graph)
    : TRecordDialog(window, "FormAudioProperties", U("Audio-Eigenschaften"), Qt::MSWindowsFixedSizeDialogHint),
      Graph(graph)
{
    auto* group = new QGroupBox(U("Audio-Eigenschaften"), this);
    group->setObjectName(QStringLiteral("GroupBoxAudioProperties"));

    EditCurrProgNo = new QLineEdit(group);
    EditCurrProgNo->setObjectName(QStringLiteral("EditCurrProgNo"));
    EditCurrProgNo->setReadOnly(true);
    EditCurrProgNo->setFocusPolicy(Qt::NoFocus);

    ComboBoxChannelNumber = new QComboBox(group);
    ComboBoxChannelNumber->setObjectName(QStringLiteral("ComboBoxChannelNumber"));
    ComboBoxChannelNumber->setToolTip(U("Audio-Spur"));
    ComboBoxChannelNumber->addItems({U("Audio-Spur 1"), U("Audio-Spur 2")});

    ComboBoxAudioFunction = new QComboBox(group);
    ComboBoxAudioFunction->setObjectName(QStringLiteral("ComboBoxAudioFunction"));
    ComboBoxAudioFunction->setToolTip(U("Audio-Funktion"));
    ComboBoxAudioFunction->setMaxVisibleItems(16);

    EditAudioDissolve = new TEditFloat(group);
    EditAudioDissolve->setObjectName(QStringLiteral("EditAudioDissolve"));
    // The lower limits of this field and of the volume are missing here because UpdateControls
    // sets them for the function chosen.
    EditAudioDissolve->MaxValue = 100.0;
    EditAudioDissolve->DisplayMask = QStringLiteral("#0.0");

    EditAudioVolume = new TEditInteger(group);
    EditAudioVolume->setObjectName(QStringLiteral("EditAudioVolume"));
    EditAudioVolume->MaxValue = 100;
    EditAudioVolume->DisplayMask = QStringLiteral("0");

    CheckBoxMoveAudioFunction = new QCheckBox(U("Audio-Funktion &verschieben nach ..."), group);
    CheckBoxMoveAudioFunction->setObjectName(QStringLiteral("CheckBoxMoveAudioFunction"));
    CheckBoxMoveAudioFunction->setToolTip(U("Audio-Funktion zu einer neuen Programm-Nummer verschieben"));

    EditNewProgNo = new TEditInteger(group);
    EditNewProgNo->setObjectName(QStringLiteral("EditNewProgNo"));
    EditNewProgNo->MinValue = 1;
    EditNewProgNo->MaxValue = 999;
    EditNewProgNo->DisplayMask = QStringLiteral("0");

    CheckBoxChangeChannelNumber = new QCheckBox(U("Audio-Spur &wechseln"), group);
    CheckBoxChangeChannelNumber->setObjectName(QStringLiteral("CheckBoxChangeChannelNumber"));
    CheckBoxChangeChannelNumber->setToolTip(
        U("Audio-Track und alle zugehörigen Audio-Funktionen in die andere Audio-Spur verschieben"));

    auto* grid = new QGridLayout(group);
    const auto unit = [group](const char* text) { return new QLabel(U(text), group); };
    grid->addWidget(NewLabel(group, "&Programm-Nr.:", EditCurrProgNo), 0, 0);
    grid->addWidget(EditCurrProgNo, 0, 1);
    grid->addWidget(NewLabel(group, "Audio-&Spur:", ComboBoxChannelNumber), 1, 0);
    grid->addWidget(ComboBoxChannelNumber, 1, 1, 1, 2);
    grid->addWidget(NewLabel(group, "Audio-&Funktion:", ComboBoxAudioFunction), 2, 0);
    grid->addWidget(ComboBoxAudioFunction, 2, 1, 1, 2);
    grid->addWidget(NewLabel(group, "Ein-/Ausblend&zeit:", EditAudioDissolve), 3, 0);
    grid->addWidget(EditAudioDissolve, 3, 1);
    grid->addWidget(unit("sec"), 3, 2);
    grid->addWidget(NewLabel(group, "Lau&tstärke:", EditAudioVolume), 4, 0);
    grid->addWidget(EditAudioVolume, 4, 1);
    grid->addWidget(unit("%"), 4, 2);
    grid->addWidget(CheckBoxMoveAudioFunction, 5, 0, 1, 3);
    grid->addWidget(NewLabel(group, "&Neue Programm-Nr.:", EditNewProgNo), 6, 0);
    grid->addWidget(EditNewProgNo, 6, 1);
    grid->addWidget(CheckBoxChangeChannelNumber, 7, 0, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(NewOkCancelHelpRow(50, ButtonOK, ButtonCancel, ButtonHelp));

    // Only the user's choice runs the list handlers; the edits' handlers run on every change of
    // their text, also when a handler sets it.
    connect(ComboBoxChannelNumber, &QComboBox::activated, this, &TFormAudioProperties::ComboBoxChannelNumberChange);
    connect(ComboBoxAudioFunction, &QComboBox::activated, this, &TFormAudioProperties::ComboBoxAudioFunctionChange);
    connect(EditAudioDissolve, &QLineEdit::textChanged, this, &TFormAudioProperties::EditAudioDissolveChange);
    connect(EditAudioVolume, &QLineEdit::textChanged, this, &TFormAudioProperties::EditAudioVolumeChange);
    connect(EditNewProgNo, &QLineEdit::textChanged, this, &TFormAudioProperties::EditNewProgNoChange);
    connect(CheckBoxMoveAudioFunction, &QCheckBox::toggled, this, &TFormAudioProperties::CheckBoxMoveAudioFunctionClick);
    connect(CheckBoxChangeChannelNumber, &QCheckBox::toggled, this,
            &TFormAudioProperties::CheckBoxChangeChannelNumberClick);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormAudioProperties::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    AdjustFormToScreen(this);
}

// Sets the dialog up anew at each opening. The order matters: step and track first, then the
// function list, then the values shown with it, and the flags last, because filling the edits
// raises them.
void TFormAudioProperties::FormShow()
{
    Window.CloseBalloonTips(true);
    ProgNo = Graph.CurrentProgNo;
    GraphScrollPosition = Graph.ScrollBox->horizontalScrollBar()->value();
    EditCurrProgNo->setText(QString::number(ProgNo));
    // The last opening may have left the narrower range of a move, so the full one is restored
    // before the step number is entered.
    EditNewProgNo->MinValue = 1;
    EditNewProgNo->MaxValue = 999;
    EditNewProgNo->SetValue(ProgNo);
    // Tracks are 0 and 1, and anything above falls back to 0. A track of 2 would give OtherTrack 1
    // - 2 = -1, which the unsigned byte stores as 255.
    Track = Graph.PopupAudioTrack > 1 ? 0 : Graph.PopupAudioTrack;
    OtherTrack = std::uint8_t(1 - Track);
    ComboBoxChannelNumber->setCurrentIndex(Track);
    {
        const QSignalBlocker quiet(ComboBoxAudioFunction);
        ComboBoxAudioFunction->clear();
        // Entries are added in the order of their codes, so an entry's index is the function code;
        // ShowTrackValues and ButtonOKClick use it that way.
        for (int code = 0; code < AudioFunctionCount; ++code)
            ComboBoxAudioFunction->addItem(AudioFunctionText(code));
    }
    ShowTrackValues();
    SwitchTrack = MoveFunction = false;
    FunctionChanged = DissolveChanged = VolumeChanged = false;
    Untick(CheckBoxMoveAudioFunction);
    Untick(CheckBoxChangeChannelNumber);
    UpdateControls();
    ComboBoxAudioFunction->setFocus();
}

// Reads the tables for ProgNo on Track, so both must be set before. The callers clear the change
// flags after it.
void TFormAudioProperties::ShowTrackValues()
{
    TShowTables& t = Window.Session->ShowTables;
    // A stored code outside the list is shown as the nearest entry: -1 becomes 0, and
    // AudioFunctionCount becomes the last entry, AudioFunctionCount - 1.
    ComboBoxAudioFunction->setCurrentIndex(std::clamp(int(t.GetAudioFunction(ProgNo, Track)), 0, AudioFunctionCount - 1));
    EditAudioDissolve->SetValue(t.GetAudioDissolve(ProgNo, Track));
    EditAudioDissolve->setText(FormatFloat(EditAudioDissolve->DisplayMask, t.GetAudioDissolve(ProgNo, Track)));
    EditAudioVolume->SetValue(t.GetAudioVolume(ProgNo, Track));
    EditAudioVolume->setText(QString::number(t.GetAudioVolume(ProgNo, Track)));
}

// Lets DecideAudioPropertiesControls judge the chosen function, the two boxes and what the tables
// say of the step. It has to run again when one of these changes, because a field's enabled state
// also decides how ButtonOKClick reads its number.
void TFormAudioProperties::UpdateControls()
{
    TShowTables& t = Window.Session->ShowTables;
    TAudioPropertiesInput in;
    in.Function = ComboBoxAudioFunction->currentIndex();
    in.Move = CheckBoxMoveAudioFunction->isChecked();
    in.Switch = CheckBoxChangeChannelNumber->isChecked();
    // Both tracks are asked, not just the one shown; a step number above 0 counts as a file
    // playing there at ProgNo.
    for (int x : {0, 1})
        in.Plays[x] = t.FindPlayingAudioFileStep(ProgNo, x) > 0;
    in.SwitchRange = AudioSwitchRange(t, ProgNo, Track).has_value();
    const TAudioPropertiesControls c = DecideAudioPropertiesControls(in);
    ComboBoxChannelNumber->setEnabled(c.ChannelNumber);
    ComboBoxAudioFunction->setEnabled(c.AudioFunction);
    EditAudioDissolve->SetEnabled(c.AudioDissolve);
    EditAudioVolume->SetEnabled(c.AudioVolume);
    CheckBoxMoveAudioFunction->setEnabled(c.MoveAudioFunction);
    CheckBoxChangeChannelNumber->setEnabled(c.ChangeChannel);
    EditNewProgNo->SetEnabled(c.NewProgNo);
    // The minimums follow the chosen function, so the check on OK measures the fields against the
    // current choice and not the one at opening.
    EditAudioDissolve->MinValue = c.DissolveMinimum;
    EditAudioVolume->MinValue = c.VolumeMinimum;
}

void TFormAudioProperties::ComboBoxChannelNumberChange()
{
    // No selection (index -1) counts as the first track, so Track stays 0 or 1 and OtherTrack its
    // opposite.
    Track = std::uint8_t(ComboBoxChannelNumber->currentIndex() == 1 ? 1 : 0);
    OtherTrack = std::uint8_t(1 - Track);
    ShowTrackValues();
    // The other track's own values are shown, nothing is changed yet.
    FunctionChanged = DissolveChanged = VolumeChanged = false;
    UpdateControls();
}

// Replaces fade time and volume by the chosen function's preset, which also depends on the step's
// own dissolve time; values typed before are lost. UpdateControls comes last, so that the enabled
// fields and their minimums fit the new function.
void TFormAudioProperties::ComboBoxAudioFunctionChange()
{
    FunctionChanged = true;
    const int code = ComboBoxAudioFunction->currentIndex();
    const TAudioPreset preset = AudioFunctionPreset(code, Window.Session->ShowTables.GetDissolve(ProgNo));
    EditAudioDissolve->SetValue(preset.Dissolve);
    EditAudioDissolve->setText(FormatFloat(EditAudioDissolve->DisplayMask, preset.Dissolve));
    EditAudioVolume->SetValue(preset.Volume);
    EditAudioVolume->setText(QString::number(preset.Volume));
    UpdateControls();
}

void TFormAudioProperties::EditAudioDissolveChange() { DissolveChanged = true; }

void TFormAudioProperties::EditAudioVolumeChange() { VolumeChanged = true; }

void TFormAudioProperties::CheckBoxMoveAudioFunctionClick()
{
    // This has to come first: it decides whether the field for the new step is enabled, and a
    // disabled widget would not take the focus set below.
    UpdateControls();
    if (!CheckBoxMoveAudioFunction->isChecked()) {
        MoveFunction = false;
        return;
    }
    MoveFunction = true;
    // The suggestion is the function's own step, which ButtonOKClick takes as no move until
    // another number is entered.
    EditNewProgNo->SetValue(ProgNo);
    EditNewProgNo->setText(QString::number(ProgNo));
    const TStepRange range = AudioFunctionMoveRange(Window.Session->ShowTables, ProgNo, Track);
    EditNewProgNo->MinValue = range.First;
    EditNewProgNo->MaxValue = range.Last;
    EditNewProgNo->setFocus();
    EditNewProgNo->selectAll();
}

// Entering a target step withdraws the change marks, so the edit goes out with Changed false
// unless a value is changed afterwards. MoveFunction and SwitchTrack are provisional here;
// ButtonOKClick reads both boxes again.
void TFormAudioProperties::EditNewProgNoChange()
{
    FunctionChanged = DissolveChanged = VolumeChanged = false;
    SwitchTrack = false;
    MoveFunction = true;
}

void TFormAudioProperties::CheckBoxChangeChannelNumberClick()
{
    SwitchTrack = CheckBoxChangeChannelNumber->isChecked();
    UpdateControls();
}

// Checks the fields, applies everything as one edit and refreshes the windows around it. A refused
// edit leaves the dialog open with its entries; otherwise it closes, also when nothing was
// changed, and the graph is rebuilt only after a change.
void TFormAudioProperties::ButtonOKClick()
{
    // The enabled fields must hold numbers of their ranges. A greyed one (the fade time and the
    // volume of a moved or switched function) is not checked: its number goes with the function
    // as the field last took it, never a number it refused.
    if (!ValidateEnabledFields({EditAudioDissolve, EditAudioVolume, EditNewProgNo}))
        return;
    TShowSession& session = *Window.Session;
    TShowTables& tables = session.ShowTables;
    // The audio checks after the window's steps add to the last of them.
    const TUndoAction action(session.UndoHistory);
    ProgNo = Graph.CurrentProgNo;
    NewProgNo = ShownNumber(EditNewProgNo);
    OtherTrack = std::uint8_t(1 - Track);
    // A target equal to the current step is no move: with the box ticked, 12 to 12 gives false and
    // 12 to 15 gives true.
    MoveFunction = CheckBoxMoveAudioFunction->isChecked() && NewProgNo != ProgNo;
    SwitchTrack = CheckBoxChangeChannelNumber->isChecked();

    TAudioPropertiesEdit edit;
    edit.ProgNo = ProgNo;
    edit.Track = Track;
    edit.Function = ComboBoxAudioFunction->currentIndex();
    edit.Dissolve = EditAudioDissolve->isEnabled() ? ShownNumber(EditAudioDissolve) : EditAudioDissolve->Value();
    edit.Volume = EditAudioVolume->isEnabled() ? ShownNumber(EditAudioVolume) : EditAudioVolume->Value();
    edit.Move = MoveFunction;
    edit.NewProgNo = NewProgNo;
    edit.Switch = SwitchTrack;
    edit.Changed = FunctionChanged || DissolveChanged || VolumeChanged;
    const TAudioPropertiesResult result = ApplyAudioProperties(tables, session.UndoHistory, session.State, edit);
    if (result.Refusal != TAudioPropertiesRefusal::None) {
        MessageDlgEx(AudioPropertiesRefusalText(result.Refusal), mtError, mbOK);
        if (result.Refusal == TAudioPropertiesRefusal::MoveToNullRow) {
            EditNewProgNo->setFocus();
            EditNewProgNo->selectAll();
        }
        return;
    }
    RangeStart = result.Range.First;
    RangeEnd = result.Range.Last;

    Window.UpdateActionStates(true);
    session.TableRules.View->UpdateGridFooters(4, true);
    accept();
    if (!result.AnyChange())
        return;
    // Both tracks on one report, after this window's undo steps.
    session.TimelineCheck.CheckAudioTracks(0, 1);
    Graph.RebuildAudioPart();
    const int n = result.SelectStep;
    Graph.SelectStep(n, false);
    tables.GotoProgStep(n, true, false);
    // Without a move the view goes back to where it stood at opening. After one the old position
    // is not restored, since the selected step may lie elsewhere.
    if (!result.Moved)
        Graph.ScrollBox->horizontalScrollBar()->setValue(GraphScrollPosition);
}

// Accept and reject both end here. The base class finishes the dialog first, so that the graph is
// activated after it and not underneath it.
void TFormAudioProperties::done(int result)
{
    TRecordDialog::done(result);
    FormClose();
}

// The graph gets the focus back.
void TFormAudioProperties::FormClose()
{
    if (Graph.isVisible() && !Graph.isActiveWindow())
        Graph.activateWindow();
}
