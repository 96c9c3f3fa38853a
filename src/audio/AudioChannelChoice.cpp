/*
 * Maps between the dialog's entries, the timeline's bands and the track codes by fixed numbers, so
 * the order of the listed entries must stay as it is.
 */
#include "audio/AudioChannelChoice.h"

#include "model/CodeTables.h"

QStringList AudioChannelChoices(int choiceSet)
{
    switch (choiceSet) {
    case 0: return {QStringLiteral("Audio-Spur 1"), QStringLiteral("Audio-Spur 2")};
    case 1:
        return {QStringLiteral("Audio-Spur 1"), QStringLiteral("Audio-Spur 2"), QStringLiteral("Audio-Spur 1+2"),
                QStringLiteral("Keine")};
    default: return {};
    }
}

int PreselectedAudioChannel(int choiceSet, const QString& parentBand, int current)
{
    if (choiceSet != 0 && choiceSet != 1)
        return current;
    if (parentBand == u"ParentAudio")
        return 0;
    if (parentBand == u"ParentAudio_1")
        return 1;
    return choiceSet == 0 ? 0 : 3;
}

TAudioChannel AudioChannelOfEntry(int entry, int preselected)
{
    const int chosen = entry < 0 ? preselected : entry;
    // Entry 3 is not a code of its own: entry -1 with 3 preselected gives AudioChannelNone, while
    // entry 1 gives code 1.
    return chosen == 3 ? AudioChannelNone : TAudioChannel(chosen);
}
