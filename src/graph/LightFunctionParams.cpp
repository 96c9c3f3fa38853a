/*
 * Holds what the light function parameter windows show and do, apart from their widgets.
 * ReadLightFunctionStep takes a snapshot of one program step, LoadLightFunctionWindow turns it
 * into texts, values and enabled flags, and LightFunctionOk compares the user's entry with the
 * tables and writes the differences under one undo record. Two conventions run through all of it:
 * a standing time of 0.0 goes with a pause, and a dissolve equal to MinDissolve goes with a cut. A
 * swing may own a second program step, which is recognised from its values when the snapshot is
 * taken and is inserted, rewritten or deleted on OK.
 */
#include "graph/LightFunctionParams.h"

#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "model/EditingFrame.h"
#include "model/ShowTables.h"
#include "model/StepRuleValues.h"
#include "model/TableRules.h"

#include <cmath>

namespace {

// The literals carry umlauts in UTF-8, which a Latin-1 conversion, enough for the plain picture
// names below, would turn into wrong characters.
QString T(const char* utf8) { return QString::fromUtf8(utf8); }

// A number as a plain text: "0,1", "2,5", "4".
QString PlainNumber(double value) { return FormatFloat(QString(), value); }

// LightFunctionMember indexes this table with int(form), so the rows must stand in the order of
// the enum's values. The Before entry decides whether OK also writes the step before, and the
// extra kind decides whether the extra number goes to SpecialTimer, to Counter or nowhere.
const TLightFunctionMember Members[] = {
    {TLightFunctionForm::Normal, "FormLightFunctionNormalParams", "Parameter: Normale Überblendung",
     "ImageLightFunctionNormal", QSize(522, 432), {},
     {"EditDissolve", "&Überblendzeit:", "Überblendzeit"}, TLightFunctionExtra::None, {},
     {"EditTimer", "&Standzeit:", "Standzeit"}, false},
    {TLightFunctionForm::FadeIn, "FormLightFunctionFadeInParams", "Parameter: Einblenden",
     "ImageLightFunctionFadeIn", QSize(522, 497),
     {"EditTimerBeforeFadeIn", "Standzeit &vor der Einblendung:", "Standzeit vor der Einblendung"},
     {"EditDissolve", "&Ein- bzw. Ausblendzeit:", "Ein- bzw. Ausblendzeit"},
     TLightFunctionExtra::SpecialTimer,
     {"EditTimerFadeIn", "&Standzeit der Einblendung:", "Standzeit der Einblendung"},
     {"EditTimerAfterFadeIn", "Standzeit &nach der Einblendung:", "Standzeit nach der Einblendung"},
     true},
    {TLightFunctionForm::Freeze, "FormLightFunctionFreezeParams", "Parameter: Einfrieren",
     "ImageLightFunctionFreeze", QSize(522, 497),
     {"EditTimerBeforeFreeze", "Standzeit &vor dem Einfrieren:", "Standzeit vor dem Einfrieren"},
     {"EditDissolve", "Summe der &Überblendzeiten:", "Summe der Überblendzeiten"},
     TLightFunctionExtra::SpecialTimer,
     {"EditTimerFreeze", "Standzeit des &Einfrierens:", "Standzeit des Einfrierens"},
     {"EditTimerAfterFreeze", "Standzeit &nach dem Einfrieren:", "Standzeit nach dem Einfrieren"},
     true},
    {TLightFunctionForm::BlinkFlash, "FormLightFunctionBlinkFlashParams", "Parameter: Blinken",
     "ImageLightFunctionBlinkFlash", QSize(522, 497),
     {"EditTimerBeforeBlinkFlash", "Standzeit &vor dem Blinken:", "Standzeit vor dem Blinken"},
     {"EditDissolve", "&Ein- bzw. Ausblendzeit:", "Ein- bzw. Ausblendzeit"},
     TLightFunctionExtra::Counter,
     {"EditCounter", "&Zahl der Blink-Vorgänge:", "Zahl der Blinkvorgänge"},
     {"EditTimerAfterBlinkFlash", "Standzeit &nach dem Blinken:", "Standzeit nach dem Blinken"},
     true},
    {TLightFunctionForm::Swing, "FormLightFunctionSwingParams", "Parameter: Schaukeln",
     "ImageLightFunctionSwing", QSize(522, 538),
     {"EditTimerBeforeSwing", "Standzeit &vor dem Schaukeln:", "Standzeit vor dem Schaukeln"},
     {"EditDissolve", "&Auf- bzw. Abblendzeit:", "Auf- bzw. Abblendzeit"},
     TLightFunctionExtra::Counter,
     {"EditCounter", "&Zahl der Schaukel-Vorgänge:", "Zahl der Schaukel-Vorgänge"},
     {"EditTimerAfterSwing", "Standzeit &nach dem Schaukeln:", "Standzeit nach dem Schaukeln"},
     false},
    {TLightFunctionForm::FadeOutIn, "FormLightFunctionFadeOutInParams", "Parameter: Aus-/Einblenden",
     "ImageLightFunctionFadeOutIn", QSize(522, 432), {},
     {"EditDissolve", "&Aus-/Einblendzeit:", "Aus-/Einblendzeit"}, TLightFunctionExtra::None, {},
     {"EditTimer", "&Standzeit:", "Standzeit"}, true},
};

QString Picture(const char* name) { return QStringLiteral("LightFunctions/") + QLatin1String(name) + QStringLiteral(".bmp"); }

// The rule told to the user here is the one the code keeps: loading shows a time of 0.0 as a
// checked pause, and OK derives the pause from the time.
const char* const ManualAdvance = "Timer-Zeit = 0,0 sec bedeutet manuelle Weiterschaltung";

bool HasBeforeStep(TLightFunctionForm form) { return LightFunctionMember(form).Before.Present(); }

} // namespace

