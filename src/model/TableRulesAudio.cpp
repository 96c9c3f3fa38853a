// The field rules of a program step's two audio tracks: function, fade time, volume, start and
// stop positions, sync point and looping.

#include "model/TableRules.h"

#include "model/CodeTables.h"
#include "model/RuleHelpers.h"

#include "app/MessageDlg.h"
#include "app/Numbers.h"

namespace {

using namespace RuleHelpers;


// The track of a field: 0 without suffix, 1 with "_1".
int TrackOf(const TField& field) { return field.FieldName().endsWith(QStringLiteral("_1")) ? 1 : 0; }

// A time as stored; an empty field is 00:00:00.
double TimeOf(const QVariant& v) { return v.isValid() ? v.toDouble() : 0.0; }
// A time to store: 00:00:00 leaves the field empty.
QVariant StoredTime(double time) { return time > 0.0 ? QVariant(time) : QVariant(); }

// Puts one value into the row under the cursor and posts it at once. Edit is called only from
// browse state, so a record that is already being edited keeps its pending changes, and the Post
// stores them together with this value.
void Assign(TSQLMemTable& t, const QString& field, const QVariant& value)
{
    if (t.State() == dsBrowse)
        t.Edit();
    WriteField(t.FieldByName(field), value);
    t.Post();
}

} // namespace

// Registers every rule twice, once per track, which makes 14 entries for the 7 fields. Both tracks
// run the same method, which finds its track again from the field name through TrackOf, so the
// names built here must keep the "_1" suffix for track 1.
void TTableRules::InstallAudioRules(TTableHandlers& timeline)
{
    using TRule = void (TTableRules::*)(TField&);
    const std::pair<const char*, TRule> rules[] = {
        {"AudioFunction", &TTableRules::TableTimelineAudioFunctionChange},
        {"AudioDissolve", &TTableRules::TableTimelineAudioDissolveChange},
        {"AudioVolume", &TTableRules::TableTimelineAudioVolumeChange},
        {"AudioStartPos", &TTableRules::TableTimelineAudioStartPosChange},
        {"AudioStopPos", &TTableRules::TableTimelineAudioStopPosChange},
        {"AudioSyncPoint", &TTableRules::TableTimelineAudioSyncPointChange},
        {"AudioLooping", &TTableRules::TableTimelineAudioLoopingChange},
    };
    // The rule pointer is copied into each lambda because the array ends with this function while
    // the handlers live on. They also hold this object, which must outlive them.
    for (const auto& [name, rule] : rules)
        for (int track : {0, 1})
            timeline.FieldRules[TShowTables::AudioFieldName(F(name), track)] =
                [this, rule = rule](TField& field) { (this->*rule)(field); };
}

void TTableRules::TableTimelineAudioDissolveChange(TField& sender) { PlainRule(sender, false); }
void TTableRules::TableTimelineAudioVolumeChange(TField& sender) { PlainRule(sender, false); }
void TTableRules::TableTimelineAudioLoopingChange(TField& sender) { PlainRule(sender, false); }

// A new function code resets the fade time and volume of the same track. The same code entered
// again leaves both alone, so a volume set by hand survives.
void TTableRules::TableTimelineAudioFunctionChange(TField& sender)
{
    TRuleFrame frame(*this, 4);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableTimeline;
    const int track = TrackOf(sender);
    const QVariant old = OldStepValue(sender.FieldName());
    const int code = Code(sender.Value());
    if (code != Code(old)) {
        Tables.PostEditedRecord(t);
        {
            TTableHandlerBracket bracket(Tables, &t, true);
            // The fade time starts as the step's own Dissolve when the function fades: with
            // Dissolve 2.5, AudioDissolve becomes 2.5. For a function without fade time it becomes
            // 0.
            const double fade = AudioFunctionHasFadeTime(code)
                                    ? t.FieldByName(F("Dissolve")).AsFloat()
                                    : 0.0;
            if (t.State() == dsBrowse)
                t.Edit();
            t.FieldByName(TShowTables::AudioFieldName(F("AudioDissolve"), track)).SetValue(fade);
            t.FieldByName(TShowTables::AudioFieldName(F("AudioVolume"), track)).SetValue(100);
            t.Post();
        }
        frame.Accept();
    } else {
        // The code the step already has: its fade time and volume stay as they are.
        frame.Unchanged(t);
    }
    frame.Leave();
    // Advice only: the code is kept whatever the user answers. It is given for a repeated code
    // too, but not for a track whose alias name is empty, nor for codes 1 and 5.
    const QVariant alias =
        t.FieldByName(TShowTables::AudioFieldName(F("AudioAliasName"), track)).Value();
    if (alias.isValid() && !alias.toString().isEmpty() && code != 1 && code != 5)
        MessageDlgEx(Text("Die gewählte Audio-Funktion ist an dieser Stelle nicht sinnvoll!\n"
                          "Sinnvoll sind nur 'Ton ein' und 'Ton einblenden'."),
                     mtWarning, mbOK);
}

