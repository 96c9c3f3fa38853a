// The disk layer: a file replaced only by a whole new one, and the reason of a failure.

#include "app/FileWrite.h"

#include "common/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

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
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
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
    EXPECT_TRUE(DiskErrorText(ELOOP).startsWith(QStringLiteral("Systemfehler ")));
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
