// On a desktop (X11 with a window manager: tests/desktop-run) the questions of the settings
// dialog and of the start stand in front of every window of the program, as a user meets them:
// "Voreinstellungen" -> "Konfigurieren ..." opens "Seriellen Port konfigurieren" before the
// settings dialog (and the help page the type's change opened beside it), its message "Die Zahl
// der Daten-/Stop-Bits passt ..." before both, and the serial port window again after "Ja" to
// "... nachholen?"; at a first start with a show, "Auf diesem Computer ist keine Soundkarte
// installiert!" before the help page that opening the show put up; the news page, which opens by
// itself, behind the settings dialog or the file dialog the user opened meanwhile, in whatever
// order the window manager maps them, and never with the keyboard; the help on a changed projector
// type beside the settings dialog, the keyboard staying in the list; the balloon of a type change
// whole before the settings dialog, and the keyboard back in the main window after it; a window
// shown beside while a question stands, behind it; and what keeping a question in front costs. At the font sizes 8 and 16; ctest runs these on the desktops of 1366 x 768,
// 1280 x 1024 and 1920 x 1080 (app_ui_desktop_questions_*), some of them also under icewm, which
// focuses every new window it may (app_ui_desktop_questions_icewm_*); elsewhere they are skipped.

#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormDefaultValues.h"
#include "app/ui/FormHelp.h"
#include "app/ui/FormSearchForUpdates.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/WindowLayer.h"
#include "app/ui/WindowSetup.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/Desktop.h"
#include "common/ui/MessageBoxesShown.h"
#include "common/ui/PickEntry.h"
#include "common/ui/StartedShell.h"
#include "common/ui/WhenShown.h"
#include "common/ui/WindowManagerSync.h"
#include "files/ShowSession.h"
#include "projector/ui/FormCOMPortConfiguration.h"

#include <QAbstractNativeEventFilter>
#include <QComboBox>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

namespace {

struct TDesktopQuestions : TShellAtFontSize {
    ScriptedDialogs Dialogs;
    QStringList Faults;

