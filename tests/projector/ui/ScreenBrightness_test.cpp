// The brightness window and its action on a main window with a fake display: the track bar
// and the buttons, the stored ramp, refused ramps and where their messages go.

#include "app/ui/Carvelin.h"
#include "app/ui/FormSplashScreen.h"
#include "common/DialogScript.h"
#include "common/FakeGammaRamp.h"
#include "projector/ScreenBrightness.h"
#include "projector/ui/FormScreenBrightness.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// Drives the brightness window against a fake display that records each ramp written to it, so the
// tests can check both the ramp on show and how many writes led to it. Start builds a main window
// in a temporary folder, stores a ramp text in its settings and empties the record. A test then
// opens the window directly or through its action and works the controls. The display, the stored
// text and the main window's GammaRampValid flag are the shared state that decides what each
// control does.
class BrightnessWindowFixture : public ::testing::Test {
protected:
    QTemporaryDir home;
    TFakeGammaDisplay display;
    // Declared after the display, so it is destroyed first and the fake display outlives the
    // window built on its factory.
    std::unique_ptr<TCarvelin> window;

    // A main window constructed over the fake display, whose stored ramp is the given text.
    void Start(const QString& stored)
    {
        TCarvelin::TShellEnvironment env;
        env.SettingsFileName = home.filePath(QStringLiteral("Carvelin.ini"));
        env.DocsBase = home.filePath(QStringLiteral("docs"));
        env.AppDataBase = home.filePath(QStringLiteral("data"));
        env.ExeDir = home.filePath(QStringLiteral("bin"));
        env.GammaRampSource = display.Factory();
        window = std::make_unique<TCarvelin>();
        window->ConstructShell(env);
        // Written once ConstructShell has run, because the settings are reached through the
        // constructed window. The later tests rely on the text being picked up without building
        // the window again.
        window->Settings->WriteString(QStringLiteral("DeviceGammaRamp"), stored);
        // Drops anything written during construction, so the sizes checked later count only the
        // test's own writes.
        display.Written.clear();
    }

    static QString Stored(int level) { return GammaRampToText(GammaRampForLevel(level)); }
};

TEST_F(BrightnessWindowFixture, TrackBarNormalAndRestore)
{
    Start(Stored(100));
    ASSERT_TRUE(window->GammaRampValid);
    // Differs from the stored 100, so the checks can tell the ramp found at opening from the one
    // in the settings.
    display.Ramp = GammaRampForLevel(140);  // what the display shows when the window opens
    TFormScreenBrightness form(*window, window.get());
    form.show();
    EXPECT_EQ(form.Level, 140);
    EXPECT_EQ(form.LabelScreenBrightness->text(), "Display-Helligkeit: 140");
    EXPECT_EQ(form.TrackBarScreenBrightness->value(), 140);
    EXPECT_TRUE(form.RichEditInfo->toPlainText().startsWith("Diese Funktion sollte mit Bedacht verwendet werden."));
    EXPECT_TRUE(display.Written.empty());  // showing changes nothing

    form.TrackBarScreenBrightness->setValue(60);
    EXPECT_EQ(display.Ramp, GammaRampForLevel(60));
    EXPECT_EQ(form.LabelScreenBrightness->text(), "Display-Helligkeit: 60");
    EXPECT_TRUE(window->RemoteControlState.ScreenDimmed);
    EXPECT_EQ(window->DeviceGammaRamp, GammaRampForLevel(140));  // the reference stays

    form.ButtonSetNormalScreenBrightness->click();
    EXPECT_EQ(display.Ramp, GammaRampForLevel(128));
    EXPECT_EQ(form.TrackBarScreenBrightness->value(), 128);
    // One write for 60 and one for 128. Moving the slider to 128 from code must not add a third.
    EXPECT_EQ(display.Written.size(), 2u);  // the track bar's own change applied nothing more

    form.ButtonRestoreScreenBrightness->click();
    EXPECT_EQ(display.Ramp, GammaRampForLevel(100));
    // Restoring also moves the reference, from 140 to the stored 100, whereas the track bar left
    // it alone.
    EXPECT_EQ(window->DeviceGammaRamp, GammaRampForLevel(100));
    EXPECT_EQ(window->GammaRampText, Stored(100));
    EXPECT_EQ(form.LabelScreenBrightness->text(), "Display-Helligkeit: 100");
    EXPECT_EQ(form.TrackBarScreenBrightness->value(), 100);
    EXPECT_FALSE(window->RemoteControlState.ScreenDimmed);
    EXPECT_EQ(display.Written.size(), 3u);
}

TEST_F(BrightnessWindowFixture, CancelRestoresOkAndEscapeKeep)
{
    Start(Stored(90));
    {
        // Cancel without touching the track bar puts the stored ramp back
        TFormScreenBrightness form(*window, window.get());
        form.show();
        form.ButtonCancel->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(display.Ramp, GammaRampForLevel(90));
        // Cancel writes the stored ramp even though no control was moved, which makes exactly one
        // write.
        ASSERT_EQ(display.Written.size(), 1u);
    }
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "OK");
        display.Written.clear();
        TFormScreenBrightness form(*window, window.get());
        form.show();
        // Different levels for the two rounds, so the Escape round cannot pass on the ramp left by
        // the OK round.
        const int level = escape ? 70 : 30;
        form.TrackBarScreenBrightness->setValue(level);
        if (escape)
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            form.ButtonOK->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(display.Ramp, GammaRampForLevel(level));
        // The single write comes from the track bar; closing by OK or Escape adds none.
        EXPECT_EQ(display.Written.size(), 1u);
    }
}

