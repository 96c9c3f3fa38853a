#pragma once
// The display's gamma ramp: 256 steps of red, green and blue. The program keeps the ramp it
// found at start as the reference the screen-brightness window returns to; it reads the ramp
// through a source and never changes the display here.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

struct TGammaRamp {
    std::array<std::uint16_t, 256> Red{}, Green{}, Blue{};
    bool operator==(const TGammaRamp&) const = default;
};

// 768 decimal numbers separated by single blanks, step by step: red, green, blue of step 0,
// then of step 1, ... up to step 255.
QString GammaRampToText(const TGammaRamp& ramp);
// Reads that text back. An empty text changes nothing and returns true; a text that is not
// 768 numbers of 0..65535 changes nothing and returns false.
bool TextToGammaRamp(const QString& text, TGammaRamp& ramp);

// Where the current ramp is read from.
class TGammaRampSource {
public:
    virtual ~TGammaRampSource() = default;
    // False when the display's ramp cannot be read.
    virtual bool Read(TGammaRamp& ramp) = 0;
};

// The source of this system: X11 RandR when the program runs on an X display and the
// library is there, else a source that reads nothing.
std::unique_ptr<TGammaRampSource> MakeDisplayGammaRampSource();
