/*
 * Holds the light table's arithmetic, drawing and strip logic without a window. The page functions
 * place slots in a grid and find them again under the pointer, and the strip functions do the same
 * for a single row. TLightTableStrip keeps the chosen slots as zero-based indices, while the
 * tables count slots from 1, so FromTimeline subtracts 1 and ApplyLightTableStrip adds it again.
 * Applying replaces a magazine's steps in the timeline with the strip's slots.
 */
#include "editing/LightTable.h"

#include "model/ShowTables.h"
#include "model/TableRules.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <algorithm>

namespace {
// Cells repeat every W + 1 or H + 1 pixels, one more than the thumbnail. All position and hit
// functions must use this same step.
constexpr int W = LightTableThumbSize, H = LightTableThumbSize;
QString U(const char* utf8) { return QString::fromUtf8(utf8); }
int StepCount(TShowTables& t)
{
    return t.TableTimelineHidden.Active() ? t.TableTimelineHidden.RecordCount() : 0;
}
} // namespace

// ==== pages ==================================================================================

int TLightTablePages::PageCount() const
{
    const int per = SlotsPerPage();
    // Also guards the division below against zero slots per page.
    if (per <= 0 || SlotCount <= 0)
        return 0;
    // Rounds up: 100 slots at 30 per page give 129 / 30 = 4 pages. Slots beyond LightTableMaxPages
    // pages appear on none.
    return std::min(LightTableMaxPages, (SlotCount + per - 1) / per);
}

int TLightTablePages::SlotsOnPage(int page) const
{
    if (page < 0 || page >= PageCount())
        return 0;
    // Pages count from 0. In a set of 100 slots at 30 per page, page 3 holds min(30, 100 - 90) =
    // 10.
    return std::min(SlotsPerPage(), SlotCount - page * SlotsPerPage());
}

QPoint TLightTablePages::ThumbPos(int slot) const
{
    return {(W + 1) * ColOf(slot) + 2, (H + 1) * RowOf(slot) + 2};
}

QRect TLightTablePages::CellFrame(int slot) const
{
    const int c = ColOf(slot), r = RowOf(slot);
    // QRect takes both corners as inclusive. Column 0 runs from 1 to W + 3 around a thumbnail at 2
    // to W + 1, and column 1 starts at W + 2, so neighbouring frames overlap by two pixels.
    return QRect(QPoint((W + 1) * c + 1, (H + 1) * r + 1), QPoint((W + 1) * (c + 1) + 2, (H + 1) * (r + 1) + 2));
}

QSize TLightTablePages::PageSize() const
{
    // The last frame ends at pixel (W + 1) * Cols + 2; counted from 0, that needs the 3 extra.
    return {(W + 1) * Cols + 3, (H + 1) * Rows + 3};
}

QSize TLightTablePages::ViewSize() const
{
    return {std::min(Cols, 10) * (W + 1) + 3, ShownRows() * (H + 1) + 3};
}

int LightTableVisibleRows(int rows, int screenHeight, int otherHeight)
{
    const int fit = (screenHeight - otherHeight - 3) / (H + 1);
    // At least 4 rows show, or all if there are fewer, even when the screen has less room: 8 rows
    // with room for 2 give 4, 3 rows with room for 7 give 3.
    return std::clamp(fit, std::min(rows, 4), std::max(rows, 1));
}

int TLightTablePages::SlotIndexAt(int page, int x, int y) const
{
    // Division truncating toward zero, as the pointer may stand on the page's margin.
    const int index = page * SlotsPerPage() + ((y - 4) / (H + 1)) * Cols + (x - 4) / (W + 1);
    // Only the upper end is tested, so the page and the point must lie within the grid.
    return index < SlotCount ? index : -1;
}

// ==== strip geometry =========================================================================

QPoint StripThumbPos(int index) { return {(W + 1) * index + 2, 2}; }

QRect StripCellFrame(int index)
{
    return QRect(QPoint((W + 1) * index + 1, 2), QPoint((W + 1) * (index + 1) + 2, H + 3));
}

// The result is not limited to the strip's length; SlotAt answers -1 for a position past the end.
int StripIndexAt(int x) { return x / (W + 1); }

// Gives the gap nearest to the pointer: half a thumbnail is added, so the left half of an entry
// yields the gap before it and the right half the gap after it.
int StripInsertIndexAt(int x) { return int((W * 0.5 + x - 2) / (W + 1)); }

int StripWidth(int count, int visibleWidth) { return std::max(visibleWidth, count * (W + 1) + 3); }

