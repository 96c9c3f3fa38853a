// The disk layer: a file replaced only by a whole new one, and the reason of a failure.

#include "app/DiskAnswer.h"
#include "app/FileWrite.h"

#include "common/FilePermissions.h"
#include "common/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList Names(const QString& folder)
{
    // Links to nothing too (QDir::System).
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Writes `blocks` blocks of 1000 bytes through a TReplacingFile and commits.
bool WriteBlocks(const QString& path, int blocks, int* error = nullptr)
{
    TReplacingFile file(path);
    bool ok = file.Open();
    for (int i = 0; i < blocks && ok; ++i)
        ok = file.write(QByteArray(1000, char('a' + i % 26))) == 1000;
    ok = ok && file.Commit();
    if (error)
        *error = file.Error();
    return ok;
}

// Writes `bytes` over `path` through a TReplacingFile that keeps the file it replaces as `keep`.
bool CommitKeeping(const QString& path, const QString& keep, const QByteArray& bytes)
{
    TReplacingFile out(path);
    out.KeepReplacedAs(keep);
    return out.Open() && out.write(bytes) == bytes.size() && out.Commit();
}

} // namespace

TEST(FileWrite, AFullDiskAtAnyWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.cvl"));
    Write(path, "old show");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // The first, a middle and the last of five writes refused; the commit's flush and rename
    // follow the writes and are refused as the rename.
    for (const int failing : {1, 3, 5}) {
        SCOPED_TRACE(failing);
        TFullDisk disk(dir.path(), failing);
        int error = 0;
        EXPECT_FALSE(WriteBlocks(path, 5, &error));
        EXPECT_EQ(error, ENOSPC);
        EXPECT_EQ(Read(path), "old show");
        EXPECT_EQ(Names(dir.path()), QStringList{QStringLiteral("show.cvl")});
    }
    {
        TFullDisk disk(dir.path());
        ASSERT_TRUE(WriteBlocks(path, 5));
        EXPECT_EQ(disk.Steps(), 5);
    }
    EXPECT_EQ(Read(path).size(), 5000);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the old file's permissions stay";
}

// The flush that fails (a stick pulled, a network disk) and the rename refused: the old file
// stays and the reason is the disk's.
TEST(FileWrite, ARefusedFlushOrRenameKeepsTheOldFileAndAnUncommittedFileLeavesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    Write(path, "old");
    for (const auto& [step, refusal] : {std::pair{TDiskStep::Flush, EIO}, std::pair{TDiskStep::Rename, EACCES}}) {
        const TDiskAnswer previous = SetDiskAnswer([step = step, refusal = refusal](const TDiskRequest& r) {
            return r.Step == step ? refusal : 0;
        });
        int error = 0;
        EXPECT_FALSE(WriteBlocks(path, 2, &error));
        EXPECT_EQ(error, refusal);
        SetDiskAnswer(previous);
        EXPECT_EQ(Read(path), "old");
    }
    {
        TReplacingFile dropped(path);
        ASSERT_TRUE(dropped.Open());
        dropped.write("new");
    }
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Names(dir.path()), QStringList{QStringLiteral("a.txt")});
}

TEST(FileWrite, ANameAtTheLengthLimitIsStillWrittenWhole)
{
    QTemporaryDir dir;
    // 255 bytes leave no room for the temporary name's suffix.
    const QString path = dir.filePath(QString(251, u'n') + QStringLiteral(".cvl"));
    ASSERT_EQ(ReplaceFileBytes(path, "container"), 0);
    EXPECT_EQ(Read(path), "container");
    EXPECT_EQ(Names(dir.path()).size(), 1);
}

TEST(FileWrite, ReasonsAreTheProgramsWords)
{
    EXPECT_EQ(DiskErrorText(ENOSPC), QStringLiteral("Auf dem Datenträger ist nicht genügend Speicherplatz frei."));
    EXPECT_EQ(DiskErrorText(EDQUOT), DiskErrorText(ENOSPC));
    EXPECT_EQ(FileWriteFailedText(QStringLiteral("/s/a.cvl"), ENOSPC),
              QStringLiteral("Die Datei \"/s/a.cvl\" konnte nicht weggeschrieben werden!\n\n"
                             "Auf dem Datenträger ist nicht genügend Speicherplatz frei."));
    // A link that points round in a circle is told in words, not as a system error number.
    EXPECT_TRUE(DiskErrorText(ELOOP).contains(QStringLiteral("Verknüpfung")));
    EXPECT_TRUE(DiskErrorText(ENOTSUP).startsWith(QStringLiteral("Systemfehler ")));
}

