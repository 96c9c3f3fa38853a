// The windows of a show at the font sizes 8 and 16 on the screen the test runs on: the remote
// control before and during a run (full and compact view), the audio player while a track plays
// (its controls and its display's bottom line), the timeline graph, the ticker, the screen
// simulation, the recorder and the play list show every text whole (CutControls), and each fits
// the work area. The tests run on the screens of the ctests audio_ui_show_window_texts_<W>x<H>
// (the offscreen platform with tests/data/screens/<W>x<H>.json); on a screen narrower than 1280
// or lower than 768 they are skipped. At 1366 x 768 and font 16 the remote control takes a smaller font
// at which its texts are whole without growing so far, so that the player finds room beside it;
// the player's displays keep the user's font, their bottom line on two rows. At 1280 x 1024 and
// font 16 the player, with no room beside the remote control, takes a smaller font with the run.

#include "AudioFixtures.h"
#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/WindowSetup.h"
#include "audio/NullAudioDevice.h"
#include "audio/TrackDisplay.h"
#include "audio/ui/FormAudioPlayList.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "audio/ui/FormAudioRecorder.h"
#include "common/DialogScript.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/CutControls.h"
#include "common/ui/PointerHint.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormTimelineInfo.h"

#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// A file name longer than the display's title takes.
const QString LongAudioName = QStringLiteral("Sinfonie Nr. 9 in d-Moll, 4. Satz - Presto, Orchesterfassung.wav");

struct TShowWindowTexts : ::testing::TestWithParam<int> {
    ScriptedDialogs dialogs;
    QTemporaryDir home, audio;
    std::unique_ptr<TCarvelin> W;
    TFormAudioPlayerPro* P = nullptr;
    QRect Area;

