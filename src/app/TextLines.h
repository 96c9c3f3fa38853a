#pragma once
// A text's lines, whatever its line ends: files and notes of the older program end lines with
// CR LF, others with LF, a few with a lone CR.

#include <QString>
#include <QStringList>

// One entry per line; CR LF, LF and a lone CR each end a line, and a last line break adds no empty
// last line. Two breaks in a row give an empty line.
QStringList SplitLines(const QString& text);
