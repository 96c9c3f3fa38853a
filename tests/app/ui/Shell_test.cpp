// The application shell on a real main window: construction into a temporary home, the first
// show, the image lists, the gamma reference and the exit.

#include "app/DiskAnswer.h"
#include "app/FatalError.h"
#include "app/FileWrite.h"
#include "app/SettingsStore.h"
#include "app/Vector.h"
#include "app/ui/Carvelin.h"
#include "app/ui/SignalExit.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/FormSplashScreen.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/UrlOpener.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayList.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "audio/ui/FormAudioRecorder.h"
#include "common/DialogScript.h"
#include "common/FakeGammaRamp.h"
#include "common/ui/MenuClicks.h"
#include "files/FilesAside.h"
#include "files/ShowDocument.h"
#include "files/ShowSession.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTableView>
#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QStyle>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// A display ramp rising from 0 to top.
TGammaRamp RampTo(std::uint16_t top)
{
    TGammaRamp ramp;
    for (int i = 0; i < 256; ++i)
        ramp.Red[i] = ramp.Green[i] = ramp.Blue[i] = std::uint16_t(i * top / 255);
    return ramp;
}

class ShellFixture : public ::testing::Test {
protected:
    QTemporaryDir home;
    TCarvelin::TShellEnvironment env;
    TFakeGammaDisplay display;

    void SetUp() override
    {
        env.SettingsFileName = home.filePath(QStringLiteral("Carvelin.ini"));
        env.DocsBase = home.filePath(QStringLiteral("docs"));
        env.AppDataBase = home.filePath(QStringLiteral("data"));
        env.ExeDir = home.filePath(QStringLiteral("bin"));
        display.Ramp = RampTo(65535);
        env.GammaRampSource = display.Factory();
    }

    QVariant Stored(const QString& name)
    {
        QSettings ini(env.SettingsFileName, QSettings::IniFormat);
        return ini.value(QStringLiteral("Software/Hollowmere/Carvelin/5.1.7/") + name);
    }
};

} // namespace

