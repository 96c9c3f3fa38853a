#pragma once
// The texts the printed reports show: the show's description as report lines, the timeline
// abstract (which slots each magazine's steps show and which they leave out), and the code texts
// of the tabular reports (slide formats, magazine types, special functions, audio functions).

#include <QString>
#include <QStringList>
#include <vector>

class TShowTables;

// The description text of the report: the seven description texts (Description, Place, Time,
// Notes, Filing, Archive, ModuleNo) with their labels, and the document file's last change
// ("-" while the file is not on disk). Notes may hold several lines.
QString SlideShowDescriptionText(const QStringList& slideShowDescr, const QString& lastChange);
// A text as report lines: one line per line feed (a carriage return before it dropped), each
// without trailing blanks; the line feed that ends the text starts no further line.
QStringList ReportLines(const QString& text);

// One program step as the timeline abstract reads it.
struct TAbstractStep {
    int MagNo = 0;
    int SlideNo = 0;
    bool NullRow = false;
};
// The timeline abstract: per magazine a line of the slots the steps show (once per step, in
// step order) and a line of the slots no step shows, each followed by an empty line.
// slideCounts[m - 1] is magazine m's number of slots.
QString ProcessTimelineAbstract(const std::vector<int>& slideCounts, const std::vector<TAbstractStep>& steps);
// The same for the show's tables.
QString ProcessTimelineAbstract(TShowTables& tables);

// "Querformat" for 0, "Hochformat" for 1, else "Quadratformat".
QString ReportSlideFormatText(const QString& code);
// The magazine type's name; codes outside 0..6 read "100-er-CS-Koppelmagazin".
QString ReportMagTypeText(const QString& code);
// The special function as three stored texts joined: mechanical function, light function, and
// the special timer (light functions 1 and 2), the counter (3 to 5) or "0".
QString ReportSpecialFunctionText(const QString& mechFunction, const QString& lightFunction,
                                  const QString& specialTimer, const QString& counter);
// The timeline report's short text of an audio function code; "" for another code.
QString ReportAudioFunctionText(const QString& code);
// The longest audio-function text with a blank on each side: the width of that column.
QString ReportAudioFunctionWidthText();
