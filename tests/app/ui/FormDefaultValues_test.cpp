// The settings dialog "Voreinstellungen": the digital P's checks, a change of projector type and
// its Cancel, the question for the serial port, the global brightness's bound, the screen
// simulation's choices, the recomputed absolute slide numbers as one undo step, the factory
// values and the audio device.

#include "app/Numbers.h"
#include "app/SettingFields.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormDefaultValues.h"
#include "app/ui/FormHelp.h"
#include "app/ui/UrlOpener.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/VelEdits.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/CutControls.h"
#include "files/ShowSession.h"
#include "model/ui/UndoActions.h"
#include "projector/Serial.h"
#include "projector/ui/FormCOMPortConfiguration.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The texts the tests expect in the dialog's messages. They contain umlauts, so they go through
// QString::fromUtf8 before they are handed to ScriptedDialogs::Answer.
const char* const kBrightness = "Es sind nur die Werte 0%, 80%, 90% und 100% möglich!";
const char* const kDissolve = "Es sind nur Vielfache von 0,5 sec möglich!";
const char* const kSpecialTimer = "Es sind nur die Werte 2 sec, 4 sec und 8 sec möglich!";
const char* const kReconfigure = "ohne die serielle Schnittstelle zu rekonfiguerieren";
const char* const kAdopt = "Sollen die Standardwerte angepasst werden?";

// A sound backend without hardware that offers the given number of output devices; 0 stands for a
// computer without sound output. The caller owns the result.
std::unique_ptr<TAudioBackend> NullSound(int devices)
{
    TNullAudioDevice::TOptions options;
    options.OutputDevices = devices;
    return std::make_unique<TNullAudioDevice>(options);
}

// Runs act once the modal window is on screen (polled from the event loop that shows it). The
// window counts as shown once it is the active modal window: it is visible earlier, while its
// show handler still runs, and an act that closes it there would leave its exec waiting forever.
void WhenShown(QWidget* window, std::function<void()> act)
{
    // The timer is a child of the window and the window is also the connection's context, so
    // neither outlives it if it is destroyed before it was ever shown.
    auto* timer = new QTimer(window);
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, window, [timer, window, act] {
        if (QApplication::activeModalWidget() != window)
            return;
        // Stopped before act runs: act may wait in an event loop of its own while the window is
        // still the active modal one, and a running timer would then call act a second time. The
        // timer is still emitting its signal here, hence deleteLater and not delete.
        timer->stop();
        timer->deleteLater();
        act();
    });
    // Returns at once, so the call has to stand before the one that opens the window. The acts
    // capture local variables by reference, which holds because the modal call ends before those
    // variables go out of scope.
    timer->start();
}

// Gives every test a main window with a small show and the settings dialog that belongs to it. The
// usual path is StoreType, Open, a change in the dialog's controls, a click on OK or Cancel, then
// a look at W.DefaultValues.
struct TSettingsDialog : ::testing::Test {
    TCarvelin W;
    // Borrowed from W.FormDefaultValues, which stays the owner; set in SetUp.
    TFormDefaultValues* D = nullptr;
    TUrlOpener PreviousOpener;
    // Addresses that were handed to the URL opener. The list stays empty as long as help appears
    // in the program's own window.
    QStringList HelpPages;

    void SetUp() override
    {
        // The former opener is kept for TearDown. Returning true reports the page as opened, so no
        // browser starts during the tests.
        PreviousOpener = SetUrlOpener([this](const QUrl& url) {
            HelpPages << url.toString();
            return true;
        });
        W.PrepareShowTables();
        W.CreateSerialLink();
        // One monitor whatever the test computer has; the test for the full screen replaces this
        // source with one that reports two.
        W.MonitorCountSource = [] { return 1; };
        TShowBuilder(W.Session->ShowTables).Build("mags: 0; steps: 1/1 1/2 1/3");
        D = W.FormDefaultValues.get();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test in the middle, possibly with the dialog still open, so it
        // is hidden here as well.
        D->hide();
        W.CloseBalloonTips(true);
        // The opener set in SetUp captures this fixture and must not stay installed after it is
        // gone.
        SetUrlOpener(PreviousOpener);
    }

