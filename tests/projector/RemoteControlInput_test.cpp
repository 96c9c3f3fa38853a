// What the remote control does with a key, a mouse button on a hot spot and an option box, and
// where the main window sends a multimedia key.

#include "projector/MultimediaKeys.h"
#include "projector/RemoteControlInput.h"

#include <gtest/gtest.h>

namespace {

using C = TRemoteKeyCommand;
// The four names have the flag set type rather than the single enumerator, so a table entry such
// as Ctrl | Alt and a plain None have one type. Unqualified None is a modifier value here; the
// command that does nothing is written C::None.
constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;

// Each number in spots enables one hot spot. The rest of the input keeps the defaults of
// TRemoteKeyInput, and Key() below fills in the key and its modifiers.
TRemoteKeyInput Input(TRemoteControlMode mode, TShowState state, std::initializer_list<int> spots)
{
    TRemoteKeyInput in;
    in.Mode = mode;
    in.ShowState = state;
    for (int n : spots)
        in.HotSpots[size_t(n)] = true;
    return in;
}

// The input is taken by value, so one prepared input can serve several keys in a row without an
// earlier key or modifier staying behind in it.
TRemoteKeyDecision Key(TRemoteKeyInput in, int key, Qt::KeyboardModifiers modifiers = None)
{
    in.Key = key;
    in.Modifiers = modifiers;
    return DecideRemoteControlKey(in);
}

TEST(RemoteControlKeys, ProgramModeIgnoresEveryKeyButTheStartKeysUntilARunCanStart)
{
    // The start keys say why nothing starts (RemoteControlNoStart_test.cpp).
    for (TShowState state : {stIdle, stTransfer, stCancelTransfer}) {
        // Five hot spots are enabled on purpose: a key that still does nothing is then stopped by
        // the mode and state, not by a missing hot spot.
        const TRemoteKeyInput in = Input(rmProgram, state, {rcStopGo, rcNext, rcPrior, rcEnd, rcMemo});
        for (int key : {int(Qt::Key_PageDown), int(Qt::Key_End), int(Qt::Key_F4), int(Qt::Key_NumberSign),
                        int(Qt::Key_MediaNext), int(Qt::Key_F8)}) {
            // F8 is pressed with Ctrl because that combination sends a projector command during a
            // run, whether or not the player is visible. Plain F8 yields no command without the
            // player, so it would prove nothing here.
            const TRemoteKeyDecision d = Key(in, key, key == Qt::Key_F8 ? Ctrl : None);
            EXPECT_EQ(d.Command, C::None) << state << " " << key;
            // An ignored key must also stay unconsumed; Command alone does not show this, since
            // Space can be consumed without any command.
            EXPECT_FALSE(d.Consumed) << state << " " << key;
        }
    }
    // The same keys act in program mode once the transfer is done, and in the other modes idle.
    EXPECT_EQ(Key(Input(rmProgram, stReady, {rcNext}), Qt::Key_Space).Command, C::GoNext);
    EXPECT_EQ(Key(Input(rmSimulation, stIdle, {}), Qt::Key_F4).Command, C::ToggleCompactView);
    EXPECT_EQ(Key(Input(rmManual, stIdle, {rcStopGo}), Qt::Key_Pause).Command, C::StopGo);
}

// Space tries Next first and falls back to Stop/Go, so with both enabled it yields GoNext and with
// Stop/Go alone it yields StopGo. Page Up, Page Down, Pause and End have one hot spot each and no
// fallback. F4 needs no hot spot.
TEST(RemoteControlKeys, KeysByTheirHotSpots)
{
    struct Case {
        const char* what;
        std::initializer_list<int> spots;
        int key;
        Qt::KeyboardModifiers modifiers;
        C command;
        // Checked apart from the command because the two can differ: Space with no hot spot
        // enabled gives C::None and is still consumed, while Page Up without Next gives C::None
        // and is left unconsumed.
        bool consumed;
    };
    const Case cases[] = {
        {"Space with Next", {rcNext, rcStopGo}, Qt::Key_Space, None, C::GoNext, true},
        {"Space without Next is Stop/Go", {rcStopGo}, Qt::Key_Space, None, C::StopGo, true},
        {"Space with nothing is consumed", {}, Qt::Key_Space, None, C::None, true},
        {"play/pause as Space", {rcNext}, Qt::Key_MediaTogglePlayPause, None, C::GoNext, true},
        {"play as Space", {rcStopGo}, Qt::Key_MediaPlay, None, C::StopGo, true},
        {"Pause", {rcStopGo}, Qt::Key_Pause, None, C::StopGo, true},
        {"Pause without Stop/Go", {rcNext}, Qt::Key_Pause, None, C::None, false},
        {"Page Up", {rcNext}, Qt::Key_PageUp, None, C::GoNext, true},
        {"Page Up without Next", {rcStopGo}, Qt::Key_PageUp, None, C::None, false},
        {"Page Down", {rcPrior}, Qt::Key_PageDown, None, C::GoPrior, true},
        {"Page Down without Prior", {rcNext}, Qt::Key_PageDown, None, C::None, false},
        {"End", {rcEnd}, Qt::Key_End, None, C::EndSlideShow, true},
        {"media stop as End", {rcEnd}, Qt::Key_MediaStop, None, C::EndSlideShow, true},
        {"End without the End key", {rcNext}, Qt::Key_End, None, C::None, false},
        {"F4", {}, Qt::Key_F4, None, C::ToggleCompactView, true},
    };
    for (const Case& c : cases) {
        // Simulation mode in a running show is a state where a start key is not refused, so the
        // hot spots alone decide the result.
        const TRemoteKeyDecision d = Key(Input(rmSimulation, stRunning, c.spots), c.key, c.modifiers);
        EXPECT_EQ(d.Command, c.command) << c.what;
        EXPECT_EQ(d.Consumed, c.consumed) << c.what;
    }
}

TEST(RemoteControlKeys, TheStepKeysReachTheRefusalOfAProjectorThatStepsAlone)
{
    // Next and Prior are shown disabled while the digital P runs its program; their keys still
    // go to Next and Prior, whose refusal tells the user to step at the projector.
    TRemoteKeyInput in = Input(rmProgram, stRunning, {rcStopGo, rcEnd, rcMemo});
    // Neither rcNext nor rcPrior is enabled above, so the step commands expected below come from
    // these two flags. NextRefused also outranks the Stop/Go fallback: rcStopGo is enabled, yet
    // Space yields GoNext. Pause is not a step key and keeps Stop/Go.
    in.NextRefused = in.PriorRefused = true;
    EXPECT_EQ(Key(in, Qt::Key_Space).Command, C::GoNext);
    EXPECT_EQ(Key(in, Qt::Key_PageUp).Command, C::GoNext);
    EXPECT_EQ(Key(in, Qt::Key_PageDown).Command, C::GoPrior);
    EXPECT_EQ(Key(in, Qt::Key_Pause).Command, C::StopGo);
    // Where Prior would not have acted anyway, its key does nothing.
    in.PriorRefused = false;
    EXPECT_EQ(Key(in, Qt::Key_PageDown).Command, C::None);
}

// The handler first translates multimedia keys and then decides. Next track becomes Ctrl+F12 and
// so sends "FV"; mute becomes F8 and so goes to the player. Ctrl+F8, Ctrl+F11 and Ctrl+F12 are
// projector commands, whereas Ctrl+F9 belongs to the player like plain F9.
TEST(RemoteControlKeys, ProjectorCommandsAndThePlayersKeys)
{
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        // This matters for keys that go to the player: without it F8 gives C::None. A projector
        // command does not depend on it, as the Ctrl+F12 case with false shows.
        bool playerVisible;
        C command;
        const char* projector;
        // The key and modifiers after translation, not those pressed. Previous track with Shift is
        // handed on as F11 with Ctrl, so the pressed Shift is dropped. The translation remains in
        // the result even if no command follows: volume up without the player still reports F10.
        int handedKey;
        Qt::KeyboardModifiers handedModifiers;
    };
    const Case cases[] = {
        {"Ctrl+F8", Qt::Key_F8, Ctrl, true, C::Send, "AE", Qt::Key_F8, Ctrl},
        {"Ctrl+F11", Qt::Key_F11, Ctrl, true, C::Send, "FR", Qt::Key_F11, Ctrl},
        {"Ctrl+F12", Qt::Key_F12, Ctrl, false, C::Send, "FV", Qt::Key_F12, Ctrl},
        {"next track as Ctrl+F12", Qt::Key_MediaNext, None, true, C::Send, "FV", Qt::Key_F12, Ctrl},
        {"previous track as Ctrl+F11", Qt::Key_MediaPrevious, Shift, true, C::Send, "FR", Qt::Key_F11, Ctrl},
        {"F8 to the player", Qt::Key_F8, None, true, C::ToPlayer, "", Qt::Key_F8, None},
        {"F11 to the player", Qt::Key_F11, None, true, C::ToPlayer, "", Qt::Key_F11, None},
        {"F12 to the player", Qt::Key_F12, None, true, C::ToPlayer, "", Qt::Key_F12, None},
        {"Ctrl+F9 to the player", Qt::Key_F9, Ctrl, true, C::ToPlayer, "", Qt::Key_F9, Ctrl},
        {"mute as F8", Qt::Key_VolumeMute, None, true, C::ToPlayer, "", Qt::Key_F8, None},
        {"volume down as F9", Qt::Key_VolumeDown, None, true, C::ToPlayer, "", Qt::Key_F9, None},
        {"volume up as F10", Qt::Key_VolumeUp, None, true, C::ToPlayer, "", Qt::Key_F10, None},
        {"volume up without the player", Qt::Key_VolumeUp, None, false, C::None, "", Qt::Key_F10, None},
        {"F8 without the player", Qt::Key_F8, None, false, C::None, "", Qt::Key_F8, None},
    };
    for (const Case& c : cases) {
        TRemoteKeyInput in = Input(rmProgram, stRunning, {rcStopGo});
        in.PlayerVisible = c.playerVisible;
        const TRemoteKeyDecision d = Key(in, c.key, c.modifiers);
        EXPECT_EQ(d.Command, c.command) << c.what;
        // A null and an empty QByteArray compare equal, so the "" in the table also matches a
        // decision whose projector command was never set.
        EXPECT_EQ(d.ProjectorCommand, QByteArray(c.projector)) << c.what;
        EXPECT_EQ(d.Key, c.handedKey) << c.what;
        EXPECT_EQ(d.Modifiers, c.handedModifiers) << c.what;
    }
}

