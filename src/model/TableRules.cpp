// The data-set handlers of the three show tables and the field rules of a program step.

#include "model/TableRules.h"

#include "model/RuleHelpers.h"

#include "app/MessageDlg.h"
#include "model/StepRuleValues.h"
#include "model/TimelineSequences.h"

#include <algorithm>

namespace {

using namespace RuleHelpers;


} // namespace

// Reacts to edits in the show tables: it secures undo data, corrects or refuses step values and
// carries a change over to dependent fields. BeforeEdit takes a snapshot before the row changes;
// the changed field's rule then compares the new value with the Undo twin, posts it, and keeps or
// drops the snapshot. Tables.RuleRunning is shared by the rules, so that values written by one
// rule do not start another. Install connects everything, and View must be set before the handlers
// fire.
TTableRules::TTableRules(TShowTables& tables, TUndoList& undo, TDocumentState& state)
    : Tables(tables), Undo(undo), State(state)
{
}

// The handlers capture this object, so it must exist for as long as the tables can call them.
void TTableRules::Install()
{
    TTableHandlers& m = Tables.MagazineHandlers;
    TTableHandlers& s = Tables.SlideHandlers;
    TTableHandlers& t = Tables.TimelineHandlers;
    m.BeforeEdit = [this](TSQLMemTable& x) { TableMagazineBeforeEdit(x); };
    s.BeforeEdit = [this](TSQLMemTable& x) { TableSlideBeforeEdit(x); };
    t.BeforeEdit = [this](TSQLMemTable& x) { TableTimelineBeforeEdit(x); };
    m.AfterEdit = [this](TSQLMemTable& x) { TableMagazineAfterEdit(x); };
    s.AfterEdit = [this](TSQLMemTable& x) { TableSlideAfterEdit(x); };
    t.AfterEdit = [this](TSQLMemTable& x) { TableTimelineAfterEdit(x); };
    m.AfterPost = [this](TSQLMemTable& x) { TableMagazineAfterPost(x); };
    s.AfterPost = [this](TSQLMemTable& x) { TableSlideAfterPost(x); };
    t.AfterPost = [this](TSQLMemTable& x) { TableTimelineAfterPost(x); };
    t.AfterScroll = [this](TSQLMemTable& x) { TableTimelineAfterScroll(x); };

    using TRule = void (TTableRules::*)(TField&);
    const std::pair<const char*, TRule> rules[] = {
        {"PositionMarker", &TTableRules::TableTimelinePositionMarkerChange},
        {"MagNo", &TTableRules::TableTimelineMagNoChange},
        {"SlideNo", &TTableRules::TableTimelineSlideNoChange},
        {"Brightness", &TTableRules::TableTimelineBrightnessChange},
        {"MechFunction", &TTableRules::TableTimelineMechFunctionChange},
        {"LightFunction", &TTableRules::TableTimelineLightFunctionChange},
        {"Cut", &TTableRules::TableTimelineCutChange},
        {"Dissolve", &TTableRules::TableTimelineDissolveChange},
        {"Pause", &TTableRules::TableTimelinePauseChange},
        {"Timer", &TTableRules::TableTimelineTimerChange},
        {"SpecialTimer", &TTableRules::TableTimelineSpecialTimerChange},
        {"Counter", &TTableRules::TableTimelineCounterChange},
        {"SlideComment", &TTableRules::TableTimelineSlideCommentChange},
    };
    // The member pointer is copied into the closure under its own name, because the rules array
    // ends with this method.
    for (const auto& [name, rule] : rules)
        t.FieldRules[F(name)] = [this, rule = rule](TField& field) { (this->*rule)(field); };
    InstallMagazineAndSlotRules();
    InstallAudioRules(t);
    // Comes last, when the handler sets of all three tables are filled.
    Tables.InstallHandlers();
}

// ==== data-set handlers ======================================================================

