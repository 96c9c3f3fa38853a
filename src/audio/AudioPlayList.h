#pragma once
// The audio play list without its window: the entries (full paths with their check marks), the
// play-list file "*.apl", the editing operations, the queries the player walks the list with,
// and the window's enabled states and caption as plain functions of a snapshot.
//
// The file: one full path a line, lines ended by CR LF, no header. It is written in Windows-1252
// (as earlier versions wrote it) unless a path does not fit that code page; then in UTF-8. A file
// is read as UTF-8 when all of it is valid UTF-8, else as Windows-1252. The check marks are not
// stored; they never make the list modified.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The bytes of a play-list file holding the paths, and the paths of a file's bytes (every line,
// an empty one included; a last line break ends the last line).
QByteArray EncodePlayListFile(const QStringList& paths);
QStringList DecodePlayListFile(const QByteArray& bytes);

class TAudioPlayList {
public:
    // The path of the play-list file; empty while the list is untitled.
    QString PlayListFileName;
    // Changed since it was made, opened or saved.
    bool Modified = false;
    // Written by the player: the entry its Load and Play began with, the entry playing now and
    // the next checked entry after it, preloaded in the other track (-1: none).
    int CurrentIndex = -1;
    int PlayingIndex = -1;
    int NextIndex = -1;

    // The entries' full paths, in list order.
    const QStringList& PlayListFiles() const { return files_; }
    int Count() const { return int(files_.size()); }
    bool Checked(int i) const { return i >= 0 && i < Count() && checked_[i]; }
    // A mark changes nothing else (the list stays unmodified).
    void SetChecked(int i, bool on);

    // The first checked entry, the first checked entry after entry i; -1 when there is none.
    int FirstCheckedEntry() const { return NextCheckedEntry(-1); }
    int NextCheckedEntry(int i) const;

    // An empty untitled list.
    void Clear();
    // Appends every path whose file exists, checked; gives how many were missing.
    int Add(const QStringList& paths);
    // Removes the entries (indexes in any order); gives the entry to select afterwards: the one
    // at min(lowest removed index, last index), -1 when none remains or nothing was removed.
    int Remove(QList<int> indexes);
    // Moves entry i one place up (-1) or down (+1) with its mark; false when it cannot move.
    bool Shift(int i, int by);

    // Reads the file into the list: every path whose file exists becomes a checked entry, the
    // others (an empty line too) are dropped and counted in *missing. The list becomes titled and
    // unmodified. False with the reason when the file cannot be read (the list is unchanged).
    bool Load(const QString& path, int* missing, QString* error);
    // Writes every path in list order to the file; the list becomes titled by it and unmodified.
    // False with the reason when it cannot be written (nothing changes).
    bool Save(const QString& path, QString* error);

private:
    QStringList files_;
    QList<bool> checked_;
};

// What the window's controls are enabled by.
struct TPlayListSnapshot {
    bool TrackHoldsFile = false;  // either player track is loaded, plays or is paused
    bool TrackRuns = false;       // either player track plays or is paused
    bool Modified = false;
    int Count = 0;
    int SelectedCount = 0;
    int SelectedIndex = -1;       // the selected entry when exactly one is selected
    bool PlayerLoadEnabled = false; // one of the player's two "load the play list" items is enabled
    bool PlayerPlayEnabled = false; // one of the player's two Play buttons is enabled
};

struct TPlayListControls {
    bool List = false, NewList = false, OpenList = false, AddFiles = false, FileCount = false, Close = false;
    bool SaveList = false, SaveAsList = false, RemoveFiles = false, ShiftUp = false, ShiftDown = false;
    bool Load = false, Play = false, End = false;
};

TPlayListControls DecidePlayListControls(const TPlayListSnapshot& s);

// "Play-Liste für den Audio-Player: " + the list file's name + " *" when modified, + " / " + the
// playing entry's file name while a track plays or is paused.
QString PlayListCaption(const QString& playListFileName, bool modified, bool trackRuns, const QString& playingEntry);