    // The start-up timer's round (the sound card's message, the news page) runs where a test
    // runs it, never by itself: on a loaded machine its second after the start may fall in the
    // middle of a test.
    void BeforeShow(TCarvelin& w) override { QObject::disconnect(w.StartupTimer, &QTimer::timeout, nullptr, nullptr); }
    void Prepare() override
    {
        if (!OnDesktop())
            GTEST_SKIP() << "needs a desktop: X11 with a window manager (tests/desktop-run)";
        window->DefaultValues.ShowNews = false;
        TShowBuilder(window->Session->ShowTables).Build(QStringLiteral("mags: 0; steps: 1/1 1/2"));
        window->Session->State.SetDocumentOpen(true);
        ShowMessagesAsBoxes(Dialogs, [this](QWidget* box) { Check(box, "message"); });
    }
    // The window holds the keyboard, for the X server too, and the window manager has done all it
    // was asked (a click into it where it does not): no activation arrives later to close a list
    // the user opens there, which would lose his pick.
    static bool HoldsTheKeyboard(QWidget* w)
    {
        return QTest::qWaitFor(
            [w] {
                return ClickIntoWindow(w) && SyncWithWindowManager() && DesktopFocusWindow() == w &&
                       QApplication::activeWindow() == w;
            },
            30000);
    }
    static std::string ActiveTitle()
    {
        return QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none";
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
        // The user works in the dialog once it has the keyboard (its activation arriving while a
        // list is open would close the list and lose the pick).
        EXPECT_TRUE(HoldsTheKeyboard(settings)) << "active: " << ActiveTitle();
        // A port chosen, its window configured: a frame of 7 data bits the type does not take.
        PickEntry(settings->ComboBoxCOMPort, settings->ComboBoxCOMPort->itemText(1));
        EXPECT_EQ(settings->ComboBoxCOMPort->currentIndex(), 1) << "the port's pick not taken";
        EXPECT_TRUE(settings->ButtonCOMPortConfiguration->isEnabled());
        WhenShownAsModal(port, [&] {
            portOpened = true;
            Check(port, "Seriellen Port konfigurieren");
            EXPECT_TRUE(HoldsTheKeyboard(port)) << "active: " << ActiveTitle();
            PickEntry(port->ComboBoxDataBits, port->ComboBoxDataBits->itemText(0));
            EXPECT_EQ(port->ComboBoxDataBits->currentIndex(), 0) << "the data bits' pick not taken";
            QTest::mouseClick(port->ButtonOK, Qt::LeftButton); // the message, answered with OK: the window stays
            Check(port, "Seriellen Port konfigurieren after the message");
            QTest::mouseClick(port->ButtonCancel, Qt::LeftButton);
        });
        QTest::mouseClick(settings->ButtonCOMPortConfiguration, Qt::LeftButton);
        // Another type (its help page opens beside the dialog), then a click on OK: "Ja" to the
        // question opens the port's window again, before the help page too. Once the dialog has
        // the keyboard back from the port's window, for the window manager too: where its focus
        // came while Qt still closed the port's list, Qt missed it, and the user clicks into the
        // dialog; where it came once the type's list was open, it closed the list without a pick.
        EXPECT_TRUE(HoldsTheKeyboard(settings)) << "active: " << ActiveTitle();
        PickEntry(settings->ComboBoxProjType, settings->ComboBoxProjType->itemText(2));
        EXPECT_EQ(settings->ComboBoxProjType->currentIndex(), 2) << "the type's pick not taken";
        // (The bounds of the waits only guard against a hang on a loaded machine.)
        EXPECT_TRUE(window->FormHelp && QTest::qWaitForWindowExposed(window->FormHelp, 30000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return ClickIntoWindow(settings); }, 30000))
            << "active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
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

// A first start without a sound card: the user answers "keine Soundkarte" and at once opens
// "Datei > Öffnen ...", and the news page opens by itself while the file dialog stands. In every
// order the window manager may handle the two windows in (it is stopped while the program shows
// them, and then maps them at once): the news page while the dialog stands, both together, the news
// page first; and the news page on the screen a moment before the user opens the dialog. The start's
// search for updates shows its balloon at the version's button meanwhile (a window of the main
// window's, which openbox puts a window that comes back to its layer right above). The file dialog
// stands in front with the keyboard, and the news page never has the keyboard while it stands.
TEST_P(TDesktopQuestions, TheNewsOfAFirstStartStaysBehindTheFileDialogOpenedAtOnce)
{
    if (IsSkipped())
        return;
    if (!TPausedWindowManager().Paused())
        GTEST_SKIP() << "needs a window manager the test may stop (tests/desktop-run)";
    // A first start (no show open), its start-up timer run where the test says, without a sound
    // card.
    window->Session->State.SetDocumentOpen(false);
    window->UpdateActionStates(true);
    ASSERT_TRUE(window->Action(TActionId::FileOpen)->isEnabled());
    // The message as a box the user answers at once.
    ShowMessagesAsBoxes(Dialogs, {});
    // Every time the X server gives the news page the keyboard.
    struct TFocusOfTheHelp : QAbstractNativeEventFilter {
        TCarvelin* Window = nullptr;
        int Taken = 0;
        bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
        {
            const auto* e = static_cast<const xcb_generic_event_t*>(message);
            if ((e->response_type & 0x7f) != XCB_FOCUS_IN || !Window->FormHelp || !Window->FormHelp->windowHandle())
                return false;
            const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(e);
            if (focus->event == xcb_window_t(Window->FormHelp->winId()) && focus->detail <= XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL)
                ++Taken;
            return false;
        }
    } helpFocus;
    helpFocus.Window = window.get();
    qApp->installNativeEventFilter(&helpFocus);

    enum class TOrder { NewsWhileTheDialogStands, BothTogether, NewsFirst, NewsOnTheScreenFirst };
    const struct {
        TOrder Order;
        const char* What;
    } cases[] = {
        {TOrder::NewsWhileTheDialogStands, "the news while the dialog stands"},
        {TOrder::BothTogether, "the dialog and the news together"},
        {TOrder::NewsFirst, "the news, then at once the dialog"},
        {TOrder::NewsOnTheScreenFirst, "the news on the screen, then the dialog"},
    };
    // The start searches for updates (a server that does not answer: nothing comes of it but the
    // balloon), with balloon tips on as at a first start.
    window->MenuUseBalloonTips->setChecked(true);
    TFormSearchForUpdates::SetConnectionCheck([] { return true; });
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    window->DefaultValues.UpdateServer = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        if (window->FormHelp)
            window->FormHelp->hide();
        window->CloseBalloonTips(true);
        ASSERT_TRUE(ClickIntoWindow(window.get()));
        helpFocus.Taken = 0;
        const auto startupTimer = [&] {
            window->DefaultValues.ShowNews = true;
            window->AudioPlayerWindow->SoundAvailable = false;
            Dialogs.Answer(mrOk, QStringLiteral("Auf diesem Computer ist keine Soundkarte installiert!"));
            window->DefaultValues.SearchForUpdatesAtStart = true;
            window->StartupTimerTimer();
            window->DefaultValues.SearchForUpdatesAtStart = false;
            window->AudioPlayerWindow->SoundAvailable = true;
            window->DefaultValues.ShowNews = false;
        };
        std::optional<TPausedWindowManager> paused;
        if (c.Order != TOrder::NewsWhileTheDialogStands && c.Order != TOrder::NewsOnTheScreenFirst)
            paused.emplace();
        if (c.Order == TOrder::NewsFirst)
            startupTimer();
        if (c.Order == TOrder::NewsOnTheScreenFirst) {
            startupTimer();
            ASSERT_TRUE(window->FormHelp && QTest::qWaitForWindowExposed(window->FormHelp, 30000));
            ASSERT_TRUE(SyncWithWindowManager());
        }
        bool looked = false;
        WhenShown([&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no file dialog";
                return;
            }
            if (c.Order == TOrder::NewsWhileTheDialogStands) {
                Check(dialog, "Datei öffnen ...");
                paused.emplace();
            }
            if (c.Order == TOrder::NewsWhileTheDialogStands || c.Order == TOrder::BothTogether)
                startupTimer();
            paused.reset(); // the window manager goes on with all that was asked meanwhile
            EXPECT_TRUE(window->FormHelp && window->FormHelp->isVisible());
            Check(dialog, "Datei öffnen ... with the news");
            EXPECT_TRUE(SyncWithWindowManager());
            EXPECT_EQ(DesktopFocusWindow(), dialog) << "the X server's keyboard is elsewhere";
            EXPECT_EQ(QApplication::activeWindow(), dialog);
            EXPECT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->window() == dialog);
            EXPECT_EQ(helpFocus.Taken, 0) << "the news page had the keyboard";
            looked = true;
            EXPECT_TRUE(KeyToFocus(Qt::Key_Escape));
        });
        window->Action(TActionId::FileOpen)->trigger();
        EXPECT_TRUE(looked);
    }
    qApp->removeNativeEventFilter(&helpFocus);
    TFormSearchForUpdates::SetConnectionCheck({});
    EXPECT_EQ(Dialogs.Pending(), 0);
    EXPECT_EQ(Faults.join(u'\n').toStdString(), "");
}

