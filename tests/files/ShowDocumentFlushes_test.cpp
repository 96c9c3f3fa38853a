// What the document roads wait for: the disk must hold the archive before it replaces the show and
// the container at a save; the files an opening unpacks, splits and copies are copies of an archive
// that stays on the disk and wait for no flush of their own (one wait each made the opening of a
// show with many pictures several times slower than unzip), but for one of them all at the end.

#include "ShowDocumentFixture.h"

#include "app/DiskAnswer.h"
#include "common/FullDisk.h"

namespace {

// The disk's steps of a road in their order, as "flush <path>", "rename <from> -> <to>";
// writes and folders made are left out. `refuse` fails the steps it answers with an errno.
class TDiskSteps {
public:
    explicit TDiskSteps(std::function<int(const TDiskRequest&)> refuse = {}) : refuse_(std::move(refuse))
    {
        previous_ = SetDiskAnswer([this](const TDiskRequest& r) {
            if (r.Step == TDiskStep::Flush)
                Steps << QStringLiteral("flush ") + QDir::cleanPath(r.Path);
            else if (r.Step == TDiskStep::Rename)
                Steps << QStringLiteral("rename ") + QDir::cleanPath(r.From) + QStringLiteral(" -> ") +
                             QDir::cleanPath(r.Path);
            return refuse_ ? refuse_(r) : 0;
        });
    }
    ~TDiskSteps() { SetDiskAnswer(previous_); }
    TDiskSteps(const TDiskSteps&) = delete;
    TDiskSteps& operator=(const TDiskSteps&) = delete;
    // The position of the first step that is `step`; -1 when none.
    qsizetype Find(const QString& step) const { return Steps.indexOf(step); }
    // The position of the first rename onto `path`; -1 when none.
    qsizetype RenameOnto(const QString& path) const
    {
        for (qsizetype i = 0; i < Steps.size(); ++i)
            if (Steps[i].startsWith(QStringLiteral("rename ")) && Steps[i].endsWith(QStringLiteral(" -> ") + path))
                return i;
        return -1;
    }
    QStringList Steps;

private:
    std::function<int(const TDiskRequest&)> refuse_;
    TDiskAnswer previous_;
};

} // namespace

TEST(ShowDocumentFlushes, TheOpeningWaitsForNoCopyAndSaveAndCloseFlushWhatReplacesTheShow)
{
    TDocumentFixture f;
    const QString alps = QDir::cleanPath(f.MakeArchive(QStringLiteral("Alps.cvl")));
    const QString zip = alps + ".zip";
    const TPartFileNames parts = PartFileNames(alps);

    f.State.SetDocumentFileName(alps);
    {
        TDiskSteps disk;
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        ASSERT_TRUE(QFileInfo(f.Path("Alps/Audio/a.mp3")).isFile());
        // The container, its parts, the media and the backup are copies: none waits.
        for (const QString& copy : QStringList{alps, parts.Description, parts.Magazine, parts.Slide, parts.Timeline,
                                    alps + ".bak", f.Path("Alps/Audio/a.mp3")})
            EXPECT_EQ(disk.Find("flush " + QDir::cleanPath(copy)), -1) << copy.toStdString() << '\n'
                                                                         << disk.Steps.join('\n').toStdString();
        // The document became its archive's name for good.
        EXPECT_GE(disk.Find("rename " + alps + " -> " + zip), 0);
        EXPECT_GE(disk.Find("flush " + QDir::cleanPath(f.Path(QString()))), 0);
        // The unpacked copies go to the disk together once the last one is written: a show left
        // open by a power loss is not packed again from files the disk never held.
        const qsizetype media = disk.RenameOnto(QDir::cleanPath(f.Path("Alps/Audio/a.mp3")));
        ASSERT_GE(media, 0) << disk.Steps.join('\n').toStdString();
        EXPECT_GT(disk.Steps.indexOf("flush " + QDir::cleanPath(f.Path(QString())), media), media)
            << disk.Steps.join('\n').toStdString();
    }
    f.SetSlotComment(QStringLiteral("neu"));
    {
        TDiskSteps disk;
        ASSERT_TRUE(f.Doc.FileSaveExecute());
        const qsizetype flushed = disk.Find("flush " + alps);
        EXPECT_GE(flushed, 0) << disk.Steps.join('\n').toStdString();
        EXPECT_LT(flushed, disk.RenameOnto(alps)) << "the container took the name before the disk held it";
    }
    {
        TDiskSteps disk;
        f.Doc.FileCloseExecute();
        ASSERT_FALSE(f.State.DocumentOpen());
        const qsizetype flushed = disk.Find("flush " + zip);
        const qsizetype packed = disk.RenameOnto(zip);
        const qsizetype replaced = disk.Find("rename " + zip + " -> " + alps);
        EXPECT_GE(flushed, 0) << disk.Steps.join('\n').toStdString();
        EXPECT_LT(flushed, packed) << "the archive took its name before the disk held it";
        EXPECT_LT(packed, replaced);
        EXPECT_GT(disk.Steps.indexOf("flush " + QDir::cleanPath(f.Path(QString())), replaced), replaced)
            << "the show's new name was not flushed";
    }
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.SlotComment(), "neu");
}

