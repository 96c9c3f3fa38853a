// dpd_fuzz_seeds DIR: writes RozAzuv program files as the fuzzer's starting corpus: layouts A, B
// and C with comments and null rows, a header alone, lines cut short, and a long line.

#include "../SeedFiles.h"
#include "files/RozAzuvFile.h"

#include <QDir>

namespace {

// Builds one program in memory, five header lines and then seven step lines; type is the projector
// type, and main passes 0 for layout A and 2 for layout C.
QByteArray Program(int type)
{
    TRozAzuvHeader header{QString::fromUtf8("Alpen"), QString::fromUtf8("Sommer\r\n1998"), QStringLiteral("Schrank 3"),
                          QStringLiteral("7")};
    QByteArray bytes = RozAzuvHeaderLines(header);
    int progNo = 0;
    // Slide 0 makes a null row, here once between slides and once as the closing row.
    for (int slide : {1, 2, 36, 0, 51, 75, 0}) {
        TRozAzuvStep step;
        step.ProgNo = ++progNo;
        step.SlideNoAbs = slide;
        // The remainders vary the fields: slide 75 gets dissolve 2.5, timer 0 and function 113,
        // slide 2 gets 0.1, 5.5 and 0.
        step.Dissolve = slide % 2 ? 2.5 : 0.1;
        step.Timer = slide % 3 ? 5.5 : 0;
        step.SlideFormat = slide % 2;
        step.SpecialFunctionCode = slide % 5 ? 0 : 113;
        if (slide == 2)
            step.Comment = QString::fromUtf8("Dia-Magazin 12; Hütte /fHF");
        bytes += RozAzuvStepLine(step, type);
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    const QString folder = SeedFolder(argc, argv, "dpd_fuzz_seeds");
    if (folder.isEmpty())
        return 2;
    const QDir dir(folder);
    const QByteArray a = Program(0);
    WriteSeed(dir.filePath("layout-a.dpd"), a);
    WriteSeed(dir.filePath("layout-c.dpd"), Program(2));
    // The step writer has no layout B, so it is made by patching the text of layout A.
    QByteArray b = a;
    b.replace("/s ", "/f H /s ");
    b.replace("/c ", " /c \x81\x94");
    WriteSeed(dir.filePath("layout-b.dpd"), b);
    WriteSeed(dir.filePath("header-only.dpd"), RozAzuvHeaderLines(TRozAzuvHeader()));
    QByteArray cut;
    // Cutting to five bytes also drops the carriage return of longer lines; the empty piece after
    // the last newline adds a blank line.
    for (const QByteArray& line : a.split('\n'))
        cut += line.left(5) + '\n';
    WriteSeed(dir.filePath("cut.dpd"), cut);
    WriteSeed(dir.filePath("bare-lf.dpd"), QByteArray(a).replace("\r\n", "\n"));
    WriteSeed(dir.filePath("long-line.dpd"), a + "/p 009 003 /d 025 /t 0055 /s 000 /c " + QByteArray(600, 'x') + "\r\n");
    return 0;
}
