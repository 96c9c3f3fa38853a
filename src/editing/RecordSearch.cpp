/*
 * Searches magazines, slides or timeline steps by comment and keeps the hits as rows of values.
 * Open builds a matcher from the request, scans the page's hidden table and stores each hit in the
 * column order given by ColumnsOf. The accessors then read those stored values by field name, and
 * GotoFoundRecord uses them to move to the record. The stored rows do not follow later table
 * changes, so Open must run again to see them.
 */
#include "editing/RecordSearch.h"

#include "model/ShowTables.h"

#include <vector>

// ---- comments ---------------------------------------------------------------------------------

TCommentMatcher::TCommentMatcher(const TSearchRequest& request)
    : mode_(request.AllRecords ? All : request.Text.isEmpty() ? EmptyOnly : Contains),
      text_(request.Text.trimmed()),
      sensitivity_(request.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive)
{
}

// A null comment counts as empty: EmptyOnly finds it, Contains never does.
bool TCommentMatcher::Matches(const QVariant& comment) const
{
    switch (mode_) {
    case All:
        return true;
    case EmptyOnly:
        return !comment.isValid() || comment.toString().isEmpty();
    case Contains:
        break;
    }
    if (!comment.isValid())
        return false;
    const QString text = comment.toString();
    // The emptiness test matters when the search text was only blanks: it is trimmed to nothing,
    // which every string contains, so all non-empty comments match but empty ones do not.
    return !text.isEmpty() && text.contains(text_, sensitivity_);
}

// ---- queries ----------------------------------------------------------------------------------

namespace {

// The order of these columns is binding: Open pushes its values in the same order, and
// CommentColumn returns fixed positions in it. A column added or moved here must be changed in
// both places.
std::vector<TSearchColumn> ColumnsOf(TSearchPage page)
{
    const TSearchColumn magNo{QStringLiteral("MagNo"), QStringLiteral("Magazin-Nummer")};
    const TSearchColumn magNoArch{QStringLiteral("MagNoArch"), QStringLiteral("Mag.-Nummer Archiv")};
    const TSearchColumn slideNo{QStringLiteral("SlideNo"), QStringLiteral("Dia-Nummer")};
    const TSearchColumn slideComment{QStringLiteral("SlideComment"), QStringLiteral("Kommentar"), false};
    switch (page) {
    case spMagazine:
        return {magNo, magNoArch, {QStringLiteral("MagComment"), QStringLiteral("Kommentar"), false}};
    case spSlide:
        return {magNo, magNoArch, slideNo, slideComment,
                {QStringLiteral("UsedInTimelineCount"), QStringLiteral("In der Timeline verwendet")}};
    case spTimeline:
        return {{QStringLiteral("ProgNo"), QStringLiteral("Programm-Nummer")}, magNo, magNoArch, slideNo, slideComment};
    }
    return {};
}

int FieldIndex(TSQLMemTable& table, const char* name)
{
    return table.FieldByName(QString::fromLatin1(name)).Index();
}

// The archive number of every magazine by its number, as GetMagNoArch gives it (0 for none).
std::vector<int> ArchiveNumbers(TShowTables& tables)
{
    std::vector<int> numbers;
    TSQLMemTable& t = tables.TableMagazineHidden;
    if (!t.Active())
        return numbers;
    const int magNo = FieldIndex(t, "MagNo"), arch = FieldIndex(t, "MagNoArch");
    for (int r = 0, n = t.RecordCount(); r < n; ++r) {
        const int m = t.ValueAt(r, magNo).toInt();
        // A negative number would become a huge index once cast to size_t.
        if (m < 0)
            continue;
        // Growing fills the gaps with 0, so rows may come in any order: magazine 5 after magazine
        // 2 leaves 3 and 4 without an archive number until their own rows are read.
        if (size_t(m) >= numbers.size())
            numbers.resize(size_t(m) + 1, 0);
        numbers[size_t(m)] = t.ValueAt(r, arch).toInt();
    }
    return numbers;
}

int ArchiveNumberOf(const std::vector<int>& numbers, const QVariant& magNo)
{
    const int m = magNo.toInt();
    return m >= 0 && size_t(m) < numbers.size() ? numbers[size_t(m)] : 0;
}

// How many steps show each slot (GetProgStepsOfSlide's count), from one pass over the timeline.
class TStepsPerSlot {
public:
    // Both levels grow on demand. Steps showing (2,5), (2,5) and (2,1) give counts_[2] six
    // entries, with 2 at index 5 and 1 at index 1. An inactive timeline leaves the table empty, so
    // Of answers 0 for every slot.
    explicit TStepsPerSlot(TShowTables& tables)
    {
        TSQLMemTable& t = tables.TableTimelineHidden;
        if (!t.Active())
            return;
        const int magNo = FieldIndex(t, "MagNo"), slideNo = FieldIndex(t, "SlideNo");
        for (int r = 0, n = t.RecordCount(); r < n; ++r) {
            const int m = t.ValueAt(r, magNo).toInt(), s = t.ValueAt(r, slideNo).toInt();
            if (m < 0 || s < 0)
                continue;
            if (size_t(m) >= counts_.size())
                counts_.resize(size_t(m) + 1);
            std::vector<int>& slots = counts_[size_t(m)];
            if (size_t(s) >= slots.size())
                slots.resize(size_t(s) + 1, 0);
            ++slots[size_t(s)];
        }
    }
    int Of(int magNo, int slideNo) const
    {
        if (magNo < 0 || size_t(magNo) >= counts_.size())
            return 0;
        const std::vector<int>& slots = counts_[size_t(magNo)];
        return slideNo >= 0 && size_t(slideNo) < slots.size() ? slots[size_t(slideNo)] : 0;
    }

private:
    std::vector<std::vector<int>> counts_; // by magazine, then slot
};

} // namespace

