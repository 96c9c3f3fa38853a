#pragma once
// The RozAzuv program file (*.dpd), the exchange format of the projector maker's own program: a
// text file of lines ending in CR LF. Five header lines come first ("/h1 " description, "/h2 "
// notes, "/h3" a second line of notes, "/h4 " filing, "/a  " module number), then one line per
// program step in the projector's own terms, its fields cut by column:
//
//   layout A (projector types 0 and 1)   /p 007 025 /d 025 /t 0055 /s 000 /c comment
//   layout C (projector type 2)          /p 007 025 /d 025 /t 006 /f H /s 000 /c comment
//   layout B (types 0 and 1, read only)  /p 007 025 /d 025 /t 0055 /f Q /s 000 /c comment
//
// Program and slide numbers have three digits, dissolves three digits of tenths, standing times
// four digits of tenths (layouts A and B) or three of whole seconds (layout C, rounded by the
// writer). A null row has slide 000. Texts are Windows-1252; layout B's comments are in the DOS
// code page 850.
//
// The writer puts every text on its one line (inner line breaks become blanks). The reader takes
// lines of any length, keeps their first MaxRozAzuvLineChars characters, and never reads a column
// beyond the end of a line.

#include "app/CodeTypes.h"
#include "app/Records.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The characters of a line the reader keeps (the format's 512-byte line buffer with its end).
constexpr int MaxRozAzuvLineChars = TProgLine::MaxLineBytes - 1;

// What the header carries of a show's description.
struct TRozAzuvHeader {
    QString Description, Notes, Filing, ModuleNo;
    bool operator==(const TRozAzuvHeader&) const = default;
};

// One program step as the export writes it.
struct TRozAzuvStep {
    int ProgNo = 0;
    int SlideNoAbs = 0;     // 0: a null row
    double Dissolve = 0;    // seconds
    double Timer = 0;       // seconds
    TSlideFormat SlideFormat = 0;
    int SpecialFunctionCode = 0;
    QString Comment;
};

// ---- writing ----

// The five header lines, each ended by CR LF. The notes lose their trailing white space.
QByteArray RozAzuvHeaderLines(const TRozAzuvHeader& header);
// One step line ended by CR LF: layout C for projector type 2, else layout A.
QByteArray RozAzuvStepLine(const TRozAzuvStep& step, int projectorType);

// ---- reading ----

// Reads a file line by line; CR LF and a bare LF end a line. Bytes from a NUL on are dropped from
// a line, as a text line ends there.
class TRozAzuvReader {
public:
    explicit TRozAzuvReader(QIODevice& device) : device_(device) {}
    // The next line without its end, at most MaxRozAzuvLineChars characters of it (the rest of a
    // longer line is skipped, never taken as a line of its own); false at the end of the file.
    bool ReadLine(QByteArray& line);

private:
    QIODevice& device_;
};

// The header from its five lines (missing lines read as empty): the description, the notes
// (lines 2 and 3, each followed by CR LF), the filing from column 5, the module number from
// column 4, each trimmed.
TRozAzuvHeader ParseRozAzuvHeader(const QByteArray lines[5]);

enum class TRozAzuvLayout { A, B, C };

// The number in columns from..to (from 1, inclusive) as the C library reads a number: leading
// white space skipped, the digits up to the first other character; 0 when there are none.
// Columns beyond the end of the line are empty.
int RozAzuvColumnNumber(const QByteArray& line, int from, int to);

// The fields of step line `line.Buffer` into `line`: ProgNo, SlideNoAbs, Dissolve (tenths),
// Timer (tenths: layout C's whole seconds times ten), SlideFormat ('Q' where the layout has no
// letter), SpecialFunctionCode and SlideComment (the raw bytes after "/c ", empty without the
// tag). Projector type 2 reads layout C; otherwise a line with "/f" in columns 27-28 is layout B.
TRozAzuvLayout ParseRozAzuvStepLine(TProgLine& line, int projectorType);

// A comment's text: layout B's bytes from code page 850, the others' from Windows-1252;
// characters Windows-1252 cannot hold become '?'.
QString RozAzuvCommentText(const QByteArray& bytes, TRozAzuvLayout layout);

// A text without the blanks and control characters at both ends.
QString TrimRozAzuvText(const QString& text);

// What the first pass of an import gathers from the step lines.
struct TRozAzuvCounts {
    int StepCount = 0;    // lines with a program number above 0, plus the closing null row
    int MagazineEnds = 0; // runs of null rows, plus the closing null row
    int LargestSlideNo = 0;
    int LargestFirstMagazineSlideNo = 0; // up to 100, on the lines before the first null row
    bool ClosingNullRow = false;         // the last line shows a slide: one null row is added
    bool operator==(const TRozAzuvCounts&) const = default;
};
// Reads every remaining line of the reader (the step lines) and counts them.
TRozAzuvCounts CountRozAzuvSteps(TRozAzuvReader& reader);
