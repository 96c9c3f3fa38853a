#pragma once
// Compression of a table body in one piece: bzip2 (written and read), zlib (read and written
// when asked), none. Failures raise ESQLMemException.

#include <QByteArray>

// Algorithm 0 or an empty input returns the input. Level: bzip2 block size in 100 kB (1..9),
// the zlib level for zlib.
QByteArray CompressBody(quint8 algorithm, quint8 level, const QByteArray& body);
// expectedSize is the size the body had before compression (0 when unknown); a stream that
// expands beyond it, ends early or is damaged is refused.
QByteArray DecompressBody(quint8 algorithm, const char* data, qint64 size, qint64 expectedSize);
