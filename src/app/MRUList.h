#pragma once
// The recent-files list of one file extension as the settings file keeps it, in the group
// "OpenSaveMRU/<extension>": values named by single letters a..z whose texts are full file
// paths, and "MRUList", the sequence of those letters, most recent first. The file dialogs'
// recording (RecordMRUFile) writes it; the File menu's list (THistoryList, app/ui/HistoryList.h)
// reads it and moves a picked file to the front.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

using TMRUValues = QList<QPair<QString, QString>>;

// "OpenSaveMRU/" + the extension (without a dot).
QString MRUGroup(const QString& fileExt);
// The name of the order value.
QString MRUOrderName();

// Whether two paths name one file (on a disk that ignores letter case "Show.cvl" and "show.cvl"
// do); unset, the texts are compared exactly.
using TMRUSameFile = std::function<bool(const QString& a, const QString& b)>;

// The files of the values in the order's sequence: the first letter of the order gives the
// first file; a value whose name does not occur in the order is left out, and a letter of the
// order counts once, and so does a file (a later value naming a file listed already is left
// out). order receives the order's text ("" when it is missing).
QStringList OrderedMRUFiles(const TMRUValues& values, QString* order = nullptr, const TMRUSameFile& sameFile = {});

// The letter of the value whose text is exactly the file, else of the first that names the same
// file; empty when there is none.
QString MRULetterOf(const TMRUValues& values, const QString& file, const TMRUSameFile& sameFile = {});

// The order with the letter in front of the rest; the same text when the letter is already
// first or does not occur.
QString MovedToFront(const QString& order, const QString& letter);

// What recording an opened or saved file writes: a known path (or one naming the same file,
// whose value then takes the new text) keeps its letter and moves to the front of the order,
// where no other letter naming that file stays; a new path takes the first letter a..z no value
// has; with all 26 letters in use the letter at the end of the order (the oldest file) takes it.
struct TMRURecord {
    QString Letter;
    QString Order;
};
TMRURecord RecordMRUFile(const TMRUValues& values, const QString& file, const TMRUSameFile& sameFile = {});

// A path shortened for a menu: the file name stays whole, and folders are replaced from the
// middle outwards by one "..." until textWidth of the result is at most maxWidth. A path that
// fits, or has no folder, stays as it is; when no folder is left the result is ".../" + the
// file name (after the root "/" of an absolute path), wider than maxWidth or not.
QString MinimizeName(const QString& path, int maxWidth, const std::function<int(const QString&)>& textWidth);