    // The stored projector type, with its limits, as the program would have it from the start.
    void StoreType(int type)
    {
        W.DefaultValues.ProjectorType = TProjectorType(type);
        // Type 2 gets the pair 7 and 2, the other types 8 and 0. The tests look for the same pairs
        // after a change of type and after its Cancel.
        W.DefaultValues.DataBits = type == 2 ? 7 : 8;
        W.DefaultValues.StopBits = type == 2 ? 2 : 0;
        W.DefaultValues.SetProjectorLimits(TProjectorType(type));
        // Step values the type allows.
        const TProjectorTypeFields f = ProjectorTypeFields(type);
        // Without this, values of the type used before would remain: the 85 of type 1 is a
        // brightness that type 2 refuses on OK, so a test would fail on a field it never touched.
        W.DefaultValues.Brightness = f.Brightness;
        W.DefaultValues.SpecialTimer = f.SpecialTimer;
        W.DefaultValues.Timer = f.Timer;
        W.DefaultValues.Counter = f.Counter;
    }
    void Open()
    {
        // Shown with show() and not exec(), so control returns to the test, which then works the
        // controls directly.
        D->show();
        // The scroll box's bar follows the box's size from the event loop.
        QApplication::processEvents();
    }
    void ChooseType(int type)
    {
        // Selects the entry and then runs the change handler by hand, so the test does not depend
        // on a selection made from code triggering it.
        D->ComboBoxProjType->setCurrentIndex(type);
        D->ComboBoxProjTypeChange();
    }
    // The texts of the balloons open at the moment. The array counts from 1 and may not be
    // allocated yet, so that is asked before High(); entries without a balloon are skipped.
    QStringList BalloonTexts() const
    {
        QStringList texts;
        for (int i = 1; W.BalloonTips.IsAllocated() && i <= W.BalloonTips.High(); ++i)
            if (W.BalloonTips[i].Balloon)
                texts << W.BalloonTips[i].Balloon->Text();
        return texts;
    }
    // A snapshot of the settings as text. Two snapshots compared show whether Cancel or a refused
    // OK left everything alone; the type's limits, such as MaxBrightness, are checked separately
    // where they matter.
    QStringList Settings() const { return SettingsDump(W.DefaultValues, W.WindowSettings); }
    // The absolute slide number of every program step in timeline order; records count from 1.
    QList<int> SlideNosAbs()
    {
        QList<int> numbers;
        TShowTables& t = W.Session->ShowTables;
        for (int n = 1; n <= t.TableTimeline.RecordCount(); ++n)
            numbers << t.GetSlideNoAbs(n);
        return numbers;
    }
};

// Types one value per row and clicks OK. A refused brightness or special timer stays as typed and
// keeps the dialog open. A dissolve is rounded to the nearest half second, 2,7 to 2,5 and 2,75 to
// 3,0, and the dialog stays open once so that the user sees the new value.
TEST_F(TSettingsDialog, DigitalPChecksOnOK)
{
    enum TField { Brightness, Dissolve, FormatChangeDissolve, SpecialTimer };
    // StoreType does not assign the dissolve, so a row finds the one an earlier row stored. The
    // rows of type 2 therefore stand before the row that stores 2,7, which is no multiple of 0,5.
    const struct Case {
        int type;
        TField field;
        const char* typed;
        const char* message;   // nullptr: passes
        // Used twice: as the text in the field after the first OK and, for rows that end with a
        // stored value, as that value.
        const char* shownAfter;
    } cases[] = {
        {2, Brightness, "85", kBrightness, "85"},
        {2, Brightness, "0", nullptr, "0"},
        {2, Brightness, "80", nullptr, "80"},
        {2, Brightness, "90", nullptr, "90"},
        {2, Brightness, "100", nullptr, "100"},
        {2, Dissolve, "2,7", kDissolve, "2,5"},
        {2, Dissolve, "2,75", kDissolve, "3,0"},
        {2, Dissolve, "3,5", nullptr, "3,5"},
        {2, FormatChangeDissolve, "0,7", kDissolve, "0,5"},
        {2, SpecialTimer, "3", kSpecialTimer, "3"},
        {2, SpecialTimer, "2", nullptr, "2"},
        {2, SpecialTimer, "4", nullptr, "4"},
        {2, SpecialTimer, "8", nullptr, "8"},
        // The other types know none of these rules.
        {1, Brightness, "85", nullptr, "85"},
        {1, Dissolve, "2,7", nullptr, "2,7"},
        {1, SpecialTimer, "3", nullptr, "3"},
        {0, Dissolve, "0,3", nullptr, "0,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " type " + std::to_string(c.type) + " field " + std::to_string(c.field));
        StoreType(c.type);
        const QStringList before = Settings();
        Open();
        // The fields have different classes, so each branch is cast to the common base to give the
        // conditional expression one type.
        QLineEdit* edit = c.field == Brightness             ? static_cast<QLineEdit*>(D->EditBrightness)
                          : c.field == Dissolve             ? static_cast<QLineEdit*>(D->EditDissolve)
                          : c.field == FormatChangeDissolve ? static_cast<QLineEdit*>(D->EditDissolveFormatChange)
                                                            : static_cast<QLineEdit*>(D->EditSpecialTimer);
        edit->setText(QString::fromUtf8(c.typed));
        ScriptedDialogs dialogs;
        // A row that should pass gets no prepared answer.
        if (c.message)
            dialogs.Answer(mrOk, QString::fromUtf8(c.message));
        D->ButtonOK->click();
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shownAfter));
        if (c.message) {
            // An ASSERT, because the next check reads the first entry.
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            // A rounded value is reported as information since the dialog has already corrected
            // it; a refused one is an error the user has to correct.
            EXPECT_EQ(dialogs.Shown()[0].Type, c.field == Dissolve || c.field == FormatChangeDissolve
                                                   ? mtInformation : mtError);
            EXPECT_FALSE(D->InputValid);
            EXPECT_TRUE(D->isVisible());
            // Nothing is stored while the dialog stays.
            EXPECT_EQ(Settings(), before);
            // Another OK would refuse the same value again, so the row ends with Cancel, which
            // also closes the dialog for the next row.
            if (c.field == Brightness || c.field == SpecialTimer) {
                D->ButtonCancel->click();
                continue;
            }
            // A rounded dissolve passes the next OK.
            D->ButtonOK->click();
        }
        EXPECT_FALSE(D->isVisible());
        const double stored = c.field == Brightness             ? W.DefaultValues.Brightness
                              : c.field == Dissolve             ? W.DefaultValues.Dissolve
                              : c.field == FormatChangeDissolve ? W.DefaultValues.DissolveFormatChange
                                                                : W.DefaultValues.SpecialTimer;
        // Brings both sides to one form by dropping ",0": a stored 85 becomes "85,0" and then
        // "85", and an expected "3,0" becomes "3", while "2,5" stays as it is.
        EXPECT_EQ(FormatFloat(QStringLiteral("0.0"), stored).remove(QStringLiteral(",0")),
                  QString::fromUtf8(c.shownAfter).remove(QStringLiteral(",0")));
    }
}