    void SetUp() override
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || screen->geometry().width() < 1280 || screen->geometry().height() < 768)
            GTEST_SKIP() << "needs a screen of 1280 x 768 or more (ctest audio_ui_show_window_texts_*)";
        Area = screen->availableGeometry();
        W = std::make_unique<TCarvelin>();
        ASSERT_TRUE(PrepareRemoteControlWindow(*W, home.path()));
        // No projector: the transfer is simulated.
        W->CreateSerialLink();
        ASSERT_TRUE(WriteProgramBitmaps(W->BitmapsDir));
        TDefaultValues& v = W->DefaultValues;
        v.FontSizeCVN = GetParam();
        v.ShowHintForTerminatingAudioFct = false;
        v.ShowGeneralDialogs = false;
        v.ShowTimelineGraph = true;
        v.ShowTimelineInfo = true;
        v.ShowTimelineInfoPreview = true;
        v.ShowDialogScreenSimulation = false;
        P = CreateAudioPlayer(*W, std::make_unique<TNullAudioDevice>());
        ASSERT_TRUE(CreateAudioRecorder(*W));
        // The tool-bar pictures at this screen's size, as the shell's first show loads them.
        W->LoadImageLists();
        BuildGraphWindowShow(*W, audio.path(), false, true);
        TShowTables& t = W->Session->ShowTables;
        ASSERT_TRUE(WriteAudioFixture(QDir(audio.path()).filePath(QStringLiteral("a.wav")),
                                      {TFixtureFormat::WavFloat, 1, 8000, 8000 * 60, Sine(440, 0.5, 8000)}));
        t.SetProgStepField(1, QStringLiteral("AudioFileName"), true, QString(QStringLiteral("/musik/") + LongAudioName));
        t.SetProgStepField(1, QStringLiteral("AudioAliasName"), true, QStringLiteral("a.wav"));
        t.SetProgStepField(1, QStringLiteral("AudioFunction"), true, QStringLiteral("1"));
        t.SetProgStepField(1, QStringLiteral("AudioTrackLength"), true, SecondsToTime(59.9));
        // The track ends at the last step.
        t.SetProgStepField(8, QStringLiteral("AudioFunction"), true, QStringLiteral("13"));
        // A comment longer than the graph's status bar and the ticker.
        t.SetProgStepField(4, QStringLiteral("SlideComment"), true,
                           QStringLiteral("Die Hütte im Morgenlicht über dem Tal, dahinter der Gletscher, "
                                          "links der Weg zum Gipfel, den wir am Morgen gegangen sind; "
                                          "aufgenommen kurz nach Sonnenaufgang mit dem Weitwinkel"));
        W->setGeometry(Area);
        W->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
        W->MenuUseBalloonTips->setChecked(false);
    }
    void TearDown() override
    {
        if (!W)
            return;
        W->RemoteControlState.ShowState = stIdle;
        if (P->PlayListWindow)
            P->PlayListWindow->close();
        W->AudioRecorderWindow->close();
        W->FormRemoteControl->close();
        W->FormTimelineGraph->close();
        P->CloseForShowWindows();
        RestoreApplicationFont();
    }

    // 1366 x 768 at font 16: the remote control and the player with every text whole do not
    // both fit on the screen with their buttons free.
    bool SmallScreenLargeFont() const { return GetParam() >= 16 && Area.width() < 1920; }
    // 1280 x 1024 at font 16: the player fits neither beside the remote control nor below it with
    // the graph between them; it takes a smaller font there.
    bool NarrowScreenLargeFont() const { return GetParam() >= 16 && Area.width() < 1366; }

    // Every text of the window whole, the window no larger than the work area (the graph, as
    // wide as the screen, with its frame's sides beyond the edges).
    void ExpectWhole(QWidget& window)
    {
        SCOPED_TRACE(window.objectName().toStdString());
        ASSERT_TRUE(window.isVisible());
        QApplication::processEvents();
        EXPECT_EQ(CutControls(&window), QStringList()) << CutControls(&window).join("\n").toStdString();
        EXPECT_LE(&window == W->FormTimelineGraph.get() ? window.width() : window.frameGeometry().width(), Area.width());
        EXPECT_LE(window.frameGeometry().height(), Area.height());
    }

    // The player's display of a playing track: title, length and level side by side (or the
    // level on a row below), the length and the level whole, the title with at least the file
    // name's first word, a shortened title with the file name as the display's tool tip; the
    // texts above the bottom line each on a row of their own.
    void ExpectBottomLineWhole(int t)
    {
        const AudioChannelInfo& c = P->Channels[t];
        const TTrackDisplayLayout layout = P->DisplayLayout();
        const QString length = QString::fromUtf8("Länge: ") + FormatTime(c.Length);
        const QString level = TrackLevelText(c.Level, P->Tracks.GetVolume(t));
        const TTrackBottomLine line = TrackBottomLine(layout, TrackTitleText(c.FileName), length, level);
        const QFontMetrics metrics(layout.Font);
        EXPECT_EQ(layout.Font.pointSize(), P->font().pointSize());
        EXPECT_FALSE(line.TitleBox.intersects(line.LengthBox));
        EXPECT_FALSE(line.LengthBox.intersects(line.LevelBox)) << "\"Länge:\" lies over \"Pegel:\"";
        EXPECT_GE(line.TitleBox.left(), 0);
        EXPECT_LE(line.LevelBox.right(), layout.DisplayWidth - 1);
        EXPECT_GE(line.LengthBox.width(), metrics.horizontalAdvance(length));
        EXPECT_GE(line.LevelBox.width(), metrics.horizontalAdvance(level));
        EXPECT_GE(line.TitleBox.width(), metrics.horizontalAdvance(line.Title));
        EXPECT_TRUE(line.Title.startsWith(QStringLiteral("Titel: Sinfonie"))) << line.Title.toStdString();
        EXPECT_LE(line.LevelBox.bottom(), P->PaintBox[t]->height() - 1) << "the bottom line inside the display";
        EXPECT_LE(line.TitleBox.bottom(), P->PaintBox[t]->height() - 1);
        if (line.Title != TrackTitleText(c.FileName)) {
            EXPECT_EQ(P->PaintBox[t]->toolTip().toStdString(), LongAudioName.toStdString())
                << "a shortened title shows whole as the display's tool tip";
        }
        EXPECT_GE(layout.WaveAreaHeight, 3 * layout.LabelHeight) << "room for the texts above the bottom line";
    }
};

