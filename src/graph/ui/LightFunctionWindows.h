#pragma once
// TLightFunctionWindows: the light-function parameter windows and their picture window, made on
// first use and kept, and their opener: the timeline grid's ellipsis button on Dissolve, Timer,
// SpecialTimer and Counter (also the graph's pop-up item "&Überblend-Eigenschaften des
// Programm-Schritts") opens the window of the current step's light function.

#include "graph/LightFunctionParams.h"

#include <array>
#include <memory>

class TCarvelin;
class TFormLightFunctionParams;
class TFormShowImage;

class TLightFunctionWindows {
public:
    explicit TLightFunctionWindows(TCarvelin& window);
    ~TLightFunctionWindows();

    TCarvelin& Window;

    // The window of the current step's light function, modally (nothing for an unknown code).
    // An open cell editor of the timeline grid is confirmed first, as with Enter.
    void DBGridTimelineEditButtonClick();

    // The window of a member (FormLightFunctionNormalParams ...) and the picture window.
    TFormLightFunctionParams* Form(TLightFunctionForm form);
    TFormShowImage* FormShowImage();

private:
    std::array<std::unique_ptr<TFormLightFunctionParams>, 6> forms_;
    std::unique_ptr<TFormShowImage> showImage_;
};