// ==== captions ===============================================================================

QString LightTableCaption(int magNo, const QString& comment, int page)
{
    QString text = U("Leuchtpult - Magazin ") + QString::number(magNo);
    // A comment of over 50 characters is cut to 47 plus three dots, which makes 50 again.
    if (!comment.isEmpty())
        text += U(": ") + (comment.size() > 50 ? comment.left(47) + U("...") : comment);
    return text + U(", Dia-Set ") + QString::number(page);
}

QString LightTablePageCaption(int magNo, const QString& comment, int page)
{
    QString text = U("Leuchtpult - Magazin ") + QString::number(magNo);
    // The set number appears only when there is no comment, and the comment is not shortened here.
    if (comment.isEmpty())
        return text + U(", Dia-Set ") + QString::number(page);
    return text + U(": ") + comment;
}

// ==== strip ==================================================================================

bool TLightTableStrip::Contains(int slot) const { return FirstPosOf(slot) >= 0; }

int TLightTableStrip::FirstPosOf(int slot) const
{
    // A slot may be on the strip several times, as Insert accepts duplicates; the first position
    // counts.
    const auto it = std::find(Entries.begin(), Entries.end(), slot);
    return it == Entries.end() ? -1 : int(it - Entries.begin());
}

int TLightTableStrip::SlotAt(int pos) const { return pos >= 0 && pos < Count() ? Entries[size_t(pos)] : -1; }

void TLightTableStrip::Insert(int gap, int slot)
{
    // Gap 0 is before the first entry, Count() after the last. A gap worked out from a pointer
    // beyond the end is pulled back to that.
    gap = std::clamp(gap, 0, Count());
    Entries.insert(Entries.begin() + gap, slot);
}

bool TLightTableStrip::CanMove(int from, int gap) const
{
    // The gaps `from` and `from + 1` border the entry itself, so dropping it there would change
    // nothing.
    return from >= 0 && from < Count() && gap >= 0 && gap <= Count() && gap != from && gap != from + 1;
}

int TLightTableStrip::Move(int from, int gap)
{
    if (!CanMove(from, gap))
        return -1;
    const int slot = Entries[size_t(from)];
    Entries.erase(Entries.begin() + from);
    // Erasing shifts later entries down by one. Moving entry 0 of A B C D to gap 3 leaves B C D
    // and inserts at 2, giving B C A D.
    const int to = gap > from ? gap - 1 : gap;
    Entries.insert(Entries.begin() + to, slot);
    return to;
}

bool TLightTableStrip::Remove(int pos)
{
    if (pos < 0 || pos >= Count())
        return false;
    Entries.erase(Entries.begin() + pos);
    return true;
}

void TLightTableStrip::AddAll(int slotCount)
{
    // Appends to what the strip already holds, so slots present before appear twice.
    for (int i = 0; i < slotCount; ++i)
        Entries.push_back(i);
}

TLightTableStrip TLightTableStrip::FromTimeline(TShowTables& tables, int magNo)
{
    TLightTableStrip strip;
    const int count = StepCount(tables);
    // Follows the program order, so the strip shows the slots in the sequence of the timeline,
    // repeats included.
    for (int n = 1; n <= count; ++n)
        if (tables.GetMagNoOfProgNo(n) == magNo)
            strip.Entries.push_back(tables.GetSlideNoOfProgNo(n) - 1);
    return strip;
}

// ==== thumbnails =============================================================================

QRect LightTablePictureBox(TSlideFormat format, QSize mount)
{
    // Format 1 is upright, 2 is square and every other value gets the landscape box.
    const QSize box = format == 1 ? QSize(50, 75) : format == 2 ? QSize(50, 50) : QSize(75, 50);
    const int left = (mount.width() - box.width()) / 2, top = (mount.height() - box.height()) / 2;
    const int right = (mount.width() + box.width()) / 2, bottom = (mount.height() + box.height()) / 2;
    // The right and bottom edges are exclusive.
    return QRect(left, top, right - left, bottom - top);
}

QColor LightTableMarkColour(bool onStrip)
{
    return onStrip ? QColor(0, 128, 0) : QColor(160, 160, 160);
}

QImage DefaultLightTableMount()
{
    QImage image(W, H, QImage::Format_RGB888);
    image.fill(QColor(64, 64, 72));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 150, 150));
    p.setBrush(QColor(236, 233, 224));
    // With antialiasing, the half-pixel offsets put the one-pixel outline exactly on whole pixels
    // and keep it sharp.
    p.drawRoundedRect(QRectF(4.5, 4.5, W - 9, H - 9), 6, 6);
    p.end();
    image.setPixelColor(0, 0, QColor(64, 64, 72));
    return image;
}

