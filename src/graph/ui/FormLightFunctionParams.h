#pragma once
// The six light-function parameter windows: one family base (placement, loading, the Cut and
// Pause boxes, the type-2 checks on leaving a field, the OK) and one small class per member.
// What each member shows and writes is its entry in the member table (graph/LightFunctionParams.h);
// the OK's checks and writes are core (LightFunctionOk). Modal; made on first use by
// TLightFunctionWindows and kept.

#include "graph/LightFunctionParams.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class TCarvelin;
class TEditFloat;
class TEditInteger;
class TEditString;
class TVelEdit;

class TFormLightFunctionParams : public QDialog {
    Q_OBJECT
public:
    TFormLightFunctionParams(TCarvelin& window, TLightFunctionForm form, QWidget* parent = nullptr);
    ~TFormLightFunctionParams() override;

    TCarvelin& Window;
    const TLightFunctionForm Form;
    const TLightFunctionMember& Member;

    // Modal; the caller does not read the result (1 OK, 2 Abbrechen).
    int ShowModal();

    QScrollArea* ScrollBox = nullptr;
    QLabel* Image = nullptr; // ImageLightFunctionNormal ... by member
    QLabel* LabelCurrProgNo = nullptr;
    TEditString* EditCurrProgNo = nullptr;
    // The member's fields; EditBefore and EditExtra are null where the member has none.
    TEditFloat* EditBefore = nullptr;
    TEditFloat* EditDissolve = nullptr;
    TEditInteger* EditExtra = nullptr;
    TEditFloat* EditAfter = nullptr;
    QLabel *LabelBefore = nullptr, *LabelDissolve = nullptr, *LabelExtra = nullptr, *LabelAfter = nullptr;
    QCheckBox *CheckBoxCut = nullptr, *CheckBoxPause = nullptr;
    QLabel* LabelHint = nullptr;
    QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr, *ButtonHelp = nullptr;

    // What the last showing loaded.
    TLightFunctionStep Step;
    QString PictureFile; // relative to the Bitmaps folder

    void FormShow();
    void CheckBoxCutClick();
    void CheckBoxPauseClick();
    // Projector type 2: the dissolve and the special timer checked when their field is left.
    void EditDissolveExit();
    void EditSpecialTimerExit();
    void ButtonOKClick();
    void ButtonCancelClick();
    // The picture enlarged in the picture window.
    void ImageDblClick();
    void HelpExecute();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The member's loading beyond the family's (the swing's check box).
    virtual void LoadMember(const TLightFunctionLoad& load) {}
    virtual TLightFunctionEntry Entry() const;
    void ShowPicture(const QString& file);
    void SetHint(const QString& text);

private:
    void AddField(const TLightFunctionField& field, TVelEdit* edit, QLabel*& label, bool seconds);
    void PutCorrection(const TLightFunctionCorrection& correction);
    int rowTop_ = 0;
};

// A member that the member table describes whole.
template <TLightFunctionForm F>
class TLightFunctionParamsOf : public TFormLightFunctionParams {
public:
    explicit TLightFunctionParamsOf(TCarvelin& window, QWidget* parent = nullptr)
        : TFormLightFunctionParams(window, F, parent)
    {
    }
};
using TFormLightFunctionNormalParams = TLightFunctionParamsOf<TLightFunctionForm::Normal>;
using TFormLightFunctionFadeInParams = TLightFunctionParamsOf<TLightFunctionForm::FadeIn>;
using TFormLightFunctionFreezeParams = TLightFunctionParamsOf<TLightFunctionForm::Freeze>;

// Blink and flash; its dissolve and standing-time fields take the window colour when enabled
// and the inactive-border colour when disabled.
class TFormLightFunctionBlinkFlashParams : public TFormLightFunctionParams {
    Q_OBJECT
public:
    explicit TFormLightFunctionBlinkFlashParams(TCarvelin& window, QWidget* parent = nullptr);
};

// Swing, with its optional second program step on the same slot.
class TFormLightFunctionSwingParams : public TFormLightFunctionParams {
    Q_OBJECT
public:
    explicit TFormLightFunctionSwingParams(TCarvelin& window, QWidget* parent = nullptr);

    QCheckBox* CheckBoxChangeToSlide2 = nullptr;
    // The picture and the hint follow the box; no data changes before OK.
    void CheckBoxChangeToSlide2Click();

protected:
    void LoadMember(const TLightFunctionLoad& load) override;
    TLightFunctionEntry Entry() const override;
};

using TFormLightFunctionFadeOutInParams = TLightFunctionParamsOf<TLightFunctionForm::FadeOutIn>;
