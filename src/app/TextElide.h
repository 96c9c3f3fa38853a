#pragma once
// Texts cut to fit a width, whole words first: a footer or a label that is too narrow shows the
// start of its text up to a word's end and "...", never a word cut in two when a whole word fits.

#include <QString>
#include <functional>

// The width of a text in pixels (a font's metrics).
using TTextWidth = std::function<int(const QString&)>;

// The text when it fits `width`; else its longest start that ends with a whole word (blanks and
// the commas, semicolons and colons before the cut left out) followed by "..."; when not even
// the first word fits, as many of its characters as fit, then "..."; when not even "..." fits,
// the empty text.
QString ElideWords(const QString& text, int width, const TTextWidth& measure);
