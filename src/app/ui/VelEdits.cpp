/*
 * Turns typed text into checked values. In a number edit the keys are filtered first; leaving the
 * field runs Validate, which parses the text, tests the range and only then hands the number to
 * SetValue. A failure goes through Fail to ShowError, which flashes the edit and opens its
 * balloon, and then the focus is pulled back. The text edits refuse a character at the moment it
 * would enter, so they need no check on leaving. The number edits share the flag
 * RefocusingAfterExit.
 */
#include "app/ui/VelEdits.h"

#include "app/Numbers.h"
#include "app/Cp1252.h"
#include "app/ui/BalloonWindow.h"
#include "app/ui/WindowSetup.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QValidator>

// ---- TVelEdit ----

TVelEdit::TVelEdit(QWidget* parent)
    : QLineEdit(parent),
      colorEnabled_(QApplication::palette().color(QPalette::ToolTipBase)),
      colorDisabled_(QApplication::palette().color(QPalette::Base))
{
    SetBackground(isEnabled() ? colorEnabled_ : colorDisabled_);
}

TVelEdit::~TVelEdit() = default;

void TVelEdit::SetColorEnabled(const QColor& colour)
{
    if (colour != colorEnabled_) {
        colorEnabled_ = colour;
        update();
    }
}

void TVelEdit::SetColorDisabled(const QColor& colour)
{
    if (colour != colorDisabled_) {
        colorDisabled_ = colour;
        update();
    }
}

// Qt's own setEnabled leaves the background as it is; only a call through this method changes the
// colour along with the state.
void TVelEdit::SetEnabled(bool enabled)
{
    SetBackground(enabled ? colorEnabled_ : colorDisabled_);
    setEnabled(enabled);
}

// Writes the colour into all three groups, so the edit looks the same in an active, inactive or
// disabled window and Background need read only one of them.
void TVelEdit::SetBackground(const QColor& colour)
{
    QPalette pal = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Base, colour);
    setPalette(pal);
}

QColor TVelEdit::Background() const { return palette().color(QPalette::Active, QPalette::Base); }

namespace {

// The error balloon ("Eingabe-Fehler!") an edit shows at its top right corner.
TBalloonWindow* NewEditBalloon(QWidget* edit)
{
    auto* balloon = new TBalloonWindow(edit);
    balloon->SetKind(blnError);
    balloon->SetMouseCanClose(true);
    balloon->SetTitle(QString::fromUtf8(EditErrorTitle));
    balloon->SetDuration(10);
    balloon->AnchorAtControl(edit, blnRight, blnTop);
    return balloon;
}

// The first character of a text that a Windows-1252 text cannot store (a surrogate pair
// whole), or an empty text.
QString RefusedCharacter(const QString& text)
{
    const QChar first = FirstNonCp1252Char(text);
    if (first.isNull())
        return QString();
    // Qt stores a character above U+FFFF as two units: U+1F600 is D83D DE00. Taking only the first
    // would put half a character into the message.
    return text.mid(text.indexOf(first), first.isHighSurrogate() ? 2 : 1);
}

} // namespace

TBalloonWindow* TVelEdit::Balloon()
{
    if (!balloon_)
        balloon_ = NewEditBalloon(this);
    return balloon_;
}

bool TVelEdit::BalloonOpen() const { return balloon_ && balloon_->isVisible(); }

void TVelEdit::CloseBalloon()
{
    if (balloon_)
        balloon_->CloseBalloon();
}

// The steps are in order: an older balloon closes before the new text is set, and the new one is
// anchored again because the edit may have moved since the last error. repaint draws the red at
// once, before the wait; update would leave the drawing to the event loop.
void TVelEdit::ShowError(const QString& message)
{
    SetBackground(Qt::red);
    CloseBalloon();
    Balloon()->SetText(message);
    Balloon()->AnchorAtControl(this, blnRight, blnTop);
    Balloon()->ShowBalloon();
    repaint();
    WaitOnWindowThread(FlashMs);
    SetBackground(colorEnabled_);
}

// ---- TVelNumberEdit ----

namespace {
// Set while a number edit that was left answers with an error and takes the focus back, so that
// the edit the user went to does not answer in turn.
bool RefocusingAfterExit = false;
} // namespace

// Without mouse tracking, moves arrive only while a button is held, and the hint with the range
// would not follow the pointer.
TVelNumberEdit::TVelNumberEdit(QWidget* parent) : TVelEdit(parent) { setMouseTracking(true); }

void TVelNumberEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty()) { // keys without a character: cursor keys, Delete, shortcuts
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar c = text[0];
    // Control characters reach QLineEdit whether or not the rule lets them pass; the rule only
    // decides here if the balloon closes.
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
        // Return, Escape and Tab belong to the dialog; copy, backspace, paste and cut pass.
        if (NumberKeyPasses(c, NegativeValuesAllowed, FloatEdit()))
            CloseBalloon();
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!NumberKeyPasses(c, NegativeValuesAllowed, FloatEdit())) {
        // An ignored key event would travel on to the parent widget; accepting it ends it here.
        event->accept(); // swallowed
        return;
    }
    CloseBalloon();
    QLineEdit::keyPressEvent(event);
}

void TVelNumberEdit::focusOutEvent(QFocusEvent* event)
{
    // Leaving the field validates it; losing the focus to another window (a message, the
    // edit's own balloon, another program) does not, nor does greying the field: the user
    // could not mend it then.
    const bool left = isEnabled() && event->reason() != Qt::ActiveWindowFocusReason &&
                      event->reason() != Qt::PopupFocusReason;
    // Example: edit A is left for edit B and fails. Fail sets the focus back to A, so B gets its
    // own focusOutEvent while the flag is still true and skips Validate.
    if (left && !RefocusingAfterExit) {
        RefocusingAfterExit = true;
        Validate();
        RefocusingAfterExit = false;
    }
    QLineEdit::focusOutEvent(event);
}

void TVelNumberEdit::mouseMoveEvent(QMouseEvent* event)
{
    QLineEdit::mouseMoveEvent(event);
    // Set again at each move, so a range the window has changed meanwhile shows up in the hint.
    setToolTip(RangeText());
}

void TVelNumberEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // A greyed field is not checked: an error it showed no longer stands.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        CloseBalloon();
}

// The focus returns only after the flash and its wait are over. Selecting the text lets the next
// key typed replace the wrong entry; for an empty field there is nothing to select.
void TVelNumberEdit::Fail(const QString& message, bool selectAllText)
{
    ShowError(message);
    setFocus(Qt::OtherFocusReason);
    if (selectAllText)
        selectAll();
}

// ---- TEditFloat ----

TEditFloat::TEditFloat(QWidget* parent) : TVelNumberEdit(parent) {}

TFloatRange TEditFloat::Range() const
{
    return {MinValue, MaxValue, MinValueIncluded, MaxValueIncluded, DisplayMask};
}

QString TEditFloat::RangeText() const { return FloatRangeText(Range()); }

void TEditFloat::SetValue(double value)
{
    if (value == value_)
        return;
    value_ = value;
    setText(FormatFloat(DisplayMask, value));
}

// Example with the range 0 to 10 and Value 5: a typed 7 becomes the Value, while a typed 12 is
// shown formatted, reported and selected, and Value stays 5. An allowed empty text also passes
// without touching Value.
bool TEditFloat::Validate()
{
    if (isReadOnly())
        return true;
    if (MayBeEmpty && text().isEmpty())
        return true;
    double number = 0;
    switch (ParseFloatText(text(), &number)) {
    case TNumberText::Empty:
        Fail(QString::fromUtf8(EditEmptyMessage), false);
        return false;
    case TNumberText::Invalid:
        Fail(QString::fromUtf8(EditNoFloatMessage), true);
        return false;
    case TNumberText::Number:
        break;
    }
    // A number out of range never becomes the Value: a window that reads Value keeps the last
    // number the field accepted.
    if (FloatOutOfRange(Range(), number)) {
        setText(FormatFloat(DisplayMask, number));
        Fail(ErrorMessage + u'\n' + RangeText(), true);
        return false;
    }
    SetValue(number);
    // SetValue leaves the text alone when the number equals Value, so the line below formats it in
    // that case too. With MaxValue below MinValue that last formatting is skipped.
    if (MaxValue < MinValue)
        return true;
    setText(FormatFloat(DisplayMask, number));
    return true;
}

// ---- TEditInteger ----

TEditInteger::TEditInteger(QWidget* parent) : TVelNumberEdit(parent) {}

QString TEditInteger::RangeText() const { return IntegerRangeText(MinValue, MaxValue); }

void TEditInteger::SetValue(int value)
{
    if (value == value_)
        return;
    value_ = value;
    // FormatFloat is shared with the float edit; a double holds each 32-bit integer exactly, so no
    // digit is lost.
    setText(FormatFloat(DisplayMask, value));
}

bool TEditInteger::Validate()
{
    if (isReadOnly())
        return true;
    if (MayBeEmpty && text().isEmpty())
        return true;
    int number = 0;
    switch (ParseIntegerText(text(), &number)) {
    case TNumberText::Empty:
        Fail(QString::fromUtf8(EditEmptyMessage), false);
        return false;
    case TNumberText::Invalid:
        Fail(QString::fromUtf8(EditNoIntMessage), true);
        return false;
    case TNumberText::Number:
        break;
    }
    if (IntegerOutOfRange(MinValue, MaxValue, number)) {
        // A refused number is shown with the plain mask; DisplayMask is used for accepted ones.
        setText(FormatFloat(QStringLiteral("0"), number));
        Fail(ErrorMessage + u'\n' + RangeText(), true);
        return false;
    }
    SetValue(number);
    if (MaxValue < MinValue)
        return true;
    setText(FormatFloat(DisplayMask, number));
    return true;
}

