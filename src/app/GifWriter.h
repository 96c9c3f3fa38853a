#pragma once
// An animated GIF writer (GIF89a): Qt reads GIF files but cannot write them, and the program's
// animations (the magazine-change prompt's clips) are drawn at run time. Every frame is the
// whole picture; all frames share one palette of at most 256 colours: the frames' own colours
// when they have no more, else a fixed colour cube the frames are mapped onto.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

// The frames (all of the first frame's size) shown delayMs each, repeated `loops` times after
// the first showing (0: for ever). Empty for no frames or frames of different sizes.
QByteArray EncodeAnimatedGif(const std::vector<QImage>& frames, int delayMs, int loops = 0);

// The same written to a file (through a temporary file, renamed when complete).
bool WriteAnimatedGif(const QString& fileName, const std::vector<QImage>& frames, int delayMs,
                      int loops = 0);

// The GIF that plays a clip named by another file name ("VRC\AVI\AddMagazine.avi"): '\' taken
// as a folder separator, the extension replaced by ".gif".
QString AnimatedGifFileOf(const QString& clipPath);
