#pragma once
// What the timeline graph reads of the audio recorder: a program-controlled recording over a
// range of program steps. The recorder implements it and sets it on the graph
// (TTimelineGraph::Recorder); until then the graph sees an idle recorder (every default).

#include "app/CodeTypes.h"

class TGraphRecorder {
public:
    virtual ~TGraphRecorder() = default;

    virtual int ControlMode() const { return 0; }   // 1: program-controlled
    virtual int RecorderState() const { return 0; } // 1: ready
    virtual int RecordChannel() const { return 4; } // 0 track 1, 1 track 2, 4 none chosen
    virtual int StartProgNo() const { return 0; }   // 0: not chosen
    virtual int StopProgNo() const { return 0; }
    virtual TAudioFunction StopAudioFunction() const { return 11; } // 2, 6, 11 or 13
    // The build measured the recording's length on the graph (s).
    virtual void SetRecordingLength(double /*seconds*/) {}
};

// The track a program-controlled, ready recorder records on; -1 when it records on none.
inline int ProgramRecordingTrack(const TGraphRecorder& recorder)
{
    const int track = recorder.RecordChannel();
    return recorder.ControlMode() == 1 && recorder.RecorderState() == 1 && (track == 0 || track == 1)
               ? track
               : -1;
}
