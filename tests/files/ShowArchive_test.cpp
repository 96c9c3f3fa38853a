// The show archive: content, update packing, renaming, the archive test and hostile archives.

#include "ShowFilesFixture.h"
#include "ZipFixtures.h"

#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "files/ShowNames.h"

#include <QDirIterator>
#include <QThread>

#include <sys/stat.h>
#include <zip.h>

namespace {

// Members are initialised in the order they are declared: the folder needs root, the document's
// name needs the folder, and the files object takes the tables and the state. Moving one above
// what it uses would read an object that is not built yet.
struct TArchiveDoc {
    QTemporaryDir root;
    // The shows lie one level below the temporary folder, so a test can also see what an unpacking
    // writes beside them.
    QString folder = root.filePath(QStringLiteral("Shows"));
    TShowFixture show;
    TNamedDocument state{folder + QStringLiteral("/Alps.cvl")};
    TShowFiles files{show.Tables, state};
    TTestFilesView view;
    // A second name for the view's own flag: setting it changes what the files object learns from
    // its view at the next packing.
    bool& exclude = view.Exclude;
    TArchiveDoc()
    {
        QDir().mkpath(folder);
        view.Hide = false;
        files.View.Set(&view);
    }
    const QString& Document() const { return state.DocumentFileName(); }
};

} // namespace

// The list of entries must match exactly, so a folder entry or the file whose name starts with a
// dot would fail the test. The file specs name the media folder relative to the document's folder,
// which keeps absolute paths out of the archive.
TEST(ShowArchive, APackedShowHoldsTheContainerAndItsAudioOnly)
{
    TArchiveDoc d;
    WriteBytes(d.Document(), "container");
    d.files.CreateMediaDirs(d.Document());
    WriteBytes(d.folder + "/Alps/Audio/1234.mp3", "audio one");
    WriteBytes(d.folder + "/Alps/Audio/1235.mp3", "audio two");
    WriteBytes(d.folder + "/Alps/Audio/.hiddenfile", "not packed");
    ASSERT_TRUE(d.files.PackDocument(d.Document(), false));
    EXPECT_EQ(d.files.FSpecArgs, QStringList({"Alps.cvl", "Alps/Audio/*.*"}));
    EXPECT_EQ(ZipEntryNames(d.Document() + ".zip"),
              QStringList({"Alps.cvl", "Alps/Audio/1234.mp3", "Alps/Audio/1235.mp3"}));
    EXPECT_TRUE(d.files.IsShowArchive(d.Document() + ".zip", false));
    EXPECT_EQ(d.files.AudioDir, d.folder + "/Alps/Audio");
}

TEST(ShowArchive, PackingAgainRemovesStaleEntriesAndSkipsUnchangedFiles)
{
    TArchiveDoc d;
    WriteBytes(d.Document(), "container");
    d.files.CreateMediaDirs(d.Document());
    WriteBytes(d.folder + "/Alps/Audio/1234.mp3", "audio one");
    WriteBytes(d.folder + "/Alps/Audio/1235.mp3", "audio two");
    WriteBytes(d.folder + "/Alps/Pictures/p1.jpg", "picture");
    ASSERT_TRUE(d.files.PackDocument(d.Document(), false));
    // Four entries: the container, two audio files and one picture.
    EXPECT_EQ(d.files.LastPack.Added, 4);

    QFile::remove(d.folder + "/Alps/Audio/1235.mp3");
    ASSERT_TRUE(d.files.PackDocument(d.Document(), false));
    // The archive is updated in place of being built anew: the entry whose file is gone is
    // deleted, and the three unchanged files are neither added nor replaced.
    EXPECT_EQ(d.files.LastPack.Deleted, 1);
    EXPECT_EQ(d.files.LastPack.Added + d.files.LastPack.Replaced, 0);
    EXPECT_EQ(ZipEntryNames(d.Document() + ".zip"),
              QStringList({"Alps.cvl", "Alps/Audio/1234.mp3", "Alps/Pictures/p1.jpg"}));

    // A file changed later is replaced.
    QFile f(d.Document());
    // ReadWrite opens the file without truncating it, and setFileTime needs an open file. The
    // content stays the same, so the newer time alone must cause the replacement. A full minute is
    // well above the two-second steps of the times in a zip file.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    ASSERT_TRUE(d.files.PackDocument(d.Document(), false));
    EXPECT_EQ(d.files.LastPack.Replaced, 1);

    // Media excluded: only the container stays.
    d.exclude = true;
    // Leaving media out also removes the media entries that an earlier packing put into the
    // archive.
    ASSERT_TRUE(d.files.PackDocument(d.Document(), false));
    EXPECT_EQ(ZipEntryNames(d.Document() + ".zip"), QStringList({"Alps.cvl"}));
    d.exclude = false;
    ASSERT_TRUE(d.files.PackDocument(d.Document(), true));
    // The container, one audio file and one picture are back, as the files on disk were never
    // touched.
    EXPECT_EQ(ZipEntryNames(d.Document() + ".zip").size(), 3);
}

