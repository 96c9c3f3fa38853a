/*
 * Decides what the properties dialog may offer for an audio function and writes its confirmation
 * to the timeline tables. The range functions only read: they find how far a function may move,
 * which steps an audio track spans and whether the other track is taken there.
 * ApplyAudioProperties checks everything first, then writes a move or a switch, and after that any
 * changed values. Each of these writes is its own undo step, with the field rules detached while
 * the rows are changed.
 */
#include "audio/AudioProperties.h"

#include "model/CodeTables.h"

namespace {

QString Field(const char* name, int track) { return TShowTables::AudioFieldName(QString::fromLatin1(name), track); }

// The fields of the file that starts at a step.
constexpr const char* FileFields[] = {"AudioFileName",    "AudioAliasName",  "AudioStartPos",  "AudioStopPos",
                                      "AudioTrackLength", "AudioTrackLevel", "AudioSyncPoint", "AudioLooping"};

int StepCountOf(TShowTables& tables) { return tables.TableTimelineHidden.RecordCount(); }

// A file field's value on a step without a file: empty names and times, level 0, no looping.
QVariant EmptyFileValue(const QString& name)
{
    // The names arrive as listed in FileFields, without a track. Whatever is neither level nor
    // looping gets an invalid QVariant, which the switch code below reads as no sync point.
    if (name.startsWith(QStringLiteral("AudioTrackLevel")))
        return 0.0;
    if (name.startsWith(QStringLiteral("AudioLooping")))
        return false;
    return QVariant();
}

void WriteFunction(TShowTables& t, int n, int track, int code, double dissolve, int volume)
{
    // The code is stored as text, while fade time and volume stay numbers.
    t.SetProgStepField(n, Field("AudioFunction", track), true, QString::number(code));
    t.SetProgStepField(n, Field("AudioDissolve", track), true, dissolve);
    t.SetProgStepField(n, Field("AudioVolume", track), true, volume);
}

void ResetFunction(TShowTables& t, int n, int track)
{
    // A step without a function holds the defaults from the settings, not zeros, for fade time and
    // volume.
    WriteFunction(t, n, track, 0, t.Settings.AudioDissolve, t.Settings.AudioVolume);
}

// The file fields of step `from` on track `fromTrack` go to step `to` on `toTrack`; `from` keeps
// an empty file.
void MoveFile(TShowTables& t, int from, int fromTrack, int to, int toTrack)
{
    // Source and target must differ in step or track. All values are copied before the first is
    // cleared, so with the same place for both the second loop would wipe the file.
    TSQLMemTable& h = t.TableTimelineHidden;
    for (const char* name : FileFields) {
        const QVariant value = h.Lookup(QStringLiteral("ProgNo"), from, Field(name, fromTrack));
        t.SetProgStepField(to, Field(name, toTrack), true, value);
    }
    for (const char* name : FileFields)
        t.SetProgStepField(from, Field(name, fromTrack), true, EmptyFileValue(QString::fromLatin1(name)));
}

TUndoInfo ListedSteps(const std::vector<int>& steps)
{
    TUndoInfo info = TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::ListedRows);
    // One entry for each step, so the rows need not adjoin: a move from 3 to 8 lists just those
    // two.
    for (int n : steps)
        info.ProgStepRows.Append(n, 1);
    return info;
}

} // namespace

TAudioPropertiesControls DecideAudioPropertiesControls(const TAudioPropertiesInput& in)
{
    TAudioPropertiesControls c;
    // A ticked move or switch locks the function, fade time and volume. Each tick also disables
    // the box of the other, so the two are not offered together.
    const bool editing = !in.Move && !in.Switch;
    c.ChannelNumber = in.Plays[0] && in.Plays[1];
    c.AudioFunction = editing;
    c.AudioDissolve = editing && AudioFunctionHasFadeTime(in.Function);
    c.AudioVolume = editing && AudioFunctionHasVolume(in.Function);
    c.MoveAudioFunction = in.Function > 0 && !in.Switch;
    c.ChangeChannel = (in.Plays[0] || in.Plays[1]) && in.SwitchRange && !in.Move;
    c.NewProgNo = in.Move;
    // A disabled edit has to accept 0, since the preset gives fade time 0 to a function that has
    // none.
    c.DissolveMinimum = c.AudioDissolve ? 0.1 : 0.0;
    c.VolumeMinimum = c.AudioVolume ? 1 : 0;
    return c;
}

