#pragma once
// The record search without its window: which comments a search text finds, the three queries
// of the search window (magazines, slots, program steps) with their result columns, and the
// move of the editors to a found record.
//
// A query reads the show's Hidden tables in index order, so the slot query sees every slot
// whatever magazine the slide editor shows. A search text is taken literally: quotes, "%" and
// "_" are plain characters. Without case sensitivity the case of every letter is folded, umlauts
// included. An empty comment is stored as null; both count as empty, and a text finds neither.

#include "app/Records.h"

#include <QString>
#include <QVariant>
#include <vector>

class TShowTables;

// The pages of the search window, one per editor.
enum TSearchPage { spMagazine = 0, spSlide = 1, spTimeline = 2 };

// What the search window asks for.
struct TSearchRequest {
    QString Text;               // the search field as it stands (blanks around it are dropped)
    bool CaseSensitive = false;  // "&Groß-/Kleinschreibung berücksichtigen"
    bool AllRecords = false;     // "&Alle Datensätze": every record, whatever its comment
};

// Decides for one comment whether the request finds it: every comment for "all records"; an
// empty or null comment when the search field holds nothing at all; otherwise a comment that
// contains the trimmed text.
class TCommentMatcher {
public:
    explicit TCommentMatcher(const TSearchRequest& request);
    bool Matches(const QVariant& comment) const;

private:
    enum { All, EmptyOnly, Contains } mode_;
    QString text_;
    Qt::CaseSensitivity sensitivity_;
};

// One column of a query's result: its field, the grid's title and whether it is a number
// (centred in the grid).
struct TSearchColumn {
    QString FieldName;
    QString Title;
    bool Number = true;
};

// One query of the search window (QueryMagazine, QuerySlide, QueryTimeline): the rows the
// request finds, with the calculated columns (the magazine's archive number, the number of
// steps that show a slot) computed once when it opens.
class TSearchQuery {
public:
    TSearchQuery(TShowTables& tables, TSearchPage page);

    const TSearchPage Page;
    const std::vector<TSearchColumn>& Columns() const { return columns_; }
    // The index of the comment column; the columns before it are numbers.
    int CommentColumn() const;

    void Open(const TSearchRequest& request);
    void Close();
    bool Active() const { return active_; }
    int RecordCount() const { return int(rows_.size()); }
    // A result cell (row from 0); null outside the result.
    QVariant Value(int row, int column) const;
    // The keys of a result row: MagNo and SlideNo (0 when the page has none), ProgNo.
    int MagNo(int row) const;
    TSlidePos SlidePos(int row) const;
    int ProgNo(int row) const;

private:
    int ColumnOf(const QString& field) const;

    TShowTables& tables_;
    std::vector<TSearchColumn> columns_;
    std::vector<std::vector<QVariant>> rows_;
    bool active_ = false;
};

// Moves the main window's editors to a found record (the visible tables, without scrolling):
// magazines to the magazine; slots to the magazine, then the slot; steps to the step.
void GotoFoundRecord(TShowTables& tables, const TSearchQuery& query, int row);
