// Setting a track's positions with the mouse: the key table, the stop sync re-armed at the stop
// or at the end, the play list and a running show blocking, and the change against the saved
// positions.

#include "AudioTestSupport.h"
#include "audio/TrackMouse.h"

namespace {

struct TMouseFixture {
    // A file of `seconds` (10: it spans the display) with the start at 2 s and the stop at 6 s.
    explicit TMouseFixture(int seconds = 10) : Null(1), Mouse(Null.Tracks)
    {
        AudioChannelInfo& c = Null.Tracks.Channels[0];
        c.AliasFileName = Files.Exact(QStringLiteral("m"), 1, 44100 * seconds, Constant({0.25f}));
        Null.Tracks.DisplayWidth = 500;
        Null.Tracks.CreateTrackStream(0);
        c.StartPos = 2.0;
        c.StopPos = 6.0;
        c.SavedStartPos = 2.0;
        c.SavedStopPos = 6.0;
        Mouse.TrackEndProc = [this](int t) { Ends << t; };
    }
    AudioChannelInfo& C() { return Null.Tracks.Channels[0]; }
    int ColumnOf(double seconds) const { return int(seconds * 44100 * 4 / Null.Tracks.Channels[0].BytesPerColumn); }
    TAudioFiles Files;
    TNullTracks Null;
    TTrackMouse Mouse;
    QList<int> Ends;
};

TEST(TrackMouse, KeyTable)
{
    struct Case {
        Qt::MouseButton Button;
        Qt::KeyboardModifiers Keys;
        double At;
        double Start;
        double Stop;
    };
    const Case cases[] = {
        {Qt::LeftButton, Qt::ControlModifier, 8.0, 6.0, 6.0},  // right of the stop: start on the stop
        {Qt::RightButton, Qt::ControlModifier, 1.0, 2.0, 2.0}, // left of the start: stop on the start
        {Qt::LeftButton, Qt::ControlModifier, 4.0, 4.0, 6.0},
        {Qt::RightButton, Qt::ControlModifier, 4.0, 2.0, 4.0},
        {Qt::LeftButton, Qt::AltModifier, 4.0, 0.0, 6.0},
        {Qt::LeftButton, Qt::NoModifier, 4.0, 2.0, 6.0},
    };
    for (const Case& k : cases) {
        TMouseFixture f;
        EXPECT_TRUE(f.Mouse.MouseDown(0, k.Button, k.Keys, f.ColumnOf(k.At), false, false));
        EXPECT_NEAR(f.C().StartPos, k.Start, 0.03) << k.At;
        EXPECT_NEAR(f.C().StopPos, k.Stop, 0.03) << k.At;
        EXPECT_EQ(f.C().PositionsChanged, std::abs(k.Start - 2.0) > 0.03 || std::abs(k.Stop - 6.0) > 0.03) << k.At;
    }
}

TEST(TrackMouse, AltRightRestoresTheLengthAndArmsAnEndSync)
{
    TMouseFixture f;
    f.Mouse.MouseDown(0, Qt::RightButton, Qt::ControlModifier, f.ColumnOf(3.0), false, false);
    f.Mouse.MouseUp(0, Qt::RightButton, Qt::ControlModifier, f.ColumnOf(3.0), false, false);
    const TAudioHandle positionSync = f.C().EndSync;
    EXPECT_NE(positionSync, 0u);
    EXPECT_TRUE(f.Mouse.MouseDown(0, Qt::RightButton, Qt::AltModifier, 10, false, false));
    EXPECT_EQ(f.C().StopPos, f.C().Length);
    EXPECT_NE(f.C().EndSync, positionSync);

    // Played past the old stop nothing ends; the end of the stream does.
    f.Null.Tracks.ChannelPlay(0);
    f.Null.Null.Advance(44100 * 5);
    EXPECT_TRUE(f.Ends.isEmpty());
    f.Null.Null.Advance(44100 * 6);
    EXPECT_EQ(f.Ends, QList<int>{0});
}

TEST(TrackMouse, ShiftMovesTheRunningPositionBySeconds)
{
    TMouseFixture f;
    f.Null.Tracks.SetPosition(0, 5.0);
    f.Mouse.MouseDown(0, Qt::LeftButton, Qt::ShiftModifier, 0, false, false);
    EXPECT_NEAR(f.Null.Tracks.GetPosition(0), 4.0, 1e-3);
    f.Mouse.MouseUp(0, Qt::LeftButton, Qt::ShiftModifier, 0, false, false);
    f.Mouse.MouseDown(0, Qt::RightButton, Qt::ShiftModifier, 0, false, false);
    EXPECT_NEAR(f.Null.Tracks.GetPosition(0), 5.0, 1e-3);
    EXPECT_FALSE(f.C().PositionsChanged);
}

TEST(TrackMouse, DraggingWithCtrlMarksTheChangeOnlyAtTheRelease)
{
    TMouseFixture f;
    f.Mouse.MouseDown(0, Qt::LeftButton, Qt::ControlModifier, f.ColumnOf(3.0), false, false);
    f.C().PositionsChanged = false;
    EXPECT_TRUE(f.Mouse.MouseMove(0, Qt::ControlModifier, f.ColumnOf(4.0), false, false));
    EXPECT_NEAR(f.C().StartPos, 4.0, 0.03);
    EXPECT_FALSE(f.C().PositionsChanged);
    // Released where the saved start lies: no change against the saved positions.
    f.Mouse.MouseUp(0, Qt::LeftButton, Qt::ControlModifier, f.ColumnOf(2.0), false, false);
    f.C().SavedStartPos = f.C().StartPos;
    f.C().PositionsChanged = false;
    f.Mouse.MouseDown(0, Qt::LeftButton, Qt::ControlModifier, f.ColumnOf(2.0), false, false);
    EXPECT_FALSE(f.C().PositionsChanged);
    EXPECT_FALSE(f.Mouse.MouseMove(0, Qt::AltModifier, 0, false, false));
    f.Mouse.MouseUp(0, Qt::LeftButton, Qt::NoModifier, 0, false, false);
    EXPECT_FALSE(f.Mouse.LeftButtonDown);
    // Without Ctrl a right drag moves the play position to the pointer.
    f.Mouse.MouseDown(0, Qt::RightButton, Qt::NoModifier, 0, false, false);
    f.Mouse.MouseMove(0, Qt::NoModifier, f.ColumnOf(7.0), false, false);
    EXPECT_NEAR(f.Null.Tracks.GetPosition(0), 7.0, 0.03);
}

// The play position dragged with the right button right of a short file's end stays at its end.
TEST(TrackMouse, ThePlayPositionStaysInsideAShortFile)
{
    TMouseFixture f(1);
    f.Mouse.MouseDown(0, Qt::RightButton, Qt::NoModifier, 20, false, false);
    for (const int column : {30, 400, 700}) {
        f.Mouse.MouseMove(0, Qt::NoModifier, column, false, false);
        EXPECT_LE(f.Null.Tracks.GetPosition(0), f.C().Length + 1e-9) << column;
    }
    EXPECT_NEAR(f.Null.Tracks.GetPosition(0), f.C().Length, 1e-6);
}

// A file shorter than the display fills only its left part (a column is at least 20 ms): a stop
// set right of the file's end, or dragged beyond the display, stays at the file's end and arms
// the end of the stream; a start set there stays at the file's end too.
TEST(TrackMouse, PositionsStayInsideAShortFile)
{
    const struct {
        const char* Case;
        Qt::MouseButton Button;
        int Down, Drag, Up;   // columns; the track's length (0,9 s) is column 45
        bool Changed;         // the positions differ from the saved ones at some final setting
    } cases[] = {
        {"stop clicked right of the end", Qt::RightButton, 400, -1, 400, false},
        {"stop dragged beyond the display", Qt::RightButton, 30, 700, 700, true},   // the press moved it
        {"start clicked right of the end", Qt::LeftButton, 400, -1, 400, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Case);
        TMouseFixture f(1);
        const double length = f.C().Length;
        ASSERT_NEAR(length, 0.9, 1e-6);
        f.C().StartPos = f.C().SavedStartPos = 0.2;
        f.C().StopPos = f.C().SavedStopPos = length;
        const bool stop = k.Button == Qt::RightButton;
        f.Mouse.MouseDown(0, k.Button, Qt::ControlModifier, k.Down, false, false);
        if (k.Drag >= 0) {
            f.Mouse.MouseMove(0, Qt::ControlModifier, k.Drag, false, false);
            EXPECT_LE(stop ? f.C().StopPos : f.C().StartPos, length);
        }
        f.Mouse.MouseUp(0, k.Button, Qt::ControlModifier, k.Up, false, false);
        EXPECT_DOUBLE_EQ(stop ? f.C().StopPos : f.C().StartPos, length);
        EXPECT_LE(f.C().StartPos, f.C().StopPos);
        EXPECT_EQ(f.C().PositionsChanged, k.Changed);
        if (stop) {
            // The end of the stream ends the track.
            f.Null.Tracks.ChannelPlay(0);
            f.Null.Null.Advance(44100);
            EXPECT_EQ(f.Ends, QList<int>{0});
        }
    }
}

TEST(TrackMouse, PlayListAndRunningShowsBlock)
{
    TMouseFixture f;
    // The play list shown: only the repaint.
    EXPECT_TRUE(f.Mouse.MouseDown(0, Qt::LeftButton, Qt::ControlModifier, f.ColumnOf(4.0), false, true));
    EXPECT_TRUE(f.Mouse.MouseMove(0, Qt::ControlModifier, f.ColumnOf(5.0), false, true));
    f.Mouse.MouseUp(0, Qt::LeftButton, Qt::ControlModifier, f.ColumnOf(5.0), false, true);
    EXPECT_EQ(f.C().StartPos, 2.0);
    // The remote control shown or the graph simulating: nothing at all.
    EXPECT_FALSE(f.Mouse.MouseDown(0, Qt::RightButton, Qt::AltModifier, 0, true, false));
    EXPECT_FALSE(f.Mouse.RightButtonDown);
    EXPECT_EQ(f.C().StopPos, 6.0);
    EXPECT_FALSE(f.C().PositionsChanged);
}

} // namespace
