// Fuzzes the RozAzuv program file reader: the header and every step line of any input are read
// under both projector types; each line kept is at most the reader's length and holds no NUL,
// every field lies within what its columns can hold, the counts of the first pass agree with the
// lines, and a step line written from the fields read reads back to the same fields.

#include "files/RozAzuvFile.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, int n, const QByteArray& line = QByteArray())
{
    std::fprintf(stderr, "line %d: %s [%s]\n", n, what, line.toHex(' ').constData());
    std::abort();
}

std::vector<QByteArray> Lines(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TRozAzuvReader reader(buffer);
    std::vector<QByteArray> lines;
    QByteArray line;
    while (reader.ReadLine(line)) {
        if (line.size() > MaxRozAzuvLineChars || line.contains('\0'))
            Fail("line too long or with a NUL", int(lines.size()) + 1, line);
        lines.push_back(line);
    }
    // No line is ever more than the input's line breaks allow.
    if (qsizetype(lines.size()) > bytes.count('\n') + 1)
        Fail("more lines than line ends", int(lines.size()));
    return lines;
}

void CheckStep(const QByteArray& bytes, int n, int type)
{
    TProgLine line;
    line.Buffer = bytes;
    const TRozAzuvLayout layout = ParseRozAzuvStepLine(line, type);
    const int timerLimit = layout == TRozAzuvLayout::C ? 9990 : 9999;
    if (line.ProgNo < 0 || line.ProgNo > 999 || line.SlideNoAbs < 0 || line.SlideNoAbs > 999 || line.Dissolve < 0 ||
        line.Dissolve > 999 || line.Timer < 0 || line.Timer > timerLimit || line.SpecialFunctionCode < 0 ||
        line.SpecialFunctionCode > 999)
        Fail("field out of its columns", n, bytes);
    if (line.SlideComment.size() > bytes.size())
        Fail("comment longer than its line", n, bytes);
    (void)RozAzuvCommentText(line.SlideComment, layout);

    // Written back from what was read (the writer's layouts only), the line reads the same.
    if (layout == TRozAzuvLayout::B || line.Dissolve > 250 || line.Timer > 6000)
        return;
    TRozAzuvStep step;
    step.ProgNo = line.ProgNo;
    step.SlideNoAbs = line.SlideNoAbs;
    step.Dissolve = line.Dissolve / 10.0;
    step.Timer = line.Timer / 10.0;
    step.SlideFormat = line.SlideFormat == 'Q' ? 0 : 1;
    step.SpecialFunctionCode = line.SpecialFunctionCode;
    QByteArray written = RozAzuvStepLine(step, type);
    written.chop(2);
    TProgLine again;
    again.Buffer = written;
    if (ParseRozAzuvStepLine(again, type) != layout)
        Fail("written line of another layout", n, written);
    const bool nullRow = line.SlideNoAbs == 0;
    if (again.ProgNo != line.ProgNo || again.SlideNoAbs != line.SlideNoAbs || again.Dissolve != line.Dissolve ||
        again.Timer != (nullRow ? 0 : line.Timer) || again.SpecialFunctionCode != (nullRow ? 0 : line.SpecialFunctionCode))
        Fail("written line reads back differently", n, written);
    if (layout == TRozAzuvLayout::C && again.SlideFormat != (line.SlideFormat == 'Q' ? 'Q' : 'H'))
        Fail("format letter lost", n, written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<QByteArray> lines = Lines(bytes);

    QByteArray header[5];
    for (size_t i = 0; i < 5 && i < lines.size(); ++i)
        header[i] = lines[i];
    const TRozAzuvHeader h = ParseRozAzuvHeader(header);
    if (!h.Notes.endsWith(QStringLiteral("\r\n")))
        Fail("notes without their line end", 2);
    for (size_t i = 5; i < lines.size(); ++i)
        for (int type : {0, 2})
            CheckStep(lines[i], int(i) + 1, type);

    // The first pass over the same step lines.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TRozAzuvReader reader(buffer);
    QByteArray skipped;
    for (int i = 0; i < 5; ++i)
        reader.ReadLine(skipped);
    const TRozAzuvCounts counts = CountRozAzuvSteps(reader);
    const int stepLines = lines.size() > 5 ? int(lines.size()) - 5 : 0;
    if (counts.StepCount < 0 || counts.StepCount > stepLines + 1 || counts.MagazineEnds > stepLines + 1 ||
        counts.LargestSlideNo > 999 || counts.LargestFirstMagazineSlideNo > std::min(counts.LargestSlideNo, 100))
        Fail("counts beyond the lines", stepLines);
    if (counts.ClosingNullRow && (counts.StepCount < 2 || counts.MagazineEnds < 1))
        Fail("closing null row without steps", stepLines);
    return 0;
}
