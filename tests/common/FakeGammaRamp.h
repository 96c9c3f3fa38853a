#pragma once
// Test support: a display whose gamma ramp a test sets, reads back and lets refuse.
//
//   TFakeGammaDisplay display;                       // readable, ramp of identity
//   env.GammaRampSource = display.Factory();         // the main window's display
//   display.RefuseWrites = true;                     // the next ramps are refused

#include "app/GammaRamp.h"

#include <functional>
#include <memory>
#include <vector>

struct TFakeGammaDisplay {
    TGammaRamp Ramp = GammaRampForLevel(128);  // what the display shows
    bool Readable = true;
    bool RefuseWrites = false;
    std::vector<TGammaRamp> Written;           // every ramp applied, in order

    std::function<std::unique_ptr<TGammaRampSource>()> Factory();
};

class TFakeGammaRampSource : public TGammaRampSource {
public:
    explicit TFakeGammaRampSource(TFakeGammaDisplay& display) : display_(display) {}
    bool Read(TGammaRamp& ramp) override
    {
        if (!display_.Readable)
            return false;
        ramp = display_.Ramp;
        return true;
    }
    bool Write(const TGammaRamp& ramp) override
    {
        if (display_.RefuseWrites)
            return false;
        display_.Written.push_back(ramp);
        display_.Ramp = ramp;
        return true;
    }

private:
    TFakeGammaDisplay& display_;
};

inline std::function<std::unique_ptr<TGammaRampSource>()> TFakeGammaDisplay::Factory()
{
    return [this] { return std::make_unique<TFakeGammaRampSource>(*this); };
}
