/*
 * Turns keys and mouse releases into decision values that the caller carries out; nothing is sent
 * or shown from here. A key passes the multimedia mapping, the start check of NoStartReason and
 * the program-mode gate before Decide looks at the enabled hot spots. A mouse release skips these
 * stages: its caller has already resolved the hot spot and the reason why Next is refused. Both
 * paths use the same commands and live-edit codes, so a change to one code concerns keyboard and
 * mouse alike.
 */
#include "projector/RemoteControlInput.h"

#include "app/LayoutKey.h"
#include "projector/MultimediaKeys.h"

namespace {

// Sets Consumed, so a decision built here stops the key, while a default TRemoteKeyDecision lets
// it travel on.
TRemoteKeyDecision Acting(TRemoteKeyCommand command, int code = 0)
{
    TRemoteKeyDecision d;
    d.Command = command;
    d.LiveEditCode = code;
    d.Consumed = true;
    return d;
}

// Asks neither the hot spots nor the link; TRemoteControl::SendKeyCommand is where a command
// without a link is dropped.
TRemoteKeyDecision Sending(const char* command)
{
    TRemoteKeyDecision d = Acting(TRemoteKeyCommand::Send);
    d.ProjectorCommand = QByteArray(command);
    return d;
}

// Expects a mapped key that has passed the start check, and leaves Key and Modifiers of the result
// for the caller to fill in.
TRemoteKeyDecision Decide(const TRemoteKeyInput& in, int key, Qt::KeyboardModifiers shift)
{
    using C = TRemoteKeyCommand;
    // A refused Next or Prior counts as usable here although its hot spot is off, so the key
    // reaches the code that explains the refusal.
    const auto spot = [&](int n) {
        return in.HotSpots[size_t(n)] || (n == rcNext && in.NextRefused) || (n == rcPrior && in.PriorRefused);
    };
    const bool ctrl = shift & Qt::ControlModifier;
    const bool alt = shift & Qt::AltModifier;
    const bool live = in.Mode == rmLive;
    switch (key) {
    case Qt::Key_Space: {
        // Next goes before Stop/Go: in manual operation with a link both are enabled and Space
        // steps on, whereas in a paused run only Stop/Go is left and Space resumes.
        TRemoteKeyDecision d = spot(rcNext) ? Acting(C::GoNext) : spot(rcStopGo) ? Acting(C::StopGo) : TRemoteKeyDecision{};
        // Also covers the case where neither is enabled; otherwise Space would click whichever
        // button has the focus.
        d.Consumed = true;
        return d;
    }
    case Qt::Key_Pause:
        return spot(rcStopGo) ? Acting(C::StopGo) : TRemoteKeyDecision{};
    case Qt::Key_PageUp:
        return spot(rcNext) ? Acting(C::GoNext) : TRemoteKeyDecision{};
    case Qt::Key_PageDown:
        return spot(rcPrior) ? Acting(C::GoPrior) : TRemoteKeyDecision{};
    case Qt::Key_End:
        return spot(rcEnd) ? Acting(C::EndSlideShow) : TRemoteKeyDecision{};
    case Qt::Key_Insert:
        // Codes 1 to 5 are also what the Memo hot spot gives in live mode, see
        // DecideRCButtonRelease.
        return live ? Acting(C::LiveEdit, ctrl ? 2 : 1) : TRemoteKeyDecision{};
    case Qt::Key_Delete:
        return live ? Acting(C::LiveEdit, ctrl ? 4 : 3) : TRemoteKeyDecision{};
    case Qt::Key_E:
        return live ? Acting(C::LiveEdit, 5) : TRemoteKeyDecision{};
    case Qt::Key_H:
        return live && ctrl && alt ? Acting(C::LiveEdit, 7) : TRemoteKeyDecision{};
    case Qt::Key_Q:
        return live && ctrl && alt ? Acting(C::LiveEdit, 6) : TRemoteKeyDecision{};
    case Qt::Key_F4:
        return Acting(C::ToggleCompactView);
    case Qt::Key_F8:
    case Qt::Key_F11:
    case Qt::Key_F12:
        // With Ctrl these three keys go to the projector whatever the hot spots say; without it
        // they fall through to the player like F9 and F10, which ignore Ctrl.
        if (ctrl)
            return Sending(key == Qt::Key_F8 ? "AE" : key == Qt::Key_F11 ? "FR" : "FV");
        [[fallthrough]];
    case Qt::Key_F9:
    case Qt::Key_F10:
        return in.PlayerVisible ? Acting(C::ToPlayer) : TRemoteKeyDecision{};
    default:
        break;
    }
    // The '#' key of a German keyboard, whatever the mode (outside live mode the memo).
    if (LayoutVirtualKey(key) == vkOem2)
        return Acting(C::LiveEdit, 0);
    return {};
}

} // namespace