TEST_F(ShellFixture, ConstructShowAndExit)
{
    TUrlOpener previous = SetUrlOpener([](const QUrl&) { return true; });
    {
        TCarvelin window;
        window.ConstructShell(env);

        // data folders made, pictures written
        for (const QString& dir : window.Folders.AllToCreate())
            EXPECT_TRUE(QFileInfo(dir).isDir()) << dir.toStdString();
        EXPECT_TRUE(QFileInfo::exists(window.BitmapsDir +
                                      "CVN/ImageListMain/035_TimelineEditorTimelineCheckDone.bmp"));
        // running: the last end is not normal until the exit says so
        EXPECT_FALSE(window.NormalProgramTermination);
        EXPECT_EQ(Stored("NormalProgramTermination").toInt(), 0);
        EXPECT_TRUE(window.GammaRampValid);

        TShowInformation& information = window.Session->ShowInformation;
        information.SlideShowScaled = true;
        information.SlideShow.ScaleSpecialTimers = false;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // the scaling flag cleared, all four scaling choices set
        EXPECT_FALSE(information.SlideShowScaled);
        EXPECT_TRUE(information.SlideShow.ScaleSpecialTimers);
        // the image lists follow the sorted folder
        EXPECT_EQ(window.ImageListMain.Count(), MainImageNames().size());
        EXPECT_EQ(window.ImageListMainDisabled.Count(), window.ImageListMain.Count());
        EXPECT_EQ(window.ImageListMainMenu.Count(), window.ImageListMain.Count());
        EXPECT_FALSE(window.ImageListMainMenu.Pixmap(0).mask().isNull());
        EXPECT_EQ(window.TimelineCheckImageIndex,
                  MainImageIndex(QStringLiteral("TimelineEditorTimelineCheckDone")));
        // The journal is the session's; the untitled show's folder waits for the first "Neu".
        EXPECT_EQ(window.Session->ShowFiles.JournalDir, window.JournalDir);
        EXPECT_TRUE(window.Session->ShowFiles.UntitledPath.isEmpty());
        EXPECT_EQ(QDir::currentPath() + "/", window.SlideShowsDir);
        EXPECT_TRUE(window.SerialLink != nullptr);
        EXPECT_EQ(window.ProjectorTypeNames.size(), 3);
        // the show tables exist, empty and open, and the editors show them
        EXPECT_TRUE(window.Session->ShowTables.TableTimeline.Active());
        EXPECT_TRUE(window.Session->ShowTables.RulesActive);
        EXPECT_NE(window.DBGridTimeline->model(), nullptr);

        // the emergency copy of an open show holds the three working tables
        window.Session->State.SetDocumentOpen(true);
        window.Session->State.SetDocumentFileName(home.filePath("Urlaub.cvl"));
        const QString copy = window.WriteEmergencyCopy();
        ASSERT_EQ(copy, window.Session->State.DocumentFileName() + ".Notkopie/");
        EXPECT_EQ(QDir(copy).entryList(QDir::Files).size(), 3);
        window.Session->State.SetDocumentOpen(false);
        window.Session->State.SetDocumentFileName(QString());

        // six top menus, the editors and the five status panels
        QStringList menus;
        for (QAction* a : window.menuBar()->actions())
            menus << a->text();
        EXPECT_EQ(menus, (QStringList{"&Datei", "&Bearbeiten", "Dia-&Show", "&Projektorsteuerung",
                                      "&Tools", "&Hilfe"}));
        EXPECT_TRUE(window.Action(TActionId::FileExit)->isEnabled());
        // without a show: open and new, but no save or close
        EXPECT_TRUE(window.Action(TActionId::FileOpen)->isEnabled());
        EXPECT_FALSE(window.Action(TActionId::FileSave)->isEnabled());
        EXPECT_EQ(window.StatusPanels[0]->text(), "Kurzhinweise");
        EXPECT_TRUE(window.StatusPanels[1]->text().startsWith(QString::fromUtf8("Geöffnete Datei: ")));
        EXPECT_TRUE(window.StatusPanels[4]->text().endsWith(" MB"));
        EXPECT_TRUE(window.GroupBoxMagazine->isVisible());
        EXPECT_EQ(window.GroupBoxSlide->x(),
                  window.GroupBoxMagazine->x() * 3 + window.GroupBoxMagazine->width());

        // the status bar names the panel under the mouse
        const int dateX = window.StatusPanels[0]->width() + window.StatusPanels[1]->width() + 20;
        window.StatusBarMouseMove(dateX);
        EXPECT_EQ(window.statusBar()->currentMessage(), "Datum");
        window.StatusBarMouseMove(window.statusBar()->width() + 50);
        EXPECT_EQ(window.statusBar()->currentMessage(), "Kurzhinweise");

        // the data folders in the long-message window
        window.Action(TActionId::ShowFilePaths)->trigger();
        ASSERT_NE(FormLongMessage, nullptr);
        EXPECT_TRUE(FormLongMessage->isVisible());
        EXPECT_EQ(FormLongMessage->windowTitle(), "Datei-Pfade");
        FormLongMessage->close();

        // an option changed in the menu is written at exit
        window.Action(TActionId::MenuCreateBackupFile)->trigger();
        window.close();
        EXPECT_TRUE(window.ExitedThroughExitAction);
    }
    SetUrlOpener(previous);
    EXPECT_EQ(Stored("NormalProgramTermination").toInt(), 1);
    EXPECT_EQ(Stored("ShowNews").toInt(), 0);
    EXPECT_EQ(Stored("CreateBackupFile").toInt(), 0);
    EXPECT_TRUE(Stored("DeviceGammaRamp").toString().startsWith("0 0 0 257 257 257 "));
}

