#pragma once
// The light table's window-free parts: the pages of thumbnails and their geometry, the hit
// tests, the strip (the light table's own order of a magazine's slides) with its edits and drop
// rules, the thumbnail picture of a slot, and applying a strip to the timeline. The window is
// editing/ui/FormLightTable.h.

#include "app/CodeTypes.h"

#include <QImage>
#include <algorithm>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class TShowTables;
class TTableRules;

// Thumbnail size (the mount picture's size), and the most pages the window has.
constexpr int LightTableThumbSize = 100;
constexpr int LightTableMaxPages = 7;
constexpr int LightTableMinCount = 4, LightTableMaxCount = 10;

// The pages of one magazine: slots laid out row by row, rows x columns per page.
struct TLightTablePages {
    int SlotCount = 0;
    int Rows = 5, Cols = 5;
    // Rows a page shows at once; the window raises it where the screen has room.
    int VisibleRows = 4;

    int SlotsPerPage() const { return Rows * Cols; }
    // ceil(slots / slots per page), at most seven.
    int PageCount() const;
    int PageOf(int slot) const { return slot / SlotsPerPage(); }
    // Slots on a page (the last page may hold fewer).
    int SlotsOnPage(int page) const;
    // Row and column of a slot on its page.
    int RowOf(int slot) const { return (slot % SlotsPerPage()) / Cols; }
    int ColOf(int slot) const { return (slot % SlotsPerPage()) % Cols; }
    // Top-left corner of the slot's thumbnail on its page.
    QPoint ThumbPos(int slot) const;
    // The cell frame drawn around a slot when it is highlighted.
    QRect CellFrame(int slot) const;
    // Client size of one page's paint area.
    QSize PageSize() const;
    // Rows shown at once: all, or VisibleRows when there are more.
    int ShownRows() const { return std::min(Rows, VisibleRows); }
    // Client size of a page's scroll area: at most ten columns and ShownRows rows visible.
    QSize ViewSize() const;
    // The slot under (x, y) of the page's paint area; -1 when it is not below the slot count.
    int SlotIndexAt(int page, int x, int y) const;
};

// Rows of a page to show at once in a window whose other parts take `otherHeight` of a screen
// `screenHeight` high: all rows when they fit, else as many as fit, but at least four (the
// window's design) or all when there are fewer.
int LightTableVisibleRows(int rows, int screenHeight, int otherHeight);

// Strip geometry and hit tests.
QPoint StripThumbPos(int index);
QRect StripCellFrame(int index);
int StripIndexAt(int x);
// The gap nearest to x (0 before the first entry).
int StripInsertIndexAt(int x);
// Width of the strip's paint area for `count` entries (at least the visible width).
int StripWidth(int count, int visibleWidth);

// The window's caption: "Leuchtpult - Magazin m" with the magazine's comment (cut to 47
// characters and "..." when longer than 50) and the page's set number.
QString LightTableCaption(int magNo, const QString& comment, int page);
// The caption after a page change: the whole comment, or the set number without a comment.
QString LightTablePageCaption(int magNo, const QString& comment, int page);

// The strip: slot indexes (0-based) in show order; a slot may stand several times.
class TLightTableStrip {
public:
    std::vector<int> Entries;

    int Count() const { return int(Entries.size()); }
    bool Contains(int slot) const;
    // The first position of the slot on the strip, -1 when it is not there.
    int FirstPosOf(int slot) const;
    // The slot at a position, -1 beyond the strip.
    int SlotAt(int pos) const;
    // A slot dropped at a gap (appended at or past the end).
    void Insert(int gap, int slot);
    // Whether the entry at `from` may be dropped at the gap: not on its own gap or the next.
    bool CanMove(int from, int gap) const;
    // Moves the entry at `from` to the gap; its new position, -1 when refused.
    int Move(int from, int gap);
    bool Remove(int pos);
    // Every slot of the magazine in slot order, occupied or not.
    void AddAll(int slotCount);
    // The strip the timeline holds for the magazine: the slots of its steps in step order.
    static TLightTableStrip FromTimeline(TShowTables& tables, int magNo);
};

// The picture box of a slot's picture inside the mount, by slide format (75 x 50, 50 x 75,
// 50 x 50, centred).
QRect LightTablePictureBox(TSlideFormat format, QSize mount = QSize(LightTableThumbSize, LightTableThumbSize));
// The colour of a slot's mark around its picture box: green while the slot is on the strip.
QColor LightTableMarkColour(bool onStrip);
// A slot's thumbnail: the mount with the slot number, for an occupied slot the framed box with
// its picture stretched into it (grey without one).
QImage BuildLightTableThumbnail(const QImage& mount, int slotNo, bool occupied, TSlideFormat format,
                                const QImage& picture);
// The mount picture's stand-in when its file cannot be read: a plain 100 x 100 mount.
QImage DefaultLightTableMount();

// Applying a strip: the magazine's steps are replaced by one new step per strip entry of an
// occupied slot, at the magazine's place in the timeline (before the first step of a later
// magazine, else appended). The adds and the delete are the editors' own actions, so they
// record their own undo steps; they stay silent while the light table is shown.
struct TLightTableApplied {
    int Removed = 0;
    int Added = 0;
};
TLightTableApplied ApplyLightTableStrip(TTableRules& rules, int magNo, const std::vector<int>& strip);
QString LightTableAppliedText(const TLightTableApplied& applied);

// The comment editor's table of special characters: row labels in column 0, then up to six
// characters (Windows-1252 letters).
struct TLightTableSymbolRow {
    QString Label;
    QString Symbols[6];
};
const std::vector<TLightTableSymbolRow>& LightTableSymbolRows();