// The remote control and the player as the remote control's menu action opens them, after the
// transfer, then in a run (started with Space, given to the window that holds the focus) with the
// graph and the ticker in the full and in the compact view (F4).
TEST_P(TShowWindowTexts, RemoteControlAndTheWindowsOfARun)
{
    TFormRemoteControl& R = *W->FormRemoteControl;
    ASSERT_TRUE(OpenRemoteControl(*W));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P)) << "the action opens the player with the remote control";
    // Grown with its texts at font 16, the remote control would leave the player no room on
    // 1366 x 768: it takes a smaller font there, with every text whole.
    if (SmallScreenLargeFont()) {
        EXPECT_LT(R.font().pointSize(), GetParam());
    } else {
        EXPECT_EQ(R.font().pointSize(), GetParam());
    }
    ExpectWhole(R);
    QTest::mouseClick(R.BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return W->RemoteControlState.ShowState == stReady; }));
    ExpectWhole(R);

    TFormTimelineGraph& G = *W->FormTimelineGraph;
    ASSERT_TRUE(QTest::qWaitFor([&] { return G.isVisible(); }));
    ASSERT_TRUE(P->isVisible());
    ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
    ASSERT_TRUE(QTest::qWaitFor([&] { return W->RemoteControlState.ShowState == stRunning; }))
        << "Space reached no remote control";
    G.Timer->stop();
    W->Session->ShowTables.GotoProgStep(4, true, false);
    G.SelectStep(4, false);
    QApplication::processEvents();
    ExpectWhole(R);
    ExpectWhole(G);
    ExpectWhole(*P);
    ASSERT_TRUE(P->IsTrackLoaded(0)) << "the run plays the first step's audio";
    if (NarrowScreenLargeFont()) {
        EXPECT_LT(P->font().pointSize(), GetParam());
    } else {
        EXPECT_EQ(P->font().pointSize(), GetParam());
    }
    ExpectBottomLineWhole(0);

    // The ticker's lines: a line too long for the band scrolls, each is as high as its font.
    TFormTimelineInfo& ticker = *W->FormTimelineInfo;
    ASSERT_TRUE(ticker.isVisible());
    ticker.SetTimelineInfo(4, true);
    for (TTimelineInfoLine* line : {ticker.LabelTimelineInfoCurr, ticker.LabelTimelineInfoNext}) {
        const QFontMetrics metrics(line->font());
        EXPECT_GE(line->height(), metrics.height());
        EXPECT_TRUE(line->Marquee || metrics.horizontalAdvance(line->Text) <= line->width()) << line->Text.toStdString();
    }

    if (W->RemoteControlState.FullView) {
        ASSERT_TRUE(KeyToFocus(Qt::Key_F4));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !W->RemoteControlState.FullView; }));
    ExpectWhole(R);
    ExpectWhole(*P);
}

// The player while its first track plays: the tool bar keeps every button in sight, the check
// boxes, the display's bottom line and the hints of its controls show whole.
TEST_P(TShowWindowTexts, PlayerWhileATrackPlays)
{
    P->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    EXPECT_EQ(P->font().pointSize(), GetParam());
    ASSERT_TRUE(P->OpenTrackAtStep(1, 0));
    QTest::mouseClick(P->ToolButtonPlay[0], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return P->TimerUpdate->isActive(); }));
    ExpectWhole(*P);
    ExpectBottomLineWhole(0);

    // The hint of each control under the pointer stands whole in the hint line, on a second line
    // where one is too short.
    for (QWidget* control : P->findChildren<QWidget*>()) {
        if (control->statusTip().isEmpty() || !control->isVisible())
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        PointerEnters(control);
        ASSERT_EQ(P->LabelHint->text(), control->statusTip());
        EXPECT_EQ(CutControls(P), QStringList()) << CutControls(P).join("\n").toStdString();
    }
}

// The recorder and the play list beside the player; the screen simulation of a simulation run.
TEST_P(TShowWindowTexts, RecorderPlayListAndScreenSimulation)
{
    P->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    W->AudioRecorderWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W->AudioRecorderWindow.get()));
    ExpectWhole(*W->AudioRecorderWindow);
    P->EditPlayListExecute(nullptr);
    ASSERT_TRUE(P->PlayListWindow && P->PlayListWindow->isVisible());
    ExpectWhole(*P->PlayListWindow);
    P->PlayListWindow->close();
    W->AudioRecorderWindow->close();
    P->CloseForShowWindows();

    W->DefaultValues.ShowDialogScreenSimulation = true;
    TFormRemoteControl& R = *W->FormRemoteControl;
    ASSERT_TRUE(OpenRemoteControl(*W));
    ASSERT_TRUE(QTest::qWaitFor([&] { return W->FormScreenSimulation->isVisible(); }));
    ExpectWhole(*W->FormScreenSimulation);
    ExpectWhole(R);
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TShowWindowTexts, ::testing::Values(8, 16),
                         [](const ::testing::TestParamInfo<int>& info) { return "Font" + std::to_string(info.param); });

} // namespace
