// The audio player window in the main window: created on a null sound system, opened by its
// actions, its showing and closing with the settings, its enabled states and caption with two
// loaded tracks, the track of a sender, the start-up's sound-card message and the timeline
// check's track pause.

#include "AudioFixtures.h"
#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/UpDown.h"
#include "app/ui/VelEdits.h"
#include "audio/AudioPlayerStates.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/WaitFor.h"
#include "common/ui/MessageBoxesShown.h"
#include "common/ui/PointerHint.h"
#include "common/ShowFixture.h"
#include "common/ui/WhenShown.h"
#include "files/ShowSession.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/TimelineSequences.h"
#include "reports/ui/CheckActions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QTimer>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::unique_ptr<TAudioBackend> NullSound(int devices)
{
    TNullAudioDevice::TOptions options;
    options.OutputDevices = devices;
    return std::make_unique<TNullAudioDevice>(options);
}

struct TPlayerWindow : ::testing::Test {
    TCarvelin W;
    QTemporaryDir Audio;
    TFormAudioPlayerPro* P = nullptr;

    void SetUp() override
    {
        W.PrepareShowTables();
        W.DefaultValues.AudioDevice = QStringLiteral("Null-Ausgabe 2");
        P = CreateAudioPlayer(W, NullSound(2));
        TShowBuilder(W.Session->ShowTables).Build("mags: 0; steps: 1/1 1/2 1/3");
        W.Session->ShowTables.AudioDir = Audio.path();
        W.Session->State.SetDocumentOpen(true);
    }
    void TearDown() override { P->close(); }

    // The program's pictures as the shell's first show loads them, at the given bitmap scale.
    QTemporaryDir Bitmaps;
    void LoadPictures(double scale = 1.0)
    {
        W.BitmapsDir = Bitmaps.path() + '/';
        ASSERT_TRUE(WriteProgramBitmaps(W.BitmapsDir));
        W.BitmapScale = scale;
        W.LoadImageLists();
    }

    // A tone of `seconds` (two by default) attached to a step (1 by default) of the track.
    void Attach(int track, const QString& alias, int step = 1, int seconds = 2)
    {
        ASSERT_TRUE(WriteAudioFixture(Audio.filePath(alias),
                                      {TFixtureFormat::WavFloat, 1, 44100, 44100 * seconds, Sine(440, 0.5)}));
        TShowTables& t = W.Session->ShowTables;
        auto field = [&](const char* name) { return TShowTables::AudioFieldName(QString::fromLatin1(name), track); };
        t.SetProgStepField(step, field("AudioFileName"), true, QString(QStringLiteral("/musik/") + alias));
        t.SetProgStepField(step, field("AudioAliasName"), true, alias);
        t.SetProgStepField(step, field("AudioFunction"), true, QStringLiteral("1"));
        t.SetProgStepField(step, field("AudioTrackLength"), true, SecondsToDateTime(seconds - 0.1));
        t.SetProgStepField(step, field("AudioTrackLevel"), true, -6.0);
    }
};

TEST_F(TPlayerWindow, CreatedOnTheStoredDeviceAndOpenedByItsActions)
{
    EXPECT_EQ(FormAudioPlayerPro, P);
    EXPECT_TRUE(P->SoundAvailable);
    EXPECT_EQ(P->SoundCard.Number, 2);
    EXPECT_EQ(W.DefaultValues.AudioDevice, QStringLiteral("Null-Ausgabe 2"));
    EXPECT_EQ(W.Session->Documents.AudioFileInfo, P->AudioFileInfo.get());
    EXPECT_FALSE(P->isModal());

    QAction* player = W.Action(TActionId::AudioPlayer);
    ASSERT_TRUE(player->isEnabled());
    EXPECT_EQ(player->text(), QStringLiteral("Audio-&Player"));
    player->trigger();
    EXPECT_TRUE(P->isVisible());
    EXPECT_FALSE(player->isEnabled()); // shown already
    P->close();
    EXPECT_FALSE(P->isVisible());
    EXPECT_TRUE(player->isEnabled());
    // The timeline editor's "play" (Ctrl+P while the editor is entered) opens it the same way.
    ASSERT_TRUE(W.ActionHandled(TActionId::TimelinePlayAudio));
    W.SetActionEnabled(TActionId::TimelinePlayAudio, true);
    W.Action(TActionId::TimelinePlayAudio)->trigger();
    EXPECT_TRUE(P->isVisible());
}

// Without any output device, choosing a file in the player says so with the start-up's message,
// the first time only; the track stays empty.
TEST_F(TPlayerWindow, ChoosingAFileWithoutAnOutputDeviceSaysSoOnce)
{
    TCarvelin silent;
    silent.PrepareShowTables();
    TFormAudioPlayerPro* none = CreateAudioPlayer(silent, NullSound(0));
    QTemporaryDir music;
    const QString tone = music.filePath(QStringLiteral("Ton.wav"));
    ASSERT_TRUE(WriteAudioFixture(tone, {TFixtureFormat::WavFloat, 1, 44100, 44100, Sine(440, 0.25)}));
    none->AudioFileDialog = [&](const QString&) { return tone; };
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, NoSoundCardText);
    for (int i = 0; i < 2; ++i) {
        none->OpenAudioFileExecute(none->PopupMenuOpenAudioFile[i]);
        EXPECT_FALSE(none->IsTrackLoaded(i));
        EXPECT_EQ(none->Channels[i].Stream, 0u);
    }
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Type, mtInformation);

    // A sound device that went away says so on the first choice after, unless told already.
    dialogs.Answer(mrOk, AudioDeviceLostText);
    auto backend = std::make_unique<TNullAudioDevice>();
    TNullAudioDevice* device = backend.get();
    TCarvelin lost;
    lost.PrepareShowTables();
    TFormAudioPlayerPro* player = CreateAudioPlayer(lost, std::move(backend));
    player->AudioFileDialog = [&](const QString&) { return tone; };
    device->Lose();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.Shown().size(), 1u) << "idle: nothing told yet";
    player->OpenAudioFileExecute(player->PopupMenuOpenAudioFile[0]);
    player->OpenAudioFileExecute(player->PopupMenuOpenAudioFile[0]);
    QCoreApplication::processEvents();
    EXPECT_FALSE(player->IsTrackLoaded(0));
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(TPlayerWindow, AGoneDeviceGivesTheFirstAndNoDeviceIsReportedAtStart)
{
    TCarvelin other;
    other.PrepareShowTables();
    other.DefaultValues.AudioDevice = QStringLiteral("null-ausgabe 2"); // names match exactly
    TFormAudioPlayerPro* second = CreateAudioPlayer(other, NullSound(2));
    EXPECT_EQ(second->SoundCard.Number, 1);
    EXPECT_EQ(other.DefaultValues.AudioDevice, QStringLiteral("Null-Ausgabe 1"));
    other.StartupTimerTimer(); // a sound card: no message

    TCarvelin silent;
    silent.PrepareShowTables();
    TFormAudioPlayerPro* none = CreateAudioPlayer(silent, NullSound(0));
    EXPECT_FALSE(none->SoundAvailable);
    EXPECT_EQ(none->SoundCard, TSoundCardItem());
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QString::fromUtf8("Auf diesem Computer ist keine Soundkarte installiert!\n"
                                           "Die Audio-Funktionen können nicht genutzt werden."));
    silent.StartupTimerTimer();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Type, mtInformation);
    FormAudioPlayerPro = P;
}

