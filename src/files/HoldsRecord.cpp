#include "files/HoldsRecord.h"

#include "app/FileWrite.h"
#include "files/ActionRecord.h"
#include "files/FileStamps.h"
#include "files/FilesAside.h"
#include "files/ShowLockFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <unistd.h>

namespace {

using namespace ActionRecord;

class THoldsRecord {
public:
    ~THoldsRecord()
    {
        if (fd_ < 0 || pid_ != int(::getpid()))
            return;
        // Every hold given up (their files gone): nothing is left to settle.
        if (std::none_of(listed_.begin(), listed_.end(), [](const QString& lock) { return QFileInfo(lock).isFile(); }))
            ::unlink(QFile::encodeName(path_).constData());
        ::close(fd_);
    }

    int Note(const QString& lock)
    {
        const QString folder = TFilesAside::RecordFolder();
        if (folder.isEmpty())
            return 0;
        // A child process makes its own record: the one it inherited is its parent's.
        if (fd_ >= 0 && (pid_ != int(::getpid()) || QFileInfo(path_).absolutePath() != QDir(folder).absolutePath())) {
            ::close(fd_);
            fd_ = -1;
            listed_.clear();
        }
        if (listed_.contains(lock))
            return 0;
        // With the disk its folder lies on: a start that finds it missing from a folder now on
        // another disk (a stick's mount folder, left empty) waits for the stick.
        QByteArray entry =
            EntriesBytes({{LockFile, lock, QString()}, {IdentityNote, lock, QString(), FileStamps::FolderDevice(lock)}});
        int error = 0;
        if (fd_ < 0) {
            path_ = NewRecordPath(folder, HoldsStem);
            const QByteArray holder = HolderOfThisProcess();
            if (!holder.isEmpty()) {
                TStep process{IdentityNote, path_, QString(), HolderMark};
                process.Identity = QString::fromLatin1(holder);
                entry.prepend(EntryBytes(process));
            }
            error = CreateRecord(folder, path_, RecordHeader + entry, fd_);
            pid_ = int(::getpid());
            whole_ = RecordHeader.size() + entry.size();
        } else {
            error = AppendToRecord(fd_, path_, entry, true, whole_);
        }
        if (error != 0)
            return JournalRefusal(folder, error);
        listed_ << lock;
        return 0;
    }

private:
    QString path_;
    int fd_ = -1;
    int pid_ = 0;
    qint64 whole_ = -1;
    QStringList listed_;
};

} // namespace

int NoteHeldLockFile(const QString& lock)
{
    static THoldsRecord record;
    return record.Note(lock);
}
