#pragma once
// Text files of coloured lines in Rich Text Format, as word processors read and write them.
//
// The writer gives a font table, a colour table and one paragraph per line in that line's
// colour; characters beyond ASCII go out as \'hh in Windows-1252 and as \uN beyond it.
//
// The reader takes files the user chooses and is tolerant: it follows groups, \par and \line
// (line ends), \'hh, \uN (with its fallback characters skipped), \cfN and the colour table,
// and skips unknown control words and the groups that hold no text (font table, style sheet,
// information, pictures, "\*" destinations). Unbalanced braces, truncated escapes and absurd
// numbers are taken as they come; nothing is read past the end. A file that does not start with
// "{\rtf" is read as plain text, one line per text line (UTF-8 when it is valid UTF-8, else
// Windows-1252).

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QString>

struct TColouredLine {
    QString Text;
    QRgb Colour = qRgb(0, 0, 0);
    bool operator==(const TColouredLine& o) const { return Text == o.Text && Colour == o.Colour; }
};

QByteArray WriteRichTextLines(const QList<TColouredLine>& lines);
QList<TColouredLine> ReadRichTextLines(const QByteArray& bytes);