TNoStartReason NoStartReason(TRemoteControlMode mode, TShowState state, bool documentOpen, bool programIncomplete)
{
    using R = TNoStartReason;
    switch (mode) {
    case rmNone:
        return documentOpen ? R::TimelineUnchecked : R::NoShow;
    case rmProgram:
    case rmSimulation:
        // Idle has two reasons: an interrupted transfer left part of a program behind, or none has
        // been made yet.
        if (state == stIdle)
            return programIncomplete ? R::ProgramIncomplete : R::NotTransferred;
        if (state == stTransfer)
            return R::Transferring;
        // A transfer being cancelled already counts as incomplete, whatever programIncomplete
        // says.
        if (state == stCancelTransfer)
            return R::ProgramIncomplete;
        // None only means there is no reason to report; whether the key acts is still up to the
        // hot spots.
        return R::None;
    default:
        return R::None;
    }
}

QString NoStartText(TNoStartReason reason)
{
    switch (reason) {
    case TNoStartReason::NoShow:
        return QString::fromUtf8("Es ist keine Dia-Show geöffnet,\ndie gestartet werden könnte!");
    case TNoStartReason::TimelineUnchecked:
        return QString::fromUtf8("Die Timeline ist nicht geprüft!\n\n"
                                 "Eine Dia-Show kann erst nach dem Timeline-Check gestartet werden.");
    case TNoStartReason::NotTransferred:
        return QString::fromUtf8("Die Dia-Show kann erst gestartet werden,\n"
                                 "wenn die Timeline in den Projektor-Speicher übertragen wurde!");
    case TNoStartReason::Transferring:
        return QString::fromUtf8("Die Dia-Show kann erst nach dem Ende der Übertragung gestartet werden!");
    case TNoStartReason::ProgramIncomplete:
        return QString::fromUtf8("Die Dia-Show kann nicht gestartet werden:\n"
                                 "das Programm im Projektor-Speicher ist unvollständig,\n"
                                 "weil die Übertragung abgebrochen wurde.\n\n"
                                 "Bitte die Timeline erneut vollständig übertragen!");
    case TNoStartReason::None:
        break;
    }
    return QString();
}

bool IsStartKey(int key) { return key == Qt::Key_Space || key == Qt::Key_PageUp || key == Qt::Key_Pause; }

TRemoteKeyDecision DecideRemoteControlKey(const TRemoteKeyInput& in)
{
    int key = in.Key;
    Qt::KeyboardModifiers shift = in.Modifiers;
    // Rewrites key and shift in place, so the code below must use these and not in.Key or
    // in.Modifiers.
    MapMultimediaKeys(key, shift);
    // A start key where nothing can start goes no further (it would press the focused button).
    const TNoStartReason reason = NoStartReason(in.Mode, in.ShowState, in.DocumentOpen, in.ProgramIncomplete);
    // Must come before the program-mode gate: in program mode and stIdle, Space is consumed with
    // NotTransferred here, while the gate would let it through unconsumed.
    if (reason != TNoStartReason::None && IsStartKey(key)) {
        TRemoteKeyDecision d = Acting(TRemoteKeyCommand::NoStart);
        d.Reason = reason;
        d.Key = key;
        d.Modifiers = shift;
        return d;
    }
    if (in.Mode == rmProgram &&
        (in.ShowState == stIdle || in.ShowState == stTransfer || in.ShowState == stCancelTransfer))
        return {};
    TRemoteKeyDecision d = Decide(in, key, shift);
    d.Key = key;
    d.Modifiers = shift;
    return d;
}

