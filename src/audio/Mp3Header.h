#pragma once
// The MPEG audio frame headers of an MP3 file, read without decoding: the test for a variable
// bit rate the attach and the player warn about, and the header data the audio file information
// shows. Every read stays inside the given bytes, whatever they hold.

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
    int ChannelMode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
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

// What the header data of an MPEG audio file tell: the texts are those the information window
// shows.
struct TMpaInfo {
    QString Version;     // "MPEG 1", "MPEG 2", "MPEG 2.5"
    QString Layer;       // "Layer I", "Layer II", "Layer III"
    QString ChannelMode; // "Stereo", "Joint-Stereo", "Zweikanal", "Mono"
    int SampleRate = 0;  // Hz
    bool Vbr = false;    // as IsVBRCoded
    bool Xing = false;   // a "Xing" or "Info" header in the first frame
    bool Vbri = false;   // a "VBRI" header in the first frame
    bool Lame = false;   // a LAME tag behind the "Xing"/"Info" header
    QString LameText;    // the tag's encoder version and rate method, "LAME3.100 (VBR)"
    QString Encoder;     // the encoder's version, "Fraunhofer" for a VBRI header, else "Unbekannt"
    QString BitRate;     // "128 kbps", or "min. 32 kbps, mittel 145 kbps" at a variable rate
    quint32 Frames = 0;  // audio frames (the header frame not counted)
    quint32 LengthSeconds = 0; // estimated from the frames, whole seconds
};

// The header data; nothing when the bytes hold no run of valid frames or the file cannot be read.
std::optional<TMpaInfo> ReadMpaInfo(const QByteArray& data);
std::optional<TMpaInfo> ReadMpaInfo(const QString& path);