// A column the user widened comes back at the next start, whichever way the program ended: the
// exit closes the show before it writes the settings. A run that ends before its window was
// shown keeps the stored layouts.
TEST_F(ShellFixture, WidenedColumnsComeBackAfterEveryExit)
{
    TUrlOpener previous = SetUrlOpener([](const QUrl&) { return true; });
    env.AudioBackend = [] { return std::make_unique<TNullAudioDevice>(); };
    enum class Road { MenuAfterClosing, CloseBoxWithShow, CloseBoxAfterClosing };
    const std::pair<Road, const char*> roads[] = {
        {Road::MenuAfterClosing, "Datei > Schließen, Datei > Beenden"},
        {Road::CloseBoxWithShow, "the close box with the show open"},
        {Road::CloseBoxAfterClosing, "Datei > Schließen, the close box"},
    };
    for (const auto& [road, name] : roads) {
        SCOPED_TRACE(name);
        QFile::remove(env.SettingsFileName);
        int widened = 0;
        {
            TCarvelin window;
            window.ConstructShell(env);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            window.Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(false);
            window.MenuUseBalloonTips->setChecked(false);
            window.DefaultValues.ShowSchedule = false;
            // A new show with a magazine: its grid takes the pointer.
            window.Action(TActionId::FileNew)->trigger();
            window.Action(TActionId::MagazineAppend)->trigger();
            TDbAltGrid* grid = window.GridEditors->EditorGrid(egMagazine);
            ASSERT_TRUE(QTest::qWaitFor([&] { return grid->isEnabled() && grid->model()->rowCount() == 1; }));
            // The user widens the comment by dragging its title's right edge.
            QHeaderView* header = grid->horizontalHeader();
            const int column = grid->FindColumn("MagComment");
            const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
            const int y = header->height() - 4;
            const int before = grid->ColumnWidth(column);
            QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
            QTest::mouseMove(header->viewport(), QPoint(edge + 60, y));
            QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 60, y));
            widened = grid->ColumnWidth(column);
            ASSERT_GT(widened, before + 40);
            ASSERT_TRUE(grid->ColumnUserSized(column));

            ScriptedDialogs dialogs;
            dialogs.Answer(mrNo, TShowDocument::SaveQuestionText);
            if (road != Road::CloseBoxWithShow) {
                ASSERT_TRUE(ClickTopMenu(window, window.MenuFile));
                ASSERT_TRUE(ClickMenuItem(window.MenuFile, window.Action(TActionId::FileClose)));
                ASSERT_FALSE(window.Session->State.DocumentOpen());
            }
            if (road == Road::MenuAfterClosing) {
                ASSERT_TRUE(ClickTopMenu(window, window.MenuFile));
                ASSERT_TRUE(ClickMenuItem(window.MenuFile, window.Action(TActionId::FileExit)));
            } else {
                window.close();
            }
            EXPECT_TRUE(window.ExitedThroughExitAction);
            EXPECT_EQ(dialogs.Pending(), 0);
        }
        EXPECT_FALSE(Stored("GridColWidthsMagazine").toString().isEmpty());
        EXPECT_FALSE(Stored("GridColWidthsTimeline").toString().isEmpty());

        TCarvelin next;
        next.ConstructShell(env);
        next.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
        TDbAltGrid* grid = next.GridEditors->EditorGrid(egMagazine);
        const int column = grid->FindColumn("MagComment");
        EXPECT_EQ(grid->ColumnWidth(column), widened);
        EXPECT_TRUE(grid->ColumnUserSized(column));
    }

    // A run that ends before its window is shown has no layouts of its own to keep.
    const QString stored = Stored("GridColWidthsMagazine").toString();
    {
        TCarvelin unshown;
        unshown.ConstructShell(env);
        unshown.FileExitExecute();
        EXPECT_TRUE(unshown.ExitedThroughExitAction);
    }
    EXPECT_EQ(Stored("GridColWidthsMagazine").toString(), stored);
    SetUrlOpener(previous);
}