// Insert and Delete have separate codes with and without Ctrl, while H and Q need Ctrl and Alt
// together: Ctrl+Alt+H gives code 7, but Ctrl+H or Alt+Q gives no command. The '#' key has code 0
// and is the one key here that also works outside live mode.
TEST(RemoteControlKeys, LiveEditsInLiveModeAndTheMemoInEveryMode)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int liveCode; // -1: no live edit in live mode
    };
    const Case cases[] = {
        {Qt::Key_Insert, None, 1},  {Qt::Key_Insert, Ctrl, 2},      {Qt::Key_Delete, None, 3},
        {Qt::Key_Delete, Ctrl, 4},  {Qt::Key_E, None, 5},           {Qt::Key_H, Ctrl | Alt, 7},
        {Qt::Key_Q, Ctrl | Alt, 6}, {Qt::Key_H, Ctrl, -1},          {Qt::Key_Q, Alt, -1},
        {Qt::Key_NumberSign, None, 0},
    };
    for (const Case& c : cases) {
        // No hot spot is enabled and the show is idle, so live edits are shown to depend on
        // neither an enabled hot spot nor a run.
        const TRemoteKeyDecision live = Key(Input(rmLive, stIdle, {}), c.key, c.modifiers);
        if (c.liveCode < 0) {
            EXPECT_EQ(live.Command, C::None) << c.key;
        } else {
            EXPECT_EQ(live.Command, C::LiveEdit) << c.key;
            EXPECT_EQ(live.LiveEditCode, c.liveCode) << c.key;
        }
        // Outside live mode only '#' acts (the memo), in every mode.
        for (TRemoteControlMode mode : {rmManual, rmSimulation, rmProgram}) {
            const TRemoteKeyDecision other = Key(Input(mode, stRunning, {}), c.key, c.modifiers);
            EXPECT_EQ(other.Command, c.key == Qt::Key_NumberSign ? C::LiveEdit : C::None) << c.key << " " << mode;
            // Code 0 is expected both for '#' and for keys that do nothing, so callers have to
            // look at Command first; the code by itself does not tell the two apart.
            EXPECT_EQ(other.LiveEditCode, 0);
        }
    }
}