// ---- TEditString ----

namespace {

// Refuses an edit that would put a character into the text that Windows-1252 cannot hold, and
// has the edit say why.
class TCp1252Validator : public QValidator {
public:
    explicit TCp1252Validator(TEditString* edit) : QValidator(edit), edit_(edit) {}
    // QLineEdit takes back a user's change that its validator calls Invalid, so a pasted text with
    // one refused character is dropped whole. The balloon waits for the event loop because this
    // runs in the middle of the edit's change; by then the edit may be gone, hence the QPointer
    // and the copied message.
    State validate(QString& input, int&) const override
    {
        const QString refused = RefusedCharacter(input);
        if (refused.isEmpty())
            return Acceptable;
        QPointer<TEditString> edit = edit_;
        const QString message = TEditString::RefusedCharacterText(refused);
        QTimer::singleShot(0, edit_, [edit, message] {
            if (edit) {
                edit->Balloon()->SetText(message);
                edit->Balloon()->ShowBalloon();
            }
        });
        return Invalid;
    }

private:
    TEditString* edit_;
};

} // namespace

TEditString::TEditString(QWidget* parent) : TVelEdit(parent)
{
    // The edit is the validator's parent and deletes it.
    setValidator(new TCp1252Validator(this));
}

QString TEditString::RefusedCharacterText(const QString& character)
{
    return QString::fromUtf8("Das Zeichen \"") + character +
           QString::fromUtf8("\" kann nicht gespeichert werden!");
}

// Typing does not change Value, as only this method writes it; what the user entered is read from
// text().
void TEditString::SetValue(const QString& value)
{
    if (value == value_)
        return;
    value_ = value;
    setText(value);
}

// ---- TMemoString ----

TMemoString::TMemoString(QWidget* parent) : QPlainTextEdit(parent) {}

TBalloonWindow* TMemoString::Balloon()
{
    if (!balloon_)
        balloon_ = NewEditBalloon(this);
    return balloon_;
}

bool TMemoString::BalloonOpen() const { return balloon_ && balloon_->isVisible(); }

// The common gate for the three ways text comes in: keys, input method commits, and pasted or
// dropped data.
bool TMemoString::Accepts(const QString& text)
{
    const QString refused = RefusedCharacter(text);
    if (refused.isEmpty())
        return true;
    Balloon()->SetText(TEditString::RefusedCharacterText(refused));
    Balloon()->ShowBalloon();
    return false;
}

void TMemoString::keyPressEvent(QKeyEvent* event)
{
    // Tab and Return are the memo's own; control characters of other keys insert nothing.
    const QString text = event->text();
    // Return arrives as "\r" and Ctrl+V as a control character, both below the space, so they go
    // on to the memo; the pasted text itself is checked in insertFromMimeData.
    if (!text.isEmpty() && text.at(0) >= QChar(u' ') && !Accepts(text)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemoString::inputMethodEvent(QInputMethodEvent* event)
{
    if (!Accepts(event->commitString())) {
        // Only the committed text is dropped. The preedit part is still passed on, so that the
        // memo's display stays in step with the input method's composition.
        QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&withoutCommit);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TMemoString::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText() && !Accepts(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

// Reads without validating: with MaxValue 10 and Value 5, the text "12" gives 12 and the text
// "abc" gives 5.
double ShownNumber(const TEditFloat* edit)
{
    double value = 0.0;
    return ParseFloatText(edit->text(), &value) == TNumberText::Number ? value : edit->Value();
}

int ShownNumber(const TEditInteger* edit)
{
    int value = 0;
    return ParseIntegerText(edit->text(), &value) == TNumberText::Number ? value : edit->Value();
}

// Stops at the first failure, because each failing Validate opens a balloon and takes the focus;
// going on would leave the user at the last wrong field. Null entries are skipped.
bool ValidateEnabledFields(std::initializer_list<TVelNumberEdit*> edits)
{
    for (TVelNumberEdit* edit : edits)
        if (edit && edit->isEnabled() && !edit->Validate())
            return false;
    return true;
}

void ShowAsReadOnly(QLineEdit* edit)
{
    if (!edit)
        return;
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    // Each group takes its own Window colour, so the field also matches an inactive or disabled
    // window. On a TVelEdit, a later SetEnabled would paint over it.
    QPalette pal = edit->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Base, pal.color(group, QPalette::Window));
    edit->setPalette(pal);
}