// A program that ends through its exit action, or by a signal that asks and saves nothing, leaves
// no record of its own in the journal: its record of temporary names (a file written under a
// temporary name, as on a stick's disk) goes with it, so the next start, also on a read-only home,
// has nothing to say of it. A second signal meanwhile changes nothing.
TEST_F(ShellFixture, TheExitLeavesNoRecordInTheJournal)
{
    const bool nameless = PlayDisksWithoutNamelessFiles(true);
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "a signal" : "the exit action");
        TCarvelin window;
        window.ConstructShell(env);
        // The window's showing gives the actions on the disk the journal for their records.
        TFilesAside::SetRecordFolder(window.JournalDir);
        ASSERT_EQ(ReplaceFileBytes(home.filePath(QStringLiteral("Notizen.txt")), "Notizen"), 0);
        const QDir journal(window.JournalDir);
        ASSERT_EQ(journal.entryList({QStringLiteral("TemporaryNames-*.rec")}, QDir::Files).size(), 1);
        if (bySignal) {
            std::vector<int> endedBy;
            TSignalExit signalExit([&endedBy](int signal) { endedBy.push_back(signal); });
            signalExit.Exit(SIGTERM);
            signalExit.Exit(SIGHUP);
            EXPECT_EQ(endedBy, std::vector<int>{SIGTERM});
        } else {
            window.FileExitExecute();
            EXPECT_TRUE(window.ExitedThroughExitAction);
        }
        EXPECT_TRUE(journal.entryList({QStringLiteral("*.rec")}, QDir::Files | QDir::Hidden).isEmpty());
    }
    PlayDisksWithoutNamelessFiles(nameless);
}

TEST_F(ShellFixture, AfterAnAbnormalEndTheStoredGammaReferenceStays)
{
    {
        TCarvelin first;
        first.ConstructShell(env); // stores the full ramp, then never exits normally
    }
    const QString reference = Stored("DeviceGammaRamp").toString();
    ASSERT_FALSE(reference.isEmpty());

    display.Ramp = RampTo(30000); // the display was left dimmed
    TCarvelin second;
    second.ConstructShell(env);
    EXPECT_EQ(Stored("DeviceGammaRamp").toString(), reference);
    EXPECT_EQ(second.GammaRampText, reference);
    EXPECT_EQ(second.DeviceGammaRamp.Red[255], 65535);
}

// The constructed window's hints show 200 ms after the pointer came to rest and stay 3 s.
TEST_F(ShellFixture, HintsWaitTheirPauseAndStayThreeSeconds)
{
    TCarvelin window;
    window.ConstructShell(env);
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QAction* action = window.Action(TActionId::EditSearch);
    QWidget* button = window.ToolBarMain->widgetForAction(action);
    ASSERT_NE(button, nullptr);
    const QPoint at = button->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &help);
    EXPECT_EQ(button->toolTipDuration(), 3000);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), action->statusTip());
    QToolTip::hideText();
}

TEST_F(ShellFixture, UnreadablePictureIsSkipped)
{
    TCarvelin window;
    window.ConstructShell(env);
    // one broken file sorts before the check-done picture, one after it
    for (const char* name : {"000_AAA_broken.bmp", "999_ZZZ_broken.bmp"}) {
        QFile broken(window.BitmapsDir + "CVN/ImageListMain/" + name);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("no picture");
    }
    window.LoadImageLists();
    EXPECT_EQ(window.ImageListMain.Count(), MainImageNames().size());
    EXPECT_EQ(window.TimelineCheckImageIndex,
              MainImageIndex(QStringLiteral("TimelineEditorTimelineCheckDone")));
    // the action pictures still follow their files
    const QImage shown = window.Action(TActionId::FileNew)->icon().pixmap(window.ImageListMain.Width(),
                                                                 window.ImageListMain.Height())
                             .toImage();
    const QImage file = window.ImageListMain.Pixmap(MainImageIndex("FileNew")).toImage();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
              file.convertToFormat(QImage::Format_ARGB32));
}

namespace {

QImage Pixels(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }

} // namespace

