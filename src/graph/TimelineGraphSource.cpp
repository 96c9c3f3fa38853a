/*
 * Feeds the timeline graph from the show: step and audio values come from the show tables, the
 * minimum timer and the frame count from the default values. No step value is cached, so a getter
 * reads the tables at the moment of the call. Audio positions and lengths pass through
 * TimeToSeconds on the way. The only state of its own is an optional track range, which once set
 * takes the place of the one worked out from the audio file counts.
 */
#include "graph/TimelineGraphSource.h"

#include "app/DefaultValues.h"
#include "app/Numbers.h"
#include "model/ShowTables.h"

// Each track pulls in its own end of the range. With no audio files and recorderTrack -1 the
// result is 1..0, the empty range; files on track 2 alone give 1..1, and files on track 1 together
// with recorderTrack 1 give 0..1.
TTrackRange GraphTrackRange(int audioFilesTrack1, int audioFilesTrack2, int recorderTrack)
{
    TTrackRange range;
    range.First = audioFilesTrack1 > 0 || recorderTrack == 0 ? 0 : 1;
    range.Last = audioFilesTrack2 > 0 || recorderTrack == 1 ? 1 : 0;
    return range;
}

// Keeps references, not copies: tables and settings must outlive this object.
TShowGraphSource::TShowGraphSource(TShowTables& tables, const TDefaultValues& settings)
    : tables_(tables), settings_(settings)
{
}

int TShowGraphSource::StepCount() { return tables_.TableTimelineHidden.RecordCount(); }
bool TShowGraphSource::IsNullRow(int n) { return tables_.IsNullRow(n); }
TLightFunction TShowGraphSource::GetLightFunction(int n) { return tables_.GetLightFunction(n); }
TAudioFunction TShowGraphSource::GetAudioFunction(int n, int track)
{
    return tables_.GetAudioFunction(n, track);
}
double TShowGraphSource::GetDissolve(int n) { return tables_.GetDissolve(n); }
bool TShowGraphSource::GetPause(int n) { return tables_.GetPause(n); }
double TShowGraphSource::GetTimer(int n) { return tables_.GetTimer(n); }
int TShowGraphSource::GetSpecialTimer(int n) { return tables_.GetSpecialTimer(n); }
int TShowGraphSource::GetCounter(int n) { return tables_.GetCounter(n); }

// The table keeps audio positions as times of day.
double TShowGraphSource::GetAudioSyncPoint(int n, int track)
{
    return TimeToSeconds(tables_.GetAudioSyncPoint(n, track));
}
double TShowGraphSource::GetAudioStartPos(int n, int track)
{
    return TimeToSeconds(tables_.GetAudioStartPos(n, track));
}
double TShowGraphSource::GetAudioDissolve(int n, int track)
{
    return tables_.GetAudioDissolve(n, track);
}
double TShowGraphSource::GetAudioStopPos(int n, int track)
{
    return TimeToSeconds(tables_.GetAudioStopPos(n, track));
}
double TShowGraphSource::GetAudioTrackLength(int n, int track)
{
    return TimeToSeconds(tables_.GetAudioTrackLength(n, track));
}
int TShowGraphSource::GetAudioVolume(int n, int track) { return tables_.GetAudioVolume(n, track); }
bool TShowGraphSource::GetAudioLooping(int n, int track)
{
    return tables_.GetAudioLooping(n, track);
}
int TShowGraphSource::FindPlayingAudioFileStep(int n, int track)
{
    return tables_.FindPlayingAudioFileStep(n, track);
}
std::vector<int> TShowGraphSource::FindPlayingAudioFileSteps(int track)
{
    return tables_.FindPlayingAudioFileSteps(track);
}
int TShowGraphSource::CountAudioFiles(int track) { return tables_.CountAudioFiles(track); }
QString TShowGraphSource::GetAudioAliasName(int n, int track)
{
    return tables_.GetAudioAliasName(n, track);
}
QString TShowGraphSource::AudioDir() { return tables_.AudioDir; }
QString TShowGraphSource::GetAudioFileName(int n, int track)
{
    return tables_.GetAudioFileName(n, track);
}
int TShowGraphSource::GetMagNo(int n) { return tables_.GetMagNoOfProgNo(n); }
int TShowGraphSource::GetSlideNoAbs(int n) { return tables_.GetSlideNoAbs(n); }
bool TShowGraphSource::HasPositionMarker(int n) { return tables_.GetPositionMarker(n); }
int TShowGraphSource::GetSlideFormat(int n) { return tables_.GetSlideFormatOfProgNo(n); }
QString TShowGraphSource::GetSlideComment(int n) { return tables_.GetSlideCommentOfProgNo(n); }

QImage TShowGraphSource::GetThumbnail(int n)
{
    // Pictures are addressed by magazine and slide number, not by program step, so n is translated
    // first.
    const TSlidePos pos(tables_.GetMagNoOfProgNo(n), tables_.GetSlideNoOfProgNo(n));
    if (!tables_.HasPicture(pos))
        return {};
    return tables_.GetSlideJPEGImage(TShowTables::jsQuarter, pos);
}

double TShowGraphSource::MinTimer() { return settings_.MinTimer; }
int TShowGraphSource::FadingFrameCount() { return settings_.FadingFrameCount; }

TTrackRange TShowGraphSource::TrackRange()
{
    if (rangeSet_)
        return range_;
    // The -1 leaves the recorder out, so only the audio files count here; a caller that wants the
    // recorder's track included has to pass the wider range to SetTrackRange.
    return GraphTrackRange(tables_.CountAudioFiles(0), tables_.CountAudioFiles(1), -1);
}

// Nothing in this class resets rangeSet_, so from here on TrackRange ignores the file counts, even
// if the range given is empty.
void TShowGraphSource::SetTrackRange(const TTrackRange& range)
{
    range_ = range;
    rangeSet_ = true;
}
