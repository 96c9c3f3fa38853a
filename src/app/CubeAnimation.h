#pragma once
// The turning cube of the info window without its window: speeds, angles and the steps of the
// last frame, advanced by the measured time between two frames (so the turning speed does not
// depend on the frame rate), the keys that steer it, and the six faces it draws.

#include <Qt>

#include <array>

class TClock;

class TCubeAnimation {
public:
    explicit TCubeAnimation(TClock& clock);

    // Turning speeds about the X and the Y axis in revolutions per second; angles and the last
    // frame's steps in degrees.
    float SpeedX = 0.0f, SpeedY = 0.1f;
    float AngleX = 40.0f, AngleY = -20.0f;
    float StepX = 0.0f, StepY = 0.0f;
    // The two last clock readings in seconds.
    double PreviousSeconds = 0.0, CurrentSeconds = 0.0;

    // Starts afresh: the start speeds and angles, no steps, the clock read.
    void Restart();
    // One frame: reads the clock, steps = elapsed seconds x speed x 360, angles move on by the
    // steps, each kept below 360 by fmod (the remainder keeps the sign of the sum).
    void Advance();
    // A key while the window is open: Space starts afresh and is consumed (true); the arrows
    // change the speeds by 0.1 (left/right about Y, up/down about X) and are passed on.
    bool KeyDown(int key);

private:
    TClock& clock_;
    double Seconds() const;
};

// The faces in the order of their textures: Left, Right, Bottom, Top, Back, Front.
enum class TCubeFace { Left, Right, Bottom, Top, Back, Front };
constexpr int CubeFaceCount = 6;

// One corner of a face: its position (corners at +-1) and which texture coordinate it takes in
// s and t (false: the face's low coordinate, true: its high one).
struct TCubeCorner {
    float X, Y, Z;
    bool HighS, HighT;
};
using TCubeFaceCorners = std::array<TCubeCorner, 4>;
// The four corners of each face in drawing order, counter-clockwise seen from outside.
const std::array<TCubeFaceCorners, CubeFaceCount>& CubeFaceCorners();
// The face pictures' file names ("Left.jpg" ... "Front.jpg"), below "Info/Cube/" of the
// Bitmaps folder.
const char* CubeFaceFileName(TCubeFace face);
