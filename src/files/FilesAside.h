#pragma once
// The one record of what an action does on the disk, so that one call takes it back when the
// action fails (PutBack) and another lets it hold (Drop). Every road that writes a show, copies,
// splits or moves media keeps its steps here, and nowhere else.
//
// The user's files that lie where the action is about to write are moved out of its way first
// (Move): into a hidden folder beside them (".carvelin-aside-XXXXXX"), each under its own name in
// a numbered sub-folder ("1/trip.txt"), with a record of where each came from ("Herkunft.txt")
// written before any file moves. What the action then makes and moves is noted as it goes
// (Made, MadeShow, Moved). PutBack undoes the notes in reverse, then puts the user's files back
// under their own names; Drop deletes what was set aside. A put-back never replaces anything: a
// file whose place is taken, or that a disk refuses, stays where it is, and one message names it
// and where it lies. A folder the action made goes only when it is empty, so no media file that
// came from a show is ever deleted by a roll-back.
//
// The folders in use are listed in a file of the program's (SetPendingList) before they are
// made, so that a start after a crash puts back what the cut-off action had set aside
// (PutBackLeftovers). The record also names the action's working copies (part files, backups):
// after a crash they give way to the user's files whose places they took. A folder stays listed
// until it is empty, so a file that cannot go back is tried again at every start.

#include <QString>
#include <QStringList>
#include <vector>

class TFilesAside {
public:
    TFilesAside();
    // What was neither dropped nor kept goes back.
    ~TFilesAside();
    TFilesAside(const TFilesAside&) = delete;
    TFilesAside& operator=(const TFilesAside&) = delete;

    // Moves the files into a hidden folder in `folder` (a file on another disk: into one in its
    // own folder). False, with every file back in its place, when one of them cannot be moved;
    // `error` then names it and says why.
    bool Move(const QStringList& files, const QString& folder, QString* error = nullptr);

    // The action's working copies: files that copy what lies elsewhere (part files, a backup).
    // They are named in the records of the folders written from now on, so that after a crash
    // they give way to the user's files set aside from their places; name them before those
    // files are set aside. This notes nothing to undo.
    void NameWorkingCopies(const QStringList& paths);
    // What the action makes, noted once the user's files at those places are out of its way (so
    // that whatever lies there at PutBack is the action's): a file, removed at PutBack, or a
    // folder, removed at PutBack only when it is empty, with its line in the file managers'
    // hidden list.
    void Made(const QString& path, bool folder = false);
    void Made(const QStringList& paths, bool folder = false);
    // A show made of copies (the split's parts): at PutBack its document, part files, archive and
    // backup go, and its media folder with the plain files in it.
    void MadeShow(const QString& document);
    // A file the action moved: at PutBack it goes back to `from`. Moved by a copy (across disks),
    // the copy goes at PutBack and the source at Drop.
    void Moved(const QString& from, const QString& to, bool byCopy = false);

    // Every note undone in reverse, then every file set aside back under its own name; false,
    // after one message naming each file that could not go back and where it lies, when one
    // could not.
    bool PutBack();
    // The action held: the files set aside are deleted with their folder, the sources of moves
    // made by copying go, the notes are forgotten.
    void Drop();
    // The action's own files hold (the notes are forgotten, the sources of moves made by copying
    // go); what was set aside still goes back at PutBack or goes at Drop.
    void KeepMade();

    // The record in each folder: a comment line, then "<number>/<name>" TAB "<own path>" a line
    // for each file set aside and "+" TAB "<path>" for each working copy of the action.
    static const QString RecordName;
    // The program's list of folders in use (one path a line); empty keeps none.
    static void SetPendingList(const QString& listFile);
    static QString PendingList();
    // Puts back what an earlier run left in the listed folders where each file's place is free or
    // held by a working copy of the cut-off action, and names in one message what stays aside and
    // where. A folder stays listed while anything is left in it, or while its disk is not there.
    static void PutBackLeftovers();

    struct TEntry {
        QString Own;    // where the file belongs
        QString Aside;  // where it lies while set aside
    };
    struct TFolder {
        QString Path;
        std::vector<TEntry> Entries;
        QStringList WorkingCopies;  // as its record names them
    };

private:
    enum class TStepKind { File, Folder, Show, Moved, MovedByCopy };
    struct TStep {
        TStepKind Kind;
        QString Path;  // the file or folder made; the target of a move
        QString From;  // the source of a move
    };
    TFolder* FolderFor(const QString& file, const QString& folder, QString* error);
    // Undoes the notes in reverse; files that could not go back are added to `stuck`.
    void UndoSteps(QStringList& stuck);
    void RemoveCopiedSources();
    std::vector<TFolder> folders_;
    std::vector<TStep> steps_;
    QStringList workingCopies_;
};
