/*
 * Turns one snapshot of the player and its surroundings into the enabled states of both tracks'
 * controls, the close button and the caption. Conditions common to the tracks are worked out once,
 * then a loop combines them with what each track is doing. Nothing is kept between calls.
 */
#include "audio/AudioPlayerStates.h"

#include "audio/AudioTracks.h"

const QString AudioPlayerCaption = QStringLiteral("Vodir-Aridor Uvuzizivedod");

TAudioPlayerStates DecideAudioPlayerStates(const TAudioPlayerSnapshot& s)
{
    TAudioPlayerStates out;
    const bool N = s.TimelineCheckWarningCount == 0;
    const bool R = !s.RemoteControlShown;
    const bool E = !s.RemoteControlRunning;
    const bool H = !s.GraphShown;
    // False only while the graph is both shown and simulating; a mode flag still set on a hidden
    // graph has no effect.
    const bool F = !(s.GraphShown && s.GraphSimulationMode);
    const bool Q = !s.GraphRunStarted && !s.GraphRunEnding;
    const bool L = s.PlayListInUse;
    const bool K = L && s.PlayListHasCheckedEntry;
    const bool noneLoaded = !s.Loaded[0] && !s.Loaded[1];

    for (int t = 0; t < 2; ++t) {
        TAudioTrackControlStates& c = out.Track[t];
        const bool W = s.StepWithoutFile[t];
        const bool A = s.Loaded[t];
        const bool P = s.Playing[t];
        const bool Z = s.Paused[t];
        const bool B = A && (P || Z);
        const bool S = A && !P && !Z;
        // Decided first because Looping below has to see the tick as already gone: a quick start
        // about to be unchecked must not keep looping disabled.
        c.UncheckQuickStart = !(F && Q);
        const bool quickStartChecked = s.QuickStartChecked[t] && !c.UncheckQuickStart;
        c.QuickStart = A && S && R && (H || (F && Q)) && !L && !s.LoopingChecked[t];
        c.File = (!A || S) && R && F && Q;
        // The graph's simulation keeps the tracks for its runs; a recording that waits to be
        // accepted is heard in its track while no run goes.
        const bool hear = F || s.RecordingWaits[t];
        c.Play = A && S && R && hear && Q;
        c.Pause = A && B && R && hear && Q;
        c.PauseDown = Z;
        c.Stop = A && P && R && hear && Q;
        c.Positions = A && R && F && Q && !L;
        // Needs the graph shown but not simulating, audio playing or paused, and a current step
        // that has no file on this track.
        c.SyncPoint = A && B && R && !H && F && Q && !L && W && N;
        c.Looping = Q && !L && !quickStartChecked && E;
        c.Loaded = A;
        c.Normalize = Q;
        c.Scale = Q && !s.NormalizeChecked[t];
        c.MenuOpenAudioFile = c.File && !L;
        c.MenuOpenFromTimeline = c.File && !s.TimelineEmpty;
        c.MenuSaveToTimeline = A && S && !s.TimelineEmpty;
        c.MenuCloseAudioFile = A;
        c.MenuEditPlayList = noneLoaded && R && H && !B && !L;
        c.MenuLoadPlayList = R && H && !B && K && !A;
        c.PaintBoxHint = A ? AudioFileNamePart(s.FileName[t]) : QString();
    }

    out.CloseButton = R && F;
    const int loaded = int(s.Loaded[0]) + int(s.Loaded[1]);
    out.Caption = AudioPlayerCaption + QStringLiteral(": ") + s.VersionText + QStringLiteral(", ") +
                  QString::number(loaded) + QStringLiteral(" Audio-Spur(en) aktiv");
    // Both tracks shuffling at once: the caption names the first.
    for (int t = 0; t < 2; ++t)
        if (s.Shuffling[t]) {
            // Replaces the caption built above, version text included. Track and count start from
            // zero, so index 0 with count 0 reads "Spur 1, Shuffle 1/10".
            out.Caption = AudioPlayerCaption + QStringLiteral(": Shuffle-Modus (Spur ") + QString::number(t + 1) +
                          QStringLiteral(", Shuffle ") + QString::number(s.ShuffleCount[t] + 1) + QStringLiteral("/10)");
            break;
        }
    return out;
}