TEST(FileWrite, FoldersAreMadeDownToTheLastAndARefusalSaysWhy)
{
    QTemporaryDir dir;
    QStringList made;
    EXPECT_EQ(MakeFoldersOnDisk(dir.filePath(QStringLiteral("a/b/c")), &made), 0);
    EXPECT_EQ(made, QStringList({dir.filePath("a"), dir.filePath("a/b"), dir.filePath("a/b/c")}));
    Write(dir.filePath(QStringLiteral("file")), "x");
    EXPECT_EQ(MakeFoldersOnDisk(dir.filePath(QStringLiteral("file/sub"))), ENOTDIR);
    TFullDisk disk(dir.path(), 1);
    EXPECT_EQ(MakeFoldersOnDisk(dir.filePath(QStringLiteral("x/y"))), ENOSPC);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x"))));
}

TEST(FileWrite, OnARealSmallDiskTheOldFileStaysWhole)
{
    TSmallDisk disk("64k");
    REQUIRE_SMALL_DISK(disk);
    const QString path = disk.Path() + QStringLiteral("settings.ini");
    Write(path, QByteArray(20000, 'o'));
    int error = 0;
    EXPECT_FALSE(WriteBlocks(path, 60, &error));
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(Read(path), QByteArray(20000, 'o'));
    EXPECT_EQ(Names(disk.Path()), QStringList{QStringLiteral("settings.ini")});
}

namespace {

// The text a link holds, as written.
QByteArray LinkText(const QString& path)
{
    QByteArray text(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), text.data(), size_t(text.size()));
    return n < 0 ? QByteArray() : text.left(n);
}

bool IsLink(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

void Link(const QString& text, const QString& link)
{
    ASSERT_EQ(::symlink(QFile::encodeName(text).constData(), QFile::encodeName(link).constData()), 0) << link.toStdString();
}

} // namespace

