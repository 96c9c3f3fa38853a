#pragma once
// The display's gamma ramp: 256 steps of red, green and blue. The program keeps the ramp it
// found at start as the reference the screen-brightness window returns to; it reads and writes
// the display's ramp through a source.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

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

// The ramp of a brightness level 0..255, the same for all three colours; 128 is the identity
// (entry i = i x 256), lower levels darken, higher ones lift the low end.
TGammaRamp GammaRampForLevel(int level);
// The level a ramp stands for, from its green entry 128.
int GammaRampLevel(const TGammaRamp& ramp);

// A display's own ramp may have another number of steps: a channel of `size` values read onto
// 256 steps and back, both by linear interpolation (256 copies exactly).
void GammaChannelFrom(std::array<std::uint16_t, 256>& channel, const std::uint16_t* values, int size);
std::vector<std::uint16_t> GammaChannelTo(const std::array<std::uint16_t, 256>& channel, int size);

// Where the display's ramp is read from and written to.
class TGammaRampSource {
public:
    virtual ~TGammaRampSource() = default;
    // False when the display's ramp cannot be read.
    virtual bool Read(TGammaRamp& ramp) = 0;
    // Applies a ramp to the whole display; false when the display refuses it.
    virtual bool Write(const TGammaRamp& ramp) = 0;
};

// The source of this system: X11 RandR when the program shows its windows on an X display and
// the library is there, else a source that reads and writes nothing.
std::unique_ptr<TGammaRampSource> MakeDisplayGammaRampSource();
