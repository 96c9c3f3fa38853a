#pragma once
// TScreenBrightnessActions: the main window's action "Display-&Helligkeit setzen", which opens
// the brightness window while the display's gamma ramp can be used, and the brightness's view:
// its messages as a balloon at the splash window while that is on screen, else as a dialog.

#include "projector/ScreenBrightness.h"

#include <QObject>

class TCarvelin;

class TScreenBrightnessActions : public QObject, public TScreenBrightnessView {
public:
    // Connects the action and sets itself as the brightness's view.
    explicit TScreenBrightnessActions(TCarvelin& window);
    ~TScreenBrightnessActions() override;

    TCarvelin& Window;

    // The brightness window, modal; without gamma ramps only a message.
    void SetScreenBrightnessExecute();

    void ShowMessage(TMsgDlgType type, const QString& text) override;
};
