#pragma once
// TScreenBrightness: dimming the PC display through its gamma ramp, and putting the reference
// ramp back. The remote control dims the display during a live show; the brightness window
// sets any level and restores the ramp stored at start. The reference ramp, its text and its
// validity are the main window's (TCarvelin::DeviceGammaRamp, GammaRampText, GammaRampValid);
// "dimmed" is the remote control's run state (TRemoteControlState::ScreenDimmed).

#include "app/GammaRamp.h"
#include "app/MessageDlg.h"
#include "app/ViewRef.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// What the brightness needs of the windows: its messages. The default is a dialog with OK; the
// program shows them as a balloon at the splash window while that is on screen.
class TScreenBrightnessView {
public:
    virtual ~TScreenBrightnessView() = default;
    virtual void ShowMessage(TMsgDlgType type, const QString& text);
};

// The messages of a display that refuses a ramp.
QString NoDimmingText();          // after a refused dimmed ramp
QString NoRestoreText();          // after a refused reference ramp, and for a display without ramps
QString StoredRampInvalidText();  // the stored "DeviceGammaRamp" is no ramp

class TScreenBrightness {
public:
    TScreenBrightness(std::unique_ptr<TGammaRampSource>& source, TGammaRamp& deviceGammaRamp,
                      bool& gammaRampValid, QString& gammaRampText, bool& screenDimmed);
    TScreenBrightness(const TScreenBrightness&) = delete;
    TScreenBrightness& operator=(const TScreenBrightness&) = delete;

    TViewRef<TScreenBrightnessView> View;
    // The settings value "DeviceGammaRamp" (the ramp found at start); unset reads as empty.
    std::function<QString()> StoredGammaRampText;

    // The display's current ramp becomes the reference (kept as it was when it cannot be read).
    void ReadGammaRamp();
    // Applies the ramp of a level (the reference stays). A refused ramp ends the dimming for
    // the run: GammaRampValid false and a message.
    void SetScreenBrightness(std::uint16_t level);
    // Applies the reference ramp; the display counts as not dimmed afterwards in every case.
    void RestoreGammaRamp();
    // The display takes gamma ramps (the main window's GammaRampValid).
    bool GammaRampValid() const { return valid_; }
    // The level the reference ramp stands for.
    int GetScreenBrightness() const;
    // The restore button: the stored ramp text becomes the reference and is applied. An empty
    // text does nothing; a text that is no ramp changes nothing, applies nothing and says so.
    // True when the stored ramp became the reference.
    bool RestoreStoredGammaRamp();

private:
    bool Apply(const TGammaRamp& ramp);
    void Refused(const QString& text);

    std::unique_ptr<TGammaRampSource>& source_;
    TGammaRamp& reference_;
    bool& valid_;
    QString& text_;
    bool& dimmed_;
};
