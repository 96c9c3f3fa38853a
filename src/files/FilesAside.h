#pragma once
// Files that lie where a show is about to write, moved out of its way for as long as the action
// runs: into a hidden folder beside them (".carvelin-aside-XXXXXX"), each under its own name in
// a numbered sub-folder ("1/trip.txt"), with a record of where each came from ("Herkunft.txt")
// written before any file moves. A failed action puts every file back under its own name; one
// that succeeded drops them. A file that cannot go back (its place taken, a disk that refuses)
// stays in the hidden folder, and a message names it and where it lies.
//
// The folders in use are listed in a file of the program's (SetPendingList), so that a start
// after a crash puts back what the cut-off action had set aside (PutBackLeftovers).

#include <QString>
#include <QStringList>
#include <vector>

class TFilesAside {
public:
    TFilesAside();
    // What was not dropped goes back.
    ~TFilesAside();
    TFilesAside(const TFilesAside&) = delete;
    TFilesAside& operator=(const TFilesAside&) = delete;

    // Moves the files into a hidden folder in `folder` (a file on another disk: into one in its
    // own folder). False, with every file back in its place, when one of them cannot be moved;
    // `error` then names it and says why.
    bool Move(const QStringList& files, const QString& folder, QString* error = nullptr);
    // Every file back under its own name; false, after one message naming each file that could
    // not go back and where it lies, when one could not.
    bool PutBack();
    // The files moved are deleted with their folder.
    void Drop();

    // The record in each folder: a comment line, then "<number>/<name>" TAB "<own path>" a line.
    static const QString RecordName;
    // The program's list of folders in use (one path a line); empty keeps none.
    static void SetPendingList(const QString& listFile);
    static QString PendingList();
    // Puts back what an earlier run left in the listed folders where each file's place is free,
    // and names in one message what stays aside and where. A folder on a disk that is not there
    // stays listed for a later start.
    static void PutBackLeftovers();

    struct TEntry {
        QString Own;    // where the file belongs
        QString Aside;  // where it lies while set aside
    };
    struct TFolder {
        QString Path;
        std::vector<TEntry> Entries;
    };

private:
    TFolder* FolderFor(const QString& file, const QString& folder, QString* error);
    std::vector<TFolder> folders_;
};