// A change of type writes to the program's settings before OK. Cancel therefore has to take back
// more than the dialog's own fields: the serial frame, the limits and the code lists.
TEST_F(TSettingsDialog, TypeChangeActsAtOnceAndCancelPutsEverythingBack)
{
    StoreType(1);
    const QStringList before = Settings();
    Open();
    const int mechItemsOfType1 = D->ComboBoxMechFunction->count();
    const int lightItemsOfType1 = D->ComboBoxLightFunction->count();
    // The last entry of type 1's list has no counterpart in type 2's shorter list, so the
    // selection has to return to the first entry.
    D->ComboBoxMechFunction->setCurrentIndex(mechItemsOfType1 - 1);
    ChooseType(2);

    EXPECT_EQ(D->EditBrightness->MaxValue, 100);
    EXPECT_EQ(D->EditBrightness->text(), "90");
    EXPECT_DOUBLE_EQ(D->EditDissolve->MinValue, 0.5);
    EXPECT_EQ(D->EditDissolve->text(), "2,5");
    EXPECT_DOUBLE_EQ(D->EditDissolveFormatChange->MinValue, 0.5);
    EXPECT_DOUBLE_EQ(D->EditTimer->MaxValue, 99.9);
    EXPECT_EQ(D->EditTimer->text(), "4,0");
    EXPECT_EQ(D->EditSpecialTimer->MinValue, 2);
    EXPECT_EQ(D->EditSpecialTimer->MaxValue, 8);
    EXPECT_EQ(D->EditSpecialTimer->text(), "2");
    EXPECT_EQ(D->EditCounter->MaxValue, 4);
    EXPECT_FALSE(D->EditGlobalBrightness->isEnabled());
    // The serial frame and the program's limits change at once.
    EXPECT_EQ(W.DefaultValues.DataBits, 7);
    EXPECT_EQ(W.DefaultValues.StopBits, 2);
    EXPECT_EQ(W.DefaultValues.MaxBrightness, 100);
    EXPECT_EQ(W.DefaultValues.MaxProgSteps, 300);
    // Shorter lists, each at its first entry.
    EXPECT_LT(D->ComboBoxMechFunction->count(), mechItemsOfType1);
    EXPECT_LE(D->ComboBoxLightFunction->count(), lightItemsOfType1);
    EXPECT_EQ(D->ComboBoxMechFunction->currentText(), "Keine");
    EXPECT_EQ(D->ComboBoxLightFunction->currentText(), QString::fromUtf8("Normale Überblendung"));
    // A changed type together with an unconfigured port is the state in which OK asks about the
    // serial interface.
    EXPECT_TRUE(D->ProjectorTypeChanged);
    EXPECT_FALSE(D->SerialConfigured);
    EXPECT_EQ(BalloonTexts(), QStringList{"Bitte die serielle Schnittstelle konfigurieren!"});
    ASSERT_NE(W.FormHelp, nullptr); // the program's own help window, no browser
    EXPECT_EQ(W.FormHelp->CurrentPage(), "topic71.html");
    EXPECT_TRUE(HelpPages.isEmpty());
    // The serial configuration window works with the type chosen here.
    EXPECT_EQ(D->SelectedProjectorType(), 2);

    D->ButtonCancel->click();
    EXPECT_FALSE(D->isVisible());
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(W.DefaultValues.DataBits, 8);
    EXPECT_EQ(W.DefaultValues.StopBits, 0);
    EXPECT_EQ(W.DefaultValues.MaxBrightness, 110);
    EXPECT_EQ(W.DefaultValues.MaxProgSteps, 999);
    // The session's list was rebuilt for type 2 as well; its count shows that Cancel filled it
    // again for type 1.
    EXPECT_EQ(W.Session->ShowTables.CodeLists.MechFunctionList.Count(), mechItemsOfType1);
    EXPECT_TRUE(BalloonTexts().isEmpty());
    EXPECT_EQ(D->SelectedProjectorType(), 1);
}