void TTableRules::BeforeEdit(TSQLMemTable&, int editor)
{
    // The current row of the editor's table; always, undo or not: the rules read the old
    // values from the Undo twins.
    const auto scope = [editor](bool edited) {
        return edited ? TUndoScope::CurrentRow : TUndoScope::None;
    };
    // One of the three scopes becomes CurrentRow, the others None. An editor that is neither
    // magazines nor slides counts as the timeline.
    const bool magazine = editor == ueMagazines, slot = editor == ueSlides;
    Undo.TakeUndoSnapshot(TUndoInfo::Of(TUndoEditor(editor), scope(magazine), scope(slot),
                                        scope(!magazine && !slot)));
}

void TTableRules::TableMagazineBeforeEdit(TSQLMemTable& t) { BeforeEdit(t, ueMagazines); }
void TTableRules::TableSlideBeforeEdit(TSQLMemTable& t) { BeforeEdit(t, ueSlides); }
void TTableRules::TableTimelineBeforeEdit(TSQLMemTable& t) { BeforeEdit(t, ueTimeline); }

// The slide and timeline versions forward to this one, so a change here affects all three tables.
void TTableRules::TableMagazineAfterEdit(TSQLMemTable&)
{
    View->UpdateActionStates(true);
}
void TTableRules::TableSlideAfterEdit(TSQLMemTable& t) { TableMagazineAfterEdit(t); }
void TTableRules::TableTimelineAfterEdit(TSQLMemTable& t) { TableMagazineAfterEdit(t); }

// The other two tables forward here as well, each passing itself, so the view updates the fields
// of the table that was posted.
void TTableRules::TableMagazineAfterPost(TSQLMemTable& t)
{
    View->UpdateReadOnlyFields(t);
}
void TTableRules::TableSlideAfterPost(TSQLMemTable& t) { TableMagazineAfterPost(t); }
void TTableRules::TableTimelineAfterPost(TSQLMemTable& t) { TableMagazineAfterPost(t); }

void TTableRules::TableTimelineAfterScroll(TSQLMemTable& t)
{
    // Without active rules or without a row there is no current step for the view to follow.
    if (!Tables.RulesActive || !t.Active() || t.IsEmpty())
        return;
    View->TimelineScrolled();
}

// Works from its input alone, without tables or view. With 5 steps, step 1 current, none selected,
// the editor active and no check done, FirstPrior is false, NextLast and SelectAllAndShift are
// true, and SelectNoneAndDissolve is false.
TTimelineScrollStates ComputeTimelineScrollStates(const TTimelineScrollInput& in)
{
    TTimelineScrollStates s;
    const bool filled = in.Count > 0;
    const bool editable = filled && in.EditorActive && !in.CheckDone;
    s.FirstPrior = in.Current > 1;
    s.NextLast = in.Current < in.Count;
    // Does not depend on the active editor, unlike the states built on editable. With no steps it
    // is false, since the selection cannot be smaller than 0.
    s.UpDownShiftProgSteps = in.Selected < in.Count && !in.CheckDone;
    s.SelectAllAndShift = editable && in.Selected < in.Count;
    s.SelectNoneAndDissolve = editable && in.Selected > 0;
    s.DeleteGotoSearch = editable;
    s.TogglePositionMarker = !in.CurrentIsNullRow && !in.SimulationActive;
    s.PlayAudio = filled && in.EditorActive && in.PlayerUsable && in.AudioCopyExists &&
                  !in.RemoteControlOpen;
    s.RemoveAudio = editable && (in.Selected > 0 || in.AudioCopyExists);
    // A done check makes editable false and with it SelectNoneAndDissolve; this state is then the
    // one that still allows a selection to be removed.
    s.ClearSelection = in.CheckDone && in.Selected > 0;
    return s;
}

// ==== the frame ==============================================================================

bool TTableRules::Enter()
{
    // Refusing while a rule runs is what keeps a rule's own field writes from starting further
    // rules.
    if (!Tables.RulesActive || Tables.RuleRunning)
        return false;
    Tables.RuleRunning = true;
    return true;
}

