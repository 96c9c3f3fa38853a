// "Audio-Eigenschaften" from the timeline graph as its user meets it: the function's presets and
// the enabled controls, a move with its file, a track switch refused and accepted with both
// tracks' warnings on one report, the track list, and the graph's player actions beside it.
// With CARVELIN_SCREENSHOT_DIR set it takes docs/screenshots/audio-properties.png.

#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "audio/ui/FormAudioProperties.h"
#include "common/DialogScript.h"
#include "common/SilentAudio.h"
#include "common/ui/HideCounter.h"
#include "common/ui/WhenShown.h"
#include "files/ShowSession.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/ui/UndoActions.h"
#include "reports/TimelineCheck.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class AudioPropertiesWindow : public ::testing::Test {
protected:
    QTemporaryDir bitmaps, audio;
    TCarvelin W;
    TFormAudioPlayerPro* P = nullptr;
    TFormTimelineGraph& G() { return *W.FormTimelineGraph; }
    TShowTables& T() { return W.Session->ShowTables; }
    TFormAudioProperties& F() { return *G().FormAudioProperties(); }
    QVariant Step(int n, const QString& field) { return T().TableTimelineHidden.Lookup("ProgNo", n, field); }
    int Function(int n, int track) { return Step(n, TShowTables::AudioFieldName("AudioFunction", track)).toInt(); }

    void TearDown() override
    {
        if (P)
            P->close();
        FormAudioPlayerPro = nullptr;
    }
    // A file on the track from "Ton ein" at `from` to `code` at `to`.
    void Run(int track, int from, int to, int code = 2)
    {
        const auto field = [&](const char* f) { return TShowTables::AudioFieldName(f, track); };
        const QString name = QString("t%1_%2.mp3").arg(track).arg(from);
        WriteSilentAudio(QDir(audio.path()).filePath(name), 60);
        T().SetProgStepField(from, field("AudioFileName"), true, QString(QString("/musik/") + name));
        T().SetProgStepField(from, field("AudioAliasName"), true, name);
        T().SetProgStepField(from, field("AudioTrackLength"), true, SecondsToTime(60));
        T().SetProgStepField(from, field("AudioFunction"), true, QString("1"));
        T().SetProgStepField(to, field("AudioFunction"), true, QString::number(code));
    }
    void SetFunction(int n, int track, int code)
    {
        T().SetProgStepField(n, TShowTables::AudioFieldName("AudioFunction", track), true, QString::number(code));
    }
    // The graph show without its audio; `prepare` adds what the test needs before the build.
    void OpenGraph(const std::function<void()>& prepare)
    {
        W.BitmapsDir = bitmaps.path() + '/';
        WriteProgramBitmaps(W.BitmapsDir);
        W.DefaultValues.UseUndoRedo = true;
        W.DefaultValues.ShowHintForTerminatingAudioFct = false;
        W.PrepareShowTables();
        TNullAudioDevice::TOptions options;
        options.OutputDevices = 1;
        P = CreateAudioPlayer(W, std::make_unique<TNullAudioDevice>(options));
        BuildGraphWindowShow(W, audio.path(), false, false);
        for (int n = 1; n <= 9; ++n)
            T().SetProgStepField(n, "Dissolve", true, 2.5);
        prepare();
        W.resize(1200, 800);
        W.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
        W.MenuUseBalloonTips->setChecked(false);
        G().show();
        ASSERT_TRUE(G().isVisible());
        QCoreApplication::processEvents();
    }
    void Select(int n, int track)
    {
        T().GotoProgStep(n, true, false);
        G().SelectStep(n, false);
        G().PopupAudioTrack = std::uint8_t(track);
        G().UpdateActionStates();
    }
    // The user picks a function from the list.
    void Choose(int code)
    {
        F().ComboBoxAudioFunction->setCurrentIndex(code);
        F().ComboBoxAudioFunctionChange();
    }
};

} // namespace

// On a screen smaller than the reference the window is scaled when it is made; its first opening
// shows it whole, as every later one does.
TEST_F(AudioPropertiesWindow, TheFirstOpeningShowsTheWholeWindow)
{
    ScriptedDialogs dialogs;
    W.InitScreenFactors(1920, 1080, 96);
    OpenGraph([&] { Run(0, 4, 8); });
    Select(4, 0);
    F().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&F()));
    QCoreApplication::processEvents();
    const QSize first = F().size();
    EXPECT_GE(first.width(), F().minimumSizeHint().width());
    EXPECT_GE(first.height(), F().minimumSizeHint().height());
    EXPECT_GT(first.height(), 200);
    for (QWidget* control : F().findChildren<QWidget*>())
        if (control->isVisible()) {
            EXPECT_TRUE(F().rect().contains(QRect(control->mapTo(&F(), QPoint(0, 0)), control->size())))
                << control->objectName().toStdString();
        }
    F().reject();
    F().show();
    QCoreApplication::processEvents();
    EXPECT_EQ(F().size(), first);
    F().reject();
}