// The projector type's help page hides none of the dialog's buttons and stands in front of the
// dialog: beside it where the screen leaves room, else over it above its buttons. Runs on the
// test screen and in real windows at 1366 x 768 and 1920 x 1080 (tests/CMakeLists.txt).
TEST_F(TSettingsDialog, TheTypesHelpPageLeavesTheButtonsFree)
{
    // Real window positions are compared here, so the main window, the dialog and the help are
    // each waited for until they are exposed.
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    StoreType(1);
    Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(D));
    ChooseType(2);
    TFormHelp* help = W.FormHelp;
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(help->CurrentPage(), "topic71.html");
    EXPECT_TRUE(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // As a transient child of the dialog the help belongs to it for the window system, which the
    // order of the two windows relies on.
    EXPECT_EQ(help->windowHandle()->transientParent(), D->windowHandle());
    // On narrower screens the help may cover part of the dialog; there the check of the single
    // buttons below decides.
    if (W.screen()->geometry().width() >= 1920) {
        EXPECT_FALSE(help->frameGeometry().intersects(D->frameGeometry())) << "a large screen leaves room beside";
    }
    // A real window system tells which window is on top at a point.
    const bool stacked = QGuiApplication::platformName() == QLatin1String("xcb");
    if (stacked) {
        // widgetAt expects screen coordinates, so the page's area is mapped from the browser
        // widget to the screen.
        const QRect page(help->Browser->mapToGlobal(QPoint()), help->Browser->size());
        EXPECT_EQ(QApplication::widgetAt(page.center())->window(), help) << "the help is not in front";
    }
    int buttons = 0;
    for (QPushButton* b : D->findChildren<QPushButton*>()) {
        if (!b->isVisible())
            continue;
        // Counted so that the loop cannot pass by finding no visible button at all.
        ++buttons;
        SCOPED_TRACE(b->text().toStdString());
        const QRect r(b->mapToGlobal(QPoint()), b->size());
        EXPECT_FALSE(help->frameGeometry().intersects(r));
        if (stacked) {
            // The centre and two opposite corners, moved two pixels inwards so that the points lie
            // inside the button and not on its edge.
            for (const QPoint p : {r.center(), r.topLeft() + QPoint(2, 2), r.bottomRight() - QPoint(2, 2)})
                EXPECT_EQ(QApplication::widgetAt(p), b);
        }
    }
    EXPECT_EQ(buttons, 5);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrNo, QString::fromUtf8(kReconfigure));
    // The click goes to the dialog's window at the button's place, so Qt has to find the button
    // there itself; click() would skip that search.
    QTest::mouseClick(D->windowHandle(), Qt::LeftButton, {}, D->ButtonOK->mapTo(D, D->ButtonOK->rect().center()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !D->isVisible(); }));
    EXPECT_EQ(W.DefaultValues.ProjectorType, 2);
}

// The first OK asks, and Yes opens the configuration window while the dialog stays open with its
// values pending. Once that window has been confirmed, the second OK asks nothing and stores.
TEST_F(TSettingsDialog, OKAsksOnceForTheSerialPortAndStoresOnlyWhenItCloses)
{
    StoreType(1);
    Open();
    ChooseType(2);
    D->EditBrightness->setText("80");
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, QString::fromUtf8(kReconfigure));
        bool configurationShown = false;
        TFormCOMPortConfiguration* c = W.FormCOMPortConfiguration.get();
        // Has to be arranged before the click, since ButtonOK->click() returns only after the
        // modal configuration window has closed.
        WhenShown(c, [&] {
            configurationShown = true;
            c->ButtonOK->click();
        });
        D->ButtonOK->click();
        EXPECT_TRUE(configurationShown);
        EXPECT_EQ(dialogs.Shown().size(), 1u);
    }
    EXPECT_TRUE(D->isVisible());
    EXPECT_TRUE(D->SerialConfigured);
    // Only the configuration window stored its values; the dialog's wait for its OK.
    EXPECT_EQ(W.DefaultValues.ProjectorType, 1);
    EXPECT_EQ(W.DefaultValues.Brightness, 85);
    {
        // Holds no answers: a repeated question would appear in Shown() and fail the check.
        ScriptedDialogs none;
        D->ButtonOK->click();
        EXPECT_TRUE(none.Shown().empty());
    }
    EXPECT_FALSE(D->isVisible());
    EXPECT_EQ(W.DefaultValues.ProjectorType, 2);
    EXPECT_EQ(W.DefaultValues.Brightness, 80);
    EXPECT_EQ(W.DefaultValues.MaxBrightness, 100);
    // The open link works with a settings record of its own, which OK has to bring up to date too.
    EXPECT_EQ(W.SerialLink->Settings.ProjectorType, 2);
}

TEST_F(TSettingsDialog, NoToTheQuestionStoresAndCloses)
{
    StoreType(1);
    Open();
    ChooseType(2);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrNo, QString::fromUtf8(kReconfigure));
    D->ButtonOK->click();
    EXPECT_FALSE(D->isVisible());
    EXPECT_EQ(W.DefaultValues.ProjectorType, 2);
    EXPECT_EQ(W.DefaultValues.DataBits, 7);
}

