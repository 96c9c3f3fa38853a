// The transfers through the remote-control window: the transfer window's texts per direction and
// its line progress, Cancel pressed in it during a transfer (the window that cannot close
// meanwhile, no second transfer), the start hint at Next, and the labels, timer and graph after
// transfers to the simulated projector.

#include "app/ui/Carvelin.h"
#include "app/ui/BalloonWindow.h"
#include "app/ui/ProgramBitmaps.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "common/ui/WhenProgress.h"
#include "common/ui/WhenShown.h"
#include "editing/ui/FormSelectMagType.h"
#include "app/ui/VelComboBox.h"
#include "files/ShowSession.h"
#include "model/CodeTables.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/Serial.h"
#include "projector/VirtualProjector.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormSlideShowTransfer.h"
#include "projector/ui/FormTimelineInfo.h"
#include "projector/ui/RemoteControlSimWindow.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct TTransferWindows : TRemoteControlSimWindow {
    void SetUp() override
    {
        TRemoteControlSimWindow::SetUp();
        R->Transfer.ProgramFileName = QStringLiteral("test_projector_ui");
    }

    void TearDown() override
    {
        if (W.FormTimelineGraph->isVisible())
            W.FormTimelineGraph->close();
        TRemoteControlSimWindow::TearDown();
    }

    // A checked show of eight steps, the remote control open.
    void Open(const QString& steps = QStringLiteral("1/1 1/2 1/3 - 2/1 2/2 2/3 -"))
    {
        TShowBuilder(W.Session->ShowTables).Build(QStringLiteral("mags: 1 1; steps: ") + steps);
        W.Session->State.SetDocumentOpen(true);
        W.Session->State.SetTimelineCheckDone(true);
        ASSERT_TRUE(OpenRemoteControl(W));
    }

    bool Red(QLabel* label) const { return label->palette().color(QPalette::WindowText) == QColor(Qt::red); }
    qint64 VirtualFileSize() const
    {
        return QFile(home.filePath(QString::fromLatin1(TVirtualProjector::FileName))).size();
    }
};

TEST_F(TTransferWindows, TheTransferWindowPerDirection)
{
    Open();
    struct Case {
        TTransferDirection direction;
        const char* caption;
        bool cancel;
        int bar;
    };
    const Case cases[] = {
        {tdTimelineToProjector, "Dia-Show von der Timeline in den Projektor-Speicher übertragen", true, 0},
        {tdProjectorToTimeline, "Dia-Show vom Projektor-Speicher in die Timeline übertragen", true, 0},
        {tdModuleToProjector, "Dia-Show vom Modul in den Projektor-Speicher übertragen", false, 100},
        {tdProjectorToModule, "Dia-Show vom Projektor-Speicher in den Modul übertragen", false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.direction));
        S.TransferDirection = c.direction;
        T->ShowTransfer();
        EXPECT_TRUE(T->isVisible());
        EXPECT_EQ(T->GroupBoxTransferMode->title(), QString::fromUtf8(c.caption));
        EXPECT_EQ(T->ButtonCancel->isEnabled(), c.cancel);
        EXPECT_EQ(T->ProgressBar->value(), c.bar);
        EXPECT_TRUE(T->LabelHint->text().isEmpty());
        EXPECT_EQ(T->LabelPleaseWait->text(), QStringLiteral("Bitte warten ..."));
        T->close();
    }
    // Line 3 of the eight steps.
    S.TransferDirection = tdTimelineToProjector;
    T->ShowTransfer();
    T->ShowLineProgress(3);
    EXPECT_EQ(T->LabelHint->text(), QString::fromUtf8("Übertrage Programm-Zeile 3 von 8 (38 %) ..."));
    EXPECT_EQ(T->ProgressBar->value(), 38);
    // Escape and the window system's close leave it to the transfer.
    QTest::keyClick(T, Qt::Key_Escape);
    EXPECT_TRUE(T->isVisible());
    T->close();
    EXPECT_FALSE(T->isVisible());
}

