// The show archive: content, update packing, renaming, the archive test and hostile archives.

#include "ShowFilesFixture.h"
#include "ZipFixtures.h"

#include "common/DialogScript.h"
#include "common/ShowFixture.h"

#include <QDirIterator>
#include <QThread>

#include <sys/stat.h>
#include <zip.h>

namespace {

struct TArchiveDoc {
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("Shows"));
    TShowFixture show;
    TNamedDocument state{folder + QStringLiteral("/Alps.cvl")};
    TShowFiles files{show.Tables, state};
    TTestFilesView view;
    bool& exclude = view.Exclude;
    TArchiveDoc()
    {
        QDir().mkpath(folder);
        view.Hide = false;
        files.View.Set(&view);
    }
    const QString& Document() const { return state.DocumentFileName(); }
};

QStringList EntryNames(const QString& archive)
{
    QStringList names;
    if (const auto entries = ListZipEntries(archive))
        for (const TZipEntry& e : *entries)
            names << e.Name;
    return names;
}

} // namespace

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
    EXPECT_EQ(EntryNames(d.Document() + ".zip"),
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
    EXPECT_EQ(d.files.LastPack.Added, 4);

    QFile::remove(d.folder + "/Alps/Audio/1235.mp3");
    ASSERT_TRUE(d.files.PackDocument(d.Document(), false));
    EXPECT_EQ(d.files.LastPack.Deleted, 1);
    EXPECT_EQ(d.files.LastPack.Added + d.files.LastPack.Replaced, 0);
    EXPECT_EQ(EntryNames(d.Document() + ".zip"),
              QStringList({"Alps.cvl", "Alps/Audio/1234.mp3", "Alps/Pictures/p1.jpg"}));

    // A file changed later is replaced.
    QFile f(d.Document());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    ASSERT_TRUE(d.files.PackDocument(d.Document(), false));
    EXPECT_EQ(d.files.LastPack.Replaced, 1);

    // Media excluded: only the container stays.
    d.exclude = true;
    ASSERT_TRUE(d.files.PackDocument(d.Document(), false));
    EXPECT_EQ(EntryNames(d.Document() + ".zip"), QStringList({"Alps.cvl"}));
    d.exclude = false;
    ASSERT_TRUE(d.files.PackDocument(d.Document(), true));
    EXPECT_EQ(EntryNames(d.Document() + ".zip").size(), 3);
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
    ASSERT_TRUE(d.files.PackDocument(berg, false));
    EXPECT_EQ(EntryNames(berg + ".zip"), QStringList({"Berg.cvl"}));
}

TEST(ShowArchive, AShowRenamedOnDiskUnpacksUnderItsNewName)
{
    TArchiveDoc d;
    const QString archive = d.folder + "/Alps.cvl.zip";  // was Berg.cvl
    WriteZip(archive, {{"Berg.cvl", "container"}, {"Berg\\Audio\\1234.mp3", "old writer"}, {"Berg/Pictures/p.jpg", "pic"}});
    const Vector<ZipRenameRec> renames = ArchiveRenames(EntryNames(archive), archive);
    ASSERT_EQ(renames.Count(), 3);
    EXPECT_EQ(renames[0].Dest, "Alps.cvl");
    EXPECT_EQ(renames[1].Dest, "Alps/Audio/1234.mp3");

    ASSERT_TRUE(d.files.UnpackDocument(archive));
    EXPECT_EQ(ReadBytes(d.folder + "/Alps.cvl"), "container");
    EXPECT_EQ(ReadBytes(d.folder + "/Alps/Audio/1234.mp3"), "old writer");
    EXPECT_EQ(ReadBytes(d.folder + "/Alps/Pictures/p.jpg"), "pic");
    EXPECT_FALSE(QFileInfo::exists(d.folder + "/Berg"));

    // Already named after the archive: nothing to rename.
    const Vector<ZipRenameRec> none = ArchiveRenames(EntryNames(archive), archive);
    for (int i = 0; i < none.Count(); ++i)
        EXPECT_TRUE(none[i].Dest.isEmpty());
}