// The configuration button offers the new type's serial defaults. They reach W.DefaultValues at
// once, yet Cancel in the dialog still takes them back. Cancel is tried first because the round
// with OK changes the settings that before was taken from.
TEST_F(TSettingsDialog, AdoptingTheTypesSerialDefaultsIsPendingUntilOK)
{
    StoreType(1);
    // A port has to be chosen, since the configuration button is disabled without one and click()
    // does nothing on a disabled button.
    W.DefaultValues.COMPort = 3;
    // Adopting the type's defaults must not switch this off; it is checked again after the
    // configuration window closes.
    W.DefaultValues.COMPortMonitoring = true;
    const QStringList before = Settings();
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Open();
        ChooseType(2);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, QString::fromUtf8(kAdopt));
        // The configuration window closed with its own values (the former type's time-outs).
        WhenShown(W.FormCOMPortConfiguration.get(), [&] { W.FormCOMPortConfiguration->ButtonOK->click(); });
        D->ButtonCOMPortConfiguration->click();
        EXPECT_TRUE(D->SerialConfigured);
        // The type's change counts as dealt with once its serial values are adopted, which is why
        // the OK below has no question left.
        EXPECT_FALSE(D->ProjectorTypeChanged);
        EXPECT_EQ(W.DefaultValues.ReadIntervalTimeout, 100);
        EXPECT_EQ(W.DefaultValues.WriteTotalTimeoutConstant, 100);
        EXPECT_EQ(W.DefaultValues.TimeDelayTwinDigitalP, 15);
        EXPECT_TRUE(W.DefaultValues.COMPortMonitoring);
        if (!ok) {
            D->ButtonCancel->click();
            EXPECT_EQ(Settings(), before);
            // Cancel also restores the link's own settings, here the time-out of 0 it had before.
            EXPECT_EQ(W.SerialLink->Settings.ReadIntervalTimeout, 0);
            continue;
        }
        D->ButtonOK->click();   // no further question
        EXPECT_FALSE(D->isVisible());
        EXPECT_EQ(W.DefaultValues.ProjectorType, 2);
        EXPECT_EQ(W.DefaultValues.ReadTotalTimeoutMultiplier, 100);
        EXPECT_EQ(W.SerialLink->Settings.TimeDelayTwinDigitalP, 15);
    }
}

// The bound is the type's MaxBrightness divided by the brightest step, cut to two decimals: 110 /
// 94 = 1.170 gives 1.17 and 100 / 90 = 1.111 gives 1.11. The field shows the smaller of setting
// and bound, so 0.8 stays and 5.0 becomes 1,17.
TEST_F(TSettingsDialog, GlobalBrightnessBound)
{
    const struct Case {
        int type;
        int brightest;   // every step's brightness
        double setting;
        double bound;
        const char* shown;
    } cases[] = {
        {1, 100, 1.5, 1.10, "1,10"},   // MaxBrightness 110
        {1, 100, 0.8, 1.10, "0,80"},
        {2, 90, 1.5, 1.11, "1,11"},    // MaxBrightness 100: floor(111.1) x 0.01
        {1, 94, 5.0, 1.17, "1,17"},    // a factor written by hand: the one the projector gets
        {1, 0, 1.5, 1.00, "1,00"},     // every step dark: 1,00, as the footer and the projector
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brightest);
        StoreType(c.type);
        W.DefaultValues.GlobalBrightness = c.setting;
        TShowTables& t = W.Session->ShowTables;
        // Every step gets the same brightness, so the brightest one is known exactly.
        for (int n = 1; n <= t.TableTimeline.RecordCount(); ++n)
            t.SetProgStepField(n, QStringLiteral("Brightness"), false, c.brightest);
        Open();
        // The bound is a product with 0.01, which binary floating point does not hold exactly,
        // hence the tolerance.
        EXPECT_NEAR(D->EditGlobalBrightness->MaxValue, c.bound, 1e-9);
        EXPECT_EQ(D->EditGlobalBrightness->text(), c.shown);
        D->ButtonCancel->click();
        // The limit applies to the field; the stored setting keeps its value, even 5.0, when the
        // dialog is cancelled.
        EXPECT_DOUBLE_EQ(W.DefaultValues.GlobalBrightness, c.setting);
    }
}

