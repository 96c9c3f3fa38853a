#pragma once
// TProgramTransfer: the transfers into the projector, without the windows. The timeline goes
// into the projector's program memory one program line per step, with the end-marker lines
// after it (without a link into "VirtualProjector.dat"), showing its progress and taking
// Cancel after every line; the memory module is loaded into the program memory ("ML") or
// saved from it ("MS"). A transfer that ends marks its target's label red and makes the show
// ready to start, unless an earlier transfer of the timeline left an incomplete program behind:
// then a module transfer says so and the show stays unstartable. A cancelled transfer resets
// the projector, marks it all the same and tells the user that its program is now incomplete
// (new lines up to the cancel, old ones after). A line or module command the link could not
// carry ends the transfer where it stands: the projector is reset, the show keeps the state it
// had (a broken program in the projector: stIdle), no label
// changes, and the user is told once. The ticker asks for the start only when the show is ready
// again. The remote-control window (and the transfer window it shows) come through
// TProgramTransferView.

#include "app/ViewRef.h"
#include "projector/ProgramLine.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"

#include <QScopeGuard>
#include <QString>
#include <cstdint>
#include <optional>

class TDefaultValues;
class TShowStepping;
class TShowTables;

// The program line of step n of the timeline: its absolute slide number (0 for a null row),
// dissolve and standing time in tenths of a second, and its special-function code.
TProgramLineFields StepProgramLineFields(TShowTables& tables, int n);
// End-marker line j (1..4) behind a program of stepCount steps: slide 0, the shortest dissolve
// of the projector type, standing time and code 0.
TProgramLineFields EndMarkerLineFields(int stepCount, int j, double minDissolve);
// How many of the four end-marker lines fit behind stepCount steps in a program memory of
// maxProgSteps lines.
int EndMarkerLineCount(int stepCount, int maxProgSteps);

// A value of a program step that the configured projector type does not take: the step, the
// field as the timeline names it, the value and what the type allows, as shown to the user.
struct TStepOutsideLimits {
    int Step = 0;
    QString Field;
    QString Value;
    QString Allowed;
};
// The first step that lies outside the limits of the settings' projector type
// (model/ProjectorLimits.h, the rule the timeline check reports by): the number of steps, then
// step by step its first value outside them. None when every step fits.
std::optional<TStepOutsideLimits> FindStepOutsideProjectorLimits(TShowTables& tables, const TDefaultValues& values);

// The transfer window's texts: the group box's caption for a direction (empty for a value
// outside the four), whether Cancel can be pressed, and the line progress after line n of N.
QString TransferDirectionCaption(TTransferDirection direction);
bool TransferCancelEnabled(TTransferDirection direction);
int LineProgressPercent(int n, int count);
QString LineProgressText(int n, int count);

// Where a transfer puts the program: its label turns red.
enum class TTransferTarget : std::uint8_t { Timeline, Projector, Module };

// What a transfer needs of the remote-control window and the windows around it; the defaults
// are those of a program without them.
class TProgramTransferView {
public:
    virtual ~TProgramTransferView() = default;
    virtual void BusyCursor(bool on) {}
    // The remote-control window: its control states, the focus, whether it is open.
    virtual void EnableControls() {}
    virtual void TakeFocus() {}
    virtual bool RemoteControlOpen() { return false; }
    // The runner's timer.
    virtual bool MainTimerActive() { return false; }
    virtual void StopMainTimer() {}
    virtual void StartMainTimer() {}
    // The labels under the three pictures: the target's red, the other two in the window-text
    // colour.
    virtual void MarkTransferTarget(TTransferTarget target) {}
    // The transfer window, shown for the run state's direction; the progress after line n
    // (pending messages are processed there, so a click on its Cancel is seen); closed.
    virtual void ShowTransferWindow() {}
    virtual void ShowLineProgress(int n) {}
    virtual void CloseTransferWindow() {}
    // The ticker: redraw at its next update even for the same number; to the front when shown.
    virtual void TickerRebuild() {}
    virtual void TickerToFront() {}
    // The ticker shows the texts before the first step for the current show state.
    virtual void TickerUpdate(int n) {}
    // The timeline graph's light curves exist; showing the graph window builds them, and the
    // window is hidden again when it is not to be shown.
    virtual bool GraphLightCurvesAllocated() { return false; }
    virtual void BuildGraphLightCurves(bool keepGraphShown) {}
    // The start hint: whether the Next hot spot can be pressed, the hint balloon at it, the
    // balloons the mouse may close closed.
    virtual bool NextHotSpotEnabled() { return false; }
    virtual void ShowStartHint() {}
    virtual void CloseClosableBalloons() {}
};

class TProgramTransfer {
public:
    explicit TProgramTransfer(TShowStepping& stepping);
    TProgramTransfer(const TProgramTransfer&) = delete;
    TProgramTransfer& operator=(const TProgramTransfer&) = delete;

    // The show's start and steps (the step 1 brightness sent ahead) and, through it, the remote
    // control (PC mode), the run state, the settings and the show.
    TShowStepping& Stepping;
    TRemoteControlState& State;
    TDefaultValues& Values;
    TShowTables& Tables;
    TViewRef<TProgramTransferView> View;
    // The file name of the running program; the start hint shows only under "carvelin".
    QString ProgramFileName;

    // The timeline into the projector's program memory (or "VirtualProjector.dat").
    void TransferTimelineToProjector();
    // The module into the program memory ("ML") or the program memory into the module ("MS").
    void TransferModule(TTransferDirection direction);

    // A transfer or a run is under way (a cancelled transfer too): no transfer starts.
    bool TransferRefused() const;
    // A transfer or a read-back runs, from its start until it has returned (its last command
    // and messages after the state that ends it included).
    bool UnderWay() const { return underWay_ > 0; }
    // Counts a transfer or read-back as running while the guard lives.
    auto Running()
    {
        ++underWay_;
        return qScopeGuard([this] { --underWay_; });
    }

    static QString StartHintText();
    static QString OutsideLimitsText(const TStepOutsideLimits& outside, const QString& projectorType);
    static QString LineFailedText(int n, const QString& reason);
    static QString ModuleFailedText(const QByteArray& command, const QString& reason);
    // The transfer was cancelled after program line lastLine of stepCount: what the projector (or,
    // without a link, the virtual projector's file) now holds.
    static QString CancelledText(int lastLine, int stepCount, bool connected);
    // A module transfer after a cancelled or failed transfer of the timeline: what the module
    // (written) or the projector (read from the module) now holds, and that the show still
    // cannot start.
    static QString IncompleteModuleText(TTransferDirection direction);

private:
    // A failed line or command: what the link said, and whether it told the user already.
    struct TFailure {
        bool Failed = false;
        TLinkError Error = leNone;
        QString Reason;
        bool Reported = false;
    };
    bool WriteLine(const TProgramLineFields& fields, TFailure* failure);
    // A transfer goes where it began: a link switched off or on meanwhile ends it.
    bool connectedAtStart_ = false;
    int underWay_ = 0;
    // The projector is reset after a failure while the link still answers.
    void ResetAfterFailure(const TFailure& failure);
    void StartHint();
};