TEST_F(TTransferWindows, CancelInTheTransferWindow)
{
    Open();
    W.DefaultValues.SlideShowTransferWithEndMarker = true;
    bool closedMeanwhile = false, transferEnabled = true, okEnabled = true;
    // While line 4 is written the hint still names line 3: Cancel is pressed then; the remote
    // control can neither close nor start a second transfer until the transfer sees it.
    TWhenProgress cancel(
        [this] { return T->LabelHint->text().contains(QStringLiteral("Programm-Zeile 3 von 8")); },
        [&] {
            if (const QByteArray dir = qgetenv("CARVELIN_SCREENSHOT_DIR"); !dir.isEmpty())
                T->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/transfer-window.png"));
            QTest::mouseClick(T->ButtonCancel, Qt::LeftButton);
            EXPECT_EQ(S.ShowState, stCancelTransfer);
            R->EnableControls();
            transferEnabled = R->BitBtnTransferTimelineProjector->isEnabled() || R->BitBtnTransferModuleProjector->isEnabled();
            okEnabled = R->ButtonOK->isEnabled();
            QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
            KeyToFocus(Qt::Key_Escape);
            R->close();
            closedMeanwhile = !R->isVisible();
        });
    // Without a link the virtual projector's file now holds the first lines only: one warning.
    dialogs.Answer(mrOk, QString::fromUtf8("Die Datei \"VirtualProjector.dat\" enthält jetzt nur die Programm-Zeilen 1 bis 4,"));
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    EXPECT_TRUE(cancel.Done);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_FALSE(closedMeanwhile);
    EXPECT_FALSE(transferEnabled);
    EXPECT_FALSE(okEnabled);
    // Lines 1..4 and the marker 9 (one transfer only).
    EXPECT_EQ(VirtualFileSize(), 5 * 37);
    QByteArray last;
    ASSERT_TRUE(W.SerialLink->ReadProgramLine(5, &last));
    EXPECT_TRUE(last.startsWith("009 000 001 0000 000"));
    EXPECT_EQ(S.ShowState, stIdle);
    EXPECT_TRUE(Red(R->LabelProjector));
    EXPECT_FALSE(Red(R->LabelModule));
    EXPECT_FALSE(T->isVisible());
    EXPECT_TRUE(R->isVisible());
    EXPECT_TRUE(R->ButtonOK->isEnabled());
    EXPECT_FALSE(R->MainTimer->isActive());
}

TEST_F(TTransferWindows, ACancelledTransferIsAnnouncedAndTheTickerAsksForNoStart)
{
    // A complete transfer first: the ticker (shown on the way with the graph's light curves) asks
    // for the start. Cancel during line 4 of a second transfer, MSC and digital P: the projector's
    // label is red, one message says that its program is incomplete, and the ticker asks for no
    // start, neither then nor at the runner's ticks. A complete transfer brings the prompt back.
    const QString greenKey = QString::fromUtf8("Die Dia-Show bitte mit der grünen Vor-Taste der Projektor-Fernbedienung +++");
    W.DefaultValues.ShowTimelineInfo = true;
    W.DefaultValues.ShowTimelineInfoPreview = true;
    W.DefaultValues.SlideShowTransferWithEndMarker = true;
    TFormTimelineInfo* ticker = W.FormTimelineInfo.get();
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        Connect(type);
        Open();
        QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
        ASSERT_EQ(S.ShowState, stReady);
        ASSERT_TRUE(ticker->isVisible());
        EXPECT_EQ(ticker->CurrText, greenKey);

        const size_t shownBefore = dialogs.Shown().size();
        QString tickerAtMessage = QStringLiteral("(no message)");
        bool redAtMessage = false;
        dialogs.OnShown([&](const TMessageDlgRequest&) {
            tickerAtMessage = ticker->CurrText + ticker->NextText;
            redAtMessage = Red(R->LabelProjector);
        });
        dialogs.Answer(mrOk, QString::fromUtf8("nach Programm-Zeile 4 von 8 abgebrochen!"));
        TWhenProgress cancel([this] { return T->LabelHint->text().contains(QStringLiteral("Programm-Zeile 3 von 8")); },
                             [this] { QTest::mouseClick(T->ButtonCancel, Qt::LeftButton); });
        QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
        EXPECT_TRUE(cancel.Done);
        ASSERT_EQ(dialogs.Shown().size(), shownBefore + 1);
        EXPECT_EQ(dialogs.Shown().back().Text, TProgramTransfer::CancelledText(4, 8, true));
        EXPECT_EQ(tickerAtMessage, QString());
        EXPECT_TRUE(redAtMessage);
        EXPECT_EQ(S.ShowState, stIdle);
        EXPECT_TRUE(Red(R->LabelProjector));
        // The new lines up to 4 and the first end marker; the rest of the memory is the older program's.
        std::vector<int> stored;
        for (const auto& [step, line] : sim.Report().ProgramLines)
            stored.push_back(step);
        EXPECT_EQ(stored, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        ASSERT_TRUE(R->MainTimer->isActive());
        QTest::qWait(1000); // the runner's ticks update the ticker too
        EXPECT_EQ(ticker->CurrText, QString());
        EXPECT_EQ(ticker->NextText, QString());

        QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
        EXPECT_EQ(S.ShowState, stReady);
        EXPECT_EQ(dialogs.Shown().size(), shownBefore + 1);
        EXPECT_EQ(ticker->CurrText, greenKey);
        QTest::qWait(500);
        EXPECT_EQ(ticker->CurrText, greenKey);

        R->MainTimer->stop();
        R->close();
        ticker->close();
        W.Action(TActionId::ProjectorActivate)->trigger();
        EXPECT_FALSE(S.Connected);
        sim.Stop();
        dialogs.OnShown(nullptr);
    }
}

