#pragma once
// The texts of the audio file information ("ID3-Tag-Informationen") for a player track: the
// general file data, the MPEG header data of an MP3 file and the file's tags. The header data
// and the tags are read from the track's file, or from its copy in the show's Audio folder when
// the file is gone.

#include "audio/AudioTags.h"

#include <QString>

struct AudioChannelInfo;

struct TAudioFileInformation {
    // "Allgemeine Informationen"
    QString FileName;
    QString FileType;    // the extension in capitals, at most five characters
    QString FileSize;    // "1.234.567 Bytes"
    QString TrackLength; // "00:03:25,4 / 205,4 sec"
    // "MP3-Informationen": filled for an MP3 file whose header data could be read
    bool IsMp3 = false;
    bool Mp3Damaged = false; // an MP3 file without readable header data
    QString MPEGVersion, Encoder, Coding, VBRHeader, ChannelMode, SampleRate, BitRate, NoOfFrames, Length;
    // "Audio-Tags"
    TAudioTags Tags;
};

TAudioFileInformation DescribeAudioFile(const AudioChannelInfo& track);

// The message of a damaged MP3 file.
QString DamagedMp3Text();