// Format 2 is the full screen; blend modes 0, 1 and 2 are the software method, GDI and OpenGL.
// With one monitor the format returns to its former value 1. With two it is accepted and the blend
// mode gives way instead, from 2 to 1.
TEST_F(TSettingsDialog, FullScreenNeedsASecondMonitorAndGdi)
{
    W.DefaultValues.BlendMode = 2;
    W.DefaultValues.ScreenSimulationFormat = 1;
    Open();
    D->ComboBoxScreenSimulationFormat->setCurrentIndex(2);
    D->ComboBoxScreenSimulationFormatChange();
    EXPECT_EQ(D->ComboBoxScreenSimulationFormat->currentIndex(), 1);
    EXPECT_EQ(BalloonTexts(),
              QStringList{QString::fromUtf8("Der Vollbild-Modus ist nur bei\naktivem Sekundär-Monitor möglich!")});
    D->ButtonCancel->click();

    W.MonitorCountSource = [] { return 2; };
    Open();
    D->ComboBoxScreenSimulationFormat->setCurrentIndex(2);
    D->ComboBoxScreenSimulationFormatChange();
    EXPECT_EQ(D->ComboBoxScreenSimulationFormat->currentIndex(), 2);
    EXPECT_EQ(D->ComboBoxBlendMode->currentIndex(), 1);
    EXPECT_TRUE(D->CheckBoxUseOriginalPictureFiles->isEnabled());
    // A list with this one text also shows that the balloon of the first half is gone.
    EXPECT_EQ(BalloonTexts(), QStringList{QString::fromUtf8("Der Vollbild-Modus ist nur mit\nGDI-Alpha-Blending möglich!")});
    // Choosing OpenGL again with full screen falls back to GDI, picture files on.
    D->ComboBoxBlendMode->setCurrentIndex(2);
    D->ComboBoxBlendModeChange();
    EXPECT_EQ(D->ComboBoxBlendMode->currentIndex(), 1);
    EXPECT_TRUE(D->CheckBoxUseOriginalPictureFiles->isChecked());
    // The software method has no size.
    D->ComboBoxBlendMode->setCurrentIndex(0);
    D->ComboBoxBlendModeChange();
    EXPECT_EQ(D->ComboBoxScreenSimulationFormat->currentIndex(), 0);
    EXPECT_FALSE(D->ComboBoxScreenSimulationFormat->isEnabled());
    EXPECT_FALSE(D->CheckBoxUseOriginalPictureFiles->isChecked());
    D->ButtonOK->click();
    EXPECT_EQ(W.DefaultValues.BlendMode, 0);
    EXPECT_EQ(W.DefaultValues.ScreenSimulationFormat, 0);
}

TEST_F(TSettingsDialog, LowNumbersRecomputeEveryStepAsOneUndoStep)
{
    // Replaces the fixture's show with one of two magazines numbered in the low way, so that
    // switching the option off really changes numbers.
    TShowBuilder(W.Session->ShowTables).Build("mags: 0 0; low: 1; steps: 1/3 2/5 2/4 1/7");
    // The history has to be switched on, otherwise the recomputation would leave nothing to count
    // or undo.
    W.DefaultValues.UseUndoRedo = true;
    const QList<int> low = SlideNosAbs();
    const int undoCount = W.Session->UndoHistory.UndoCount;
    Open();
    D->CheckBoxUseOnlyLowSlideNosAbs->setChecked(false);
    D->ButtonOK->click();
    EXPECT_FALSE(W.DefaultValues.UseOnlyLowSlideNosAbs);
    const QList<int> high = SlideNosAbs();
    ASSERT_EQ(high.size(), low.size());
    // If both lists were equal, the comparison after the undo would prove nothing.
    EXPECT_NE(high, low);
    // One more entry although the show has four steps: the user takes the whole recomputation back
    // with one undo.
    EXPECT_EQ(W.Session->UndoHistory.UndoCount, undoCount + 1);
    EXPECT_TRUE(W.Session->State.DocumentModified());
    W.UndoActions->EditUndoExecute(nullptr);
    EXPECT_EQ(SlideNosAbs(), low);
    // Unchanged, OK computes nothing.
    Open();
    D->ButtonOK->click();
    // The same count as right after the recomputation; computing again would add an entry.
    EXPECT_EQ(W.Session->UndoHistory.UndoCount, undoCount + 1);
}

TEST_F(TSettingsDialog, FactoryValuesThenCancelLeaveTheSettings)
{
    StoreType(2);
    // Type, quality, port and font size all differ from the factory's 1, 75, 0 and 8, so both the
    // reset and its Cancel become visible.
    W.DefaultValues.JPEGQuality = 40;
    W.DefaultValues.COMPort = 2;
    W.DefaultValues.FontSizeCVN = 12;
    const QStringList before = Settings();
    Open();
    D->ButtonStandard->click();
    EXPECT_EQ(D->ComboBoxCOMPort->currentText(), "Keine");
    EXPECT_FALSE(D->ButtonCOMPortConfiguration->isEnabled());
    EXPECT_EQ(D->ComboBoxProjType->currentIndex(), 1);
    EXPECT_EQ(D->ComboBoxMagType->currentIndex(), 2);
    EXPECT_EQ(D->EditJPEGQuality->text(), "75");
    EXPECT_EQ(D->EditBrightness->text(), "85");
    EXPECT_EQ(D->EditBrightness->MaxValue, 110);
    EXPECT_EQ(D->EditTimer->text(), "5,5");
    EXPECT_EQ(D->EditSpecialTimer->MaxValue, 9);
    EXPECT_EQ(D->EditFontSize->text(), "8");
    EXPECT_EQ(D->ComboBoxBlendMode->currentIndex(), 2);
    EXPECT_FALSE(D->CheckBoxUseOriginalPictureFiles->isEnabled());
    // Like a change of type, the factory values put the limits into force at once, so Cancel has
    // to return them to type 2's 100.
    EXPECT_EQ(W.DefaultValues.MaxBrightness, 110);
    D->ButtonCancel->click();
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(W.DefaultValues.MaxBrightness, 100);

    // Confirmed, the factory type brings its serial frame and the question for the port.
    Open();
    D->ButtonStandard->click();
    // Prepared after the click on the factory button: the question belongs to OK, because the type
    // went from 2 to 1.
    ScriptedDialogs dialogs;
    dialogs.Answer(mrNo, QString::fromUtf8(kReconfigure));
    D->ButtonOK->click();
    EXPECT_EQ(W.DefaultValues.ProjectorType, 1);
    EXPECT_EQ(W.DefaultValues.DataBits, 8);
    EXPECT_EQ(W.DefaultValues.StopBits, 0);
    EXPECT_EQ(W.DefaultValues.JPEGQuality, 75);
    EXPECT_EQ(W.DefaultValues.COMPort, 0);
    EXPECT_EQ(W.DefaultValues.FontSizeCVN, 8);
    // OK applies the font size to the main window right away, not at the next start.
    EXPECT_EQ(W.font().pointSize(), 8);
}