TEST(ShowArchive, PackingASecondDocumentTestsItsOwnMediaFolders)
{
    TArchiveDoc d;
    WriteBytes(d.Document(), "alps");
    d.files.CreateMediaDirs(d.Document());
    WriteBytes(d.folder + "/Alps/Audio/a.mp3", "a");
    ASSERT_TRUE(d.files.PackDocument(d.Document(), false));
    const QString berg = d.folder + "/Berg.cvl";
    WriteBytes(berg, "berg");
    // The same files object packs a second show that has no media folder. If it kept the result
    // found for Alps, the specs or entries for Berg would be wrong.
    ASSERT_TRUE(d.files.PackDocument(berg, false));
    EXPECT_EQ(ZipEntryNames(berg + ".zip"), QStringList({"Berg.cvl"}));
}

TEST(ShowArchive, AShowRenamedOnDiskUnpacksUnderItsNewName)
{
    TArchiveDoc d;
    const QString archive = d.folder + "/Alps.cvl.zip";  // was Berg.cvl
    // The entries still carry the old show name, and one uses backslashes. Both the name and the
    // separator have to be converted for the files to land in Alps/Audio and Alps/Pictures.
    WriteZip(archive, {{"Berg.cvl", "container"}, {"Berg\\Audio\\1234.mp3", "old writer"}, {"Berg/Pictures/p.jpg", "pic"}});
    const QByteArray before = ReadBytes(archive);

    ASSERT_TRUE(d.files.UnpackDocument(archive));
    EXPECT_EQ(ReadBytes(d.folder + "/Alps.cvl"), "container");
    EXPECT_EQ(ReadBytes(d.folder + "/Alps/Audio/1234.mp3"), "old writer");
    EXPECT_EQ(ReadBytes(d.folder + "/Alps/Pictures/p.jpg"), "pic");
    EXPECT_FALSE(QFileInfo::exists(d.folder + "/Berg"));
    // The names are taken at unpacking; the archive keeps its own.
    EXPECT_EQ(ReadBytes(archive), before);
}