void TTableRules::TableTimelineAudioStartPosChange(TField& sender) { AudioPositionRule(sender, true); }
void TTableRules::TableTimelineAudioStopPosChange(TField& sender) { AudioPositionRule(sender, false); }

// Keeps start <= stop <= track length, where a stop of 0 or an empty stop sets no upper bound for
// the start. With stop 0.002 and length 0.003, a start of 0.0025 is refused because of the stop;
// with the stop empty it is accepted, while 0.004 is refused because of the length. An empty
// length counts as 0, so any position above 0 is then refused.
void TTableRules::AudioPositionRule(TField& sender, bool start)
{
    TRuleFrame frame(*this, 4);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableTimeline;
    const int track = TrackOf(sender);
    // Kept as a variant beside the number, because TimeOf makes an empty field and a stored 0
    // equal and a refusal has to restore the exact one.
    const QVariant oldValue = OldStepValue(sender.FieldName());
    const double old = TimeOf(oldValue);
    const double now = TimeOf(sender.Value());
    // Zero does not take this short way: an entered 00:00:00 may equal the old number and still
    // has to be turned into an empty field below.
    if (now == old && now != 0.0) {
        frame.Unchanged(t);
        return;
    }
    const double length =
        TimeOf(t.FieldByName(TShowTables::AudioFieldName(F("AudioTrackLength"), track)).Value());
    const char* refusal = nullptr;
    if (start) {
        const double stop =
            TimeOf(t.FieldByName(TShowTables::AudioFieldName(F("AudioStopPos"), track)).Value());
        if (stop != 0.0 && now > stop)
            refusal = "Die Audio-Start-Position darf nicht größer als die Audio-Stop-Position sein!";
        else if (now > length)
            refusal = "Die Audio-Start-Position darf nicht größer als die Audio-Track-Länge sein!";
    } else {
        const double startPos =
            TimeOf(t.FieldByName(TShowTables::AudioFieldName(F("AudioStartPos"), track)).Value());
        // Zero clears the stop position, so it is not compared with the start; it cannot exceed
        // the length either and passes both checks.
        if (now != 0.0 && now < startPos)
            refusal = "Die Audio-Stop-Position darf nicht kleiner als die Audio-Start-Position sein!";
        else if (now > length)
            refusal = "Die Audio-Stop-Position darf nicht größer als die Audio-Track-Länge sein!";
    }
    if (refusal) {
        {
            TTableHandlerBracket bracket(Tables, &t, true);
            MessageDlgEx(Text(refusal), mtError, mbOK);
            // Exactly the former value: an empty field stays empty.
            Assign(t, sender.FieldName(), oldValue);
        }
        frame.NothingChanged();
    } else {
        // From here on zero is an empty field. Old 0.0 and new 0.0 therefore differ and are
        // accepted, while old empty and new 0.0 are equal and leave nothing to undo.
        const QVariant stored = StoredTime(now);
        {
            TTableHandlerBracket bracket(Tables, &t, true);
            Assign(t, sender.FieldName(), stored);
        }
        // Also emptying a stored 00:00:00 changes the row and is undoable.
        frame.AcceptIf(stored != oldValue);
    }
}

