#pragma once
// Small value records passed around the whole program.

#include "app/CodeTypes.h"

#include <QString>

// One slot of one magazine; (0, 0) is no slot. Ordered like the slot rows: magazine, then slot.
struct TSlidePos {
    int MagNo = 0;
    int SlideNo = 0;

    TSlidePos() = default;
    TSlidePos(int magNo, int slideNo) : MagNo(magNo), SlideNo(slideNo) {}

    bool operator==(const TSlidePos& other) const = default;
    bool operator!=(const TSlidePos& other) const = default;
    bool operator<(const TSlidePos& other) const
    {
        return MagNo != other.MagNo ? MagNo < other.MagNo : SlideNo < other.SlideNo;
    }
};

// Three counts by slide format (TSlideFormat 0, 1, 2).
struct TFormatCounts {
    int Landscape = 0;
    int Portrait = 0;
    int Quadratic = 0;

    TFormatCounts() = default;
    TFormatCounts(int landscape, int portrait, int quadratic)
        : Landscape(landscape), Portrait(portrait), Quadratic(quadratic) {}
    bool operator==(const TFormatCounts& other) const = default;
};

// Work record of one line of a RozAzuv program file. Lines read from files are kept in
// growable strings; the reader takes at most TProgLine::MaxLineBytes bytes of a line.
struct TProgLine {
    static constexpr int MaxLineBytes = 512;

    QString Text;          // the line being written (export)
    QByteArray Buffer;     // the raw line as read (import)
    QByteArray Column;     // one fixed-width column cut out of Buffer
    int ProgNo = 0;
    int SlideNoAbs = 0;    // 0 = null row
    int Dissolve = 25;     // tenths of a second
    int Timer = 0;         // tenths of a second; 0 = pause
    char SlideFormat = 'Q'; // 'Q' landscape, any other letter portrait
    int SpecialFunctionCode = 0;
    QByteArray SlideComment;
};

// One program step as plain values, with fixed factory defaults (not the settings).
// The fields mean what the timeline table's fields of the same names mean for audio track 1.
struct TProgStep {
    int ProgNo = 0;
    bool PositionMarker = false;
    int MagNo = 0;
    int SlideNo = 0;
    int SlideNoAbs = 0;
    TSlideFormat SlideFormat = 0;
    int Brightness = 85;
    TMechFunction MechFunction = 0;
    TLightFunction LightFunction = 0;
    bool Cut = false;
    double Dissolve = 2.5;
    bool Pause = true;
    double Timer = 5.5;
    int SpecialTimer = 1;
    int Counter = 1;
    QString SlideComment;
    QString AudioFileName;
    QString AudioAliasName;
    TAudioFunction AudioFunction = 0;
    double AudioDissolve = 2.5;
    int AudioVolume = 100;
    double AudioStartPos = 0;     // times of day (fraction of a day)
    double AudioStopPos = 0;
    double AudioTrackLength = 0;
    double AudioSyncPoint = 0;
    bool AudioLooping = false;
};

// A rectangle given by its edges as they were set (no normalising: top may lie below bottom).
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool operator==(const TRect& other) const = default;
};
