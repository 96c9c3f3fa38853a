/*
 * Derives a monitor's scale factors from its size and density, then turns the window scale into
 * each window's own factor.
 */
#include "app/WindowScaling.h"

#include "app/Numbers.h"

#include <algorithm>

TScreenFactors ComputeScreenFactors(int width, int height, double dpi)
{
    TScreenFactors f;
    f.ScreenFactorX = width / 1920.0;
    f.ScreenFactorY = height / 1200.0;
    f.PixelsPerInchFactor = dpi > 0 ? dpi / 96.0 : 1.0;
    const double smaller = std::min(f.ScreenFactorX, f.ScreenFactorY);
    f.WindowScale = smaller / f.PixelsPerInchFactor;
    f.BitmapScale = f.WindowScale * f.PixelsPerInchFactor;
    return f;
}

double FormScaleFactor(bool mainWindow, double windowScale)
{
    // Both branches meet at 1.0; at a scale of 2.0 the main window doubles while the others shrink
    // to 0.667.
    return mainWindow ? windowScale : 1.333 - 0.333 * windowScale;
}

int FormScaleNumerator(bool mainWindow, double windowScale)
{
    return RoundToInt(FormScaleFactor(mainWindow, windowScale) * 1000.0);
}
