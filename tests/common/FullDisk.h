#pragma once
// Test support for disks that fill up.
//
// TFullDisk plays a disk through the program's disk layer (app/FileWrite.h): from the n-th write
// or folder made below its folder on, every one there fails with "no space" (ENOSPC), as on a
// disk that is full. It runs everywhere. A folder named as another disk makes renames between
// the two fail with EXDEV, so that moves across disks copy as they do between a journal on the
// hard disk and a stick.
//
// TSmallDisk mounts a real tmpfs of a given size where the process may mount (as root, or in a
// test run under `unshare -rm`); a test skips with the reason where it may not.

#include "app/DiskAnswer.h"
#include "app/FileWrite.h"
#include "app/MessageDlg.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>

class TFullDisk {
public:
    // The disk below `folder`; writes from the failFrom-th on fail (counting from 1).
    explicit TFullDisk(const QString& folder, int failFrom = INT_MAX)
        : folder_(QDir::cleanPath(folder) + u'/'), failFrom_(failFrom)
    {
        previous_ = SetDiskAnswer([this](const TDiskRequest& r) { return Answer(r); });
    }
    ~TFullDisk() { SetDiskAnswer(previous_); }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

    // Renames between this disk and `folder` (less this disk, where it lies inside) cross disks
    // (EXDEV).
    void OtherDisk(const QString& folder) { other_ = QDir::cleanPath(folder) + u'/'; }
    // The writes and folders made on this disk so far.
    int Steps() const { return steps_; }
    // Whether a step was refused.
    bool Refused() const { return refused_; }
    // No step fails any more (the disk has room again).
    void MakeRoom() { failFrom_ = INT_MAX; }

private:
    bool On(const QString& path, const QString& disk) const
    {
        return !disk.isEmpty() && QString(QDir::cleanPath(path) + u'/').startsWith(disk);
    }
    // 1 this disk, 2 the other one (where it does not hold this one), 0 neither.
    int DiskOf(const QString& path) const { return On(path, folder_) ? 1 : On(path, other_) ? 2 : 0; }
    int Answer(const TDiskRequest& r)
    {
        // A played disk keeps nothing to flush: the walks run without waiting for the real one.
        if (r.Step == TDiskStep::Flush)
            return DiskStepPassed;
        // A full disk still reads and locks its files.
        if (r.Step == TDiskStep::Read || r.Step == TDiskStep::Lock)
            return 0;
        if (r.Step == TDiskStep::Rename) {
            const int from = DiskOf(r.From), to = DiskOf(r.Path);
            return from != 0 && to != 0 && from != to ? EXDEV : 0;
        }
        if (!On(r.Path, folder_))
            return 0;
        if (++steps_ < failFrom_)
            return 0;
        refused_ = true;
        return ENOSPC;
    }
    QString folder_, other_;
    int failFrom_;
    int steps_ = 0;
    bool refused_ = false;
    TDiskAnswer previous_;
};

// While it lives no file or folder is flushed to the real disk: a test that writes the same
// shows again and again (a walk over every write of a road) does not wait for the disk.
class TNoFlushes {
public:
    TNoFlushes()
    {
        previous_ = SetDiskAnswer([](const TDiskRequest& r) { return r.Step == TDiskStep::Flush ? DiskStepPassed : 0; });
    }
    ~TNoFlushes() { SetDiskAnswer(previous_); }
    TNoFlushes(const TNoFlushes&) = delete;
    TNoFlushes& operator=(const TNoFlushes&) = delete;

private:
    TDiskAnswer previous_;
};

// A tmpfs of `size` (e.g. "64k") mounted on a folder of its own while it lives.
class TSmallDisk {
public:
    explicit TSmallDisk(const QByteArray& size)
    {
        if (!dir_.isValid()) {
            reason_ = "no temporary folder";
            return;
        }
        const QByteArray options = "size=" + size + ",mode=0755";
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) == 0)
            mounted_ = true;
        else
            reason_ = std::string("a tmpfs cannot be mounted here (") + std::strerror(errno) +
                      "); the played full disk covers the same roads";
    }
    ~TSmallDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Reason() const { return reason_; }
    QString Path() const { return dir_.path() + u'/'; }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string reason_;
};

// Fills the disk holding `folder` with a file of its own ("filler") up to `leaveFree` bytes.
inline void FillDisk(const QString& folder, qint64 leaveFree)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    filler.close();
    ASSERT_TRUE(filler.resize(std::max<qint64>(0, filler.size() - leaveFree)));
}

// Skips the test where no small disk can be mounted.
#define REQUIRE_SMALL_DISK(disk)                      \
    do {                                              \
        if (!(disk).Mounted())                        \
            GTEST_SKIP() << (disk).Reason();          \
    } while (false)

// What the messages say of a full disk.
inline const QString NoSpace = QStringLiteral("nicht genügend Speicherplatz");

// Answers every message of a run as a user who reads it (errors and notes with OK, questions
// with No unless the test says Yes) and keeps their texts: a run on a full disk shows messages a test does not count.
class TAnsweredMessages {
public:
    TAnsweredMessages()
    {
        previous_ = SetMessageDlgPresenter([this](const TMessageDlgRequest& r) {
            Shown << r.Text + u'\n' + r.Details.join(u'\n');
            if (r.Type == mtError)
                Errors << Shown.back();
            if (r.Type != mtConfirmation)
                return int(mrOk);
            for (const QString& yes : YesTo)
                if (r.Text.contains(yes))
                    return int(mrYes);
            return int(mrNo);
        });
    }
    ~TAnsweredMessages() { SetMessageDlgPresenter(previous_); }
    TAnsweredMessages(const TAnsweredMessages&) = delete;
    TAnsweredMessages& operator=(const TAnsweredMessages&) = delete;
    // Whether a message named the file (or its folder) and said the disk is full.
    bool ToldNoSpace(const QString& file) const
    {
        for (const QString& text : Shown)
            if (text.contains(NoSpace) && text.contains(file))
                return true;
        return false;
    }
    QString All() const { return Shown.join(u'\n'); }
    QStringList Shown, Errors;
    // The questions (parts of their texts) answered with Yes.
    QStringList YesTo;

private:
    TMessageDlgPresenter previous_;
};
