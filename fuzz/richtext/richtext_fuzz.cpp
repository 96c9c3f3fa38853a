// Fuzzes the Rich Text reader: any input reads without a fault; what was read is written and
// reads back as the same lines.

#include "app/RichTextFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<TColouredLine> lines = ReadRichTextLines(bytes);
    // Lines never hold line breaks; the written form cannot hold control characters or lone
    // surrogates faithfully, so the round trip compares what it can hold.
    for (TColouredLine& line : lines) {
        if (line.Text.contains(u'\n') || line.Text.contains(u'\r')) {
            std::fprintf(stderr, "line break inside a line\n");
            std::abort();
        }
        QString kept;
        for (QChar c : line.Text)
            if ((c.unicode() >= 0x20 || c == u'\t') && !(c.unicode() >= 0x80 && c.unicode() < 0xA0) && !c.isSurrogate())
                kept += c;
        line.Text = kept;
    }
    if (!lines.isEmpty() && lines.last().Text.isEmpty())
        lines.removeLast();
    const QList<TColouredLine> again = ReadRichTextLines(WriteRichTextLines(lines));
    if (again != lines) {
        std::fprintf(stderr, "written lines read back differently\n");
        std::abort();
    }
    return 0;
}
