/*
 * Runs the modal windows in which a step's light function is edited. The constructor lays out the
 * fields that the Member description asks for; FormShow, run at each showing, reads the current
 * step into Step and fills the fields from LoadLightFunctionWindow. OK validates the fields,
 * gathers them with Entry and lets LightFunctionOk judge them against that same Step, which may
 * correct a field or close the window. The rules for each form thus sit in those functions, while
 * the code here moves values in and out of the widgets. The blink and swing windows build on this
 * base.
 */
#include "graph/ui/FormLightFunctionParams.h"

#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FitToContents.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "files/ShowSession.h"
#include "graph/ui/FormShowImage.h"
#include "graph/ui/LightFunctionWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>
#include <functional>

namespace {

QString T(const char* utf8) { return QString::fromUtf8(utf8); }

// Layout of the family at design size.
constexpr int Margin = 15;
constexpr int LabelWidth = 190;
constexpr int EditLeft = Margin + LabelWidth + 5;
constexpr int EditWidth = 70;
constexpr int RowHeight = 27;
constexpr int BoxLeft = 340;

// A number edit that runs its window's check after its own validation when it is left
// (not when the focus only goes to another window, and not after a failed validation).
template <class TEdit>
class TExitEdit : public TEdit {
public:
    using TEdit::TEdit;
    std::function<void()> Exit;

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        const bool left = event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
        TEdit::focusOutEvent(event);
        if (left && Exit && !this->BalloonOpen())
            Exit();
    }
};

// The window the light-function windows sit over when it is shown: the timeline graph.
std::optional<QRect> VisibleGraphFrame()
{
    // Found by object name, which must stay in step with the name the graph window gives itself; a
    // hidden graph counts as none.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FormTimelineGraph") && w->isVisible())
            return WindowFrame(w);
    return std::nullopt;
}

void ShowNumber(TEditFloat* edit, double value)
{
    edit->SetValue(value);
    edit->setText(FormatFloat(edit->DisplayMask, value));
}

void ShowNumber(TEditInteger* edit, int value)
{
    edit->SetValue(value);
    edit->setText(FormatFloat(edit->DisplayMask, value));
}

} // namespace

