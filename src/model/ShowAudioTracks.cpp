// The audio-track queries of the show: which function a step has on a track, where the start,
// stop, pause or resume that governs a step lies, which file plays at a step, and the few
// operations that clear audio fields, refresh stored lengths and levels, and drop null rows.

#include "model/ShowTables.h"

#include "app/MediaFileNames.h"
#include "app/MessageDlg.h"

#include <QFileInfo>
#include <cmath>

namespace {

QVariant NullValue() { return QVariant(); }

} // namespace

// Every track other than 0 gets the suffix. The value 2, which the Has... queries take to mean
// both tracks, must therefore be split into 0 and 1 before a field name is built; passed on as it
// is, it would read the second track.
QString TShowTables::AudioFieldName(const QString& field, int track)
{
    return track == 0 ? field : field + QStringLiteral("_1");
}

// The function is stored as a number in text form. When the lookup gives no value, be it a null
// field or a closed table, the answer is the default from the settings and not 0, so
// HasAudioFunction may be true for a step without a stored function.
TAudioFunction TShowTables::GetAudioFunction(int n, int track)
{
    const QVariant v = LookupStep(n, AudioFieldName(QStringLiteral("AudioFunction"), track));
    return v.isValid() ? TAudioFunction(v.toString().toInt()) : Settings.AudioFunction;
}

QString TShowTables::GetAudioFileName(int n, int track)
{
    const QVariant v = LookupStep(n, AudioFieldName(QStringLiteral("AudioFileName"), track));
    return v.isValid() ? v.toString() : QString();
}

bool TShowTables::HasAudioFile(int n, int track)
{
    if (track == 2)
        return HasAudioFile(n, 0) && HasAudioFile(n, 1);
    return !GetAudioFileName(n, track).isEmpty();
}

bool TShowTables::HasAudioFunction(int n, int track)
{
    if (track == 2)
        return HasAudioFunction(n, 0) && HasAudioFunction(n, 1);
    return GetAudioFunction(n, track) > 0;
}

bool TShowTables::HasAudioSyncPoint(int n, int track)
{
    if (n > StepCount())
        return false;
    if (track == 2)
        return GetAudioSyncPoint(n, 0) != 0.0 && GetAudioSyncPoint(n, 1) != 0.0;
    return GetAudioSyncPoint(n, track) != 0.0;
}

namespace {

// The result is a track selector and not a count: 0 is the first track alone, 1 the second alone
// and 2 both, so the case of both has to be tested first.
TAudioChannel Channels(bool track1, bool track2)
{
    if (track1 && track2)
        return 2;
    if (track1)
        return 0;
    if (track2)
        return 1;
    return AudioChannelNone;
}

} // namespace

TAudioChannel TShowTables::GetAudioFileChannels(int n)
{
    return Channels(!GetAudioFileName(n, 0).isEmpty(), !GetAudioFileName(n, 1).isEmpty());
}

TAudioChannel TShowTables::GetAudioFunctionChannels(int n)
{
    return Channels(GetAudioFunction(n, 0) > 0, GetAudioFunction(n, 1) > 0);
}

// Walks from step n, included, by direction (-1 or +1) and returns the first step whose function
// is in the sought group, or 0. The sought test comes first, so a step that also carries a file is
// still found. A function of the ending group stops the walk except on n itself, which lets a
// search begin on such a step. With fileEnds an alias name stops it too, and that test includes n.
int TShowTables::WalkAudioFunctions(int n, int track, int direction, TAudioFunctionGroup sought,
                                    TAudioFunctionGroup ending, bool fileEnds)
{
    const int count = StepCount();
    for (int i = n; direction < 0 ? i >= 1 : i <= count; i += direction) {
        const TAudioFunctionGroup g = AudioFunctionGroup(GetAudioFunction(i, track));
        if (g == sought)
            return i;
        if (i != n && g == ending)
            return 0;
        if (fileEnds && !GetAudioAliasName(i, track).isEmpty())
            return 0;
    }
    return 0;
}

