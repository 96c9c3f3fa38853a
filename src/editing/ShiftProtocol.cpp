#include "editing/ShiftProtocol.h"

#include "model/ShowTables.h"

#include <cstdlib>

const QString TShiftProtocol::ShiftsDoneHeading = QString::fromUtf8(
    "Folgende Verschiebe-Aktionen im Dia-Editor wurden in dieser Reihenfolge ausgeführt:\r\n");
const QString TShiftProtocol::NothingToDoText = QStringLiteral("\r\nEs sind keine Verschiebe-Aktionen notwendig!");
const QString TShiftProtocol::MovesHeading = QString::fromUtf8(
    "\r\nFolgende Verschiebe-Aktionen in den realen Magazinen sind in dieser Reihenfolge auszuführen:\r\n");
const QString TShiftProtocol::LegendText = QString::fromUtf8(
    "\r\nEs bedeuten:\r\n\r\n"
    "- [xx/yy]: ab [Magazin-Nummer/Dia-Fach-Nummer]\r\n"
    "- [xx/yy] ... [xx/yy]: von [Magazin-Nummer/Dia-Fach-Nummer] bis [Magazin-Nummer/Dia-Fach-Nummer]\r\n"
    "- die Werte in geschweiften Klammern: Magazin-Archiv-Nummern\r\n"
    "- der Wert in runden Klammern: die Zahl der insgesamt zu verschiebenden Dias inkl. Leerfächern\r\n"
    "- >> nn bzw. << nn: die Zahl an Dia-Fächern, um die die aufgeführten Dias nach hinten bzw. vorn "
    "verschoben werden müssen\r\n\r\n"
    "Bitte nicht vergessen, die Leerfächer mit zu verschieben!");
const QString TShiftProtocol::GapsHeading = QStringLiteral(
    "\r\nFolgende Lücken (unbesetzte Dia-Fächer) sind nach den Verschiebe-Aktionen vorhanden:\r\n");

QString TShiftProtocol::SkippedEntryText(int entry)
{
    return QStringLiteral("\r\nEintrag ") + QString::number(entry) +
           QString::fromUtf8(" liegt außerhalb der aufgezeichneten Dia-Fächer und wurde nicht berücksichtigt!");
}

bool TShiftProtocol::Append(const ShiftAction& action)
{
    if (!Recording())
        return false;
    Actions.push_back(std::make_unique<ShiftAction>(action));
    return true;
}

void TShiftProtocol::BeginProtocol(TShowTables& tables)
{
    if (State != 0)
        return;
    const int magazines = tables.TableMagazineHidden.Active() ? tables.TableMagazineHidden.RecordCount() : 0;
    FirstRow = tables.GetSlideRowNo(tables.GetFirstOccupiedSlot(1));
    LastRow = tables.GetSlideRowNo(tables.GetLastOccupiedSlot(magazines));
    Clear();
}

void TShiftProtocol::DeleteProtocol()
{
    if (State != 2)
        return;
    Clear();
}

int TShiftProtocol::FindBlock(int row) const
{
    for (int k = Blocks.Low(); Blocks.IsAllocated() && k <= Blocks.High(); ++k)
        if (Blocks[k].First <= row && row <= Blocks[k].Last)
            return k;
    return 0;
}

// Blocks from..last move s rows (all three fields).
void TShiftProtocol::ShiftBlocks(int from, int s)
{
    for (int j = from; j <= Blocks.High(); ++j) {
        Blocks[j].First += s;
        Blocks[j].Last += s;
        Blocks[j].Shift += s;
    }
}

void TShiftProtocol::EndProtocol(TShowTables& tables)
{
    if (State != 1)
        return;
    Blocks.Clear();
    Blocks.Resize(1, 1, false);
    Blocks[1] = BlockItem{FirstRow, LastRow, 0};
    MagazineBalance = 0;
    SkippedEntries.clear();
    for (size_t i = 0; i < Actions.size(); ++i) {
        const ShiftAction& a = *Actions[i];
        // Magazines appended or freed are real whatever became of the entry's slots.
        MagazineBalance += a.MagazineDelta;
        const int r = tables.GetSlideRowNo(TSlidePos(a.MagNo, a.SlideNo));
        const int s = a.ShiftCount;
        const int k = FindBlock(r);
        if (k == 0) {
            SkippedEntries.push_back(int(i) + 1);
            continue;
        }
        const BlockItem b = Blocks[k];
        if (s > 0) {
            if (r == b.First) {
                ShiftBlocks(k, s);
            } else {
                ShiftBlocks(k + 1, s);
                Blocks[k].Last = r - 1;
                Blocks.InsertAfter(BlockItem{r + s, b.Last + s, b.Shift + s}, k);
            }
        } else if (s < 0) {
            if (r == b.First) {
                ShiftBlocks(k, s);
            } else {
                ShiftBlocks(k + 1, s);
                Blocks[k] = BlockItem{r + s, b.Last + s, b.Shift + s};
                // The front part keeps its place; when the filled empty slots were all of it,
                // nothing of it is left.
                if (r + s - 1 >= b.First)
                    Blocks.InsertAfter(BlockItem{b.First, r + s - 1, b.Shift}, k - 1);
            }
        }
    }
}

