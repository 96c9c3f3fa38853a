#pragma once
// TDbAltGrid: the banded editor grid. A table view over a TDataSetModel whose columns are the
// grid's column definitions (a band's parent column followed by its children); the header
// draws a band row above the titles, a band folds to its parent column and opens again with a
// click on its band cell; a footer row under the data shows one text per column; cells draw
// lookup texts, check boxes and pictures and take the colours the grid's owner decides.
// Multi-row selection is made with Ctrl and Shift only; the rows form a bookmark list.

#include "model/CodeTables.h"
#include "model/GridRules.h"

#include <QHeaderView>
#include <QImage>
#include <QSet>
#include <QTableView>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class TDataSetModel;
class TSQLMemTable;
class TField;
class TGridFooterBar;

class TDbAltGrid : public QTableView {
    Q_OBJECT
public:
    TDbAltGrid(TEditorGrid kind, QWidget* parent = nullptr);
    ~TDbAltGrid() override;

    TEditorGrid Kind() const { return kind_; }
    const std::vector<TGridColumnDef>& ColumnDefs() const { return defs_; }
    // Binds the grid to a table (a model of its own; the view and the cursor follow each other).
    void SetDataSet(TSQLMemTable* table);
    TDataSetModel* DataModel() const { return model_; }
    TSQLMemTable* DataSet() const;
    TField* ColumnField(int column) const;
    // The field name of a column, the parent name for a band column.
    QString ColumnName(int column) const;
    int ColumnCount() const { return int(defs_.size()); }
    // A cell editor is open.
    bool Editing() const { return state() == EditingState; }
    // First column of the field (or parent name); -1 when none.
    int FindColumn(const QString& name) const;

    // Bands.
    bool Banded() const;
    bool IsExpandable(int column) const { return defs_[size_t(column)].Parent; }
    bool Expanded(const QString& band) const;
    void SetExpanded(const QString& band, bool expanded);
    void SetAllExpanded(bool expanded);
    int ExpandableCount() const;
    int ExpandedCount() const;

    // Column visibility as the user chose it; a column is showing when visible and its band
    // state lets it show (a child of a collapsed band or the parent of an open one does not).
    bool ColumnVisible(int column) const { return visible_[size_t(column)]; }
    void SetColumnVisible(int column, bool visible);
    bool ColumnShowing(int column) const;
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    // A column the user sized with the pointer keeps its width when the font changes; a fit
    // gives it a fitted width again and takes the mark away.
    bool ColumnUserSized(int column) const { return userSized_[size_t(column)]; }
    void SetColumnUserSized(int column, bool userSized) { userSized_[size_t(column)] = userSized; }
    // The marks as stored between runs (UserSizedColumnsToText) and back.
    QString UserSizedText() const;
    void ApplyUserSizedText(const QString& text);

    // Row height: the default band height times the factor (1..10). The default band height is
    // the font's line height with a margin: a change of the font keeps the factor, and the
    // columns the user did not size take their fitted widths in the new font.
    int DefaultBandHeight() const { return defaultBandHeight_; }
    int BandHeight() const;
    void SetBandHeight(int height);
    int RowHeightFactor() const;

    // Lookup lists of code columns (the cell shows the code's text and edits with a list).
    void SetLookupList(const QString& field, const TLookupList* list);
    const TLookupList* LookupList(int column) const;
    // Code cells draw a small symbol before the text (the grid's picture option).
    bool ShowImages = false;
    // The symbol of a code cell: its index (the code), or -1 for none. The symbol stands in
    // 20 pixels before a slide format and in SymbolRoom before other codes.
    std::function<int(int row, int column)> GetImageIndex;
    // The badge that shows a code (two digits in the grid's font, at least 28 x 14 pixels) and
    // the room before the text that holds it (at least 36 pixels).
    QSize CodeBadgeSize() const;
    int SymbolRoom() const;

    // Footer texts by column.
    void SetFooter(int column, const TFooterCell& cell);
    TFooterCell Footer(int column) const;
    // Writes a footer set: every showing column gets the text of its name, or the empty text
    // when the set is not live; names not in the set keep their footer. A column too narrow for
    // its new text grows to hold it, unless the user sized it.
    void ApplyFooters(const TGridFooters& footers);
    // The footer text of the first column of the field (tests and the owner).
    QString FooterText(const QString& name) const;
    int FooterHeight() const;
    // What a column's footer shows: its text, cut at the end (whole words first) when the
    // column is too narrow; the cut text's whole is the cell's tool tip.
    QString FooterShownText(int column) const;
    // The tool tip at a point of the footer bar: the whole text of a cut cell, else empty.
    QString FooterToolTipAt(QPoint position) const;
    QWidget* FooterBar() const;