// A file the user keeps elsewhere and links into the folder (a show, the defaults file, the file
// managers' ".hidden", a working file): a replace writes the file the link points at and leaves
// the link as it was, however the link is written.
TEST(FileWrite, ALinkStaysALinkAndTheFileItPointsAtTakesTheNewBytes)
{
    struct Case {
        const char* Name;
        // Makes the links in `here` (the folder written in) to files in `there`; gives the name
        // written and the file that must hold the new bytes.
        std::function<std::pair<QString, QString>(const QString& here, const QString& there)> Make;
    };
    const Case cases[] = {
        {"absolute link",
         [](const QString& here, const QString& there) {
             Write(there + "/real.cvl", "old");
             Link(there + "/real.cvl", here + "/show.cvl");
             return std::pair{here + "/show.cvl", there + "/real.cvl"};
         }},
        {"relative link",
         [](const QString& here, const QString&) {
             QDir().mkpath(here + "/store");
             Write(here + "/store/real.def", "old");
             Link("store/real.def", here + "/settings.def");
             return std::pair{here + "/settings.def", here + "/store/real.def"};
         }},
        {"chain of a relative and an absolute link",
         [](const QString& here, const QString& there) {
             Write(there + "/real", "old");
             Link(there + "/real", here + "/second");
             Link("second", here + "/.hidden");
             return std::pair{here + "/.hidden", there + "/real"};
         }},
        {"relative link read from the linked folder",
         [](const QString& here, const QString& there) {
             QDir().mkpath(there + "/sub");
             Write(there + "/sub/real.txt", "old");
             Link("sub/real.txt", there + "/inner");
             Link(there + "/inner", here + "/Alps.txt");
             return std::pair{here + "/Alps.txt", there + "/sub/real.txt"};
         }},
        {"link to nothing makes the file it names",
         [](const QString& here, const QString& there) {
             Link(there + "/new.cvl", here + "/show.cvl");
             return std::pair{here + "/show.cvl", there + "/new.cvl"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir here, there;
        const auto [name, file] = c.Make(here.path(), there.path());
        const bool existed = QFileInfo::exists(file);
        if (existed) {
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        }
        const QStringList linksHere = Names(here.path());
        const QByteArray linkBefore = LinkText(name);
        ASSERT_TRUE(IsLink(name));

        ASSERT_EQ(ReplaceFileBytes(name, "new bytes"), 0);
        EXPECT_TRUE(IsLink(name)) << "the link was replaced by a file";
        EXPECT_EQ(LinkText(name), linkBefore);
        EXPECT_EQ(Read(file), "new bytes");
        EXPECT_EQ(Read(name), "new bytes");
        EXPECT_EQ(Names(here.path()), linksHere) << "a temporary file was left";
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        if (existed) {
            EXPECT_EQ(st.st_mode & 0777, 0640u) << "the linked file keeps its permissions";
        }
    }
}

// A refused write through a link keeps the linked file's bytes and the link, and a chain that
// never ends is refused before anything is written.
TEST(FileWrite, AFailedWriteThroughALinkKeepsTheLinkedFileAndALoopIsRefused)
{
    QTemporaryDir here, there;
    Write(there.filePath("real.cvl"), "old");
    Link(there.filePath("real.cvl"), here.filePath("show.cvl"));
    {
        // The disk the linked file lies on is full.
        TFullDisk disk(there.path(), 2);
        int error = 0;
        EXPECT_FALSE(WriteBlocks(here.filePath("show.cvl"), 3, &error));
        EXPECT_EQ(error, ENOSPC);
    }
    EXPECT_TRUE(IsLink(here.filePath("show.cvl")));
    EXPECT_EQ(Read(there.filePath("real.cvl")), "old");
    EXPECT_EQ(Names(there.path()), QStringList{"real.cvl"});

    Link("b", here.filePath("a"));
    Link("a", here.filePath("b"));
    EXPECT_EQ(ReplaceFileBytes(here.filePath("a"), "x"), ELOOP);
    EXPECT_EQ(Names(here.path()), (QStringList{"a", "b", "show.cvl"}));
}

// What waits for the disk: a file that must survive a crash is flushed before it takes its name
// and its folder after; a copy of what stays on the disk waits for nothing.
TEST(FileWrite, OnlyAFileThatMustSurviveACrashWaitsForTheDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.cvl");
    Write(path, "old");
    struct Case {
        TFlush Flush;
        QStringList Steps;  // the steps of one write and its commit
    };
    const QString file = QFileInfo(path).absoluteFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    for (const Case& c : {Case{TFlush::Now, {"write " + file, "flush " + file, "rename " + file, "flush " + folder}},
                          Case{TFlush::Later, {"write " + file, "rename " + file}}}) {
        QStringList steps;
        const TDiskAnswer previous = SetDiskAnswer([&steps](const TDiskRequest& r) {
            static const char* const words[] = {"write ", "folder ", "rename ", "flush "};
            steps << words[int(r.Step)] + QFileInfo(r.Path).absoluteFilePath();
            return 0;
        });
        TReplacingFile out(path, c.Flush);
        ASSERT_TRUE(out.Open());
        EXPECT_EQ(out.write("new"), 3);
        EXPECT_TRUE(out.Commit());
        SetDiskAnswer(previous);
        EXPECT_EQ(steps, c.Steps);
        EXPECT_EQ(Read(path), "new");
    }
}

// A file the user marked read-only is refused, as Qt's QSaveFile refuses it, with a reason that
// says so: its bytes, its mode and the folder stay as they were, also behind a link and for a user
// (the administrator among them) whom the permissions would not stop.
TEST(FileWrite, AFileMarkedReadOnlyIsRefusedAndKeepsItsBytes)
{
    struct Case {
        const char* Name;
        mode_t Mode;
        uid_t Owner;     // another user's file, which this user may read but not write
        bool ThroughLink;
    };
    const Case cases[] = {
        {"read-only for everyone", 0444, 0, false},
        {"readable by the owner alone", 0400, 0, false},
        {"another user's", 0644, 4242, false},
        {"read-only behind a link", 0444, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString file = dir.filePath("show.cvl");
        Write(file, "the user's show");
        const QString name = c.ThroughLink ? dir.filePath("link.cvl") : file;
        if (c.ThroughLink)
            Link("show.cvl", name);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.Mode), 0);
        if (c.Owner != 0) {
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), c.Owner, c.Owner), 0);
        }
        const QStringList before = Names(dir.path());
        // Tests may run as root: another user's file stops only a user without the administrator's
        // powers, a file no one may write stops everyone.
        std::optional<TFilePermissionsApply> permissions;
        if (c.Owner != 0)
            permissions.emplace();
        EXPECT_TRUE(IsMarkedReadOnly(name));
        TReplacingFile out(name);
        EXPECT_FALSE(out.Open());
        EXPECT_EQ(out.Error(), ReadOnlyFileError);
        EXPECT_EQ(ReplaceFileBytes(name, "new bytes"), ReadOnlyFileError);
        EXPECT_EQ(Read(file), "the user's show");
        EXPECT_EQ(Names(dir.path()), before) << "a temporary file was left";
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.Mode);
    }
    EXPECT_EQ(FileWriteFailedText("/x/show.cvl", ReadOnlyFileError),
              QStringLiteral("Die Datei \"/x/show.cvl\" konnte nicht weggeschrieben werden!\n\nDie Datei ist schreibgeschützt."));
    // A file the user may write is replaced, whatever else may write it.
    QTemporaryDir dir;
    Write(dir.filePath("a.txt"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("a.txt")).constData(), 0600), 0);
    EXPECT_FALSE(IsMarkedReadOnly(dir.filePath("a.txt")));
    EXPECT_EQ(ReplaceFileBytes(dir.filePath("a.txt"), "new"), 0);
    EXPECT_EQ(Read(dir.filePath("a.txt")), "new");
}