// Runs the dialog with no device and then with three. A stored name that the computer cannot offer
// is emptied by OK; one that exists is selected when the dialog opens.
TEST_F(TSettingsDialog, AudioDevice)
{
    // Without a device the list is off: OK stores no device and the player has no sound.
    CreateAudioPlayer(W, NullSound(0));
    W.DefaultValues.AudioDevice = QStringLiteral("Null-Ausgabe 1");
    Open();
    EXPECT_FALSE(D->ComboBoxAudioDevice->isEnabled());
    EXPECT_EQ(D->ComboBoxAudioDevice->count(), 0);
    D->ButtonOK->click();
    EXPECT_EQ(W.DefaultValues.AudioDevice, "");
    EXPECT_FALSE(W.AudioPlayerWindow->SoundAvailable);

    W.DefaultValues.AudioDevice = QStringLiteral("Null-Ausgabe 2");
    CreateAudioPlayer(W, NullSound(3));
    Open();
    EXPECT_EQ(D->ComboBoxAudioDevice->count(), 3);
    EXPECT_EQ(D->ComboBoxAudioDevice->currentText(), "Null-Ausgabe 2");
    D->ComboBoxAudioDevice->setCurrentIndex(2);
    // Saves a picture of the dialog when the variable names a folder. The folder has to exist,
    // since saving does not create it.
    if (const char* dir = std::getenv("CARVELIN_SCREENSHOT_DIR")) {
        const QString path = QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("settings-dialog.png"));
        EXPECT_TRUE(D->grab().save(path));
    }
    D->ButtonOK->click();
    EXPECT_EQ(W.DefaultValues.AudioDevice, "Null-Ausgabe 3");
    // The list counts from 0 and the sound cards from 1, so index 2 is device number 3.
    EXPECT_EQ(W.AudioPlayerWindow->SoundCard.Number, 3);
}

TEST_F(TSettingsDialog, PortItemsKeepTheirNamesAndHintTheirDevice)
{
    // One line per port, in order. The empty second line leaves COM2 without a device and keeps
    // /dev/pts/9 at COM3.
    W.DefaultValues.COMPortDevices = QStringLiteral("/dev/ttyUSB7\n\n/dev/pts/9");
    W.ApplySerialSettings();
    Open();
    // Entry 0 is "Keine", so an entry's index equals its port number; the index chosen below is
    // stored as COMPort 3.
    EXPECT_EQ(D->ComboBoxCOMPort->itemText(1), "COM1");
    EXPECT_EQ(D->ComboBoxCOMPort->itemText(16), "COM16");
    EXPECT_EQ(D->ComboBoxCOMPort->itemData(1, Qt::ToolTipRole).toString(), "/dev/ttyUSB7");
    EXPECT_EQ(D->ComboBoxCOMPort->itemData(3, Qt::ToolTipRole).toString(), "/dev/pts/9");
    EXPECT_FALSE(D->ButtonCOMPortConfiguration->isEnabled());
    D->ComboBoxCOMPort->setCurrentIndex(3);
    D->ComboBoxCOMPortClick();
    EXPECT_TRUE(D->ButtonCOMPortConfiguration->isEnabled());
    EXPECT_EQ(BalloonTexts(), QStringList{"Bitte die serielle Schnittstelle konfigurieren!"});
    D->ButtonOK->click();
    EXPECT_EQ(W.DefaultValues.COMPort, 3);
}

