#pragma once
// Screen factors and window scaling: every window is laid out at 96 pixels per inch for a
// reference screen of 1920 x 1200 and scaled to the actual screen when it is created.

struct TScreenFactors {
    double ScreenFactorX = 1.0;       // monitor width / 1920
    double ScreenFactorY = 1.0;       // monitor height / 1200
    double PixelsPerInchFactor = 1.0; // pixels per inch / 96
    double WindowScale = 1.0;         // min(X, Y) / PixelsPerInchFactor: window layouts
    double BitmapScale = 1.0;         // min(X, Y): bitmaps and glyphs
};

// The factors of a monitor of width x height pixels at dpi pixels per inch.
TScreenFactors ComputeScreenFactors(int width, int height, double dpi);

// The factor a window is scaled by: the main window follows the screen, the other windows move
// the opposite way (above 1 on smaller screens, below 1 on larger ones).
double FormScaleFactor(bool mainWindow, double windowScale);
// The factor as the numerator over 1000 that the window is scaled by (round(f x 1000)).
int FormScaleNumerator(bool mainWindow, double windowScale);