// RuleRunning is released last, so a field change caused by the view updates still starts no rule.
// Each successful Enter needs one Leave, or the rules stay off.
void TTableRules::Leave(int footerMask)
{
    View->UpdateGridFooters(footerMask, true);
    View->UpdateActionStates(true);
    Tables.RuleRunning = false;
}

int TTableRules::CurrentProgNo()
{
    return Tables.TableTimeline.FieldByName(F("ProgNo")).AsInteger();
}

// Finds the step by its program number, so the timeline must still stand on the edited step.
// Without an active twin the result is an invalid value, which differs from any valid new value
// and so counts as a change.
QVariant TTableRules::OldStepValue(const QString& field)
{
    TSQLMemTable& undo = Tables.TableTimelineUndo;
    if (!undo.Active())
        return QVariant();
    return undo.Lookup(F("ProgNo"), CurrentProgNo(), field);
}

// Ends a rule that changed something; NothingChanged is its counterpart and leaves neither a
// modified mark nor an undo step.
void TTableRules::Accept()
{
    State.SetDocumentModified(true);
    Undo.PushUndoItem();
}

void TTableRules::NothingChanged() { Undo.DropUndoSnapshot(); }

// Used where a rule writes more than the current step row, and must therefore be called before
// those other rows are written. A magazine number of 0 means that no magazine row is included.
void TTableRules::FreshSnapshot(TUndoScope scope, const std::vector<int>& steps, int magazine)
{
    TUndoInfo info = TUndoInfo::Of(
        ueTimeline, magazine > 0 ? TUndoScope::ListedRows : TUndoScope::None, TUndoScope::None, scope);
    // For other scopes the list of steps is not looked at. With 7 steps, the list 7, 8, 5, 6
    // becomes 7, 5, 6.
    if (scope == TUndoScope::ListedRows) {
        // Each step once; steps that do not exist (0, behind the last) are left out.
        const int count = Tables.TableTimelineHidden.RecordCount();
        std::vector<int> rows;
        for (int n : steps)
            if (n >= 1 && n <= count && std::find(rows.begin(), rows.end(), n) == rows.end())
                rows.push_back(n);
        for (int n : rows)
            info.ProgStepRows.Append(n, 1);
    }
    if (magazine > 0)
        info.MagazineRows.Append(magazine, 1);
    Undo.BeginUndoStep(info);
}

// Writes all values in one edit and posts them. The timeline stays on step n afterwards, so a
// caller that writes to a neighbouring step has to go back itself.
void TTableRules::SetStepValues(int n, const std::vector<std::pair<QString, QVariant>>& values)
{
    TSQLMemTable& t = Tables.TableTimeline;
    if (CurrentProgNo() != n)
        Tables.GotoProgStep(n, true, false);
    // A row already being edited is continued, and its pending values are posted together with
    // these.
    if (t.State() == dsBrowse)
        t.Edit();
    for (const auto& [name, value] : values)
        WriteField(t.FieldByName(name), value);
    t.Post();
}

// ==== plain rules ============================================================================

void TTableRules::PlainRule(TField& sender, bool trimText)
{
    TRuleFrame frame(*this, 4);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableTimeline;
    // Read from the Undo twin, because the field itself already holds the new value when its rule
    // runs.
    const QVariant old = OldStepValue(sender.FieldName());
    const QVariant now = trimText ? Trimmed(sender.Value()) : sender.Value();
    if (now != old) {
        if (now != sender.Value())
            WriteField(sender, now); // our own rule, held off by RuleRunning
        Tables.PostEditedRecord(t);
        frame.Accept();
    } else {
        // Blanks around an unchanged comment are not kept either.
        frame.Unchanged(t);
    }
}

void TTableRules::TableTimelinePositionMarkerChange(TField& sender) { PlainRule(sender, false); }
void TTableRules::TableTimelineCounterChange(TField& sender) { PlainRule(sender, false); }
void TTableRules::TableTimelineSlideCommentChange(TField& sender) { PlainRule(sender, true); }

