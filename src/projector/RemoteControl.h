#pragma once
// The remote-control window's run state as the other windows read it. The window itself (its
// buttons, the show runner and the transfers) comes with the remote control; until then this
// holds the members the editors and the serial link read, with their resting values.

#include <QObject>

class TSerial;

enum TTransferDirection { tdNone, tdTimelineToProjector, tdProjectorToTimeline };
enum TShowState { ssIdle, ssRunning, ssTransfer };

class TFormRemoteControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The link object (held by the main window until the window exists) and whether the
    // program talks to the projector.
    TSerial* Serial = nullptr;
    bool Connected = false;
    // The window is shown.
    bool Visible = false;
    // The program step the run stands at; the step before it.
    int ProgNo = 0;
    int PrevProgNo = 0;
    // Live mode: the slot the projector shows.
    bool LiveMode = false;
    int LiveMagNo = 0;
    int LiveSlideNo = 0;
    // A transfer between timeline and projector.
    TTransferDirection TransferDirection = tdNone;
    TShowState ShowState = ssIdle;
    bool AwaitSlideEntry = false;
    bool EndInProgress = false;

    // A read-back from the projector into the timeline is running.
    bool TransferToTimeline() const
    {
        return TransferDirection == tdProjectorToTimeline && ShowState == ssTransfer;
    }
};

// The one remote control; null until the main window creates it.
extern TFormRemoteControl* FormRemoteControl;
