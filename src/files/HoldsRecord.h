#pragma once
// The record of the shows' lock files a process made (files/ShowHold.h), in the journal folder:
// "Holds-<time>-<n>-<pid>.rec", a record of the journal's layout (files/ActionRecord.h). Each lock
// file is an entry of its own, noted before it is made, beside the disk its folder lies on; the
// first entry names the process as its line in a lock file does (files/ShowLockFile.h), so that a
// start on a journal whose disk keeps no locks can tell whether the process ended. The process
// holds the record's lock while it lives; the record goes with the process once every lock file it
// names is gone. The start settles the records of processes that ended with the others
// (files/RecordSettling.h): the lock files they name go where no program holds them.

#include <QString>

// Notes a lock file in this process's record before it is made. 0 without a journal folder
// (nothing to settle after a crash), or the journal's refusal.
int NoteHeldLockFile(const QString& lock);