TEST_F(AudioPropertiesWindow, ChosenFunctionsPresetFadeAndVolumeAndStepsWithoutFunctionOfferNoMove)
{
    ScriptedDialogs dialogs;
    OpenGraph([&] { Run(0, 4, 8); });
    Select(4, 0);
    F().show();
    EXPECT_EQ(F().EditCurrProgNo->text(), "4");
    EXPECT_EQ(F().ComboBoxAudioFunction->currentText(), "Ton ein");
    EXPECT_EQ(F().ComboBoxAudioFunction->count(), 16);
    EXPECT_FALSE(F().ComboBoxChannelNumber->isEnabled()); // only track 1 plays here
    EXPECT_FALSE(F().EditAudioDissolve->isEnabled());
    EXPECT_TRUE(F().EditAudioVolume->isEnabled());
    EXPECT_TRUE(F().CheckBoxMoveAudioFunction->isEnabled());
    EXPECT_TRUE(F().CheckBoxChangeChannelNumber->isEnabled());
    EXPECT_FALSE(F().EditNewProgNo->isEnabled());

    Choose(5); // "Ton einblenden": the step's dissolve, full volume
    EXPECT_EQ(F().EditAudioDissolve->text(), "2,5");
    EXPECT_EQ(F().EditAudioVolume->text(), "100");
    EXPECT_TRUE(F().EditAudioDissolve->isEnabled());
    EXPECT_DOUBLE_EQ(F().EditAudioDissolve->MinValue, 0.1);
    Choose(2); // "Ton aus"
    EXPECT_EQ(F().EditAudioDissolve->text(), "0,0");
    EXPECT_FALSE(F().EditAudioDissolve->isEnabled());
    EXPECT_FALSE(F().EditAudioVolume->isEnabled());
    EXPECT_TRUE(F().FunctionChanged);

    // The move box ticked: only the new number, its range short of the next function.
    F().CheckBoxMoveAudioFunction->setChecked(true);
    EXPECT_TRUE(F().EditNewProgNo->isEnabled());
    EXPECT_FALSE(F().ComboBoxAudioFunction->isEnabled());
    EXPECT_FALSE(F().CheckBoxChangeChannelNumber->isEnabled());
    EXPECT_EQ(F().EditNewProgNo->MinValue, 1);
    EXPECT_EQ(F().EditNewProgNo->MaxValue, 7);
    QTest::mouseClick(F().ButtonCancel, Qt::LeftButton);
    EXPECT_FALSE(F().isVisible());
    EXPECT_EQ(W.Session->UndoHistory.UndoCount, 0);
    EXPECT_EQ(Function(4, 0), 1);

    // Step 2 plays nothing and has no function: no move, no switch; opened afresh.
    Select(2, 0);
    F().show();
    EXPECT_EQ(F().ComboBoxAudioFunction->currentIndex(), 0);
    EXPECT_FALSE(F().CheckBoxMoveAudioFunction->isChecked());
    EXPECT_FALSE(F().CheckBoxMoveAudioFunction->isEnabled());
    EXPECT_FALSE(F().CheckBoxChangeChannelNumber->isEnabled());
    EXPECT_FALSE(F().FunctionChanged || F().DissolveChanged || F().VolumeChanged);
    F().reject();
    G().close();
}

TEST_F(AudioPropertiesWindow, MoveTakesTheFileAlongAndTheGraphSelectsTheNewStep)
{
    ScriptedDialogs dialogs;
    OpenGraph([&] { Run(0, 4, 8); });
    Select(4, 0);
    F().show();
    F().CheckBoxMoveAudioFunction->setChecked(true);
    F().EditNewProgNo->setText("6");
    QTest::mouseClick(F().ButtonOK, Qt::LeftButton);
    EXPECT_FALSE(F().isVisible());
    EXPECT_EQ(Function(6, 0), 1);
    EXPECT_EQ(Function(4, 0), 0);
    EXPECT_EQ(Step(6, "AudioAliasName").toString(), "t0_4.mp3");
    EXPECT_FALSE(T().HasAudioFile(4, 0));
    EXPECT_EQ(W.Session->UndoHistory.UndoCount, 1);
    EXPECT_EQ(G().CurrentProgNo, 6);
    EXPECT_EQ(T().GetCurrentProgNo(true), 6);
    // The audio part was built again: the run starts at step 6.
    ASSERT_GE(G().Graph.AudioTracks[0].Count(), 1);
    EXPECT_EQ(G().Graph.AudioTracks[0][1].FirstStep, 6);
    G().close();
}

