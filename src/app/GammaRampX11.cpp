// The display's gamma ramp through X11 RandR: read from the first monitor's CRTC (the
// reference), written to every CRTC of the screen, each at its own gamma size.

#include "app/GammaRamp.h"

#include "app/X11Display.h"

#include <QGuiApplication>
#include <cstdlib>

#ifdef CARVELIN_HAVE_XCB_RANDR
#include <xcb/randr.h>
#include <xcb/xcb.h>
#endif

namespace {

class TNoGammaRampSource : public TGammaRampSource {
public:
    bool Read(TGammaRamp&) override { return false; }
    bool Write(const TGammaRamp&) override { return false; }
};

#ifdef CARVELIN_HAVE_XCB_RANDR
// One connection to the X server of the program's windows (not DISPLAY's, which -display may
// have left naming another) for one read or write, with the screen's CRTCs.
class TRandRScreen {
public:
    TRandRScreen()
    {
        const QByteArray display = ProgramX11Display();
        if (display.isEmpty())
            return;
        int screenNo = 0;
        c_ = xcb_connect(display.constData(), &screenNo);
        if (!c_ || xcb_connection_has_error(c_))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screenNo && it.rem; ++i)
            xcb_screen_next(&it);
        if (it.rem)
            res_ = xcb_randr_get_screen_resources_current_reply(
                c_, xcb_randr_get_screen_resources_current(c_, it.data->root), nullptr);
    }
    ~TRandRScreen()
    {
        std::free(res_);
        if (c_)
            xcb_disconnect(c_);
    }
    TRandRScreen(const TRandRScreen&) = delete;
    TRandRScreen& operator=(const TRandRScreen&) = delete;

    xcb_connection_t* Connection() const { return c_; }
    int CrtcCount() const { return res_ ? xcb_randr_get_screen_resources_current_crtcs_length(res_) : 0; }
    xcb_randr_crtc_t Crtc(int i) const { return xcb_randr_get_screen_resources_current_crtcs(res_)[i]; }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_randr_get_screen_resources_current_reply_t* res_ = nullptr;
};

class TRandRGammaRampSource : public TGammaRampSource {
public:
    bool Read(TGammaRamp& ramp) override
    {
        TRandRScreen screen;
        if (screen.CrtcCount() == 0)
            return false;
        xcb_connection_t* c = screen.Connection();
        auto* gamma = xcb_randr_get_crtc_gamma_reply(c, xcb_randr_get_crtc_gamma(c, screen.Crtc(0)), nullptr);
        bool ok = false;
        if (gamma && gamma->size > 1) {
            GammaChannelFrom(ramp.Red, xcb_randr_get_crtc_gamma_red(gamma), gamma->size);
            GammaChannelFrom(ramp.Green, xcb_randr_get_crtc_gamma_green(gamma), gamma->size);
            GammaChannelFrom(ramp.Blue, xcb_randr_get_crtc_gamma_blue(gamma), gamma->size);
            // a ramp of zeros (virtual displays) is no reference to return to
            ok = ramp.Red[255] != 0 || ramp.Green[255] != 0 || ramp.Blue[255] != 0;
        }
        std::free(gamma);
        return ok;
    }

    bool Write(const TGammaRamp& ramp) override
    {
        TRandRScreen screen;
        xcb_connection_t* c = screen.Connection();
        int written = 0;
        for (int i = 0; i < screen.CrtcCount(); ++i) {
            auto* size = xcb_randr_get_crtc_gamma_size_reply(
                c, xcb_randr_get_crtc_gamma_size(c, screen.Crtc(i)), nullptr);
            const int n = size ? size->size : 0;
            std::free(size);
            if (n < 2)
                continue; // a CRTC without a ramp of its own
            const std::vector<std::uint16_t> red = GammaChannelTo(ramp.Red, n);
            const std::vector<std::uint16_t> green = GammaChannelTo(ramp.Green, n);
            const std::vector<std::uint16_t> blue = GammaChannelTo(ramp.Blue, n);
            xcb_generic_error_t* error = xcb_request_check(
                c, xcb_randr_set_crtc_gamma_checked(c, screen.Crtc(i), std::uint16_t(n), red.data(),
                                                    green.data(), blue.data()));
            if (error) {
                std::free(error);
                return false;
            }
            ++written;
        }
        return written > 0;
    }
};
#endif

} // namespace

std::unique_ptr<TGammaRampSource> MakeDisplayGammaRampSource()
{
#ifdef CARVELIN_HAVE_XCB_RANDR
    // Only a program whose windows are on the X display changes that display's ramp (not one
    // running offscreen or on Wayland while DISPLAY happens to be set).
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<TRandRGammaRampSource>();
#endif
    return std::make_unique<TNoGammaRampSource>();
}
