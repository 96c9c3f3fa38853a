#pragma once
// TSingleInstance: one running program per user. Two lock files stand for the two names the
// program runs under ("Carvelin.exe" and "CVN.exe"); each lock that this process took is held
// until the process ends. A lock left behind by a process that died is taken over.

#include <QString>
#include <memory>

class QLockFile;

class TSingleInstance {
public:
    // folder: where the lock files lie (the user's runtime folder by default).
    explicit TSingleInstance(QString folder = DefaultFolder());
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // True when another instance holds either lock; this object then holds none.
    bool IsAlreadyRunning();

    static QString DefaultFolder();
    // "Das Programm 'Carvelin' läuft bereits,\nes kann nicht mehrmals gestartet werden!"
    static QString AlreadyRunningMessage();

private:
    QString folder_;
    std::unique_ptr<QLockFile> carvelinLock_;
    std::unique_ptr<QLockFile> cvnLock_;
};
