// Numbers typed key by key into the windows that store their number fields, one test per window:
// a number outside a field's range reaches no setting and no program step. Where the window
// stores, it stays open, the field's own balloon says why, and nothing changes until the number
// fits.

#include "app/SettingFields.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormDefaultValues.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/VelEdits.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "audio/ui/FormAudioProperties.h"
#include "audio/ui/FormAudioRecorder.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/PickEntry.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "common/ui/TypeText.h"
#include "common/ui/WhenShown.h"
#include "files/ShowSession.h"
#include "graph/GraphActionStates.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/CodeTables.h"
#include "projector/ui/FormRemoteControl.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

struct TNumberFieldRanges : ::testing::Test {
    QTemporaryDir Home, Audio;
    QStringList Monitor; // outlives the window's link
    TCarvelin W;
    TDefaultValues& V = W.DefaultValues;
    TFormAudioPlayerPro* Player = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(PrepareRemoteControlWindow(W, Home.path()));
        W.CreateSerialLink();
        PrepareTestLink(*W.SerialLink, Monitor);
        WriteProgramBitmaps(W.BitmapsDir);
        V.ShowGeneralDialogs = false;
        V.ShowHintForTerminatingAudioFct = false;
        V.ShowDialogScreenSimulation = false;
        V.ShowTimelineGraph = false;
        V.AudioDevice = QStringLiteral("Null-Ausgabe 1");
        Player = CreateAudioPlayer(W, std::make_unique<TNullAudioDevice>());
        ASSERT_TRUE(CreateAudioRecorder(W));
        BuildGraphWindowShow(W, Audio.path(), true, false);
        W.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
        W.MenuUseBalloonTips->setChecked(false);
    }
    void TearDown() override
    {
        for (QWidget* window : std::initializer_list<QWidget*>{W.FormRemoteControl.get(), W.AudioRecorderWindow.get(),
                                                               W.FormTimelineGraph.get(), Player})
            if (window && window->isVisible())
                window->close();
        W.CloseBalloonTips(true);
    }
    QStringList Settings() const { return SettingsDump(V, W.WindowSettings); }
    QByteArray Timeline() { return TableContentBytes(W.Session->ShowTables.TableTimelineHidden); }
};

} // namespace