TEST_F(BrightnessWindowFixture, StoredRampEmptyOrMalformed)
{
    // nothing stored: the restore button and Cancel apply nothing
    Start(QString());
    {
        TFormScreenBrightness form(*window, window.get());
        form.show();
        form.TrackBarScreenBrightness->setValue(50);
        form.ButtonRestoreScreenBrightness->click();
        EXPECT_EQ(form.Level, 50);
        form.ButtonCancel->click();
        // The one write is the track bar's 50; neither the restore button nor Cancel added
        // another.
        EXPECT_EQ(display.Written.size(), 1u);
        EXPECT_EQ(display.Ramp, GammaRampForLevel(50));
    }

    // a stored text that is no ramp: nothing applied, the reference kept, said once per press
    const QString broken = Stored(90).section(QLatin1Char(' '), 0, 500);
    // The text keeps at most the first 501 space-separated fields, since both ends of section()
    // are inclusive, and so is too short for a ramp.
    window->Settings->WriteString(QStringLiteral("DeviceGammaRamp"), broken);
    display.Written.clear();
    TFormScreenBrightness form(*window, window.get());
    form.show();
    const TGammaRamp reference = window->DeviceGammaRamp;  // the display's ramp at the show
    EXPECT_EQ(reference, GammaRampForLevel(50));
    ScriptedDialogs dialogs;
    // Answers are queued before the click, because the dialog opens and must be answered while
    // click() is still running.
    dialogs.Answer(mrOk, QString::fromUtf8("Die gespeicherte Display-Helligkeit ist ungültig und wurde nicht wiederhergestellt!"));
    form.ButtonRestoreScreenBrightness->click();
    EXPECT_TRUE(display.Written.empty());
    EXPECT_EQ(window->DeviceGammaRamp, reference);
    EXPECT_EQ(form.Level, 50);
    dialogs.Answer(mrOk, QString::fromUtf8("ungültig"));
    form.ButtonCancel->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(display.Written.empty());
    EXPECT_EQ(display.Ramp, GammaRampForLevel(50));
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].Type, mtWarning);
    // A malformed stored text leaves the flag set, unlike a display that refuses the write.
    EXPECT_TRUE(window->GammaRampValid);
}

TEST_F(BrightnessWindowFixture, RefusedRampMessageAsDialogOrSplashBalloon)
{
    Start(Stored(128));
    display.RefuseWrites = true;
    {
        TFormScreenBrightness form(*window, window.get());
        form.show();
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QString::fromUtf8("für die Dauer einer Live-Dia-Show manuell!"));
        // The first refused write clears GammaRampValid and shows the message; the flag then keeps
        // the later controls silent.
        form.TrackBarScreenBrightness->setValue(20);
        EXPECT_FALSE(window->GammaRampValid);
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].Type, mtInformation);
        // the controls do nothing more for the rest of the run
        form.TrackBarScreenBrightness->setValue(40);
        form.ButtonSetNormalScreenBrightness->click();
        form.ButtonCancel->click();
        EXPECT_EQ(dialogs.Shown().size(), 1u);
    }

    // while the splash is on screen the message is a balloon at its top centre
    window->GammaRampValid = true;
    // The flag was set again by hand, as the refusal above had cleared it and no new attempt would
    // be made.
    TFormSplashScreen splash;
    FormSplashScreen = &splash;
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    window->ScreenBrightness->RestoreGammaRamp();
    // The global points to a local object, so it is reset before the splash goes out of scope.
    FormSplashScreen = nullptr;
    ASSERT_EQ(window->BalloonTips.High(), 1);
    TBalloonWindow* balloon = window->BalloonTips[1].Balloon;
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->Kind(), blnInfo);
    EXPECT_EQ(balloon->Text(), QString::fromUtf8("Ihre Grafikkarte unterstützt leider kein Dimmen.\nBitte ändern Sie die Helligkeit Ihres Displays manuell!"));
    EXPECT_EQ(balloon->Anchor(), splash.mapToGlobal(QPoint(splash.width() / 2, 0)));
    EXPECT_EQ(balloon->ArrowCorner(), blnArrowBottomLeft);
    EXPECT_FALSE(window->GammaRampValid);
    window->CloseBalloonTips(true);
}

TEST_F(BrightnessWindowFixture, ActionOpensTheWindowOrTellsWhyNot)
{
    Start(Stored(128));
    QAction* action = window->Action(TActionId::SetScreenBrightness);
    EXPECT_TRUE(action->isEnabled());
    // No real level, so the check below fails if the timer never finds the window.
    int shownLevel = -1;
    // Queued before the trigger, which blocks in the modal window; the timer fires inside that
    // window's event loop and closes it. A failed ASSERT_TRUE leaves only the lambda, not the
    // test.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFormScreenBrightness*>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        shownLevel = form->Level;
        form->ButtonOK->click();
    });
    action->trigger();
    EXPECT_EQ(shownLevel, 128);

    // With the flag cleared the same action shows the message instead of opening the window.
    window->GammaRampValid = false;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QString::fromUtf8("Bitte ändern Sie die Helligkeit Ihres Displays manuell!"));
    action->trigger();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Buttons, mbOK);
}

} // namespace
