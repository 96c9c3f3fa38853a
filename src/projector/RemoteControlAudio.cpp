/*
 * Both look-ups walk backwards from the asked step to the nearest audio function on the track,
 * starting no later than the last record, so an inactive or empty table gives 0.
 */
#include "projector/RemoteControlAudio.h"

#include "model/CodeTables.h"
#include "model/ShowTables.h"

#include <algorithm>

namespace {

int StepCount(TShowTables& tables)
{
    return tables.TableTimelineHidden.Active() ? tables.TableTimelineHidden.RecordCount() : 0;
}

} // namespace

TAudioFunction ActiveAudioFunctionAtProgNo(TShowTables& tables, int progNo, int track)
{
    for (int n = std::min(progNo, StepCount(tables)); n >= 1; --n) {
        const TAudioFunction code = tables.GetAudioFunction(n, track);
        if (code == 0)
            continue;
        // A stop code ends the walk: with a function at step 3 and a stop at 5, step 7 gives 0.
        return IsAudioStopFunction(code) ? 0 : code;
    }
    return 0;
}

int ActiveAudioVolumeAtProgNo(TShowTables& tables, int progNo, int track)
{
    for (int n = std::min(progNo, StepCount(tables)); n >= 1; --n)
        if (tables.HasAudioFunction(n, track))
            return tables.GetAudioVolume(n, track);
    return 0;
}