// Fields are created from top to bottom, which also gives their Tab order, since Qt follows the
// order of creation. rowTop_ is the running top edge: each AddField uses it and moves it on by one
// row.
TFormLightFunctionParams::TFormLightFunctionParams(TCarvelin& window, TLightFunctionForm form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          QuestionFlags),
      Window(window), Form(form), Member(LightFunctionMember(form))
{
    setObjectName(QLatin1String(Member.FormName));
    setWindowTitle(T(Member.DesignCaption));
    setModal(true);
    resize(Member.ClientSize);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setGeometry(Margin, 12, 491, 247);
    Image = new QLabel;
    Image->setObjectName(QLatin1String(Member.ImageName));
    Image->resize(600, 300);
    Image->setToolTip(T("Doppelklick: Bild vergrößern"));
    // QLabel has no double-click signal, so eventFilter watches the label instead.
    Image->installEventFilter(this);
    ScrollBox->setWidget(Image);

    rowTop_ = 12 + 247 + 10;
    LabelCurrProgNo = new QLabel(T("Programm-Nr.:"), this);
    LabelCurrProgNo->setObjectName(QStringLiteral("LabelCurrProgNo"));
    LabelCurrProgNo->setGeometry(Margin, rowTop_ + 3, LabelWidth, 17);
    EditCurrProgNo = new TEditString(this);
    EditCurrProgNo->setObjectName(QStringLiteral("EditCurrProgNo"));
    EditCurrProgNo->setReadOnly(true);
    EditCurrProgNo->setGeometry(EditLeft, rowTop_, EditWidth, 22);
    // rowTop_ started at 12 + 247 + 10 = 269; the program number row and its extra gap of 4 put
    // the first field at 300.
    rowTop_ += RowHeight + 4;

    auto newFloat = [this](const char* mask) {
        auto* edit = new TExitEdit<TEditFloat>(this);
        edit->DisplayMask = QLatin1String(mask);
        edit->ErrorMessage = T("Ungültiger Wert!");
        return edit;
    };
    // A member without this field gets no EditBefore, so later uses have to test it for null.
    if (Member.Before.Present()) {
        EditBefore = newFloat("##0.0");
        AddField(Member.Before, EditBefore, LabelBefore, true);
    }
    auto* dissolve = newFloat("#0.0");
    dissolve->Exit = [this] { EditDissolveExit(); };
    EditDissolve = dissolve;
    AddField(Member.Dissolve, EditDissolve, LabelDissolve, true);
    const int dissolveTop = EditDissolve->y();
    if (Member.ExtraKind != TLightFunctionExtra::None) {
        auto* extra = new TExitEdit<TEditInteger>(this);
        extra->DisplayMask = QStringLiteral("0");
        extra->ErrorMessage = T("Ungültiger Wert!");
        // Only the special timer gets a correction on leaving and, below, the seconds unit; any
        // other extra is a bare number.
        if (Member.ExtraKind == TLightFunctionExtra::SpecialTimer)
            extra->Exit = [this] { EditSpecialTimerExit(); };
        EditExtra = extra;
        AddField(Member.Extra, EditExtra, LabelExtra, Member.ExtraKind == TLightFunctionExtra::SpecialTimer);
    }
    EditAfter = newFloat("##0.0");
    AddField(Member.After, EditAfter, LabelAfter, true);

    CheckBoxCut = new QCheckBox(T("&Cut"), this);
    CheckBoxCut->setObjectName(QStringLiteral("CheckBoxCut"));
    CheckBoxCut->setGeometry(BoxLeft, dissolveTop + 2, 170, 19);
    CheckBoxPause = new QCheckBox(T("&Pause"), this);
    CheckBoxPause->setObjectName(QStringLiteral("CheckBoxPause"));
    CheckBoxPause->setGeometry(BoxLeft, EditAfter->y() + 2, 170, 19);
    if (Member.CheckBoxHints) {
        CheckBoxCut->setToolTip(T(CutCheckBoxHint));
        CheckBoxPause->setToolTip(T(PauseCheckBoxHint));
    }
    // clicked, not toggled: setting a box while loading starts nothing.
    connect(CheckBoxCut, &QCheckBox::clicked, this, &TFormLightFunctionParams::CheckBoxCutClick);
    connect(CheckBoxPause, &QCheckBox::clicked, this, &TFormLightFunctionParams::CheckBoxPauseClick);

    const int buttonTop = Member.ClientSize.height() - 37;
    LabelHint = new QLabel(this);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    LabelHint->setWordWrap(true);
    LabelHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The hint gets what the rows leave over, from 4 below the last row to 6 above the buttons.
    LabelHint->setGeometry(Margin, rowTop_ + 4, 491, buttonTop - rowTop_ - 10);

    auto button = [this, buttonTop](const char* name, const char* caption, int left) {
        auto* b = new QPushButton(T(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, buttonTop, 100, 27);
        // Without auto-default, a button that gets the focus does not take over Enter from the
        // default button, OK.
        b->setAutoDefault(false);
        return b;
    };
    ButtonOK = button("ButtonOK", "O&K", Margin);
    ButtonOK->setDefault(true);
    ButtonCancel = button("ButtonCancel", "Abbrechen", Margin + 110);
    ButtonHelp = button("ButtonHelp", "&Hilfe", Member.ClientSize.width() - Margin - 100);
    ButtonHelp->setToolTip(T("Hilfe"));
    connect(ButtonOK, &QPushButton::clicked, this, &TFormLightFunctionParams::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormLightFunctionParams::ButtonCancelClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormLightFunctionParams::HelpExecute);
    SetHelpTopic(this, 17);

    RefreshActionStatesWhenDeactivated(this);
    AdjustFormToScreen(this);
    setFixedSize(size()); // a dialog border: no resizing
}

TFormLightFunctionParams::~TFormLightFunctionParams() = default;

// Puts one label and edit on the current row. label is a reference to the member pointer, so it is
// set here, while the edit comes ready made because its type differs from field to field. An edit
// named EditDissolve gets a label named LabelDissolve: mid(4) drops the first four letters, so the
// field names need a prefix of that length.
void TFormLightFunctionParams::AddField(const TLightFunctionField& field, TVelEdit* edit, QLabel*& label,
                                        bool seconds)
{
    label = new QLabel(T(field.Label), this);
    label->setObjectName(QStringLiteral("Label") + QLatin1String(field.Name).mid(4));
    label->setGeometry(Margin, rowTop_ + 3, LabelWidth, 17);
    label->setBuddy(edit);
    edit->setObjectName(QLatin1String(field.Name));
    edit->setGeometry(EditLeft, rowTop_, EditWidth, 22);
    edit->setToolTip(T(field.Hint));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (seconds) {
        auto* unit = new QLabel(QStringLiteral("sec"), this);
        unit->setObjectName(label->objectName() + QStringLiteral("Unit"));
        unit->setGeometry(EditLeft + EditWidth + 5, rowTop_ + 3, 30, 17);
    }
    rowTop_ += RowHeight;
}

int TFormLightFunctionParams::ShowModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

void TFormLightFunctionParams::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Reloads everything at each showing, so one window object can serve step after step. The order
// matters: limits first, then values and enabled states, then the member's own widgets, and only
// after that the fit, the place and the focus, since the fit depends on the final texts and
// picture and the place on the final size.
void TFormLightFunctionParams::FormShow()
{
    ApplyFontSize(this);

    const TDefaultValues& d = Window.DefaultValues;
    TShowTables& tables = Window.Session->ShowTables;
    EditDissolve->MinValue = d.MinDissolve;
    EditDissolve->MaxValue = 25.0;
    for (TEditFloat* e : {EditBefore, EditAfter})
        if (e) {
            e->MinValue = 0.0;
            e->MaxValue = d.MaxTimer;
        }
    if (EditExtra) {
        // A special timer takes both limits from the settings; any other extra starts at 1 and
        // ends at MaxCounter.
        EditExtra->MinValue = Member.ExtraKind == TLightFunctionExtra::SpecialTimer ? d.MinSpecialTimer : 1;
        EditExtra->MaxValue = Member.ExtraKind == TLightFunctionExtra::SpecialTimer ? d.MaxSpecialTimer : d.MaxCounter;
    }

    // Kept for OK, which judges the entry against the step as read here.
    Step = ReadLightFunctionStep(tables, tables.GetCurrentProgNo(true));
    EditCurrProgNo->SetValue(QString::number(Step.ProgNo));
    EditCurrProgNo->setText(QString::number(Step.ProgNo));
    const TLightFunctionLoad l = LoadLightFunctionWindow(Form, Step, d);

    setWindowTitle(l.Caption);
    ShowPicture(l.Picture);
    SetHint(l.Hint);
    // The load may bring its own label text; an empty one falls back to the member's fixed label,
    // so a text from an earlier step does not linger.
    if (LabelBefore)
        LabelBefore->setText(l.BeforeLabel.isEmpty() ? T(Member.Before.Label) : l.BeforeLabel);
    if (LabelExtra)
        LabelExtra->setText(l.ExtraLabel.isEmpty() ? T(Member.Extra.Label) : l.ExtraLabel);
    LabelAfter->setText(l.AfterLabel.isEmpty() ? T(Member.After.Label) : l.AfterLabel);

    if (EditBefore)
        ShowNumber(EditBefore, l.Before);
    ShowNumber(EditDissolve, l.Dissolve);
    EditDissolve->SetEnabled(l.DissolveEnabled);
    CheckBoxCut->setChecked(l.Cut);
    if (EditExtra)
        ShowNumber(EditExtra, l.Extra);
    ShowNumber(EditAfter, l.After);
    // Set from each load in both directions, so that the permission to be empty ends when the next
    // step has a value.
    EditAfter->MayBeEmpty = l.AfterEmpty;
    if (l.AfterEmpty)
        EditAfter->clear();
    EditAfter->SetEnabled(l.AfterEnabled);
    CheckBoxPause->setText(l.PauseCaption);
    CheckBoxPause->setChecked(l.PauseChecked);
    CheckBoxPause->setEnabled(l.PauseEnabled);
    LoadMember(l);

    // The picture whole and every text in the font shown; then the window's place.
    FitFormToContents(this);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect monitor = screen ? screen->geometry() : QRect(0, 0, 1920, 1200);
    // Needs the size after fitting. Without a visible graph the function gets nullopt and has only
    // the monitor to go by.
    MoveWindowFrame(this, LightFunctionWindowPosition(monitor, WindowFrame(this).size(), VisibleGraphFrame()));

    // Focus may name Before only for a member that has the field, as EditBefore is used here
    // without a test.
    switch (l.Focus) {
    case TLightFunctionFocus::Before: EditBefore->setFocus(); break;
    case TLightFunctionFocus::Dissolve: EditDissolve->setFocus(); break;
    case TLightFunctionFocus::After: EditAfter->setFocus(); break;
    case TLightFunctionFocus::None: break;
    }
}

// Also called by the swing window when its box is clicked, so it first clears the old picture and
// then sizes the label anew. The name is kept in PictureFile even when the file cannot be loaded.
void TFormLightFunctionParams::ShowPicture(const QString& file)
{
    PictureFile = file;
    Image->clear();
    if (!file.isEmpty()) {
        // A missing file leaves the picture empty; the fields load all the same.
        const QPixmap picture(Window.BitmapsDir + file);
        Image->setPixmap(picture);
    }
    // The picture at its own size; the window gives its box the room (FitFormToContents).
    ScrollBox->setWidgetResizable(false);
    Image->setScaledContents(false);
    Image->resize(Image->pixmap().isNull() ? QSize(600, 300) : Image->pixmap().size());
}

void TFormLightFunctionParams::SetHint(const QString& text) { LabelHint->setText(text); }

void TFormLightFunctionParams::CheckBoxCutClick()
{
    // CutBoxFill decides both text and enabled state, for checking as well as for unchecking, so
    // this handler needs no branch.
    const TLightFunctionFieldFill fill = CutBoxFill(CheckBoxCut->isChecked(), Window.DefaultValues);
    EditDissolve->setText(fill.Text);
    // SetEnabled also gives the field its colour (the blink window's own, see its constructor).
    EditDissolve->SetEnabled(fill.Enabled);
}

void TFormLightFunctionParams::CheckBoxPauseClick()
{
    const TLightFunctionFieldFill fill = PauseBoxFill(CheckBoxPause->isChecked(), Window.DefaultValues);
    EditAfter->setText(fill.Text);
    EditAfter->SetEnabled(fill.Enabled);
}

// Runs when the field is left after a validation that passed. Text that is no number is left
// alone, and the field is rewritten only when CheckDissolveType2 returns a value, so an acceptable
// entry stays as typed.
void TFormLightFunctionParams::EditDissolveExit()
{
    double value = 0;
    if (ParseFloatText(EditDissolve->text(), &value) != TNumberText::Number)
        return;
    if (const auto rounded = CheckDissolveType2(Window.DefaultValues, value))
        ShowNumber(EditDissolve, *rounded);
}

void TFormLightFunctionParams::EditSpecialTimerExit()
{
    int value = 0;
    if (!EditExtra || ParseIntegerText(EditExtra->text(), &value) != TNumberText::Number)
        return;
    if (const auto corrected = CheckSpecialTimerType2(Window.DefaultValues, value))
        ShowNumber(EditExtra, *corrected);
}

// Fields the member lacks are reported as 0. The numbers come from Value(), not from the text, and
// ButtonOKClick validates the edits before it asks for them.
TLightFunctionEntry TFormLightFunctionParams::Entry() const
{
    TLightFunctionEntry e;
    e.Before = EditBefore ? EditBefore->Value() : 0.0;
    e.Dissolve = EditDissolve->Value();
    e.Extra = EditExtra ? EditExtra->Value() : 0;
    e.After = EditAfter->Value();
    return e;
}

// Shows the corrected value and puts the focus there, so that the user sees which field was
// changed. c.Field must name a field the member has, as the edits are used untested.
void TFormLightFunctionParams::PutCorrection(const TLightFunctionCorrection& c)
{
    switch (c.Field) {
    case TLightFunctionFieldId::Before: ShowNumber(EditBefore, c.Value); EditBefore->setFocus(); break;
    case TLightFunctionFieldId::Dissolve: ShowNumber(EditDissolve, c.Value); EditDissolve->setFocus(); break;
    case TLightFunctionFieldId::Extra: ShowNumber(EditExtra, int(c.Value)); EditExtra->setFocus(); break;
    case TLightFunctionFieldId::After: ShowNumber(EditAfter, c.Value); EditAfter->setFocus(); break;
    }
}

void TFormLightFunctionParams::ButtonOKClick()
{
    // Each field's own check, in the order of the fields; the first that fails keeps the window.
    for (TVelNumberEdit* e : {static_cast<TVelNumberEdit*>(EditBefore), static_cast<TVelNumberEdit*>(EditDissolve),
                              static_cast<TVelNumberEdit*>(EditExtra), static_cast<TVelNumberEdit*>(EditAfter)})
        if (e && !e->Validate())
            return;
    // Correction and Close are handled independently, so a result can correct a field and keep the
    // window open, or correct it and close.
    const TLightFunctionOkResult result = LightFunctionOk(Window.Session->TableRules, Form, Step, Entry());
    if (result.Correction)
        PutCorrection(*result.Correction);
    if (result.Close)
        done(QDialog::Accepted);
}

void TFormLightFunctionParams::ButtonCancelClick() { done(QDialog::Rejected); }

// Qt calls this for Escape and the title bar's close button as well; done() does not call
// reject(), so there is no loop.
void TFormLightFunctionParams::reject() { ButtonCancelClick(); }

void TFormLightFunctionParams::ImageDblClick()
{
    if (Window.LightFunctionWindows)
        Window.LightFunctionWindows->FormShowImage()->ShowModal();
}

void TFormLightFunctionParams::HelpExecute() { Window.ShowHelp(1, 17); }

bool TFormLightFunctionParams::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image && event->type() == QEvent::MouseButtonDblClick) {
        ImageDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- members ----

TFormLightFunctionBlinkFlashParams::TFormLightFunctionBlinkFlashParams(TCarvelin& window, QWidget* parent)
    : TFormLightFunctionParams(window, TLightFunctionForm::BlinkFlash, parent)
{
    // The window colour when enabled, the inactive-border colour when disabled.
    for (TVelEdit* e : {static_cast<TVelEdit*>(EditDissolve), static_cast<TVelEdit*>(EditAfter)}) {
        e->SetColorEnabled(QApplication::palette().color(QPalette::Base));
        e->SetColorDisabled(QColor(0xd4, 0xd0, 0xc8));
    }
}

TFormLightFunctionSwingParams::TFormLightFunctionSwingParams(TCarvelin& window, QWidget* parent)
    : TFormLightFunctionParams(window, TLightFunctionForm::Swing, parent)
{
    CheckBoxChangeToSlide2 = new QCheckBox(T("&Wechsel auf Dia 2"), this);
    CheckBoxChangeToSlide2->setObjectName(QStringLiteral("CheckBoxChangeToSlide2"));
    // At design size this is 19 + 8 = 27 below the Pause box, exactly one row; the next line
    // widens it from 170 to 210 for the longer caption.
    CheckBoxChangeToSlide2->setGeometry(CheckBoxPause->geometry().translated(0, CheckBoxPause->height() + 8));
    CheckBoxChangeToSlide2->resize(CheckBoxChangeToSlide2->width() + 40, CheckBoxChangeToSlide2->height());
    connect(CheckBoxChangeToSlide2, &QCheckBox::clicked, this,
            &TFormLightFunctionSwingParams::CheckBoxChangeToSlide2Click);
    // The hint starts below the box.
    const int top = CheckBoxChangeToSlide2->geometry().bottom() + 6;
    // Only the top edge moves, and only downwards: a hint that already starts lower stays. The
    // height shrinks accordingly, so that the text does not run into the buttons.
    const QRect hint = LabelHint->geometry();
    LabelHint->setGeometry(hint.left(), std::max(hint.top(), top), hint.width(),
                           hint.bottom() - std::max(hint.top(), top));
}

void TFormLightFunctionSwingParams::LoadMember(const TLightFunctionLoad& load)
{
    // The base FormShow has already shown the load's picture and hint, so only the box is left;
    // setChecked emits no clicked, and the picture is not swapped again.
    CheckBoxChangeToSlide2->setChecked(load.SecondStep);
}

// Changes only what the window shows. The box's state reaches the step's rules through Entry when
// OK is pressed.
void TFormLightFunctionSwingParams::CheckBoxChangeToSlide2Click()
{
    const bool checked = CheckBoxChangeToSlide2->isChecked();
    ShowPicture(SwingPicture(checked));
    SetHint(SwingHint(checked));
}

TLightFunctionEntry TFormLightFunctionSwingParams::Entry() const
{
    TLightFunctionEntry e = TFormLightFunctionParams::Entry();
    e.SecondStep = CheckBoxChangeToSlide2->isChecked();
    return e;
}
