#pragma once
// The bytes of a table body as the reader pulls them: straight from the stream, or
// decompressed piece by piece while the table is read. Nothing is allocated for data that
// does not arrive, whatever sizes a damaged header claims.

#include <QByteArray>
#include <QIODevice>

#include <memory>

class TBodySource {
public:
    virtual ~TBodySource() = default;
    // Up to n bytes into dst; 0 only at the end of the body. Damaged data raises ESQLMemException.
    virtual qint64 Read(char* dst, qint64 n) = 0;
    // Reads what is left, so that a damaged or overlong rest is found as when the body is
    // expanded in one piece.
    virtual void Finish() {}
};

// The rest of the stream from its current position.
std::unique_ptr<TBodySource> MakeStreamSource(QIODevice& stream);
// compressedSize bytes of the stream, expanding to at most expectedSize bytes (0: unknown).
std::unique_ptr<TBodySource> MakeDecompressingSource(quint8 algorithm, QIODevice& stream, qint64 compressedSize,
                                                     qint64 expectedSize);

// bzip2 bodies of at least this many compressed bytes are expanded block by block on several
// cores (2 MB by default; tests and the fuzzer lower it to reach that path with small files).
void SetParallelBzip2Threshold(qint64 compressedBytes);
