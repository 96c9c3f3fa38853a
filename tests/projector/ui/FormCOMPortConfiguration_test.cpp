// The serial configuration window: the defaults of the type chosen in the settings dialog, the
// frame check with its message, Cancel, the delay edit by type, and OK reaching the link.

#include "app/ui/Carvelin.h"
#include "app/ui/FormDefaultValues.h"
#include "app/ui/VelEdits.h"
#include "common/DialogScript.h"
#include "projector/ProjectorStatus.h"
#include "projector/Serial.h"
#include "projector/ui/FormCOMPortConfiguration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// Checks the serial configuration window against the main window's settings. Each test picks a
// projector type, shows the window, changes controls or presses its buttons, then compares the
// controls with the settings and, after an accepted OK, with the link's own copy. Whole sets
// travel as TCOMPortConfiguration, which can be read both from the controls and from the settings.
// The text below is compared in full, line breaks included.
const char* const kMismatch = "Die Zahl der Daten-/Stop-Bits passt\nnicht zum gewählten Projektor-Typ!\n\n"
                              "Wählen Sie die korrekten Einstellungen oder\n"
                              "drücken Sie das Button \"Standardwerte einstellen\"!";

struct TConfigurationWindow : ::testing::Test {
    TCarvelin W;
    TFormCOMPortConfiguration* Form = nullptr;

    void SetUp() override
    {
        // The link has to exist before a test presses OK, because the accepted values are read
        // back from its settings.
        W.CreateSerialLink();
        Form = W.FormCOMPortConfiguration.get();
    }
    void TearDown() override { Form->hide(); }

    // Shows the window for the type chosen in the settings dialog.
    void Open(int chosenType)
    {
        // The type goes first: the tests expect the delay edit to suit it as soon as the window is
        // up.
        W.FormDefaultValues->SelectProjectorType(chosenType);
        Form->show();
    }
    // Odd values in every control, so that the defaults show.
    void Scramble()
    {
        // Stop bits 1 and monitoring on appear in no set of defaults, so a control the button
        // missed stands out. Only the 7 data bits agree with the digital P's.
        Form->SetValues({7, 1, 1, 2, 3, 4, 5, 6, true});
    }
    static void Type(TEditInteger* edit, const QString& text)
    {
        edit->setText(text);
    }
};

TEST_F(TConfigurationWindow, DefaultsOfTheChosenType)
{
    const TCOMPortConfiguration msc{8, 0, 0, 25, 25, 0, 0, 0, false};
    const TCOMPortConfiguration digitalP{7, 2, 100, 100, 100, 100, 100, 15, false};
    const TCOMPortConfiguration odd{7, 1, 1, 2, 3, 4, 5, 6, true};
    TCOMPortConfiguration unknown = odd;
    // Type 5 has no defaults of its own: the button leaves the scrambled values as they are and
    // only switches monitoring off.
    unknown.COMPortMonitoring = false;
    const struct {
        int type;
        TCOMPortConfiguration expected;
    } cases[] = {{0, msc}, {1, msc}, {2, digitalP}, {5, unknown}};
    const TCOMPortConfiguration stored = TCOMPortConfiguration::FromSettings(W.DefaultValues);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Open(c.type);
        Scramble();
        Form->ButtonDefaultValues->click();
        EXPECT_EQ(Form->Values(), c.expected);
        // StopBits is a position in the list, not a number of bits: 0 is one stop bit, 1 is one
        // and a half, 2 is two. Type 5 keeps the scrambled 1 and so shows "1,5".
        EXPECT_EQ(Form->ComboBoxStopBits->currentText(), c.expected.StopBits == 2 ? "2 (35 twin digital P)"
                                                         : c.expected.StopBits == 0 ? "1 (MSCxxxP)" : "1,5");
        // The delay is for the digital P only.
        EXPECT_EQ(Form->EditTimeDelayTwinDigitalP->isEnabled(), c.type == ptTwinDigitalP);
        // Nothing is stored.
        EXPECT_EQ(TCOMPortConfiguration::FromSettings(W.DefaultValues), stored);
        // Closes the window so that the next type gets a showing of its own.
        Form->ButtonCancel->click();
        EXPECT_FALSE(Form->isVisible());
    }
}