// Files on the way do not end this search, only a stop does. With a start on step 2 and a stop on
// step 4, steps 3 and 4 both give 2, as the stop on the step asked about is ignored, and step 5
// gives 0.
int TShowTables::FindAudioStartStep(int n, int track)
{
    return WalkAudioFunctions(n, track, -1, TAudioFunctionGroup::Start, TAudioFunctionGroup::Stop,
                              false);
}

int TShowTables::FindAudioStopStep(int n, int track)
{
    return WalkAudioFunctions(n, track, +1, TAudioFunctionGroup::Stop, TAudioFunctionGroup::Start,
                              true);
}

int TShowTables::FindPrevAudioPauseStep(int n, int track)
{
    return WalkAudioFunctions(n, track, -1, TAudioFunctionGroup::Pause,
                              TAudioFunctionGroup::Resume, true);
}

int TShowTables::FindPrevAudioResumeStep(int n, int track)
{
    return WalkAudioFunctions(n, track, -1, TAudioFunctionGroup::Resume,
                              TAudioFunctionGroup::Pause, true);
}

int TShowTables::FindNextAudioResumeStep(int n, int track)
{
    return WalkAudioFunctions(n, track, +1, TAudioFunctionGroup::Resume,
                              TAudioFunctionGroup::Pause, true);
}

// Step n - 1 is examined even if it stops the track. From step 5, a stop on 4 is passed over,
// while a stop on 3 gives 0 even when step 3 has a sync point.
int TShowTables::FindPrevSyncPointStep(int n, int track)
{
    if (n <= 1)
        return 0;
    // Examine a step, then move back; a stop function on the step moved to ends the walk.
    for (int i = std::min(n - 1, StepCount()); i >= 1;) {
        if (GetAudioSyncPoint(i, track) > 0.0)
            return i;
        if (--i < 1 || IsAudioStopFunction(GetAudioFunction(i, track)))
            return 0;
    }
    return 0;
}

QString TShowTables::AudioAliasPath(const QString& aliasName) const
{
    return PathInFolder(AudioDir, aliasName);
}