TEST(RemoteControlPointer, HintsOfTheHotSpots)
{
    // The Stop/Go hint names what a click would do in the current state: Stop while running, Go
    // while paused, and both words when idle.
    EXPECT_EQ(RCButtonHint(rcStopGo, rmProgram, stRunning), "Stop (Tastatur: Pause, Leertaste)");
    EXPECT_EQ(RCButtonHint(rcStopGo, rmSimulation, stPaused), "Go (Tastatur: Pause, Leertaste)");
    EXPECT_EQ(RCButtonHint(rcStopGo, rmManual, stIdle), "Stop/Go (Tastatur: Pause, Leertaste)");
    EXPECT_EQ(RCButtonHint(rcFocusForward, rmManual, stIdle), "Fokus Vor");
    EXPECT_EQ(RCButtonHint(rcFocusBackward, rmManual, stIdle), QString::fromUtf8("Fokus Zurück"));
    EXPECT_EQ(RCButtonHint(rcEnd, rmProgram, stRunning), "Ende (Tastatur: Ende)");
    EXPECT_EQ(RCButtonHint(rcNext, rmProgram, stReady), "Vor (Tastatur: Bild auf, Leertaste)");
    EXPECT_EQ(RCButtonHint(rcPrior, rmProgram, stRunning), QString::fromUtf8("Zurück (Tastatur: Bild ab)"));
    // The memo hot spot changes its meaning with the mode. In live mode its hint lists the
    // timeline and editor actions; in program mode it is just the memo.
    EXPECT_EQ(RCButtonHint(rcMemo, rmLive, stIdle),
              QString::fromUtf8("Dia zur Timeline hinzufügen / aus der Timeline entfernen / aus dem Dia-Editor entfernen"));
    EXPECT_EQ(RCButtonHint(rcMemo, rmProgram, stRunning), "Memo");
    // These numbers must give an empty string rather than a hint borrowed from a neighbour.
    for (int n = 4; n <= 7; ++n)
        EXPECT_TRUE(RCButtonHint(n, rmManual, stIdle).isEmpty()) << n;
}