TEST_F(AudioPropertiesWindow, SwitchIsRefusedIntoATakenRangeAndElseChecksBothTracksOnOneReport)
{
    ScriptedDialogs dialogs;
    // Track 1 runs 4..8 and has a stray start at 1; track 2 a stray start at 2, and "Ton lauter"
    // at 6 while the switch is refused.
    dialogs.Answer(mrOk, "Warnung(en)!");
    OpenGraph([&] {
        Run(0, 4, 8);
        SetFunction(1, 0, 1);
        SetFunction(2, 1, 1);
        SetFunction(6, 1, 9);
    });
    Select(5, 0);
    F().show();
    ASSERT_TRUE(F().CheckBoxChangeChannelNumber->isEnabled());
    F().CheckBoxChangeChannelNumber->setChecked(true);
    EXPECT_FALSE(F().ComboBoxAudioFunction->isEnabled());
    EXPECT_FALSE(F().CheckBoxMoveAudioFunction->isEnabled());
    const QByteArray before = TableContentBytes(T().TableTimelineHidden);
    dialogs.Answer(mrOk, QString::fromUtf8("Der Wechsel der Audio-Spur ist nicht möglich, da die\nandere Audio-Spur "
                                           "im betreffenden Bereich belegt ist!"));
    QTest::mouseClick(F().ButtonOK, Qt::LeftButton);
    EXPECT_TRUE(F().isVisible());
    EXPECT_EQ(TableContentBytes(T().TableTimelineHidden), before);
    F().reject();

    // Free: the run goes to track 2 in one undo step; both tracks' warnings in one report.
    SetFunction(6, 1, 0);
    F().show();
    F().CheckBoxChangeChannelNumber->setChecked(true);
    dialogs.Answer(mrOk, "Warnung(en)!");
    QTest::mouseClick(F().ButtonOK, Qt::LeftButton);
    EXPECT_FALSE(F().isVisible());
    for (int n = 4; n <= 8; ++n)
        EXPECT_EQ(Function(n, 0), 0) << n;
    EXPECT_EQ(Function(4, 1), 1);
    EXPECT_EQ(Function(8, 1), 2);
    EXPECT_TRUE(T().HasAudioFile(4, 1));
    EXPECT_EQ(W.Session->UndoHistory.UndoCount, 1);
    EXPECT_EQ(F().RangeStart, 4);
    EXPECT_EQ(F().RangeEnd, 8);
    const QString& report = W.Session->TimelineCheck.TimelineCheckWarnings;
    EXPECT_TRUE(report.contains("Programm-Nr. 1, Audio-Spur 0")) << report.toStdString();
    EXPECT_TRUE(report.contains("Programm-Nr. 2, Audio-Spur 1")) << report.toStdString();
    EXPECT_EQ(G().CurrentProgNo, 5);
    G().close();
}

// A change that leaves the file without its end: the closing function the checks add on Yes, two
// steps further on, belongs to the change's undo step.
TEST_F(AudioPropertiesWindow, TheClosingFunctionAddedAfterAChangeIsPartOfItsUndoStep)
{
    ScriptedDialogs dialogs;
    OpenGraph([&] { Run(0, 4, 6); });
    Select(6, 0);
    F().show();
    Choose(0);
    dialogs.Answer(mrYes, "kein definiertes Ende");
    QTest::mouseClick(F().ButtonOK, Qt::LeftButton);
    EXPECT_FALSE(F().isVisible());
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(Function(6, 0), 0);
    EXPECT_EQ(Function(8, 0), 13) << "the ending before the closing null row";
    TUndoList& undo = W.Session->UndoHistory;
    ASSERT_EQ(undo.UndoCount, 1);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Function(6, 0), 2);
    EXPECT_EQ(Function(8, 0), 0);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(Function(6, 0), 0);
    EXPECT_EQ(Function(8, 0), 13);
    G().close();
}

