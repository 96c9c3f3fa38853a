// libFuzzer target of the table-file reader: any input is either refused with an
// ESQLMemException or read into a table that dumps, writes and reads back.

#include "files/BodySource.h"
#include "files/SQLMemException.h"
#include "files/TableDump.h"
#include "files/TableFile.h"
#include "files/TableFileFormat.h"

#include <cstdint>
#include <cstdlib>

// Small inputs take the block-by-block path of bzip2 bodies too.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetParallelBzip2Threshold(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    TTableImage image;
    try {
        image = LoadTableImageFromBytes(bytes);
    } catch (const ESQLMemException&) {
        return 0;
    }
    (void)DumpTableImage(image);
    // The engine's image of it: converted, or refused as the engine cannot hold it.
    try {
        (void)TableImageOf(SQLMemImageOf(image));
    } catch (const ESQLMemException&) {
    }
    // What the reader accepted, the writer writes and the reader reads again.
    try {
        const QByteArray again = SaveTableImageToBytes(image, acaNone, 0, TableFileBlockSize);
        (void)LoadTableImageFromBytes(again);
    } catch (const ESQLMemException& e) {
        std::fprintf(stderr, "read table not written back: %s\n", e.what());
        std::abort();
    }
    return 0;
}