const char* const CutCheckBoxHint = "Cut (Harte Überblendung)";
const char* const PauseCheckBoxHint = "Pause (Manuelle Weiterschaltung)";
// The limit stands in this text as a fixed number, while LightFunctionOk tests against MaxProgNo;
// a change of one needs a change of the other.
const char* const SecondStepBeyondMaxProgNoMessage =
    "Der zusätzliche Programm-Schritt kann nicht eingefügt werden,\nda die maximale "
    "Programm-Nummer 1000 erreicht ist!";

// Eight codes share six forms: 3 and 4 open the same window, as do 6 and 7, and the loading tells
// them apart again by the code. Any other code gives no form, so a caller has to test the result
// before asking for a member.
std::optional<TLightFunctionForm> LightFunctionFormOf(int code)
{
    switch (code) {
    case 0: return TLightFunctionForm::Normal;
    case 1: return TLightFunctionForm::FadeIn;
    case 2: return TLightFunctionForm::Freeze;
    case 3:
    case 4: return TLightFunctionForm::BlinkFlash;
    case 5: return TLightFunctionForm::Swing;
    case 6:
    case 7: return TLightFunctionForm::FadeOutIn;
    default: return std::nullopt;
    }
}

const TLightFunctionMember& LightFunctionMember(TLightFunctionForm form)
{
    // The form is used as an index as it comes, so it must be one of the enum's values.
    return Members[int(form)];
}

// ---- loading ---------------------------------------------------------------------------------

bool RecognizeSwingSecondStep(int progNo, int stepCount, int magNo, int slideNo, int nextMagNo,
                              int nextSlideNo, double timer)
{
    // The pair carries no mark of its own and is known by its values: the next step shows the same
    // slide and this one stands for exactly 0.1 s. Step 5 of 9 with timer 0.1 and the same slide
    // on step 6 qualifies; with timer 0.2, or as the last step, it does not. The comparison is
    // exact, so this number has to stay equal to the one AppendSecondStep and LightFunctionOk
    // write.
    return progNo < stepCount && nextMagNo == magNo && nextSlideNo == slideNo && timer == 0.1;
}

