#pragma once
// The choices of the audio-track dialog ("Audio-Spur auswählen"): which entries a choice set
// offers, which one is preselected from the timeline column the cursor stands in, and which
// track code an entry means.

#include "app/CodeTypes.h"

#include <QString>
#include <QStringList>

// Set 0: "Audio-Spur 1", "Audio-Spur 2"; set 1 adds "Audio-Spur 1+2" and "Keine"; others none.
QStringList AudioChannelChoices(int choiceSet);

// The entry preselected for the band of the timeline grid's current column ("ParentAudio" track
// 1, "ParentAudio_1" track 2): its track, else track 1 (set 0) or "Keine" (set 1). Another set
// keeps `current`.
int PreselectedAudioChannel(int choiceSet, const QString& parentBand, int current);

// The track code of a chosen entry: 0, 1, 2 as listed, 4 for "Keine" (entry 3); without a choice
// (-1) the preselection stands.
TAudioChannel AudioChannelOfEntry(int entry, int preselected);
