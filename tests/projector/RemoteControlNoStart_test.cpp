// A start key where no run can start: it goes no further (it would press the focused button) and
// says why; the other keys and the states with a start keep their ways.

#include "projector/RemoteControlInput.h"

#include <gtest/gtest.h>

namespace {

using C = TRemoteKeyCommand;
using R = TNoStartReason;

// No hot spot is enabled here, so a refusal found by these tests comes from mode, state and the
// two flags alone. The defaults describe an open show whose program is not marked incomplete.
TRemoteKeyDecision Key(TRemoteControlMode mode, TShowState state, int key, bool documentOpen = true,
                       bool incomplete = false)
{
    TRemoteKeyInput in;
    in.Mode = mode;
    in.ShowState = state;
    in.Key = key;
    in.DocumentOpen = documentOpen;
    in.ProgramIncomplete = incomplete;
    return DecideRemoteControlKey(in);
}

// Space, Next's Page Up, Stop/Go's Pause and the play keys, which are Space.
const int StartKeys[] = {Qt::Key_Space, Qt::Key_PageUp, Qt::Key_Pause, Qt::Key_MediaPlay, Qt::Key_MediaTogglePlayPause};

// The reason is checked twice, directly through NoStartReason and then as the key decision carries
// it, so the two cannot drift apart. An incomplete program outranks the missing transfer: idle in
// program mode gives NotTransferred, but with the flag set ProgramIncomplete. Without a projector
// the open document decides between TimelineUnchecked and NoShow.
TEST(RemoteControlNoStart, EveryStartKeyTellsWhyNothingCanStart)
{
    const struct {
        const char* what;
        TRemoteControlMode mode;
        TShowState state;
        bool documentOpen, incomplete;
        R reason;
    } cases[] = {
        {"program mode before the transfer", rmProgram, stIdle, true, false, R::NotTransferred},
        {"program mode after a cancelled or failed transfer", rmProgram, stIdle, true, true, R::ProgramIncomplete},
        {"program mode while a transfer runs", rmProgram, stTransfer, true, false, R::Transferring},
        {"program mode while the transfer stops", rmProgram, stCancelTransfer, true, true, R::ProgramIncomplete},
        {"simulation before the transfer", rmSimulation, stIdle, true, false, R::NotTransferred},
        {"simulation after a cancelled transfer", rmSimulation, stIdle, true, true, R::ProgramIncomplete},
        {"simulation while a transfer runs", rmSimulation, stTransfer, true, false, R::Transferring},
        {"no projector, timeline not checked", rmNone, stIdle, true, false, R::TimelineUnchecked},
        {"no projector, no show", rmNone, stIdle, false, false, R::NoShow},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoStartReason(c.mode, c.state, c.documentOpen, c.incomplete), c.reason) << c.what;
        for (int key : StartKeys) {
            const TRemoteKeyDecision d = Key(c.mode, c.state, key, c.documentOpen, c.incomplete);
            EXPECT_EQ(d.Command, C::NoStart) << c.what << " " << key;
            EXPECT_EQ(d.Reason, c.reason) << c.what << " " << key;
            // A refused start key counts as consumed although nothing starts; otherwise it would
            // travel on to the focused button.
            EXPECT_TRUE(d.Consumed) << c.what << " " << key;
        }
    }
}

TEST(RemoteControlNoStart, OtherKeysAndStatesWithAStartKeepTheirWays)
{
    // Program mode before a run can start still ignores every other key.
    for (TShowState state : {stIdle, stTransfer, stCancelTransfer})
        for (int key : {int(Qt::Key_F4), int(Qt::Key_PageDown), int(Qt::Key_End), int(Qt::Key_NumberSign)}) {
            // These keys must not receive NoStart either, because the explanation belongs to the
            // start keys alone.
            const TRemoteKeyDecision d = Key(rmProgram, state, key);
            EXPECT_EQ(d.Command, C::None) << state << " " << key;
            EXPECT_FALSE(d.Consumed) << state << " " << key;
        }
    // Where a run can start, or the mode needs none, nothing is refused.
    const struct {
        // Simulation needs a ready or running show to be free of a refusal, while manual and live
        // mode are free even when idle, as they need no transferred program.
        TRemoteControlMode mode;
        TShowState state;
    } free[] = {{rmProgram, stReady}, {rmProgram, stRunning}, {rmProgram, stPaused}, {rmProgram, stEnded},
                {rmSimulation, stReady}, {rmSimulation, stRunning}, {rmManual, stIdle}, {rmLive, stIdle}};
    for (const auto& f : free) {
        // The incomplete flag is set on purpose: in these modes and states it must not cause a
        // refusal by itself.
        EXPECT_EQ(NoStartReason(f.mode, f.state, true, true), R::None) << f.mode << " " << f.state;
        // Just the absence of NoStart is checked. With no hot spot enabled the keys have no
        // command to give here; which command they give otherwise depends on the hot spots.
        for (int key : StartKeys)
            EXPECT_NE(Key(f.mode, f.state, key, true, true).Command, C::NoStart) << f.mode << " " << f.state << " " << key;
    }
}

TEST(RemoteControlNoStart, TheReasonsAsTheUserReadsThem)
{
    // The text is compared in full, so its line breaks are part of what is fixed here.
    EXPECT_EQ(NoStartText(R::ProgramIncomplete),
              QString::fromUtf8("Die Dia-Show kann nicht gestartet werden:\n"
                                "das Programm im Projektor-Speicher ist unvollständig,\n"
                                "weil die Übertragung abgebrochen wurde.\n\n"
                                "Bitte die Timeline erneut vollständig übertragen!"));
    EXPECT_EQ(NoStartText(R::NotTransferred),
              QString::fromUtf8("Die Dia-Show kann erst gestartet werden,\n"
                                "wenn die Timeline in den Projektor-Speicher übertragen wurde!"));
    // Each reason has its own text; no reason has none.
    QStringList texts;
    // Each text is compared with those collected before it, which covers every pair of the five
    // reasons. If two reasons shared a text, the later one would fail.
    for (R r : {R::NoShow, R::TimelineUnchecked, R::NotTransferred, R::Transferring, R::ProgramIncomplete}) {
        EXPECT_FALSE(NoStartText(r).isEmpty()) << int(r);
        EXPECT_FALSE(texts.contains(NoStartText(r))) << int(r);
        texts << NoStartText(r);
    }
    // An empty text lets a caller treat R::None as nothing to say.
    EXPECT_TRUE(NoStartText(R::None).isEmpty());
}

} // namespace
