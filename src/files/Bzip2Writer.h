#pragma once
// bzip2 streams written by libbz2, in one piece or block by block on several cores. Both give
// the same bytes as BZ2_bzBuffToBuffCompress at the same level (work factor 0), whatever the
// number of threads. Failures raise ESQLMemException (TblErrCompress).

#include <QByteArray>

#include <vector>

// The stream of size bytes at level (block size in 100 kB, 1..9), written by libbz2 in one piece.
QByteArray Bzip2CompressOneThread(const char* data, qint64 size, int level);

// The same stream, cut where libbz2 starts its blocks; the pieces are compressed side by side
// on `threads` threads (at most one piece in flight per thread) and their blocks spliced into
// one stream with the combined CRC.
QByteArray Bzip2Compress(const char* data, qint64 size, int level, int threads);

// The input offsets at which libbz2 starts each block of the stream at level: 0 first, none for
// an empty input.
std::vector<qint64> Bzip2BlockStarts(const char* data, qint64 size, int level);

// The cores this process may run on.
int Bzip2WriterThreads();

// How many streams were written in one piece after all because a compressed piece did not
// hold exactly one block. Stays 0 while the cutting matches the library's.
int Bzip2SpliceFallbacks();
