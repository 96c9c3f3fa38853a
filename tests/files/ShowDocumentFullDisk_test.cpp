// A disk that fills up while a show is saved, closed or opened: every road either completes or
// stops with a message that names the file and says that the disk has no room, leaves every
// file as it was, and never cuts the show's recording. The played disk fails at each of the
// road's writes in turn; the real small disk runs where the machine allows a mount.

#include "ShowDocumentFixture.h"

#include "files/ZipArchive.h"

#include "common/FullDisk.h"
#include "files/FilesAside.h"
#include "files/ShowNames.h"

#include <functional>

namespace {

// A recording's bytes, which do not compress.
QByteArray Recording(qsizetype size)
{
    return PatternBytes(size);
}

using TTree = std::map<QString, QByteArray>;

// A road through the document flows, run again and again with the stick ("Stick/" below the
// fixture's folder) full from its n-th write on; the rest of the fixture's folder is another
// disk, so the journal's and the shows' files cross disks to reach the stick.
struct TRoad {
    std::function<void(TDocumentFixture&)> Setup;
    std::function<bool(TDocumentFixture&)> Run;
    // After a run the disk stopped, with the trees of the stick and of the rest before it.
    std::function<void(TDocumentFixture&, const TAnsweredMessages&, const TTree& stick, const TTree& rest)> Stopped;
    std::function<void(TDocumentFixture&)> Completed;
    // The questions the user answers with Yes.
    QStringList YesTo{};
};

QString Stick(const TDocumentFixture& f) { return f.Root + QStringLiteral("Stick/"); }

// The fixture's files outside the stick, with their bytes.
TTree Rest(const TDocumentFixture& f)
{
    TTree tree = TDocumentFixture::Tree(f.Root);
    for (auto it = tree.begin(); it != tree.end();)
        it = it->first.startsWith(QLatin1String("Stick/")) ? tree.erase(it) : std::next(it);
    return tree;
}

void Walk(const TRoad& road)
{
    const TNoFlushes noFlushes;
    for (int n = 1; n < 400; ++n) {
        SCOPED_TRACE(testing::Message() << "the disk full from write " << n);
        TDocumentFixture f;
        QDir().mkpath(Stick(f));
        road.Setup(f);
        const TTree stick = TDocumentFixture::Tree(Stick(f)), rest = Rest(f);
        TAnsweredMessages messages;
        messages.YesTo = road.YesTo;
        bool completed = false, refused = false;
        {
            TFullDisk disk(Stick(f), n);
            disk.OtherDisk(f.Root);
            completed = road.Run(f);
            refused = disk.Refused();
        }
        if (!refused) {
            EXPECT_TRUE(completed);
            EXPECT_TRUE(messages.Errors.isEmpty()) << messages.All().toStdString();
            road.Completed(f);
            EXPECT_GT(n, 3) << "the road wrote on the stick";
            return;
        }
        road.Stopped(f, messages, stick, rest);
        if (testing::Test::HasFailure())
            return;
    }
    ADD_FAILURE() << "the road never completed";
}

// The untitled show with a recording (its only copy, in the journal) and slot 1/1 "neu".
void UntitledWithRecording(TDocumentFixture& f)
{
    f.MakeUntitledShow();
    WriteBytes(QDir(f.Files.AudioDir).filePath(QStringLiteral("a.mp3")), Recording(100000));
}

// The archive "Alps.cvl" opened, its recording replaced by one of 100 kB, slot 1/1 changed.
void OpenedWithRecording(TDocumentFixture& f, const QString& folder)
{
    QString path = f.MakeArchive(QStringLiteral("Alps.cvl"));
    if (folder != QFileInfo(path).absolutePath() + u'/') {
        const QString moved = folder + QStringLiteral("Alps.cvl");
        ASSERT_TRUE(QFile::rename(path, moved));
        path = moved;
    }
    f.State.SetDocumentFileName(path);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    WriteBytes(QDir(f.Files.AudioDir).filePath(QStringLiteral("a.mp3")), Recording(100000));
    f.SetSlotComment(QStringLiteral("geändert"));
}

// The recording as a closed show holds it: the audio entry of its archive, which reads whole.
QByteArray RecordingOf(const QString& show)
{
    const TShowDump dump = DumpShowFile(show);
    EXPECT_TRUE(dump.Ok) << show.toStdString();
    const auto entries = ListZipEntries(show);
    if (!entries)
        return "<no archive>";
    const QString name = ShowName(show) + QStringLiteral("/Audio/a.mp3");
    QByteArray bytes = "<no entry>";
    for (const TZipEntry& e : *entries)
        if (e.Name == name) {
            bytes.clear();
            if (!ReadZipEntry(show, e.Index, [&bytes](QByteArrayView block) {
                    bytes += block.toByteArray();
                    return true;
                }))
                return "<unreadable>";
        }
    return bytes;
}

// The show on disk opens with its slot's comment and closes into an archive with the whole
// recording.
void ExpectWholeShow(TDocumentFixture& f, const QString& show, const QString& comment)
{
    f.State.SetDocumentFileName(show);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.SlotComment(), comment);
    f.Doc.FileCloseExecute();
    EXPECT_EQ(RecordingOf(show), Recording(100000));
}

} // namespace

