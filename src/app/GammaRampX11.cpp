// Reads the gamma ramp of the first monitor's CRTC through X11 RandR.

#include "app/GammaRamp.h"

#include <cstdlib>

#ifdef CARVELIN_HAVE_XCB_RANDR
#include <xcb/randr.h>
#include <xcb/xcb.h>
#endif

namespace {

class TNoGammaRampSource : public TGammaRampSource {
public:
    bool Read(TGammaRamp&) override { return false; }
};

#ifdef CARVELIN_HAVE_XCB_RANDR
// Resamples a channel of any size (RandR reports the CRTC's own size) onto 256 steps.
void FillChannel(std::array<std::uint16_t, 256>& target, const std::uint16_t* values, int size)
{
    for (int i = 0; i < 256; ++i)
        target[i] = values[size == 256 ? i : i * (size - 1) / 255];
}

class TRandRGammaRampSource : public TGammaRampSource {
public:
    bool Read(TGammaRamp& ramp) override
    {
        if (!std::getenv("DISPLAY"))
            return false;
        int screenNo = 0;
        xcb_connection_t* c = xcb_connect(nullptr, &screenNo);
        if (!c || xcb_connection_has_error(c)) {
            if (c)
                xcb_disconnect(c);
            return false;
        }
        bool ok = false;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNo && it.rem; ++i)
            xcb_screen_next(&it);
        if (it.rem) {
            auto* res = xcb_randr_get_screen_resources_current_reply(
                c, xcb_randr_get_screen_resources_current(c, it.data->root), nullptr);
            if (res && xcb_randr_get_screen_resources_current_crtcs_length(res) > 0) {
                const xcb_randr_crtc_t crtc = xcb_randr_get_screen_resources_current_crtcs(res)[0];
                auto* gamma = xcb_randr_get_crtc_gamma_reply(
                    c, xcb_randr_get_crtc_gamma(c, crtc), nullptr);
                if (gamma && gamma->size > 1) {
                    FillChannel(ramp.Red, xcb_randr_get_crtc_gamma_red(gamma), gamma->size);
                    FillChannel(ramp.Green, xcb_randr_get_crtc_gamma_green(gamma), gamma->size);
                    FillChannel(ramp.Blue, xcb_randr_get_crtc_gamma_blue(gamma), gamma->size);
                    // a ramp of zeros (virtual displays) is no reference to return to
                    ok = ramp.Red[255] != 0 || ramp.Green[255] != 0 || ramp.Blue[255] != 0;
                }
                std::free(gamma);
            }
            std::free(res);
        }
        xcb_disconnect(c);
        return ok;
    }
};
#endif

} // namespace

std::unique_ptr<TGammaRampSource> MakeDisplayGammaRampSource()
{
#ifdef CARVELIN_HAVE_XCB_RANDR
    return std::make_unique<TRandRGammaRampSource>();
#else
    return std::make_unique<TNoGammaRampSource>();
#endif
}