TLightFunctionStep ReadLightFunctionStep(TShowTables& tables, int progNo)
{
    TLightFunctionStep s;
    const int n = progNo;
    s.ProgNo = n;
    s.Code = tables.GetLightFunction(n);
    s.NullRow = tables.IsNullRow(n);
    // The sync point belongs to the step after this one, and one on either track is enough: this
    // step then ends by waiting for the audio, not for the user.
    s.SyncPointFollows = tables.HasAudioSyncPoint(n + 1, 0) || tables.HasAudioSyncPoint(n + 1, 1);
    s.InFadeInSequence = tables.IsInFadeInSequence(n);
    s.TimerBefore = tables.GetTimer(n - 1);
    s.Dissolve = tables.GetDissolve(n);
    s.SpecialTimer = tables.GetSpecialTimer(n);
    s.Counter = tables.GetCounter(n);
    s.Timer = tables.GetTimer(n);
    s.Cut = tables.GetCut(n);
    s.Pause = tables.GetPause(n);
    s.StepCount = tables.TableTimeline.RecordCount();
    s.MagNo = tables.GetMagNoOfProgNo(n);
    s.SlideNo = tables.GetSlideNoOfProgNo(n);
    // The last step has no successor to read; the Next fields then keep their defaults, and
    // RecognizeSwingSecondStep rules out a second step by the step count.
    if (n < s.StepCount) {
        s.NextMagNo = tables.GetMagNoOfProgNo(n + 1);
        s.NextSlideNo = tables.GetSlideNoOfProgNo(n + 1);
        s.NextTimer = tables.GetTimer(n + 1);
    }
    // Recognised once, here, and kept in the snapshot, so that the loading, the undo scope and the
    // writing on OK decide from the same answer.
    s.HadSecondStep = s.Code == 5 && RecognizeSwingSecondStep(n, s.StepCount, s.MagNo, s.SlideNo, s.NextMagNo,
                                                              s.NextSlideNo, s.Timer);
    return s;
}

QString SwingPicture(bool secondStep)
{
    return Picture(secondStep ? "LightFunctionSwingWithChange" : "LightFunctionSwing");
}

QString SwingHint(bool secondStep)
{
    // The warning about the additional step comes with the second step, so the hint has to be
    // fetched anew when that choice changes.
    QString hint = T("Standzeiten vor/nach dem Schaukeln:\n") + T(ManualAdvance) +
                   T(",\nKleine Dissolve-Zeit bedeutet schnelles Auf-/Abblenden");
    if (secondStep)
        hint += T("\nAchtung: es wird ein zusätzlicher Programm-Schritt erzeugt!");
    return hint;
}

