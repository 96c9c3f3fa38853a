#pragma once
// Test support: the disk of a stick, which ignores letter case in names. A small exFAT image is
// attached to a loop device and mounted through FUSE (exfat-fuse) on a folder the test names;
// this needs root, /dev/fuse, a free loop device and the packages exfatprogs and exfat-fuse
// (scripts/install-deps). Where the machine does not allow it, Mount says why and the test
// skips. TIgnoreCase plays such a disk's answers on the test's own disk.

#include "files/FileIdentity.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/vfs.h>
#include <unistd.h>

class TStickDisk {
public:
    TStickDisk() = default;
    TStickDisk(const TStickDisk&) = delete;
    TStickDisk& operator=(const TStickDisk&) = delete;
    ~TStickDisk()
    {
        if (mounted_)
            Run(QStringLiteral("umount"), {mountPoint_});
        if (!device_.isEmpty())
            Run(QStringLiteral("losetup"), {QStringLiteral("-d"), device_});
    }

    // Mounts a fresh disk of `megabytes` on the empty folder `mountPoint`. False, with the
    // reason, where the machine cannot.
    bool Mount(const QString& mountPoint, int megabytes, QString* reason)
    {
        const auto refuse = [reason](const QString& why) {
            *reason = why;
            return false;
        };
        if (::geteuid() != 0)
            return refuse(QStringLiteral("a loop device and a FUSE mount need root"));
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
            return refuse(QStringLiteral("no /dev/fuse"));
        for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "losetup"})
            if (Find(QString::fromLatin1(tool)).isEmpty())
                return refuse(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool)));
        const QString image = image_.filePath(QStringLiteral("stick.img"));
        QFile file(image);
        if (!image_.isValid() || !file.open(QIODevice::WriteOnly) || !file.resize(qint64(megabytes) << 20))
            return refuse(QStringLiteral("the image cannot be made"));
        file.close();
        QString out;
        if (!Run(QStringLiteral("mkfs.exfat"), {image}, &out))
            return refuse(QStringLiteral("mkfs.exfat failed: ") + out);
        if (!Run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, &out))
            return refuse(QStringLiteral("no loop device: ") + out);
        device_ = out.trimmed();
        // The FUSE driver goes into the background once the disk is mounted.
        if (!Run(QStringLiteral("mount.exfat-fuse"), {device_, mountPoint}, &out))
            return refuse(QStringLiteral("the disk could not be mounted: ") + out);
        mountPoint_ = mountPoint;
        for (int i = 0; i < 100 && !IsFuse(mountPoint); ++i)
            QThread::msleep(20);
        mounted_ = IsFuse(mountPoint);
        return mounted_ || refuse(QStringLiteral("the FUSE mount did not appear"));
    }

    // The stick taken out: the disk unmounted, its folder left empty where it was mounted.
    bool Unmount()
    {
        if (!mounted_ || !Run(QStringLiteral("umount"), {mountPoint_}))
            return false;
        mounted_ = false;
        return true;
    }
    // The stick put back: the same disk mounted again on its folder (its files get numbers of
    // the new mount).
    bool MountAgain()
    {
        if (mounted_ || device_.isEmpty() || mountPoint_.isEmpty() ||
            !Run(QStringLiteral("mount.exfat-fuse"), {device_, mountPoint_}))
            return false;
        for (int i = 0; i < 100 && !IsFuse(mountPoint_); ++i)
            QThread::msleep(20);
        mounted_ = IsFuse(mountPoint_);
        return mounted_;
    }

private:
    static QString Find(const QString& tool)
    {
        const QString found = QStandardPaths::findExecutable(tool);
        return found.isEmpty() ? QStandardPaths::findExecutable(tool, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                               : found;
    }
    static bool Run(const QString& tool, const QStringList& arguments, QString* output = nullptr)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(Find(tool), arguments);
        const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
                        process.exitCode() == 0;
        if (output)
            *output = QString::fromLocal8Bit(process.readAll());
        return ok;
    }
    static bool IsFuse(const QString& folder)
    {
        struct statfs fs;
        constexpr long FuseMagic = 0x65735546;
        return ::statfs(QFile::encodeName(folder).constData(), &fs) == 0 && long(fs.f_type) == FuseMagic;
    }

    QTemporaryDir image_;
    QString device_, mountPoint_;
    bool mounted_ = false;
};

// Every folder answers names without letter case while this lives, as a stick's disk does; the
// files themselves stay where the test's own disk keeps them.
class TIgnoreCase {
public:
    TIgnoreCase() : previous_(SetCaseProbe([](const QString&) { return true; })) {}
    ~TIgnoreCase() { SetCaseProbe(previous_); }
    TIgnoreCase(const TIgnoreCase&) = delete;
    TIgnoreCase& operator=(const TIgnoreCase&) = delete;

private:
    TCaseProbe previous_;
};
