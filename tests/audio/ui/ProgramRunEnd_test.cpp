// The end of a program run in the remote-control window after the sound device went away: the run
// goes on without sound, Space steps it, Pause holds and resumes it, and an End key that comes
// while the runner asks the projector for its step ends it once. "Ende der Dia-Show!" comes once,
// and the remote control's OK then closes the window. The projector is switched on, the windows
// opened and the keys given as the user does (the keys to the window that holds the focus).

#include "MinuteTrack.h"
#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "audio/NullAudioDevice.h"
#include "audio/SoundCardMessages.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "files/ShowSession.h"
#include "projector/Serial.h"
#include "projector/ui/FormRemoteControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(TProgramRunEnd, AnEndKeyWhileTheProjectorIsAskedEndsTheRunOnceAfterASoundLoss)
{
    ScriptedDialogs dialogs;
    QTemporaryDir home, audio;
    TCarvelin W;
    ASSERT_TRUE(PrepareRemoteControlWindow(W, home.path()));
    TDefaultValues& v = W.DefaultValues;
    v.ShowGeneralDialogs = true;
    v.ShowTimelineGraph = false;
    v.ShowTimelineInfo = false;
    v.ShowDialogScreenSimulation = false;
    v.ShowHintMagazineChange = false;
    v.ShowDialogMagazineChange = false;
    v.StartAudioAfterSlideEntry = false;
    v.ShowHintForTerminatingAudioFct = false;
    auto backend = std::make_unique<TNullAudioDevice>();
    TNullAudioDevice* device = backend.get();
    TFormAudioPlayerPro* player = CreateAudioPlayer(W, std::move(backend));

    // A checked show over two magazines; track 1 plays from step 1 and fades out at the end of step 8.
    TShowTables& t = W.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 1 1; steps: 1/1 1/2 1/3 1/4 - 2/1 2/2 2/3 -"));
    for (int n = 1; n <= t.TableTimelineHidden.RecordCount(); ++n)
        t.SetProgStepField(n, QStringLiteral("Pause"), true, false);
    ASSERT_TRUE(AttachMinuteTrack(t, audio.path(), 8));
    W.Session->State.SetDocumentOpen(true);
    W.Session->State.SetTimelineCheckDone(true);

    // The projector on COM1, its program moved only by the test's clock: it stands at each step.
    TProjectorSimProcess sim;
    QStringList monitor;
    int endKeyAt = 0; // the End key comes with the n-th "AZ" from now on; 0 none
    W.CreateSerialLink();
    PrepareTestLink(*W.SerialLink, nullptr, &monitor);
    TFormRemoteControl* R = W.FormRemoteControl.get();
    W.SerialLink->MonitorSink = [&](const QString& line) {
        monitor << line;
        if (line == QLatin1String(" >> AZ") && endKeyAt > 0 && --endKeyAt == 0)
            if (QWidget* focused = QApplication::focusWidget())
                QCoreApplication::postEvent(focused, new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier));
    };
    ASSERT_TRUE(sim.Start(SimArguments(1) << QStringLiteral("--manual-clock")));
    UseSimulatedProjector(W.SerialLink->Settings, 1, sim.DevicePath());
    TRemoteControlState& S = W.RemoteControlState;

    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    W.MenuUseBalloonTips->setChecked(false);
    ASSERT_TRUE(ActivateProjector(W, dialogs));
    // The dialogs of the run, from here on.
    const size_t activationDialogs = dialogs.Shown().size();
    ASSERT_TRUE(OpenRemoteControl(W));
    ASSERT_EQ(S.Mode, rmProgram);
    ASSERT_TRUE(player->isVisible());
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_EQ(S.ShowState, stReady);

    // Space starts the run and the track.
    ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
    ASSERT_EQ(S.ShowState, stRunning);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->IsTrackPlaying(0); }, 5000));

    // The sound device goes: told once; the run goes on without sound.
    dialogs.Answer(mrOk, AudioDeviceLostText);
    device->Lose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.Pending() == 0; }, 5000));
    EXPECT_FALSE(player->IsTrackLoaded(0));

    // Space steps on, Pause holds the run and resumes it.
    ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
    EXPECT_EQ(S.ProgNo, 2);
    ASSERT_TRUE(KeyToFocus(Qt::Key_Pause));
    EXPECT_EQ(S.ShowState, stPaused);
    ASSERT_TRUE(KeyToFocus(Qt::Key_Pause));
    ASSERT_EQ(S.ShowState, stRunning);

    // End comes while the runner's next tick asks the projector for its step. The user reads the
    // message a while; the runner ticks on afterwards.
    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
    dialogs.OnShown([](const TMessageDlgRequest& r) {
        if (r.Text.contains(QStringLiteral("Ende der Dia-Show!")))
            QTest::qWait(500);
    });
    monitor.clear();
    endKeyAt = 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stEnded; }, 5000));
    EXPECT_EQ(endKeyAt, 0) << "the End key came outside a query";
    QTest::qWait(1500);
    EXPECT_EQ(S.ShowState, stEnded);
    EXPECT_EQ(SentCommands(monitor, false).count(QStringLiteral("EN")), 1) << monitor.join(u'|').toStdString();

    // OK closes the remote control; no second end came.
    ASSERT_TRUE(R->ButtonOK->isEnabled());
    QTest::mouseClick(R->ButtonOK, Qt::LeftButton);
    EXPECT_FALSE(R->isVisible());
    EXPECT_EQ(dialogs.Shown().size() - activationDialogs, 2u);
    W.Action(TActionId::ProjectorActivate)->trigger();
    EXPECT_FALSE(S.Connected);
}

} // namespace