TEST_F(TTransferWindows, StartHintAtNext)
{
    // Without a link and under the program's own name the hint stands at Next; the graph's light
    // curves were built on the way, and its window is not kept open.
    Open();
    R->Transfer.ProgramFileName = QStringLiteral("/usr/local/bin/carvelin");
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    EXPECT_EQ(S.ShowState, stReady);
    EXPECT_TRUE(R->Buttons[rcNext].Enabled);
    ASSERT_TRUE(W.BalloonTips.IsAllocated());
    EXPECT_EQ(W.BalloonTips.High(), 1);
    EXPECT_TRUE(W.BalloonTips[1].MouseCanClose);
    EXPECT_TRUE(W.FormTimelineGraph->Graph.LightCurves.IsAllocated());
    EXPECT_FALSE(W.FormTimelineGraph->isVisible());
    W.CloseBalloonTips(true);

    // Under another name: none.
    R->Transfer.ProgramFileName = QStringLiteral("/usr/local/bin/cvn");
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    EXPECT_FALSE(W.BalloonTips.IsAllocated() && W.BalloonTips.High() >= 1);

    // The hint does not outlive the remote control.
    R->Transfer.ProgramFileName = QStringLiteral("/usr/local/bin/carvelin");
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_TRUE(W.BalloonTips.IsAllocated());
    const QPointer<TBalloonWindow> hint = W.BalloonTips[1].Balloon;
    ASSERT_TRUE(hint && hint->isVisible());
    EXPECT_TRUE(R->close());
    EXPECT_FALSE(hint && hint->isVisible());
    EXPECT_FALSE(W.BalloonTips.IsAllocated() && W.BalloonTips.High() >= 1);
}

TEST_F(TTransferWindows, ModuleAndTimelineIntoTheSimulatedProjector)
{
    Connect(1);
    W.DefaultValues.ShowTimelineGraph = true;
    Open();
    // The module first: its label turns red.
    dialogs.Answer(mrOk, QStringLiteral("erfolgreich"));
    QTest::mouseClick(R->BitBtnTransferProjectorModule, Qt::LeftButton);
    EXPECT_EQ(S.ShowState, stReady);
    EXPECT_TRUE(Red(R->LabelModule));
    EXPECT_FALSE(Red(R->LabelProjector));
    EXPECT_FALSE(T->isVisible());

    // Then the timeline: the projector's label, the runner's timer, step 1's brightness.
    monitor.clear();
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    EXPECT_EQ(S.ShowState, stReady);
    EXPECT_TRUE(Red(R->LabelProjector));
    EXPECT_FALSE(Red(R->LabelModule));
    EXPECT_FALSE(Red(R->LabelTimeline));
    EXPECT_TRUE(R->MainTimer->isActive());
    EXPECT_TRUE(SentCommands(monitor, false).last().startsWith(QLatin1String("SL:")));
    EXPECT_EQ(sim.Report().ProgramLines.size(), 12u);
    EXPECT_TRUE(W.FormTimelineGraph->isVisible());
    EXPECT_EQ(dialogs.Pending(), 0);
    R->MainTimer->stop();
}

