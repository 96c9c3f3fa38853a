#pragma once
// A show file as text, for the showdump tool, tests and debugging: the description, the three
// tables (definitions and records) and the media files with their sizes. The file is opened the
// way the program opens it (unpacked and split in a temporary folder removed afterwards), with
// the table format the process has installed.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TDocumentState;
class TShowFiles;

// A show file opened the way the program opens it, on a copy: the file is copied into a
// temporary folder (removed with this object), an archive is unpacked there and the container
// split into its parts, so nothing beside the file changes. The media folders of the copy stay
// visible.
class TShowCopy {
public:
    explicit TShowCopy(const QString& path);
    // Copies, unpacks and splits through files, whose document becomes the copy; the program's
    // messages on the way land in Messages, its report of archive entries that are not the
    // show's (the show reads fine without them) in Notes. False when the file is refused.
    bool Open(TShowFiles& files, TDocumentState& state);
    // The messages, naming the file given rather than its copy.
    QString Errors() const;
    // The notes, naming the file given.
    QString NoteText() const;

    const QString Path;  // the file given
    QTemporaryDir Dir;
    QString Document;    // the copy's name in Dir
    QStringList Messages;
    QStringList Notes;

private:
    QString Named(QStringList texts) const;
};

struct TShowDump {
    bool Ok = false;
    QString Text;    // the dump
    QString Errors;  // the program's messages when the file was refused
    QString Notes;   // what the opening reported of a file it read (entries refused as not the show's)
};

TShowDump DumpShowFile(const QString& path);
// One table file as tbldump prints it.
QString DumpTableFile(const QString& fileName, QString* error = nullptr);
