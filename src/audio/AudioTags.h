#pragma once
// The tags of an audio file (ID3v1 and ID3v2 of MP3 files, the attributes of WMA files, the
// Vorbis comments of Ogg and FLAC files, APE tags), read through TagLib. The file is opened for
// reading only.

#include <QString>

struct TAudioTags {
    QString Title;     // "%TITL"
    QString Composer;  // "%COMP"
    QString Artist;    // "%ARTI"
    QString Album;     // "%ALBM"
    QString Year;      // "%YEAR"
    QString Comment;   // "%CMNT"
    QString Genre;     // "%GNRE"
    QString Track;     // "%TRCK"
    QString Copyright; // "%COPY"
};

// The tags as their texts stand; a tag that is missing, or a file without tags or that cannot be
// read, gives "".
TAudioTags ReadAudioTags(const QString& path);
