#pragma once
// The one record of what an action does on the disk, so that one call takes it back when the
// action fails (PutBack) and another lets it hold (Drop). Every road that writes a show, copies,
// splits or moves media keeps its steps here, and nowhere else.
//
// Each step is noted before it is made: the user's files that lie where the action is about to
// write are moved out of its way (Move) into a hidden folder beside them
// (".carvelin-aside-XXXXXX"), each under its own name in a numbered sub-folder ("1/trip.txt");
// what the action makes (Made, MakeFolder, MadeShow), moves (Moved), adds to the file managers'
// hidden list (HiddenName), deletes once it holds (DiscardWhenHeld) and the rename that makes it
// hold (Commit) follow. PutBack undoes the steps in reverse, then puts the user's files back under
// their own names; Drop deletes what was set aside. A put-back never replaces anything: a file
// whose place is taken, or that a disk refuses, stays where it is, and one message names it and
// where it lies. A folder the action made goes only when it is empty, so no media file that came
// from a show is ever deleted by a roll-back.
//
// Where a record folder is set (the program's journal folder, SetRecordFolder), every note is
// written to a record file there and flushed to the disk before its step is made, so a start
// after a crash (PutBackLeftovers) undoes a cut-off action whole, or finishes one that held. The
// record names every path exactly: fields end with a NUL byte, which no file name holds, and
// each entry carries its length and a checksum, so an entry a crash cut (or a disk left as
// zeros) ends the record instead of naming a shorter path. Nothing the record does not name is
// deleted, and what it names is removed, moved or replaced only while it is what the action
// made, moved or set aside: what a file is (size, time, a checksum of its first and last bytes)
// is noted before it takes its name (the disk layer tells it, app/FileWrite.h SetNamesTaken), a
// folder the action makes takes its place only once its record knows what it is, and the hidden
// folders are known by the names the program draws for them. What a start cannot tell for its
// action's stays, and its message names it.
//
// A record belongs to its action while the action lives: its process holds a lock on it (a lock
// of the open file, which goes with the process and holds on the file systems a home lies on,
// NFS too), and a start acts only on records no process holds, taking the lock itself while it
// does. So a second program on the same data folder (another runtime folder, another computer
// on a network home) never touches a live action. Only a lock taken tells that no process holds
// a record: on a disk that keeps no locks (an NFS home without its lock daemon) the start leaves
// every record as it is and its message names it. The files of the disk layer's temporary names
// are kept in a record of each process's own, held the same way, and go at a start after the
// process ended.
//
// The record's bytes and files, with their locks, are files/ActionRecord.h; what a file or folder
// is, as the record notes it, files/FileStamps.h; how steps are undone or finished, by a put-back
// and by the start, files/RecordSettling.h.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace ActionRecord {
struct TStep;
}

class TFilesAside {
public:
    // The record of an action of its own; while it lives and is not finished it is the current
    // record, which the helpers below it note their steps in (Current).
    TFilesAside();
    // A step of the action `parent` records (a media transfer inside a save; none: an action of
    // its own): its notes go into the parent's record, its PutBack takes back only its own
    // steps, and once it holds (Drop) its steps are the parent's, taken back with them.
    explicit TFilesAside(TFilesAside* parent);
    // A record of its own that the helpers below it note nothing in: an action's scratch work
    // beside the actions it runs.
    struct TNotCurrent {};
    explicit TFilesAside(TNotCurrent);
    // What was neither dropped nor kept goes back.
    ~TFilesAside();
    TFilesAside(const TFilesAside&) = delete;
    TFilesAside& operator=(const TFilesAside&) = delete;

    // The record of the action now running: the innermost that lives and is not finished.
    static TFilesAside* Current();

    // Moves the files into a hidden folder in `folder` (a file on another disk: into one in its
    // own folder). False, with every file back in its place, when one of them cannot be moved;
    // `error` then names it and says why.
    bool Move(const QStringList& files, const QString& folder, QString* error = nullptr);

    // The notes below return 0, or the errno of a record that could not be written: the step
    // must not be made then.

