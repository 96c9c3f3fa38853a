// On a desktop (X11 with a window manager: tests/desktop-run) the questions of the settings
// dialog and of the start stand in front of every window of the program, as a user meets them:
// "Voreinstellungen" -> "Konfigurieren ..." opens "Seriellen Port konfigurieren" before the
// settings dialog (and the help page the type's change opened beside it), its message "Die Zahl
// der Daten-/Stop-Bits passt ..." before both, and the serial port window again after "Ja" to
// "... nachholen?"; at a first start with a show, "Auf diesem Computer ist keine Soundkarte
// installiert!" before the help page that opening the show put up; and the news page, which opens
// by itself, behind the settings dialog the user opened meanwhile. At the font sizes 8 and 16;
// ctest runs these on the desktops of 1366 x 768, 1280 x 1024 and 1920 x 1080
// (app_ui_desktop_questions_*); elsewhere they are skipped.

#include "app/ui/Carvelin.h"
#include "app/ui/FormDefaultValues.h"
#include "app/ui/FormHelp.h"
#include "app/ui/VelComboBox.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/Desktop.h"
#include "common/ui/MessageBoxesShown.h"
#include "common/ui/PickEntry.h"
#include "common/ui/StartedShell.h"
#include "common/ui/WhenShown.h"
#include "files/ShowSession.h"
#include "projector/ui/FormCOMPortConfiguration.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct TDesktopQuestions : TShellAtFontSize {
    ScriptedDialogs Dialogs;
    QStringList Faults;

    void Prepare() override
    {
        if (!OnDesktop())
            GTEST_SKIP() << "needs a desktop: X11 with a window manager (tests/desktop-run)";
        // The news page opens where a test opens it, not a second after the start.
        window->DefaultValues.ShowNews = false;
        TShowBuilder(window->Session->ShowTables).Build(QStringLiteral("mags: 0; steps: 1/1 1/2"));
        window->Session->State.SetDocumentOpen(true);
        ShowMessagesAsBoxes(Dialogs, [this](QWidget* box) { Check(box, "message"); });
    }
    // The window stands in front of the program's others (the help window where it may).
    void Check(QWidget* w, const char* name, const QList<const QWidget*>& mayStandAbove = {})
    {
        for (const QString& fault : StackingFaults(w, mayStandAbove))
            Faults << QString::fromUtf8(name) + QStringLiteral(": ") + fault;
    }
};

TEST_P(TDesktopQuestions, TheSerialPortWindowAndItsMessagesStandBeforeTheSettingsDialog)
{
    if (IsSkipped())
        return;
    TFormDefaultValues* settings = window->FormDefaultValues.get();
    TFormCOMPortConfiguration* port = window->FormCOMPortConfiguration.get();
    window->DefaultValues.ProjectorType = TProjectorType(1);
    Dialogs.Answer(mrOk, QStringLiteral("Die Zahl der Daten-/Stop-Bits passt"));
    Dialogs.Answer(mrYes, QStringLiteral("nachholen?"));
    bool portOpened = false, portAgain = false;
    WhenShownAsModal(settings, [&] {
        Check(settings, "Voreinstellungen");
        // A port chosen, its window configured: a frame of 7 data bits the type does not take.
        PickEntry(settings->ComboBoxCOMPort, settings->ComboBoxCOMPort->itemText(1));
        EXPECT_TRUE(settings->ButtonCOMPortConfiguration->isEnabled());
        WhenShownAsModal(port, [&] {
            portOpened = true;
            Check(port, "Seriellen Port konfigurieren");
            PickEntry(port->ComboBoxDataBits, port->ComboBoxDataBits->itemText(0));
            QTest::mouseClick(port->ButtonOK, Qt::LeftButton); // the message, answered with OK: the window stays
            Check(port, "Seriellen Port konfigurieren after the message");
            QTest::mouseClick(port->ButtonCancel, Qt::LeftButton);
        });
        QTest::mouseClick(settings->ButtonCOMPortConfiguration, Qt::LeftButton);
        // Another type (its help page opens beside the dialog, taking the keyboard), then a click
        // on OK: "Ja" to the question opens the port's window again, before the help page too.
        PickEntry(settings->ComboBoxProjType, settings->ComboBoxProjType->itemText(2));
        // (The bounds of the waits only guard against a hang on a loaded machine.)
        EXPECT_TRUE(window->FormHelp && QTest::qWaitForWindowExposed(window->FormHelp, 30000));
        // The help takes the keyboard where the window manager lets it; either way the click
        // below gives it back to the dialog.
        static_cast<void>(QTest::qWaitFor([&] { return QApplication::activeWindow() == window->FormHelp; }, 30000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return ClickIntoWindow(settings); }, 30000));
        WhenShownAsModal(port, [&] {
            portAgain = true;
            Check(port, "Seriellen Port konfigurieren after \"nachholen?\"");
            QTest::mouseClick(port->ButtonCancel, Qt::LeftButton);
        });
        QTest::mouseClick(settings->ButtonOK, Qt::LeftButton);
        QTest::mouseClick(settings->ButtonCancel, Qt::LeftButton);
    });
    window->Action(TActionId::SlideShowDefaultValues)->trigger();
    EXPECT_TRUE(portOpened);
    EXPECT_TRUE(portAgain);
    EXPECT_EQ(Dialogs.Pending(), 0);
    EXPECT_EQ(Faults.join(u'\n').toStdString(), "");
}

TEST_P(TDesktopQuestions, NoSoundCardStandsBeforeTheHelpPageOfTheShowOpenedAtStart)
{
    if (IsSkipped())
        return;
    // Opening the show of the command line put up its schedule page, without the keyboard.
    window->ShowHelp(1, 46, false);
    ASSERT_TRUE(window->FormHelp && window->FormHelp->isVisible());
    Check(window->FormHelp, "Hilfe");
    // A second later the start-up timer tells that there is no sound card, then opens the news.
    window->AudioPlayerWindow->SoundAvailable = false;
    window->DefaultValues.ShowNews = true;
    Dialogs.Answer(mrOk, QStringLiteral("Auf diesem Computer ist keine Soundkarte installiert!"));
    window->StartupTimerTimer();
    EXPECT_EQ(Dialogs.Pending(), 0);
    EXPECT_EQ(Faults.join(u'\n').toStdString(), "");
}

// The news page, which opens by itself a second after the start, comes up behind a dialog the
// user opened meanwhile.
TEST_P(TDesktopQuestions, AHelpPageThatOpensByItselfStaysBehindTheDialogThatStands)
{
    if (IsSkipped())
        return;
    TFormDefaultValues* settings = window->FormDefaultValues.get();
    bool helpShown = false;
    WhenShownAsModal(settings, [&] {
        Check(settings, "Voreinstellungen");
        window->DefaultValues.ShowNews = true;
        window->StartupTimerTimer();
        helpShown = window->FormHelp && window->FormHelp->isVisible();
        Check(settings, "Voreinstellungen after the news page");
        QTest::mouseClick(settings->ButtonCancel, Qt::LeftButton);
    });
    window->Action(TActionId::SlideShowDefaultValues)->trigger();
    EXPECT_TRUE(helpShown);
    EXPECT_EQ(Faults.join(u'\n').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TDesktopQuestions, ::testing::Values(8, 16));

} // namespace
