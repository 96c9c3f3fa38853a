#pragma once
// The long-message window's text rules: how a message becomes lines, and where a clicked line
// of the timeline-check report or of the folder list leads.

#include <QString>
#include <QStringList>

// Window captions that make lines clickable.
bool IsTimelineCheckCaption(const QString& caption); // contains "Die Timeline ist nicht in Ordnung!"
bool IsFolderListCaption(const QString& caption);    // exactly "Datei-Pfade"

// The lines a message shows: an empty first line, then one line per piece between line feeds.
// A trailing line feed adds no empty last line; two line feeds in a row add an empty line.
// CR LF and a lone CR break a line as a line feed does.
QStringList MessageTextLines(const QString& text);

// A line of two columns: the text before its first tab, one tab, the rest without its leading
// tabs ("Archiv:\t\t\t/pfad" gives "Archiv:\t/pfad"); a line without a tab stays as it is.
QString OneTabBetweenColumns(const QString& line);

// Where a "#" line of the timeline-check report leads.
struct TLongMessageJump {
    enum Kind {
        None,           // not a "#" line, or no number where one belongs
        Magazine,       // "Magazin-Nr. <n>" or "Magazin-Editor" (magazine 1)
        ProgStep,       // "Programm-Nr. <n>"
        TimelineEditor  // "Timeline-Editor": program step 1, placed without the lower bound
    };
    Kind Target = None;
    int Number = 0;
};
// "Magazin-Nr." is tested before "Programm-Nr.", then "Magazin-Editor", then "Timeline-Editor".
TLongMessageJump ParseReportLine(const QString& line);

// The folder list: lines 1..5 name ArchiveDir, AudioRecorderDir, SlideShowsDir,
// PlaceHolderDir and PlayListsDir; 0 for any other line.
int FolderLineIndex(int line);
