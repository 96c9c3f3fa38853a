#pragma once
// The program's own edit controls: TEditFloat and TEditInteger take a number within a range,
// filter the keys typed, check the text when the field is left and show what went wrong in
// their own error balloon ("Eingabe-Fehler!"); TEditString takes a text that a single-byte
// Windows-1252 field can store. All three colour their background by their enabled state.
// TMemoString is the multi-line text with TEditString's check.

#include "app/NumberEditRules.h"

#include <QColor>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <initializer_list>

class TBalloonWindow;

// The colours and the enabled state common to the three edits.
class TVelEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TVelEdit(QWidget* parent = nullptr);
    ~TVelEdit() override;

    QColor ColorEnabled() const { return colorEnabled_; }
    QColor ColorDisabled() const { return colorDisabled_; }
    // Stored; the background changes at the next enable or disable.
    void SetColorEnabled(const QColor& colour);
    void SetColorDisabled(const QColor& colour);
    // Background to ColorEnabled or ColorDisabled, then enables or disables the edit.
    void SetEnabled(bool enabled);
    QColor Background() const;

    // The edit's own balloon (made on first use).
    TBalloonWindow* Balloon();
    bool BalloonOpen() const;
    // How long the red flash of an error lasts (milliseconds).
    int FlashMs = 100;

protected:
    void SetBackground(const QColor& colour);
    // Red flash, the message in the balloon at the edit, background back to ColorEnabled.
    void ShowError(const QString& message);
    void CloseBalloon();

private:
    QColor colorEnabled_, colorDisabled_;
    TBalloonWindow* balloon_ = nullptr;
};

// The number edits' shared settings and handlers.
class TVelNumberEdit : public TVelEdit {
    Q_OBJECT
public:
    explicit TVelNumberEdit(QWidget* parent = nullptr);

    bool ValidateOnExit = true;
    bool NegativeValuesAllowed = false;
    bool MayBeEmpty = false;
    QString ErrorMessage = QString::fromUtf8(EditDefaultError);

    virtual bool Validate() = 0;
    virtual QString RangeText() const = 0;

protected:
    virtual bool FloatEdit() const = 0;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Error with the edit taking the focus back (and its text selected).
    void Fail(const QString& message, bool selectAll);
};

class TEditFloat : public TVelNumberEdit {
    Q_OBJECT
public:
    explicit TEditFloat(QWidget* parent = nullptr);

    double MinValue = 0.0;
    double MaxValue = 0.0;
    bool MinValueIncluded = true;
    bool MaxValueIncluded = true;
    QString DisplayMask;

    // The number last set, or last validated within the range: an out-of-range text never
    // becomes the Value.
    double Value() const { return value_; }
    // Stores and shows the number, only when it differs from Value.
    void SetValue(double value);
    bool Validate() override;
    QString RangeText() const override;

protected:
    bool FloatEdit() const override { return true; }

private:
    TFloatRange Range() const;
    double value_ = 0.0;
};

class TEditInteger : public TVelNumberEdit {
    Q_OBJECT
public:
    explicit TEditInteger(QWidget* parent = nullptr);

    int MinValue = 0;
    int MaxValue = 0;
    QString DisplayMask = QStringLiteral("0");

    // As TEditFloat's: never a number out of the range typed.
    int Value() const { return value_; }
    void SetValue(int value);
    bool Validate() override;
    QString RangeText() const override;

protected:
    bool FloatEdit() const override { return false; }

private:
    int value_ = 0;
};

class TEditString : public TVelEdit {
    Q_OBJECT
public:
    explicit TEditString(QWidget* parent = nullptr);

    QString Value() const { return value_; }
    void SetValue(const QString& value);

    // The message shown when a typed or pasted character cannot be stored.
    static QString RefusedCharacterText(const QString& character);

private:
    QString value_;
};

// A multi-line plain text that a single-byte Windows-1252 text can store: a typed, pasted or
// dropped text holding a character the code page lacks is refused whole, with TEditString's
// balloon.
class TMemoString : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemoString(QWidget* parent = nullptr);

    TBalloonWindow* Balloon();
    bool BalloonOpen() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // False (after the balloon) when the text holds a character that cannot be stored.
    bool Accepts(const QString& text);
    TBalloonWindow* balloon_ = nullptr;
};

// The number an edit's text shows, as typed (also outside the edit's range); the edit's Value
// when the text is no number. For windows that act on what the user sees.
double ShownNumber(const TEditFloat* edit);
int ShownNumber(const TEditInteger* edit);

// A window's check of the number fields it stores (OK, "Übernehmen", closing): the enabled ones in
// their order, the first that fails showing its own error (false). A disabled field is not
// checked: the user could not mend it there, and it keeps the value the window stored for it.
bool ValidateEnabledFields(std::initializer_list<TVelNumberEdit*> edits);

// A field that only shows a value the window sets (a folder chosen by buttons, a number): read
// only, not reached by Tab, on the window's own background so that it does not look editable.
void ShowAsReadOnly(QLineEdit* edit);
