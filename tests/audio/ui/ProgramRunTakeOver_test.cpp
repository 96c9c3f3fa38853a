// The time after End in the remote-control window, with the player on the null device and the
// simulated projector on its own clock, reached as the user reaches it: the projector switched on,
// the remote control opened through its menu action, the transfer button and Space, End clicked on
// the remote control's picture and given as a key to the focused window. After End the runner asks
// the projector again, so a show started at the projector's own remote control is taken over, also
// after a fresh transfer and while "Ende der Dia-Show!" still stands; the track that step 1 started
// sounds in the taken-over run once the projector reports the start step's slide (the gate still
// holds the slide of the run before). A started step's slide is in the gate once both the
// projector's fetching and the step's dissolve are over, whichever ends later.

#include "MinuteTrack.h"
#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "files/ShowSession.h"
#include "projector/ProjectorActivation.h"
#include "projector/Serial.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormTimelineInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

constexpr int EntryDelayMs = 1000;
// The steps' dissolve (the default 2,5 s): a taken-over step's slide is in the gate after it.
constexpr int DissolveMs = 2500;

struct TProgramRunTakeOver : ::testing::Test {
    ScriptedDialogs dialogs;
    QTemporaryDir home, audio;
    TCarvelin W;
    TFormRemoteControl* R = W.FormRemoteControl.get();
    TFormTimelineInfo* ticker = W.FormTimelineInfo.get();
    TRemoteControlState& S = W.RemoteControlState;
    TFormAudioPlayerPro* player = nullptr;
    TNullAudioDevice* device = nullptr;
    // The null device plays only the frames it is given: a timer gives it the time that passed, so
    // the sound runs as on a sound card (End waits for its fade-out).
    QTimer soundClock;
    QElapsedTimer soundTime;
    TProjectorSimProcess sim;
    QStringList monitor;

    void SetUp() override
    {
        ASSERT_TRUE(PrepareRemoteControlWindow(W, home.path()));
        TDefaultValues& v = W.DefaultValues;
        v.ShowGeneralDialogs = true;
        v.ShowTimelineGraph = false;
        v.ShowTimelineInfo = true;
        v.ShowTimelineInfoPreview = true;
        v.ShowDialogScreenSimulation = false;
        v.ShowHintMagazineChange = false;
        v.ShowDialogMagazineChange = false;
        v.StartAudioAfterSlideEntry = true;
        v.ShowHintForTerminatingAudioFct = false;
        auto backend = std::make_unique<TNullAudioDevice>();
        device = backend.get();
        player = CreateAudioPlayer(W, std::move(backend));
        soundTime.start();
        QObject::connect(&soundClock, &QTimer::timeout, [this] {
            const std::int64_t due = soundTime.elapsed() * device->Options().Rate / 1000;
            if (due > device->Frames())
                device->Advance(due - device->Frames());
        });
        soundClock.start(10);

        // Four steps and the closing null row; step 1 starts a track of a minute, step 4 fades it
        // out at its end.
        TShowTables& t = W.Session->ShowTables;
        TShowBuilder(t).Build(QStringLiteral("mags: 1; steps: 1/1 1/2 1/3 1/4 -"));
        ASSERT_TRUE(AttachMinuteTrack(t, audio.path(), 4));
        W.Session->State.SetDocumentOpen(true);
        W.Session->State.SetTimelineCheckDone(true);

        // The projector on COM1, its program moved only by the test's clock: it stands at each
        // step, and a started program's slide enters the gate a second after the start.
        W.CreateSerialLink();
        PrepareTestLink(*W.SerialLink, nullptr, &monitor);
        ASSERT_TRUE(sim.Start(SimArguments(1) << QStringLiteral("--manual-clock") << QStringLiteral("--slide")
                                              << QStringLiteral("0") << QStringLiteral("--entry-delay")
                                              << QString::number(EntryDelayMs)));
        UseSimulatedProjector(W.SerialLink->Settings, 1, sim.DevicePath());
        W.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
        W.MenuUseBalloonTips->setChecked(false);
        ASSERT_TRUE(ActivateProjector(W, dialogs));
    }

    void TearDown() override
    {
        soundClock.stop();
        S.ShowState = stIdle;
        if (R->isVisible())
            R->close();
        ticker->close();
    }