// Press and release follow different rules. A right click or Ctrl+left does not count as a press,
// yet its release still triggers the command of the hot spot, as the cases for Next and Prior
// show. Alt and the middle button do nothing on release either.
TEST(RemoteControlPointer, PressAndRelease)
{
    // Only a plain left press marks a key pressed.
    EXPECT_TRUE(RCButtonPressCounts(Qt::LeftButton, None));
    for (Qt::KeyboardModifiers m : {Shift, Ctrl, Alt})
        EXPECT_FALSE(RCButtonPressCounts(Qt::LeftButton, m));
    EXPECT_FALSE(RCButtonPressCounts(Qt::RightButton, None));
    EXPECT_FALSE(RCButtonPressCounts(Qt::MiddleButton, None));

    struct Case {
        const char* what;
        int spot;
        TRemoteControlMode mode;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        // An empty {} means that the release is not taken at all. {true, C::None, 0} means that it
        // is taken but leads to no command, as on a focus key or away from the hot spots.
        TRCButtonRelease expected;
    };
    // On the memo in live mode the codes match those of the keys: left is 1 like Insert, Ctrl+left
    // 2 like Ctrl+Insert, right 3 like Delete, Ctrl+right 4 like Ctrl+Delete, and Shift+left 5
    // like E. Ctrl+Shift+left has no code and gives no command. Outside live mode button and Ctrl
    // make no difference: the memo has code 0.
    const Case cases[] = {
        {"left on Stop/Go", rcStopGo, rmProgram, Qt::LeftButton, None, {true, C::StopGo, 0}},
        {"right on Next", rcNext, rmProgram, Qt::RightButton, None, {true, C::GoNext, 0}},
        {"Ctrl+left on Prior", rcPrior, rmProgram, Qt::LeftButton, Ctrl, {true, C::GoPrior, 0}},
        {"left on End", rcEnd, rmSimulation, Qt::LeftButton, None, {true, C::EndSlideShow, 0}},
        {"Alt releases nothing", rcNext, rmProgram, Qt::LeftButton, Alt, {}},
        {"middle releases nothing", rcNext, rmProgram, Qt::MiddleButton, None, {}},
        {"focus keys act on the press", rcFocusForward, rmManual, Qt::LeftButton, None, {true, C::None, 0}},
        {"no hot spot", 0, rmManual, Qt::LeftButton, None, {true, C::None, 0}},
        {"memo outside live mode", rcMemo, rmProgram, Qt::RightButton, Ctrl, {true, C::LiveEdit, 0}},
        {"live: left", rcMemo, rmLive, Qt::LeftButton, None, {true, C::LiveEdit, 1}},
        {"live: Ctrl+left", rcMemo, rmLive, Qt::LeftButton, Ctrl, {true, C::LiveEdit, 2}},
        {"live: Shift+left", rcMemo, rmLive, Qt::LeftButton, Shift, {true, C::LiveEdit, 5}},
        {"live: Ctrl+Shift+left", rcMemo, rmLive, Qt::LeftButton, Ctrl | Shift, {true, C::None, 0}},
        {"live: right", rcMemo, rmLive, Qt::RightButton, None, {true, C::LiveEdit, 3}},
        {"live: Ctrl+right", rcMemo, rmLive, Qt::RightButton, Ctrl, {true, C::LiveEdit, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideRCButtonRelease(c.spot, c.mode, c.button, c.modifiers), c.expected) << c.what;

    // Over the disabled Next: why no run can start, as Space tells it, for either button.
    using R = TNoStartReason;
    // The reason must come back unchanged in the result so that the right text can be shown. Alt
    // is checked ahead of it and still yields {}, and R::None turns the click back into an
    // ordinary one beside the hot spots.
    const struct {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        R reason;
        TRCButtonRelease expected;
    } refused[] = {
        {Qt::LeftButton, None, R::ProgramIncomplete, {true, C::NoStart, 0, R::ProgramIncomplete}},
        {Qt::RightButton, None, R::NotTransferred, {true, C::NoStart, 0, R::NotTransferred}},
        {Qt::LeftButton, Alt, R::ProgramIncomplete, {}},
        {Qt::LeftButton, None, R::None, {true, C::None, 0}},
    };
    // Spot 0 stands for no hot spot, which is what a click on the disabled Next arrives as.
    for (const auto& c : refused)
        EXPECT_EQ(DecideRCButtonRelease(0, rmProgram, c.button, c.modifiers, c.reason), c.expected) << int(c.reason);
}

TEST(RemoteControlOptions, TickerStatesFontSizesAndTheScreenSimulation)
{
    using O = TTimelineInfoOption;
    const QString base =
        QStringLiteral("Timeline-Info (die wichtigsten Informationen zum aktuellen Programm-Schritt) anzeigen");
    struct Case {
        O option;
        // The first flag shows the info, the second adds the preview. Off clears both, and the two
        // other options differ in the second flag alone.
        TTimelineInfoSettings settings;
        QString hint;
    };
    const Case cases[] = {
        {O::Off, {false, false}, base},
        {O::WithPreview, {true, true}, base + QString::fromUtf8("; mit Vorschau auf den nächsten Programm-Schritt")},
        {O::WithoutPreview, {true, false}, base + QString::fromUtf8("; ohne Vorschau auf den nächsten Programm-Schritt")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimelineInfoSettings(c.option), c.settings) << int(c.option);
        EXPECT_EQ(TimelineInfoHint(c.option), c.hint) << int(c.option);
    }
    // The limits 4 and 96 are themselves valid, so 3 and 97 are the nearest sizes refused. Zero
    // and negative sizes are refused too.
    for (int size : {3, 97, 0, -4})
        EXPECT_FALSE(IsTimelineInfoFontSize(size)) << size;
    for (int size : {4, 16, 96})
        EXPECT_TRUE(IsTimelineInfoFontSize(size)) << size;

    // The simulation beside the remote control needs no link, a checked timeline and the box.
    EXPECT_TRUE(SimulateScreenOf(false, true, true));
    // Each of these three calls flips one argument of the accepted combination, which shows that
    // every condition is needed on its own.
    EXPECT_FALSE(SimulateScreenOf(true, true, true));
    EXPECT_FALSE(SimulateScreenOf(false, false, true));
    EXPECT_FALSE(SimulateScreenOf(false, true, false));
}

// The windows are asked in the order remote control, graph, player, and the first that is visible
// without holding the focus gets the key. With the focus on the remote control and the graph
// shown, the graph gets it. If the player alone is shown and has the focus, nobody is left and the
// target is None.
TEST(MultimediaKeyRouting, FirstVisibleShowWindowWithoutTheFocus)
{
    using T = TMultimediaKeyTarget;
    // The first flag is visible, the second is focused; the default is neither.
    const TShowWindowFocus hidden{}, shown{true, false}, focused{true, true};
    struct Case {
        const char* what;
        TShowWindowFocus remote, graph, player;
        T target;
    };
    const Case cases[] = {
        {"remote control and graph shown", shown, shown, hidden, T::RemoteControl},
        {"all three shown", shown, shown, shown, T::RemoteControl},
        {"remote control holds the focus", focused, shown, shown, T::TimelineGraph},
        {"graph alone", hidden, shown, shown, T::TimelineGraph},
        {"graph holds the focus", hidden, focused, shown, T::AudioPlayer},
        {"player alone", hidden, hidden, shown, T::AudioPlayer},
        {"the player holds the focus", hidden, hidden, focused, T::None},
        {"no show window", hidden, hidden, hidden, T::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouteMultimediaKey(c.remote, c.graph, c.player), c.target) << c.what;

    for (int key : {Qt::Key_VolumeMute, Qt::Key_VolumeDown, Qt::Key_VolumeUp, Qt::Key_MediaNext,
                    Qt::Key_MediaPrevious, Qt::Key_MediaStop, Qt::Key_MediaPlay, Qt::Key_MediaTogglePlayPause})
        EXPECT_TRUE(IsMultimediaKey(key)) << key;
    // Space, F8 and End are keys that multimedia keys stand for, but they are not multimedia keys
    // themselves. Key_MediaPause is not in the set either, unlike Key_MediaTogglePlayPause.
    for (int key : {Qt::Key_Space, Qt::Key_F8, Qt::Key_End, Qt::Key_MediaPause, Qt::Key_1})
        EXPECT_FALSE(IsMultimediaKey(key)) << key;
}

} // namespace