TEST(ShowArchive, OnlyACompleteZipWithAContainerIsAShowArchive)
{
    TArchiveDoc d;
    const QString good = d.folder + "/good.zip";
    WriteZip(good, {{"Alps.cvl", "container"}});
    const QByteArray bytes = ReadBytes(good);
    WriteBytes(d.folder + "/mz.zip", "MZ" + bytes);
    WriteBytes(d.folder + "/appended.zip", bytes + "trailing");
    WriteBytes(d.folder + "/short.zip", bytes.left(bytes.size() - 10));
    WriteZip(d.folder + "/other.zip", {{"readme.txt", "x"}});

    EXPECT_TRUE(d.files.IsShowArchive(good, true));
    ScriptedDialogs dialogs;
    for (const char* name : {"/mz.zip", "/appended.zip", "/short.zip", "/missing.zip"}) {
        EXPECT_FALSE(d.files.IsShowArchive(d.folder + name, false)) << name;
        dialogs.Answer(mrOk, "ist keine gültige Zip-Datei!");
        EXPECT_FALSE(d.files.IsShowArchive(d.folder + name, true)) << name;
    }
    dialogs.Answer(mrOk, "enthält keine gültige *.cvl-Datei!");
    EXPECT_FALSE(d.files.IsShowArchive(d.folder + "/other.zip", true));
}

TEST(ShowArchive, HostileArchivesWriteNothingOutsideTheFolder)
{
    for (const THostileArchive& c : HostileArchives()) {
        SCOPED_TRACE(c.what);
        TArchiveDoc d;
        QDir().mkpath(d.root.filePath("Shows-evil"));
        const QString archive = d.folder + "/Alps.cvl.zip";
        WriteHostileArchive(archive, c);
        const QStringList outside = Tree(d.root.path());
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "wurde nicht vollständig entpackt!");
        d.files.UnpackDocument(archive);
        const bool wholeRefused = !d.files.LastUnpack.Error.isEmpty();
        EXPECT_TRUE(wholeRefused || !d.files.LastUnpack.Refused.isEmpty());
        EXPECT_TRUE(Tree(d.root.filePath("Shows-evil")).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(d.root.filePath("x")));
        EXPECT_FALSE(QFileInfo::exists("/tmp/carvelin-abs-test"));
        for (const QString& f : Tree(d.root.path()))
            EXPECT_TRUE(f.startsWith("Shows/") || outside.contains(f)) << f.toStdString();
        if (!wholeRefused)
            EXPECT_EQ(ReadBytes(d.folder + "/Alps.cvl"), "c");  // the harmless entries are there
    }
}

TEST(ShowArchive, ASymlinkedFolderOnDiskIsNotFollowed)
{
    TArchiveDoc d;
    const QString evil = d.root.filePath("Shows-evil");
    QDir().mkpath(evil);
    ASSERT_TRUE(QFile::link(evil, d.folder + "/Alps"));
    const QString archive = d.folder + "/Alps.cvl.zip";
    WriteZip(archive, {{"Alps.cvl", "c"}, {"Alps/Audio/x.mp3", "evil"}});
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Alps/Audio/x.mp3");
    d.files.UnpackDocument(archive);
    EXPECT_FALSE(QFileInfo::exists(evil + "/Audio/x.mp3"));
    EXPECT_EQ(ReadBytes(d.folder + "/Alps.cvl"), "c");
}

TEST(ShowArchive, TooManyEntriesAreRefusedBeforeAnythingIsWritten)
{
    TArchiveDoc d;
    const QString archive = d.folder + "/Alps.cvl.zip";
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 100000; ++i) {
        zip_source_t* src = zip_source_buffer(z, "", 0, 0);
        const QByteArray name = "Alps/Audio/" + QByteArray::number(i);
        zip_file_add(z, name.constData(), src, 0);
    }
    zip_file_add(z, "Berg.cvl", zip_source_buffer(z, "c", 1, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "zu viele Einträge");
    EXPECT_FALSE(d.files.UnpackDocument(archive));
    EXPECT_EQ(Tree(d.folder), QStringList({"Alps.cvl.zip"}));
    EXPECT_EQ(EntryNames(archive).last(), "Berg.cvl");  // not even renamed
}

TEST(ShowArchive, EntryRefusalsByName)
{
    const struct {
        const char* name;
        bool refused;
    } cases[] = {{"Alps.cvl", false}, {"Alps/Audio/1.mp3", false}, {"a/./b", false}, {"..", true},
                 {"../x", true},      {"/abs", true},             {"C:/x", true},    {"a/../../x", true},
                 {"", true},          {"x..y", false}};
    for (const auto& c : cases) {
        TZipEntry e;
        e.Name = QString::fromLatin1(c.name);
        EXPECT_EQ(!ZipEntryRefusal(e).isEmpty(), c.refused) << c.name;
    }
}
