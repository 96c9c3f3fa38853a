#pragma once
// The audio file types the program plays, decided by the file name's extension alone.

#include <QString>
#include <cstdint>

enum TAudioFileType : std::uint8_t {
    aftNone = 0, // not playable
    aftMp1 = 1,
    aftMp2 = 2,
    aftMp3 = 3,
    aftOgg = 4,
    aftWav = 5,
    aftAiff = 6,
    aftWma = 7,
};

// The type of a path by its extension, compared in lower case: ".mp1", ".mp2", ".mp3", ".ogg",
// ".wav", ".aiff", ".wma"; anything else is aftNone.
TAudioFileType GetAudioFileType(const QString& path);

// The extension of a type with its dot (".mp3"); empty for aftNone.
QString AudioFileTypeExtension(TAudioFileType type);
