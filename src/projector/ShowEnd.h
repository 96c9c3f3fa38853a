#pragma once
// TShowEnd: the End key and the Memo key of the remote control, without the window. End tells the
// projector to end ("EN"); a program or simulation run it ends once: the tracks fade out, the
// simulation stops, the run position and the start numbers go back to the beginning, the window
// positions are stored and PC mode is switched on again. In live mode the Memo key edits the show
// at the slot in the projector after the user confirmed it in "Dia-Eigenschaften"; elsewhere it
// sends the projector's memo command. The parts of the window the show's start and steps use
// too come through that view (TShowStepping::View); the others through TShowEndView.

#include "app/ViewRef.h"

#include <QString>
#include <cstdint>
#include <optional>

class TShowStepping;
class TTableRules;

// What the end and the live edits need besides the show start's view; the defaults are those of
// a program without the neighbouring windows.
class TShowEndView {
public:
    virtual ~TShowEndView() = default;
    // The status group's magazine and slot edits (no value: emptied); its step edit stays.
    virtual void ShowSlotStatus(std::optional<int> magNo, std::optional<int> slideNo) {}
    // The option "Allgemeine Dialoge anzeigen" of the window.
    virtual bool ShowGeneralDialogs() { return false; }
    // The audio player: a track ends (a playing one fades out over 2.5 s) and forgets the run it
    // followed; either track still plays; a track's waveform scan ends; its actions are refreshed.
    virtual void EndTrack(int track) {}
    virtual bool AnyTrackPlaying() { return false; }
    virtual void EndWaveFormScan(int track) {}
    virtual void UpdatePlayerActionStates() {}
    // The timeline graph's simulation run ends (it stops once the current step has run out).
    virtual void EndSimulationRun() {}
    // Pending messages processed for a moment while something runs out (a fade, the simulation).
    virtual void WaitAMoment() {}
    // The show windows' corners into the setting "DialogPositions".
    virtual void StoreDialogPositions() {}
    // The pointer back to the default cursor.
    virtual void DefaultCursor() {}
    // "Dia-Eigenschaften" shown modally with the action text (empty: the text it has); true when
    // confirmed. It reads and writes the live slot, format and comment of the run state.
    virtual bool ShowSlideProperties(const QString& action) { return false; }
};

class TShowEnd {
public:
    // Ends the stepping's starts that their user stopped at a prompt (TShowStepping::EndSlideShow).
    TShowEnd(TShowStepping& stepping, TTableRules& rules);
    ~TShowEnd();
    TShowEnd(const TShowEnd&) = delete;
    TShowEnd& operator=(const TShowEnd&) = delete;

    TShowStepping& Stepping;
    TTableRules& Rules;
    TViewRef<TShowEndView> View;

    // The End key. In manual and live mode "EN" alone (live mode back to magazine 1, slot 1);
    // otherwise the run's end, once: EndInProgress holds while it is under way and is cleared
    // when it is over. A projector that refuses "EN" keeps the run, and End may be pressed
    // again.
    void EndSlideShow();
    // The Memo key with a live-edit code (TLiveEditCode).
    void LiveEdit(std::uint8_t code);
    // The projector link is gone: the tracks of a running or paused program run fade out at
    // once, while the user is told of the loss and before the run ends.
    void FadeOutForLostLink();
    // The projector link is gone: a running or paused program run ends as through End (nothing
    // goes out any more), and live mode forgets the slot the projector held, so the window may
    // close.
    void EndForLostLink();
    // The session ends (the desktop logs out, a signal ends the program) and the program cannot
    // stay: a run under way (a start too) ends as through End, and a slide in the live projector
    // as the End key ends it, so that the projector does not run on by itself; a transfer of the
    // timeline and a read-back stop as at the transfer window's Cancel, after the line under way
    // (the transfer resets the projector then). A module transfer cannot be cancelled: it runs
    // out. No message stands in the way: neither "Ende der Dia-Show!" nor the projector's
    // refusal of the end.
    void EndForSessionEnd();

private:
    void EndManualOrLive();
    void EndRun();
    // The end's messages are left out (the program ends).
    bool quiet_ = false;
    bool EndRefused();
    // The runner asks the projector again (program mode with a link) while a message of the end
    // stands, also when its own tick ended the run.
    void FollowWhileTelling();
    void SendEnd();
};