// "Schriftgröße" 3 as users typed it, and the other option with a number: OK keeps the window
// open with the field's balloon and stores nothing; a number of the range is stored by OK.
TEST_F(TNumberFieldRanges, TheRemoteControlsOptions)
{
    ScriptedDialogs dialogs;
    V.ShowTimelineInfo = true;
    V.TimelineInfoFontSize = 16;
    V.FadingFrameCount = 25;
    OpenRemoteControlOrShow(W);
    TFormRemoteControl* R = W.FormRemoteControl.get();
    ASSERT_TRUE(R->isVisible());
    ASSERT_TRUE(R->EditTimelineInfoFontSize->isEnabled());
    ASSERT_TRUE(R->EditFadingFrameCount->isEnabled());
    const struct {
        TEditInteger* edit;
        const char* typed;
        const char* fitting;
    } cases[] = {
        {R->EditTimelineInfoFontSize, "3", "16"}, {R->EditTimelineInfoFontSize, "97", "16"},
        {R->EditFadingFrameCount, "9", "25"},     {R->EditFadingFrameCount, "51", "25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit->objectName().toStdString() + " " + c.typed);
        const QStringList before = Settings();
        TypeOver(c.edit, QString::fromLatin1(c.typed));
        QTest::mouseClick(R->ButtonOK, Qt::LeftButton);
        EXPECT_TRUE(R->isVisible()) << "OK keeps the window open";
        EXPECT_TRUE(c.edit->BalloonOpen());
        EXPECT_EQ(Settings(), before);
        TypeOver(c.edit, QString::fromLatin1(c.fitting));
    }
    TypeOver(R->EditTimelineInfoFontSize, QStringLiteral("20"));
    QTest::mouseClick(R->ButtonOK, Qt::LeftButton);
    EXPECT_FALSE(R->isVisible());
    EXPECT_EQ(V.TimelineInfoFontSize, 20);
    EXPECT_EQ(V.FadingFrameCount, 25);
}

// Every number field of "Voreinstellungen", one out of its range at a time: OK keeps the dialog
// with the field's balloon, and Cancel leaves the settings as they were.
TEST_F(TNumberFieldRanges, TheSettingsDialog)
{
    ScriptedDialogs dialogs;
    TFormDefaultValues* D = W.FormDefaultValues.get();
    const struct {
        TVelNumberEdit* edit;
        const char* typed;
    } cases[] = {
        {D->EditJPEGQuality, "101"}, {D->EditFadingFrameCount, "9"},   {D->EditBrightness, "111"},
        {D->EditGlobalBrightness, "9"}, {D->EditDissolve, "26"},      {D->EditDissolveFormatChange, "0"},
        {D->EditTimer, "601"},       {D->EditSpecialTimer, "10"},     {D->EditCounter, "10"},
        {D->EditAudioDissolve, "26"}, {D->EditFontSize, "17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit->objectName().toStdString() + " " + c.typed);
        const QStringList before = Settings();
        QStringList afterOK;
        bool stayed = false, balloon = false;
        WhenShown([&] {
            TypeOver(c.edit, QString::fromLatin1(c.typed));
            QTest::mouseClick(D->ButtonOK, Qt::LeftButton);
            stayed = D->isVisible();
            balloon = c.edit->BalloonOpen();
            afterOK = Settings();
            QTest::mouseClick(D->ButtonCancel, Qt::LeftButton);
        });
        W.Action(TActionId::SlideShowDefaultValues)->trigger();
        EXPECT_TRUE(stayed) << "OK keeps the dialog open";
        EXPECT_TRUE(balloon);
        EXPECT_EQ(afterOK, before);
        EXPECT_FALSE(D->isVisible());
    }
}

// A number refused at its field, then the field greyed by what the user does next: closing is
// not held up by a field the user cannot mend, the field's balloon goes with its greying, and
// what the window stores for the field is the value stored before, never the refused number.
// One case per window that checks its fields when it stores and can grey one of them.
TEST_F(TNumberFieldRanges, AGreyedFieldIsNotCheckedAndKeepsItsStoredValue)
{
    struct TOutcome {
        bool Greyed = false, BalloonAfterGreying = true, Closed = false, BalloonAfterOK = true;
        double Stored = -1;
    };
    ScriptedDialogs dialogs;
    TFormRemoteControl* R = W.FormRemoteControl.get();
    const auto remoteControl = [&](TEditInteger* edit, const char* typed, const std::function<void()>& grey,
                                   const std::function<double()> stored) {
        TOutcome o;
        OpenRemoteControlOrShow(W);
        EXPECT_TRUE(R->isVisible());
        EXPECT_TRUE(edit->isEnabled());
        R->ScrollBoxOptions->ensureWidgetVisible(edit);
        TypeOver(edit, QString::fromLatin1(typed));
        grey();

        o.Greyed = !edit->isEnabled();
        o.BalloonAfterGreying = edit->BalloonOpen();
        QTest::mouseClick(R->ButtonOK, Qt::LeftButton);
        o.Closed = !R->isVisible();
        o.BalloonAfterOK = edit->BalloonOpen();
        o.Stored = stored();
        if (R->isVisible()) { // let the next case start from a closed window
            TypeOver(edit, QStringLiteral("20"));
            R->close();
        }
        return o;
    };
    const struct {
        const char* window;
        double kept;
        std::function<TOutcome()> run;
    } cases[] = {
        // The way in: 97 in "Schriftgröße", then "Timeline-Info anzeigen" switched off.
        {"Fernbedienung, Schriftgröße", 16,
         [&] {
             V.ShowTimelineInfo = V.ShowTimelineInfoPreview = true;
             V.TimelineInfoFontSize = 16;
             return remoteControl(
                 R->EditTimelineInfoFontSize, "97",
                 [&] {
                     // The options scroll: the user brings the box into view first.
                     R->ScrollBoxOptions->ensureWidgetVisible(R->CheckBoxShowTimelineInfo);
                     for (int i = 0; i < 3 && R->CheckBoxShowTimelineInfo->checkState() != Qt::Unchecked; ++i)
                         // On the box itself: the widget is wider than its box and text.
                         QTest::mouseClick(R->CheckBoxShowTimelineInfo, Qt::LeftButton, Qt::NoModifier,
                                           QPoint(8, R->CheckBoxShowTimelineInfo->height() / 2));
                 },
                 [&] { return double(V.TimelineInfoFontSize); });
         }},
        // 51 frames, then the transfer, after which the frame count is fixed.
        {"Fernbedienung, Zwischenbilder", 25,
         [&] {
             V.FadingFrameCount = 25;
             return remoteControl(
                 R->EditFadingFrameCount, "51",
                 [&] { QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton); },
                 [&] { return double(V.FadingFrameCount); });
         }},
        // A volume of 500 for "Ton ein", then "Audio-Funktion verschieben nach ..." step 3: the
        // moved function takes the volume the step had.
        {"Audio-Eigenschaften, Lautstärke", 80,
         [&] {
             TOutcome o;
             TFormTimelineGraph& graph = *W.FormTimelineGraph;
             graph.TimelineGraphExecute();
             EXPECT_TRUE(graph.isVisible());
             W.Session->ShowTables.GotoProgStep(1, true, false);
             graph.SelectStep(1, false);
             graph.PopupAudioTrack = 0;
             graph.UpdateActionStates();
             QAction* properties = graph.Action(TGraphActionId::TimelineGraphEditAudioProperties);
             EXPECT_TRUE(properties->isEnabled());
             TFormAudioProperties& F = *graph.FormAudioProperties();
             WhenShown([&] {
                 EXPECT_EQ(F.ComboBoxAudioFunction->currentText(), QStringLiteral("Ton ein"));
                 TypeOver(F.EditAudioVolume, QStringLiteral("500"));
                 QTest::mouseClick(F.CheckBoxMoveAudioFunction, Qt::LeftButton);
                 o.Greyed = F.CheckBoxMoveAudioFunction->isChecked() && !F.EditAudioVolume->isEnabled();
                 o.BalloonAfterGreying = F.EditAudioVolume->BalloonOpen();
                 TypeOver(F.EditNewProgNo, QStringLiteral("3"));
                 QTest::mouseClick(F.ButtonOK, Qt::LeftButton);
                 o.Closed = !F.isVisible();
                 o.BalloonAfterOK = F.EditAudioVolume->BalloonOpen();
                 if (F.isVisible())
                     QTest::mouseClick(F.ButtonCancel, Qt::LeftButton);
             });
             properties->trigger();
             TShowTables& t = W.Session->ShowTables;
             EXPECT_EQ(t.GetAudioFunction(3, 0), 1) << "moved";
             EXPECT_EQ(t.GetAudioFunction(1, 0), 0) << "moved";
             o.Stored = t.GetAudioVolume(3, 0);
             graph.close();
             return o;
         }},
        // 9 as the global brightness, then the digital P, which has none.
        {"Voreinstellungen, Globale Helligkeit", 0.8,
         [&] {
             TOutcome o;
             V.GlobalBrightness = 0.8;
             TFormDefaultValues* D = W.FormDefaultValues.get();
             dialogs.Answer(mrNo); // the serial port is not set up anew
             WhenShown([&] {
                 TypeOver(D->EditGlobalBrightness, QStringLiteral("9"));
                 PickEntry(D->ComboBoxProjType, ProjectorTypeText(2));
                 o.Greyed = !D->EditGlobalBrightness->isEnabled();
                 o.BalloonAfterGreying = D->EditGlobalBrightness->BalloonOpen();
                 QTest::mouseClick(D->ButtonOK, Qt::LeftButton);
                 o.Closed = !D->isVisible();
                 o.BalloonAfterOK = D->EditGlobalBrightness->BalloonOpen();
                 if (D->isVisible())
                     QTest::mouseClick(D->ButtonCancel, Qt::LeftButton);
             });
             W.Action(TActionId::SlideShowDefaultValues)->trigger();
             EXPECT_EQ(V.ProjectorType, 2);
             o.Stored = V.GlobalBrightness;
             return o;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const TOutcome o = c.run();
        EXPECT_TRUE(o.Greyed);
        EXPECT_FALSE(o.BalloonAfterGreying) << "the greyed field's error no longer stands";
        EXPECT_TRUE(o.Closed) << "OK is not held up by the greyed field";
        EXPECT_FALSE(o.BalloonAfterOK);
        EXPECT_DOUBLE_EQ(o.Stored, c.kept);
    }
}

// The recorder opened alone records for a typed length: a length beyond 9999 s leaves it not
// ready (no recording can start with it); one of the range makes it ready.
TEST_F(TNumberFieldRanges, TheRecordersLength)
{
    W.Action(TActionId::AudioRecorder)->trigger();
    TFormAudioRecorder* R = W.AudioRecorderWindow.get();
    ASSERT_TRUE(R->isVisible());
    ASSERT_EQ(R->Recorder.ControlMode, rcmTimer);
    TypeOver(R->EditRecordLength, QStringLiteral("10000"));
    EXPECT_EQ(R->Recorder.RecorderState, rsNotReady);
    EXPECT_NE(R->Recorder.RecordLength, 10000.0);
    EXPECT_FALSE(R->Record->isEnabled());
    TypeOver(R->EditRecordLength, QStringLiteral("30"));
    EXPECT_EQ(R->Recorder.RecorderState, rsReady);
    EXPECT_EQ(R->Recorder.RecordLength, 30.0);
    EXPECT_TRUE(R->Record->isEnabled());
}
