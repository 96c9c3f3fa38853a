/*
 * Turns a cube by measured time and supplies the geometry and picture names of its faces. KeyDown
 * changes the speeds, and the next Advance multiplies them by the time since the last clock
 * reading to move the angles. Restart belongs before the first Advance: the readings start at 0,
 * so the first step would otherwise span the clock's whole reading.
 */
#include "app/CubeAnimation.h"

#include "app/Clock.h"

#include <chrono>
#include <cmath>

TCubeAnimation::TCubeAnimation(TClock& clock) : clock_(clock) {}

double TCubeAnimation::Seconds() const
{
    return std::chrono::duration<double>(clock_.Now().time_since_epoch()).count();
}

void TCubeAnimation::Restart()
{
    SpeedX = 0.0f;
    SpeedY = 0.1f;
    AngleX = 40.0f;
    AngleY = -20.0f;
    StepX = StepY = 0.0f;
    CurrentSeconds = Seconds();
    // Equal readings make the next Advance measure from this moment.
    PreviousSeconds = CurrentSeconds;
}

void TCubeAnimation::Advance()
{
    PreviousSeconds = CurrentSeconds;
    CurrentSeconds = Seconds();
    const double elapsed = CurrentSeconds - PreviousSeconds;
    // At SpeedY 0.1 and 0.5 s elapsed, StepY is 18 degrees and AngleY goes from -20 to -2.
    StepX = float(elapsed * SpeedX * 360.0);
    StepY = float(elapsed * SpeedY * 360.0);
    AngleX = std::fmod(AngleX + StepX, 360.0f);
    AngleY = std::fmod(AngleY + StepY, 360.0f);
}

bool TCubeAnimation::KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Space:
        Restart();
        return true;
    case Qt::Key_Left:
        // The speed has no bound; enough presses take it through zero and turn the cube the other
        // way.
        SpeedY -= 0.1f;
        break;
    case Qt::Key_Right:
        SpeedY += 0.1f;
        break;
    case Qt::Key_Up:
        SpeedX -= 0.1f;
        break;
    case Qt::Key_Down:
        SpeedX += 0.1f;
        break;
    default:
        break;
    }
    return false;
}

const std::array<TCubeFaceCorners, CubeFaceCount>& CubeFaceCorners()
{
    constexpr bool L = false, H = true;
    static const std::array<TCubeFaceCorners, CubeFaceCount> faces = {{
        // Left, x = -1
        {{{-1, -1, -1, L, L}, {-1, -1, 1, H, L}, {-1, 1, 1, H, H}, {-1, 1, -1, L, H}}},
        // Right, x = 1
        {{{1, -1, 1, L, L}, {1, -1, -1, H, L}, {1, 1, -1, H, H}, {1, 1, 1, L, H}}},
        // Bottom, y = -1
        {{{-1, -1, -1, L, L}, {1, -1, -1, H, L}, {1, -1, 1, H, H}, {-1, -1, 1, L, H}}},
        // Top, y = 1
        {{{-1, 1, -1, L, H}, {-1, 1, 1, L, L}, {1, 1, 1, H, L}, {1, 1, -1, H, H}}},
        // Back, z = -1
        {{{1, -1, -1, L, L}, {-1, -1, -1, H, L}, {-1, 1, -1, H, H}, {1, 1, -1, L, H}}},
        // Front, z = 1
        {{{-1, -1, 1, L, L}, {1, -1, 1, H, L}, {1, 1, 1, H, H}, {-1, 1, 1, L, H}}},
    }};
    return faces;
}

const char* CubeFaceFileName(TCubeFace face)
{
    static const char* const names[CubeFaceCount] = {"Left.jpg", "Right.jpg", "Bottom.jpg",
                                                     "Top.jpg",  "Back.jpg",  "Front.jpg"};
    // The enum value is the index, so the names must keep the order of TCubeFace.
    return names[int(face)];
}