TLightFunctionLoad LoadLightFunctionWindow(TLightFunctionForm form, const TLightFunctionStep& step,
                                           const TDefaultValues& settings)
{
    const TLightFunctionMember& member = LightFunctionMember(form);
    TLightFunctionLoad l;
    // Fade-in, freeze and swing keep this caption. The Normal form replaces it in each case, the
    // forms that serve two codes when the step's code is one of theirs.
    l.Caption = T(member.DesignCaption);
    switch (form) {
    case TLightFunctionForm::Normal:
        l.Caption = T(step.NullRow ? "Abblendung" : "Normale Überblendung");
        l.Picture = Picture(step.NullRow ? "LightFunctionFadeOut" : "LightFunctionNormal");
        l.Hint = step.NullRow ? T("Überblendzeit = Abblendzeit des vorhergehenden Dias")
                              : T("Standzeit: ") + T(ManualAdvance);
        break;
    case TLightFunctionForm::FadeIn:
        l.Picture = Picture(step.InFadeInSequence ? "LightFunctionFadeInMore" : "LightFunctionFadeIn");
        l.Hint = T("Standzeiten vor/nach der Einblendung:\n") + T(ManualAdvance);
        // Within a sequence of fade-ins the picture changes and the advice on MinTimer is left
        // out.
        if (!step.InFadeInSequence)
            l.Hint += T(",\nTimer-Zeit < ") + PlainNumber(settings.MinTimer) +
                      T(" sec bedeutet schnellstmögliche Abfolge mehrerer Einblendungen");
        break;
    case TLightFunctionForm::Freeze:
        l.Picture = Picture("LightFunctionFreeze");
        l.Hint = T("Standzeiten vor/nach dem Einfrieren:\n") + T(ManualAdvance);
        break;
    case TLightFunctionForm::BlinkFlash:
        // One window serves both codes, so the wording follows the step's code. For another code
        // the labels stay unset and the design caption remains.
        if (step.Code == 3 || step.Code == 4) {
            const bool blink = step.Code == 3;
            const QString verb = blink ? T("Blinken") : T("Flashen");
            l.Caption = T("Parameter: ") + verb;
            l.Picture = Picture(blink ? "LightFunctionBlink" : "LightFunctionFlash");
            l.Hint = T("Standzeiten vor/nach dem ") + verb + T(":\n") + T(ManualAdvance) +
                     T(",\nKleine Dissolve-Zeit bedeutet schnelles Ein-/Ausblenden");
            l.BeforeLabel = T("Standzeit vor dem ") + verb + u':';
            l.ExtraLabel = blink ? T("Zahl der Blink-Vorgänge:") : T("Zahl der Flash-Vorgänge:");
            l.AfterLabel = T("Standzeit nach dem ") + verb + u':';
        }
        break;
    case TLightFunctionForm::Swing:
        // The step's own state sets the choice at first; the picture, the hint and the After value
        // below follow from it.
        l.SecondStep = step.HadSecondStep;
        l.Picture = SwingPicture(l.SecondStep);
        l.Hint = SwingHint(l.SecondStep);
        break;
    case TLightFunctionForm::FadeOutIn:
        if (step.Code == 6 || step.Code == 7) {
            l.Caption = T(step.Code == 6 ? "Parameter: Aus-/Einblenden" : "Parameter: Aus-/Einblenden mit Pause");
            l.Picture = Picture(step.Code == 6 ? "LightFunctionFadeOutIn" : "LightFunctionFadeOutInPause");
        }
        l.Hint = T("Standzeit: ") + T(ManualAdvance);
        break;
    }

    l.Before = step.TimerBefore;
    l.Dissolve = step.Dissolve;
    // A dissolve at the minimum counts as a cut, and its field is locked. If MinDissolve were 0.1,
    // a step with 2.5 would open with the field enabled and the box clear, one with 0.1 with the
    // field locked and the box checked.
    l.DissolveEnabled = step.Dissolve > settings.MinDissolve;
    l.Cut = step.Dissolve == settings.MinDissolve;
    // Forms without an extra number also receive the counter here; it has no effect on the tables,
    // since OK writes the extra by the member's kind.
    l.Extra = member.ExtraKind == TLightFunctionExtra::SpecialTimer ? step.SpecialTimer : step.Counter;
    // With a second step, the time after the swing is stored there, because the swing step itself
    // holds only the 0.1 s before the change. A swing with timer 0.1 followed by a step with 4.0
    // therefore shows 4.0.
    l.After = l.SecondStep ? step.NextTimer : step.Timer;
    l.AfterEnabled = l.After > 0.0;
    l.PauseCaption = step.SyncPointFollows ? T("Audio-Sync-&Pause") : T("&Pause");
    // Taken from the time shown and not from step.Pause, so that the box and the field agree when
    // the window opens.
    l.PauseChecked = l.After == 0.0;
    // With a sync point on the next step the audio decides when the run goes on, so the box is
    // shown under its other caption but cannot be changed.
    l.PauseEnabled = !step.NullRow && !step.SyncPointFollows;
    if (form == TLightFunctionForm::Normal && step.NullRow) {
        // A null row's standing time is no part of this window.
        l.AfterEmpty = true;
        l.AfterEnabled = false;
        l.PauseChecked = false;
        l.PauseEnabled = false;
    }
    // These two forms have no field for the step before, so the focus goes to the first field that
    // is enabled: a cut with a standing time of 4.0 starts in After, a cut with a pause has no
    // field left to take it. The other forms start with the time before the effect.
    if (form == TLightFunctionForm::Normal || form == TLightFunctionForm::FadeOutIn)
        l.Focus = l.DissolveEnabled ? TLightFunctionFocus::Dissolve
                  : l.AfterEnabled  ? TLightFunctionFocus::After
                                    : TLightFunctionFocus::None;
    else
        l.Focus = TLightFunctionFocus::Before;
    return l;
}

// ---- the Cut and Pause boxes -----------------------------------------------------------------

TLightFunctionFieldFill CutBoxFill(bool checked, const TDefaultValues& settings)
{
    // Unchecking puts in the dissolve from the settings, not the value the field had before the
    // box was checked. The flag is true for an unchecked box, in line with DissolveEnabled on
    // loading.
    return {PlainNumber(checked ? settings.MinDissolve : settings.Dissolve), !checked};
}

TLightFunctionFieldFill PauseBoxFill(bool checked, const TDefaultValues& settings)
{
    // Works like CutBoxFill for the standing time: checking writes the zero that stands for manual
    // advance, unchecking the timer from the settings.
    return {checked ? QStringLiteral("0,0") : PlainNumber(settings.Timer), !checked};
}

// ---- type-2 checks ---------------------------------------------------------------------------

