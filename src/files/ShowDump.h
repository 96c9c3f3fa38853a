#pragma once
// A show file as text, for the showdump tool, tests and debugging: the description, the three
// tables (definitions and records) and the media files with their sizes. The file is opened the
// way the program opens it (unpacked and split in a temporary folder removed afterwards).

#include <QString>

struct TShowDump {
    bool Ok = false;
    QString Text;    // the dump
    QString Errors;  // the program's messages when the file was refused
};

TShowDump DumpShowFile(const QString& path);
// One table file as text (name, fields, index, records; nulls as NULL, BLOBs by size).
QString DumpTableFile(const QString& fileName, QString* error = nullptr);