// The graph shown while undo and redo bring a file without its end back: the graph is drawn anew
// without asking, so neither records a step and the redo stays.
TEST_F(AudioPropertiesWindow, UndoAndRedoRedrawTheGraphWithoutQuestions)
{
    ScriptedDialogs dialogs;
    OpenGraph([&] { Run(0, 4, 6); });
    W.MenuUseBalloonTips->setChecked(true); // the warning the open end leaves, as a balloon
    Select(6, 0);
    F().show();
    Choose(0);
    dialogs.Answer(mrNo, "kein definiertes Ende");
    QTest::mouseClick(F().ButtonOK, Qt::LeftButton);
    EXPECT_EQ(dialogs.Pending(), 0);
    TUndoList& undo = W.Session->UndoHistory;
    ASSERT_EQ(undo.UndoCount, 1);
    ASSERT_TRUE(G().isVisible());
    W.UndoActions->EditUndoExecute(nullptr);
    EXPECT_EQ(Function(6, 0), 2);
    W.UndoActions->EditRedoExecute(nullptr);
    EXPECT_EQ(Function(6, 0), 0);
    EXPECT_EQ(Function(8, 0), 0);
    EXPECT_EQ(undo.UndoCount, 1);
    EXPECT_EQ(undo.UndoPosition, 1);
    EXPECT_TRUE(dialogs.Shown().size() == 1) << "the redo asked again";
    G().close();
}

TEST_F(AudioPropertiesWindow, TheTrackListWritesTheChosenTrackThroughTheGraphsAction)
{
    ScriptedDialogs dialogs;
    OpenGraph([&] {
        Run(0, 2, 8);
        Run(1, 3, 7);
    });
    Select(5, 0);
    QAction* action = G().Action(TGraphActionId::TimelineGraphEditAudioProperties);
    ASSERT_TRUE(action->isEnabled());
    bool seen = false;
    WhenShown([&] {
        auto* f = qobject_cast<TFormAudioProperties*>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        seen = true;
        EXPECT_TRUE(f->ComboBoxChannelNumber->isEnabled()); // both tracks play at step 5
        f->ComboBoxChannelNumber->setCurrentIndex(1);
        f->ComboBoxChannelNumberChange();
        EXPECT_EQ(f->Track, 1);
        EXPECT_FALSE(f->FunctionChanged || f->DissolveChanged || f->VolumeChanged);
        f->ComboBoxAudioFunction->setCurrentIndex(10); // "Ton leiser"
        f->ComboBoxAudioFunctionChange();
        f->EditAudioVolume->setText("40");
        if (const char* dir = std::getenv("CARVELIN_SCREENSHOT_DIR")) {
            EXPECT_TRUE(f->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("audio-properties.png")));
        }
        QTest::mouseClick(f->ButtonOK, Qt::LeftButton);
    });
    action->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(Function(5, 1), 10);
    EXPECT_EQ(Step(5, "AudioVolume_1").toInt(), 40);
    EXPECT_DOUBLE_EQ(Step(5, "AudioDissolve_1").toDouble(), 2.5);
    EXPECT_EQ(Function(5, 0), 0);
    EXPECT_EQ(W.Session->UndoHistory.UndoCount, 1);
    G().close();
}

TEST_F(AudioPropertiesWindow, PlayReopensAShownPlayerAndTheSwitchShowsAndClosesIt)
{
    ScriptedDialogs dialogs;
    OpenGraph([&] { Run(0, 2, 8); });
    Select(4, 0);
    using A = TGraphActionId;
    QAction* play = G().Action(A::TimelineGraphPlayAudio);
    QAction* player = G().Action(A::TimelineGraphShowAudioPlayer);
    ASSERT_TRUE(play->isEnabled()); // the file of step 2 plays at step 4
    HideCounter hides;
    P->installEventFilter(&hides);

    play->trigger();
    EXPECT_TRUE(P->isVisible());
    EXPECT_EQ(hides.Hides, 0);
    EXPECT_TRUE(G().AudioPlayerShown);
    EXPECT_TRUE(player->isChecked());
    play->trigger(); // shown: closed and shown again
    EXPECT_EQ(hides.Hides, 1);
    EXPECT_TRUE(P->isVisible());

    player->trigger();
    EXPECT_FALSE(P->isVisible());
    EXPECT_FALSE(G().AudioPlayerShown);
    EXPECT_EQ(player->toolTip(), "Audio-Player aktivieren");
    player->trigger();
    EXPECT_TRUE(P->isVisible());
    EXPECT_EQ(player->toolTip(), "Audio-Player deaktivieren");
    P->close();
    G().close();
}