TEST_F(TPlayerWindow, ShowingTakesTheSettingsAndClosingStoresThem)
{
    W.DefaultValues.AudioQuickStart = 3;
    W.DefaultValues.AudioPlayerLooping = 1;
    W.DefaultValues.AudioWaveFormsNormalized = 2;
    W.DefaultValues.AudioWaveFormsScaled = 0;
    W.DefaultValues.AudioDrawWaveForms = false;
    P->show();
    // Quick-start and looping both set for track 1: only looping stays.
    EXPECT_FALSE(P->CheckBoxQuickStart[0]->isChecked());
    EXPECT_TRUE(P->CheckBoxUseLooping[0]->isChecked());
    EXPECT_TRUE(P->CheckBoxQuickStart[1]->isChecked());
    EXPECT_FALSE(P->CheckBoxNormalized[0]->isChecked());
    EXPECT_TRUE(P->CheckBoxNormalized[1]->isChecked());
    EXPECT_FALSE(P->CheckBoxDrawAudioWaveForms->isChecked());
    EXPECT_TRUE(W.Action(TActionId::SlideGotoCorrProgStep)->shortcut().isEmpty()); // F11 is the player's

    P->CheckBoxScaled[1]->setChecked(true);
    P->CheckBoxDrawAudioWaveForms->setChecked(true);
    P->close();
    EXPECT_EQ(W.DefaultValues.AudioQuickStart, 2);
    EXPECT_EQ(W.DefaultValues.AudioPlayerLooping, 1);
    EXPECT_EQ(W.DefaultValues.AudioWaveFormsNormalized, 2);
    EXPECT_EQ(W.DefaultValues.AudioWaveFormsScaled, 2);
    EXPECT_TRUE(W.DefaultValues.AudioDrawWaveForms);
    EXPECT_EQ(W.Action(TActionId::SlideGotoCorrProgStep)->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_EQ(W.Action(TActionId::MenuWindowsXPStyle)->shortcut(), QKeySequence(Qt::Key_F12));
}

// The track modes stay locked while the graph's run is started or ending: an ending run counts
// also when it no longer reads as started.
TEST_F(TPlayerWindow, AnEndingGraphRunLocksTheTrackModes)
{
    struct TGraph : TGraphRunView {
        TGraphRunState State;
        TGraphRunState RunState() override { return State; }
    } graph;
    graph.State.Shown = graph.State.SimulationMode = true;
    P->GraphRun.Set(&graph);
    P->show();
    const struct {
        bool started, ending, locked;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const auto& c : cases) {
        graph.State.RunStarted = c.started;
        graph.State.RunEnding = c.ending;
        P->UpdateActionStates(2);
        for (int t = 0; t < 2; ++t)
            EXPECT_EQ(P->CheckBoxNormalized[t]->isEnabled(), !c.locked)
                << "started " << c.started << ", ending " << c.ending << ", track " << t + 1;
    }
    P->close();
    P->GraphRun.Unset(&graph);
}

namespace {

QImage Pixels(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }

} // namespace

// Each track's tool bar shows, pictures only, the picture named after each button's action and
// its dimmed copy while disabled; the popup items show the menu list's. The bar stands at the
// panel's left edge, centred on the volume's up-down control, its separators scaled with the
// pictures. The sound button changes between image 8 (on) and 9 (off), and a new showing turns
// it back on.
TEST_F(TPlayerWindow, ToolBarsShowTheirPicturesBesideTheVolume)
{
    const QStringList names = FolderImageNames(QStringLiteral("APP/ImageList"));
    ASSERT_EQ(names.value(TFormAudioPlayerPro::SoundOnImage), QStringLiteral("SoundOn"));
    ASSERT_EQ(names.value(TFormAudioPlayerPro::SoundOffImage), QStringLiteral("SoundOff"));
    const struct {
        double Scale;
        int Picture, Separator; // trunc(24 x scale), trunc(8 x scale)
    } scales[] = {{1.0, 24, 8}, {0.8, 19, 6}, {1.5, 36, 12}};
    for (const auto& sc : scales) {
        SCOPED_TRACE(sc.Scale);
        LoadPictures(sc.Scale);
        ASSERT_EQ(P->ImageList.Count(), names.size());
        ASSERT_EQ(P->ImageListDisabled.Count(), names.size());
        ASSERT_EQ(P->ImageListMenu.Count(), names.size());
        const QSize size(P->ImageList.Width(), P->ImageList.Height());
        EXPECT_EQ(size, QSize(sc.Picture, sc.Picture));
        const auto shows = [&](const QIcon& icon, const char* name, const TImageList& list) {
            const int index = int(names.indexOf(QString::fromLatin1(name)));
            ASSERT_GE(index, 0) << name;
            ASSERT_FALSE(icon.isNull()) << name;
            EXPECT_EQ(Pixels(icon.pixmap(size)), Pixels(list.Pixmap(index))) << name;
            EXPECT_EQ(Pixels(icon.pixmap(size, QIcon::Disabled)), Pixels(P->ImageListDisabled.Pixmap(index))) << name;
        };
        P->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
        for (int t = 0; t < 2; ++t) {
            SCOPED_TRACE(t);
            QToolBar* bar = P->ToolBar[t];
            EXPECT_EQ(bar->objectName(), QStringLiteral("ToolBar_%1").arg(t));
            EXPECT_EQ(bar->iconSize(), size);
            const std::pair<QToolButton*, const char*> buttons[] = {
                {P->ToolButtonFile[t], "OpenAudioFile"},
                {P->ToolButtonPlay[t], "Play"},
                {P->ToolButtonPause[t], "Pause"},
                {P->ToolButtonStop[t], "Stop"},
                {P->ToolButtonAudioStartPos[t], "AudioStartPos"},
                {P->ToolButtonAudioStopPos[t], "AudioStopPos"},
                {P->ToolButtonAudioFullTrackLength[t], "AudioFullTrackLength"},
                {P->ToolButtonAudioSyncPoint[t], "AudioSyncPoint"},
                {P->ToolButtonID3Tags[t], "ID3Tags"},
                {P->ToolButtonSoundOnOff[t], "SoundOn"},
            };
            for (const auto& [button, name] : buttons) {
                EXPECT_EQ(button->parentWidget(), bar) << name;
                EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
                EXPECT_EQ(button->iconSize(), size) << name;
                shows(button->icon(), name, P->ImageList);
            }
            // Nothing is loaded: the buttons are disabled and show their dimmed faces.
            EXPECT_FALSE(P->ToolButtonPlay[t]->isEnabled());
            const std::pair<QAction*, const char*> items[] = {
                {P->PopupMenuOpenAudioFile[t], "OpenAudioFile"},
                {P->PopupMenuOpenAudioFileFromTimeline[t], "OpenAudioFileFromTimeline"},
                {P->PopupMenuSaveAudioFileToTimeline[t], "SaveAudioFileToTimeline"},
                {P->PopupMenuCloseAudioFile[t], "CloseAudioFile"},
                {P->PopupMenuEditPlayList[t], "EditPlayList"},
                {P->PopupMenuLoadPlayList[t], "LoadPlayList"},
            };
            for (const auto& [item, name] : items)
                shows(item->icon(), name, P->ImageListMenu);
            // Four separators parting the groups, as wide as the scale makes them.
            int separators = 0;
            for (QAction* a : bar->actions())
                if (a->isSeparator()) {
                    EXPECT_EQ(a->objectName(), QStringLiteral("TBS_%1%2").arg(t).arg(separators++));
                    EXPECT_EQ(bar->widgetForAction(a)->width(), sc.Separator);
                }
            EXPECT_EQ(separators, 4);
            // Left edge with the display, centred on the up-down control.
            const auto in = [&](QWidget* w) { return QRect(w->mapTo(P->Panel[t], QPoint(0, 0)), w->size()); };
            const QRect tools = in(bar), upDown = in(P->UpDownVolume[t]), display = in(P->PaintBox[t]);
            EXPECT_EQ(tools.left(), display.left());
            EXPECT_LE(std::abs(tools.center().y() - upDown.center().y()), 1);
            EXPECT_LT(tools.right(), in(P->PanelLevel[t]).left());
            EXPECT_GT(tools.top(), display.bottom());
            // Every button in sight, none folded into the bar's extension menu.
            for (const auto& [button, name] : buttons) {
                EXPECT_TRUE(button->isVisible()) << name;
                EXPECT_TRUE(tools.contains(in(button))) << name;
            }
        }

        // Sound off and on again on track 2: pictures 9 and 8; track 1 keeps 8.
        QToolButton* sound = P->ToolButtonSoundOnOff[1];
        P->SoundOnOffExecute(sound);
        shows(sound->icon(), "SoundOff", P->ImageList);
        shows(P->ToolButtonSoundOnOff[0]->icon(), "SoundOn", P->ImageList);
        P->SoundOnOffExecute(sound);
        shows(sound->icon(), "SoundOn", P->ImageList);
        P->SoundOnOffExecute(sound);
        P->close();
        P->show();
        EXPECT_TRUE(P->Channels[1].SoundOn);
        shows(sound->icon(), "SoundOn", P->ImageList);
        P->close();
    }
}

// The hints of the tool buttons, the other controls and the popup items show in the status bar
// while the pointer is over them; leaving a control clears it.
TEST_F(TPlayerWindow, HintsReachTheStatusBar)
{
    P->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    const struct {
        QWidget* Control;
        const char* Hint;
    } controls[] = {
        {P->ToolButtonPlay[0], "Play (Rechte Maustaste: Shuffle)"},
        {P->ToolButtonFile[1], "Audio-Datei / Play-Liste öffnen / schließen"},
        {P->ToolButtonSoundOnOff[1], "Ton ein-/ausschalten"},
        {P->UpDownVolume[0], "Lautstärke halbieren/verdoppeln"},
        {P->PaintBoxLevel[0], "Pegel-Anzeige (linker und rechter Kanal)"},
        {P->PaintBoxLevel[1], "Pegel-Anzeige (linker und rechter Kanal)"},
    };
    for (const auto& c : controls) {
        PointerEnters(c.Control);
        EXPECT_EQ(P->LabelHint->text(), QString::fromUtf8(c.Hint));
        PointerLeaves(c.Control);
        EXPECT_TRUE(P->LabelHint->text().isEmpty()) << c.Hint;
    }
    // A popup item's hint, as its menu shows it when hovered.
    P->PopupMenuLoadPlayList[1]->showStatusText(P->ToolButtonFile[1]);
    EXPECT_EQ(P->LabelHint->text(),
              QStringLiteral("Audio-Track(s) aus der Play-Liste in den Audio-Player laden"));
}

TEST_F(TPlayerWindow, TwoLoadedTracksStatesCaptionAndScreenshot)
{
    LoadPictures();
    Attach(0, QStringLiteral("a.wav"));
    Attach(1, QStringLiteral("b.wav"));
    W.Session->ShowTables.GotoProgStep(2, true, false);
    P->show();
    ASSERT_TRUE(P->IsTrackLoaded(0));
    ASSERT_TRUE(P->IsTrackLoaded(1));
    EXPECT_TRUE(P->windowTitle().startsWith(QStringLiteral("Vodir-Aridor Uvuzizivedod: Audio-Version: 1.0.0.0")));
    EXPECT_TRUE(P->windowTitle().endsWith(QStringLiteral(", 2 Audio-Spur(en) aktiv")));
    EXPECT_TRUE(P->ToolButtonPlay[1]->isEnabled());
    EXPECT_FALSE(P->ToolButtonStop[1]->isEnabled());
    EXPECT_FALSE(P->ToolButtonAudioSyncPoint[0]->isEnabled()); // the graph is hidden
    EXPECT_EQ(P->PaintBox[1]->toolTip(), QStringLiteral("b.wav"));
    EXPECT_NEAR(P->Channels[0].SavedStopPos, 1.9, 1e-6);

    // A second showing while tracks are loaded changes nothing.
    const TAudioHandle stream = P->Channels[0].Stream;
    P->FormShow();
    EXPECT_EQ(P->Channels[0].Stream, stream);

    // The timeline check resumes a paused track.
    P->ChannelPlay(0);
    P->Tracks.ChannelPause(0);
    ASSERT_TRUE(W.CheckActions->IsTrackPaused(0));
    EXPECT_FALSE(W.CheckActions->IsTrackPaused(1));
    W.CheckActions->ChannelPlay(0);
    EXPECT_TRUE(P->IsTrackPlaying(0));
    P->Tracks.ChannelStop(0);
    P->UpdateActionStates(2);

    if (const char* dir = std::getenv("CARVELIN_SCREENSHOT_DIR")) {
        const QString path = QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("audio-player.png"));
        EXPECT_TRUE(P->grab().save(path));
    }

    // Moved positions go back into the timeline when the window closes.
    std::vector<int> written;
    P->WritePositionsBack = [&](int t) { written.push_back(t); };
    P->Channels[1].PositionsChanged = true;
    P->close();
    EXPECT_EQ(written, std::vector<int>{1});
    EXPECT_FALSE(P->IsTrackLoaded(3));
    EXPECT_EQ(P->Channels[0].Stream, 0u);
}