// The sync point is tied to the Timer of the step before: setting one puts that Timer to 0,
// clearing one gives it a standing time again. The new value is validated first, and a finding
// ends the rule before either row is changed for good.
void TTableRules::TableTimelineAudioSyncPointChange(TField& sender)
{
    TRuleFrame frame(*this, 4);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableTimeline;
    const int track = TrackOf(sender);
    const QVariant oldValue = OldStepValue(sender.FieldName());
    const double old = TimeOf(oldValue);
    const double now = TimeOf(sender.Value());
    const int n = CurrentProgNo();
    // Read now, while the cursor still stands on the edited step; clearing the sync point hands
    // this value to the step before.
    const double timer = t.FieldByName(F("Timer")).AsFloat();

    // Has to come before the validation, whose added lines are taken out again on refusal.
    SyncPointValidator->RememberWarnings();
    const QString findings =
        SyncPointValidator->ValidateAudioSyncPoint(n, track, now);
    if (!findings.isEmpty()) {
        {
            TTableHandlerBracket bracket(Tables, &t, true);
            Assign(t, sender.FieldName(), oldValue);
        }
        frame.NothingChanged();
        // The last two characters of the findings are cut off, so a text that is not empty must
        // have at least two.
        MessageDlgEx(findings.chopped(2), mtError, mbOK);
        // The validator added one line per finding: the report is put back as it was.
        SyncPointValidator->RestoreWarnings();
        frame.LeaveQuietly();
        return;
    }

    const bool changed = now != old;
    // Step n - 1 is listed as well because its Timer may change with the sync point. The snapshot
    // precedes the first write of an accepted value.
    FreshSnapshot(TUndoScope::ListedRows, {n, n - 1});
    if (!changed && now != 0.0) {
        frame.Unchanged(t);
        return;
    }
    // Differs from changed when a stored 0 becomes empty: the number is the same, the row is not.
    // That case is accepted without touching the Timer of the step before.
    bool rowsChanged = false;
    {
        TTableHandlerBracket bracket(Tables, &t, true);
        const QVariant stored = StoredTime(now);
        Assign(t, sender.FieldName(), stored);
        rowsChanged = stored != oldValue;
        // Step 1 has no step before it that could wait for the audio.
        if (changed && now == 0.0)
            RestoreStandingBeforeSyncPoint(n, timer);
    }
    if (changed && now > 0.0 && n > 1) {
        // The step before waits with standing time 0 until the audio reaches the sync point.
        TTableHandlerBracket bracket(Tables, &t, true);
        // Assign writes to the current row, so the cursor goes to the step before and then returns
        // to the edited one.
        Tables.GotoProgStep(n - 1, true, false);
        Assign(t, F("Timer"), 0.0);
        Tables.GotoProgStep(n, true, false);
    }
    frame.AcceptIf(changed || rowsChanged);
}

// Gives step n - 1 the positive time passed in, or the default Timer from the settings: 4 stays 4,
// while 0 takes the default. Returns the time set, or 0 for the first step, where nothing is
// written or shown. The caller must have step n - 1 in its undo record.
double TTableRules::RestoreStandingBeforeSyncPoint(int n, double timer)
{
    if (n <= 1)
        return 0.0;
    const double standing = timer > 0.0 ? timer : Tables.Settings.Timer;
    Tables.SetProgStepField(n - 1, F("Timer"), false, standing);
    MessageDlgEx(QStringLiteral("Die Standzeit des Dias von Programm-Schritt ") + QString::number(n - 1) +
                     QStringLiteral(" wurde\nauf ") + FormatFloat(QStringLiteral("0.##########"), standing) +
                     Text(" sec gesetzt, sie muss ggf. korrigiert werden!"),
                 mtInformation, mbOK);
    return standing;
}

// Clears a sync point outside the field rules, with an undo step of its own over steps n and n -
// 1. Bad arguments or a closed table return false before an undo step is begun.
bool TTableRules::RemoveAudioSyncPoint(int n, int track)
{
    TSQLMemTable& t = Tables.TableTimeline;
    if (!t.Active() || n < 1 || n > Tables.TableTimelineHidden.RecordCount() || (track != 0 && track != 1))
        return false;
    const double timer = Tables.GetTimer(n);
    TUndoInfo info = TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::ListedRows);
    info.ProgStepRows.Append(n, 1);
    if (n > 1)
        info.ProgStepRows.Append(n - 1, 1);
    TUndoStep step(Undo, State, info);
    {
        TTableHandlerBracket bracket(Tables, &t, true);
        // The invalid variant empties the field, the same form that the field rule stores for
        // zero.
        Tables.SetProgStepField(n, TShowTables::AudioFieldName(F("AudioSyncPoint"), track), false, QVariant());
        RestoreStandingBeforeSyncPoint(n, timer);
    }
    step.Commit();
    View->UpdateGridFooters(4, true);
    View->UpdateActionStates(true);
    return true;
}