TAudioPreset AudioFunctionPreset(int code, double stepDissolve)
{
    return {AudioFunctionHasFadeTime(code) ? stepDissolve : 0.0, 100};
}

TStepRange AudioFunctionMoveRange(TShowTables& tables, int n, int track)
{
    const int count = StepCountOf(tables);
    TStepRange r{1, count - 1};
    // Step n itself is not tested, so its own function does not narrow the range. With 10 steps, n
    // = 5 and functions on 3 and 8, the result is 4..7; without neighbours it is 1..9.
    for (int a = n - 1; a >= 1; --a)
        if (tables.HasAudioFunction(a, track)) {
            r.First = a + 1;
            break;
        }
    for (int i = n + 1; i < count; ++i)
        if (tables.HasAudioFunction(i, track)) {
            r.Last = i - 1;
            break;
        }
    return r;
}

std::optional<TStepRange> AudioSwitchRange(TShowTables& tables, int n, int track)
{
    const int count = StepCountOf(tables);
    if (n < 1 || n > count)
        return std::nullopt;
    TStepRange r;
    // Steps count from 1, so 0 in First or Last means not found yet and also ends the loop once a
    // step is set. An ending function on n itself is passed over, because n may be the last step
    // of its track: with a start on 3 and an end on 7, both n = 5 and n = 7 give 3..7.
    for (int s = n; s >= 1 && r.First == 0; --s) {
        const int f = tables.GetAudioFunction(s, track);
        if (IsAudioStartFunction(f))
            r.First = s;
        else if (s < n && IsAudioStopFunction(f))
            return std::nullopt; // the track ended before n
    }
    for (int s = n; s <= count && r.Last == 0; ++s) {
        const int f = tables.GetAudioFunction(s, track);
        if (IsAudioStopFunction(f))
            r.Last = s;
        else if (s > n && (IsAudioStartFunction(f) || tables.HasAudioFile(s, track)))
            return std::nullopt; // another file starts before this one ends
    }
    if (r.First == 0 || r.Last == 0)
        return std::nullopt;
    return r;
}

bool AudioSwitchBlocked(TShowTables& tables, const TStepRange& range, int track)
{
    const int other = 1 - track;
    // The second test catches audio of the other track that began before the range and still plays
    // in it, with no function of its own there.
    for (int s = range.First; s <= range.Last; ++s)
        if (tables.HasAudioFunction(s, other) || tables.FindPlayingAudioFileStep(s, other) > 0)
            return true;
    // The size check comes first so that step Last + 1 exists. A range ending on 6 with an at-end
    // function is blocked when the other track starts on 7.
    return range.Last < StepCountOf(tables) && IsAudioAtEndFunction(tables.GetAudioFunction(range.Last, track)) &&
           IsAudioStartFunction(tables.GetAudioFunction(range.Last + 1, other));
}

QString AudioPropertiesRefusalText(TAudioPropertiesRefusal refusal)
{
    switch (refusal) {
    case TAudioPropertiesRefusal::None:
        return QString();
    case TAudioPropertiesRefusal::MoveToNullRow:
        return QStringLiteral("Die Audio-Funktion kann nicht nach einer Null-Zeile verschoben werden!");
    case TAudioPropertiesRefusal::SwitchOccupied:
        return QString::fromUtf8("Der Wechsel der Audio-Spur ist nicht möglich, da die\nandere Audio-Spur im "
                                 "betreffenden Bereich belegt ist!");
    case TAudioPropertiesRefusal::SwitchWithoutRange:
        return QString::fromUtf8("Der Wechsel der Audio-Spur ist nicht möglich, da der Audio-Track\nan dieser "
                                 "Stelle keinen Anfang oder kein Ende hat!");
    }
    // Reached only by a value outside the enumerators, as each case returns.
    return QString();
}