    // The track plays; the projector's slide is in for a while.
    bool TrackSounds() { return QTest::qWaitFor([&] { return player->IsTrackPlaying(0); }, 5000); }
    // The run ends with its message: the fade-out, then "Ende der Dia-Show!" once.
    void ExpectEnded(size_t messagesBefore)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stEnded && dialogs.Pending() == 0; }, 10000));
        EXPECT_EQ(dialogs.Shown().size(), messagesBefore + 1);
        EXPECT_EQ(dialogs.Shown().back().Text, QStringLiteral("Ende der Dia-Show!"));
        EXPECT_FALSE(S.EndInProgress);
        EXPECT_FALSE(player->IsTrackLoaded(0));
    }
    // The runner asks the projector for its step (again), the show standing as it is.
    void ExpectAsked(TShowState state)
    {
        monitor.clear();
        EXPECT_TRUE(QTest::qWaitFor([&] { return SentCommands(monitor, false).count(QStringLiteral("AZ")) >= 3; }, 5000))
            << monitor.join(u'|').toStdString();
        EXPECT_EQ(S.ShowState, state);
    }
    // The projector's time moves past a started step's slide entry: its fetching and its dissolve.
    void PastSlideEntry() { sim.Advance(std::max(EntryDelayMs, DissolveMs) + 100); }
    // Started from here with Space after a transfer: running, the track sounding once step 1's
    // slide is in.
    void TransferAndStart()
    {
        QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
        ASSERT_EQ(S.ShowState, stReady);
        ASSERT_TRUE(ticker->isVisible());
        ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
        ASSERT_EQ(S.ShowState, stRunning);
        PastSlideEntry();
        ASSERT_TRUE(TrackSounds());
    }
    // Started at the projector's own remote control at step n: taken over there, the track silent
    // until the slide of step n is in, then sounding.
    void ExpectTakenOverAt(int n)
    {
        sim.RemoteStart(n);
        ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stRunning && S.ProgNo == n; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return ticker->CurrText.startsWith(QStringLiteral("Aktuell: %1-").arg(n)); }, 5000))
            << ticker->CurrText.toStdString();
        EXPECT_EQ(S.StartProgNo, n);
        QTest::qWait(600);
        EXPECT_FALSE(player->IsTrackPlaying(0)) << "the gate still shows the slide of the run before";
        PastSlideEntry();
        ASSERT_TRUE(TrackSounds());
        EXPECT_TRUE(player->IsTrackLoaded(0));
    }
};

TEST_F(TProgramRunTakeOver, AfterEndAShowStartedAtTheProjectorIsTakenOverWithItsSound)
{
    ASSERT_TRUE(OpenRemoteControl(W));
    ASSERT_EQ(S.Mode, rmProgram);
    ASSERT_TRUE(player->isVisible());
    ASSERT_NO_FATAL_FAILURE(TransferAndStart());

    // End clicked on the remote control's picture.
    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
    size_t messages = dialogs.Shown().size();
    ClickHotSpot(*R, rcEnd);
    ExpectEnded(messages);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticker->CurrText.startsWith(QString::fromUtf8("Die Dia-Show bitte")); }, 5000))
        << ticker->CurrText.toStdString();
    ExpectAsked(stEnded);
    ExpectTakenOverAt(3);

    // End as a key to the focused window ends the taken-over run.
    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
    messages = dialogs.Shown().size();
    ASSERT_TRUE(KeyToFocus(Qt::Key_End));
    ExpectEnded(messages);

    // After a fresh transfer in the same window, the same.
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_EQ(S.ShowState, stReady);
    ExpectAsked(stReady);
    ExpectTakenOverAt(2);
    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
    messages = dialogs.Shown().size();
    ASSERT_TRUE(KeyToFocus(Qt::Key_End));
    ExpectEnded(messages);

    // OK closes the remote control.
    ASSERT_TRUE(R->ButtonOK->isEnabled());
    QTest::mouseClick(R->ButtonOK, Qt::LeftButton);
    EXPECT_FALSE(R->isVisible());
}

// End, and "Ende der Dia-Show!" left open while the projector's own remote control starts step 3:
// the remote control follows the projector behind the message, so the show is taken over and its
// track sounds before the user answers it; the run then goes on and ends with End as any other.
TEST_F(TProgramRunTakeOver, WhileTheEndsMessageStandsAShowStartedAtTheProjectorIsTakenOver)
{
    ASSERT_TRUE(OpenRemoteControl(W));
    ASSERT_TRUE(player->isVisible());
    ASSERT_NO_FATAL_FAILURE(TransferAndStart());

    bool takenOver = false, sounding = false;
    dialogs.OnShown([&](const TMessageDlgRequest& r) {
        if (r.Text != QLatin1String("Ende der Dia-Show!"))
            return;
        sim.RemoteStart(3);
        takenOver = QTest::qWaitFor([&] { return S.ShowState == stRunning && S.ProgNo == 3; }, 5000);
        if (!takenOver)
            return;
        PastSlideEntry();
        sounding = TrackSounds();
    });
    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
    size_t messages = dialogs.Shown().size();
    ClickHotSpot(*R, rcEnd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.Pending() == 0; }, 10000));
    dialogs.OnShown(nullptr);
    EXPECT_EQ(dialogs.Shown().size(), messages + 1);
    EXPECT_TRUE(takenOver) << "not taken over while the message stood";
    EXPECT_TRUE(sounding) << "silent while the message stood";

    // Answered: the taken-over run goes on with its sound.
    EXPECT_EQ(S.ShowState, stRunning);
    EXPECT_EQ(S.ProgNo, 3);
    EXPECT_EQ(S.StartProgNo, 3);
    EXPECT_TRUE(player->IsTrackPlaying(0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticker->CurrText.startsWith(QStringLiteral("Aktuell: 3-")); }, 5000))
        << ticker->CurrText.toStdString();

    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
    messages = dialogs.Shown().size();
    ASSERT_TRUE(KeyToFocus(Qt::Key_End));
    ExpectEnded(messages);
}