// Which entries are the show's and where they go, by the archive file's name: the show name is
// the file's name less ".zip" and its last ".cvl", the container the entry without a folder that
// ends in ".cvl".
TEST(ShowArchive, TheShowsEntriesAndTheirNamesFollowTheArchiveFile)
{
    using TTargets = std::map<QString, QString>;
    // Cutting at the last ".cvl" matters for names that contain it twice: "b.cvl2.cvl.zip" is the
    // show b.cvl2, so b.cvl.cvl is refused. With Berg.cvl and Tal.cvl in Alps.cvl.zip the first
    // container wins, its media move from Berg/ to Alps/, and Tal's entries are refused. The
    // folder entries of the show itself appear in neither list.
    const struct {
        const char* archive;
        std::vector<const char*> entries;
        TTargets targets;  // entry -> path unpacked to
        QStringList refused;
    } cases[] = {
        {"a.cvl.x.cvl.zip", {"a.cvl.x.cvl", "a.cvl.x/Audio/a.mp3"},
         {{"a.cvl.x.cvl", "a.cvl.x.cvl"}, {"a.cvl.x/Audio/a.mp3", "a.cvl.x/Audio/a.mp3"}}, {}},
        {"x.cvl.cvl.zip", {"x.cvl.cvl", "x.cvl/Pictures/p.jpg", "x.cvl/", "x.cvl/Pictures/"},
         {{"x.cvl.cvl", "x.cvl.cvl"}, {"x.cvl/Pictures/p.jpg", "x.cvl/Pictures/p.jpg"}}, {}},
        {"b.cvl2.cvl.zip", {"b.cvl2.cvl", "b.cvl.cvl"}, {{"b.cvl2.cvl", "b.cvl2.cvl"}}, {"b.cvl.cvl"}},
        // Several containers: the one named after the archive, else the first.
        {"Alps.cvl.zip", {"Berg.cvl", "Alps.cvl"}, {{"Alps.cvl", "Alps.cvl"}}, {"Berg.cvl"}},
        {"Alps.cvl.zip", {"Berg.cvl", "Tal.cvl", "Berg/Audio/a.mp3", "Tal/Audio/b.mp3"},
         {{"Berg.cvl", "Alps.cvl"}, {"Berg/Audio/a.mp3", "Alps/Audio/a.mp3"}}, {"Tal.cvl", "Tal/Audio/b.mp3"}},
        {"Pack.zip", {"Pack.cvl"}, {{"Pack.cvl", "Pack.cvl"}}, {}},
        // An archive whose entries an earlier version renamed after the text before the first
        // ".cvl": its media under either name are the show's.
        {"c.cvlshow.cvl.zip", {"c.cvl", "c.cvlshow/Audio/a.mp3", "c/Pictures/p.jpg"},
         {{"c.cvl", "c.cvlshow.cvl"}, {"c.cvlshow/Audio/a.mp3", "c.cvlshow/Audio/a.mp3"},
          {"c/Pictures/p.jpg", "c.cvlshow/Pictures/p.jpg"}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        std::vector<TZipEntry> entries;
        for (const char* name : c.entries) {
            TZipEntry e;
            // The index has to be the position in the list, because the targets come back keyed by
            // it and are looked up in the same list below.
            e.Index = qint64(entries.size());
            e.Name = QString::fromUtf8(name);
            e.IsDir = e.Name.endsWith(u'/');
            entries.push_back(e);
        }
        // The entries are made by hand and no archive is opened; the path only supplies the name
        // that the show name is derived from.
        const TShowArchiveEntries show =
            ShowArchiveEntries(entries, ArchiveDocumentPath("/shows/" + QString::fromUtf8(c.archive)));
        TTargets targets;
        for (const auto& [index, target] : show.Targets)
            targets[entries[size_t(index)].Name] = target;
        EXPECT_EQ(targets, c.targets);
        QStringList refused;
        for (const QString& r : show.Refused) {
            EXPECT_TRUE(r.endsWith(": " + NotOfTheShowText)) << r.toStdString();
            // A refusal reads "name: reason", so the part before the first ": " is the entry's
            // name.
            refused << r.section(": ", 0, 0);
        }
        EXPECT_EQ(refused, c.refused);
    }
}

// Only the show's own files are written: a show beside the archive whose name the archive's
// starts with, its media folder and every entry outside the show stay untouched, and each
// refused entry is listed with its reason.
TEST(ShowArchive, OnlyTheShowsOwnFilesAreWrittenAndTheRestIsListed)
{
    TArchiveDoc d;
    // The show is a.cvl.x. Its name begins with the name of the neighbouring document a.cvl, so a
    // name cut at the first ".cvl" would hit the other show's files.
    const QString archive = d.folder + "/a.cvl.x.cvl.zip";
    WriteBytes(d.folder + "/a.cvl", "other show");
    WriteBytes(d.folder + "/a/Audio/x.mp3", "other show's audio");
    WriteBytes(d.folder + "/readme.txt", "mine");
    // An older file of the same show is meant to be overwritten; the check further down expects
    // the archive's content here.
    WriteBytes(d.folder + "/a.cvl.x/Audio/a.mp3", "own, older");
    // Besides the three files of the show there is one entry for each way of not belonging:
    // another show, a loose file, a folder below Audio, a folder that holds no media, a path
    // upwards and an absolute path.
    WriteZip(archive, {{"a.cvl.x/", ""},
                       {"a.cvl.x/Audio/", ""},
                       {"a.cvl.x.cvl", "container"},
                       {"a.cvl.x/Audio/a.mp3", "audio"},
                       {"a.cvl.x/Pictures/p.jpg", "pic"},
                       {"a.cvl", "evil"},
                       {"a/Audio/x.mp3", "evil"},
                       {"readme.txt", "evil"},
                       {"a.cvl.x/Audio/sub/y.mp3", "evil"},
                       {"a.cvl.x/Other/z", "evil"},
                       {"Other/", ""},
                       {"../x", "evil"},
                       {"/carvelin-abs-test", "evil"}});
    const QByteArray before = ReadBytes(archive);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Abgewiesene Einträge:");
    ASSERT_TRUE(d.files.UnpackDocument(archive));
    EXPECT_EQ(dialogs.Pending(), 0);
    // Only files count. The entries a.cvl.x/ and a.cvl.x/Audio/ are neither extracted nor refused,
    // while Other/ is refused because it lies outside the show.
    EXPECT_EQ(d.files.LastUnpack.Extracted, 3);
    // The refusals keep the order of the archive. Paths that leave the folder get their own
    // reasons, so those come ahead of the test for belonging to the show.
    const QStringList refused = {"a.cvl: " + NotOfTheShowText,
                                 "a/Audio/x.mp3: " + NotOfTheShowText,
                                 "readme.txt: " + NotOfTheShowText,
                                 "a.cvl.x/Audio/sub/y.mp3: " + NotOfTheShowText,
                                 "a.cvl.x/Other/z: " + NotOfTheShowText,
                                 "Other/: " + NotOfTheShowText,
                                 "../x: Pfad außerhalb des Ordners",
                                 "/carvelin-abs-test: absoluter Pfad"};
    EXPECT_EQ(d.files.LastUnpack.Refused, refused);
    ASSERT_FALSE(dialogs.Shown().empty());
    // The message must list the same refusals, one on each line, with nothing after them.
    EXPECT_TRUE(dialogs.Shown().back().Text.endsWith("Abgewiesene Einträge:\n" + refused.join(u'\n')))
        << dialogs.Shown().back().Text.toStdString();

    EXPECT_EQ(ReadBytes(d.folder + "/a.cvl"), "other show");
    EXPECT_EQ(ReadBytes(d.folder + "/a/Audio/x.mp3"), "other show's audio");
    EXPECT_EQ(ReadBytes(d.folder + "/readme.txt"), "mine");
    EXPECT_EQ(ReadBytes(d.folder + "/a.cvl.x.cvl"), "container");
    EXPECT_EQ(ReadBytes(d.folder + "/a.cvl.x/Audio/a.mp3"), "audio");
    EXPECT_EQ(ReadBytes(d.folder + "/a.cvl.x/Pictures/p.jpg"), "pic");
    // The full tree also shows that no empty folder was left behind for a refused entry, such as
    // Other or a.cvl.x/Audio/sub.
    EXPECT_EQ(Tree(d.folder), QStringList({"a", "a.cvl", "a.cvl.x", "a.cvl.x.cvl", "a.cvl.x.cvl.zip", "a.cvl.x/Audio",
                                           "a.cvl.x/Audio/a.mp3", "a.cvl.x/Pictures", "a.cvl.x/Pictures/p.jpg",
                                           "a/Audio", "a/Audio/x.mp3", "readme.txt"}));
    // Seen from the shows folder, "../x" would end up here.
    EXPECT_FALSE(QFileInfo::exists(d.root.filePath("x")));
    EXPECT_EQ(ReadBytes(archive), before);
}

TEST(ShowArchive, OnlyACompleteZipWithAContainerIsAShowArchive)
{
    TArchiveDoc d;
    const QString good = d.folder + "/good.zip";
    WriteZip(good, {{"Alps.cvl", "container"}});
    const QByteArray bytes = ReadBytes(good);
    // Each of these three spoils the layout in another way: bytes before the first entry, bytes
    // after the end record, and an end record cut short. That record takes at least 22 bytes, so
    // removing 10 always damages it.
    WriteBytes(d.folder + "/mz.zip", "MZ" + bytes);
    WriteBytes(d.folder + "/appended.zip", bytes + "trailing");
    WriteBytes(d.folder + "/short.zip", bytes.left(bytes.size() - 10));
    WriteZip(d.folder + "/other.zip", {{"readme.txt", "x"}});

    // The second argument asks for a message on failure. No dialog is scripted yet, as a good
    // archive must not raise one.
    EXPECT_TRUE(d.files.IsShowArchive(good, true));
    ScriptedDialogs dialogs;
    for (const char* name : {"/mz.zip", "/appended.zip", "/short.zip", "/missing.zip"}) {
        // The first call is the silent one, so no answer is queued until after it.
        EXPECT_FALSE(d.files.IsShowArchive(d.folder + name, false)) << name;
        dialogs.Answer(mrOk, "ist keine gültige Zip-Datei!");
        EXPECT_FALSE(d.files.IsShowArchive(d.folder + name, true)) << name;
    }
    dialogs.Answer(mrOk, "enthält keine gültige *.cvl-Datei!");
    // This is a valid zip without a container, hence the other message.
    EXPECT_FALSE(d.files.IsShowArchive(d.folder + "/other.zip", true));
}

TEST(ShowArchive, HostileArchivesWriteNothingOutsideTheFolder)
{
    for (const THostileArchive& c : HostileArchives()) {
        SCOPED_TRACE(c.what);
        TArchiveDoc d;
        // The name of this neighbour begins with the name of the shows folder. A test that merely
        // compared the start of the paths would take it for a part of that folder.
        QDir().mkpath(d.root.filePath("Shows-evil"));
        const QString archive = d.folder + "/Alps.cvl.zip";
        WriteHostileArchive(archive, c);
        // Taken once the archive is written and before it is unpacked, so whatever is new
        // afterwards comes from the unpacking.
        const QStringList outside = Tree(d.root.path());
        ScriptedDialogs dialogs;
        // An error when the archive is refused whole, else the note on the refused entries.
        dialogs.Answer(mrOk, "Alps.cvl.zip");
        d.files.UnpackDocument(archive);
        const bool wholeRefused = !d.files.LastUnpack.Error.isEmpty();
        // Each case has to be noticed, either as a whole or by its entries; unpacking it without a
        // word fails the test.
        EXPECT_TRUE(wholeRefused || !d.files.LastUnpack.Refused.isEmpty());
        EXPECT_TRUE(Tree(d.root.filePath("Shows-evil")).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(d.root.filePath("x")));
        EXPECT_FALSE(QFileInfo::exists("/tmp/carvelin-abs-test"));
        // The slash in "Shows/" is needed, or files in Shows-evil would pass as well. What existed
        // before the unpacking is allowed.
        for (const QString& f : Tree(d.root.path()))
            EXPECT_TRUE(f.startsWith("Shows/") || outside.contains(f)) << f.toStdString();
        if (!wholeRefused) {
            EXPECT_EQ(ReadBytes(d.folder + "/Alps.cvl"), "c");  // the harmless entries are there
        }
    }
}

TEST(ShowArchive, ASymlinkedFolderOnDiskIsNotFollowed)
{
    TArchiveDoc d;
    const QString evil = d.root.filePath("Shows-evil");
    QDir().mkpath(evil);
    // The show's media folder is a link that leads out of the shows folder. The entry's name is
    // harmless, so it can only be refused by looking at what is on disk.
    ASSERT_TRUE(QFile::link(evil, d.folder + "/Alps"));
    const QString archive = d.folder + "/Alps.cvl.zip";
    WriteZip(archive, {{"Alps.cvl", "c"}, {"Alps/Audio/x.mp3", "evil"}});
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Alps/Audio/x.mp3");
    d.files.UnpackDocument(archive);
    EXPECT_FALSE(QFileInfo::exists(evil + "/Audio/x.mp3"));
    // One refused entry does not stop the others: the container is still unpacked.
    EXPECT_EQ(ReadBytes(d.folder + "/Alps.cvl"), "c");
}

TEST(ShowArchive, TooManyEntriesAreRefusedBeforeAnythingIsWritten)
{
    TArchiveDoc d;
    const QString archive = d.folder + "/Alps.cvl.zip";
    // One entry more than the limit allows, all of them the show's media but the last.
    QList<QByteArray> names;
    // The loop makes exactly MaxEntries names, and the container added after it goes one over the
    // limit.
    for (qint64 i = 0; i < d.files.ArchiveLimits.MaxEntries; ++i)
        names << "Alps/Audio/" + QByteArray::number(i);
    names << "Berg.cvl";
    // The end record of a plain zip counts its entries in 16 bits, so 0xFFFF is the most that the
    // count can hold.
    ASSERT_LE(names.size(), 0xFFFF);
    WriteBytes(archive, EmptyEntriesZip(names));
    // Makes sure the archive itself can be read, so that the refusal below comes from the number
    // of entries and not from a broken file.
    ASSERT_EQ(ZipEntryNames(archive).size(), names.size());
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "zu viele Einträge");
    EXPECT_FALSE(d.files.UnpackDocument(archive));
    // The container would be unpacked as Alps.cvl; its absence shows that the count is tested
    // before the first file is written.
    EXPECT_EQ(Tree(d.folder), QStringList({"Alps.cvl.zip"}));
    EXPECT_EQ(ZipEntryNames(archive).last(), "Berg.cvl");  // not even renamed
}

TEST(ShowArchive, EntryRefusalsByName)
{
    // What counts is whether the path leaves the folder: "a/../../x" goes down one level and up
    // two, so it is refused. In "x..y" the dots are part of a name and "a/./b" stays inside. An
    // empty name and a drive letter are refused too.
    const struct {
        const char* name;
        bool refused;
    } cases[] = {{"Alps.cvl", false}, {"Alps/Audio/1.mp3", false}, {"a/./b", false}, {"..", true},
                 {"../x", true},      {"/abs", true},             {"C:/x", true},    {"a/../../x", true},
                 {"", true},          {"x..y", false}};
    for (const auto& c : cases) {
        TZipEntry e;
        e.Name = QString::fromLatin1(c.name);
        // ZipEntryRefusal returns the reason as text, and an empty text means the name is
        // accepted. That says nothing about belonging to a show, which ShowArchiveEntries decides.
        EXPECT_EQ(!ZipEntryRefusal(e).isEmpty(), c.refused) << c.name;
    }
}