void TTableRules::TableTimelineMechFunctionChange(TField& sender)
{
    // Repeats the test of Enter, as PlainRule does not tell whether it ran. It has to come first:
    // without it, a value written by another rule would also send the Escape keys.
    if (Tables.RuleRunning || !Tables.RulesActive)
        return;
    PlainRule(sender, false);
    View->PressEscapeTwice();
}

// ==== magazine and slot of a step ============================================================

void TTableRules::SlotRule(TField& sender, bool magazineChanged)
{
    TRuleFrame frame(*this, 4);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableTimeline;
    const QVariant old = OldStepValue(sender.FieldName());
    if (old == sender.Value())
        return;
    const int newMag = t.FieldByName(F("MagNo")).AsInteger();
    const int newSlide = t.FieldByName(F("SlideNo")).AsInteger();
    // Only one of the two numbers has changed, so the old slot is the old value of that number
    // with the present value of the other. Changing magazine 2 to 3 on slide 14 gives old slot
    // 2/14 and new slot 3/14.
    const TSlidePos oldSlot(magazineChanged ? old.toInt() : newMag,
                            magazineChanged ? newSlide : old.toInt());
    const TSlidePos newSlot(newMag, newSlide);

    // The result is a list in the order of the named fields: occupied, format, comment. An invalid
    // result means that the slot does not exist.
    const QVariant slot = Tables.TableSlideHidden.Lookup(
        F("MagNo;SlideNo"), QVariantList{newMag, newSlide}, F("Occupied;SlideFormat;SlideComment"));
    const QVariantList values = slot.toList();
    if (!slot.isValid() || values.size() < 3 || !values[0].toBool()) {
        MessageDlgEx(Text(slot.isValid() ? SlotNotOccupiedMessage : NoSuchSlotMessage), mtError,
                     mbOK);
        // Throws away the edit, so the step goes back to its former slot before the snapshot is
        // dropped.
        t.Cancel();
        frame.NothingChanged();
        return;
    }
    {
        TTableHandlerBracket bracket(Tables, &t, true);
        // One step row is not enough here: the rule also changes the Used fields of two slots and
        // the counts of up to two magazines. The undo step has to begin before any of these are
        // written.
        Undo.BeginUndoStep(TUndoInfo::WholeShow(ueTimeline));
        WriteField(t.FieldByName(F("SlideNoAbs")), Tables.CalcSlideNoAbs(newMag, newSlide));
        WriteField(t.FieldByName(F("SlideFormat")), values[1]);
        WriteField(t.FieldByName(F("SlideComment")), values[2]);
    }
    Tables.PostEditedRecord(t);
    // The step is posted first, so that the search for the old slot meets the new numbers. If
    // steps 4 and 9 both show slot 1/5 and step 4 moves away, the slot stays in use because of
    // step 9.
    Tables.SetSlideField(F("Used"), false, Tables.IsSlideInTimeline(oldSlot.MagNo, oldSlot.SlideNo),
                         oldSlot);
    Tables.SetSlideField(F("Used"), false, true, newSlot);
    // The counts follow once both Used fields are set; within one magazine a single update covers
    // both slots.
    Tables.UpdateUsedCount(oldSlot.MagNo);
    if (newSlot.MagNo != oldSlot.MagNo)
        Tables.UpdateUsedCount(newSlot.MagNo);
    frame.Accept();
}

void TTableRules::TableTimelineMagNoChange(TField& sender) { SlotRule(sender, true); }
void TTableRules::TableTimelineSlideNoChange(TField& sender) { SlotRule(sender, false); }

// ==== values the type-2 projectors round =====================================================

