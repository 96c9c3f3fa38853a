// A show's files that are symbolic links (a show kept elsewhere and linked into the shows folder,
// a working file, the file managers' ".hidden") stay links through the document roads: the files
// they point at take what the roads write.

#include "KillInChild.h"
#include "ShowDocumentFixture.h"

#include "common/FullDisk.h"
#include "files/FilesAside.h"

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsLink(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The text a link holds, as written.
QByteArray LinkText(const QString& path)
{
    QByteArray text(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), text.data(), size_t(text.size()));
    return n < 0 ? QByteArray() : text.left(n);
}

void Link(const QString& text, const QString& link)
{
    ASSERT_EQ(::symlink(QFile::encodeName(text).constData(), QFile::encodeName(link).constData()), 0)
        << link.toStdString();
}

// The bytes of part i (0 description .. 3 timeline) in a container file.
QByteArray ContainerPart(const QString& container, int i)
{
    const QByteArray bytes = ReadBytes(container);
    const TContainerHeader header = ReadContainerHeader(bytes);
    qint64 at = ContainerHeaderSize;
    for (int k = 0; k < i; ++k)
        at += header.Lengths[size_t(k)];
    return bytes.mid(at, header.Lengths[size_t(i)]);
}

} // namespace

// The show "Alps.cvl" is a link to the user's file elsewhere: opening, saving a change and
// closing leave the link as it was, and the file it points at is the archive holding the change
// and the show's media. A bare container (a show of an older version) becomes an archive in the
// file it is, also on another disk.
TEST(ShowDocumentLinks, AShowThatIsALinkStaysOneAndItsFileHoldsTheSavedShow)
{
    struct Case {
        const char* Name;
        bool Archive;
        bool OtherDisk;  // the linked file lies on another disk than the link
        // Makes the link "Alps.cvl" in the shows folder to the file `real` in "store".
        std::function<void(const QString& shows, const QString& real)> MakeLink;
    };
    const Case cases[] = {
        {"absolute link to an archive", true, false,
         [](const QString& shows, const QString& real) { Link(real, shows + "Alps.cvl"); }},
        {"relative link to an archive", true, false,
         [](const QString& shows, const QString&) { Link("store/Alps.cvl", shows + "Alps.cvl"); }},
        {"chain of links to an archive", true, false,
         [](const QString& shows, const QString& real) {
             Link(real, shows + "store/middle.cvl");
             Link("store/middle.cvl", shows + "Alps.cvl");
         }},
        {"link to a bare container", false, false,
         [](const QString& shows, const QString& real) { Link(real, shows + "Alps.cvl"); }},
        {"link to a bare container on another disk", false, true,
         [](const QString& shows, const QString& real) { Link(real, shows + "Alps.cvl"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDocumentFixture f;
        const QString shows = f.Path(QString());
        const QString alps = f.Path("Alps.cvl");
        const QString real = f.Path("store/Alps.cvl");
        if (c.Archive)
            f.MakeArchive("Alps.cvl");
        else
            f.MakeBareContainer("Alps.cvl", "Beschreibung\n");
        ASSERT_TRUE(QDir().mkpath(shows + "store"));
        ASSERT_TRUE(QFile::rename(alps, real));
        c.MakeLink(shows, real);
        const QByteArray linkText = LinkText(alps);
        const QStringList storeBefore = TDocumentFixture::Listing(shows + "store");
        std::optional<TFullDisk> disk;
        if (c.OtherDisk) {
            disk.emplace(shows + "store");
            disk->OtherDisk(shows);
        }

        f.State.SetDocumentFileName(alps);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        f.SetSlotComment(QStringLiteral("neu"));
        ASSERT_TRUE(f.Doc.FileSaveExecute());
        f.Doc.FileCloseExecute();
        ASSERT_FALSE(f.State.DocumentOpen());

        EXPECT_TRUE(IsLink(alps)) << "the show's link was replaced by a file";
        EXPECT_EQ(LinkText(alps), linkText);
        EXPECT_TRUE(f.Files.IsShowArchive(real, false));
        EXPECT_EQ(TDocumentFixture::Listing(shows), (QStringList{"Alps.cvl", "Alps.cvl.bak", "store/"}));
        EXPECT_EQ(TDocumentFixture::Listing(shows + "store"), storeBefore) << "a file was left beside the show";

        f.State.SetDocumentFileName(alps);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.SlotComment(), "neu");
        EXPECT_EQ(QFileInfo::exists(f.Path("Alps/Audio/a.mp3")), c.Archive);
        f.Doc.FileCloseExecute();
        EXPECT_TRUE(IsLink(alps));
    }
}

// A working file and the file managers' list that the user has linked to files of their own:
// the save writes the linked part, the media folder's line comes and goes in the linked list,
// and the user's other lines stay.
TEST(ShowDocumentLinks, ALinkedWorkingFileAndALinkedHiddenListAreWrittenWhereTheyPoint)
{
    TDocumentFixture f;
    const QString shows = f.Path(QString());
    const QString alps = f.MakeArchive("Alps.cvl");
    ASSERT_TRUE(QDir().mkpath(shows + "store"));
    QFile::remove(shows + ".hidden");
    WriteBytes(shows + "store/hidden", "Privat\n");
    Link("store/hidden", shows + ".hidden");

    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_TRUE(IsLink(shows + ".hidden"));
    EXPECT_EQ(ReadBytes(shows + "store/hidden"), "Privat\nAlps\n");

    // The slot table's working file becomes a link to a file of the user's.
    const QString part = f.Files.SlideTableFileName;
    ASSERT_TRUE(QFile::rename(part, shows + "store/slots.tbl"));
    Link(shows + "store/slots.tbl", part);
    f.SetSlotComment(QStringLiteral("neu"));
    ASSERT_TRUE(f.Doc.FileSaveExecute());
    EXPECT_TRUE(IsLink(part));
    EXPECT_EQ(ReadBytes(shows + "store/slots.tbl"), ContainerPart(alps, 2))
        << "the linked part does not hold what was saved";

    f.Doc.FileCloseExecute();
    EXPECT_TRUE(IsLink(shows + ".hidden"));
    EXPECT_EQ(ReadBytes(shows + "store/hidden"), "Privat\n");
    // A linked list that holds nothing else is left empty, not unlinked with the line in it.
    WriteBytes(shows + "store/hidden", "");
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.SlotComment(), "neu");
    EXPECT_EQ(ReadBytes(shows + "store/hidden"), "Alps\n");
    f.Doc.FileCloseExecute();
    EXPECT_TRUE(IsLink(shows + ".hidden"));
    EXPECT_EQ(ReadBytes(shows + "store/hidden"), "");
}

// "Speichern unter" onto a name that is a link writes through it, as a plain save does: the link
// stays and the file it points at holds the show. A save that fails there (a full disk where the
// link points, a link to a stick that is not there, a link in a circle) leaves the link and the
// file it points at as they were; the circle is told in words.
TEST(ShowDocumentLinks, SaveAsOntoALinkWritesThroughItAndAFailedOneLeavesTheLink)
{
    struct Case {
        const char* Name;
        std::function<void(TDocumentFixture& f, const QString& link)> MakeLink;
        bool Saved;
        const char* Told;  // part of the error told, for a save that fails
    };
    const Case cases[] = {
        {"link to the user's file", [](TDocumentFixture& f, const QString& link) { Link(f.Path("store/x.cvl"), link); },
         true, ""},
        {"link to a file on a full disk",
         [](TDocumentFixture& f, const QString& link) { Link(f.Path("store/x.cvl"), link); }, false,
         "nicht genügend Speicherplatz"},
        {"link to a stick that is not there",
         [](TDocumentFixture& f, const QString& link) { Link(f.Root + "Stick/x.cvl", link); }, false, "x.cvl"},
        {"link in a circle",
         [](TDocumentFixture& f, const QString& link) {
             Link(f.Path("y.cvl"), link);
             Link(link, f.Path("y.cvl"));
         },
         false, "Verknüpfung"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDocumentFixture f;
        f.State.SetDocumentFileName(f.MakeArchive("Alps.cvl"));
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        f.SetSlotComment(QStringLiteral("neu"));
        WriteBytes(f.Path("store/x.cvl"), "die Datei des Benutzers");
        const QString link = f.Path("x.cvl");
        c.MakeLink(f, link);
        const QByteArray linkText = LinkText(link);
        const auto store = TDocumentFixture::Tree(f.Path("store"));

        TAnsweredMessages messages;
        messages.YesTo = {QStringLiteral("Sollen sie ersetzt werden?")};
        f.SaveAnswers = {link};
        bool saved = false;
        {
            std::optional<TFullDisk> disk;
            if (QString(c.Name).contains("full disk"))
                disk.emplace(f.Path("store"), 1);
            saved = f.Doc.FileSaveAsExecute();
        }
        EXPECT_EQ(saved, c.Saved) << messages.All().toStdString();
        EXPECT_TRUE(IsLink(link)) << "the user's link was replaced or deleted";
        EXPECT_EQ(LinkText(link), linkText);
        EXPECT_FALSE(messages.All().contains("Systemfehler")) << messages.All().toStdString();
        if (!c.Saved) {
            EXPECT_TRUE(messages.All().contains(c.Told)) << messages.All().toStdString();
            EXPECT_EQ(TDocumentFixture::Tree(f.Path("store")), store);
            EXPECT_EQ(f.State.DocumentFileName(), f.Path("Alps.cvl"));
            f.Doc.FileCloseExecute();
            continue;
        }
        f.Doc.FileCloseExecute();
        EXPECT_TRUE(IsLink(link));
        EXPECT_TRUE(f.Files.IsShowArchive(f.Path("store/x.cvl"), false));
        EXPECT_EQ(TDocumentFixture::Listing(f.Path("store")), QStringList{"x.cvl"}) << "a file was left beside it";
        f.State.SetDocumentFileName(link);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.SlotComment(), "neu");
        EXPECT_EQ(ReadBytes(f.Path("x/Audio/a.mp3")), TDocumentFixture::AudioCopy());
        f.Doc.FileCloseExecute();
        EXPECT_TRUE(IsLink(link));
    }
}

// "Speichern unter" onto a relative link whose target lies beside the link's folder
// ("ziel.cvl -> ../real/echt.cvl"): the record of the save names the file the link points at as
// the disk finds it, so a save that fails on a full disk, and one killed on its way followed by
// the next start, leave echt.cvl whole in real/ and the link as it was; nothing stays hidden.
TEST(ShowDocumentLinks, SaveAsOntoARelativeLinkLeavesItsFileWholeAfterAFailureOrAKill)
{
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed, then started again" : "a full disk where the link points");
        TDocumentFixture f;
        const QString journal = f.Root + QStringLiteral("Journal/");
        TFilesAside::SetRecordFolder(journal);
        f.State.SetDocumentFileName(f.MakeArchive("Alps.cvl"));
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        f.SetSlotComment(QStringLiteral("neu"));
        const QString real = f.Root + QStringLiteral("real/");
        WriteBytes(real + "echt.cvl", "die Show, auf die der Link zeigt");
        const QString link = f.Path("ziel.cvl");
        Link(QStringLiteral("../real/echt.cvl"), link);
        const auto store = TDocumentFixture::Tree(real);
        f.SaveAnswers = {link};
        if (killed) {
            const bool wasKilled = KillWhenReached([&](const std::function<void()>& reached) {
                TAnsweredMessages messages;
                messages.YesTo = {QStringLiteral("Sollen sie ersetzt werden?")};
                // Killed at the first byte written where the link points: the file it pointed at
                // lies aside by then.
                SetDiskAnswer([&](const TDiskRequest& r) {
                    if (r.Step == TDiskStep::Write && r.Path.startsWith(real))
                        reached();
                    return r.Step == TDiskStep::Flush ? DiskStepPassed : 0;
                });
                f.Doc.FileSaveAsExecute();
            });
            ASSERT_TRUE(wasKilled);
            ScriptedDialogs dialogs;
            TFilesAside::PutBackLeftovers();
            EXPECT_TRUE(dialogs.Shown().empty());
        } else {
            TAnsweredMessages messages;
            messages.YesTo = {QStringLiteral("Sollen sie ersetzt werden?")};
            TFullDisk disk(real, 1);
            EXPECT_FALSE(f.Doc.FileSaveAsExecute());
            EXPECT_TRUE(messages.All().contains(DiskErrorText(ENOSPC))) << messages.All().toStdString();
        }
        EXPECT_EQ(TDocumentFixture::Tree(real), store);
        EXPECT_EQ(LinkText(link), "../real/echt.cvl");
        EXPECT_TRUE(QDir(f.Path(QString())).entryList({".carvelin-aside-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
        EXPECT_TRUE(QDir(real).entryList({".carvelin-aside-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
        EXPECT_TRUE(QDir(journal).entryList({"FilesAside-*"}, QDir::Files).isEmpty());
        if (!killed) {
            TAnsweredMessages messages;
            f.Doc.FileCloseExecute();
        }
        TFilesAside::SetRecordFolder(QString());
    }
}