// Runs the window thread's events until the track's scan has ended (bounded).
bool ScanEnds(TFormAudioPlayerPro* p, int t)
{
    QElapsedTimer timer;
    timer.start();
    while (p->Scans.HasScan(t) && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !p->Scans.HasScan(t);
}

// Pixels of column x of the paint box's wave area in one of the waveform's bar colours.
int BarPixels(const QImage& box, const TFormAudioPlayerPro* p, int x)
{
    int n = 0;
    for (int y = 0; y < p->WaveAreaHeight && y < box.height(); ++y)
        n += p->LevelColors.contains(box.pixel(x, y) | 0xFF000000u) ? 1 : 0;
    return n;
}

int GreyPixels(const QImage& box)
{
    int n = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            n += (box.pixel(x, y) & 0xFFFFFFu) == 0x808080u ? 1 : 0;
    return n;
}

TEST_F(TPlayerWindow, ALoadedTrackIsScannedAndItsWaveformPainted)
{
    LoadPictures();
    W.DefaultValues.AudioDrawWaveForms = true;
    Attach(0, QStringLiteral("a.wav"));
    W.Session->ShowTables.GotoProgStep(2, true, false);
    ScriptedDialogs dialogs;
    P->show();
    ASSERT_TRUE(P->IsTrackLoaded(0));
    EXPECT_TRUE(P->Channels[0].WaveFormScanStarted || P->Scans.HasScan(0));
    ASSERT_TRUE(ScanEnds(P, 0));
    EXPECT_TRUE(P->CheckBoxDrawAudioWaveForms->isEnabled());
    EXPECT_TRUE(P->Channels[0].WaveFormReady);
    EXPECT_EQ(P->Channels[0].Peak, 16384);
    ASSERT_GT(P->WaveAreaHeight, 10);
    // Two seconds fill the first columns (20 ms a column at most); a track 1 without a file
    // stays grey over its whole display (the pictures follow the displays' settled sizes).
    ASSERT_GT(P->LevelsLeft[0][10], 0);
    const QImage box = P->PaintBox[0]->grab().toImage();
    EXPECT_EQ(GreyPixels(box), 0);
    EXPECT_GT(BarPixels(box, P, 10), P->WaveAreaHeight / 4);
    const QImage empty = P->PaintBox[1]->grab().toImage();
    EXPECT_EQ(GreyPixels(empty), empty.width() * empty.height());
    EXPECT_TRUE(dialogs.Shown().empty());

    if (const char* dir = std::getenv("CARVELIN_SCREENSHOT_DIR")) {
        Attach(1, QStringLiteral("b.wav"), 3, 3);
        ASSERT_TRUE(P->OpenTrackAtStep(3, 1));
        ASSERT_TRUE(ScanEnds(P, 1));
        const QString path = QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("audio-player-waveform.png"));
        EXPECT_TRUE(P->grab().save(path));
    }
}

