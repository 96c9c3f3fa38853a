#pragma once
// Compression of a table body in one piece: bzip2 (written and read), zlib (read and written
// when asked), none. Failures raise ESQLMemException.

#include <QByteArray>

// Algorithm 0 or an empty input returns the input. Level: bzip2 block size in 100 kB (1..9),
// the zlib level for zlib. bzip2 bodies are compressed on all cores from a threshold on, with
// the same bytes as on one.
QByteArray CompressBody(quint8 algorithm, quint8 level, const QByteArray& body);
// expectedSize is the size the body had before compression (0 when unknown); a stream that
// expands beyond it, ends early or is damaged is refused.
QByteArray DecompressBody(quint8 algorithm, const char* data, qint64 size, qint64 expectedSize);

// bzip2 bodies of at least this many bytes are compressed block by block on several cores
// (256 KB by default; tests lower it to reach that path with small bodies).
void SetParallelBzip2WriterThreshold(qint64 bodyBytes);
