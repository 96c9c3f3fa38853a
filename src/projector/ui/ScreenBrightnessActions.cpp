// The brightness action and the brightness's messages.

#include "projector/ui/ScreenBrightnessActions.h"

#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FormSplashScreen.h"
#include "projector/ui/FormScreenBrightness.h"

#include <QAction>

TScreenBrightnessActions::TScreenBrightnessActions(TCarvelin& window) : Window(window)
{
    Window.ScreenBrightness->View.Set(this);
    Window.ConnectAction(TActionId::SetScreenBrightness, this, [this] { SetScreenBrightnessExecute(); });
    Window.SetActionEnabled(TActionId::SetScreenBrightness, true);
}

TScreenBrightnessActions::~TScreenBrightnessActions()
{
    // Takes the registration from the constructor back, so the brightness object, which belongs to
    // the main window, keeps no pointer to a destroyed view.
    Window.ScreenBrightness->View.Unset(this);
}

void TScreenBrightnessActions::SetScreenBrightnessExecute()
{
    // The action is enabled without regard to the gamma ramp, so the check happens here at each
    // call and the user gets a reason instead of a greyed-out entry.
    if (!Window.GammaRampValid) {
        MessageDlgEx(NoRestoreText(), mtInformation, mbOK);
        return;
    }
    TFormScreenBrightness form(Window, DialogParent());
    form.exec();
}

void TScreenBrightnessActions::ShowMessage(TMsgDlgType type, const QString& text)
{
    // While the program starts, the message goes into a balloon at the top centre of the splash.
    if (FormSplashScreen && FormSplashScreen->isVisible() && Window.MenuUseBalloonTips->isChecked()) {
        const QPoint top = FormSplashScreen->mapToGlobal(QPoint(FormSplashScreen->width() / 2, 0));
        // The vertical coordinate goes in before the horizontal one. Every type other than
        // mtInformation gets the warning icon.
        Window.ShowBalloonTipAtPixel(type == mtInformation ? blnInfo : blnWarning, true, 0,
                                     blnArrowBottomLeft, top.y(), top.x(), text, FormSplashScreen);
        return;
    }
    // The qualified call picks the base class's version; an unqualified one would call this
    // override again without end.
    TScreenBrightnessView::ShowMessage(type, text);
}