// A track opened while the window was hidden (a run with the player closed) is laid out anew for
// the display's width once the window shows: the whole file across the display, its waveform too.
TEST_F(TPlayerWindow, ATrackOpenedWhileHiddenSpansTheShownDisplay)
{
    W.DefaultValues.AudioDrawWaveForms = true;
    Attach(0, QStringLiteral("long.wav"), 1, 120);
    W.Session->ShowTables.GotoProgStep(1, true, false);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(P->OpenTrackAtStep(1, 0));
    P->show();
    QApplication::processEvents();
    ASSERT_TRUE(P->IsTrackLoaded(0));
    ASSERT_GT(P->DisplayWidth, 200);
    const std::int64_t bytes = P->Tracks.Library.Length(P->Channels[0].Stream);
    EXPECT_EQ(P->Channels[0].BytesPerColumn, std::uint64_t(bytes / P->DisplayWidth));
    ASSERT_TRUE(ScanEnds(P, 0));
    EXPECT_GT(P->LevelsLeft[0][P->DisplayWidth - 2], 0);
    EXPECT_TRUE(dialogs.Shown().empty());
}

// After a fatal error nothing runs on: the waveform scans are asked to stop and waited for
// (the running one and the one waiting for it) before the timers stop.
TEST_F(TPlayerWindow, StoppingThreadsAndTimersEndsTheWaveformScans)
{
    W.DefaultValues.AudioDrawWaveForms = true;
    Attach(0, QStringLiteral("long.wav"), 1, 120);
    Attach(1, QStringLiteral("long1.wav"), 1, 120);
    W.Session->ShowTables.GotoProgStep(1, true, false);
    ScriptedDialogs dialogs;
    P->show();
    ASSERT_TRUE(P->IsTrackLoaded(0));
    ASSERT_TRUE(P->Scans.HasScan(0));
    bool scanGone = false;
    QObject::connect(P->Channels[0].ScanThread, &QObject::destroyed, [&] { scanGone = true; });

    W.StopThreadsAndTimers();
    EXPECT_TRUE(scanGone);
    EXPECT_FALSE(P->Scans.HasScan(0));
    EXPECT_FALSE(P->Scans.HasScan(1));
    EXPECT_FALSE(P->Channels[0].Scanning);
    EXPECT_FALSE(P->Channels[1].Scanning);
    for (QTimer* timer : P->findChildren<QTimer*>())
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(TPlayerWindow, ReopeningATrackStopsItsScanAndScansTheNewFile)
{
    W.DefaultValues.AudioDrawWaveForms = true;
    Attach(0, QStringLiteral("long.wav"), 1, 120);
    Attach(0, QStringLiteral("short.wav"), 3, 2);
    W.Session->ShowTables.GotoProgStep(2, true, false);
    ScriptedDialogs dialogs;
    P->show();
    ASSERT_TRUE(P->IsTrackLoaded(0));
    TScanWaveFormThread* old = P->Channels[0].ScanThread;
    ASSERT_NE(old, nullptr);
    bool oldGone = false;
    QObject::connect(old, &QObject::destroyed, [&] { oldGone = true; });

    ASSERT_TRUE(P->OpenTrackAtStep(3, 0));
    // The old scan was asked to stop, waited for and dropped before the new file's scan began.
    EXPECT_TRUE(oldGone);
    EXPECT_EQ(QFileInfo(P->Channels[0].AliasFileName).fileName(), QStringLiteral("short.wav"));
    ASSERT_TRUE(ScanEnds(P, 0));
    EXPECT_TRUE(P->Channels[0].WaveFormReady);
    EXPECT_TRUE(dialogs.Shown().empty()); // no error report for the ended scan

    // The two-second file's columns only: the long file's scan left nothing behind.
    const int last = P->LevelsLeft[0].High();
    ASSERT_GT(last, 200);
    EXPECT_GT(P->LevelsLeft[0][10], 0);
    EXPECT_EQ(P->LevelsLeft[0][last], 0);
    const QImage box = P->PaintBox[0]->grab().toImage();
    EXPECT_GT(BarPixels(box, P, 10), P->WaveAreaHeight / 4);
    EXPECT_EQ(BarPixels(box, P, last), 0);
}

TEST_F(TPlayerWindow, TheTrackOfASender)
{
    QObject named;
    const struct {
        const char* name;
        int current;
        int track;
    } cases[] = {{"ToolButtonPlay_1", 0, 1}, {"PopupMenuCloseAudioFile_0", 1, 0}, {"Play", 1, 1}, {"Play", 0, 0},
                 {"", 1, 1}};
    for (const auto& c : cases) {
        named.setObjectName(QString::fromLatin1(c.name));
        P->CurrentTrack = std::uint8_t(c.current);
        EXPECT_EQ(P->GetTrackOfSender(&named), c.track) << c.name;
    }
    EXPECT_EQ(P->GetTrackOfSender(P->ToolButtonPause[1]), 1);
    EXPECT_EQ(P->GetTrackOfSender(P->PopupMenuLoadPlayList[0]), 0);
    EXPECT_EQ(TFormAudioPlayerPro::OtherTrack(0), 1);
    EXPECT_EQ(TFormAudioPlayerPro::OtherTrack(1), 0);
}

} // namespace

// ---- track controls and file actions ----------------------------------------------------------

namespace {

// The player shown on the show of the fixture with track 1's file (2 s) at step 1 and the
// timeline editor on step `step`.
struct TPlayerControls : TPlayerWindow {
    void ShowAt(int step, bool twoTracks = false)
    {
        Attach(0, QStringLiteral("a.wav"));
        if (twoTracks)
            Attach(1, QStringLiteral("b.wav"));
        W.Session->ShowTables.GotoProgStep(step, true, false);
        P->show();
        ASSERT_TRUE(P->IsTrackLoaded(0));
    }
    TBalloonWindow* LastBalloon()
    {
        return W.BalloonTips.Count() ? W.BalloonTips[W.BalloonTips.High()].Balloon.data() : nullptr;
    }
    QVariant Step(int n, const char* field, int track = 0)
    {
        return W.Session->ShowTables.TableTimelineHidden.Lookup(
            "ProgNo", n, TShowTables::AudioFieldName(QString::fromLatin1(field), track));
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        P->FormKeyDown(&event);
    }
};

} // namespace