QString RCButtonHint(int number, TRemoteControlMode mode, TShowState state)
{
    switch (number) {
    case rcStopGo: {
        const QString keys = QStringLiteral(" (Tastatur: Pause, Leertaste)");
        // The hint names what the press will do, so a running show reads Stop and a paused one Go.
        if (state == stRunning)
            return QStringLiteral("Stop") + keys;
        if (state == stPaused)
            return QStringLiteral("Go") + keys;
        return QStringLiteral("Stop/Go") + keys;
    }
    case rcFocusForward: return QStringLiteral("Fokus Vor");
    case rcFocusBackward: return QString::fromUtf8("Fokus Zurück");
    case rcEnd: return QStringLiteral("Ende (Tastatur: Ende)");
    case rcNext: return QStringLiteral("Vor (Tastatur: Bild auf, Leertaste)");
    case rcPrior: return QString::fromUtf8("Zurück (Tastatur: Bild ab)");
    case rcMemo:
        return mode == rmLive ? QString::fromUtf8("Dia zur Timeline hinzufügen / aus der Timeline entfernen / aus dem "
                                                  "Dia-Editor entfernen")
                              : QStringLiteral("Memo");
    default: return QString();
    }
}

// Other modifiers, such as the keypad flag, do not block the press.
bool RCButtonPressCounts(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    return button == Qt::LeftButton &&
           !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

TRCButtonRelease DecideRCButtonRelease(int number, TRemoteControlMode mode, Qt::MouseButton button,
                                       Qt::KeyboardModifiers modifiers, TNoStartReason refusedNext)
{
    using C = TRemoteKeyCommand;
    TRCButtonRelease r;
    if ((button != Qt::LeftButton && button != Qt::RightButton) || (modifiers & Qt::AltModifier))
        return r;
    // Set before the switch, so a release over a focus key or beside the hot spots still ends the
    // focus repeat, with Command left at None.
    r.Released = true;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (number) {
    // For these four hot spots the right button, Ctrl and Shift make no difference; only Memo
    // tells them apart.
    case rcStopGo: r.Command = C::StopGo; break;
    case rcEnd: r.Command = C::EndSlideShow; break;
    case rcNext: r.Command = C::GoNext; break;
    case rcPrior: r.Command = C::GoPrior; break;
    // A disabled Next arrives as 0 too, so only refusedNext separates it from empty background.
    case 0:
        if (refusedNext != TNoStartReason::None) {
            r.Command = C::NoStart;
            r.Reason = refusedNext;
        }
        break;
    case rcMemo:
        // Outside live mode the code stays 0, the same decision as the '#' key.
        if (mode != rmLive) {
            r.Command = C::LiveEdit;
        } else if (button == Qt::RightButton) {
            r.Command = C::LiveEdit;
            // Shift is ignored with the right button: plain gives 3, Ctrl gives 4.
            r.LiveEditCode = ctrl ? 4 : 3;
        } else if (!(ctrl && shift)) {
            r.Command = C::LiveEdit;
            // Left alone gives 1, Ctrl 2 and Shift 5; Ctrl with Shift never gets here and only
            // releases.
            r.LiveEditCode = ctrl ? 2 : shift ? 5 : 1;
        }
        break;
    default: break;
    }
    return r;
}

QString TimelineInfoHint(TTimelineInfoOption option)
{
    const QString base = QStringLiteral(
        "Timeline-Info (die wichtigsten Informationen zum aktuellen Programm-Schritt) anzeigen");
    switch (option) {
    case TTimelineInfoOption::WithPreview:
        return base + QString::fromUtf8("; mit Vorschau auf den nächsten Programm-Schritt");
    case TTimelineInfoOption::WithoutPreview:
        return base + QString::fromUtf8("; ohne Vorschau auf den nächsten Programm-Schritt");
    case TTimelineInfoOption::Off: break;
    }
    return base;
}

TTimelineInfoSettings TimelineInfoSettings(TTimelineInfoOption option)
{
    // Preview is never set without Show; WithoutPreview gives true, false.
    return {option != TTimelineInfoOption::Off, option == TTimelineInfoOption::WithPreview};
}

// Both limits are included: 4 and 96 pass, 3 and 97 do not.
bool IsTimelineInfoFontSize(int size) { return size >= MinTimelineInfoFontSize && size <= MaxTimelineInfoFontSize; }

// A link overrules the option, and the show state is not asked.
bool SimulateScreenOf(bool connected, bool timelineChecked, bool optionChecked)
{
    return !connected && timelineChecked && optionChecked;
}
