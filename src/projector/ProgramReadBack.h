#pragma once
// TProgramReadBack: the program stored in the projector (without a link: "VirtualProjector.dat")
// read back into a new show, without the windows. The open show is closed first with its save
// question, while the remote control stays open and the link active; the first pass reads the
// lines into provisional steps until the program ends, the user picks a magazine type among those
// the slide numbers allow, the magazines are made, and the second pass reads every line again and
// gives each step its slot and values (TProgramShowBuilder). The result is a new untitled,
// modified show with a checked timeline, ready to run, and an empty undo list. A step whose slot
// its magazine lacks (the program read into too small a magazine type) leaves the timeline
// unchecked instead, without its null rows, with a message naming the step.
//
// The first pass reads at most one line fewer than the memory holds, so that the closing null row
// fits (998 lines, 299 on the digital P); a slide in the memory's last line is left out with a
// message after the show is built. A bad line (program number 0, dissolve 0, a slide number
// beyond the projector's) ends the program there with a message; the lines before it make the
// show. Cancel in the transfer window,
// and a line the link could not read (with one message naming it), leave an empty untitled show
// in stIdle instead, the labels as they were. The windows come through the transfer's view and
// TProgramReadBackView.

#include "app/CodeTypes.h"
#include "app/ViewRef.h"
#include "model/ProgramShowBuilder.h"

#include <QString>
#include <cstdint>
#include <functional>

class TProgramTransfer;
class TTableRules;

// What the read-back needs beyond the transfer's windows; the defaults are those of a program
// without windows.
class TProgramReadBackView {
public:
    virtual ~TProgramReadBackView() = default;
    // The new untitled show, the open one closed first with its save question; the remote control
    // and the transfer window stay open and the link active. False when the user kept the open
    // show.
    virtual bool NewReadBackDocument() { return false; }
    // The tables finished as after loading: counts, used flags, values that follow the steps.
    virtual void FinishTables() {}
    // The magazine-type window in its mode 0 with the offered types, the proposed one preselected;
    // the type chosen.
    virtual TMagType ChooseMagType(const TMagTypeOffer& offer) { return offer.Proposed; }
    // The three grids' row selections cleared.
    virtual void ClearGridSelections() {}
    // The editors' footers recounted (mask: 1 magazines, 2 slots, 4 timeline).
    virtual void UpdateGridFooters(int mask) {}
    // The screen simulation window shown with its dialog border, when it is not shown.
    virtual void ShowScreenSimulation() {}
    virtual void UpdateActionStates() {}
};

class TProgramReadBack {
public:
    TProgramReadBack(TProgramTransfer& transfer, TTableRules& rules);
    TProgramReadBack(const TProgramReadBack&) = delete;
    TProgramReadBack& operator=(const TProgramReadBack&) = delete;

    TProgramTransfer& Transfer;
    TTableRules& Rules;
    TViewRef<TProgramReadBackView> View;
    // Reads program line n (the link's ReadProgramLine unless a test puts its own replies here).
    std::function<bool(int n, QByteArray* reply, QString* reason)> ReadProgramLine;

    // The read-back of the button "Projektor-Speicher in die Timeline übertragen".
    void ReadProjectorProgram();

    static QString BadLineText(int n);
    static QString SlideNoTooLargeText(int n, int maxSlideNoAbs);
    static QString ReadFailedText(int n, const QString& reason);
    // The memory was full: its last line n, with a slide, was left out.
    static QString MemoryFullText(int n, int slideNoAbs);
    // Step n lies in a slot its magazine lacks (a magazine type too small for the program).
    static QString SlotOutsideText(int n);

private:
    enum class TOutcome { Done, Cancelled, Failed };
    // The first pass; Failed or Cancelled end the read-back.
    TOutcome ReadFirstPass(TProgramShowBuilder& builder);
    // The slide of the memory's last line, which the first pass leaves unread; 0 for a null row,
    // a bad line, no line or one the link could not read.
    int SlideOfLastLine();
    // The second pass over the step count of the first.
    TOutcome ReadSecondPass(TProgramShowBuilder& builder, int stepCount);
    // One line read; false (with the message text) when the link could not read it.
    bool ReadLine(int n, QByteArray* reply, QString* failure);
    bool Cancelled() const;
    // The layout of the lines: the projector type of the settings.
    std::uint8_t LineType() const;
    // The end of a cancelled or failed read-back: an empty untitled show, stIdle, labels as they were.
    void Abandon(bool timerWasOn, const QString& message);
    // The end of a read-back that built its show.
    void Finish(const TProgramShowBuilder& builder, bool timerWasOn);
    QString failure_; // the message of a line the link could not read
    int droppedSlideNo_ = 0; // the slide of the memory's last line, left out (0: none)
    bool connectedAtStart_ = false;
};