// A relative link reached through a linked folder: the system reads "../store/real.txt" from the
// folder the linked folder points at, so the bytes land there, and that folder is the one flushed
// after the rename (not the one a text clean-up of the path would name).
TEST(FileWrite, AWriteThroughALinkedFolderFlushesTheFolderTheBytesLandIn)
{
    QTemporaryDir root;
    const QString real = root.filePath("elsewhere/deep"), store = root.filePath("elsewhere/store");
    ASSERT_TRUE(QDir().mkpath(real) && QDir().mkpath(store) && QDir().mkpath(root.filePath("shows/store")));
    Write(store + "/real.txt", "old");
    Link(real, root.filePath("shows/linked"));
    Link("../store/real.txt", real + "/Alps.txt");
    const QString name = root.filePath("shows/linked/Alps.txt");

    for (const bool noReplace : {false, true}) {
        SCOPED_TRACE(noReplace ? "a rename that never replaces" : "a replacing write");
        QStringList flushed;
        const TDiskAnswer previous = SetDiskAnswer([&flushed](const TDiskRequest& r) {
            if (r.Step == TDiskStep::Flush)
                flushed << QFileInfo(r.Path).canonicalFilePath();
            return 0;
        });
        if (noReplace) {
            QString target;
            ASSERT_EQ(FileBehindLinks(name, target), 0);
            QFile::remove(store + "/real.txt");
            Write(real + "/moved.txt", "moved");
            EXPECT_EQ(RenameNoReplaceOnDisk(real + "/moved.txt", target), 0);
        } else {
            EXPECT_EQ(ReplaceFileBytes(name, "new bytes"), 0);
        }
        SetDiskAnswer(previous);
        ASSERT_FALSE(flushed.isEmpty());
        EXPECT_EQ(flushed.last(), QFileInfo(store).canonicalFilePath()) << flushed.join('\n').toStdString();
        EXPECT_TRUE(Names(root.filePath("shows/store")).isEmpty()) << "written beside the wrong folder";
    }
    EXPECT_EQ(Read(store + "/real.txt"), "moved");
}