TEST_F(TPlayerControls, PlayStartsAtTheStartOrPlaysOnInQuickStart)
{
    ScriptedDialogs none;
    ShowAt(1);
    AudioChannelInfo& c = P->Channels[0];
    c.StartPos = 0.5;
    c.StopPos = 1.5;

    // Quick-start: from the locator, no end armed (the stop position neither stops nor loops).
    P->CheckBoxQuickStart[0]->click();
    ASSERT_TRUE(c.QuickStart);
    P->Tracks.SetPosition(0, 1.2);
    const TAudioHandle before = c.EndSync;
    P->PlayExecute(P->ToolButtonPlay[0]);
    EXPECT_TRUE(P->IsTrackPlaying(0));
    EXPECT_NEAR(P->GetPosition(0), 1.2, 0.01);
    EXPECT_EQ(c.EndSync, before);
    EXPECT_TRUE(P->TimerUpdate->isActive());
    EXPECT_TRUE(P->ToolButtonStop[0]->isEnabled());
    P->StopExecute(P->ToolButtonStop[0]);
    EXPECT_FALSE(P->IsTrackPlaying(0));
    EXPECT_NEAR(P->GetPosition(0), 0.0, 0.01);
    EXPECT_FALSE(P->TimerUpdate->isActive());

    // Without quick-start: at StartPos with the end armed.
    P->CheckBoxQuickStart[0]->click();
    ASSERT_FALSE(c.QuickStart);
    P->Tracks.SetPosition(0, 1.2);
    P->PlayExecute(P->ToolButtonPlay[0]);
    EXPECT_NEAR(P->GetPosition(0), 0.5, 0.01);
    EXPECT_NE(c.EndSync, 0u);
    EXPECT_NE(c.EndSync, before);

    // Pause and resume.
    P->PauseExecute(P->ToolButtonPause[0]);
    EXPECT_TRUE(P->IsTrackPaused(0));
    EXPECT_TRUE(P->ToolButtonPause[0]->isChecked());
    P->PauseExecute(P->ToolButtonPause[0]);
    EXPECT_TRUE(P->IsTrackPlaying(0));

    // The right button on Play: the shuffle preview from the start, the caption says so.
    P->StopExecute(P->ToolButtonStop[0]);
    P->ToolButtonPlayMouseDown(P->ToolButtonPlay[0], Qt::RightButton);
    EXPECT_NE(c.ShuffleSync, 0u);
    EXPECT_EQ(c.ShuffleCount, 0);
    EXPECT_TRUE(P->windowTitle().contains(QStringLiteral("Shuffle-Modus (Spur 1, Shuffle 1/10)")));
    P->StopExecute(P->ToolButtonStop[0]);
    EXPECT_EQ(c.ShuffleSync, 0u);
}

TEST_F(TPlayerControls, PositionsAreRefusedAtTheOtherEndAndRemovedByTheRightButton)
{
    ScriptedDialogs none;
    W.MenuUseBalloonTips->setChecked(true);
    ShowAt(1);
    AudioChannelInfo& c = P->Channels[0];
    const double length = c.Length;
    ASSERT_NEAR(length, 1.9, 1e-6);
    c.StartPos = 0.5;
    c.StopPos = 1.5;
    c.SavedStartPos = 0.5;
    c.SavedStopPos = 1.5;

    const struct {
        const char* Case;
        bool Start;
        double At;
        double StartPos, StopPos;
        const char* Balloon;
    } cases[] = {
        {"a start at the stop", true, 1.5, 0.5, 1.5, "Die Audio-Start-Position muss vor der Audio-Stop-Position liegen!\n"},
        {"a stop at the start", false, 0.5, 0.5, 1.5, "Die Audio-Stop-Position muss hinter der Audio-Start-Position liegen!\n"},
        {"a start taken", true, 0.25, 0.25, 1.5, nullptr},
        {"a stop taken", false, 1.0, 0.25, 1.0, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Case);
        W.CloseBalloonTips(true);
        c.PositionsChanged = false;
        P->Tracks.SetPosition(0, k.At);
        if (k.Start)
            P->AudioStartPosExecute(P->ToolButtonAudioStartPos[0]);
        else
            P->AudioStopPosExecute(P->ToolButtonAudioStopPos[0]);
        EXPECT_NEAR(c.StartPos, k.StartPos, 1e-3);
        EXPECT_NEAR(c.StopPos, k.StopPos, 1e-3);
        EXPECT_EQ(c.PositionsChanged, k.Balloon == nullptr);
        if (k.Balloon) {
            ASSERT_NE(LastBalloon(), nullptr);
            // The balloon drops the text's closing line break.
            EXPECT_EQ(LastBalloon()->Text().toStdString(), QString::fromUtf8(k.Balloon).trimmed().toStdString());
        } else {
            EXPECT_EQ(LastBalloon(), nullptr);
        }
    }

    // A stop at the very end arms the end of the stream.
    P->Tracks.SetPosition(0, length);
    P->AudioStopPosExecute(P->ToolButtonAudioStopPos[0]);
    EXPECT_DOUBLE_EQ(c.StopPos, P->GetPosition(0));
    EXPECT_NE(c.EndSync, 0u);

    // Removing the stop sets the length; it counts as a change only against another saved stop.
    for (const double saved : {length, 1.5}) {
        c.StopPos = 1.0;
        c.SavedStopPos = saved;
        c.PositionsChanged = false;
        P->ToolButtonAudioStopPosMouseDown(P->ToolButtonAudioStopPos[0], Qt::LeftButton);
        EXPECT_DOUBLE_EQ(c.StopPos, 1.0);  // the left button sets, through the click
        P->ToolButtonAudioStopPosMouseDown(P->ToolButtonAudioStopPos[0], Qt::RightButton);
        EXPECT_DOUBLE_EQ(c.StopPos, length);
        EXPECT_EQ(c.PositionsChanged, saved != length) << saved;
    }
    P->ToolButtonAudioStartPosMouseDown(P->ToolButtonAudioStartPos[0], Qt::RightButton);
    EXPECT_DOUBLE_EQ(c.StartPos, 0.0);
    c.StartPos = 0.3;
    c.StopPos = 1.0;
    P->AudioFullTrackLengthExecute(P->ToolButtonAudioFullTrackLength[0]);
    EXPECT_DOUBLE_EQ(c.StartPos, 0.0);
    EXPECT_DOUBLE_EQ(c.StopPos, length);
}

TEST_F(TPlayerControls, VolumeControlsAndSoundOff)
{
    ScriptedDialogs none;
    ShowAt(1);
    QSlider* bar = P->TrackBarVolume[0];
    EXPECT_EQ(bar->maximum(), 100);
    const struct {
        int Volume;
        bool Next;
        int Result;
    } arrows[] = {{60, true, 100}, {1, false, 0}, {0, true, 2}};
    for (const auto& a : arrows) {
        bar->setValue(a.Volume);
        ASSERT_EQ(P->Tracks.GetVolume(0), a.Volume);
        Q_EMIT P->UpDownVolume[0]->Click(a.Next);
        EXPECT_EQ(P->Tracks.GetVolume(0), a.Result) << a.Volume;
        EXPECT_EQ(bar->value(), a.Result) << a.Volume;
    }
    const struct {
        int Position;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int Result;
    } keys[] = {{3, Qt::Key_F9, Qt::NoModifier, 0},
                {0, Qt::Key_F10, Qt::ControlModifier, 1},
                {98, Qt::Key_F10, Qt::NoModifier, 100}};
    for (const auto& k : keys) {
        bar->setValue(k.Position);
        Key(k.Key, k.Modifiers);
        EXPECT_EQ(bar->value(), k.Result) << k.Position;
        EXPECT_EQ(P->Tracks.GetVolume(0), k.Result) << k.Position;
    }

    // Sound off: the stream is silent, but the track bar still sets it; F8 brings the bar's value.
    bar->setValue(50);
    Key(Qt::Key_F8);
    EXPECT_FALSE(P->Channels[0].SoundOn);
    EXPECT_EQ(P->Tracks.GetVolume(0), 0);
    bar->setValue(70);
    EXPECT_EQ(P->Tracks.GetVolume(0), 70);
    bar->setValue(40);
    Key(Qt::Key_F8);
    EXPECT_TRUE(P->Channels[0].SoundOn);
    EXPECT_EQ(P->Tracks.GetVolume(0), 40);

    // The slider that follows a running fade does not set the stream (nor end the fade).
    P->Tracks.SlideVolume(0, 100, 2.0);
    P->SetVolumeSlider(0, 10);
    float volume = 0;
    ASSERT_TRUE(P->Library->Volume(P->Channels[0].Stream, volume));
    EXPECT_NEAR(volume, 0.4f, 1e-3);
}

