#pragma once
// THeldShowGate: whether a road may write or remove a file beside a show. A show open in a program
// (files/ShowHold.h; this one's too) owns its document, its part files, its archive and backup,
// its lock file and what lies below its media folders "Audio" and "Pictures": no road of another
// show writes or removes one of them. Every road that writes or removes files beside shows asks
// here first: the file tool (backup deletion, archiving, unarchiving), the restore, the unpack,
// the copy from a read-only drive, the saves under a new name and the split (their files in the
// way), the join (its two shows) and the media transfers.
//
// What a path is, is asked of its disk, not of its spelling: a stick's disk ignores letter case
// ("MINE.TXT" is the part file of "Mine.cvl") while the test's disk does not ("Mine.TXT" is no
// part of "Mine.cvl" there), and a show may be named "Mine.alt" and share its part files and media
// folder with "Mine.cvl". So the shows a path may belong to are those its name suggests in any
// letter case and whose document is there, and those whose lock file lies near it (a held show
// always has one); of them, those whose files the disk resolves the path to (SameFile), or would
// create it as, are the path's shows.
//
// Asking takes the hold of each such show and keeps it while the gate lives, so that no program
// opens one while the road works on its files. A show the road holds already (its open show, the
// names it writes under holds of its own) is named to the gate and passes.

#include "files/ShowHold.h"

#include <QString>
#include <QStringList>
#include <vector>

class THeldShowGate {
public:
    // Why a path is left as it lies: a program holds its show, or its disk cannot tell.
    struct TRefusal {
        QString Path;  // the path asked about
        QString Show;  // the show's document; empty: the path may be written
        TShowHold::TTaken Taken = TShowHold::TTaken::Taken;
        int Error = 0;  // with Failed
        explicit operator bool() const { return !Show.isEmpty(); }
        // "Die Dia-Show "<show>" ist in einem Programm geöffnet ..."
        QString Reason() const;
    };

    // `own`: the documents whose holds the road has already; their files pass.
    explicit THeldShowGate(const QStringList& own = {});
    THeldShowGate(const THeldShowGate&) = delete;
    THeldShowGate& operator=(const THeldShowGate&) = delete;

    // The path, to be written or removed: refused where it is a file of a show a program holds
    // (or that cannot be told); else the holds of its shows are taken and kept.
    TRefusal Ask(const QString& path);
    // Every path a show writes for `document` (its ShowPaths, the media folder for all it holds):
    // the first refusal.
    TRefusal AskShowFiles(const QString& document);

private:
    QStringList own_;
    std::vector<TShowHold> holds_;
};

// The documents of the shows `path` may belong to, before the disk is asked: from its name in any
// letter case (a show file, its archive, backup or lock file, a part file, a file below a media
// folder's "Audio" or "Pictures", the media folder itself) where that document is there, and from
// the lock files beside it and beside the media folders above it.
QStringList ShowsNear(const QString& path);
// Whether the disk resolves `path` to a file of the show of `document`, or would create it as
// one: its document, part files, archive, backup or lock file, its media folder, or a file below
// its "Audio" or "Pictures".
bool IsFileOfShow(const QString& path, const QString& document);

// "Die Datei "<path>" bleibt, wie sie ist: " + the refusal's reason: a road's one message.
QString LeftAsItLiesText(const THeldShowGate::TRefusal& refusal);