// The file a link chain ends at is named with its folder as the system resolves it, so no "." or
// ".." is left in the name for a record of the action to refuse: a relative link to the folder
// beside the link's ("ziel.cvl -> ../real/echt.cvl"), through a linked folder, and to a file not
// made yet. A link into a folder that is not there keeps the name it gives.
TEST(FileWrite, TheFileBehindALinkIsNamedWithoutDots)
{
    QTemporaryDir root;
    const QString base = QFileInfo(root.path()).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(base + "/w") && QDir().mkpath(base + "/real/deep"));
    Write(base + "/real/echt.cvl", "echt");
    Link("../real/echt.cvl", base + "/w/ziel.cvl");
    Link("./../real/deep/.././neu.cvl", base + "/w/neu.cvl");
    Link(base + "/real/deep", base + "/w/linked");
    Link("../echt.cvl", base + "/real/deep/up.cvl");
    Link("../weg/x.cvl", base + "/w/weg.cvl");
    const std::pair<QString, QString> cases[] = {
        {base + "/w/ziel.cvl", base + "/real/echt.cvl"},
        {base + "/w/neu.cvl", base + "/real/neu.cvl"},
        {base + "/w/linked/up.cvl", base + "/real/echt.cvl"},
        {base + "/w/weg.cvl", base + "/w/../weg/x.cvl"},
        {base + "/real/echt.cvl", base + "/real/echt.cvl"},
    };
    for (const auto& [name, behind] : cases) {
        QString file;
        EXPECT_EQ(FileBehindLinks(name, file), 0) << name.toStdString();
        EXPECT_EQ(file, behind) << name.toStdString();
    }
}

// A replaced file kept under another name (the archive of an opening becoming the backup): it
// takes that name, replacing what lay there, once the new file stands; a commit that fails leaves
// the file, the older one under the other name and the folder as they were; without a file to
// replace nothing is kept, and a name that holds the file already is left so.
TEST(FileWrite, AReplacedFileKeptUnderAnotherNameTakesItWhenTheNewOneStands)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath("Alps.cvl.zip"), bak = dir.filePath("Alps.cvl.bak");
    const auto commit = [&](const QByteArray& bytes) { return CommitKeeping(zip, bak, bytes); };
    Write(zip, "archive of the opening");
    Write(bak, "older backup");
    {
        // The new file cannot take its name.
        const TDiskAnswer previous = SetDiskAnswer([zip](const TDiskRequest& r) {
            return r.Step == TDiskStep::Rename && r.Path == zip ? EIO : 0;
        });
        EXPECT_FALSE(commit("new archive"));
        SetDiskAnswer(previous);
        EXPECT_EQ(Read(zip), "archive of the opening");
        EXPECT_EQ(Read(bak), "older backup");
        EXPECT_EQ(Names(dir.path()), (QStringList{"Alps.cvl.bak", "Alps.cvl.zip"}));
    }
    ASSERT_TRUE(commit("new archive"));
    EXPECT_EQ(Read(zip), "new archive");
    EXPECT_EQ(Read(bak), "archive of the opening");
    EXPECT_EQ(Names(dir.path()), (QStringList{"Alps.cvl.bak", "Alps.cvl.zip"}));

    // The name to keep it under holds the file already (a second name of it).
    QFile::remove(bak);
    ASSERT_EQ(::link(QFile::encodeName(zip).constData(), QFile::encodeName(bak).constData()), 0);
    ASSERT_TRUE(commit("newer archive"));
    EXPECT_EQ(Read(zip), "newer archive");
    EXPECT_EQ(Read(bak), "new archive");
    EXPECT_EQ(Names(dir.path()), (QStringList{"Alps.cvl.bak", "Alps.cvl.zip"}));

    // Nothing to replace: nothing is kept, the older file stays.
    QFile::remove(zip);
    ASSERT_TRUE(commit("first archive"));
    EXPECT_EQ(Read(bak), "new archive");
    EXPECT_EQ(Names(dir.path()), (QStringList{"Alps.cvl.bak", "Alps.cvl.zip"}));

    // A backup the user marked read-only stays as it is; the file replaced goes.
    ASSERT_EQ(::chmod(QFile::encodeName(bak).constData(), 0444), 0);
    ASSERT_TRUE(commit("second archive"));
    EXPECT_EQ(Read(zip), "second archive");
    EXPECT_EQ(Read(bak), "new archive");
    EXPECT_EQ(Names(dir.path()), (QStringList{"Alps.cvl.bak", "Alps.cvl.zip"}));
}