// The projector type changed with the keys in the settings dialog, twice: Alt+P, Down, Down. The
// help on the type opens beside the dialog without the keyboard (the second Down changes the type
// again), belongs to the dialog while it stands and no more once it is closed.
TEST_P(TDesktopQuestions, TheTypesHelpLeavesTheKeyboardInTheList)
{
    if (IsSkipped())
        return;
    TFormDefaultValues* settings = window->FormDefaultValues.get();
    window->DefaultValues.ProjectorType = TProjectorType(0);
    QStringList types;
    xcb_window_t settingsWindow = XCB_WINDOW_NONE;
    WhenShownAsModal(settings, [&] {
        settingsWindow = xcb_window_t(settings->winId());
        Check(settings, "Voreinstellungen");
        EXPECT_TRUE(SyncWithWindowManager());
        EXPECT_TRUE(KeyToFocus(Qt::Key_P, Qt::AltModifier));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == settings->ComboBoxProjType; }));
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(KeyToFocus(Qt::Key_Down));
            types << settings->ComboBoxProjType->currentText();
            // Once the window manager has mapped the help (and given it the focus where it would).
            EXPECT_TRUE(window->FormHelp && QTest::qWaitForWindowExposed(window->FormHelp, 30000));
            EXPECT_TRUE(SyncWithWindowManager());
            EXPECT_EQ(DesktopFocusWindow(), settings) << "the X server's keyboard is elsewhere";
            EXPECT_EQ(QApplication::focusWidget(), settings->ComboBoxProjType)
                << "focus: " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        }
        EXPECT_EQ(DesktopTransientFor(window->FormHelp), settingsWindow);
        Check(settings, "Voreinstellungen with the type's help", {window->FormHelp});
        QTest::mouseClick(settings->ButtonCancel, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickIntoWindow(window.get()));
    EXPECT_TRUE(KeyToFocus(Qt::Key_V, Qt::AltModifier));
    EXPECT_EQ(types, QStringList({window->ProjectorTypeNames[1], window->ProjectorTypeNames[2]}));
    // The help stays open, the window of no dialog.
    ASSERT_TRUE(window->FormHelp && window->FormHelp->isVisible());
    EXPECT_NE(DesktopTransientFor(window->FormHelp), settingsWindow);
    EXPECT_EQ(window->FormHelp->windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(Dialogs.Pending(), 0);
    EXPECT_EQ(Faults.join(u'\n').toStdString(), "");
}

