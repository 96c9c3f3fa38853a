// Fuzzes the parsing of the projector's answers in both dialects: TSerial runs one exchange
// over a device whose reads give the input (after its two set-up bytes, see
// tests/common/ProjectorReplies.h).

#include "common/ProjectorReplies.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir journal;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    RunReplyInput(input, journal.path(), [](const char* name, const QString& what) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(what));
        std::abort();
    });
    return 0;
}