TSearchQuery::TSearchQuery(TShowTables& tables, TSearchPage page)
    : Page(page), tables_(tables), columns_(ColumnsOf(page))
{
}

// Positions of the comment in ColumnsOf's lists, counted from 0.
int TSearchQuery::CommentColumn() const { return Page == spMagazine ? 2 : Page == spSlide ? 3 : 4; }

// The -1 for a field the page lacks may be passed on to Value, which answers it with an invalid
// QVariant.
int TSearchQuery::ColumnOf(const QString& field) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].FieldName == field)
            return int(i);
    return -1;
}

void TSearchQuery::Open(const TSearchRequest& request)
{
    // Old hits go and the query becomes active before the table is looked at, so an inactive table
    // gives an open query without rows.
    rows_.clear();
    active_ = true;
    const TCommentMatcher matcher(request);
    switch (Page) {
    case spMagazine: {
        TSQLMemTable& t = tables_.TableMagazineHidden;
        if (!t.Active())
            return;
        const int magNo = FieldIndex(t, "MagNo"), arch = FieldIndex(t, "MagNoArch"),
                  comment = FieldIndex(t, "MagComment");
        for (int r = 0, n = t.RecordCount(); r < n; ++r)
            if (QVariant c = t.ValueAt(r, comment); matcher.Matches(c))
                rows_.push_back({t.ValueAt(r, magNo), t.ValueAt(r, arch), c});
        return;
    }
    case spSlide: {
        TSQLMemTable& t = tables_.TableSlideHidden;
        if (!t.Active())
            return;
        // Both lookups are built once before the loop, so that each hit costs an index access
        // instead of another pass over the magazines or the timeline.
        const std::vector<int> archive = ArchiveNumbers(tables_);
        const TStepsPerSlot used(tables_);
        const int magNo = FieldIndex(t, "MagNo"), slideNo = FieldIndex(t, "SlideNo"),
                  comment = FieldIndex(t, "SlideComment");
        for (int r = 0, n = t.RecordCount(); r < n; ++r) {
            QVariant c = t.ValueAt(r, comment);
            if (!matcher.Matches(c))
                continue;
            const QVariant m = t.ValueAt(r, magNo), s = t.ValueAt(r, slideNo);
            rows_.push_back({m, ArchiveNumberOf(archive, m), s, c, used.Of(m.toInt(), s.toInt())});
        }
        return;
    }
    case spTimeline: {
        TSQLMemTable& t = tables_.TableTimelineHidden;
        if (!t.Active())
            return;
        const std::vector<int> archive = ArchiveNumbers(tables_);
        const int progNo = FieldIndex(t, "ProgNo"), magNo = FieldIndex(t, "MagNo"),
                  slideNo = FieldIndex(t, "SlideNo"), comment = FieldIndex(t, "SlideComment");
        for (int r = 0, n = t.RecordCount(); r < n; ++r) {
            // Null rows (slot 0) are never found.
            const QVariant s = t.ValueAt(r, slideNo);
            // Tested before the matcher, so that even a request for all records leaves these steps
            // out.
            if (!s.isValid() || s.toInt() <= 0)
                continue;
            if (QVariant c = t.ValueAt(r, comment); matcher.Matches(c)) {
                const QVariant m = t.ValueAt(r, magNo);
                rows_.push_back({t.ValueAt(r, progNo), m, ArchiveNumberOf(archive, m), s, c});
            }
        }
        return;
    }
    }
}

void TSearchQuery::Close()
{
    rows_.clear();
    active_ = false;
}

QVariant TSearchQuery::Value(int row, int column) const
{
    // The one range check the accessors below rely on: a bad row or column gives an invalid value,
    // which they turn into 0. ProgNo on the magazine page is therefore 0.
    if (row < 0 || row >= RecordCount() || column < 0 || column >= int(columns_.size()))
        return QVariant();
    return rows_[size_t(row)][size_t(column)];
}

int TSearchQuery::MagNo(int row) const { return Value(row, ColumnOf(QStringLiteral("MagNo"))).toInt(); }

TSlidePos TSearchQuery::SlidePos(int row) const
{
    return TSlidePos(MagNo(row), Value(row, ColumnOf(QStringLiteral("SlideNo"))).toInt());
}

int TSearchQuery::ProgNo(int row) const { return Value(row, ColumnOf(QStringLiteral("ProgNo"))).toInt(); }

// Records are reached by their stored numbers, not by row position in the table. For a slide the
// magazine is selected first, then the slot given by magazine and slide number together.
void GotoFoundRecord(TShowTables& tables, const TSearchQuery& query, int row)
{
    if (row < 0 || row >= query.RecordCount())
        return;
    switch (query.Page) {
    case spMagazine:
        tables.GotoMagazine(query.MagNo(row), true, false);
        break;
    case spSlide:
        tables.GotoMagazine(query.MagNo(row), true, false);
        tables.GotoSlide(true, false, query.SlidePos(row));
        break;
    case spTimeline:
        tables.GotoProgStep(query.ProgNo(row), true, false);
        break;
    }
}
