#pragma once
// The light-function parameter windows without their windows: which window a step's light
// function opens, what each of the six shows (captions, labels, hints, pictures), how a step is
// loaded into it, what the Cut and Pause boxes put into their fields, the type-2 checks, the
// placement, and the OK that writes the step (and the step before it) as one undo step. The
// swing window's second program step (inserted, kept or deleted by its check box) is part of the
// OK. The enlarged picture window's caption and picture per light function are here too.
//
// Picture files are paths below the Bitmaps folder with '/' as separator
// ("LightFunctions/LightFunctionNormal.bmp").

#include "app/DefaultValues.h"
#include "model/UndoList.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class TShowTables;
class TTableRules;

// The six windows.
enum class TLightFunctionForm { Normal, FadeIn, Freeze, BlinkFlash, Swing, FadeOutIn };

// The window of a light-function code (0 Normal, 1 FadeIn, 2 Freeze, 3 and 4 BlinkFlash,
// 5 Swing, 6 and 7 FadeOutIn); none for any other code.
std::optional<TLightFunctionForm> LightFunctionFormOf(int code);

// The field between the dissolve and the standing time: none (Normal, FadeOutIn), the special
// timer (FadeIn, Freeze) or the counter (BlinkFlash, Swing).
enum class TLightFunctionExtra { None, SpecialTimer, Counter };

// One edit field of a window: component name, label and hint; a null name means the window
// has no such field.
struct TLightFunctionField {
    const char* Name = nullptr;
    const char* Label = nullptr;
    const char* Hint = nullptr;
    bool Present() const { return Name != nullptr; }
};

// One member of the family.
struct TLightFunctionMember {
    TLightFunctionForm Form;
    const char* FormName;      // "FormLightFunctionNormalParams"
    const char* DesignCaption; // the caption before a step is loaded
    const char* ImageName;     // "ImageLightFunctionNormal"
    QSize ClientSize;          // at design size
    TLightFunctionField Before;   // the standing time of the step before
    TLightFunctionField Dissolve; // EditDissolve
    TLightFunctionExtra ExtraKind;
    TLightFunctionField Extra;    // special timer or counter
    TLightFunctionField After;    // the step's own standing time (the Pause box's field)
    bool CheckBoxHints;           // the Cut and Pause boxes carry hints
};
const TLightFunctionMember& LightFunctionMember(TLightFunctionForm form);

// Hints of the Cut and Pause boxes where the member has them.
extern const char* const CutCheckBoxHint;
extern const char* const PauseCheckBoxHint;

// ---- loading ---------------------------------------------------------------------------------

// What a window reads of its step when it is shown.
struct TLightFunctionStep {
    int ProgNo = 0;
    int Code = 0;                  // the step's LightFunction
    bool NullRow = false;
    bool SyncPointFollows = false; // the next step has a sync point on either audio track
    bool InFadeInSequence = false;
    double TimerBefore = 0.0;      // Timer of ProgNo - 1 (the setting for step 1)
    double Dissolve = 0.0;
    int SpecialTimer = 0;
    int Counter = 0;
    double Timer = 0.0;
    bool Cut = false;
    bool Pause = false;
    // The swing window's second step.
    int StepCount = 0;
    int MagNo = 0, SlideNo = 0;
    int NextMagNo = 0, NextSlideNo = 0; // read only when the step is not the last
    double NextTimer = 0.0;
    bool HadSecondStep = false;         // the recognition at loading
};

// Reads step progNo of the show (the visible timeline's current step when the window opens).
TLightFunctionStep ReadLightFunctionStep(TShowTables& tables, int progNo);

// A swing step is followed by its second step: it is not the last step, the next step shows
// the same slot, and its standing time is exactly 0.1 s.
bool RecognizeSwingSecondStep(int progNo, int stepCount, int magNo, int slideNo, int nextMagNo,
                              int nextSlideNo, double timer);

// Which field takes the focus after loading.
enum class TLightFunctionFocus { None, Before, Dissolve, After };

// What a window shows after loading its step.
struct TLightFunctionLoad {
    QString Caption;
    QString Picture; // relative to the Bitmaps folder; empty: no picture
    QString Hint;
    // Label texts that replace the member's (BlinkFlash); empty: the member's own.
    QString BeforeLabel, ExtraLabel, AfterLabel;
    double Before = 0.0;
    double Dissolve = 0.0;
    bool DissolveEnabled = true;
    bool Cut = false;
    int Extra = 0;
    double After = 0.0;
    bool AfterEmpty = false; // Normal on a null row: the standing-time field is empty
    bool AfterEnabled = true;
    QString PauseCaption;
    bool PauseChecked = false;
    bool PauseEnabled = true;
    bool SecondStep = false; // the swing window's "&Wechsel auf Dia 2"
    TLightFunctionFocus Focus = TLightFunctionFocus::None;
};

