#pragma once
// The untitled shows of programs that ended, as the start finds them in the journal folder
// (their folders "NewFile-<time>-<n>-<pid>/", TUntitledFolder). A folder that holds only the
// program's own scratch (the container and its part files, waveform caches, the lock file) goes
// at once. One that holds a file of the user's (a recording, a picture: any other plain file of
// its media folder's "Audio" and "Pictures", among them the media a first save cut off by a crash
// moved back there) is never removed without the user: the start asks once whether to keep
// those files (moved into a new folder below a folder of the user's documents, named then), to
// discard them, or to decide later (they stay and are named again at the next start).
//
// Each folder's lock is held from the look until the answer is carried out, so no other program
// acts on it meanwhile; a folder another program holds is left alone, and so is one whose disk
// keeps no locks, or that it cannot settle, is named in the start's message (LeftAsTheyAre).
// Nothing is reached through
// a link. The moves and deletions are steps of a record (TFilesAside): a crash in the middle
// takes a keep back whole (the files lie where they lay and are named again) and finishes a
// discard that held.

#include <QString>
#include <QStringList>
#include <vector>

class TUntitledLeftovers {
public:
    // Takes the lock of every untitled folder in `journal` whose program ended: one without a file
    // of the user's goes, the others stay held while this lives.
    explicit TUntitledLeftovers(const QString& journal);
    // Lets go of the folders' locks.
    ~TUntitledLeftovers();
    TUntitledLeftovers(const TUntitledLeftovers&) = delete;
    TUntitledLeftovers& operator=(const TUntitledLeftovers&) = delete;

    // The folders held that keep files of the user's, and those files, in the order found.
    QStringList Folders() const;
    QStringList Files() const;
    bool IsEmpty() const { return folders_.empty(); }

    // Moves each folder's files of the user's into a folder of its own made below `below`
    // ("NewFile vom <date> <time>", where the program made the untitled show; "Audio" and
    // "Pictures" in it as they lay), then the untitled folder goes. Gives the paths the files now
    // have. A folder whose files cannot all go (named in `failure`) keeps them all where they lay.
    QStringList Keep(const QString& below, QString& failure);
    // Deletes each folder's files of the user's, then the folder. A folder whose deletion cannot
    // be noted first keeps its files (named in `failure`). Whether every folder went.
    bool Discard(QString& failure);

    // The start's settling: the untitled folders of `journal` whose program ended go, and those
    // with files of the user's are asked about in one question (KeepQuestionText); kept, they
    // lie below `keepBelow` afterwards, and an information names where.
    static void Settle(const QString& journal, const QString& keepBelow);

    // The untitled folders of `journal` that the start leaves as they are, for its message to name
    // (files/RecordSettling.h): those whose lock the disk refuses (`unlocked`: it keeps no locks,
    // so nothing tells whether their program still lives), and those it cannot settle (`left`,
    // each with why): a program's that ended where the journal refuses writing (read-only) that
    // keeps files of the user's, one without its lock file that still holds anything (nothing
    // tells whose it is).
    static void LeftAsTheyAre(const QString& journal, QStringList& unlocked, QStringList& left);

    // The beginning of the question, and of the information after a keep.
    static const QString KeepQuestionText;
    static const QString KeptText;

private:
    struct TFolder {
        QString Path;
        QStringList Files;
        int Fd = -1;  // the lock file, locked
    };
    std::vector<TFolder> folders_;
};