void TTableRules::Type2RoundedRule(TField& sender, bool (*possible)(int), int (*round)(int),
                                   const char* message)
{
    TRuleFrame frame(*this, 4);
    if (!frame)
        return;
    const QVariant old = OldStepValue(sender.FieldName());
    QVariant now = sender.Value();
    if (now != old) {
        // Other projector types keep the value as entered, and a cleared field is not rounded.
        // With an old brightness of 80, an entry of 83 is rounded to 80, so the step is posted but
        // no undo step is kept.
        if (Tables.Settings.ProjectorType == 2 && now.isValid() && !possible(now.toInt())) {
            TTableHandlerBracket bracket(Tables, &Tables.TableTimeline, true);
            MessageDlgEx(Text(message), mtError, mbOK);
            now = round(now.toInt());
            WriteField(sender, now);
        }
        Tables.PostEditedRecord(Tables.TableTimeline);
        // Rounded back onto the old value: nothing changed.
        frame.AcceptIf(now != old);
    }
}

void TTableRules::TableTimelineBrightnessChange(TField& sender)
{
    Type2RoundedRule(sender, IsBrightnessPossibleType2, RoundBrightnessType2,
                     BrightnessType2Message);
}

void TTableRules::TableTimelineSpecialTimerChange(TField& sender)
{
    Type2RoundedRule(sender, IsSpecialTimerPossibleType2, RoundSpecialTimerType2,
                     SpecialTimerType2Message);
}

// Follows the pattern of Type2RoundedRule with fractional seconds, and adds the null row, a step
// with slide number 0, whose dissolve time is also stored in its magazine.
void TTableRules::TableTimelineDissolveChange(TField& sender)
{
    TRuleFrame frame(*this, 4);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableTimeline;
    const QVariant old = OldStepValue(sender.FieldName());
    QVariant now = sender.Value();
    const int n = CurrentProgNo();
    const bool nullRow = t.FieldByName(F("SlideNo")).AsInteger() == 0;
    // Stays 0 for an ordinary step, which has no magazine values to keep in line.
    const int magNo = nullRow ? t.FieldByName(F("MagNo")).AsInteger() : 0;
    // Undo must restore the magazine along with the step, so the snapshot is renewed to include
    // both before either is written.
    if (nullRow)
        FreshSnapshot(TUndoScope::CurrentRow, {n}, magNo);
    if (now != old) {
        // Read before the magazine is overwritten, for the comparison at the end.
        const QVariant oldMagazine =
            Tables.TableMagazineHidden.Lookup(F("MagNo"), magNo, F("NullRowDissolve"));
        if (Tables.Settings.ProjectorType == 2 && now.isValid() &&
            !IsDissolvePossibleType2(now.toDouble())) {
            TTableHandlerBracket bracket(Tables, &t, true);
            MessageDlgEx(Text(DissolveType2Message), mtInformation, mbOK);
            now = RoundDissolveType2(now.toDouble());
            WriteField(sender, now);
        }
        if (nullRow)
            Tables.SetMagazineField(magNo, F("NullRowDissolve"), false, now);
        Tables.PostEditedRecord(t);
        // A value rounded back to the step's old one can still have changed the magazine. With 1.5
        // in the step and 2.0 in the magazine, an entry of 1.3 leaves the step at 1.5 but moves
        // the magazine to 1.5, and that must be undoable.
        frame.AcceptIf(now != old || (nullRow && oldMagazine != now));
    }
}

// ==== values that set other values ===========================================================