TLightFunctionLoad LoadLightFunctionWindow(TLightFunctionForm form, const TLightFunctionStep& step,
                                           const TDefaultValues& settings);

// The swing window's picture and hint with and without the second step.
QString SwingPicture(bool secondStep);
QString SwingHint(bool secondStep);

// ---- the Cut and Pause boxes -----------------------------------------------------------------

// What a check box puts into the field it controls: the text (a plain number) and whether the
// field is enabled afterwards.
struct TLightFunctionFieldFill {
    QString Text;
    bool Enabled = true;
};
// Cut checked: MinDissolve, disabled; unchecked: the default dissolve time, enabled.
TLightFunctionFieldFill CutBoxFill(bool checked, const TDefaultValues& settings);
// Pause checked: "0,0", disabled; unchecked: the default standing time, enabled.
TLightFunctionFieldFill PauseBoxFill(bool checked, const TDefaultValues& settings);

// ---- type-2 checks ---------------------------------------------------------------------------

// Leaving EditDissolve on projector type 2: a dissolve that is no multiple of 0.5 s is rounded,
// after the information dialog; the value to put into the field, or none when it stands.
std::optional<double> CheckDissolveType2(const TDefaultValues& settings, double seconds);
// Leaving the special timer field on projector type 2: anything but 2, 4 and 8 s is corrected,
// after the error dialog; the value to put into the field, or none when it stands.
std::optional<int> CheckSpecialTimerType2(const TDefaultValues& settings, int seconds);

// The refusal of a second swing step beyond the last program number the table holds.
extern const char* const SecondStepBeyondMaxProgNoMessage;
constexpr int MaxProgNo = 1000;

// ---- OK --------------------------------------------------------------------------------------

// The values of the window's fields at OK (after their own validation).
struct TLightFunctionEntry {
    double Before = 0.0;
    double Dissolve = 0.0;
    int Extra = 0;
    double After = 0.0;
    bool SecondStep = false; // swing: "&Wechsel auf Dia 2" checked
};

// A field the OK corrected; the window puts the value in and stays open.
enum class TLightFunctionFieldId { Before, Dissolve, Extra, After };
struct TLightFunctionCorrection {
    TLightFunctionFieldId Field = TLightFunctionFieldId::Dissolve;
    double Value = 0.0;
};

struct TLightFunctionOkResult {
    // The window closes; otherwise it stays open with the correction (if any) put in.
    bool Close = false;
    std::optional<TLightFunctionCorrection> Correction;
    // Something was written (one undo step, the document modified).
    bool Changed = false;
};

// The OK after the fields' own validation: the checks (type 2: dissolve and special timer; the
// swing's second step beyond program number 1000), each with its dialog and nothing written;
// then the writes of the member as one undo step in the editing frame (timeline footers and
// action states refreshed also when nothing changed). `step` is what the window loaded.
TLightFunctionOkResult LightFunctionOk(TTableRules& rules, TLightFunctionForm form,
                                       const TLightFunctionStep& step,
                                       const TLightFunctionEntry& entry);

// The undo record of the OK: the current row (Normal, FadeOutIn), the step and the one before
// (FadeIn, Freeze, BlinkFlash, Swing without a second step), or the whole timeline (Swing when
// its second step is or was there).
TUndoInfo LightFunctionUndoRecord(TLightFunctionForm form, const TLightFunctionStep& step,
                                  bool secondStep);

// The swing's second step appended (at the end) or inserted after the swing step: with
// InsertMode the later steps' numbers are raised from the end backwards, then a new row is
// appended and filled from the swing step, which then stands 0.1 s without pause (table
// handlers detached; written through the Hidden twin, the visible timeline ends on the swing
// step).
void AppendSecondStep(TTableRules& rules, const TLightFunctionStep& step, double after);

// ---- placement -------------------------------------------------------------------------------

// Where a window of the given size opens on monitor 0 (its geometry): centred horizontally;
// over the lower part of the visible timeline graph window (its frame) but never below the
// screen, or centred vertically when the graph is not shown.
QPoint LightFunctionWindowPosition(const QRect& monitor, const QSize& window,
                                   const std::optional<QRect>& graph);

// ---- the picture window ----------------------------------------------------------------------

struct TLightFunctionPicture {
    QString Caption;
    QString Picture;
};
// The enlarged picture of a light function (the basic picture, no variant); none for a code
// outside 0..7.
std::optional<TLightFunctionPicture> ShowImageOf(int code, bool nullRow);
