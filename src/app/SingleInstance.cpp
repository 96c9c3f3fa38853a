/*
 * Decides through two lock files in one folder whether the program may start. IsAlreadyRunning
 * takes the locks in a fixed order and keeps both in the object, so the object must live as long
 * as the program is to count as running.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

TSingleInstance::TSingleInstance(QString folder) : folder_(std::move(folder)) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::DefaultFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

QString TSingleInstance::AlreadyRunningMessage()
{
    return QString::fromUtf8(
        "Das Programm 'Carvelin' läuft bereits,\nes kann nicht mehrmals gestartet werden!");
}

namespace {

std::unique_ptr<QLockFile> TakeLock(const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(name));
    lock->setStaleLockTime(0); // only a dead owner makes a lock stale, never its age
    // A wait of 0 makes a single attempt, so start-up does not hang on a held lock. Null means the
    // lock was not obtained.
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace

bool TSingleInstance::IsAlreadyRunning()
{
    carvelinLock_ = TakeLock(folder_, QStringLiteral("Carvelin.exe.lock"));
    if (!carvelinLock_)
        return true;
    cvnLock_ = TakeLock(folder_, QStringLiteral("CVN.exe.lock"));
    // The first lock is given back when the second is taken, so a refused start does not block the
    // name it had just locked.
    if (!cvnLock_) {
        carvelinLock_.reset();
        return true;
    }
    return false;
}
