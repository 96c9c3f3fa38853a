// paradox_fuzz_seeds DIR: writes Paradox tables as the fuzzer's starting corpus: the three
// tables of a show in the oldest layout, an empty one, and one field of every type pxlib writes.

#include "../SeedFiles.h"
#include "common/ParadoxWriter.h"
#include "model/CodeTables.h"

#include <QDir>

#include <cstdio>

// Exits with 2 when SeedFolder gives no folder; a table that could not be written only brings a
// message on stderr, and the exit status stays 0.
int main(int argc, char** argv)
{
    const QString folder = SeedFolder(argc, argv, "paradox_fuzz_seeds");
    if (folder.isEmpty())
        return 2;
    const QDir dir(folder);
    std::vector<QVariantList> magazines, slides, steps;
    // Only the second row carries the number 77; the others leave that field null, so the corpus
    // has both cases.
    for (int m = 1; m <= 3; ++m)
        magazines.push_back({m, m == 2 ? QVariant(77) : QVariant(), MagTypeText(m - 1), QString::fromUtf8("Magazin ä%1").arg(m)});
    // s % 3 picks the formats 1, 2, 0, 1; only row 3 has its first flag false and only row 2 its
    // second flag true.
    for (int s = 1; s <= 4; ++s)
        slides.push_back({1, s, s != 3, s == 2, SlideFormatText(s % 3), QStringLiteral("Dia %1").arg(s)});
    for (int n = 1; n <= 4; ++n)
        steps.push_back({n, 1, n, n, SlideFormatText(0), 90, MechFunctionText(n % 6), LightFunctionText(n, 1),
                         n == 1, 2.5, n == 2, 5.0, n == 3 ? QVariant(4) : QVariant(), QVariant(), QStringLiteral("Schritt")});
    bool ok = WriteParadoxTable(dir.filePath("magazines.db"), MagazineColumns, magazines);
    // The call stands before && so that an earlier failure does not keep the later tables from
    // being written.
    ok = WriteParadoxTable(dir.filePath("slides.db"), SlideColumns, slides) && ok;
    ok = WriteParadoxTable(dir.filePath("steps.db"), TimelineColumns, steps) && ok;
    ok = WriteParadoxTable(dir.filePath("empty.db"), TimelineColumns, {}) && ok;
    const std::vector<TPxColumn> types = {{"Short", pxfShort, 2},   {"Long", pxfLong, 4},       {"Date", pxfDate, 4},
                                          {"Time", pxfTime, 4},     {"Logical", pxfLogical, 1}, {"Number", pxfNumber, 8},
                                          {"Money", pxfCurrency, 8}, {"Stamp", pxfTimestamp, 8}, {"Text", pxfAlpha, 20},
                                          {"Counter", pxfAutoInc, 4}};
    // The second row leaves every field but the counter null, so each other type occurs both
    // filled and empty.
    ok = WriteParadoxTable(dir.filePath("types.db"), types,
                           {{-3, 100000, 730000, 3600000, true, 1.25, 9.5, 6.3e10, QStringLiteral("x"), 1},
                            {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 2}}) && ok;
    if (!ok)
        std::fprintf(stderr, "pxlib did not write every seed\n");
    return 0;
}