// "Speichern" of a new show onto a stick: its recording lies only in the journal. A full stick
// at any write stops the save with the reason; the journal keeps the recording whole, the
// stick is as it was, and the show stays open, untitled and changed.
TEST(ShowDocumentFullDisk, TheFirstSaveOfANewShowNeverLosesItsRecording)
{
    Walk({UntitledWithRecording,
          [](TDocumentFixture& f) {
              f.SaveAnswers = {Stick(f) + QStringLiteral("Neu.cvl")};
              return f.Doc.FileSaveExecute();
          },
          [](TDocumentFixture& f, const TAnsweredMessages& messages, const TTree& stick, const TTree& rest) {
              EXPECT_TRUE(messages.ToldNoSpace(Stick(f))) << messages.All().toStdString();
              EXPECT_EQ(TDocumentFixture::Tree(Stick(f)), stick);
              EXPECT_EQ(Rest(f), rest);
              EXPECT_EQ(f.State.DocumentFileName(), f.Files.UntitledPath);
              EXPECT_TRUE(f.State.DocumentModified());
              EXPECT_EQ(ReadBytes(QDir(f.Files.AudioDir).filePath(QStringLiteral("a.mp3"))), Recording(100000));
          },
          [](TDocumentFixture& f) {
              EXPECT_EQ(ReadBytes(Stick(f) + QStringLiteral("Neu/Audio/a.mp3")), Recording(100000));
              EXPECT_FALSE(QFileInfo::exists(ShowMediaFolder(f.Files.UntitledPath)));
              f.Doc.FileCloseExecute();
              EXPECT_EQ(RecordingOf(Stick(f) + QStringLiteral("Neu.cvl")), Recording(100000));
          }});
}

// "Speichern unter" of an opened show onto a stick: the media cross disks. A full stick stops
// the save; the opened show stays open under its name with every file as it was.
TEST(ShowDocumentFullDisk, SaveAsOntoAFullDiskKeepsTheOpenShowAsItWas)
{
    Walk({[](TDocumentFixture& f) { OpenedWithRecording(f, f.Path(QString())); },
          [](TDocumentFixture& f) {
              f.SaveAnswers = {Stick(f) + QStringLiteral("X.cvl")};
              return f.Doc.FileSaveAsExecute();
          },
          [](TDocumentFixture& f, const TAnsweredMessages& messages, const TTree& stick, const TTree& rest) {
              EXPECT_TRUE(messages.ToldNoSpace(Stick(f))) << messages.All().toStdString();
              EXPECT_EQ(TDocumentFixture::Tree(Stick(f)), stick);
              EXPECT_EQ(Rest(f), rest);
              EXPECT_EQ(f.State.DocumentFileName(), f.Path(QStringLiteral("Alps.cvl")));
              EXPECT_TRUE(f.State.DocumentModified());
              EXPECT_EQ(f.Files.AudioDir, f.Path(QStringLiteral("Alps/Audio")));
          },
          [](TDocumentFixture& f) {
              f.Doc.FileCloseExecute();
              EXPECT_EQ(RecordingOf(Stick(f) + QStringLiteral("X.cvl")), Recording(100000));
              // The old show is its archive again, as it was before it was opened.
              EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), QStringList({"Alps.cvl"}));
          }});
}

