// libFuzzer target of the MP3 header reader (the variable-bit-rate test and the header data of
// the information window): any bytes give an answer or none without reading outside them, an
// answer needs a valid frame header, and both readers agree on the file and its rate.

#include "audio/Mp3Header.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<bool> vbr = IsVBRCoded(bytes);
    const std::optional<TMpaInfo> info = ReadMpaInfo(bytes);
    if (vbr.has_value() != info.has_value() || (info && info->Vbr != *vbr))
        __builtin_trap();
    if (info && (info->Version.isEmpty() || info->Layer.isEmpty() || info->SampleRate <= 0 || info->BitRate.isEmpty()))
        __builtin_trap();
    if (vbr) {
        bool header = false;
        for (size_t i = 0; i + 4 <= size && !header; ++i)
            header = ParseMpegFrameHeader(data + i, qsizetype(size - i)).has_value();
        if (!header)
            __builtin_trap();
    }
    return 0;
}