    // The action's working copies: files that copy what lies elsewhere (part files, a backup).
    // At a put-back they give way to the user's files set aside from their places.
    int NameWorkingCopies(const QStringList& paths);
    // Working copies of the program's own that the action rewrites in place (a show's part
    // files, which its container copies): a start after a crash that cut the action off removes
    // them, as they may hold a set of parts the container does not. Never a file of the user's.
    int NameRewrittenCopies(const QStringList& paths);
    // What the action is about to make where nothing of the user's lies (their files were set
    // aside first): a file, removed at PutBack (only a plain file: a link there is the user's),
    // or a folder, removed at PutBack only when it is empty, with its line in the hidden list.
    int Made(const QString& path, bool folder = false);
    int Made(const QStringList& paths, bool folder = false);
    // Makes a folder, noted before: under a hidden name of the program's own beside its place,
    // renamed into it once the record knows what it is, so that taking the action back removes
    // only that folder, never one the user made there since. 0, or the errno (EEXIST for a
    // folder that is there, which stays unnoted).
    int MakeFolder(const QString& path);
    // A show made of copies (the split's parts): at PutBack its document, part files, archive and
    // backup go, and its media folder with the plain files in it.
    int MadeShow(const QString& document);
    // A file about to be moved: at PutBack it goes back to `from`. Moved by a copy (across disks),
    // the copy goes at PutBack and the source at Drop.
    int Moved(const QString& from, const QString& to, bool byCopy = false);
    // The step noted last was not made after all (the move found its target taken): forgotten.
    void NotMade();
    // The line of a folder in its folder's hidden list, about to be added (or taken out): taken
    // out (or put back) at PutBack, while the list is as the action left it. `list`: the list's
    // bytes once the line is changed; `listGoes`: the list, emptied, is about to be removed.
    int HiddenName(const QString& folder, bool added, const QByteArray& list, bool listGoes = false);
    // A hidden list about to be written with `bytes` (or removed, `goes`), by whatever step of
    // the program: every live action whose record holds a line of that list, and the start
    // settling such records (RecordSettling::HiddenListWrittenAtStart), note what the list is
    // then, so that the line each took back stays provably its own.
    static void HiddenListWritten(const QString& list, const QByteArray& bytes, bool goes);
    // Files and folders (folders only when empty, their line in the hidden list with them) that go
    // once the action holds: a show's media folder once its archive has taken its place.
    int DiscardWhenHeld(const QStringList& files, const QStringList& folders = {});
    // The rename that makes the action hold, about to be made: once `from` has become `to`, a
    // start after a crash finishes the action (Drop) instead of taking it back.
    int Commit(const QString& from, const QString& to);
    // Makes a folder of the program's own for the action's scratch work (as MakeFolder does),
    // with all it will hold: it goes whole at PutBack and at Drop, while it is that folder.
    int ScratchFolder(const QString& path);
    // The second name `second` the disk layer is about to give `file`, which a write replaces and
    // keeps as `keep` (TReplacingFile::KeepReplacedAs; told through SetSecondNames while a record
    // folder is set). Whatever a crash left under it is settled (SettleSecondName) when the
    // action is taken back or finished: the old file keeps its name or takes `keep`.
    int SecondNameTaken(const QString& file, const QString& second, const QString& keep);

    // Every step undone in reverse, then every file set aside back under its own name; false,
    // after one message naming each file that could not go back and where it lies, when one
    // could not.
    bool PutBack();
    // The action held: the files set aside are deleted with their folder, the sources of moves
    // made by copying go, what was to go once it held goes, the notes are forgotten. Where the
    // journal takes neither the mark that it held nor the record's removal, nothing of that goes:
    // it stays where it lies, and one message names it (UnfinishedText, below the journal's
    // reason).
    void Drop();
    static const QString UnfinishedText;
    // The action's own files hold (the steps noted so far are not taken back, the sources of
    // moves made by copying go); what was set aside still goes back at PutBack or goes at Drop.
    void KeepMade();

    // The folder the records are written in (the program's journal folder, ending with '/');
    // empty keeps them in memory only.
    static void SetRecordFolder(const QString& folder);
    static QString RecordFolder();
    // At the start: removes the files a cut-off write left under a temporary name, undoes every
    // action a crash cut off (the newest first) and finishes those that held, each step noted
    // as done when made, so a start cut off in turn goes on where it stopped; removes the lock
    // files of shows that programs which ended held (files/ShowHold.h); then puts back what the
    // program's earlier versions listed in "FilesAside.txt". Records another process holds are
    // left alone. A file that cannot go back stays in the record, a step on a disk that is not
    // there waits in it, and a record that cannot be read (a newer version's, damaged, or a read
    // the disk fails), written (a journal read-only or full) or locked (a disk without locks)
    // stays, and so does an untitled folder that cannot be locked or settled (TUntitledLeftovers
    // settles the others after this); one message names what stays and where its files lie; the
    // next start tries again.
    static void PutBackLeftovers();

    // A step as the record keeps it (files/ActionRecord.h).
    using TStep = ActionRecord::TStep;
    class TRecord;

private:
    TFilesAside(TFilesAside* parent, bool current);
    // The disk layer's word that a file takes a name: every live record that waits for that
    // name notes what the file is.
    static int NameTaken(const QString& name, int fd, const QString& from, bool flush);
    int Note(const std::vector<TStep>& steps);
    QString FolderFor(const QString& file, const QString& folder, QString* error);
    int MakeOwnFolder(const QString& path, char kind);
    void Finish();
    void KeepUnfinished(int refused);
    std::shared_ptr<TRecord> record_;
    TFilesAside* parent_ = nullptr;
    TFilesAside* below_ = nullptr;  // the current record when this one was made
    int firstEntry_ = 0;            // the record's entries before this one's first
    std::vector<TStep> steps_;
    size_t kept_ = 0;               // steps_ before this one hold (KeepMade)
    bool finished_ = false;
    bool notCurrent_ = false;
};