// A projector type changed with the keys in the settings dialog, a port set, balloon tips on (as
// a user has them): the balloon "Bitte die serielle Schnittstelle konfigurieren!" stands whole in
// front of the dialog it speaks to (icewm keeps a window just above the one it belongs to), and the
// keyboard goes where the user sees the next window in front, never to the type's help beside the
// dialog (where icewm gave it): back in the main window, whose Alt+V opens the dialog again, once
// the dialog closes with Escape, also where the window manager acts only after the closing has
// given the main window the keyboard, or by "O&K" with "Abbrechen" to its question "... nachholen?"
// (the dialog closes right after its question).
// (Mended: icewm, acting late, gave the help the keyboard for good; and now and then no window was
// active after the closing.)
TEST_P(TDesktopQuestions, TheBalloonOfATypeChangeStandsBeforeTheDialogAndTheKeyboardGoesBack)
{
    if (IsSkipped())
        return;
    TFormDefaultValues* settings = window->FormDefaultValues.get();
    window->MenuUseBalloonTips->setChecked(true);
    const QString text = QStringLiteral("Bitte die serielle Schnittstelle konfigurieren!");
    const auto balloon = [&]() -> QWidget* {
        for (int i = 1; window->BalloonTips.IsAllocated() && i <= window->BalloonTips.High(); ++i)
            if (TBalloonWindow* b = window->BalloonTips[i].Balloon; b && b->isVisible() && b->Text() == text)
                return b;
        return nullptr;
    };
    const auto keyboardIn = [](QWidget* w) {
        return QTest::qWaitFor(
                   [w] { return QApplication::activeWindow() == w && DesktopFocusWindow() == w; }, 30000) &&
               SyncWithWindowManager() && DesktopFocusWindow() == w;
    };
    ShowMessagesAsBoxes(Dialogs, [&](QWidget* box) { Check(box, "message"); });
    enum class TClosing { Escape, EscapeBeforeTheWindowManagerActs, OkThenCancelToItsQuestion };
    for (const TClosing closing :
         {TClosing::Escape, TClosing::EscapeBeforeTheWindowManagerActs, TClosing::OkThenCancelToItsQuestion}) {
        SCOPED_TRACE(closing == TClosing::Escape                             ? "Escape"
                     : closing == TClosing::EscapeBeforeTheWindowManagerActs ? "Escape, the window manager held"
                                                                             : "O&K, Abbrechen to \"nachholen?\"");
        std::optional<TPausedWindowManager> paused;
        window->DefaultValues.ProjectorType = TProjectorType(0);
        // The type's change opens the help anew beside the dialog (icewm gives it the keyboard).
        if (window->FormHelp) {
            window->FormHelp->close();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window->FormHelp->isVisible(); }));
        }
        bool looked = false;
        WhenShownAsModal(settings, [&] {
            Check(settings, "Voreinstellungen");
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == settings; }, 30000));
            PickEntry(settings->ComboBoxCOMPort, settings->ComboBoxCOMPort->itemText(1));
            EXPECT_TRUE(KeyToFocus(Qt::Key_P, Qt::AltModifier));
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == settings->ComboBoxProjType; }));
            EXPECT_TRUE(KeyToFocus(Qt::Key_Down));
            EXPECT_TRUE(window->FormHelp && QTest::qWaitForWindowExposed(window->FormHelp, 30000));
            // (The balloon closes by itself ten seconds after it opened.)
            QPointer<QWidget> shown;
            EXPECT_TRUE(QTest::qWaitFor([&] { return (shown = balloon()) && shown->windowHandle()->isExposed(); }, 30000))
                << "no balloon \"" << text.toStdString() << "\"";
            if (shown) {
                EXPECT_TRUE(SyncWithWindowManager());
                QStringList covering;
                EXPECT_TRUE(QTest::qWaitFor([&] { return shown && (covering = CoveredBy(shown)).isEmpty(); }, 30000))
                    << "the balloon is covered by " << covering.join(QStringLiteral(", ")).toStdString();
            }
            looked = true;
            switch (closing) {
            case TClosing::Escape:
                break;
            case TClosing::EscapeBeforeTheWindowManagerActs:
                paused.emplace();
                EXPECT_TRUE(paused->Paused()) << "the window manager cannot be held (DESKTOP_WM_PID)";
                break;
            case TClosing::OkThenCancelToItsQuestion:
                Dialogs.Answer(mrCancel, QStringLiteral("nachholen?"));
                EXPECT_TRUE(KeyToFocus(Qt::Key_K, Qt::AltModifier));
                return;
            }
            EXPECT_TRUE(KeyToFocus(Qt::Key_Escape));
        });
        ASSERT_TRUE(ClickIntoWindow(window.get()));
        EXPECT_TRUE(KeyToFocus(Qt::Key_V, Qt::AltModifier));
        EXPECT_TRUE(looked);
        EXPECT_FALSE(settings->isVisible());
        if (paused) {
            // The closing gave the main window the keyboard before the window manager could act
            // (icewm gives it to the help once it does).
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }, 30000))
                << "active: " << ActiveTitle();
            paused.reset();
        }
        // The keyboard back where the dialog came from, for the X server too, and the main window's
        // keys reach it.
        EXPECT_TRUE(keyboardIn(window.get())) << "active: " << ActiveTitle() << "; the X server's keyboard in "
                                              << (DesktopFocusWindow() ? DesktopFocusWindow()->windowTitle().toStdString() : "none");
    }
    bool again = false;
    WhenShownAsModal(settings, [&] {
        again = true;
        QTest::mouseClick(settings->ButtonCancel, Qt::LeftButton);
    });
    EXPECT_TRUE(KeyToFocus(Qt::Key_V, Qt::AltModifier));
    EXPECT_TRUE(again) << "Alt+V did not open the settings dialog";
    window->CloseBalloonTips(true);
    EXPECT_EQ(Dialogs.Pending(), 0);
    EXPECT_EQ(Faults.join(u'\n').toStdString(), "");
}