TEST_F(TTransferWindows, ReadBackFromTheSimulatedProjector)
{
    // The show goes into the projector and comes back through the button: the magazine-type
    // window offers the types for several magazines whose first holds up to 45 slides, the
    // proposed one selected; the remote control stays open, the link active, the timeline's
    // label red and the steps as they were.
    // With a link the button reads the projector: no "VirtualProjector.dat" is needed.
    W.DefaultValues.SlideShowTransferWithEndMarker = true;
    Connect(1);
    Open(QStringLiteral("1/1 1/2 1/45 - 2/1 2/2 2/3 -"));
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_EQ(S.ShowState, stReady);
    ASSERT_FALSE(QFile::exists(home.filePath(QString::fromLatin1(TVirtualProjector::FileName))));
    EXPECT_TRUE(R->BitBtnTransferProjectorTimeline->isEnabled());
    TShowTables& t = W.Session->ShowTables;
    std::vector<std::pair<int, int>> before;
    for (int n = 1; n <= t.TableTimelineHidden.RecordCount(); ++n)
        before.emplace_back(t.GetMagNoOfProgNo(n), t.GetSlideNoOfProgNo(n));

    QStringList offered;
    QString selected;
    WhenShown([&] {
        TFormSelectMagType* form = FormSelectMagTypeInstance();
        ASSERT_TRUE(form->isVisible());
        for (int i = 0; i < form->ComboBoxSelectMagType->count(); ++i)
            offered << form->ComboBoxSelectMagType->itemText(i);
        selected = form->ComboBoxSelectMagType->currentText();
        if (const QByteArray dir = qgetenv("CARVELIN_SCREENSHOT_DIR"); !dir.isEmpty())
            form->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/readback-magazine-type.png"));
        form->ComboBoxSelectMagType->setCurrentIndex(form->ComboBoxSelectMagType->findText(MagTypeText(1)));
        QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
    });
    monitor.clear();
    QTest::mouseClick(R->BitBtnTransferProjectorTimeline, Qt::LeftButton);
    QStringList expected;
    for (int type : {1, 3, 4, 6})
        expected << MagTypeText(type);
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(selected, MagTypeText(1));
    EXPECT_EQ(S.ShowState, stReady);
    EXPECT_TRUE(R->isVisible());
    EXPECT_TRUE(S.Connected);
    EXPECT_TRUE(W.SerialLink->IsOpen());
    EXPECT_FALSE(SentCommands(monitor).filter(QStringLiteral("LZ:")).isEmpty());
    EXPECT_TRUE(Red(R->LabelTimeline));
    EXPECT_FALSE(Red(R->LabelProjector));
    EXPECT_FALSE(T->isVisible());
    if (const QByteArray dir = qgetenv("CARVELIN_SCREENSHOT_DIR"); !dir.isEmpty())
        R->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/readback-remote-control.png"));
    EXPECT_TRUE(W.Session->State.TimelineCheckDone());
    EXPECT_TRUE(W.Session->State.DocumentModified());
    std::vector<std::pair<int, int>> after;
    for (int n = 1; n <= t.TableTimelineHidden.RecordCount(); ++n)
        after.emplace_back(t.GetMagNoOfProgNo(n), t.GetSlideNoOfProgNo(n));
    EXPECT_EQ(after, before);
    EXPECT_EQ(dialogs.Pending(), 0);
    R->MainTimer->stop();
}

} // namespace