std::optional<double> CheckDissolveType2(const TDefaultValues& settings, double seconds)
{
    // An empty result means the value can stay; a number is the replacement the window should take
    // over. Projector types other than 2 accept any value here.
    if (settings.ProjectorType != 2 || IsDissolvePossibleType2(seconds))
        return std::nullopt;
    MessageDlgEx(T(DissolveType2Message), mtInformation, mbOK);
    return RoundDissolveType2(seconds);
}

std::optional<int> CheckSpecialTimerType2(const TDefaultValues& settings, int seconds)
{
    // The same contract as CheckDissolveType2, in whole seconds: empty for accepted, otherwise the
    // rounded value after the message.
    if (settings.ProjectorType != 2 || IsSpecialTimerPossibleType2(seconds))
        return std::nullopt;
    MessageDlgEx(T(SpecialTimerType2Message), mtError, mbOK);
    return RoundSpecialTimerType2(seconds);
}

// ---- OK --------------------------------------------------------------------------------------

TUndoInfo LightFunctionUndoRecord(TLightFunctionForm form, const TLightFunctionStep& step, bool secondStep)
{
    // Inserting or deleting the second step shifts the program numbers of the steps behind it, so
    // single rows would not cover the change. Keeping an existing second step falls under this
    // scope too, since its row is written as well.
    if (form == TLightFunctionForm::Swing && (secondStep || step.HadSecondStep))
        return TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::WholeTable);
    // Without a time before the effect, OK writes to this one step.
    if (!HasBeforeStep(form))
        return TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::CurrentRow);
    // The record lists the rows OK may write: for step 7 these are 7 and 6.
    TUndoInfo record = TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::ListedRows);
    record.ProgStepRows.Append(step.ProgNo, 1);
    // Step 1 has no step before it.
    if (step.ProgNo > 1)
        record.ProgStepRows.Append(step.ProgNo - 1, 1);
    return record;
}

namespace {

// Field writes of a step, each only when the value differs, posted once at the end. They go
// through the Hidden twin: with the table handlers detached nothing else runs, and the visible
// fields' read-only flags (the program number's, the grid's per-row flags) are the grid's.
class TStepWriter {
public:
    // The writer edits the row the table stands on. The caller has to set the record first and
    // must not move it before Finish.
    explicit TStepWriter(TSQLMemTable& table) : table_(table) {}
    // Finish clears editing_, so the explicit call in LightFunctionOk and this one together post
    // once; a scope left early still gets its post.
    ~TStepWriter() { Finish(); }

    bool Changed() const { return changed_; }

    void Set(const char* field, const QVariant& value)
    {
        TField& f = table_.FieldByName(QLatin1String(field));
        // A null field is written even if the new value looks like its default; SetUnlessEqual is
        // the filter for that case.
        if (!f.IsNull() && f.Value() == value)
            return;
        // The edit opens at the first real difference, so a step without changes is neither edited
        // nor posted.
        if (!editing_) {
            table_.Edit();
            editing_ = true;
        }
        f.SetValue(value);
        changed_ = true;
    }
    // A value compared with what the show's accessor gives (a null field reads as its setting).
    void SetUnlessEqual(const char* field, const QVariant& value, const QVariant& current)
    {
        // A null field whose setting equals the entry stays null and goes on reading as the
        // setting.
        if (current == value)
            return;
        Set(field, value);
    }
    void Finish()
    {
        if (editing_)
            table_.Post();
        editing_ = false;
    }

private:
    TSQLMemTable& table_;
    bool editing_ = false;
    bool changed_ = false;
};

// The second step goes again: the visible timeline stands on the swing step.
void DeleteSecondStep(TShowTables& tables, int n, double after)
{
    TSQLMemTable& t = tables.TableTimelineHidden;
    t.SetRecNo(n + 1);
    t.Delete();
    // The rows behind the deleted one still carry their old numbers, so the renumbering has to
    // come after the delete.
    tables.RenumberProgNos();
    t.SetRecNo(n);
    t.Edit();
    // The time entered for after the swing returns to the swing step and replaces its 0.1 s. With
    // steps 5 (0.1) and 6 (4.0) and an entry of 4.0, step 6 goes and step 5 stands for 4.0 again.
    t.FieldByName(QStringLiteral("Timer")).SetValue(after);
    t.FieldByName(QStringLiteral("Pause")).SetValue(after == 0.0);
    t.Post();
    tables.GotoProgStep(n, true, false);
}

} // namespace

