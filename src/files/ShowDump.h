#pragma once
// A show file as text, for the showdump tool, tests and debugging: the description, the three
// tables (definitions and records) and the media files with their sizes. The file is opened the
// way the program opens it (unpacked and split in a temporary folder removed afterwards), with
// the table format the process has installed.

#include <QString>

struct TShowDump {
    bool Ok = false;
    QString Text;    // the dump
    QString Errors;  // the program's messages when the file was refused
};

TShowDump DumpShowFile(const QString& path);
// One table file as tbldump prints it.
QString DumpTableFile(const QString& fileName, QString* error = nullptr);