QImage BuildLightTableThumbnail(const QImage& mount, int slotNo, bool occupied, TSlideFormat format,
                                const QImage& picture)
{
    // Painting happens on a copy, since QImage detaches on writing; the caller's mount stays
    // unchanged and can serve for the next slot.
    QImage image = (mount.isNull() ? DefaultLightTableMount() : mount).convertToFormat(QImage::Format_RGB888);
    QPainter p(&image);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12); // size 9 at 96 dpi
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 255));
    p.drawText(QRect(2, 2, image.width() - 4, 16), Qt::AlignLeft | Qt::AlignTop, QString::number(slotNo));
    if (occupied) {
        const QRect box = LightTablePictureBox(format, image.size());
        // Fills the whole enlarged box, so it must come before the picture, which leaves a 5-pixel
        // border visible. The picture is stretched to the box whatever its proportions.
        p.fillRect(box.adjusted(-5, -5, 5, 5), LightTableMarkColour(false));
        if (picture.isNull())
            p.fillRect(box, QColor(128, 128, 128));
        else
            p.drawImage(box, picture);
    }
    p.end();
    return image;
}

// ==== applying the strip =====================================================================

TLightTableApplied ApplyLightTableStrip(TTableRules& rules, int magNo, const std::vector<int>& strip)
{
    TShowTables& t = rules.Tables;
    TLightTableApplied result;
    // A selection in the slide editor would make every add take the whole selection.
    rules.View->ClearSlideSelection();
    std::vector<int> steps;
    // Numbers are only collected here; deleting inside the loop would shift the steps still to be
    // visited.
    for (int n = 1; n <= StepCount(t); ++n)
        if (t.GetMagNoOfProgNo(n) == magNo)
            steps.push_back(n);
    if (!steps.empty()) {
        TStepDeleteOptions options;
        options.Silent = rules.View->LightTableVisible();
        options.SkipConfirmation = rules.View->RemoteControlOpen();
        result.Removed = rules.DeleteSelectedProgSteps(std::move(steps), options);
        rules.View->ClearProgStepSelection();
    }
    // The strip goes before the first step of a later magazine; without one it is appended.
    int insertAt = 0;
    // Searched after the deletion, because that renumbers the steps. With magazines 1 1 2 2 3 and
    // magNo 2, the remaining 1 1 3 gives insertAt 3; 0 stands for appending.
    for (int n = 1; n <= StepCount(t) && insertAt == 0; ++n)
        if (t.GetMagNoOfProgNo(n) > magNo)
            insertAt = n;
    TSQLMemTable& slots = t.TableSlideHidden;
    for (int entry : strip) {
        // A strip entry without a slot record is skipped and not counted as added.
        if (!slots.Active() || !slots.Locate(QStringLiteral("MagNo;SlideNo"), QVariantList{magNo, entry + 1}))
            continue;
        const std::vector<TBookmark> slot{slots.GetBookmark()};
        int added = 0;
        if (insertAt > 0) {
            // Set again for every slot, so that each insertion starts from the place reached so
            // far: from step 3, one added slot moves it to 4, and a refused one leaves it there.
            t.GotoProgStep(insertAt, true, false);
            added = rules.AddSlotsToTimeline(true, slot);
            // Only a step actually added moves the place on: a refused slot keeps the order.
            insertAt += added;
        } else {
            added = rules.AddSlotsToTimeline(false, slot);
        }
        result.Added += added;
    }
    t.GotoMagazine(magNo, true, false);
    return result;
}

QString LightTableAppliedText(const TLightTableApplied& applied)
{
    return U("Es wurden ") + QString::number(applied.Removed) + U(" Dias aus der Timeline\nentfernt und ") +
           QString::number(applied.Added) + U(" neue Dias eingefügt!");
}

// ==== comment editor =========================================================================

const std::vector<TLightTableSymbolRow>& LightTableSymbolRows()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Each row has six places, the unused ones left empty.
    static const std::vector<TLightTableSymbolRow> rows = {
        {U("Isländisch"), {U("ð"), U("Ð"), U("þ"), U("Þ"), U("æ"), U("Æ")}},
        {U("Schwedisch"), {U("å"), U("Å"), {}, {}, {}, {}}},
        {U("Sonstiges"), {U("©"), {}, {}, {}, {}, {}}},
    };
    return rows;
}
