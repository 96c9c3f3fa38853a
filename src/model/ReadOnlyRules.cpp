// Read-only rules of the slide and timeline editors.

#include "model/ReadOnlyRules.h"

namespace {

void SetReadOnly(TSQLMemTable& table, const QString& field, bool readOnly)
{
    table.FieldByName(field).ReadOnly = readOnly;
}

// The code is read through the variant, and a null field counts as code 0, the same as a stored 0.
int CodeOf(TSQLMemTable& table, const QString& field)
{
    const QVariant v = table.FieldByName(field).Value();
    return v.isValid() ? v.toInt() : 0;
}

void UpdateSlideFields(TSQLMemTable& t)
{
    const bool occupied = t.FieldByName(QStringLiteral("Occupied")).AsBoolean();
    // Occupied itself stays open at all times, because setting it is what unlocks the other three
    // fields.
    SetReadOnly(t, QStringLiteral("Occupied"), false);
    for (const char* name : {"Used", "SlideFormat", "SlideComment"})
        SetReadOnly(t, QString::fromLatin1(name), !occupied);
}

void UpdateTimelineFields(TShowTables& tables, TSQLMemTable& t, const TReadOnlyState& state)
{
    const bool done = state.TimelineCheckDone;
    const bool shown = state.RemoteControlOpen;
    const int n = t.FieldByName(QStringLiteral("ProgNo")).AsInteger();
    // A closed hidden timeline counts as 0 steps. The test n < steps below then fails first, so no
    // sync point is looked up.
    const int steps = tables.TableTimelineHidden.Active() ? tables.TableTimelineHidden.RecordCount() : 0;
    const bool null = tables.IsNullRow(0);
    const bool pause = t.FieldByName(QStringLiteral("Pause")).AsBoolean();
    const bool cut = t.FieldByName(QStringLiteral("Cut")).AsBoolean();
    // The standing time of a step before a sync point comes from the audio.
    const bool syncTimed = n < steps && t.FieldByName(QStringLiteral("Timer")).AsFloat() == 0 &&
                           !pause &&
                           (tables.GetAudioSyncPoint(n + 1, 0) != 0 ||
                            tables.GetAudioSyncPoint(n + 1, 1) != 0);

    for (const char* name :
         {"PositionMarker", "MagNo", "SlideNo", "Brightness", "MechFunction", "SlideComment"})
        SetReadOnly(t, QString::fromLatin1(name), done);

    const TMagTypeMix mix = tables.MagTypeMix;
    // A step with light function 0 has its light function locked when it is step 1 or when its
    // magazine differs from that of the step before. With mix 10 or 15 a magazine change does not
    // count. The test for n == 1 comes first, so step 1 never looks up a predecessor.
    const bool newLight =
        tables.GetLightFunction(n) == 0 &&
        (n == 1 || (mix != 10 && mix != 15 &&
                    tables.GetMagNoOfProgNo(n - 1) != tables.GetMagNoOfProgNo(n)));
    SetReadOnly(t, QStringLiteral("LightFunction"), done || newLight);
    // Unlike most fields, Cut stays open after the check when the row is a null row; Dissolve
    // below has the same exception.
    SetReadOnly(t, QStringLiteral("Cut"), done && !null);
    SetReadOnly(t, QStringLiteral("Pause"), done || syncTimed);

    for (int track = 0; track <= 1; ++track) {
        auto name = [track](const char* field) {
            return TShowTables::AudioFieldName(QString::fromLatin1(field), track);
        };
        const int a = CodeOf(t, name("AudioFunction"));
        const bool alias = !t.FieldByName(name("AudioAliasName")).AsString().isEmpty();
        SetReadOnly(t, name("AudioFunction"), done);
        // The audio function code decides about dissolve and volume separately: code 1 locks the
        // dissolve but leaves the volume open, code 6 does the reverse, and code 5 leaves both
        // open until the check is done.
        SetReadOnly(t, name("AudioDissolve"), done || (a >= 0 && a <= 4) || a == 11 || a == 12);
        const bool volumeFixed = a == 0 || a == 2 || a == 4 || a == 6 || a == 8 || a == 11 ||
                                 a == 12 || a == 13 || a == 14;
        SetReadOnly(t, name("AudioVolume"), done || volumeFixed);
        // Start, stop and looping need an alias on the track, while the sync point needs a track
        // without one, so the two groups are never open together.
        for (const char* f : {"AudioStartPos", "AudioStopPos", "AudioLooping"})
            SetReadOnly(t, name(f), done || !alias);
        SetReadOnly(t, name("AudioSyncPoint"), done || alias);
    }

    const int c = CodeOf(t, QStringLiteral("LightFunction"));
    // For a code outside 0 to 7, the four fields below keep the flags they had before this call.
    if (c < 0 || c > 7)
        return;
    SetReadOnly(t, QStringLiteral("Dissolve"), (done && !null) || cut || shown);
    // With light function 1 a pause locks the timer only inside a fade-in sequence; with the other
    // codes every pause locks it. A time taken from the audio or an open remote control locks it
    // in both cases.
    const bool timerFixed = c == 1 ? done || (pause && tables.IsInFadeInSequence(n)) || syncTimed || shown
                                   : done || pause || syncTimed || shown;
    SetReadOnly(t, QStringLiteral("Timer"), timerFixed);
    // Locked unless the light function is 1 or 2. For code 2 the open remote-control window does
    // not matter, for code 1 it does.
    bool special = true;
    if (c == 1)
        special = done || shown;
    else if (c == 2)
        special = done;
    SetReadOnly(t, QStringLiteral("SpecialTimer"), special);
    SetReadOnly(t, QStringLiteral("Counter"), (c >= 3 && c <= 5) ? done || shown : true);
}

} // namespace

void UpdateReadOnlyFields(TShowTables& tables, TSQLMemTable& table, const TReadOnlyState& state)
{
    // Tables are told apart by address, so a hidden twin with the same fields is left alone.
    if (&table != &tables.TableSlide && &table != &tables.TableTimeline)
        return;
    if (!table.Active() || table.IsEmpty())
        return;
    if (&table == &tables.TableSlide)
        UpdateSlideFields(table);
    else
        UpdateTimelineFields(tables, table, state);
}

void UpdateUseOnlyLowSlideNosAbs(TShowTables& tables)
{
    // Both early returns leave the stored setting as it was instead of resetting it.
    if (tables.MagTypeMix == 10 || tables.MagTypeMix == 15)
        return;
    TSQLMemTable& mags = tables.TableMagazineHidden;
    if (!mags.Active() || mags.RecordCount() <= 1)
        return;
    // The setting is assigned both ways: a highest number of 100 turns it on, 101 turns it off
    // again.
    tables.Settings.UseOnlyLowSlideNosAbs = tables.HighestSlideNoAbs() <= 100;
}

int FindUsableColumn(const std::vector<TGridColumnSearchState>& columns, int start)
{
    // A negative start begins at column 0, and a start past the end skips the loop and gives -1.
    // If column 0 is hidden and column 1 is a band's parent, a search from 0 returns 2.
    int i = std::max(start, 0);
    while (i < int(columns.size()) && (!columns[size_t(i)].Visible || columns[size_t(i)].Expandable))
        ++i;
    return i < int(columns.size()) ? i : -1;
}