// "Ja" to the save question of a new show closed onto a stick: the close either stays open
// (nothing written, the recording in the journal) or, when only the archive could not be
// packed, closes with the show as its container and media folder on the stick.
TEST(ShowDocumentFullDisk, TheCloseOfANewShowKeepsItsRecordingWhole)
{
    Walk({UntitledWithRecording,
          [](TDocumentFixture& f) {
              f.SaveAnswers = {Stick(f) + QStringLiteral("Neu.cvl")};
              return f.RunSaveFlow(Flow::CloseYes);
          },
          [](TDocumentFixture& f, const TAnsweredMessages& messages, const TTree& stick, const TTree& rest) {
              EXPECT_TRUE(messages.ToldNoSpace(Stick(f))) << messages.All().toStdString();
              if (f.State.DocumentOpen()) {
                  EXPECT_FALSE(f.State.MayClose());
                  EXPECT_EQ(TDocumentFixture::Tree(Stick(f)), stick);
                  EXPECT_EQ(Rest(f), rest);
                  EXPECT_EQ(f.State.DocumentFileName(), f.Files.UntitledPath);
                  EXPECT_TRUE(f.State.DocumentModified());
              } else {
                  // Closed with the pack refused: the show is its container and media folder.
                  EXPECT_EQ(ReadBytes(Stick(f) + QStringLiteral("Neu/Audio/a.mp3")), Recording(100000));
                  EXPECT_FALSE(QFileInfo::exists(Stick(f) + QStringLiteral("Neu.cvl.zip")));
                  ExpectWholeShow(f, Stick(f) + QStringLiteral("Neu.cvl"), QStringLiteral("neu"));
              }
          },
          [](TDocumentFixture& f) {
              EXPECT_FALSE(f.State.DocumentOpen());
              EXPECT_EQ(RecordingOf(Stick(f) + QStringLiteral("Neu.cvl")), Recording(100000));
          },
          {TShowDocument::SaveQuestionText}});
}

// A changed show opened from a stick and closed with "Ja" onto the full stick: the archive of
// the opening stays whole; what the close could not finish stays open or lies as the container.
TEST(ShowDocumentFullDisk, TheCloseOnAFullDiskKeepsTheArchiveOfTheOpening)
{
    Walk({[](TDocumentFixture& f) { OpenedWithRecording(f, Stick(f)); },
          [](TDocumentFixture& f) {
              return f.RunSaveFlow(Flow::CloseYes);
          },
          [](TDocumentFixture& f, const TAnsweredMessages& messages, const TTree& stick, const TTree&) {
              EXPECT_TRUE(messages.ToldNoSpace(Stick(f))) << messages.All().toStdString();
              const QString archive = QStringLiteral("Alps.cvl.zip");
              EXPECT_EQ(TDocumentFixture::Tree(Stick(f)).at(archive), stick.at(archive));
              EXPECT_EQ(ReadBytes(Stick(f) + QStringLiteral("Alps/Audio/a.mp3")), Recording(100000));
              // Either way the change is there when the disk has room again.
              if (f.State.DocumentOpen()) {
                  EXPECT_TRUE(f.State.DocumentModified());
                  f.Doc.FileCloseExecute();
              }
              ExpectWholeShow(f, Stick(f) + QStringLiteral("Alps.cvl"), QStringLiteral("geändert"));
          },
          [](TDocumentFixture& f) {
              EXPECT_FALSE(f.State.DocumentOpen());
              EXPECT_EQ(RecordingOf(Stick(f) + QStringLiteral("Alps.cvl")), Recording(100000));
          },
          {TShowDocument::SaveQuestionText}});
}