bool TShowTables::AudioAliasFileExists(const QString& aliasName) const
{
    const QString path = AudioAliasPath(aliasName);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// An alias whose file is missing on disk is passed over, so an earlier file can be the answer. The
// stop on step n itself does not count: with a file on step 2 and a stop on step 4, step 4 still
// gives 2 and step 5 gives 0.
int TShowTables::FindPlayingAudioFileStep(int n, int track)
{
    if (n <= 0)
        return 0;
    for (int i = std::min(n, StepCount()); i >= 1;) {
        if (AudioAliasFileExists(GetAudioAliasName(i, track)))
            return i;
        if (--i < 1 || IsAudioStopFunction(GetAudioFunction(i, track)))
            return 0;
    }
    return 0;
}

// The same walk taken forwards: a step plays its own file when it exists, else what the step
// before it plays, unless that step stops the track.
std::vector<int> TShowTables::FindPlayingAudioFileSteps(int track)
{
    const int count = std::max(StepCount(), 0);
    std::vector<int> steps(size_t(count) + 1, 0);
    // steps[n - 1] is already settled when step n is reached, which saves a walk back with its
    // file checks for every step. A file on 2 and a stop on 4 give 0, 2, 2, 2, 0 for steps 1 to 5.
    for (int n = 1; n <= count; ++n) {
        if (AudioAliasFileExists(GetAudioAliasName(n, track)))
            steps[n] = n;
        else if (n > 1 && !IsAudioStopFunction(GetAudioFunction(n - 1, track)))
            steps[n] = steps[n - 1];
    }
    return steps;
}

TAudioFunction TShowTables::FindNextAudioFunctionStep(int n, int track, int& step)
{
    const int count = StepCount();
    for (int i = n + 1; i <= count; ++i)
        if (HasAudioFunction(i, track)) {
            step = i;
            return GetAudioFunction(i, track);
        }
    step = 0;
    return 0;
}

int TShowTables::FindPrevPauseStep(int n)
{
    if (n <= 1)
        return 0;
    for (int i = std::min(n - 1, StepCount()); i >= 1; --i)
        if (LookupStep(i, QStringLiteral("Pause")).toBool())
            return i;
    return 0;
}

int TShowTables::FindPrevFadeOutInPauseStep(int n)
{
    if (n <= 1)
        return 0;
    for (int i = std::min(n - 1, StepCount()); i >= 1; --i) {
        const QVariant v = LookupStep(i, QStringLiteral("LightFunction"));
        if (v.isValid() && v.toString().toInt() == 7)
            return i;
    }
    return 0;
}

// Step n is addressed by record number, so the program numbers must be consecutive for it to mean
// the same step as in the getters. The call leaves the cursor of the hidden table on n.
void TShowTables::ClearAudioFields(int n, int track)
{
    if (!TableTimelineHidden.Active() || n < 1 || n > StepCount())
        return;
    TSQLMemTable& t = TableTimelineHidden;
    auto field = [&](const char* name) -> TField& {
        return t.FieldByName(AudioFieldName(QString::fromLatin1(name), track));
    };
    t.SetRecNo(n);
    t.Edit();
    for (const char* name : {"AudioFileName", "AudioAliasName", "AudioStartPos", "AudioStopPos",
                             "AudioTrackLength", "AudioSyncPoint"})
        field(name).SetValue(NullValue());
    // Function, dissolve, volume and looping get real values and not null, since their getters
    // answer null with the defaults from the settings; a null AudioFunction could then read as a
    // function.
    field("AudioFunction").SetValue(QStringLiteral("0"));
    field("AudioDissolve").SetValue(0.0);
    field("AudioVolume").SetValue(100);
    field("AudioTrackLevel").SetValue(0.0);
    field("AudioLooping").SetValue(false);
    t.Post();
}

void TShowTables::ClearAudioFunctionFields(int n, int track)
{
    if (!TableTimelineHidden.Active() || n < 1 || n > StepCount())
        return;
    TSQLMemTable& t = TableTimelineHidden;
    t.SetRecNo(n);
    t.Edit();
    t.FieldByName(AudioFieldName(QStringLiteral("AudioFunction"), track)).SetValue(QStringLiteral("0"));
    t.FieldByName(AudioFieldName(QStringLiteral("AudioDissolve"), track)).SetValue(0.0);
    t.FieldByName(AudioFieldName(QStringLiteral("AudioVolume"), track)).SetValue(100);
    t.FieldByName(AudioFieldName(QStringLiteral("AudioSyncPoint"), track)).SetValue(NullValue());
    t.Post();
}

void TShowTables::ClearAudioFunctionsUntilNextFile(int n, int track)
{
    // By record number, as the clearing writes: a delete pass calls it before the numbers
    // behind a deleted step are made consecutive again.
    if (!TableTimelineHidden.Active())
        return;
    const int count = StepCount();
    TField& file = TableTimelineHidden.FieldByName(AudioFieldName(QStringLiteral("AudioFileName"), track));
    // A step with a file ends the loop before it is cleared, so nothing happens when n itself has
    // one, nor when n is below 1 or behind the last step.
    for (int step = n; step >= 1 && step <= count; ++step) {
        TableTimelineHidden.SetRecNo(step);
        if (!file.AsString().isEmpty())
            break;
        ClearAudioFunctionFields(step, track);
    }
}

TShowTables::TAudioRefresh TShowTables::UpdateAudioTrackLengthsAndLevels(TAudioFileInfo& audio,
                                                                         const TProgress& progress)
{
    TAudioRefresh result;
    // CountAudioFiles is called for its side effect too: it fills Statistics.AudioFileCount, from
    // which the total and the track range below are taken.
    if (!TableTimelineHidden.Active() || TableTimelineHidden.IsEmpty() || CountAudioFiles(2) == 0)
        return result;
    result.Ran = true;
    const int total = Statistics.AudioFileCount[0] + Statistics.AudioFileCount[1];
    // Leaves out a track without files. Counts of 0 and 3 give the range 1 to 1, counts of 2 and 0
    // the range 0 to 0; the test above ensures that at least one count is above 0.
    const int first = Statistics.AudioFileCount[0] == 0 ? 1 : 0;
    const int last = Statistics.AudioFileCount[1] > 0 ? 1 : 0;
    auto text = [&](int count) -> QString {
        return QStringLiteral("Aktualisiere Längen und Pegel der Audio-Tracks ... ( ") +
               QString::number(count) + QStringLiteral(" / ") + QString::number(total) +
               QStringLiteral(" )");
    };

    const int steps = StepCount();
    for (int n = 1; n <= steps; ++n)
        for (int t = first; t <= last; ++t) {
            const QString alias = GetAudioAliasName(n, t);
            if (!AudioAliasFileExists(alias))
                continue;
            ++result.Visited;
            if (progress)
                progress(result.Visited, total, text(result.Visited));
            const QString file = AudioAliasPath(alias);
            const std::optional<double> length = audio.GetAudioFileLength(file);
            const std::optional<double> level = audio.GetAudioFileLevel(file);
            // A file that exists but cannot be decoded keeps what the show stored.
            if (!length || !level)
                result.Unreadable << file;
            // The tolerance keeps rounding in the stored time from being taken for a change.
            // Changed counts written fields, so one file can add 2.
            if (length && std::fabs(DateTimeToSeconds(GetAudioTrackLength(n, t)) - *length) > 0.001) {
                SetProgStepField(n, AudioFieldName(QStringLiteral("AudioTrackLength"), t), false,
                                 SecondsToDateTime(*length));
                ++result.Changed;
            }
            if (level && std::fabs(GetAudioTrackLevel(n, t) - *level) > 0.01) {
                SetProgStepField(n, AudioFieldName(QStringLiteral("AudioTrackLevel"), t), false, *level);
                ++result.Changed;
            }
        }
    // The total includes names whose file is missing on disk, which Visited does not, so the
    // progress is brought to its end explicitly.
    if (progress)
        progress(1, 1, text(result.Visited));

    QString message = QStringLiteral(
        "Die soeben geöffnete Datei wurde mit einer älteren\nCarvelin-Version erstellt und in das neue\n"
        "Format konvertiert!\nDie Längen und Pegel der Audio-Tracks wurden korrigiert!\n\n"
        "Die aktualisierte Datei sollte gespeichert werden!");
    if (!result.Unreadable.isEmpty())
        message += QStringLiteral("\n\nFolgende Audio-Dateien konnten nicht gelesen werden; ihre "
                                  "gespeicherten Längen und Pegel bleiben erhalten:\n") +
                   result.Unreadable.join(u'\n');
    MessageDlgEx(message, mtInformation, mbOK);
    return result;
}

void TShowTables::RemoveNullRows()
{
    if (!TableTimelineHidden.Active())
        return;
    // Remembered as a step number, because the deletions move rows; it is lowered by the null rows
    // deleted in front of it. At step 6 with null rows on 2 and 5 the grid returns to step 4.
    const int current = GetCurrentProgNo(true);
    int removedBefore = 0;
    TSQLMemTable& t = TableTimelineHidden;
    TField& slideNo = t.FieldByName(QStringLiteral("SlideNo"));
    TField& progNo = t.FieldByName(QStringLiteral("ProgNo"));
    t.First();
    while (!t.Eof() && !t.IsEmpty()) {
        if (!slideNo.IsNull() && slideNo.AsInteger() == 0) {
            const int n = progNo.AsInteger();
            const int before = t.RecNo();
            t.Delete();
            if (n < current)
                ++removedBefore;
            // The cursor now stands on the row after the deleted one; after the last row
            // it falls back onto the previous one, which was already passed.
            if (t.RecNo() < before)
                break;
            continue;
        }
        t.Next();
    }
    // The deletions leave gaps in ProgNo, and LookupStep searches by that number, so the gaps are
    // closed before a step is read again.
    RenumberProgNos();
    GotoProgStep(current - removedBefore, true, false);
    View->SelectFirstVisibleColumn(TableTimeline);
}
