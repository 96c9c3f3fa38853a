// Numbers typed key by key into the windows that store their number fields, one test per window:
// a number outside a field's range reaches no setting and no program step. Where the window
// stores, it stays open, the field's own balloon says why, and nothing changes until the number
// fits.

#include "app/SettingFields.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormDefaultValues.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/VelEdits.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "audio/ui/FormAudioProperties.h"
#include "audio/ui/FormAudioRecorder.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "common/ui/TypeText.h"
#include "common/ui/WhenShown.h"
#include "files/ShowSession.h"
#include "graph/GraphActionStates.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/ui/FormRemoteControl.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

struct TNumberFieldRanges : ::testing::Test {
    QTemporaryDir Home, Audio;
    TCarvelin W;
    TDefaultValues& V = W.DefaultValues;
    TFormAudioPlayerPro* Player = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(PrepareRemoteControlWindow(W, Home.path()));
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

// A volume of 500 typed for "Ton ein", then "Audio-Funktion verschieben nach ...": the volume
// field is disabled now but goes with the moved function, so OK refuses it at that field and the
// timeline stays as it was.
TEST_F(TNumberFieldRanges, TheAudioPropertiesOfAMovedFunction)
{
    ScriptedDialogs dialogs;
    TFormTimelineGraph& graph = *W.FormTimelineGraph;
    graph.TimelineGraphExecute();
    ASSERT_TRUE(graph.isVisible());
    W.Session->ShowTables.GotoProgStep(1, true, false);
    graph.SelectStep(1, false);
    graph.PopupAudioTrack = 0;
    graph.UpdateActionStates();
    QAction* properties = graph.Action(TGraphActionId::TimelineGraphEditAudioProperties);
    ASSERT_TRUE(properties->isEnabled());
    TFormAudioProperties& F = *graph.FormAudioProperties();
    const QByteArray before = Timeline();
    bool stayed = false, balloon = false, volumeDisabled = false;
    WhenShown([&] {
        ASSERT_EQ(F.ComboBoxAudioFunction->currentText(), QStringLiteral("Ton ein"));
        TypeOver(F.EditAudioVolume, QStringLiteral("500"));
        QTest::mouseClick(F.CheckBoxMoveAudioFunction, Qt::LeftButton);
        volumeDisabled = F.CheckBoxMoveAudioFunction->isChecked() && !F.EditAudioVolume->isEnabled();
        TypeOver(F.EditNewProgNo, QStringLiteral("3"));
        W.CloseBalloonTips(true);
        F.EditAudioVolume->Balloon()->CloseBalloon();
        QTest::mouseClick(F.ButtonOK, Qt::LeftButton);
        stayed = F.isVisible();
        balloon = F.EditAudioVolume->BalloonOpen();
        QTest::mouseClick(F.ButtonCancel, Qt::LeftButton);
    });
    properties->trigger();
    EXPECT_TRUE(volumeDisabled);
    EXPECT_TRUE(stayed) << "OK keeps the window open";
    EXPECT_TRUE(balloon) << "the volume's balloon says why";
    EXPECT_TRUE(Timeline() == before) << "the timeline stays as it was";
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