// The first show fills the graph's, the play list's and the recorder's image lists from their
// folders; every tool button shows, picture only, the picture named after its action, and its
// dimmed copy while disabled. An older picture that sorts first moves every index up by one: the
// buttons still find theirs by name.
TEST_F(ShellFixture, TheOtherWindowsToolButtonsShowTheirPictures)
{
    env.AudioBackend = [] { return std::make_unique<TNullAudioDevice>(); };
    for (const bool olderPictureFirst : {false, true}) {
        SCOPED_TRACE(olderPictureFirst ? "with an older picture first" : "fresh folders");
        TCarvelin window;
        window.ConstructShell(env);
        const char* folders[] = {"TLG/ImageList", "APL/ImageList", "ARC/ImageList", "APP/ImageList"};
        if (olderPictureFirst)
            for (const char* folder : folders) {
                const QString dir = window.BitmapsDir + folder + '/';
                QFile::remove(dir + "000_Aaa_Older.bmp");
                ASSERT_TRUE(QFile::copy(dir + QDir(dir).entryList({"*.bmp"}, QDir::Files, QDir::Name).last(),
                                        dir + "000_Aaa_Older.bmp"));
            }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        TFormTimelineGraph* graph = window.FormTimelineGraph.get();
        TFormAudioPlayList* list = window.AudioPlayerWindow->PlayListWindow.get();
        TFormAudioRecorder* recorder = window.AudioRecorderWindow.get();
        const struct {
            const char* folder;
            QToolBar* bar;
            const TImageList &images, &disabled;
            int buttons;
        } windows[] = {
            {folders[0], graph->ToolBar, graph->ImageList, graph->ImageListDisabled, 10},
            {folders[1], list->ToolBar, list->ImageList, list->ImageListDisabled, 12},
            {folders[2], recorder->ToolBar, recorder->ImageList, recorder->ImageListDisabled, 4},
        };
        const int shift = olderPictureFirst ? 1 : 0;
        for (const auto& w : windows) {
            SCOPED_TRACE(w.folder);
            const QStringList names = FolderImageNames(QString::fromLatin1(w.folder));
            ASSERT_EQ(w.images.Count(), names.size() + shift);
            ASSERT_EQ(w.disabled.Count(), w.images.Count());
            const QSize size(w.images.Width(), w.images.Height());
            EXPECT_EQ(w.bar->iconSize(), size);
            EXPECT_EQ(w.bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
            int buttons = 0;
            for (QAction* action : w.bar->actions()) {
                if (action->isSeparator())
                    continue;
                ++buttons;
                SCOPED_TRACE(action->objectName().toStdString());
                const int index = int(names.indexOf(action->objectName())) + shift;
                ASSERT_GE(index, shift);
                ASSERT_FALSE(action->icon().isNull());
                const QImage shown = Pixels(action->icon().pixmap(size));
                EXPECT_EQ(shown, Pixels(w.images.Pixmap(index)));
                EXPECT_EQ(Pixels(action->icon().pixmap(size, QIcon::Disabled)), Pixels(w.disabled.Pixmap(index)));
                EXPECT_NE(shown, Pixels(w.disabled.Pixmap(index)));
                // The picture is the button's face; the caption stays the action's text.
                EXPECT_FALSE(action->text().isEmpty());
            }
            EXPECT_EQ(buttons, w.buttons);
            // No two pictures of a folder look alike.
            for (int i = 0; i < w.images.Count(); ++i)
                for (int j = i + 1; j < w.images.Count(); ++j)
                    if (!(olderPictureFirst && i == 0)) {
                        EXPECT_NE(Pixels(w.images.Pixmap(i)), Pixels(w.images.Pixmap(j))) << i << " " << j;
                    }
        }
        // The player's buttons stand on its tool bars as widgets: each shows the picture named
        // after its action, the sound button its "on" picture.
        TFormAudioPlayerPro* player = window.AudioPlayerWindow.get();
        const QStringList names = FolderImageNames(QStringLiteral("APP/ImageList"));
        ASSERT_EQ(player->ImageList.Count(), names.size() + shift);
        ASSERT_EQ(player->ImageListMenu.Count(), player->ImageList.Count());
        const QSize size(player->ImageList.Width(), player->ImageList.Height());
        for (int t = 0; t < 2; ++t)
            for (const auto& [button, name] : {std::pair{player->ToolButtonFile[t], "OpenAudioFile"},
                                               std::pair{player->ToolButtonStop[t], "Stop"},
                                               std::pair{player->ToolButtonSoundOnOff[t], "SoundOn"}}) {
                const int index = int(names.indexOf(QString::fromLatin1(name))) + shift;
                EXPECT_EQ(Pixels(button->icon().pixmap(size)), Pixels(player->ImageList.Pixmap(index))) << name;
            }
        for (int i = shift; i < player->ImageList.Count(); ++i)
            for (int j = i + 1; j < player->ImageList.Count(); ++j)
                EXPECT_NE(Pixels(player->ImageList.Pixmap(i)), Pixels(player->ImageList.Pixmap(j))) << i << " " << j;
    }
}

TEST_F(ShellFixture, RangeErrorKeepsTheOpenShowBeforeTheFatalEnd)
{
    TCarvelin window;
    window.ConstructShell(env);
    window.Session->State.SetDocumentOpen(true);
    window.Session->State.SetDocumentFileName(home.filePath(QStringLiteral("Urlaub 2009.cvl")));
    ScriptedDialogs dialogs;
    QString written;
    size_t dialogsBefore = 99;
    window.EmergencyTableWriter = [&](const QString& folder) {
        written = folder;
        dialogsBefore = dialogs.Shown().size();
        return true;
    };
    dialogs.Answer(mrOk, "Index-Bereichs-Fehler!");
    dialogs.Answer(mrOk, "Carvelin wird beendet!");

    Vector<int> steps(1, 3);
    (void)steps[4];

    EXPECT_EQ(written, window.Session->State.DocumentFileName() + ".Notkopie/");
    EXPECT_TRUE(QFileInfo(written).isDir());
    EXPECT_EQ(dialogsBefore, 0u); // kept before the report is shown
    EXPECT_TRUE(window.FatalError);
    ResetFatalErrorForTests();
}

TEST(Splash, PanelsAndStatusTexts)
{
    TFormSplashScreen splash;
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    EXPECT_EQ(splash.VersionPanel->width(), 731 * 130 / 900);
    EXPECT_EQ(splash.StatusPanel->width(), 731 * 300 / 900);
    EXPECT_EQ(splash.ImageSplashScreen->pixmap().size(), QSize(731, 244));
    splash.SetStatusText(QStringLiteral("Status: Fertig ..."));
    EXPECT_EQ(splash.StatusPanel->text(), "Status: Fertig ...");
    QApplication::restoreOverrideCursor();
}

TEST(Splash, PictureIsDrawnOnceThenReadFromItsFile)
{
    QTemporaryDir dir;
    const QString file = SplashPictureFile(dir.path() + QLatin1Char('/'), QStringLiteral("5.1.7"));
    EXPECT_TRUE(file.endsWith(QStringLiteral("/Splash/Splash_5.1.7.ppm")));

    const QImage drawn = LoadSplashPicture(file, QStringLiteral("5.1.7"));
    EXPECT_EQ(drawn.size(), QSize(731, 244));
    EXPECT_EQ(QImage(file).size(), QSize(731, 244)); // the first start keeps it

    // A kept picture is read as it is.
    QImage kept(731, 244, QImage::Format_RGB32);
    kept.fill(Qt::red);
    ASSERT_TRUE(kept.save(file, "PPM"));
    EXPECT_EQ(LoadSplashPicture(file, QStringLiteral("5.1.7")).pixelColor(100, 100),
              QColor(Qt::red));

    // A damaged file, or a picture of another size, is drawn again and replaced.
    const auto writeGarbage = [&] {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("P6 not a picture");
    };
    const auto writeSmall = [&] {
        QImage small(10, 10, QImage::Format_RGB32);
        small.fill(Qt::red);
        ASSERT_TRUE(small.save(file, "PPM"));
    };
    for (const auto& damage : {std::function<void()>(writeGarbage), std::function<void()>(writeSmall)}) {
        damage();
        EXPECT_EQ(LoadSplashPicture(file, QStringLiteral("5.1.7")), drawn);
        EXPECT_EQ(QImage(file).size(), QSize(731, 244));
    }

    // Without a file name it is only drawn.
    EXPECT_EQ(LoadSplashPicture(QString(), QStringLiteral("5.1.7")), drawn);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Splash")});
}

// Offscreen (or on Wayland) the program never touches the X display's ramp, even when DISPLAY
// is set: no reference, and nothing written.
TEST(GammaRampSource, NoDisplayRampOffscreen)
{
    ASSERT_NE(QGuiApplication::platformName(), "xcb");
    std::unique_ptr<TGammaRampSource> source = MakeDisplayGammaRampSource();
    TGammaRamp ramp;
    EXPECT_FALSE(source->Read(ramp));
    EXPECT_FALSE(source->Write(GammaRampForLevel(0)));
}
