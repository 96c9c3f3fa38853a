#pragma once
// The defaults file (*.def): the settings as 98 text lines in a fixed order, for carrying them
// to another computer. Each line is the key filled with blanks to 32 characters, then the
// value; lines end with CR LF; the character set is Windows-1252.
//
// Reading goes strictly by line position: line n carries setting n whatever its key says.
// A value is refused (and its setting kept) when it is not a number where one is expected or
// lies outside the setting's range; lines missing at the end change nothing.

#include "app/DefaultValues.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class QIODevice;

constexpr int DefaultsFileLineCount = 98;
constexpr int DefaultsFileKeyWidth = 32;

// The keys in file order.
std::vector<QString> DefaultsFileKeys();

// The file's bytes for the current settings.
QByteArray DefaultsFileText(const TDefaultValues& values, const TMainWindowSettings& window);

struct TRefusedDefaultsLine {
    int Line = 0;       // 1-based
    QString Key;        // the key the line stands for (not the word in the file)
    QString Value;      // the text found
    QString Reason;     // German, for the report
};

struct TDefaultsImport {
    int LinesRead = 0;   // lines the file held (at most 98 count)
    std::vector<TRefusedDefaultsLine> Refused;
};

// Reads the lines from a device into the settings; the check boxes and menu items land in
// window (the main window applies them and runs the boxes' click handlers on a change).
TDefaultsImport ReadDefaultsFile(QIODevice& device, TDefaultValues& values,
                                 TMainWindowSettings& window);

// The files themselves. Export replaces the file as a whole (a failed write leaves the old
// one); a file that cannot be opened or written changes no setting. error gets the reason.
bool ExportDefaultsFile(const QString& fileName, const TDefaultValues& values,
                        const TMainWindowSettings& window, QString* error = nullptr);
bool ImportDefaultsFile(const QString& fileName, TDefaultValues& values,
                        TMainWindowSettings& window, TDefaultsImport* result = nullptr,
                        QString* error = nullptr);

// The short report of an import that did not take every line: how many settings were not
// taken, where the file ends when it is short, how many lines held no valid value; empty when
// every line was taken.
QString DefaultsImportReport(const TDefaultsImport& result);
// The refused lines, one a line ("Zeile 54 (FadingFrameCount): "0" außerhalb von 10..50"), their
// values in printable characters and cut when long.
QStringList DefaultsImportDetails(const TDefaultsImport& result);