TEST_F(TPlayerControls, KeysWorkBothTracksOrGoToTheGraph)
{
    ScriptedDialogs none;
    ShowAt(1, true);
    // Space starts both stopped tracks.
    Key(Qt::Key_Space);
    EXPECT_TRUE(P->IsTrackPlaying(0));
    EXPECT_TRUE(P->IsTrackPlaying(1));
    // "8" with both playing does nothing.
    const double start = P->Channels[0].StartPos;
    P->Tracks.SetPosition(0, 0.7);
    Key(Qt::Key_8);
    EXPECT_DOUBLE_EQ(P->Channels[0].StartPos, start);
    // One playing, one paused: Space pauses the first and resumes the second.
    P->PauseExecute(P->ToolButtonPause[1]);
    ASSERT_TRUE(P->IsTrackPaused(1));
    Key(Qt::Key_Space);
    EXPECT_TRUE(P->IsTrackPaused(0));
    EXPECT_TRUE(P->IsTrackPlaying(1));
    // With one playing, "8" takes its position.
    P->Tracks.SetPosition(1, 0.6);
    Key(Qt::Key_8);
    EXPECT_NEAR(P->Channels[1].StartPos, 0.6, 0.01);
    // End stops what plays.
    Key(Qt::Key_End);
    EXPECT_FALSE(P->IsTrackPlaying(3));

    // While the remote control runs a show the keys go to the graph.
    std::vector<int> toGraph;
    P->GraphKeyDown = [&](QKeyEvent* e) { toGraph.push_back(e->key()); };
    W.RemoteControlOpen = true;
    W.RemoteControlState.ShowState = stRunning;
    Key(Qt::Key_Space);
    Key(Qt::Key_MediaStop);
    Key(Qt::Key_A);
    EXPECT_EQ(toGraph, (std::vector<int>{Qt::Key_Space, Qt::Key_End, Qt::Key_A}));
    EXPECT_FALSE(P->IsTrackPlaying(3));
    W.RemoteControlOpen = false;
    W.RemoteControlState.ShowState = stIdle;
}