// Alt+H presses "&Hilfe" at the first press: no other control of the dialog takes the letter
// first (the archive numbers' box took it, and only a second press reached the button).
TEST_F(TSettingsDialog, AltHOpensTheHelpAtTheFirstPress)
{
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    // A disabled action ignores trigger(), and the dialog would never open.
    W.SetActionEnabled(TActionId::SlideShowDefaultValues, true);
    bool opened = false;
    WhenShown(D, [&] {
        D->activateWindow();
        // Keyboard shortcuts reach a dialog only while its window is active.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == D; }));
        // Had the check box taken the letter, its state would have flipped; the comparison below
        // would show it.
        const bool counting = D->CheckBoxIncrArchNo->isChecked();
        QTest::keyClick(D, Qt::Key_H, Qt::AltModifier);
        opened = QTest::qWaitFor([&] { return W.FormHelp && W.FormHelp->isVisible(); });
        if (opened) {
            EXPECT_EQ(W.FormHelp->CurrentPage(), "topic5.html");
        }
        EXPECT_EQ(D->CheckBoxIncrArchNo->isChecked(), counting);
        // Runs whether or not the help appeared: trigger() returns only when the dialog closes, so
        // a failure must not leave it open.
        D->ButtonCancel->click();
    });
    W.Action(TActionId::SlideShowDefaultValues)->trigger();
    EXPECT_TRUE(opened);
    // The help window stays open after the dialog has closed.
    if (W.FormHelp)
        W.FormHelp->close();
}

TEST_F(TSettingsDialog, TheActionOpensTheDialog)
{
    W.SetActionEnabled(TActionId::SlideShowDefaultValues, true);
    bool shown = false;
    // Arranged before trigger(), which blocks in the modal dialog until this act cancels it.
    WhenShown(D, [&] {
        shown = true;
        D->ButtonCancel->click();
    });
    W.Action(TActionId::SlideShowDefaultValues)->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(W.ActionHandled(TActionId::SlideShowDefaultValues));
}

} // namespace

// Every label, field and list shows whole at every font size the dialog allows (6 to 16), and the
// dialog stays on a screen of 1920 x 1080 even at the largest size.
TEST_F(TSettingsDialog, EveryControlShowsWholeAtEveryFontSize)
{
    // A fixed work area keeps the sizes independent of the screen the tests run on.
    W.WorkAreaSource = [] { return QRect(0, 0, 1920, 1080); };
    W.DefaultValues.FontSizeCVN = 8;
    Open();
    // The size at font 8, kept to show after the loop that growing to 16 and returning leaves no
    // rest behind.
    const QSize factory = D->size();
    D->ButtonCancel->click();
    for (int size = 6; size <= 16; ++size) {
        SCOPED_TRACE(size);
        W.DefaultValues.FontSizeCVN = size;
        Open();
        EXPECT_EQ(D->font().pointSize(), size);
        // The expected list is empty; on a failure the message names the controls that are cut.
        EXPECT_EQ(CutControls(D), QStringList()) << CutControls(D).join("\n").toStdString();
        if (size == 16) {
            EXPECT_LE(D->width(), 1920);
            EXPECT_LE(D->height(), 1080 - 40);
        }
        D->ButtonCancel->click();
    }
    // Back at the factory size the dialog has its first size again.
    W.DefaultValues.FontSizeCVN = 8;
    Open();
    EXPECT_EQ(CutControls(D), QStringList());
    EXPECT_EQ(D->size(), factory);
    D->ButtonCancel->click();
}

// A work area too small for the dialog even with its groups scrolling (here narrower than the
// dialog at font 16): it takes the largest smaller font at which it fits, every text whole and
// the buttons below the groups; the next showing starts again from the chosen size.
TEST_F(TSettingsDialog, TakesASmallerFontWhereTheWorkAreaIsTooSmall)
{
    W.WorkAreaSource = [] { return QRect(0, 0, 1920, 1080); };
    W.DefaultValues.FontSizeCVN = 16;
    Open();
    // Measured with the window frame, because the frame has to fit into the work area too.
    const QSize large = D->frameGeometry().size();
    D->ButtonCancel->click();
    // A dialog of 1000 x 800 at font 16 would get an area of 800 x 600: too small for that font,
    // with room for a smaller one.
    const QRect area(0, 0, large.width() * 4 / 5, large.height() * 3 / 4);
    // Captured by value, since W keeps the function beyond this statement.
    W.WorkAreaSource = [area] { return area; };
    Open();
    EXPECT_LT(D->font().pointSize(), 16);
    EXPECT_GE(D->font().pointSize(), 8);
    EXPECT_TRUE(area.contains(D->frameGeometry()));
    const QStringList cut = CutControls(D);
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
    // These stand outside the scrolling groups and have to be reachable without scrolling.
    // geometry() counts from the parent, so the check holds for controls placed directly on the
    // dialog.
    for (QWidget* control : std::initializer_list<QWidget*>{D->ButtonStandard, D->EditFontSize, D->ButtonOK,
                                                           D->ButtonCancel, D->ButtonHelp})
        EXPECT_TRUE(D->rect().contains(control->geometry())) << control->objectName().toStdString();
    D->ButtonCancel->click();
    W.WorkAreaSource = [] { return QRect(0, 0, 1920, 1080); };
    Open();
    // The smaller font was a matter of that one showing; the setting still holds 16 and applies
    // again once there is room.
    EXPECT_EQ(D->font().pointSize(), 16);
    D->ButtonCancel->click();
}