void TTableRules::TableTimelineCutChange(TField& sender)
{
    TRuleFrame frame(*this, 4);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableTimeline;
    const bool oldCut = OldStepValue(sender.FieldName()).toBool();
    // Both old values are needed, since this rule sets the dissolve time whenever it runs, even if
    // the cut itself is unchanged.
    const QVariant oldDissolve = OldStepValue(F("Dissolve"));
    const bool cut = sender.AsBoolean();
    const int n = CurrentProgNo();
    const bool nullRow = t.FieldByName(F("SlideNo")).AsInteger() == 0;
    const int magNo = nullRow ? t.FieldByName(F("MagNo")).AsInteger() : 0;
    const QVariant oldMagazine = Tables.TableMagazineHidden.Lookup(
        F("MagNo"), magNo, F("NullRowCut;NullRowDissolve"));
    if (nullRow)
        FreshSnapshot(TUndoScope::CurrentRow, {n}, magNo);
    if (cut != oldCut)
        Tables.PostEditedRecord(t);
    const double dissolve = cut ? Tables.Settings.MinDissolve : Tables.Settings.Dissolve;
    {
        TTableHandlerBracket bracket(Tables, &t, true);
        // Posting a changed cut ended the edit, so a new one is opened; with an unchanged cut the
        // first edit may still be open.
        if (t.State() == dsBrowse)
            t.Edit();
        WriteField(t.FieldByName(F("Dissolve")), dissolve);
        t.Post();
        // Writing Dissolve above does not start the dissolve rule while this one runs, so the
        // magazine's copy has to be updated here.
        if (nullRow) {
            Tables.SetMagazineField(magNo, F("NullRowCut"), false, cut);
            Tables.SetMagazineField(magNo, F("NullRowDissolve"), false, dissolve);
        }
    }
    // Also an unchanged cut may bring the dissolve time (and the magazine's null-row values)
    // in line; that is a change as well and must be undoable.
    const bool changed = cut != oldCut || oldDissolve != QVariant(dissolve) ||
                         (nullRow && oldMagazine != QVariant(QVariantList{cut, dissolve}));
    frame.AcceptIf(changed);
}

void TTableRules::TableTimelinePauseChange(TField& sender)
{
    TRuleFrame frame(*this, 4);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableTimeline;
    const bool oldPause = OldStepValue(sender.FieldName()).toBool();
    const QVariant oldTimer = OldStepValue(F("Timer"));
    const bool pause = sender.AsBoolean();
    if (pause != oldPause)
        Tables.PostEditedRecord(t);
    // The former standing time is not brought back: a timer of 5 becomes 0 with the pause, and
    // removing the pause gives MinTimer. Leaving 0 there would be the combination that the timer
    // rule refuses.
    const double timer = pause ? 0.0 : Tables.Settings.MinTimer;
    {
        TTableHandlerBracket bracket(Tables, &t, true);
        if (t.State() == dsBrowse)
            t.Edit();
        WriteField(t.FieldByName(F("Timer")), timer);
        t.Post();
    }
    // An unchanged pause can still have altered the timer, and that counts as a change too.
    frame.AcceptIf(pause != oldPause || oldTimer != QVariant(timer));
}

void TTableRules::TableTimelineTimerChange(TField& sender)
{
    TRuleFrame frame(*this, 4);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableTimeline;
    const QVariant old = OldStepValue(sender.FieldName());
    const QVariant now = sender.Value();
    const bool pause = t.FieldByName(F("Pause")).AsBoolean();
    if (now != old) {
        bool refused = false;
        {
            TTableHandlerBracket bracket(Tables, &t, true);
            // A cleared timer passes, as does 0 on a step with a pause.
            if (!pause && now.isValid() && now.toDouble() == 0.0) {
                MessageDlgEx(Text(TimerZeroWithoutPauseMessage), mtError, mbOK);
                if (t.State() == dsBrowse)
                    t.Edit();
                // Puts back this one field and posts the row, whereas Cancel would also discard
                // other pending edits of the row.
                WriteField(sender, old);
                t.Post();
                refused = true;
            }
        }
        if (refused) {
            frame.NothingChanged();
        } else {
            Tables.PostEditedRecord(t);
            frame.Accept();
        }
    }
}

// ==== light function =========================================================================

