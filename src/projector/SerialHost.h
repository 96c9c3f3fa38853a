#pragma once
// What the projector link reads from the remote control and the timeline. The answers here are
// those of a link without a remote control: not active, no show end, no numbers.
// TRemoteControlHost (projector/RemoteControlState.h) answers from the remote control's run state.
// The link asks from the window thread and from the audio thread alike.

class TSerialHost {
public:
    virtual ~TSerialHost() = default;
    virtual bool Connected() const { return false; }       // the link is active
    virtual bool EndInProgress() const { return false; }   // a show end is running
    virtual int EndCount() const { return 0; }              // how many show ends have begun
    virtual int ProgNo() const { return 0; }                // the remote control's program number
    virtual int LiveSlideNo() const { return 0; }           // the remote control's live slide number
    virtual int TimelineSlideNoAbs() const { return 0; }    // SlideNoAbs of the timeline's current row
    // A program started from the remote control runs in the projector (until its end begins).
    virtual bool ProgramRunning() const { return false; }
};
