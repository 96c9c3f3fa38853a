#pragma once
// Test support for permission failures. Tests may run as root, whom a read-only folder does not
// stop: while a TFilePermissionsApply lives, the calling thread gives up the capabilities that
// override file permissions (and the one that opens a terminal another program holds
// exclusively), so a read-only folder or a busy port refuses it as it refuses any user.

#include "app/DiskAnswer.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class TFilePermissionsApply {
public:
    TFilePermissionsApply()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;  // this thread
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_SYS_ADMIN})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        active_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~TFilePermissionsApply()
    {
        if (active_)
            syscall(SYS_capset, &header_, saved_);
    }
    TFilePermissionsApply(const TFilePermissionsApply&) = delete;
    TFilePermissionsApply& operator=(const TFilePermissionsApply&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// Makes a file or folder refuse every change, for a folder the creation and removal of its entries
// (the files in it stay writable), even for root (chattr +i); false where the file system or the
// rights do not allow it.
inline bool RefuseRemovals(const QString& path, bool refuse)
{
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"), {refuse ? QStringLiteral("+i") : QStringLiteral("-i"), path});
    return chattr.waitForFinished() && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
}

// A journal folder that refuses every change while it lives, as one on a disk mounted read-only:
// the folder and its files (and the `more` given, such as the files in its folders) are made
// immutable (chattr +i; a test running as root writes past mere permissions). A file opened for
// writing before may still take writes where the file system checks the flag only when a file is
// opened (tmpfs): every write, rename and folder made below the journal is refused through the
// disk layer too (app/DiskAnswer.h), as the flag refuses it elsewhere.
struct TReadOnlyJournal {
    explicit TReadOnlyJournal(const QString& journal, const QStringList& more = {})
        : folder(QDir::cleanPath(journal) + u'/')
    {
        for (const QString& name : QDir(journal).entryList(QDir::Files | QDir::Hidden))
            paths << journal + name;
        paths << more << journal;
        for (const QString& path : paths)
            made = RefuseRemovals(path, true) && made;
        previous = SetDiskAnswer([this](const TDiskRequest& r) {
            const bool changes =
                r.Step == TDiskStep::Write || r.Step == TDiskStep::Rename || r.Step == TDiskStep::MakeFolder;
            if (changes && QString(QDir::cleanPath(r.Path) + u'/').startsWith(folder))
                return EPERM;
            return previous ? previous(r) : 0;
        });
    }
    ~TReadOnlyJournal()
    {
        SetDiskAnswer(previous);
        for (const QString& path : paths)
            RefuseRemovals(path, false);
    }
    TReadOnlyJournal(const TReadOnlyJournal&) = delete;
    TReadOnlyJournal& operator=(const TReadOnlyJournal&) = delete;
    QString folder;
    QStringList paths;
    bool made = true;
    TDiskAnswer previous;
};
