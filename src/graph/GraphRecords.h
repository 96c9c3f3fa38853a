#pragma once
// The timeline graph's records: what the build computes from the timeline and what the drawing,
// the simulated run, the screen simulation and the audio player read afterwards.
//
// Times are seconds on the graph's time axis (0 = start of the show), x values pixel columns and
// y values pixel rows of the graph picture (smaller is brighter). Program numbers index the
// light curves (element 0 is a dummy null row before the first step); track index 0 is audio
// track 1, 1 is track 2. All records are plain values; the vectors own their elements.

#include "app/CodeTypes.h"
#include "app/Records.h"
#include "app/Vector.h"

#include <cstdint>

// Rows of the light band: smaller is brighter.
constexpr int LightRowFull = 5;                               // slide fully lit
constexpr int LightRowDark = 65;                              // lamp dark
constexpr int LightRowMid = (LightRowFull + LightRowDark) / 2; // 35: the outgoing lamp of a freeze
constexpr int LightRowPlateau = LightRowFull + 2;             // 7: top of fade-in, blink, flash
constexpr int LightRowFreeze = LightRowMid + 2;               // 37: the incoming lamp of a freeze

// One point of a light curve, with the look of the line that leaves it.
struct LightCurveSection {
    static constexpr const char* VectorTypeName = "Vector<LightCurveSection>";

    double PointTime = 0.0;
    std::int32_t X = 0;          // RoundToInt(PointTime x pixels per second + margin)
    std::int32_t Y = 0;          // row (LightRowFull .. LightRowDark)
    std::int32_t PenWidth = 1;
    std::uint32_t LineColor = 0; // colour value 0x00BBGGRR
    std::uint8_t PenStyle = 0;   // 0 solid, 2 dotted (the projector waits on this segment)
};

// One program step's copied parameters and the points of its light curve.
struct LightCurve {
    static constexpr const char* VectorTypeName = "Vector<LightCurve>";

    // A one-point null row at time 0: points 1..2 exist.
    LightCurve();

    TLightFunction LightFunction = 0;
    std::uint8_t CurveKind = 0;             // 2 additive (light functions 1, 3, 4), else 1
    TAudioFunction AudioFunction[2] = {0, 0};
    double Dissolve = 2.5;
    // Standing time: the step's Timer, MinTimer where the projector waits (Pause, a sync point on
    // the next step), and then the computed sync waiting time.
    double Timer = 0.0;
    std::int32_t SpecialTimer = 1;
    std::int32_t Counter = 1;               // at least 1
    std::uint8_t Pause = 1;
    std::uint8_t SyncPointNext[2] = {0, 0}; // the next step carries a sync point on the track
    double AudioPauseTime[2] = {0.0, 0.0};  // audio pauses since the playing file's step (s)
    std::int32_t EmbeddingStep = 0;
    std::uint8_t NullRowFlag = 1;
    std::int32_t SectionCount = 1;          // regular points; CurvePoints holds one more
    Vector<LightCurveSection> CurvePoints;  // 1..SectionCount + 1
    TRect CurveExtent;                      // X, Y of point 1 and of the last point
    std::uint8_t AudioFollows[2] = {0, 0};  // the run clock follows the track's audio here
};

// One pixel column of the graph = one frame of the simulated run.
struct FadeStep {
    static constexpr const char* VectorTypeName = "Vector<FadeStep>";

    std::int32_t StepA = 0;          // step shown by lamp A (outgoing or embedding); 0 none
    std::int32_t StepB = 0;          // step shown by lamp B
    std::uint8_t BrightnessA = 0;    // 0..255
    std::uint8_t BrightnessB = 0;
    std::uint8_t PauseFrame = 0;     // the run stops here until the user continues
    std::uint8_t SyncWaitFrame = 0;  // the run waits here for the next step's sync point
    std::int32_t JumpTarget = 0;     // where the run goes on after a pause or wait frame
    std::int32_t JumpSource = 0;     // in a jump target: the pause or wait frame jumping here
    std::uint8_t StartRecording = 0;
    std::uint8_t StopRecording = 0;
};

// The part of an audio run between two of its audio functions, with its volume line.
struct AudioTrackSection {
    static constexpr const char* VectorTypeName = "Vector<AudioTrackSection>";

    AudioTrackSection() = default;
    // The defaults of a section before the graph knows the show's span: the volume line's
    // columns at the margin, its rows on track 1's zero-volume row.
    AudioTrackSection(int margin, int zeroVolumeRow);

    // The second initialiser, for every section the build opens: the defaults over the span of
    // the whole show, so an open section reaches the show's end until a later function closes it.
    void InitWholeShow(double showEndTime, int firstColumn, int lastColumn, int zeroVolumeRow);

    std::int32_t FirstStep = 0;       // the step whose audio function opens the section
    std::int32_t LastStep = 0;        // the step whose function closes it; 0 while open
    std::uint8_t IsFirst = 0;
    std::uint8_t IsLast = 0;
    std::uint8_t HasTimelinePause = 0; // a step in range pauses: the true length cannot be drawn
    std::uint8_t IsAudioPause = 0;
    double SectionDuration = 0.0;     // seconds on the graph
    double AudioRemaining = 0.0;      // seconds of audio left when the section begins
    std::int32_t VolumePercent[3] = {0, 0, 0};
    double StartTime = 0.0;
    double RampEndTime = 0.0;         // StartTime + the opening function's audio dissolve
    double EndTime = 0.0;
    std::int32_t X[3] = {0, 0, 0};    // volume line: start, end of the ramp, end of the section
    std::int32_t Y[3] = {0, 0, 0};
};

// One run of one audio file on one track, from its start function to its end.
struct AudioTrack {
    static constexpr const char* VectorTypeName = "Vector<AudioTrack>";

    // The second initialiser: clears the numbers, keeps IsLooping and the sections.
    void ClearNumbers();

    double PlayLength = 0.0;           // seconds the run plays
    std::int32_t SectionCount = 0;
    std::int32_t FirstStep = 0;        // the step with the start function
    std::int32_t EndFunctionStep = 0;  // the step holding the function that ends the run
    std::int32_t AudioEndStep = 0;     // where the audio runs out when shorter than the run
    std::uint8_t IsLooping = 0;        // the start step's AudioLooping
    Vector<AudioTrackSection> TrackSections; // 1..SectionCount
};
