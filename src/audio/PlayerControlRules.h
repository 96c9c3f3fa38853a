#pragma once
// The audio player's control rules that need no window: the volume steps of the up-down control
// and of the keys F9/F10, the track the single-track keys act on, and when Space and End belong
// to the player rather than the timeline graph.

#include <optional>

// The up-down control's arrow on a stream volume c (percent, read back from the stream; 0 and 1
// count as 1): the next arrow doubles it when c < 100, the previous one halves it when c > 0,
// truncated and kept within the track bar's 0..100. Nothing when the arrow has nothing to do.
std::optional<int> SteppedVolume(int current, bool next);

// F9 (louder false) and F10 (louder true) on the track bar position: 5 down or up, with Ctrl
// halved or doubled (at least 1); always within 0..100.
int VolumeKeyPosition(int position, bool louder, bool ctrl);

// The track the single-track keys act on: the one that plays alone; -1 when none or both play.
int SinglePlayingTrack(bool playing0, bool playing1);

// Space and End work the player's transport when the graph is hidden or in simulation mode and
// the remote control is hidden or runs no show (show states 1 to 5); else they go to the graph.
bool PlayerTakesTransportKeys(bool graphShown, bool graphSimulationMode, bool remoteControlShown, int showState);