// Gives the swing a following step with the same slide, which takes over the standing time after
// the swing. It reads the swing step's values, frees the next program number, appends the new row
// under that number and finally cuts the swing step's own time to 0.1 s. It writes through the
// hidden table without an undo record of its own, so it relies on the frame and the handler
// bracket LightFunctionOk has opened.
void AppendSecondStep(TTableRules& rules, const TLightFunctionStep& step, double after)
{
    TShowTables& tables = rules.Tables;
    const TDefaultValues& d = tables.Settings;
    TSQLMemTable& t = tables.TableTimelineHidden;
    const int n = step.ProgNo;
    auto field = [&t](const char* name) -> TField& { return t.FieldByName(QLatin1String(name)); };

    // The swing step's values the second step takes over.
    t.SetRecNo(n);
    // Read before the record moves: from the renumbering on, the table no longer stands on the
    // swing step.
    const QVariant slideFormat = field("SlideFormat").Value();
    const QVariant brightness = field("Brightness").Value();
    const QVariant mechFunction = field("MechFunction").Value();
    const double dissolve = field("Dissolve").AsFloat();
    const QVariant comment = field("SlideComment").Value();

    const int count = t.RecordCount();
    // If the swing is the last step, nothing lies behind it to be renumbered, and the new step
    // takes the number after the last.
    rules.InsertMode = n < count;
    rules.InsertProgNo = rules.InsertMode ? n + 1 : count + 1;
    if (rules.InsertMode) {
        // Raised from the end backwards, so that no two steps ever share a number.
        t.Last();
        // For a swing at step 5 of 9, InsertProgNo is 6: rows 9, 8, 7 and 6 become 10, 9, 8 and 7,
        // and the new row gets the free 6.
        for (int k = count; k >= rules.InsertProgNo; --k) {
            t.Edit();
            field("ProgNo").SetValue(field("ProgNo").AsInteger() + 1);
            t.Post();
            t.Prior();
        }
    }
    t.Append();
    field("ProgNo").SetValue(rules.InsertProgNo);
    field("PositionMarker").SetValue(d.PositionMarker);
    field("MagNo").SetValue(step.MagNo);
    field("SlideNo").SetValue(step.SlideNo);
    field("SlideNoAbs").SetValue(tables.CalcSlideNoAbs(step.MagNo, step.SlideNo));
    field("SlideFormat").SetValue(slideFormat);
    field("Brightness").SetValue(brightness);
    field("MechFunction").SetValue(mechFunction);
    // Code 0 is the normal dissolve, whose form has no extra number; SpecialTimer and Counter
    // therefore stay null below.
    field("LightFunction").SetValue(QStringLiteral("0"));
    // Cut and Pause are derived from the two times, as in LightFunctionOk, so that the new row
    // keeps both conventions from the start.
    field("Cut").SetValue(dissolve == d.MinDissolve);
    field("Dissolve").SetValue(dissolve);
    field("Pause").SetValue(after == 0.0);
    field("Timer").SetValue(after);
    field("SpecialTimer").SetValue(QVariant());
    field("Counter").SetValue(QVariant());
    field("SlideComment").SetValue(comment);
    // The slide's values are copied, the audio is not: on both tracks the new step starts without
    // a file, function or sync point, and takes volume and looping from the settings.
    for (int track = 0; track <= 1; ++track) {
        auto audio = [&t, track](const char* name) -> TField& {
            return t.FieldByName(TShowTables::AudioFieldName(QLatin1String(name), track));
        };
        audio("AudioFileName").SetValue(QVariant());
        audio("AudioAliasName").SetValue(QVariant());
        audio("AudioFunction").SetValue(QStringLiteral("0"));
        audio("AudioDissolve").SetValue(0.0);
        audio("AudioVolume").SetValue(d.AudioVolume);
        audio("AudioStartPos").SetValue(QVariant());
        audio("AudioStopPos").SetValue(QVariant());
        audio("AudioTrackLength").SetValue(QVariant());
        audio("AudioTrackLevel").SetValue(0.0);
        audio("AudioSyncPoint").SetValue(QVariant());
        audio("AudioLooping").SetValue(d.AudioLooping);
    }
    t.Post();

    // The swing step now stands only for the moment the change needs.
    t.SetRecNo(n);
    t.Edit();
    field("Pause").SetValue(false);
    // Together with the equal slide on both steps, this value is what RecognizeSwingSecondStep
    // looks for the next time the step is read.
    field("Timer").SetValue(0.1);
    t.Post();
    tables.GotoProgStep(n, true, false);
}

