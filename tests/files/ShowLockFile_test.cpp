// The one rule that reads a show's lock file on a disk without locks: every line a holder's, each
// holder looked up where this computer can (the same boot, a process of that number that started
// then), anything else the user's.

#include "files/ShowLockFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QByteArray BootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : QByteArray();
}

// This process's line with one field put in place of its own (1 host, 2 boot, 3 process, 4 start).
QByteArray OwnLineWith(int field, const QByteArray& value)
{
    QList<QByteArray> fields = HolderOfThisProcess().split(' ');
    fields[field] = value;
    return fields.join(' ');
}

const char* Name(THolders holders)
{
    switch (holders) {
    case THolders::NoLine: return "NoLine";
    case THolders::AllEnded: return "AllEnded";
    case THolders::Living: return "Living";
    case THolders::MayLive: return "MayLive";
    case THolders::NotALockFile: return "NotALockFile";
    }
    return "?";
}

} // namespace

TEST(ShowLockFile, TheLinesTellWhetherAProgramThatHoldsTheShowMayLive)
{
    const QByteArray own = HolderOfThisProcess();
    ASSERT_FALSE(own.isEmpty());
    ASSERT_FALSE(BootId().isEmpty());
    // A process that started after this one took its number: the number of this one, another start.
    const QByteArray reused = OwnLineWith(4, own.split(' ')[4] + '0');
    const QByteArray otherBoot = OwnLineWith(2, "00000000-0000-0000-0000-000000000000");
    const QByteArray otherComputer = OwnLineWith(1, "ein-anderer-rechner");
    const struct {
        const char* Name;
        QByteArray Bytes;
        THolders Holders;
        QByteArray Ended = {};  // a holder known to have ended
    } cases[] = {
        {"an empty file", "", THolders::NoLine},
        {"this program's line", '+' + own + '\n', THolders::Living},
        {"this program's line, taken back", '-' + own + '\n', THolders::AllEnded},
        {"a process number taken again by a later process", '+' + reused + '\n', THolders::AllEnded},
        {"a program of an earlier boot", '+' + otherBoot + '\n', THolders::AllEnded},
        {"a program of another computer", '+' + otherComputer + '\n', THolders::MayLive},
        {"a program of another computer whose record tells that it ended", '+' + otherComputer + '\n',
         THolders::AllEnded, otherComputer},
        {"a living program beside one of another computer", '+' + otherComputer + "\n+" + own + '\n', THolders::Living},
        {"an ended program's line and a line of the user's", '+' + reused + "\nmeine Notizen\n", THolders::NotALockFile},
        {"a holder's line short of a field", '+' + reused.left(reused.lastIndexOf(' ')) + '\n', THolders::NotALockFile},
        {"a line without its mark", reused + '\n', THolders::NotALockFile},
        {"a line cut short", '+' + reused, THolders::NotALockFile},
        {"an empty line", '+' + reused + "\n\n", THolders::NotALockFile},
    };
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("Mine.cvl.lock"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.Bytes), c.Bytes.size());
        file.close();
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_STREQ(Name(HoldersOf(fd, c.Ended)), Name(c.Holders));
        ::close(fd);
    }
    EXPECT_TRUE(HolderMayLive(own));
    EXPECT_TRUE(HolderMayLive(otherComputer));
    EXPECT_FALSE(HolderMayLive(reused));
}