TEST_F(TConfigurationWindow, CancelAfterTheDefaultsKeepsEverySetting)
{
    // The numbers 7 to 12 all differ, so two timeouts swapped on the way into the controls would
    // be noticed.
    const TCOMPortConfiguration mine{8, 0, 7, 8, 9, 10, 11, 12, true};
    mine.StoreInto(W.DefaultValues);
    Open(ptMSC535P);
    EXPECT_EQ(Form->Values(), mine); // filled from the settings
    Form->ButtonDefaultValues->click();
    // Monitoring was on in the settings, so an unticked box proves that the defaults reached the
    // controls and Cancel has something to drop.
    EXPECT_FALSE(Form->CheckBoxCOMPortMonitoring->isChecked());
    Form->ButtonCancel->click();
    EXPECT_EQ(TCOMPortConfiguration::FromSettings(W.DefaultValues), mine);
    EXPECT_FALSE(W.FormDefaultValues->SerialConfigured);
}

TEST_F(TConfigurationWindow, OneAndAHalfStopBitsAreNeverStored)
{
    for (const int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        Open(type);
        // Starting from the defaults of the type leaves the stop bits as the only thing wrong with
        // the frame. Type 2, for example, has 7 data bits and stop bits 2 before the next line
        // sets 1.
        Form->ButtonDefaultValues->click();
        Form->ComboBoxStopBits->setCurrentIndex(1);
        EXPECT_EQ(Form->ComboBoxStopBits->currentText(), "1,5");
        ScriptedDialogs dialogs;
        // The answer is prepared before the click, since the message comes up while the click is
        // still being handled.
        dialogs.Answer(mrOk, QString::fromUtf8(kMismatch));
        Form->ButtonOK->click();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
        EXPECT_TRUE(Form->isVisible());
        EXPECT_NE(W.DefaultValues.StopBits, 1);
        Form->ButtonCancel->click();
    }
}

TEST_F(TConfigurationWindow, TypeChosenInTheSettingsDialogDecidesTheFrame)
{
    // The settings hold an MSC type with the frame 8 and 0 that suits it, while the dialog has the
    // digital P chosen. The refusal below therefore shows that the chosen type is checked, not the
    // stored one.
    W.DefaultValues.ProjectorType = ptMSC535P;
    W.DefaultValues.DataBits = 8;
    W.DefaultValues.StopBits = 0;
    Open(ptTwinDigitalP);
    EXPECT_TRUE(Form->EditTimeDelayTwinDigitalP->isEnabled());
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk);
        Form->ButtonOK->click();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].Text, QString::fromUtf8(kMismatch));
        EXPECT_TRUE(Form->isVisible());
        EXPECT_FALSE(W.FormDefaultValues->SerialConfigured);
    }
    // Both calls take list positions: 0 gives 7 data bits and 2 gives two stop bits, the frame the
    // digital P accepts.
    Form->ComboBoxDataBits->setCurrentIndex(0);
    Form->ComboBoxStopBits->setCurrentIndex(2);
    Type(Form->EditReadTotalTimeoutConstant, "250");
    Type(Form->EditTimeDelayTwinDigitalP, "20");
    Form->CheckBoxCOMPortMonitoring->setChecked(true);
    Form->ButtonOK->click();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(W.DefaultValues.DataBits, 7);
    EXPECT_EQ(W.DefaultValues.StopBits, 2);
    EXPECT_EQ(W.DefaultValues.ReadTotalTimeoutConstant, 250);
    EXPECT_EQ(W.DefaultValues.TimeDelayTwinDigitalP, 20);
    EXPECT_TRUE(W.DefaultValues.COMPortMonitoring);
    EXPECT_TRUE(W.FormDefaultValues->SerialConfigured);
    // The link has them at once.
    const TSerialSettings& link = W.SerialLink->Settings;
    EXPECT_EQ(link.DataBits, 7);
    EXPECT_EQ(link.StopBits, 2);
    EXPECT_EQ(link.ReadTotalTimeoutConstant, 250);
    EXPECT_EQ(link.TimeDelayTwinDigitalP, 20);
    EXPECT_TRUE(link.COMPortMonitoring);
}

TEST_F(TConfigurationWindow, ANumberOutOfRangeKeepsTheWindowOpen)
{
    Open(ptMSC535P);
    const TCOMPortConfiguration stored = TCOMPortConfiguration::FromSettings(W.DefaultValues);
    Type(Form->EditWriteTotalTimeoutConstant, "100001");
    Form->ButtonOK->click();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(TCOMPortConfiguration::FromSettings(W.DefaultValues), stored);
    // A number out of range is reported by a balloon at its edit, so no dialog answer is prepared
    // here.
    EXPECT_TRUE(Form->EditWriteTotalTimeoutConstant->BalloonOpen());
    Form->ButtonCancel->click();
}

} // namespace
