#pragma once
// How the steps of an action's record (files/FilesAside.h) are settled: undone when the action
// is taken back, finished when it held, and the user's files set aside put back. A live action's
// PutBack, Drop and KeepMade settle their steps here, and so does the start after a crash
// (SettleLeftovers, called by TFilesAside::PutBackLeftovers) for every record no process holds,
// besides the files cut-off writes left under temporary names, the shows' lock files of programs
// that ended (files/ShowHold.h) and the list of the program's earlier versions.
//
// Nothing the record does not name is touched, and what it names is removed, moved or replaced
// only while it is provably what the action made, moved or set aside (files/FileStamps.h); what
// cannot be told so, or cannot go back, stays where it is, and one message names it and where it
// lies.

#include "files/ActionRecord.h"
#include "files/FileStamps.h"

#include <QString>
#include <QStringList>
#include <set>
#include <vector>

namespace RecordSettling {

using ActionRecord::TStep;

// What a start or a put-back works with: what the record says its files are, and the lists of
// what it leaves for the user to see.
struct TSettling {
    TSettling() = default;
    TSettling(const FileStamps::TIdentities& identities, const FileStamps::TIdentities& before)
        : Identities(identities), Before(before)
    {
    }
    FileStamps::TIdentities Identities;
    FileStamps::TIdentities Before;  // what lay at a name before the action (the name a replaced file is kept as)
    QStringList Stuck;               // files that could not go back, and where they lie
    QStringList Unproven;            // what the record names and the program can no longer tell for the action's
    std::vector<TStep> UnprovenSteps;  // the entries naming those
    QStringList Unreadable;          // records (and lists) the start cannot read, and why
    QStringList Unsettled;           // records the start cannot write its marks in, and why
    QStringList Unlocked;            // records and untitled folders left as they are: their disk keeps no locks
    QStringList LocksLeft;           // shows' lock files of programs that ended that cannot go, and why
    QStringList UntitledLeft;        // untitled folders the start cannot settle, and why
    void Leave(const TStep& s, const QString& line)
    {
        if (!Unproven.contains(line))
            Unproven << line;
        UnprovenSteps.push_back(s);
    }
};

// Undoes one step that the action made; whether it changed anything.
bool UndoStep(const TStep& s, TSettling& settling);
// Finishes one step of an action that held; whether it changed anything.
bool FinishStep(const TStep& s, TSettling& settling);

// Puts back the files set aside among `steps` where their place is free (a working copy the
// action made there gives way) and removes the hidden folders left empty. Gives the steps that
// stay in the record: the files that stay aside with their folders; the ones that could not go
// back are added to the stuck ones, the ones on a disk that is not there now stay silently.
std::vector<TStep> PutBackSetAside(const std::vector<TStep>& steps, TSettling& settling);
// Removes the hidden folders of the steps given when they are empty (but those in `keep`).
void RemoveAsideFolders(const std::vector<TStep>& steps, const std::set<QString>& keep = {});

// The folder a file set aside lies in: "<aside folder>/<number>".
QString NumberedFolder(const TStep& setAside);

// "<own> — liegt in <where>": a file set aside, and where it lies.
QString AsideLine(const QString& own, const QString& where);
// Said of the files a put-back could not move back.
extern const QString StuckText;
// One message for what stays: the files that could not go back (`stuckText`, and with
// `triedAgain` that they go back once their place is free), what the program cannot tell for the
// action's, the records a start cannot read, those it cannot write its marks in, the records and
// untitled folders it leaves since the journal's disk keeps no locks, the untitled folders it
// cannot settle and the shows' lock files it cannot remove. Nothing to say: no message.
void ShowWhatStays(const QString& stuckText, bool triedAgain, const TSettling& what);

// A hidden list the start is about to write (TFilesAside::HiddenListWritten): each record the
// start holds and has a line in that list notes what the list is then (`notes`), so that a start
// cut off after the write still finds the list as the program left it.
void HiddenListWrittenAtStart(const std::vector<TStep>& notes);

// The start's settling in the journal folder `journal` (ending with '/'): removes what cut-off
// writes left under temporary names, settles every record no process holds (the newest first),
// removes the lock files the records of holds name where no program holds them, then puts back
// what the earlier versions listed. Only a lock taken tells that no process holds a record or an
// untitled folder: where the journal's disk keeps no locks, they stay as they are. A lock file
// whose disk is not there now (a stick that is out) waits in its record for a later start. One
// message names what stays, the untitled folders left so among them (the others are settled
// after this, by TUntitledLeftovers).
void SettleLeftovers(const QString& journal);

} // namespace RecordSettling
