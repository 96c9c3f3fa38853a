// The audio player's control rules without a window: the volume steps, the track the
// single-track keys act on, when Space and End belong to the player, and the multimedia keys.

#include "audio/PlayerControlRules.h"
#include "projector/MultimediaKeys.h"

#include <gtest/gtest.h>

TEST(PlayerControlRules, UpDownDoublesAndHalvesTheStreamVolume)
{
    // Doubling stops at 100 (60 gives 100, not 120), and 0 steps to 2 as 1 does, since doubling
    // alone would never leave 0. At 100 a step up has no result, while a step down at 0 still
    // gives 0. Halving rounds down: 99 gives 49.
    const struct {
        int Current;
        bool Next;
        std::optional<int> Result;
    } cases[] = {
        {60, true, 100},  {50, true, 100}, {49, true, 98}, {0, true, 2}, {1, true, 2}, {100, true, std::nullopt},
        {1, false, 0},    {0, false, 0},   {99, false, 49}, {100, false, 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SteppedVolume(c.Current, c.Next), c.Result) << c.Current << (c.Next ? " next" : " previous");
}

TEST(PlayerControlRules, VolumeKeysStayWithinTheTrackBar)
{
    // A plain key moves by 5, Ctrl halves or doubles, and both are held within 0 to 100. Ctrl with
    // the louder key lifts 0 to 1, unlike the 2 of SteppedVolume.
    const struct {
        int Position;
        bool Louder, Ctrl;
        int Result;
    } cases[] = {
        {3, false, false, 0}, {50, false, false, 45}, {7, false, true, 3},   {1, false, true, 0},
        {98, true, false, 100}, {0, true, false, 5}, {0, true, true, 1},    {60, true, true, 100},
        {30, true, true, 60},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VolumeKeyPosition(c.Position, c.Louder, c.Ctrl), c.Result)
            << c.Position << (c.Louder ? " F10" : " F9") << (c.Ctrl ? " Ctrl" : "");
}

TEST(PlayerControlRules, TheSinglePlayingTrackAndTheTransportKeys)
{
    // Neither or both playing gives -1, as no single track is meant; otherwise the result is the
    // track's index from 0.
    EXPECT_EQ(SinglePlayingTrack(false, false), -1);
    EXPECT_EQ(SinglePlayingTrack(true, true), -1);
    EXPECT_EQ(SinglePlayingTrack(true, false), 0);
    EXPECT_EQ(SinglePlayingTrack(false, true), 1);

    // Two separate conditions take the keys from the player: a graph shown without simulation, or
    // the remote control shown in state 1, 4 or 5. The last row has simulation lift the first but
    // not the second.
    const struct {
        bool GraphShown, Simulation, RemoteShown;
        int ShowState;
        bool Player;
    } cases[] = {
        {false, false, false, 0, true}, {true, false, false, 0, false}, {true, true, false, 0, true},
        {false, false, true, 0, true},  {false, false, true, 4, false}, {false, false, true, 1, false},
        {false, false, true, 5, false}, {false, false, true, 6, true},  {true, true, true, 4, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerTakesTransportKeys(c.GraphShown, c.Simulation, c.RemoteShown, c.ShowState), c.Player)
            << c.GraphShown << c.Simulation << c.RemoteShown << " state " << c.ShowState;
}

TEST(PlayerControlRules, MultimediaKeysBecomeTheProgramsKeys)
{
    const struct {
        int In, Out;
        bool Ctrl;
    } cases[] = {
        {Qt::Key_VolumeMute, Qt::Key_F8, false},     {Qt::Key_VolumeDown, Qt::Key_F9, false},
        {Qt::Key_VolumeUp, Qt::Key_F10, false},      {Qt::Key_MediaNext, Qt::Key_F12, true},
        {Qt::Key_MediaPrevious, Qt::Key_F11, true},  {Qt::Key_MediaStop, Qt::Key_End, false},
        {Qt::Key_MediaTogglePlayPause, Qt::Key_Space, false}, {Qt::Key_MediaPlay, Qt::Key_Space, false},
        {Qt::Key_A, Qt::Key_A, false},
    };
    // The mapping changes both arguments in place. Starting without modifiers shows that Ctrl
    // comes from the mapping; Key_A must pass unchanged.
    for (const auto& c : cases) {
        int key = c.In;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        MapMultimediaKeys(key, modifiers);
        EXPECT_EQ(key, c.Out) << c.In;
        EXPECT_EQ(bool(modifiers & Qt::ControlModifier), c.Ctrl) << c.In;
    }
}