// The second name a kept file takes on its way is told to the record before it is made, and once
// it is gone; a record that refuses it refuses the commit, with every file as it was.
TEST(FileWrite, ASecondNameIsToldBeforeItIsMadeAndARefusalKeepsEveryFile)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath("Alps.cvl.zip"), bak = dir.filePath("Alps.cvl.bak");
    QStringList told;
    int refusal = 0;
    SetSecondNames([&](const QString& file, const QString& second, const QString& keep, TSecondNameStep step) {
        EXPECT_EQ(file, zip);
        EXPECT_EQ(keep, bak);
        EXPECT_TRUE(second.startsWith(bak + '.'));
        const bool there = QFileInfo::exists(second);
        told << (step == TSecondNameStep::Taking ? "taking" : step == TSecondNameStep::NotMade ? "not made" : "gone") +
                    QString(there ? " (there)" : "");
        return step == TSecondNameStep::Taking ? refusal : 0;
    });
    const auto commit = [&](const QByteArray& bytes) { return CommitKeeping(zip, bak, bytes); };
    Write(zip, "archive of the opening");
    Write(bak, "older backup");

    refusal = ENOSPC;
    EXPECT_FALSE(commit("new archive"));
    EXPECT_EQ(told, QStringList{"taking"});
    EXPECT_EQ(Read(zip), "archive of the opening");
    EXPECT_EQ(Read(bak), "older backup");
    EXPECT_EQ(Names(dir.path()), (QStringList{"Alps.cvl.bak", "Alps.cvl.zip"}));

    // The disk refuses the second name itself: not made.
    told.clear();
    refusal = 0;
    {
        const TDiskAnswer previous = SetDiskAnswer([bak](const TDiskRequest& r) {
            return r.Step == TDiskStep::Rename && r.Path.startsWith(bak + '.') ? EIO : 0;
        });
        EXPECT_FALSE(commit("new archive"));
        SetDiskAnswer(previous);
    }
    EXPECT_EQ(told, (QStringList{"taking", "not made"}));
    EXPECT_EQ(Names(dir.path()), (QStringList{"Alps.cvl.bak", "Alps.cvl.zip"}));

    told.clear();
    ASSERT_TRUE(commit("new archive"));
    EXPECT_EQ(told, (QStringList{"taking", "gone"}));
    EXPECT_EQ(Read(zip), "new archive");
    EXPECT_EQ(Read(bak), "archive of the opening");
    SetSecondNames({});
}

// What a crash left under a second name is settled: where the new file has not taken the name,
// the old file keeps it; where it has, the old file takes the name it is kept under. Nothing is
// left under the second name.
TEST(FileWrite, ASecondNameACrashLeftIsSettled)
{
    struct Case {
        const char* Name;
        const char* File;    // what lies at the file's name ("" for nothing)
        const char* Second;  // at its second name ("link": a second link of the file)
        const char* Kept;    // at the name it is kept under, afterwards
        const char* FileAfter;
    };
    const Case cases[] = {
        {"moved to its second name, the new file not come", "", "old", "older", "old"},
        {"a second link, the new file not come", "old", "link", "older", "old"},
        {"the new file in its place", "new", "old", "old", "new"},
        {"no second name left", "new", "", "older", "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString zip = dir.filePath("Alps.cvl.zip"), bak = dir.filePath("Alps.cvl.bak");
        const QString second = bak + ".x7Yz9Q";
        Write(bak, "older");
        if (*c.File)
            Write(zip, c.File);
        if (QByteArray(c.Second) == "link") {
            ASSERT_EQ(::link(QFile::encodeName(zip).constData(), QFile::encodeName(second).constData()), 0);
        } else if (*c.Second) {
            Write(second, c.Second);
        }
        SettleSecondName(zip, second, bak);
        EXPECT_EQ(Read(zip), c.FileAfter);
        EXPECT_EQ(Read(bak), c.Kept);
        EXPECT_EQ(Names(dir.path()), (QStringList{"Alps.cvl.bak", "Alps.cvl.zip"}));
    }
}