namespace {

QString N(int n)
{
    return QString::number(n);
}

// The slot at an absolute row with the magazine sizes of now; (0, 0) outside the show.
TSlidePos PosOfRow(TShowTables& tables, int row)
{
    if (row < 1 || !tables.TableMagazineHidden.Active())
        return TSlidePos();
    const int magazines = tables.TableMagazineHidden.RecordCount();
    for (int m = 1; m <= magazines; ++m) {
        const int count = tables.GetSlideCount(m);
        if (row <= count)
            return TSlidePos(m, row);
        row -= count;
    }
    return TSlidePos();
}

// "[m{arch}/s]"
QString SlotText(TShowTables& tables, const TSlidePos& p)
{
    return u'[' + N(p.MagNo) + u'{' + N(tables.GetMagNoArch(p.MagNo)) + QStringLiteral("}/") + N(p.SlideNo) + u']';
}

} // namespace

QList<TShiftProtocol::TReportLine> TShiftProtocol::BuildReport(TShowTables& tables) const
{
    QList<TReportLine> lines;
    if (State != 2)
        return lines;
    // A text is one line; each "\r\n" inside it breaks it once more.
    auto add = [&lines](const QString& text, bool blue = false) {
        for (const QString& piece : text.split(QStringLiteral("\r\n")))
            lines.append({piece, blue});
    };

    add(ShiftsDoneHeading);
    for (size_t i = 0; i < Actions.size(); ++i) {
        const ShiftAction& a = *Actions[i];
        const bool rear = a.ShiftCount > 0;
        add(N(int(i) + 1) + QStringLiteral(": ") + SlotText(tables, TSlidePos(a.MagNo, a.SlideNo)) + u' ' +
                (rear ? QStringLiteral(">> um ") : QStringLiteral("<< um ")) + N(std::abs(a.ShiftCount)) +
                (rear ? QStringLiteral(" nach hinten") : QStringLiteral(" nach vorn")),
            true);
    }
    for (int entry : SkippedEntries)
        add(SkippedEntryText(entry));

    const int n = Blocks.IsAllocated() ? Blocks.High() : 0;
    bool moved = false;
    for (int j = 1; j <= n; ++j)
        moved = moved || Blocks[j].Shift != 0;
    if (!moved) {
        add(NothingToDoText);
        return lines;
    }

    add(MovesHeading);
    if (MagazineBalance > 0)
        add(QStringLiteral("Bitte ") + N(MagazineBalance) + QStringLiteral(" leere(s) Magazin(e) bereitstellen!\r\n"));
    auto blockLine = [&](int number, const BlockItem& b) -> QString {
        return N(number) + QStringLiteral(": ") + SlotText(tables, PosOfRow(tables, b.First - b.Shift)) +
               QStringLiteral(" ... ") + SlotText(tables, PosOfRow(tables, b.Last - b.Shift)) + QStringLiteral(" (") +
               N(b.Last - b.First + 1) + QString::fromUtf8(" Dia-Fächer) ");
    };
    for (int j = n; j >= 1; --j)
        if (Blocks[j].Shift > 0)
            add(blockLine(n - j + 1, Blocks[j]) + QStringLiteral(">> um ") + N(Blocks[j].Shift) +
                    QStringLiteral(" nach hinten"),
                true);
    for (int j = 1; j <= n; ++j)
        if (Blocks[j].Shift < 0)
            add(blockLine(j, Blocks[j]) + QStringLiteral("<< um ") + N(-Blocks[j].Shift) + QStringLiteral(" nach vorn"),
                true);
    if (MagazineBalance < 0)
        add(QStringLiteral("\r\nBitte ") + N(-MagazineBalance) +
            QStringLiteral(" freigewordene(s) Magazin(e) entfernen!\r\n"));
    add(LegendText);

    add(GapsHeading);
    const int magazines = tables.TableMagazineHidden.Active() ? tables.TableMagazineHidden.RecordCount() : 0;
    const TSlidePos last = tables.GetLastOccupiedSlot(magazines);
    int gaps = 0;
    for (int m = 1; last.MagNo > 0 && m <= last.MagNo; ++m) {
        const int count = m < last.MagNo ? tables.GetSlideCount(m) : last.SlideNo;
        for (int s = 1; s <= count; ++s)
            if (!tables.GetOccupied(TSlidePos(m, s)))
                add(N(++gaps) + QStringLiteral(": [") + N(m) + u'/' + N(s) + u']', true);
    }
    return lines;
}
