#pragma once
// The remote control's two audio look-ups that the audio player asks when a run starts at a
// later step (TFormRemoteControl::ActiveAudioFunctionAtProgNo and ActiveAudioVolumeAtProgNo).

#include "app/CodeTypes.h"

class TShowTables;

// Walking from step progNo down to step 1 on the track: the nearest audio function code above 0;
// 0 when that is one that ends the track (2, 6, 11, 13) or when there is none.
TAudioFunction ActiveAudioFunctionAtProgNo(TShowTables& tables, int progNo, int track);
// The AudioVolume of the track at the nearest step at or before progNo that has an audio
// function on the track; 0 when there is none.
int ActiveAudioVolumeAtProgNo(TShowTables& tables, int progNo, int track);