// Runs in three stages: checks that may stop it, the writes inside the undo frame, and the commit.
// A check that stops it returns without setting Close, with a Correction if a field should take
// another value. The snapshot in step must still describe the tables, because HadSecondStep,
// NullRow and SyncPointFollows are taken from it and not read again.
TLightFunctionOkResult LightFunctionOk(TTableRules& rules, TLightFunctionForm form,
                                       const TLightFunctionStep& step, const TLightFunctionEntry& entry)
{
    TShowTables& tables = rules.Tables;
    const TDefaultValues& d = tables.Settings;
    const TLightFunctionMember& member = LightFunctionMember(form);
    TLightFunctionOkResult result;

    // Checks first; nothing is written when one corrects a field or refuses.
    if (const auto dissolve = CheckDissolveType2(d, entry.Dissolve)) {
        result.Correction = TLightFunctionCorrection{TLightFunctionFieldId::Dissolve, *dissolve};
        return result;
    }
    if (member.ExtraKind == TLightFunctionExtra::SpecialTimer)
        if (const auto special = CheckSpecialTimerType2(d, entry.Extra)) {
            result.Correction = TLightFunctionCorrection{TLightFunctionFieldId::Extra, double(*special)};
            return result;
        }
    const bool swing = form == TLightFunctionForm::Swing;
    // Wish and present state give the case: a new wish inserts, a dropped one deletes. If both are
    // set, the existing second step is only rewritten further down.
    const bool inserting = swing && entry.SecondStep && !step.HadSecondStep;
    const bool deleting = swing && !entry.SecondStep && step.HadSecondStep;
    // Tested before the undo record opens, since the new step would need a program number beyond
    // the last one allowed.
    if (inserting && tables.TableTimeline.RecordCount() >= MaxProgNo) {
        MessageDlgEx(T(SecondStepBeyondMaxProgNoMessage), mtError, mbOK);
        return result;
    }

    const int n = step.ProgNo;
    bool changed = false;
    TEditingFrame frame(rules, 4);
    // Opened before the first write, while the rows it names still hold their old values.
    frame.BeginUndo(LightFunctionUndoRecord(form, step, entry.SecondStep));
    {
        // The inner block ends the bracket before the commit below, so the handlers are detached
        // for the writes alone.
        TTableHandlerBracket bracket(tables, nullptr, false);
        // The step before: its standing time and pause.
        if (member.Before.Present() && n > 1) {
            // Each value is compared before it is written, so that pressing OK without a change
            // leaves changed at false. Step 1 has no step before it and skips this.
            if (entry.Before != tables.GetTimer(n - 1)) {
                tables.SetProgStepField(n - 1, QStringLiteral("Timer"), true, entry.Before);
                changed = true;
            }
            if (tables.GetPause(n - 1) != (entry.Before == 0.0)) {
                tables.SetProgStepField(n - 1, QStringLiteral("Pause"), true, entry.Before == 0.0);
                changed = true;
            }
        }

        tables.GotoProgStep(n, true, false);
        const bool nullRow = step.NullRow;
        // The writer works on the hidden table, which has its own record position; moving the
        // visible timeline above does not replace this line.
        tables.TableTimelineHidden.SetRecNo(n);
        {
            TStepWriter w(tables.TableTimelineHidden);
            w.SetUnlessEqual("Dissolve", entry.Dissolve, tables.GetDissolve(n));
            // Derived from the dissolve time and not from the state of the box, so the flag and
            // the time cannot disagree in the table.
            w.SetUnlessEqual("Cut", entry.Dissolve == d.MinDissolve, tables.GetCut(n));
            if (member.ExtraKind == TLightFunctionExtra::SpecialTimer)
                w.SetUnlessEqual("SpecialTimer", entry.Extra, tables.GetSpecialTimer(n));
            else if (member.ExtraKind == TLightFunctionExtra::Counter)
                w.SetUnlessEqual("Counter", entry.Extra, tables.GetCounter(n));
            // A null row's standing time and pause are no part of the Normal window; the swing's
            // second step decides its own below.
            const bool ownTimer = !(form == TLightFunctionForm::Normal && nullRow) && (!swing || !entry.SecondStep) &&
                                  !deleting;
            // For an insertion or a deletion neither branch writes the timer: AppendSecondStep or
            // DeleteSecondStep does it later, after the row count has changed.
            if (ownTimer) {
                w.SetUnlessEqual("Timer", entry.After, tables.GetTimer(n));
                // A zero time before a sync point is no pause, because the run goes on with the
                // audio there: After 0.0 gives Pause true without a sync point and false with one.
                const bool pause = entry.After == 0.0 && !step.SyncPointFollows;
                w.SetUnlessEqual("Pause", pause, tables.GetPause(n));
            } else if (swing && entry.SecondStep && step.HadSecondStep) {
                // The swing step keeps the moment its change needs.
                w.SetUnlessEqual("Pause", false, tables.GetPause(n));
                w.SetUnlessEqual("Timer", 0.1, tables.GetTimer(n));
            }
            // Posted here because the code below may move the hidden table to other rows, and the
            // edit on step n must be closed by then.
            w.Finish();
            changed |= w.Changed();
        }

        // The swing keeps its second step, so the time after the swing goes to step n + 1, with
        // the pause derived from it as usual.
        if (swing && entry.SecondStep && step.HadSecondStep) {
            if (entry.After != tables.GetTimer(n + 1)) {
                tables.SetProgStepField(n + 1, QStringLiteral("Timer"), true, entry.After);
                changed = true;
            }
            if (tables.GetPause(n + 1) != (entry.After == 0.0)) {
                tables.SetProgStepField(n + 1, QStringLiteral("Pause"), true, entry.After == 0.0);
                changed = true;
            }
        } else if (inserting || deleting) {
            if (inserting)
                AppendSecondStep(rules, step, entry.After);
            else
                DeleteSecondStep(tables, n, entry.After);
            changed = true;
            rules.View->UpdateGridFooters(4, true);
        }
    }
    if (changed)
        frame.Commit();
    // The window also closes if nothing differed; Changed tells the caller which of the two
    // happened.
    result.Close = true;
    result.Changed = changed;
    return result;
}