TAudioPropertiesResult ApplyAudioProperties(TShowTables& tables, TUndoList& undo, TDocumentState& state,
                                            const TAudioPropertiesEdit& e)
{
    TAudioPropertiesResult result;
    const int count = StepCountOf(tables);
    const int track = e.Track, other = 1 - e.Track;
    // An unknown step or track gives the default result: no refusal, no change and SelectStep 0.
    if (e.ProgNo < 1 || e.ProgNo > count || (track != 0 && track != 1))
        return result;
    // A move to the step itself does not count as a move, so a switch or changed values are still
    // handled.
    const bool move = e.Move && e.NewProgNo != e.ProgNo;
    // The bounds are tested before IsNullRow, which is therefore asked only about existing steps;
    // a target outside the timeline gets the same refusal.
    if (move && (e.NewProgNo < 1 || e.NewProgNo > count || tables.IsNullRow(e.NewProgNo))) {
        result.Refusal = TAudioPropertiesRefusal::MoveToNullRow;
        return result;
    }
    TStepRange range;
    if (!move && e.Switch) {
        // The range is fixed before anything is written, because the switch changes the very
        // functions this search reads.
        const std::optional<TStepRange> found = AudioSwitchRange(tables, e.ProgNo, track);
        if (!found) {
            result.Refusal = TAudioPropertiesRefusal::SwitchWithoutRange;
            return result;
        }
        range = *found;
        if (AudioSwitchBlocked(tables, range, track)) {
            result.Refusal = TAudioPropertiesRefusal::SwitchOccupied;
            return result;
        }
    }
    result.SelectStep = move ? e.NewProgNo : e.ProgNo;

    if (move) {
        TUndoStep step(undo, state, ListedSteps({e.ProgNo, e.NewProgNo}));
        {
            // The inner block ends the bracket's life before Commit runs.
            TTableHandlerBracket rulesOff(tables, &tables.TableTimeline, true);
            // The target gets the values from the dialog, not those stored on the old step, so a
            // move needs no separate write of changed values.
            WriteFunction(tables, e.NewProgNo, track, e.Function, e.Dissolve, e.Volume);
            ResetFunction(tables, e.ProgNo, track);
            if (tables.HasAudioFile(e.ProgNo, track))
                MoveFile(tables, e.ProgNo, track, e.NewProgNo, track);
        }
        step.Commit();
        result.Moved = true;
    } else if (e.Switch) {
        std::vector<int> rows;
        for (int s = range.First; s <= range.Last; ++s)
            rows.push_back(s);
        TUndoStep step(undo, state, ListedSteps(rows));
        {
            TTableHandlerBracket rulesOff(tables, &tables.TableTimeline, true);
            TSQLMemTable& h = tables.TableTimelineHidden;
            for (int s = range.First; s <= range.Last; ++s) {
                // The values must be read from the track before ResetFunction overwrites them with
                // the defaults. Steps without a function are copied too, so the other track is
                // rewritten over the whole range.
                WriteFunction(tables, s, other, tables.GetAudioFunction(s, track), tables.GetAudioDissolve(s, track),
                              tables.GetAudioVolume(s, track));
                ResetFunction(tables, s, track);
                // MoveFile already carries the sync point along. With a file on 3 and a sync point
                // on 5, step 3 moves all its file fields and step 5 only that one value.
                if (tables.HasAudioFile(s, track)) {
                    MoveFile(tables, s, track, s, other);
                } else {
                    // A sync point of the track on a later step belongs to the audio that moves:
                    // left behind it would wait for a track that no longer plays there.
                    const QString from = Field("AudioSyncPoint", track);
                    const QVariant sync = h.Lookup(QStringLiteral("ProgNo"), s, from);
                    if (sync.isValid() && sync.toDouble() > 0.0) {
                        tables.SetProgStepField(s, Field("AudioSyncPoint", other), true, sync);
                        tables.SetProgStepField(s, from, true, QVariant());
                    }
                }
            }
        }
        step.Commit();
        result.Switched = true;
        result.Range = range;
    }

    if (e.Changed && !move) {
        // After a switch the values belong to the track the audio went to.
        const int target = result.Switched ? other : track;
        TUndoStep step(undo, state, ListedSteps({e.ProgNo}));
        {
            TTableHandlerBracket rulesOff(tables, &tables.TableTimeline, true);
            WriteFunction(tables, e.ProgNo, target, e.Function, e.Dissolve, e.Volume);
        }
        step.Commit();
        result.ValuesWritten = true;
    }
    return result;
}