TEST_F(TPlayerControls, SyncPointWithTheGraphHiddenIsWrittenWithoutABalloon)
{
    ScriptedDialogs dialogs;
    W.MenuUseBalloonTips->setChecked(true);
    W.DefaultValues.UseUndoRedo = true;
    for (int n = 1; n <= 3; ++n)
        W.Session->ShowTables.SetProgStepField(n, QStringLiteral("Pause"), true, false);
    ShowAt(2);
    P->Tracks.SetPosition(0, 1.25);
    P->AudioSyncPointExecute(P->ToolButtonAudioSyncPoint[0]);
    EXPECT_NEAR(Step(2, "AudioSyncPoint").toDouble() * 86400, 1.25, 0.01);
    EXPECT_DOUBLE_EQ(W.Session->ShowTables.GetTimer(1), 0.0);
    EXPECT_EQ(W.Session->UndoHistory.UndoCount, 1);
    EXPECT_EQ(P->Channels[0].SyncTime, 0.0);
    EXPECT_EQ(LastBalloon(), nullptr);
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(TPlayerControls, LoopingBoxWritesTheCurrentStep)
{
    ScriptedDialogs none;
    Attach(0, QStringLiteral("b.wav"), 3);
    ShowAt(3);
    ASSERT_TRUE(P->CheckBoxUseLooping[0]->isEnabled());
    P->CheckBoxUseLooping[0]->click();
    EXPECT_TRUE(Step(3, "AudioLooping").toBool());
    EXPECT_FALSE(Step(1, "AudioLooping").toBool());
    EXPECT_TRUE(P->Channels[0].Looping);
    // The quick-start box gives way to looping.
    EXPECT_FALSE(P->CheckBoxQuickStart[0]->isEnabled());
    P->CheckBoxUseLooping[0]->click();
    EXPECT_FALSE(Step(3, "AudioLooping").toBool());
    // A step without a file of the track keeps no looping flag.
    W.Session->ShowTables.GotoProgStep(2, true, false);
    P->CheckBoxUseLooping[0]->click();
    EXPECT_FALSE(Step(2, "AudioLooping").toBool());
    EXPECT_TRUE(P->Channels[0].Looping);
}

TEST_F(TPlayerControls, OpeningFromDiskEmptiesTheTrackAndSavingStoresTheMeasuredLevel)
{
    ScriptedDialogs dialogs;
    ShowAt(1);
    AudioChannelInfo& c = P->Channels[0];
    c.StartPos = 0.4;
    QTemporaryDir music;
    const QString tone = music.filePath(QStringLiteral("Ton.WAV"));
    ASSERT_TRUE(WriteAudioFixture(tone, {TFixtureFormat::WavFloat, 1, 44100, 44100 * 3, Sine(440, 0.25)}));
    const QString notes = music.filePath(QStringLiteral("notes.txt"));
    QFile(notes).open(QIODevice::WriteOnly);
    QString chosen;
    QStringList dirs;
    P->AudioFileDialog = [&](const QString& dir) {
        dirs << dir;
        return chosen;
    };
    W.WindowSettings.DefaultAudioDir = QStringLiteral("/start/");

    // The same file again, and another extension: the track keeps its file.
    const TAudioHandle stream = c.Stream;
    for (const QString& same : {c.FileName, notes}) {
        chosen = same;
        P->OpenAudioFileExecute(P->PopupMenuOpenAudioFile[0]);
        EXPECT_EQ(c.Stream, stream);
        EXPECT_DOUBLE_EQ(c.StartPos, 0.4);
    }
    EXPECT_EQ(dirs.first(), QStringLiteral("/start/"));
    EXPECT_EQ(W.WindowSettings.DefaultAudioDir, music.path() + u'/');  // the text file's folder

    // A new file: the track is emptied first.
    chosen = u' ' + tone + u' ';
    P->OpenAudioFileExecute(P->PopupMenuOpenAudioFile[0]);
    EXPECT_NE(c.Stream, stream);
    EXPECT_EQ(c.FileName, tone);
    EXPECT_EQ(c.AliasFileName, tone);
    EXPECT_EQ(c.FileStep, 0);
    EXPECT_EQ(c.Level, 0.0);
    EXPECT_FALSE(c.SyncPoints.IsAllocated() && c.SyncPoints.Count() > 0);
    EXPECT_EQ(c.StartPos, 0.0);
    EXPECT_NEAR(c.Length, 2.9, 1e-3);
    EXPECT_EQ(c.StopPos, c.Length);
    EXPECT_EQ(c.FileType, 5);  // ".WAV" is a wave file

    // Into step 3: a copy whose measured level the step keeps.
    W.Session->ShowFiles.AudioDir = Audio.path();
    dialogs.Answer(mrNo, "hat kein definiertes Ende!");
    W.Session->ShowTables.GotoProgStep(3, true, false);
    P->UpdateActionStates(2);
    ASSERT_TRUE(P->PopupMenuSaveAudioFileToTimeline[0]->isEnabled());
    P->PopupMenuSaveAudioFileToTimeline[0]->trigger();
    EXPECT_EQ(Step(3, "AudioFileName").toString(), tone);
    const QString alias = Step(3, "AudioAliasName").toString();
    EXPECT_TRUE(QFileInfo(QDir(Audio.path()).filePath(alias)).isFile()) << alias.toStdString();
    EXPECT_NEAR(Step(3, "AudioTrackLevel").toDouble(), -12.04, 0.05);
    EXPECT_NEAR(Step(3, "AudioTrackLength").toDouble() * 86400, 2.9, 1e-3);

    // Closing empties the track.
    P->PopupMenuCloseAudioFile[0]->trigger();
    EXPECT_FALSE(P->IsTrackLoaded(0));
    // The current step's file comes back from the timeline (Ctrl+T on the track used last).
    P->CurrentTrack = 0;
    P->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(P));
    QTest::keyClick(P, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(P->IsTrackLoaded(0));
    EXPECT_EQ(c.FileStep, 3);
    EXPECT_EQ(c.SavedStopPos, c.StopPos);
}

// The play list is offered while neither track holds a file: once both files are closed, in
// either order, both tracks' menus offer it, the track closed first too.
TEST_F(TPlayerControls, ClosingBothFilesOffersThePlayListOnBothTracks)
{
    ScriptedDialogs none;
    ShowAt(1, true);
    for (const int first : {0, 1}) {
        SCOPED_TRACE(first);
        if (first == 1) {
            P->close();
            P->show();
        }
        ASSERT_TRUE(P->IsTrackLoaded(0));
        ASSERT_TRUE(P->IsTrackLoaded(1));
        P->PopupMenuCloseAudioFile[first]->trigger();
        EXPECT_FALSE(P->PopupMenuEditPlayList[0]->isEnabled());   // the other track holds its file
        EXPECT_FALSE(P->PopupMenuEditPlayList[1]->isEnabled());
        P->PopupMenuCloseAudioFile[1 - first]->trigger();
        EXPECT_TRUE(P->PopupMenuEditPlayList[0]->isEnabled());
        EXPECT_TRUE(P->PopupMenuEditPlayList[1]->isEnabled());
    }
}

// A file the player cannot play, chosen with the track's file button: a message the user answers
// names the file and says why, and the track keeps the file it held, with its stream, place and
// the caption's count; choosing the file again says so again.
TEST_F(TPlayerWindow, AFileItCannotPlayIsToldAndTheTrackKeepsItsFile)
{
    QTemporaryDir music;
    const QString tone = music.filePath(QStringLiteral("Ton.wav"));
    ASSERT_TRUE(WriteAudioFixture(tone, {TFixtureFormat::WavFloat, 1, 44100, 44100 * 2, Sine(440, 0.25)}));
    const QString noise = music.filePath(QStringLiteral("Rauschen.mp3"));
    ASSERT_TRUE(WriteNoiseFixture(noise));
    const QString message = UnplayableAudioFileText(
        noise, QString::fromUtf8("Die Datei enthält keine Audio-Daten in einem der Formate MP1, MP2, MP3, Ogg Vorbis, "
                                 "WAV, AIFF oder WMA."));
    ScriptedDialogs dialogs;
    QStringList boxes;
    ShowMessagesAsBoxes(dialogs, [&](QWidget* box) {
        boxes << qobject_cast<QMessageBox*>(box)->text().remove(QChar(0x200B)) + u'|' + box->windowTitle();
    });

    QString chosen;
    P->AudioFileDialog = [&](const QString&) { return chosen; };
    P->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    QToolButton* file = P->ToolButtonFile[0];
    auto choose = [&](const QString& path) {
        chosen = path;
        ASSERT_TRUE(WaitFor([&] { return file->isEnabled(); }));
        // The button's own part, left of its menu arrow.
        QTest::mouseClick(file, Qt::LeftButton, {}, QPoint(4, file->height() / 2));
    };
    choose(tone);
    AudioChannelInfo& c = P->Channels[0];
    ASSERT_TRUE(P->IsTrackLoaded(0));
    P->Tracks.SetPosition(0, 0.5);
    const TAudioHandle stream = c.Stream;
    const QString caption = P->windowTitle();
    EXPECT_TRUE(caption.endsWith(QStringLiteral(", 1 Audio-Spur(en) aktiv"))) << caption.toStdString();

    for (int i = 1; i <= 2; ++i) {
        dialogs.Answer(mrOk, message);
        choose(noise);
        ASSERT_TRUE(WaitFor([&] { return boxes.size() == i; }));
        EXPECT_EQ(boxes.back(), message + QStringLiteral("|Fehler"));
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(c.FileName, tone);
        EXPECT_EQ(c.Stream, stream);
        EXPECT_NEAR(P->Tracks.GetPosition(0), 0.5, 1e-6);
        EXPECT_TRUE(P->IsTrackLoaded(0));
        EXPECT_EQ(P->windowTitle(), caption);
    }
    EXPECT_EQ(dialogs.Shown().size(), 2u);
}

TEST_F(TPlayerControls, TheTagWindowShowsTheTracksFile)
{
    LoadPictures();
    ScriptedDialogs none;
    ShowAt(1, true);
    P->Channels[1].FileSize = 1234567;
    QStringList seen;
    WhenShown([&] {
        auto* info = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->windowTitle(), QStringLiteral("ID3-Tag-Informationen"));
        for (const char* name : {"EditFileName", "EditFileType", "EditFileSize", "EditTrackLength"})
            if (auto* edit = info->findChild<TEditString*>(QString::fromLatin1(name)))
                seen << edit->Value();
        if (const char* dir = std::getenv("CARVELIN_SCREENSHOT_DIR"))
            info->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("audio-tag-info.png")));
        info->accept();
    });
    P->ID3TagsExecute(P->ToolButtonID3Tags[1]);
    EXPECT_EQ(P->TagInfoTrack, 1);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("/musik/b.wav"), QStringLiteral("WAV"),
                                 QStringLiteral("1.234.567 Bytes"), QStringLiteral("00:00:01,9 / 1,9 sec")}));
    if (const char* dir = std::getenv("CARVELIN_SCREENSHOT_DIR")) {
        // The player at work: track 1 with start, stop and position, track 2 paused with its
        // sound off; the hint of the pointed-at button in the status bar.
        P->Channels[0].StartPos = 0.3;
        P->Channels[0].StopPos = 1.6;
        P->Tracks.SetPosition(0, 1.0);
        P->PlayExecute(P->ToolButtonPlay[1]);
        P->PauseExecute(P->ToolButtonPause[1]);
        P->TrackBarVolume[1]->setValue(70);
        P->SoundOnOffExecute(P->ToolButtonSoundOnOff[1]);
        PointerEnters(P->ToolButtonAudioStopPos[0]);
        P->PaintBoxPaint(P->PaintBox[0]);
        P->PaintBoxPaint(P->PaintBox[1]);
        QApplication::processEvents();
        P->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("audio-player-controls.png")));
    }
}

