#pragma once
// What the archive fuzz target puts in the show's way before it unpacks and packs an input, and
// whether its second extraction is cancelled early: chosen by the input's size, so that every
// mutation may change it and the seed program makes a seed for a scenario by its size.

#include <cstddef>

enum class TObstacle { None, File, Folder, Link };

// The places an obstacle takes, beside the archive "Alps.cvl.zip": the media folder and its
// sub-folders (a file where a folder should be), a media file, the container, a part file and
// the backup the close keeps.
inline constexpr const char* ObstaclePlaces[] = {"Alps",     "Alps/Audio", "Alps/Pictures", "Alps/Audio/1.mp3",
                                                 "Alps.cvl", "Alps.txt",   "Alps.cvl.bak"};
inline constexpr int ObstaclePlaceCount = int(sizeof(ObstaclePlaces) / sizeof(ObstaclePlaces[0]));

struct TArchiveScenario {
    TObstacle Obstacle;
    int Place;          // index into ObstaclePlaces
    int CancelAfter;    // the second extraction stops after this many entries
};

inline TArchiveScenario ArchiveScenario(size_t size)
{
    return {TObstacle(size / 7 % 4), int(size / 28 % ObstaclePlaceCount), int(size % 7) + 1};
}