// ---- placement -------------------------------------------------------------------------------

QPoint LightFunctionWindowPosition(const QRect& monitor, const QSize& window, const std::optional<QRect>& graph)
{
    const double W = monitor.width(), H = monitor.height();
    const double w = window.width(), h = window.height();
    const int left = int((W - w) * 0.5);
    // Over a graph, the window starts at 60 % of the graph's height but no lower than lets it end
    // at the monitor's foot. With the graph at 100 and 500 high, that is 400; on a monitor 768
    // high, a window of 432 stops at 336. Without a graph it is centred.
    const int top = graph ? int(std::min(graph->top() + graph->height() * 0.6, H - h)) : int((H - h) * 0.5);
    return monitor.topLeft() + QPoint(left, top);
}

// ---- the picture window ----------------------------------------------------------------------

std::optional<TLightFunctionPicture> ShowImageOf(int code, bool nullRow)
{
    // Works from the code and the null row alone, so the picture variants for a fade-in sequence
    // or a swing with a second step do not appear here. An unknown code gives no picture.
    switch (code) {
    case 0:
        return nullRow ? TLightFunctionPicture{T("Abblendung"), Picture("LightFunctionFadeOut")}
                       : TLightFunctionPicture{T("Normale Überblendung"), Picture("LightFunctionNormal")};
    case 1: return TLightFunctionPicture{T("Einblenden"), Picture("LightFunctionFadeIn")};
    case 2: return TLightFunctionPicture{T("Einfrieren"), Picture("LightFunctionFreeze")};
    case 3: return TLightFunctionPicture{T("Blinken"), Picture("LightFunctionBlink")};
    case 4: return TLightFunctionPicture{T("Flashen"), Picture("LightFunctionFlash")};
    case 5: return TLightFunctionPicture{T("Schaukeln"), Picture("LightFunctionSwing")};
    case 6: return TLightFunctionPicture{T("Aus-/Einblenden"), Picture("LightFunctionFadeOutIn")};
    case 7: return TLightFunctionPicture{T("Aus-/Einblenden mit Pause"), Picture("LightFunctionFadeOutInPause")};
    default: return std::nullopt;
    }
}