// The sync point set and removed while the timeline graph is shown: the field's rule, the
// graph's marks, the balloons and one undo step each.
TEST(PlayerSyncPoint, SetWithTheGraphShownAndRemovedInOneUndoStep)
{
    ScriptedDialogs dialogs;
    QTemporaryDir bitmaps, audio;
    TCarvelin W;
    W.BitmapsDir = bitmaps.path() + '/';
    WriteProgramBitmaps(W.BitmapsDir);
    W.DefaultValues.UseUndoRedo = true;
    W.DefaultValues.ShowHintForTerminatingAudioFct = false;
    W.DefaultValues.Timer = 5.0;
    W.PrepareShowTables();
    TFormAudioPlayerPro* P = CreateAudioPlayer(W, NullSound(2));
    BuildGraphWindowShow(W, audio.path(), false, false);
    TShowTables& t = W.Session->ShowTables;
    for (int n = 1; n <= 9; ++n) {
        t.SetProgStepField(n, QStringLiteral("LightFunction"), true, QStringLiteral("0"));
        t.SetProgStepField(n, QStringLiteral("Pause"), true, false);
    }
    // Track 1 plays a minute's tone from step 1 to step 5.
    ASSERT_TRUE(WriteAudioFixture(QDir(audio.path()).filePath(QStringLiteral("a.wav")),
                                  {TFixtureFormat::WavFloat, 1, 8000, 8000 * 60, Sine(440, 0.5, 8000)}));
    t.SetProgStepField(1, QStringLiteral("AudioFileName"), true, QStringLiteral("/musik/a.wav"));
    t.SetProgStepField(1, QStringLiteral("AudioAliasName"), true, QStringLiteral("a.wav"));
    t.SetProgStepField(1, QStringLiteral("AudioFunction"), true, QStringLiteral("1"));
    t.SetProgStepField(1, QStringLiteral("AudioTrackLength"), true, SecondsToDateTime(59.9));
    t.SetProgStepField(5, QStringLiteral("AudioFunction"), true, QStringLiteral("2"));
    W.resize(1200, 800);
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    W.MenuUseBalloonTips->setChecked(true);
    W.Action(TActionId::TimelineGraph)->trigger();
    TFormTimelineGraph& G = *W.FormTimelineGraph;
    ASSERT_TRUE(G.isVisible());
    ASSERT_TRUE(G.Graph.Built);
    W.CloseBalloonTips(true);
    t.GotoProgStep(4, true, false);
    P->show();
    ASSERT_TRUE(P->IsTrackLoaded(0));
    EXPECT_TRUE(P->ToolButtonAudioSyncPoint[0]->isEnabled() == false); // stopped: nothing to take
    const auto balloonTexts = [&] {
        QStringList texts;
        for (int i = 1; i <= W.BalloonTips.Count(); ++i)
            if (TBalloonWindow* b = W.BalloonTips[i].Balloon.data())
                texts << b->Text();
        return texts;
    };
    const auto timer = [&](int n) { return t.TableTimelineHidden.Lookup("ProgNo", n, "Timer").toDouble(); };
    const auto sync = [&](int n) { return t.TableTimelineHidden.Lookup("ProgNo", n, "AudioSyncPoint"); };
    const int undo = W.Session->UndoHistory.UndoCount;

    // A point half a minute in: the step before waits for it; marks, balloons, one undo step.
    P->Tracks.SetPosition(0, 30.0);
    P->AudioSyncPointExecute(P->ToolButtonAudioSyncPoint[0]);
    EXPECT_NEAR(sync(4).toDouble() * 86400, 30.0, 0.01);
    EXPECT_DOUBLE_EQ(timer(3), 0.0);
    EXPECT_EQ(W.Session->UndoHistory.UndoCount, undo + 1);
    EXPECT_NEAR(P->Channels[0].SyncTime, 30.0, 0.01);
    EXPECT_EQ(G.Graph.LightCurves[3].SyncPointNext[0], 1);
    EXPECT_GT(G.Graph.SyncJumpTargetColumn(4), 0);
    EXPECT_EQ(G.NewSyncPointCount, 1);
    EXPECT_TRUE(W.Session->State.DocumentModified());
    QStringList texts = balloonTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(QString::fromUtf8("Der Audio-Synchronisations-Punkt wurde gesetzt!\nDie Wartezeit beträgt ")))
        << texts[0].toStdString();
    EXPECT_FALSE(texts[0].contains(QStringLiteral("Fehler")));
    EXPECT_TRUE(texts[1].startsWith(QString::fromUtf8("Nach dem endgültigen Setzen oder dem Entfernen eines")));

    // A point the audio reaches before the step before stands: an error, but the point stays.
    P->Tracks.SetPosition(0, 1.0);
    P->AudioSyncPointExecute(P->ToolButtonAudioSyncPoint[0]);
    EXPECT_NEAR(sync(4).toDouble() * 86400, 1.0, 0.01);
    EXPECT_NEAR(P->Channels[0].SyncTime, 1.0, 0.01);
    texts = balloonTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Der gesetzte Audio-Synchronisations-Punkt ist fehlerhaft!")))
        << texts[0].toStdString();
    EXPECT_EQ(W.Session->UndoHistory.UndoCount, undo + 2);

    // The right button removes it: the step before stands the setting's time (step 4 has none),
    // the graph's marks go, and one undo brings both steps back.
    t.SetProgStepField(4, QStringLiteral("Timer"), true, 0.0);
    dialogs.Answer(mrOk, "Die Standzeit des Dias von Programm-Schritt 3 wurde\nauf 5 sec gesetzt");
    P->ToolButtonAudioSyncPointMouseDown(P->ToolButtonAudioSyncPoint[0], Qt::RightButton);
    EXPECT_FALSE(sync(4).isValid());
    EXPECT_DOUBLE_EQ(timer(3), 5.0);
    EXPECT_EQ(P->Channels[0].SyncTime, 0.0);
    EXPECT_EQ(G.Graph.LightCurves[3].SyncPointNext[0], 0);
    EXPECT_EQ(G.Graph.SyncJumpTargetColumn(4), 0);
    EXPECT_EQ(W.Session->UndoHistory.UndoCount, undo + 3);
    EXPECT_TRUE(balloonTexts().last().startsWith(QString::fromUtf8("Nach dem endgültigen Setzen")));
    ASSERT_TRUE(W.Session->UndoHistory.Undo());
    EXPECT_NEAR(sync(4).toDouble() * 86400, 1.0, 0.01);
    EXPECT_DOUBLE_EQ(timer(3), 0.0);

    // A key the player does not take moves the graph's step; End goes to the graph too while
    // it is shown outside simulation mode.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    P->FormKeyDown(&right);
    EXPECT_EQ(t.GetCurrentProgNo(true), 5);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    P->FormKeyDown(&end);
    EXPECT_EQ(t.GetCurrentProgNo(true), 9);

    // The looping box on the file's step writes its flag and builds the shown graph anew.
    t.GotoProgStep(1, true, false);
    P->UpdateActionStates(2);
    ASSERT_TRUE(P->CheckBoxUseLooping[0]->isEnabled());
    dialogs.Answer(mrOk, "Da neue Audio-Synchronisations-Punkte gesetzt");
    P->CheckBoxUseLooping[0]->click();
    EXPECT_TRUE(t.GetAudioLooping(1, 0));
    EXPECT_TRUE(G.isVisible());
    EXPECT_TRUE(G.Graph.Built);
    EXPECT_EQ(G.NewSyncPointCount, 0);
    EXPECT_TRUE(P->isVisible());
    EXPECT_EQ(t.GetCurrentProgNo(true), 1);
    P->close();
    G.close();
    EXPECT_FALSE(G.isVisible());
    EXPECT_FALSE(P->isVisible());
}
