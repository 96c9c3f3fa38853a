// libFuzzer target of the MP3 header reader (the variable-bit-rate test): any bytes give an
// answer or none without reading outside them, and an answer needs a valid frame header.

#include "audio/Mp3Header.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<bool> vbr = IsVBRCoded(bytes);
    if (vbr) {
        bool header = false;
        for (size_t i = 0; i + 4 <= size && !header; ++i)
            header = ParseMpegFrameHeader(data + i, qsizetype(size - i)).has_value();
        if (!header)
            __builtin_trap();
    }
    return 0;
}