    // Multi-row selection. The bookmarks are found by each row's key on a second cursor of
    // the table (the owner names it), so the grid's own cursor does not move.
    TSQLMemTable* KeyCursor = nullptr;
    QString KeyFields;   // "MagNo;SlideNo"
    int SelectedCount() const;
    // At least one row is selected (without counting them).
    bool HasSelectedRows() const;
    std::vector<int> SelectedRows() const;
    std::vector<TBookmark> SelectedBookmarks() const;
    void SelectAllRows();
    void ClearRowSelection();

    // The owner's decisions and handlers (all may stay empty).
    std::function<std::optional<TCellPaint>(int row, int column, bool focusedOrSelected)> CellPaint;
    // Before the grid's own key handling; true swallows the key.
    std::function<bool(QKeyEvent* event)> KeyDown;
    std::function<void(QKeyEvent* event)> KeyUp;
    std::function<void()> Enter, Exit;
    std::function<void(int column)> CellClick, TitleClick, ColExpandedChanged;
    std::function<void()> DblClick;
    // Mouse handlers before the grid's own; true swallows the event.
    std::function<bool(QMouseEvent* event)> MousePress, MouseMove, MouseRelease;
    // A double click that goes elsewhere (true): the grid does nothing else with it.
    std::function<bool()> DblClickTaken;
    // The pointer over the column titles: the cursor for the keys held, in the row of column
    // titles (below a band row) or elsewhere on the titles.
    std::function<Qt::CursorShape(bool inTitleRow, Qt::KeyboardModifiers keys)> TitleCursor;
    // Columns whose cell editor has an ellipsis button, and its click.
    QStringList EditButtonFields;
    std::function<void(int column)> EditButtonClick;
    // An in-cell edit was confirmed with Enter.
    std::function<void(int column)> EditSubmitted;
    // Whether Tab (next) or Shift+Tab stays on the current cell, asked when a cell editor is
    // closed with the key: the grid then keeps its place as it does for the key without an
    // editor. Tab never goes round from one end of the table to the other.
    std::function<bool(bool next)> TabStays;
    // Whether the owner counts this grid as its active editor (cells then skip colours when
    // focused or selected).
    std::function<bool()> EditorActive;

    // The layout text of the grid and its application (false: the text was empty or bad).
    QString LayoutText() const;
    bool ApplyLayoutText(const QString& text, bool* fitColumns = nullptr);
    // Fits every column (-1) or one.
    void FitColumnWidths(int index = -1);

    // The columns of the grid's shown area, for the header and the footer.
    QRect BandRect(const QString& band) const;

    // Picture cells keep the pictures they have drawn, decoded and scaled to the cell; a cell
    // whose bytes or size changed draws anew. ResetPictureCache forgets them all and repaints.
    QImage CellPicture(int row, int column, const QByteArray& bytes, QSize size) const;
    void ResetPictureCache();
    int CachedPictureCount() const { return int(pictureCache_.size()); }

    // The cell delegate tells which editors the view holds.
    void EditorOpened(QWidget* editor) { openEditors_.insert(editor); }
    void EditorReleased(QWidget* editor) { openEditors_.remove(editor); }

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    void ApplyShowing();
    void Bind();
    // The cell Tab (next) or Shift+Tab leads to from the current cell; invalid where it stays.
    QModelIndex TabTarget(bool next);
    // Fits every column (-1) or one; keepUserSized leaves the columns the user sized as they are.
    void Fit(int index, bool keepUserSized);
    // The band height and the default columns after a change of the font.
    void FollowFont();
    // The row numbers' column as wide as the highest number needs in the font shown.
    void FitRowNumbers();
    // The width a column needs for its footer text, with the cell's margins.
    int FooterNeed(int column) const;
    static int BandHeightOf(const QFontMetrics& metrics) { return metrics.height() + 4; }
    TEditorGrid kind_;
    std::vector<TGridColumnDef> defs_;
    std::vector<bool> visible_;
    std::vector<int> widths_;
    std::vector<bool> userSized_;
    std::map<QString, bool> expanded_;
    std::map<QString, const TLookupList*> lookups_;
    std::vector<TFooterCell> footers_;
    TDataSetModel* model_ = nullptr;
    TGridFooterBar* footerBar_ = nullptr;
    int defaultBandHeight_ = 18;
    bool layingOut_ = false;
    struct TCachedPicture {
        QByteArray Bytes;
        QSize Size;
        QImage Picture;
    };
    mutable std::map<std::pair<int, int>, TCachedPicture> pictureCache_;
    // The cell editors the view holds (a reset lets them go).
    QSet<QWidget*> openEditors_;
    bool resetting_ = false;
    int resetColumn_ = -1;
    friend class TGridFooterBar;
};

// The header with the band row.
class TBandHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TBandHeader(TDbAltGrid* grid);
    QSize sizeHint() const override;

    // A button is held on the titles (a column's edge may be dragged): a section resized now
    // is sized by the user.
    bool UserSizing() const { return userSizing_; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TDbAltGrid* grid_;
    bool userSizing_ = false;
};

// Qt colour of a cell colour.
QColor CellColour(TCellColour colour, const QPalette& palette);