// Opening a show on a full stick: stopped with the reason, the stick as it was.
TEST(ShowDocumentFullDisk, AnOpeningOnAFullDiskLeavesEverythingAsItWas)
{
    Walk({[](TDocumentFixture& f) {
              OpenedWithRecording(f, Stick(f));
              f.State.SetDocumentModified(false);
              f.Doc.FileCloseExecute();
          },
          [](TDocumentFixture& f) {
              f.State.SetDocumentFileName(Stick(f) + QStringLiteral("Alps.cvl"));
              return f.Doc.FileOpenExecute();
          },
          [](TDocumentFixture& f, const TAnsweredMessages& messages, const TTree& stick, const TTree& rest) {
              EXPECT_TRUE(messages.ToldNoSpace(Stick(f))) << messages.All().toStdString();
              EXPECT_FALSE(f.State.DocumentOpen());
              EXPECT_EQ(TDocumentFixture::Tree(Stick(f)), stick);
              EXPECT_EQ(Rest(f), rest);
          },
          [](TDocumentFixture& f) {
              EXPECT_TRUE(f.State.DocumentOpen());
              EXPECT_EQ(ReadBytes(Stick(f) + QStringLiteral("Alps/Audio/a.mp3")), Recording(100000));
          }});
}

// The same roads on a real tmpfs, the sizes of the reports: a recording of 88 244 bytes saved
// onto a 64 kB disk, and a new show's recording of 3 MB (its only copy) onto a 1 MB disk.
TEST(ShowDocumentFullDisk, OnARealSmallDiskTheSavesStopWithTheReason)
{
    for (const Flow flow : {Flow::Save, Flow::SaveAs, Flow::CloseYes}) {
        SCOPED_TRACE(int(flow));
        const qsizetype size = flow == Flow::SaveAs ? 88244 : 3145728;
        TSmallDisk disk(flow == Flow::SaveAs ? "64k" : "1m");
        REQUIRE_SMALL_DISK(disk);
        TDocumentFixture f;
        if (flow == Flow::SaveAs)
            OpenedWithRecording(f, f.Path(QString()));
        else
            UntitledWithRecording(f);
        WriteBytes(QDir(f.Files.AudioDir).filePath(QStringLiteral("a.mp3")), Recording(size));
        const TTree before = Rest(f);
        const QString target = disk.Path() + QStringLiteral("X.cvl");
        f.SaveAnswers = {target};
        {
            TAnsweredMessages messages;
            messages.YesTo = {TShowDocument::SaveQuestionText};
            EXPECT_FALSE(f.RunSaveFlow(flow));
            EXPECT_TRUE(messages.ToldNoSpace(disk.Path())) << messages.All().toStdString();
        }
        EXPECT_TRUE(f.State.DocumentOpen());
        EXPECT_EQ(TDocumentFixture::Listing(disk.Path()), QStringList());
        EXPECT_EQ(Rest(f), before);
        EXPECT_EQ(ReadBytes(QDir(f.Files.AudioDir).filePath(QStringLiteral("a.mp3"))), Recording(size));
        f.State.SetDocumentModified(false);
        f.Doc.FileCloseExecute();
    }
}

// An archive on a small disk whose unpacked show does not fit: the opening stops with the
// reason and the disk holds the archive alone, as before.
TEST(ShowDocumentFullDisk, OnARealSmallDiskTheOpeningStopsWithTheReason)
{
    TSmallDisk disk("192k");
    REQUIRE_SMALL_DISK(disk);
    TDocumentFixture f;
    OpenedWithRecording(f, f.Path(QString()));
    f.State.SetDocumentModified(false);
    f.Doc.FileCloseExecute();
    const QString show = disk.Path() + QStringLiteral("Alps.cvl");
    ASSERT_TRUE(QFile::copy(f.Path(QStringLiteral("Alps.cvl")), show));
    const QByteArray archive = ReadBytes(show);
    {
        TAnsweredMessages messages;
        f.State.SetDocumentFileName(show);
        EXPECT_FALSE(f.Doc.FileOpenExecute());
        EXPECT_TRUE(messages.ToldNoSpace(QStringLiteral("Alps"))) << messages.All().toStdString();
    }
    EXPECT_EQ(TDocumentFixture::Listing(disk.Path()), QStringList{QStringLiteral("Alps.cvl")});
    EXPECT_EQ(ReadBytes(show), archive);
}