// An archive the disk cannot be made to hold (a stick pulled, a network disk gone) does not
// replace the show: the close says so and the container and the archive of the opening stay.
TEST(ShowDocumentFlushes, AnArchiveTheDiskCannotFlushDoesNotReplaceTheShow)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    const QByteArray archive = ReadBytes(alps);
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    f.SetSlotComment(QStringLiteral("neu"));
    ASSERT_TRUE(f.Doc.FileSaveExecute());
    const QByteArray container = ReadBytes(alps);

    TAnsweredMessages messages;
    {
        const QString zip = QDir::cleanPath(alps + ".zip");
        TDiskSteps disk([&zip](const TDiskRequest& r) {
            return r.Step == TDiskStep::Flush && QDir::cleanPath(r.Path) == zip ? EIO : 0;
        });
        f.Doc.FileCloseExecute();
    }
    EXPECT_EQ(messages.Errors.size(), 1) << messages.All().toStdString();
    EXPECT_TRUE(messages.All().contains(DiskErrorText(EIO))) << messages.All().toStdString();
    EXPECT_EQ(ReadBytes(alps), container);
    EXPECT_EQ(ReadBytes(alps + ".zip"), archive);
    EXPECT_TRUE(QFileInfo(f.Path("Alps/Audio/a.mp3")).isFile());
}

// A disk that cannot write the unpacked copies back (a stick pulled during the opening) fails the
// opening with the reason, and the show's archive stays. The one wait for the disk comes at the
// opening's end: also a disk that fails after the last part file is written is found out.
TEST(ShowDocumentFlushes, AnOpeningWhoseCopiesTheDiskCannotHoldSaysSo)
{
    TDocumentFixture f;
    const QString alps = QDir::cleanPath(f.MakeArchive(QStringLiteral("Alps.cvl")));
    const QByteArray archive = ReadBytes(alps);
    const QString folder = QDir::cleanPath(f.Path(QString()));
    const QString media = QDir::cleanPath(f.Path("Alps/Audio/a.mp3"));
    const QString lastPart = QDir::cleanPath(PartFileNames(alps).Timeline);
    for (const QString& written : {media, lastPart}) {
        SCOPED_TRACE(written.toStdString());
        f.State.SetDocumentFileName(alps);
        TAnsweredMessages messages;
        {
            bool failing = false;
            TDiskSteps disk([&](const TDiskRequest& r) {
                if (r.Step == TDiskStep::Rename && QDir::cleanPath(r.Path) == written)
                    failing = true;
                return failing && r.Step == TDiskStep::Flush && QDir::cleanPath(r.Path) == folder ? EIO : 0;
            });
            EXPECT_FALSE(f.Doc.FileOpenExecute());
        }
        EXPECT_FALSE(f.State.DocumentOpen());
        EXPECT_TRUE(messages.All().contains(DiskErrorText(EIO))) << messages.All().toStdString();
        EXPECT_EQ(ReadBytes(alps), archive);
        EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), QStringList{"Alps.cvl"});
    }
}