void TTableRules::TableTimelineLightFunctionChange(TField& sender)
{
    TRuleFrame frame(*this, 4);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableTimeline;
    const int n = CurrentProgNo();
    const int m = t.FieldByName(F("MagNo")).AsInteger();
    const QVariant old = OldStepValue(sender.FieldName());
    const int code = Code(sender.Value());
    if (sender.Value() != old) {
        const int count = Tables.TableTimelineHidden.RecordCount();
        int f = 0;
        if (code == 1) {
            // The run as it will be, with the new code on step n.
            f = ::FirstStepOfFadeInSequence(n, count, [this, n](int i) {
                // Step n is answered with code 1 without asking the table, so the search does not
                // depend on the new code being posted.
                return i == n ? TLightFunction(1) : Tables.GetLightFunction(i);
            });
            // Covers the rows that the fade-in branch may write: n, its successor and the first
            // step of the run, f + 1. For the other codes only step n is written, and the snapshot
            // of BeforeEdit is enough.
            FreshSnapshot(TUndoScope::ListedRows, {n, n + 1, f, f + 1});
        }
        const int reference = LightFunctionReferenceStep(code, n, f);
        // Without a reference step there is no magazine to compare; a light function on the first
        // step is refused by LightFunctionRefusal instead.
        const bool fit = n <= 1 || reference < 1 ||
                         LightFunctionMagazinesFit(Tables.MagTypeMix, m,
                                                   Tables.GetMagNoOfProgNo(reference));
        const QString refusal = LightFunctionRefusal(code, n, fit);
        if (!refusal.isEmpty()) {
            // Refused before anything is posted: the step keeps its code and parameters, and
            // neither an undo step nor the modified mark is left behind.
            MessageDlgEx(refusal, mtError, mbOK);
            t.Cancel();
            frame.NothingChanged();
            frame.LeaveQuietly();
            return;
        }
        // The new code is posted before the dependent values, because the fade-in tests below ask
        // the tables about the run and SetStepValues may move to other rows.
        Tables.PostEditedRecord(t);
        {
            TTableHandlerBracket bracket(Tables, &t, true);
            const QVariant null;
            const int minSpecial = Tables.Settings.MinSpecialTimer;
            switch (code) {
            case 1:
                if (Tables.IsInFadeInSequence(n)) {
                    const std::vector<std::pair<QString, QVariant>> fade = {
                        {F("Timer"), 1.0}, {F("Pause"), false}};
                    SetStepValues(n, fade);
                    // Here n is the second fade-in of the run, and the first one, which stood
                    // alone until now, needs the same timing. If step 3 already fades in and step
                    // 4 gets code 1, then f is 2 and step 3 is set as well.
                    if (f + 2 == n) {
                        SetStepValues(f + 1, fade);
                        // SetStepValues left the timeline on the neighbouring step; the user's
                        // step has to be current again.
                        Tables.GotoProgStep(n, true, false);
                    }
                    // A fade-in that follows directly now belongs to the same run. The test
                    // against count keeps the last step from asking for a successor.
                    if (n < count && Tables.GetLightFunction(n + 1) == 1) {
                        SetStepValues(n + 1, fade);
                        Tables.GotoProgStep(n, true, false);
                    }
                }
                SetStepValues(n, {{F("SpecialTimer"), minSpecial}, {F("Counter"), null}});
                break;
            case 2:
                SetStepValues(n, {{F("SpecialTimer"), minSpecial}, {F("Counter"), null}});
                break;
            case 3:
            // Codes 3 and 4 share their values. The dissolve time is written directly, without the
            // dissolve rule.
            case 4:
                SetStepValues(n, {{F("Dissolve"), 0.5}, {F("Counter"), 1}, {F("SpecialTimer"), null}});
                break;
            case 5:
                SetStepValues(n, {{F("SpecialTimer"), null}, {F("Counter"), 1}});
                break;
            // Takes in the normal dissolve, code 0, as well as codes 6 and 7: neither parameter
            // applies, so values left from an earlier effect are cleared.
            default:
                SetStepValues(n, {{F("SpecialTimer"), null}, {F("Counter"), null}});
                break;
            }
        }
        frame.Accept();
        View->SelectNextVisibleColumn(F("LightFunction"));
    }
    // Closed explicitly, so that the rule has ended before the Escape keys are sent. An unchanged
    // code comes through here too, without moving to the next column.
    frame.Leave();
    View->PressEscapeTwice();
}