// A stay-on-top window the program shows by itself beside the user's work while the settings
// dialog stands (as the graph at a transfer), mapped by the window manager only later: the
// dialog stands in front of it once the manager has mapped it.
TEST_P(TDesktopQuestions, AWindowShownWhileAQuestionStandsStaysBehindIt)
{
    if (IsSkipped())
        return;
    if (!TPausedWindowManager().Paused())
        GTEST_SKIP() << "needs a window manager the test may stop (tests/desktop-run)";
    TFormDefaultValues* settings = window->FormDefaultValues.get();
    QWidget beside(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    beside.setWindowTitle(QStringLiteral("Grafische Darstellung der Timeline"));
    WhenShownAsModal(settings, [&] {
        Check(settings, "Voreinstellungen");
        {
            TPausedWindowManager paused;
            beside.setGeometry(settings->geometry());
            ShowWithoutTakingFocus(&beside);
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&beside));
        EXPECT_TRUE(SyncWithWindowManager());
        Check(settings, "Voreinstellungen after the window beside");
        EXPECT_EQ(DesktopFocusWindow(), settings);
        QTest::mouseClick(settings->ButtonCancel, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickIntoWindow(window.get()));
    EXPECT_TRUE(KeyToFocus(Qt::Key_V, Qt::AltModifier));
    EXPECT_EQ(Faults.join(u'\n').toStdString(), "");
}

// What keeping a question in front costs: the X server is asked when the window manager's stacking
// or focus changes, never in between. A window of another program takes the keyboard and lies over
// the settings dialog; while it stays, the program asks nothing.
TEST_P(TDesktopQuestions, AQuestionAsksTheXServerOnlyWhenTheStackingChanges)
{
    if (IsSkipped())
        return;
    TFormDefaultValues* settings = window->FormDefaultValues.get();
    const int before = WindowLayerRoundTrips();
    int opened = -1, whileCovered = -1;
    WhenShownAsModal(settings, [&] {
        Check(settings, "Voreinstellungen");
        EXPECT_TRUE(SyncWithWindowManager());
        opened = WindowLayerRoundTrips() - before;
        // Another program's window, mapped over the dialog: the window manager focuses it.
        xcb_connection_t* c = desktop::Connection();
        const xcb_window_t other = xcb_generate_id(c);
        const QRect frame = DesktopFrame(settings);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, other, desktop::Root(c), int16_t(frame.x()), int16_t(frame.y()),
                          uint16_t(frame.width()), uint16_t(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(c, other);
        xcb_flush(c);
        EXPECT_TRUE(QTest::qWaitFor([&] { return desktop::Viewable(c, other); }));
        EXPECT_TRUE(SyncWithWindowManager());
        const int covered = WindowLayerRoundTrips();
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(SyncWithWindowManager());
        whileCovered = WindowLayerRoundTrips() - covered;
        xcb_destroy_window(c, other);
        xcb_flush(c);
        EXPECT_TRUE(SyncWithWindowManager());
        QTest::mouseClick(settings->ButtonCancel, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickIntoWindow(window.get()));
    EXPECT_TRUE(KeyToFocus(Qt::Key_V, Qt::AltModifier));
    std::cout << "[ figures  ] the settings dialog in front: " << opened << " round trips; covered a while: "
              << whileCovered << "\n";
    RecordProperty("RoundTripsToStandInFront", opened);
    EXPECT_GE(opened, 0);
    EXPECT_LE(opened, 6);
    EXPECT_EQ(whileCovered, 0);
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TDesktopQuestions, ::testing::Values(8, 16));

} // namespace
