#pragma once
// The MPEG audio frame headers of an MP3 file, read without decoding: the test for a variable
// bit rate the attach and the player warn about.

#include <QByteArray>
#include <QString>

#include <optional>

// One MPEG audio frame header (4 bytes).
struct TMpegFrameHeader {
    int Version = 0;     // 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5
    int Layer = 0;       // 1..3
    int BitRate = 0;     // kbit/s; 0 for the free format
    int SampleRate = 0;  // Hz
    bool Padding = false;
    bool Mono = false;
    int FrameLength = 0; // bytes, header included; 0 for the free format
};

// The header at the start of the bytes; nothing when they hold no valid header.
std::optional<TMpegFrameHeader> ParseMpegFrameHeader(const unsigned char* bytes, qsizetype size);

// True for a variable bit rate: a "Xing" header in the first frame (unless its LAME tag states a
// constant rate) or a "VBRI" header, or frames of
// differing bit rates; false for constant rate ("Info" header, or all frames alike). Nothing
// when the data holds no run of valid frames (after an ID3v2 tag) or the file cannot be read.
std::optional<bool> IsVBRCoded(const QByteArray& data);
std::optional<bool> IsVBRCoded(const QString& path);
