#pragma once
// The showcheck tool's work: the timeline check on a show file, without windows. The file is
// opened on a copy (TShowCopy, nothing beside it changes) and its tables loaded as the program
// opens them; a show saved checked first has its null rows taken out, as the action's second
// press does. Every message goes to the output with the answer given: a question is answered
// with No (or its only button), the finishing options are taken as the settings hold them.

#include <QString>

struct TShowCheck {
    int ExitCode = 2;  // 0 no errors, 1 errors, 2 the file or the defaults could not be read
    QString Output;    // the messages with their answers, then the report
    QString Errors;    // the program's message when the file was refused
};

// Settings are the factory ones, or those of the defaults file when one is named.
TShowCheck CheckShowFile(const QString& path, const QString& defaultsFile = QString());
