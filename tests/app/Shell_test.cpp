// The shell's window-free decisions: command line, single instance, data folders, bitmap
// folder order, gamma-ramp text, editor layout and status-bar arithmetic.

#include "app/BitmapFolder.h"
#include "app/DataFolders.h"
#include "app/GammaRamp.h"
#include "app/ShellLayout.h"
#include "app/SingleInstance.h"
#include "app/StartupArgs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Blanks at the start, at the end and in a row produce no empty entries, and a text of blanks
// alone gives an empty list.
TEST(StartupArgs, SplitAtBlanksDropsRunsOfBlanks)
{
    EXPECT_EQ(SplitAtBlanks(QStringLiteral("   eins   zwei  ")),
              (QStringList{QStringLiteral("eins"), QStringLiteral("zwei")}));
    EXPECT_TRUE(SplitAtBlanks(QString()).isEmpty());
    EXPECT_TRUE(SplitAtBlanks(QStringLiteral("    ")).isEmpty());
    EXPECT_EQ(SplitAtBlanks(QStringLiteral("a")), QStringList{QStringLiteral("a")});
}

TEST(StartupArgs, StartupDocumentTable)
{
    struct Case {
        QStringList args;
        QString document;
    };
    // The first argument containing ".cvl" is the document. The case of the letters counts, so
    // SHOW.CVL is passed over, while the ending may be followed by more, as in Show.cvl.bak.
    // Quotes around the whole argument are removed.
    const Case cases[] = {
        {{}, QString()},
        {{QStringLiteral("/home/u/Meine Shows/Urlaub 2009.cvl")},
         QStringLiteral("/home/u/Meine Shows/Urlaub 2009.cvl")},
        {{QStringLiteral("\"/home/u/a b.cvl\"")}, QStringLiteral("/home/u/a b.cvl")},
        {{QStringLiteral("/x/SHOW.CVL")}, QString()},
        {{QStringLiteral("-v"), QStringLiteral("/x/eins.cvl"), QStringLiteral("/x/zwei.cvl")},
         QStringLiteral("/x/eins.cvl")},
        {{QStringLiteral("/x/Show.cvl.bak")}, QStringLiteral("/x/Show.cvl.bak")},
        // a quote inside the name stays; only a closing quote at the very end goes
        {{QStringLiteral("/x/a\"b.cvl")}, QStringLiteral("/x/a\"b.cvl")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartupDocumentFromArgs(c.args), c.document) << c.args.join('|').toStdString();
    // The folder keeps its trailing slash; a bare file name has no folder and gives an empty text.
    EXPECT_EQ(DocumentFolderOf(QStringLiteral("/home/u/a b.cvl")), QStringLiteral("/home/u/"));
    EXPECT_EQ(DocumentFolderOf(QStringLiteral("a.cvl")), QString());
}

// Ctrl counts also when held together with other keys.
TEST(StartupArgs, CtrlHeldSuppressesTheSplash)
{
    EXPECT_TRUE(SplashWanted(Qt::NoModifier));
    EXPECT_TRUE(SplashWanted(Qt::ShiftModifier));
    EXPECT_FALSE(SplashWanted(Qt::ControlModifier));
    EXPECT_FALSE(SplashWanted(Qt::ControlModifier | Qt::AltModifier));
}

TEST(SingleInstance, SecondInstanceIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir dir;
    // Held by pointer so that the first instance can be ended in the middle of the test.
    auto first = std::make_unique<TSingleInstance>(dir.path());
    EXPECT_FALSE(first->IsAlreadyRunning());
    {
        TSingleInstance second(dir.path());
        EXPECT_TRUE(second.IsAlreadyRunning());
    }
    // the refused second one must not have taken the first one's locks away
    TSingleInstance third(dir.path());
    EXPECT_TRUE(third.IsAlreadyRunning());
    // The third instance is still alive here. The fourth can start only because a refused instance
    // holds no lock itself.
    first.reset();
    TSingleInstance fourth(dir.path());
    EXPECT_FALSE(fourth.IsAlreadyRunning());
}

// An instance needs two locks, "Carvelin.exe" and "CVN.exe"; if either is taken by someone else,
// it counts as already running.
TEST(SingleInstance, EitherNameBlocks)
{
    QTemporaryDir dir;
    QLockFile cvn(QDir(dir.path()).filePath(QStringLiteral("CVN.exe.lock")));
    ASSERT_TRUE(cvn.tryLock(0));
    TSingleInstance instance(dir.path());
    EXPECT_TRUE(instance.IsAlreadyRunning());
    // the "Carvelin.exe" lock taken on the way is given back
    cvn.unlock();
    // The refused instance still exists at this point, so this one would be blocked had the other
    // kept its first lock.
    TSingleInstance next(dir.path());
    EXPECT_FALSE(next.IsAlreadyRunning());
}

TEST(SingleInstance, LockOfADeadProcessIsTakenOver)
{
    QTemporaryDir dir;
    // a lock file naming a process that no longer exists
    QProcess p;
    p.start(QStringLiteral("true"));
    ASSERT_TRUE(p.waitForStarted());
    // The id must be read before the process is waited for, as QProcess no longer reports it
    // afterwards.
    const qint64 deadPid = p.processId();
    // Waiting also clears the ended process from the system's table; until then its id would still
    // count as existing.
    ASSERT_TRUE(p.waitForFinished());
    // take the lock, then make its file name the dead process as owner
    const QString lockPath = QDir(dir.path()).filePath(QStringLiteral("Carvelin.exe.lock"));
    QByteArray content;
    {
        // A real lock provides a file in the format Qt expects. Its destructor deletes the file,
        // so the content is kept in memory and written again below.
        QLockFile lock(lockPath);
        ASSERT_TRUE(lock.tryLock(0));
        QFile f(lockPath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        content = f.readAll();
    }
    // The owner's process id is the first line; the remaining lines stay as Qt wrote them.
    content.replace(0, content.indexOf('\n'), QByteArray::number(deadPid));
    QFile f(lockPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closing brings the content to disk before the instance below looks at it.
    f.close();
    TSingleInstance instance(dir.path());
    EXPECT_FALSE(instance.IsAlreadyRunning());
}

TEST(DataFolders, ResolvedBelowTheirBasesAndCreated)
{
    QTemporaryDir dir;
    // One base is passed with a trailing slash and the others without; the resulting paths have
    // exactly one either way.
    const TDataFolders f =
        ResolveDataFolders(dir.path() + "/docs", dir.path() + "/data/", dir.path() + "/bin");
    EXPECT_EQ(f.ArchiveDir, dir.path() + "/docs/Archiv/");
    EXPECT_EQ(f.AudioRecorderDir, dir.path() + "/docs/AudioRecorder/");
    EXPECT_EQ(f.SlideShowsDir, dir.path() + "/docs/DiaShows/");
    EXPECT_EQ(f.PlaceHolderDir, dir.path() + "/docs/PlaceHolder/");
    EXPECT_EQ(f.PlayListsDir, dir.path() + "/docs/PlayLists/");
    EXPECT_EQ(f.BitmapsDir, dir.path() + "/data/Bitmaps/");
    EXPECT_EQ(f.DownloadDir, dir.path() + "/data/Download/");
    EXPECT_EQ(f.JournalDir, dir.path() + "/data/Journal/");
    EXPECT_EQ(f.HelpDir, dir.path() + "/bin/Help/");

    // The returned list names the folders that could not be made, so empty means success.
    EXPECT_TRUE(CreateDataFolders(f).isEmpty());
    for (const QString& d : f.AllToCreate())
        EXPECT_TRUE(QFileInfo(d).isDir()) << d.toStdString();
    // A subfolder of the slide shows is created along with the main folders.
    EXPECT_TRUE(QFileInfo(f.SlideShowsDir + "RozAzuv").isDir());
}

TEST(DataFolders, AFolderThatCannotBeMadeIsListedAndTheOthersStillAre)
{
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/docs");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the docs base should be
    blocker.close();
    const TDataFolders f =
        ResolveDataFolders(dir.path() + "/docs", dir.path() + "/data", dir.path());
    const QStringList failed = CreateDataFolders(f);
    EXPECT_TRUE(failed.contains(f.ArchiveDir));
    // The failure below the docs base does not stop the folders below the data base from being
    // made.
    EXPECT_TRUE(QFileInfo(f.JournalDir).isDir());
}

namespace {

// Creates an empty file; its folder must already exist. A failing ASSERT ends only this helper,
// not the calling test.
void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(BitmapFolder, IndexIsThePlaceInTheSortedFolder)
{
    QTemporaryDir dir;
    // made in an order unlike the sorted one
    for (const char* name : {"30_TimelineEditorTimelineCheckDone.bmp", "b.bmp", "A.bmp",
                             "29_TimelineEditorTimelineCheck.bmp", "10_x.bmp", "notes.txt",
                             ".hidden.bmp"})
        Touch(dir.filePath(name));
    // A folder with a matching name must not be listed, nor the text file and the hidden bitmap
    // above.
    QDir(dir.path()).mkdir(QStringLiteral("sub.bmp"));

    const TBitmapFileList list = ListBitmapFiles(dir.path());
    QStringList names;
    for (const QString& p : list.Paths)
        names.append(QFileInfo(p).fileName());
    EXPECT_EQ(names, (QStringList{"10_x.bmp", "29_TimelineEditorTimelineCheck.bmp",
                                  "30_TimelineEditorTimelineCheckDone.bmp", "A.bmp", "b.bmp"}));
    // The index is the place in the sorted list, counted from 0, and not the 30 in the file's
    // name. It therefore shifts when files sorting before it are added or removed.
    EXPECT_EQ(list.TimelineCheckImageIndex, 2);
    EXPECT_EQ(list.Paths[0], dir.filePath("10_x.bmp"));
}

TEST(BitmapFolder, CaseInsensitiveOrderAndMissingFolders)
{
    QStringList paths{"/f/b.bmp", "/f/B.bmp", "/f/a.bmp", "/f/C.bmp"};
    SortBitmapPaths(paths);
    // "b" and "B" are equal when case is ignored and come out in the order they were given.
    EXPECT_EQ(paths, (QStringList{"/f/a.bmp", "/f/b.bmp", "/f/B.bmp", "/f/C.bmp"}));
    EXPECT_TRUE(ListBitmapFiles(QString()).Paths.isEmpty());
    const TBitmapFileList none = ListBitmapFiles(QStringLiteral("/no/such/folder"));
    EXPECT_TRUE(none.Paths.isEmpty());
    // -1 stands for an image that was not found.
    EXPECT_EQ(none.TimelineCheckImageIndex, -1);
}

TEST(GammaRamp, TextRoundTripAndRefusals)
{
    TGammaRamp ramp;
    // The three channels run differently, so a mix-up would show: red climbs to 255 * 257 = 65535,
    // the highest 16-bit value, green to 51000, and blue falls from 65535 to 65280.
    for (int i = 0; i < 256; ++i) {
        ramp.Red[i] = std::uint16_t(i * 257);
        ramp.Green[i] = std::uint16_t(i * 200);
        ramp.Blue[i] = std::uint16_t(65535 - i);
    }
    const QString text = GammaRampToText(ramp);
    // The text goes entry by entry, not channel by channel: red, green and blue of entry 0, then
    // of entry 1.
    EXPECT_TRUE(text.startsWith(QStringLiteral("0 0 65535 257 200 65534 ")));
    EXPECT_FALSE(text.endsWith(QLatin1Char(' ')));
    TGammaRamp back;
    EXPECT_TRUE(TextToGammaRamp(text, back));
    EXPECT_EQ(back, ramp);

    TGammaRamp kept = ramp;
    // An empty text is accepted and leaves the ramp as it was.
    EXPECT_TRUE(TextToGammaRamp(QString(), kept));
    EXPECT_EQ(kept, ramp);
    // In turn: too few numbers, one more than the 768 needed, something that is no number, and a
    // number above 65535. A refused text must not change the target, not even in part.
    for (const QString& bad : QStringList{QStringLiteral("1 2 3"), QString(text + QStringLiteral(" 4")),
                               QString(text).replace(0, 1, QStringLiteral("x")),
                               QString(text).replace(0, 1, QStringLiteral("70000"))}) {
        EXPECT_FALSE(TextToGammaRamp(bad, kept));
        EXPECT_EQ(kept, ramp);
    }
}

TEST(ShellLayout, EditorsShareTheClientWidth)
{
    TEditorLayoutIn in;
    in.ClientWidth = 1276;
    in.Gap = 3;
    in.GridLeft = 8;
    in.StatusBarTop = 900;
    in.TimelineBoxTop = 400;
    in.TimelineGridTop = 40;
    TEditorLayoutOut out = ComputeEditorLayout(in);
    // Four gaps of 3 leave 1264 of 1276, half of which is 632. The slide box starts at 3 + 632 + 6
    // = 641, and the timeline box loses only the two outer gaps.
    EXPECT_EQ(out.MagazineBoxWidth, 632);
    EXPECT_EQ(out.SlideBoxLeft, 641);
    EXPECT_EQ(out.SlideBoxWidth, 632);
    EXPECT_EQ(out.TimelineBoxWidth, 1270);
    EXPECT_EQ(out.MagazineGridWidth, 616);
    // The box ends one gap above the status bar: 900 - 400 - 3 = 497.
    EXPECT_EQ(out.TimelineBoxHeight, 497);
    EXPECT_EQ(out.TimelineGridHeight, 451);
    // an odd rest goes to the slide editor
    in.ClientWidth = 1277;
    out = ComputeEditorLayout(in);
    // 1277 - 12 is 1265, which halves to 632 with 1 left over.
    EXPECT_EQ(out.MagazineBoxWidth, 632);
    EXPECT_EQ(out.SlideBoxWidth, 633);
}

TEST(ShellLayout, StatusBarAndSplashPanels)
{
    // The panels take 35, 35, 10, 10 and 10 percent, so their edges lie at 350, 700, 800, 900 and
    // 1000. Position 750 falls into the third panel; an edge or a place beyond the last panel
    // gives the general hint.
    const auto widths = StatusPanelWidths(1000);
    EXPECT_EQ(widths, (std::array<int, 5>{350, 350, 100, 100, 100}));
    EXPECT_EQ(StatusPanelHint(widths, 750), QStringLiteral("Datum"));
    EXPECT_EQ(StatusPanelHint(widths, 10), QStringLiteral("Kurzhinweise"));
    EXPECT_EQ(StatusPanelHint(widths, 360), QStringLiteral("Datei-Name"));
    EXPECT_EQ(StatusPanelHint(widths, 950), QStringLiteral("Freier Speicher (RAM)"));
    EXPECT_EQ(StatusPanelHint(widths, 700), QStringLiteral("Kurzhinweise")); // on an edge
    EXPECT_EQ(StatusPanelHint(widths, 1100), QStringLiteral("Kurzhinweise"));
    EXPECT_EQ(SplashPanelWidths(731), (std::array<int, 2>{105, 243}));
    // The folder name is built from the whole file name, ending included, and closes with a slash.
    EXPECT_EQ(EmergencyCopyFolder(QStringLiteral("/x/Show.cvl")),
              QStringLiteral("/x/Show.cvl.Notkopie/"));
}