// The journal, where the program notes each step before it makes it, takes no entry (a full or
// read-only home) while the show lies on a stick with room, on a disk without nameless files:
// the save does not blame the show. Its message names the journal's folder and why; the show
// stays open and changed, and nothing under its name changed. Once the journal takes entries
// again, also after the user removed its folder, the save goes through.
TEST(ShowDocumentFullDisk, AJournalThatTakesNoEntryIsNamedNotTheShow)
{
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "the journal folder removed since" : "the journal full");
        TDocumentFixture f;
        const QString journal = f.Root + QStringLiteral("Journal/");
        TFilesAside::SetRecordFolder(journal);
        const bool nameless = PlayDisksWithoutNamelessFiles(true);
        QDir().mkpath(Stick(f));
        f.State.SetDocumentFileName(f.MakeArchive("Alps.cvl"));
        ASSERT_TRUE(QFile::rename(f.Path("Alps.cvl"), Stick(f) + "Alps.cvl"));
        f.State.SetDocumentFileName(Stick(f) + "Alps.cvl");
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        f.SetSlotComment(QStringLiteral("neu"));
        const TTree stick = TDocumentFixture::Tree(Stick(f));
        {
            TAnsweredMessages messages;
            TFullDisk disk(journal, 1);
            EXPECT_FALSE(f.Doc.FileSaveExecute());
            EXPECT_TRUE(messages.All().contains(QStringLiteral("\"") + journal)) << messages.All().toStdString();
            EXPECT_TRUE(messages.All().contains(DiskErrorText(ENOSPC))) << messages.All().toStdString();
            EXPECT_FALSE(messages.All().contains(QStringLiteral("konnte nicht weggeschrieben werden")))
                << messages.All().toStdString();
        }
        EXPECT_TRUE(f.State.DocumentOpen());
        EXPECT_TRUE(f.State.DocumentModified());
        EXPECT_EQ(TDocumentFixture::Tree(Stick(f)), stick);
        if (removed) {
            ASSERT_TRUE(QDir(journal).removeRecursively());
        }
        {
            TAnsweredMessages messages;
            EXPECT_TRUE(f.Doc.FileSaveExecute()) << messages.All().toStdString();
        }
        EXPECT_TRUE(QFileInfo(journal).isDir());
        f.Doc.FileCloseExecute();
        f.State.SetDocumentFileName(Stick(f) + "Alps.cvl");
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.SlotComment(), "neu");
        f.Doc.FileCloseExecute();
        PlayDisksWithoutNamelessFiles(nameless);
        TFilesAside::SetRecordFolder(QString());
    }
}

// An opening whose first note the journal refuses (a full or read-only home) stops with one
// message that names the show and the journal's reason, and leaves the show as it lay.
TEST(ShowDocumentFullDisk, AnOpeningTheJournalRefusesNamesTheShowAndTheJournal)
{
    TDocumentFixture f;
    const QString journal = f.Root + QStringLiteral("Journal/");
    TFilesAside::SetRecordFolder(journal);
    const QString show = f.MakeArchive("Alps.cvl");
    const TTree before = TDocumentFixture::Tree(f.Root + QStringLiteral("DiaShows/"));
    f.State.SetDocumentFileName(show);
    {
        TAnsweredMessages messages;
        TFullDisk disk(journal, 1);
        EXPECT_FALSE(f.Doc.FileOpenExecute());
        EXPECT_EQ(messages.Errors.size(), 1) << messages.All().toStdString();
        const QString text = messages.All();
        EXPECT_TRUE(text.contains(TShowFiles::CannotOpenText(show))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\"") + journal)) << text.toStdString();
        EXPECT_TRUE(text.contains(DiskErrorText(ENOSPC))) << text.toStdString();
    }
    EXPECT_FALSE(f.State.DocumentOpen());
    EXPECT_EQ(TDocumentFixture::Tree(f.Root + QStringLiteral("DiaShows/")), before);
    TFilesAside::SetRecordFolder(QString());
}