// A second run started with Space after End, and End given as a key to the focused window while
// the start talks to the projector: at its first exchange (PC mode on), while the start step's
// brightness goes out, and while the projector answers the start's query for its step. The start
// stops there: the exchange under way ends, then only the end's own ("EN", PC mode on) go out,
// "Ende der Dia-Show!" comes once, the magazine prompt never after End, and no track sounds.
TEST_F(TProgramRunTakeOver, EndWhileASecondRunStartsStopsIt)
{
    ASSERT_TRUE(OpenRemoteControl(W));
    ASSERT_NO_FATAL_FAILURE(TransferAndStart());
    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
    size_t messages = dialogs.Shown().size();
    ClickHotSpot(*R, rcEnd);
    ExpectEnded(messages);
    // "Hinweis für Magazinwechsel anzeigen" on: a start asks for the magazine.
    QCheckBox* hint = R->CheckBoxDispMagChangeHint;
    QTest::mouseClick(hint, Qt::LeftButton, {}, QPoint(8, hint->height() / 2));
    ASSERT_TRUE(hint->isChecked());
    const QString prompt = QStringLiteral("Bitte Magazin-Nr. 1 ansetzen!");

    const struct {
        const char* moment;
        const char* at;     // the End key comes with the first command beginning so
        bool prompted;      // the magazine prompt came before it
    } cases[] = {{"PC mode on", "PE", false}, {"the brightness", "SL:", true}, {"the step's query", "AZ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        // The End key comes with that exchange, to the window that holds the focus.
        bool endKey = true;
        W.SerialLink->MonitorSink = [&](const QString& line) {
            monitor << line;
            if (endKey && line.startsWith(QLatin1String(" >> ") + QLatin1String(c.at)) && S.StartInProgress) {
                endKey = false;
                if (QWidget* focused = QApplication::focusWidget())
                    QCoreApplication::postEvent(focused, new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier));
            }
        };
        if (c.prompted)
            dialogs.Answer(mrOk, prompt);
        dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
        messages = dialogs.Shown().size();
        monitor.clear();
        ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
        ASSERT_FALSE(endKey) << "the start asked nothing";
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.Pending() == 0; }, 10000));
        EXPECT_EQ(dialogs.Shown().size(), messages + (c.prompted ? 2 : 1));
        EXPECT_EQ(dialogs.Shown().back().Text, QStringLiteral("Ende der Dia-Show!"));
        EXPECT_EQ(S.ShowState, stEnded);
        const QStringList sent = SentCommands(monitor, false);
        qsizetype at = 0;
        while (at < sent.size() && !sent[at].startsWith(QLatin1String(c.at)))
            ++at;
        ASSERT_LT(at, sent.size()) << sent.join(u' ').toStdString();
        EXPECT_EQ(sent.mid(at + 1, 3), (QStringList{"EN", "PE", "MOT"})) << sent.join(u' ').toStdString();
        EXPECT_EQ(sent.count(QStringLiteral("EN")), 1) << sent.join(u' ').toStdString();
        EXPECT_TRUE(sent.mid(at + 1).filter(QRegularExpression(QStringLiteral("^(SL|GZ):"))).isEmpty())
            << sent.join(u' ').toStdString();

        // The projector stands ended: asked on, nothing taken over, nothing sounds.
        PastSlideEntry();
        ExpectAsked(stEnded);
        EXPECT_FALSE(player->IsTrackPlaying(0));
        W.SerialLink->MonitorSink = [this](const QString& line) { monitor << line; };
    }
}

// The projector's link drops while the run's track sounds: the sound fades out as soon as the
// loss is found, while "Die Verbindung zum Projektor ... ist abgebrochen!" stands, not only once
// the user has answered it; then the run ends with its own message and the window closes.
TEST_F(TProgramRunTakeOver, ALostLinkFadesTheSoundBeforeItsMessageIsAnswered)
{
    ASSERT_TRUE(OpenRemoteControl(W));
    ASSERT_NO_FATAL_FAILURE(TransferAndStart());
    const QString lost = TProjectorActivation::PortLostText(QStringLiteral("COM1"));
    bool fadingAtMessage = false, silentUnderMessage = false;
    dialogs.OnShown([&](const TMessageDlgRequest& r) {
        if (r.Text != lost)
            return;
        fadingAtMessage = player->Channels[0].FadingOutToStop;
        // The fade-out (2,5 s) runs to its end while the message stands.
        silentUnderMessage = QTest::qWaitFor([&] { return !player->IsTrackPlaying(0); }, 8000);
    });
    dialogs.Answer(mrOk, lost);
    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
    sim.Drop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !R->isVisible(); }, 20000));
    dialogs.OnShown(nullptr);
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_TRUE(fadingAtMessage) << "the track did not fade when the loss was found";
    EXPECT_TRUE(silentUnderMessage) << "the track played on under the message";
    EXPECT_EQ(S.ShowState, stEnded);
    EXPECT_FALSE(player->IsTrackLoaded(0));
}

} // namespace
