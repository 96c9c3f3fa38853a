/*
 * Shows an in-memory table as a grid with foldable column bands, a footer bar aligned under the
 * columns, and cells painted and edited by rules the owner hooks in. The column definitions are
 * set at construction; visibility, widths, user-sized marks and footers sit in vectors parallel to
 * them, and ApplyShowing carries visibility and widths into the Qt header. SetDataSet builds the
 * model and Bind couples its cursor with the current cell. Around a model reset, a flag, a saved
 * column and the set of open editors let focus, commit and Tab carry on. Header, footer bar and
 * delegate read their state from the grid.
 */
#include "model/ui/DbAltGrid.h"

#include "app/LayoutTexts.h"
#include "app/Numbers.h"
#include "app/TextElide.h"
#include "app/ui/VelEdits.h"
#include "model/DataSetModel.h"
#include "model/SQLMemTable.h"
#include "model/ui/DataSetView.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QHelpEvent>
#include <QToolTip>
#include <algorithm>

// ccDefault gives an invalid QColor, which a caller can tell from a real colour with isValid. The
// two text colours follow the palette passed in, the others are fixed.
QColor CellColour(TCellColour c, const QPalette& palette)
{
    switch (c) {
    case ccYellow: return QColor(0xFF, 0xFF, 0x00);
    case ccRed: return QColor(0xFF, 0x00, 0x00);
    case ccLime: return QColor(0x00, 0xFF, 0x00);
    case ccAqua: return QColor(0x00, 0xFF, 0xFF);
    case ccOlive: return QColor(0x80, 0x80, 0x00);
    case ccTeal: return QColor(0x00, 0x80, 0x80);
    case ccFuchsia: return QColor(0xFF, 0x00, 0xFF);
    case ccGrey: return QColor(0xC8, 0xC8, 0xC8);
    case ccGray: return QColor(0x80, 0x80, 0x80);
    case ccWindowText: return palette.color(QPalette::WindowText);
    case ccHighlightText: return palette.color(QPalette::HighlightedText);
    case ccDefault: break;
    }
    return QColor();
}

// ---- footer bar ---------------------------------------------------------------------------

class TGridFooterBar : public QWidget {
public:
    // The bar is a child of the grid, not of its viewport, so it does not scroll with the rows.
    // The grid places it in updateGeometries.
    explicit TGridFooterBar(TDbAltGrid* grid) : QWidget(grid), grid_(grid)
    {
        setObjectName(QStringLiteral("Footer"));
    }

    // The cell of a column in the bar; an empty rectangle for a hidden column.
    QRect CellRect(int c) const
    {
        QHeaderView* h = grid_->horizontalHeader();
        if (h->isSectionHidden(c))
            return QRect();
        // The header counts section positions from the right edge of the row numbers, the bar from
        // the left edge of the grid. With numbers 14 wide, a section at 50 has its cell at 64;
        // scrolled by 60 the section is at -10 and the cell at 4, partly behind the numbers.
        const int left = grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0;
        return QRect(left + h->sectionViewportPosition(c), 0, h->sectionSize(c), height());
    }
    QFont CellFont(const TFooterCell& cell) const
    {
        QFont f = font();
        f.setBold(cell.Bold);
        return f;
    }
    // The text a cell shows: cut at its end, whole words first, when it does not fit.
    QString ShownText(int c) const
    {
        const TFooterCell& cell = grid_->footers_[size_t(c)];
        const QFontMetrics metrics(CellFont(cell));
        // The 4 pixels are the 2 that paintEvent leaves free on each side of the text.
        return ElideWords(cell.Text, CellRect(c).width() - 4,
                          [&metrics](const QString& t) { return metrics.horizontalAdvance(t); });
    }
    int ColumnAt(QPoint p) const
    {
        // Hidden columns have an empty rectangle, which contains no point, so they are passed
        // over. A point right of the last column gives -1.
        for (int c = 0; c < grid_->ColumnCount(); ++c)
            if (CellRect(c).contains(p))
                return c;
        return -1;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        const int left = grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0;
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        for (int c = 0; c < grid_->ColumnCount(); ++c) {
            const QRect r = CellRect(c);
            if (r.isEmpty() || r.right() < left || r.left() > width())
                continue;
            // Keeps a column that is scrolled partly under the row numbers from painting into the
            // corner to the left of the first column.
            p.setClipRect(QRect(left, 0, width() - left, height()));
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            const TFooterCell& cell = grid_->footers_[size_t(c)];
            p.setFont(CellFont(cell));
            p.setPen(cell.Red ? QColor(Qt::red) : palette().color(QPalette::WindowText));
            p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignCenter, ShownText(c));
        }
    }

    // A cut text shows whole as the cell's tool tip.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            // A tip that is not empty means the point lies on a column, so ColumnAt below gives a
            // valid index. Qt takes the tip away when the pointer leaves the rectangle handed to
            // showText, here the cell.
            const QString tip = grid_->FooterToolTipAt(help->pos());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, this, CellRect(ColumnAt(help->pos())));
            return true;
        }
        return QWidget::event(e);
    }

private:
    TDbAltGrid* grid_;
};

// ---- cell delegate ------------------------------------------------------------------------

namespace {

// Keeps nothing but the grid pointer. Lookup lists, colours and hooks are asked from the grid at
// each paint or edit, so a changed hook holds from the next repaint on.
class TGridDelegate : public QStyledItemDelegate {
public:
    explicit TGridDelegate(TDbAltGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // opt is the working copy that gets new text, colours and a smaller rectangle. option
        // keeps the full cell, which the background fill and the symbol still need.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const int column = index.column();
        TField* field = grid_->ColumnField(column);
        const bool active = !grid_->EditorActive || grid_->EditorActive();
        // Both tests are needed: the cursor's cell need not be selected, because selectionCommand
        // clears the selection on a plain click or move, and selected rows hold many cells that
        // are not current. Without an EditorActive hook the grid counts as active.
        const bool focused = active && ((opt.state & QStyle::State_Selected) ||
                                        grid_->currentIndex() == index);
        std::optional<TCellPaint> cellPaint;
        if (grid_->CellPaint)
            cellPaint = grid_->CellPaint(index.row(), column, focused);
        int image = -1;
        QRect symbol;
        if (const TLookupList* list = grid_->LookupList(column)) {
            bool ok = false;
            // A value that is not a number, such as an empty one, leaves ok false, and the cell
            // keeps the text initStyleOption gave it.
            const int code = index.data(Qt::EditRole).toString().toInt(&ok);
            if (ok)
                opt.text = list->Text(code);
            if (grid_->GetImageIndex)
                image = grid_->GetImageIndex(index.row(), column);
            if (image >= 0) {
                // The symbol takes its room from the left of the cell and the text gets the rest:
                // a cell 100 wide with a room of 36 leaves 64 for the text.
                const int room = grid_->ColumnName(column) == u"SlideFormat" ? 20 : grid_->SymbolRoom();
                symbol = QRect(option.rect.left(), option.rect.top(), room, option.rect.height());
                opt.rect.adjust(room, 0, 0, 0);
            }
        }
        if (cellPaint) {
            if (cellPaint->Background != ccDefault) {
                const QColor bg = CellColour(cellPaint->Background, opt.palette);
                painter->fillRect(option.rect, bg);
                opt.backgroundBrush = bg;
                // With the selected state left on, the style would paint its highlight over the
                // rule's background.
                opt.state &= ~QStyle::State_Selected;
            }
            // Text from the rule comes first, then TextHidden overrides it: hidden text is given
            // the colour of the rule's background, or the palette's Base when the rule sets none.
            // A check box would still show in that case, so its feature flag is dropped below.
            QColor text = cellPaint->Text != ccDefault ? CellColour(cellPaint->Text, opt.palette) : QColor();
            if (cellPaint->TextHidden)
                text = cellPaint->Background != ccDefault
                           ? CellColour(cellPaint->Background, opt.palette)
                           : opt.palette.color(QPalette::Base);
            if (text.isValid()) {
                // Both roles are set because the style takes the text of a selected cell from
                // HighlightedText and that of the others from Text.
                opt.palette.setColor(QPalette::Text, text);
                opt.palette.setColor(QPalette::HighlightedText, text);
                if (cellPaint->TextHidden)
                    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
            }
        }
        if (field && field->DataType() == ftGraphic) {
            QStyleOptionViewItem plain(opt);
            plain.text.clear();
            QStyledItemDelegate::paint(painter, plain, QModelIndex());
            if (!(cellPaint && cellPaint->TextHidden) && field->DataSet().Active()) {
                const QByteArray bytes = field->DataSet().ValueAt(index.row(), field->Index()).toByteArray();
                // The picture is fitted into the cell less 2 pixels each way, which leaves a pixel
                // around it once it is centred. Bytes that cannot be read come back as a null
                // image and the cell stays empty.
                const QImage scaled = grid_->CellPicture(index.row(), column, bytes, opt.rect.size() - QSize(2, 2));
                if (!scaled.isNull()) {
                    const QPoint at = opt.rect.center() - QPoint(scaled.width() / 2, scaled.height() / 2);
                    painter->drawImage(at, scaled);
                }
            }
            return;
        }
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        if (image >= 0) {
            // The symbol's room takes the cell's background, then the symbol.
            QStyleOptionViewItem room(opt);
            room.rect = symbol;
            room.text.clear();
            style->drawControl(QStyle::CE_ItemViewItem, &room, painter, opt.widget);
            DrawCodeSymbol(painter, symbol, grid_->ColumnName(column), image, grid_->CodeBadgeSize(), grid_->font());
        }
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    }

    // Our own symbols: the frame of a slide format, or the code in a small badge.
    static void DrawCodeSymbol(QPainter* p, const QRect& room, const QString& field, int code, QSize badgeSize,
                               const QFont& font)
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QPoint c = room.center();
        if (field == u"SlideFormat") {
            // Code 0 gives a frame wider than high, 1 one higher than wide, and other codes a
            // square.
            const QSize size = code == 0 ? QSize(14, 10) : code == 1 ? QSize(10, 14) : QSize(12, 12);
            QRect frame(QPoint(0, 0), size);
            frame.moveCenter(c);
            p->setPen(QPen(Qt::black, 1));
            p->setBrush(Qt::white);
            p->drawRect(frame);
        } else {
            // The badge gives way when the room is small. A badge of 28 in a room of 36 keeps its
            // width, as 32 are free, but in a row 12 pixels high its height is cut to 10.
            QRect badge(0, 0, std::min(badgeSize.width(), room.width() - 4),
                        std::min(badgeSize.height(), room.height() - 2));
            badge.moveCenter(c);
            p->setPen(Qt::NoPen);
            p->setBrush(code == 0 ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x30, 0x60, 0xC0));
            p->drawRoundedRect(badge, 4, 4);
            p->setFont(font);
            p->setPen(Qt::white);
            p->drawText(badge, Qt::AlignCenter, QString::number(code));
        }
        p->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor;
        TField* field = grid_->ColumnField(index.column());
        // The lookup list goes first, so a field with a list gets the combo box whatever its data
        // type. Each entry carries its code as item data, by which setEditorData finds it and
        // which setModelData writes back.
        if (const TLookupList* list = grid_->LookupList(index.column())) {
            auto* combo = new QComboBox(parent);
            for (const auto& [key, text] : list->Items())
                combo->addItem(text, key);
            editor = combo;
        } else if (field && field->DataType() == ftString) {
            // Free text (the comments) is stored as Windows-1252: the program's text edit
            // refuses typed, pasted and dropped characters the table cannot hold, and says so.
            auto* text = new TEditString(parent);
            // Leaves it to the style whether an editor inside a cell has a frame, as Qt does for
            // its own line edits there.
            text->setFrame(text->style()->styleHint(QStyle::SH_ItemView_DrawDelegateFrame, nullptr, text));
            LimitEditToField(text, field);
            editor = text;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        }
        auto* line = qobject_cast<QLineEdit*>(editor);
        // A graphic field needs a line edit even where Qt offers another editor or none, since the
        // ellipsis button is attached to a line edit. It is made read-only below, so setModelData
        // does not write its text over the picture.
        if (!line && field && field->DataType() == ftGraphic)
            editor = line = new QLineEdit(parent);
        if (line && field && field->DataType() == ftGraphic)
            line->setReadOnly(true);
        if (line && field && !field->EditMask.isEmpty())
            line->setInputMask(EditMaskToInputMask(field->EditMask));
        if (line && grid_->EditButtonFields.contains(grid_->ColumnName(index.column()))) {
            // The ellipsis button at the right end of the cell editor.
            QPixmap dots(16, 16);
            dots.fill(Qt::transparent);
            QPainter p(&dots);
            p.setPen(line->palette().color(QPalette::Text));
            p.drawText(dots.rect(), Qt::AlignCenter, QStringLiteral("..."));
            p.end();
            QAction* button = line->addAction(QIcon(dots), QLineEdit::TrailingPosition);
            button->setObjectName(QStringLiteral("EditButton"));
            // Column and grid are captured by value because the index is gone by the time the
            // button is pressed. The hook is looked up at the click, so one set later still works.
            const int column = index.column();
            TDbAltGrid* grid = grid_;
            QObject::connect(button, &QAction::triggered, grid, [grid, column] {
                if (grid->EditButtonClick)
                    grid->EditButtonClick(column);
            });
        }
        // The grid must learn of the editor here and of its end in destroyEditor, because
        // commitData and closeEditor ask whether an editor is still open.
        if (editor)
            grid_->EditorOpened(editor);
        // The open cell editor stands out in yellow.
        if (editor) {
            QPalette pal = editor->palette();
            pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0x00));
            editor->setPalette(pal);
            editor->setAutoFillBackground(true);
        }
        return editor;
    }

    // The grid is told before the base class disposes of the editor, so that it does not go on
    // treating a dying widget as open.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        grid_->EditorReleased(editor);
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // The cell's text is turned into a number to match the codes stored with the entries.
            // An empty cell therefore looks for code 0. A code missing from the list gives index
            // -1, so the combo shows no entry.
            combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole).toString().toInt()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // With no entry chosen nothing is written, so a code the list does not know survives
            // an edit that picks nothing.
            if (combo->currentIndex() >= 0)
                model->setData(index, QString::number(combo->currentData().toInt()), Qt::EditRole);
            return;
        }
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // The read-only line of a graphic field closes without writing; other line edits hand
            // their text over as it stands.
            if (!line->isReadOnly())
                model->setData(index, line->text(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TDbAltGrid* grid_;
};

}  // namespace

// ---- grid ---------------------------------------------------------------------------------

TDbAltGrid::TDbAltGrid(TEditorGrid kind, QWidget* parent)
    : QTableView(parent), kind_(kind), defs_(GridColumnDefs(kind))
{
    // These four vectors get one entry for each column definition. Many methods index them by
    // column without a range check, so their size must stay that of defs_.
    visible_.assign(defs_.size(), true);
    widths_.assign(defs_.size(), 64);
    userSized_.assign(defs_.size(), false);
    footers_.assign(defs_.size(), TFooterCell());
    // A band with a parent column gets an entry here and starts open. A grid without such columns
    // leaves the map empty, which is what Banded tests.
    for (const TGridColumnDef& d : defs_)
        if (d.Parent)
            expanded_[d.Band] = true;
    // The row height that suits the font is the unit for row heights: RowHeightFactor, the layout
    // text and the footer height are all reckoned from it. FollowFont replaces it when the font
    // changes.
    defaultBandHeight_ = BandHeightOf(fontMetrics());
    auto* header = new TBandHeader(this);
    setHorizontalHeader(header);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // Allows columns down to 1 pixel, the same floor that Fit sets.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(defaultBandHeight_);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The row numbers draw themselves anew whenever they move with the rows, instead of having
    // their pixels moved (what Qt does with an opaque column): after Einfg in the slide editor,
    // X11 showed moved numbers half a row beside their rows until the next click.
    verticalHeader()->viewport()->setAutoFillBackground(false);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAlternatingRowColors(true);
    QPalette pal = palette();
    pal.setColor(QPalette::AlternateBase, QColor(0xF0, 0xFB, 0xFF));  // the stripe colour
    setPalette(pal);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setCursor(Qt::PointingHandCursor);
    // The view does not own its delegate; the grid passed as parent does.
    setItemDelegate(new TGridDelegate(this));
    footerBar_ = new TGridFooterBar(this);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (TitleClick)
            TitleClick(column);
    });
    // Hiding a section reports size 0, which must not wipe the stored width, so only sizes above 0
    // of shown columns are kept. The user's mark is set only while the header says a mouse sizing
    // is under way; resizes by code leave it as it was.
    connect(header, &QHeaderView::sectionResized, this, [this, header](int c, int, int size) {
        if (c >= 0 && c < ColumnCount() && !isColumnHidden(c) && size > 0) {
            widths_[size_t(c)] = size;
            if (header->UserSizing())
                userSized_[size_t(c)] = true;
        }
        footerBar_->update();
    });
}

TDbAltGrid::~TDbAltGrid() = default;

// The cache is keyed by the cell, but an entry counts only if bytes and size match too. After rows
// move or a column is resized the picture is therefore decoded anew instead of showing a stale
// one, and the new entry replaces the old.
QImage TDbAltGrid::CellPicture(int row, int column, const QByteArray& bytes, QSize size) const
{
    if (bytes.isEmpty())
        return QImage();
    const auto key = std::make_pair(row, column);
    const auto found = pictureCache_.find(key);
    if (found != pictureCache_.end() && found->second.Bytes == bytes && found->second.Size == size)
        return found->second.Picture;
    QImage image;
    // If decoding fails the null image is cached as well, so unreadable bytes are not tried again
    // at each repaint.
    if (image.loadFromData(bytes))
        image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pictureCache_[key] = TCachedPicture{bytes, size, image};
    return image;
}

void TDbAltGrid::ResetPictureCache()
{
    pictureCache_.clear();
    viewport()->update();
}

void TDbAltGrid::SetDataSet(TSQLMemTable* table)
{
    pictureCache_.clear();
    QStringList names;
    // A parent column has no field of its own. Its band name fills the place, so that the model's
    // columns stay in step with defs_.
    for (const TGridColumnDef& d : defs_)
        names << (d.Parent ? d.Band : d.FieldName);
    auto* old = model_;
    model_ = table ? new TDataSetModel(*table, names, this) : nullptr;
    if (model_) {
        Bind();
        // Connected after Bind, because setModel inside it creates the selection model. The whole
        // viewport repaints, as the delegate passes the selection on to the CellPaint hook.
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, viewport(),
                [this] { viewport()->update(); });
    } else {
        setModel(nullptr);
    }
    // Deleted last, when the view already holds the new model or none.
    delete old;
    ApplyShowing();
}

void TDbAltGrid::Bind()
{
    // Must come before the connections below: it creates the selection model they use, and it
    // connects the view's own reset handling ahead of ours.
    setModel(model_);
    TDataSetModel* model = model_;
    // View -> cursor: the row the user moves to becomes the cursor's current row. While a
    // reset runs the view's current cell is Qt's own stopgap (a focus regained meanwhile puts
    // it on the first row), not a move of the user's: the cursor keeps its row.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, model,
            [this, model](const QModelIndex& current) {
                if (current.isValid() && !resetting_)
                    model->SetCurrentRow(current.row());
            });
    // Cursor -> view: a move by code moves the current cell and keeps the row selection
    // (the selection is the user's list of rows, not the cursor).
    auto follow = [this, model](int row) {
        // The captured model is compared with the current one, so a late signal from a replaced
        // model does not move the view. Row -1 or a row beyond the end is ignored.
        if (model_ != model || row < 0 || row >= model->rowCount())
            return;
        QItemSelectionModel* sel = selectionModel();
        // Without a current cell, or with one in a hidden column, the first shown column is taken:
        // with columns 0 and 1 hidden that is 2. If all are hidden the search stops at the last.
        int column = sel->currentIndex().isValid() ? sel->currentIndex().column() : -1;
        if (column < 0 || isColumnHidden(column))
            for (column = 0; column < ColumnCount() - 1 && isColumnHidden(column);)
                ++column;
        const QModelIndex target = model->index(row, column);
        // Ends the round trip as well: the move fires currentRowChanged, which sets the cursor's
        // row and may lead back here with the same target.
        if (sel->currentIndex() != target) {
            sel->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
            scrollTo(target);
        }
    };
    connect(model, &TDataSetModel::CurrentRowChanged, this, follow);
    // A reset (a rule that rewrote the table) keeps the current cell: the row is the cursor's,
    // the column the one the user was in.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        resetting_ = true;
        // Saved now, because the view's reset drops the current cell.
        resetColumn_ = currentIndex().isValid() ? currentIndex().column() : -1;
    });
    // Qt runs slots in the order they were connected, so the view's own reset is through before
    // this sets the cell again. The flag is cleared first, so that the moves made here reach the
    // cursor as usual.
    connect(model, &QAbstractItemModel::modelReset, this, [this, model, follow] {
        resetting_ = false;
        const int row = model->CurrentRow();
        // Goes straight back to the saved column if it is still shown; follow then finds the cell
        // already current. If it is hidden or there was none, follow picks a column.
        if (resetColumn_ >= 0 && row >= 0 && row < model->rowCount() && !isColumnHidden(resetColumn_))
            selectionModel()->setCurrentIndex(model->index(row, resetColumn_), QItemSelectionModel::NoUpdate);
        follow(row);
    });
    follow(model->CurrentRow());
}

bool TDbAltGrid::focusNextPrevChild(bool next)
{
    // A reset lets the open cell editor go; Qt would hand its focus on as a Tab press does,
    // moving the current cell. The grid takes the focus back instead.
    if (resetting_) {
        setFocus(Qt::OtherFocusReason);
        // True tells Qt that the focus has found its place, so it looks no further.
        return true;
    }
    return QTableView::focusNextPrevChild(next);
}

TSQLMemTable* TDbAltGrid::DataSet() const { return model_ ? model_->DataSet() : nullptr; }

TField* TDbAltGrid::ColumnField(int column) const { return model_ ? model_->ColumnField(column) : nullptr; }

// A parent column answers with its band's name, so FindColumn given a band finds the parent
// column. An index out of range gives an empty name.
QString TDbAltGrid::ColumnName(int column) const
{
    if (column < 0 || column >= ColumnCount())
        return QString();
    const TGridColumnDef& d = defs_[size_t(column)];
    return d.Parent ? d.Band : d.FieldName;
}

int TDbAltGrid::FindColumn(const QString& name) const
{
    for (int c = 0; c < ColumnCount(); ++c)
        if (ColumnName(c) == name)
            return c;
    return -1;
}

bool TDbAltGrid::Banded() const { return !expanded_.empty(); }

// A band without an entry counts as open, so its columns are not folded away with no parent column
// to open them again.
bool TDbAltGrid::Expanded(const QString& band) const
{
    auto it = expanded_.find(band);
    return it == expanded_.end() || it->second;
}

// An unknown band or an unchanged state returns early, so ColExpandedChanged fires here only for a
// real change. It gets the index of the band's parent column.
void TDbAltGrid::SetExpanded(const QString& band, bool expanded)
{
    auto it = expanded_.find(band);
    if (it == expanded_.end() || it->second == expanded)
        return;
    it->second = expanded;
    ApplyShowing();
    if (ColExpandedChanged)
        ColExpandedChanged(FindColumn(band));
}

// The hook is called once with -1 instead of a column, and also when the bands were already in
// that state.
void TDbAltGrid::SetAllExpanded(bool expanded)
{
    for (auto& [band, open] : expanded_)
        open = expanded;
    ApplyShowing();
    if (ColExpandedChanged)
        ColExpandedChanged(-1);
}

int TDbAltGrid::ExpandableCount() const { return int(expanded_.size()); }

int TDbAltGrid::ExpandedCount() const
{
    return int(std::count_if(expanded_.begin(), expanded_.end(), [](const auto& e) { return e.second; }));
}

// A column switched off never shows. Of the others, one without a band shows, a parent shows while
// its band is folded, and a child while it is open, so a parent and its children are not seen
// together. The column must be in range.
bool TDbAltGrid::ColumnShowing(int column) const
{
    const TGridColumnDef& d = defs_[size_t(column)];
    if (!visible_[size_t(column)])
        return false;
    if (d.Band.isEmpty())
        return true;
    return d.Parent ? !Expanded(d.Band) : Expanded(d.Band);
}

void TDbAltGrid::SetColumnVisible(int column, bool visible)
{
    visible_[size_t(column)] = visible;
    ApplyShowing();
}

// Brings the Qt header in line with visible_, expanded_ and widths_. Without a model the header
// has no sections to set, so the call does nothing; SetDataSet calls it again once there is one.
void TDbAltGrid::ApplyShowing()
{
    if (!model())
        return;
    for (int c = 0; c < ColumnCount(); ++c) {
        const bool hide = !ColumnShowing(c);
        // A section shown again reports the size it had when it was hidden: the width set
        // meanwhile holds.
        const int width = widths_[size_t(c)];
        if (hide != isColumnHidden(c))
            setColumnHidden(c, hide);
        // Showing a section fires sectionResized, whose handler stores the reported size, so the
        // width is put back before the header is compared with it.
        widths_[size_t(c)] = width;
        if (!hide && horizontalHeader()->sectionSize(c) != width)
            horizontalHeader()->resizeSection(c, width);
    }
    horizontalHeader()->viewport()->update();
    footerBar_->update();
}

int TDbAltGrid::ColumnWidth(int column) const { return widths_[size_t(column)]; }

void TDbAltGrid::SetColumnWidth(int column, int width)
{
    // A hidden section reports no size: the grid keeps every column's width itself.
    widths_[size_t(column)] = width;
    // For a hidden column the width waits in widths_ until ApplyShowing shows the column.
    if (model() && !isColumnHidden(column))
        horizontalHeader()->resizeSection(column, width);
}

int TDbAltGrid::BandHeight() const { return verticalHeader()->defaultSectionSize(); }

void TDbAltGrid::SetBandHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(std::max(height, 1));
}

// The row height as a whole multiple of the font's unit, at least 1. With a unit of 20, a height
// of 60 gives 3 and 45 gives 2; a height of 5 would round to 0 and is raised to 1.
int TDbAltGrid::RowHeightFactor() const
{
    return std::max(1, RoundToInt(double(BandHeight()) / defaultBandHeight_));
}

// Only the pointer is kept, so the list must live as long as the grid uses it. A null list has the
// same effect as none.
void TDbAltGrid::SetLookupList(const QString& field, const TLookupList* list) { lookups_[field] = list; }

const TLookupList* TDbAltGrid::LookupList(int column) const
{
    auto it = lookups_.find(ColumnName(column));
    return it == lookups_.end() ? nullptr : it->second;
}

void TDbAltGrid::SetFooter(int column, const TFooterCell& cell)
{
    footers_[size_t(column)] = cell;
    footerBar_->update();
}

TFooterCell TDbAltGrid::Footer(int column) const { return footers_[size_t(column)]; }

// Columns not showing are skipped and keep their old cell, as do columns the new footers do not
// mention.
void TDbAltGrid::ApplyFooters(const TGridFooters& footers)
{
    for (int c = 0; c < ColumnCount(); ++c) {
        if (!ColumnShowing(c))
            continue;
        // Only the text goes; bold and red stay until the next cell is put in.
        if (!footers.Live) {
            footers_[size_t(c)].Text.clear();
            continue;
        }
        auto it = footers.Cells.find(ColumnName(c));
        if (it == footers.Cells.end())
            continue;
        // Stored before the width is judged, since FooterNeed reads it from footers_. A column at
        // 64 whose footer needs 80 grows to 80, and a later need of 50 leaves it there. A column
        // the user sized is not touched.
        footers_[size_t(c)] = it->second;
        // The footer stays whole: the column grows (it never shrinks while the cursor moves).
        if (model_ && !userSized_[size_t(c)] && FooterNeed(c) > widths_[size_t(c)])
            SetColumnWidth(c, FooterNeed(c));
    }
    footerBar_->update();
}

// The width a cell needs to show its footer uncut, 0 for an empty text. ShownText allows the
// cell's width less 4, so the 6 added here leaves 2 to spare: a text of 74 asks for 80 and has 76
// to fit into.
int TDbAltGrid::FooterNeed(int column) const
{
    const TFooterCell& cell = footers_[size_t(column)];
    if (cell.Text.isEmpty())
        return 0;
    // The bar draws the text 2 pixels inside each edge of the cell.
    return QFontMetrics(footerBar_->CellFont(cell)).horizontalAdvance(cell.Text) + 6;
}

QSize TDbAltGrid::CodeBadgeSize() const
{
    const QFontMetrics metrics(font());
    // 28 by 14 is the floor for small fonts. If two digits measure 30 in a larger font, the badge
    // grows to 38.
    return QSize(std::max(28, metrics.horizontalAdvance(QStringLiteral("00")) + 8), std::max(14, metrics.height()));
}

// The badge plus 4 pixels on each side: the smallest badge of 28 gives just the floor of 36, one
// of 38 gives 46.
int TDbAltGrid::SymbolRoom() const { return std::max(36, CodeBadgeSize().width() + 8); }

QString TDbAltGrid::FooterText(const QString& name) const
{
    const int c = FindColumn(name);
    return c < 0 ? QString() : footers_[size_t(c)].Text;
}

int TDbAltGrid::FooterHeight() const { return defaultBandHeight_ + 2; }

QString TDbAltGrid::FooterShownText(int column) const
{
    if (column < 0 || size_t(column) >= footers_.size())
        return QString();
    return footerBar_->ShownText(column);
}

// The position is in the bar's own coordinates. A text shown whole gives no tip, which is found by
// comparing the cut text with the full one; an empty text gives none either.
QString TDbAltGrid::FooterToolTipAt(QPoint position) const
{
    const int column = footerBar_->ColumnAt(position);
    if (column < 0)
        return QString();
    const QString& text = footers_[size_t(column)].Text;
    return FooterShownText(column) == text ? QString() : text;
}

QWidget* TDbAltGrid::FooterBar() const { return footerBar_; }

int TDbAltGrid::SelectedCount() const { return int(SelectedRows().size()); }

// Asks only whether a cell is selected and builds no list. SelectedRows counts rows selected in
// all their columns; selections by mouse and keyboard take in whole rows, so the two normally
// agree.
bool TDbAltGrid::HasSelectedRows() const
{
    return selectionModel() && selectionModel()->hasSelection();
}

std::vector<int> TDbAltGrid::SelectedRows() const
{
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows.push_back(i.row());
    // Qt lists selected rows in the order of the selection, not of the table; callers get them
    // from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The rows are the grid's, but the bookmarks belong to KeyCursor: each row's key values are read
// from the grid's table and located there. A row whose key is not found is left out, so there can
// be fewer marks than selected rows. If either table is missing or inactive the list is empty.
std::vector<TBookmark> TDbAltGrid::SelectedBookmarks() const
{
    std::vector<TBookmark> marks;
    TSQLMemTable* t = DataSet();
    if (!t || !t->Active() || !KeyCursor || !KeyCursor->Active())
        return marks;
    std::vector<int> columns;
    // KeyFields separates its names with semicolons. They are resolved to field indexes once,
    // ahead of the loop over the rows.
    for (const QString& f : KeyFields.split(u';'))
        columns.push_back(t->FieldByName(f).Index());
    for (int r : SelectedRows()) {
        QVariantList key;
        for (int c : columns)
            key << t->ValueAt(r, c);
        // A single key field is passed as a plain value, several as a list in the order of
        // KeyFields.
        if (KeyCursor->Locate(KeyFields, key.size() == 1 ? key[0] : QVariant(key)))
            marks.push_back(KeyCursor->GetBookmark());
    }
    return marks;
}

void TDbAltGrid::SelectAllRows()
{
    if (!model_ || model_->rowCount() == 0)
        return;
    // Corners in column 0 are enough, as the Rows flag widens the range to all columns. With 5
    // rows it runs from row 0 to row 4; an empty model has returned above, since it has no last
    // row.
    selectionModel()->select(QItemSelection(model_->index(0, 0), model_->index(model_->rowCount() - 1, 0)),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TDbAltGrid::ClearRowSelection()
{
    if (selectionModel())
        selectionModel()->clearSelection();
}

// Takes the widths from widths_ and not from the header, so hidden and folded columns keep theirs
// in the text.
QString TDbAltGrid::LayoutText() const
{
    std::vector<TGridColumnState> cols;
    for (int c = 0; c < ColumnCount(); ++c)
        cols.push_back({visible_[size_t(c)], widths_[size_t(c)]});
    return GridColWidthsToText(cols, BandHeight(), defaultBandHeight_);
}

// Returns false and leaves the grid as it was when the plan reports the layout missing. fitColumns
// may be null; if given, it is set on both paths and is true only when the columns were fitted.
bool TDbAltGrid::ApplyLayoutText(const QString& text, bool* fitColumns)
{
    const TGridLayoutPlan plan = PlanGridColWidths(text, ColumnCount(), defaultBandHeight_);
    if (fitColumns)
        *fitColumns = false;
    if (plan.LayoutMissing)
        return false;
    // A plan with fewer columns than the grid leaves the rest untouched, and a width of 0 or less
    // keeps the present one.
    for (int c = 0; c < ColumnCount() && c < int(plan.Columns.size()); ++c) {
        visible_[size_t(c)] = plan.Columns[size_t(c)].Visible;
        if (plan.Columns[size_t(c)].Width > 0)
            SetColumnWidth(c, plan.Columns[size_t(c)].Width);
    }
    ApplyShowing();
    if (plan.BandHeight > 0)
        SetBandHeight(plan.BandHeight);
    // Fitting comes last because Fit reads the visibility and row height set just above.
    if (plan.FitColumns) {
        FitColumnWidths(-1);
        if (fitColumns)
            *fitColumns = true;
    }
    return true;
}

void TDbAltGrid::FitColumnWidths(int index) { Fit(index, false); }

// Measures each column in the grid's fonts and hands the figures to the free FitColumnWidths,
// which works on cols in place; changed widths are then taken over. With keepUserSized, columns
// the user has sized are passed as Kept.
void TDbAltGrid::Fit(int index, bool keepUserSized)
{
    const QFontMetrics fm = horizontalHeader()->fontMetrics();
    // The header draws its titles inside the style's margins, the footer in its own font
    // (bold for some texts): a fitted column holds both at the current font and scale.
    const int titleMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    // Bold is measured for all footers, so a text that turns bold later still has its room.
    QFont footerFont = footerBar_->font();
    footerFont.setBold(true);
    const QFontMetrics footerMetrics(footerFont);
    std::vector<TFitColumn> cols;
    for (int c = 0; c < ColumnCount(); ++c) {
        const TGridColumnDef& d = defs_[size_t(c)];
        TFitColumn f;
        f.FieldName = d.Parent ? QString() : d.FieldName;
        f.Parent = d.Parent;
        f.Expanded = d.Parent ? Expanded(d.Band) : true;
        f.Visible = visible_[size_t(c)];
        // The caption the header shows.
        QString title = model_ && !d.Parent ? model_->headerData(c, Qt::Horizontal).toString() : d.Title;
        // Falls back to the field's display name when neither the model nor the definition has a
        // title.
        if (title.isEmpty())
            if (TField* field = ColumnField(c))
                title = field->DisplayName();
        f.TitleWidth = fm.horizontalAdvance(title) + titleMargin;
        f.FooterWidth = footerMetrics.horizontalAdvance(footers_[size_t(c)].Text) + 4;
        // A folded band is painted as its open mark, a blank and the title. Measuring an X in the
        // blank's place leaves a little slack.
        f.CollapsedWidth = fm.horizontalAdvance(QStringLiteral("|+|X") + d.Title);
        // The widest text of the whole list counts, not just those in the rows now, so that a cell
        // given another code still has its text measured.
        if (const TLookupList* list = LookupList(c))
            for (const auto& item : list->Items())
                f.LookupWidth = std::max(f.LookupWidth, fm.horizontalAdvance(item.second));
        f.Width = widths_[size_t(c)];
        f.Kept = keepUserSized && userSized_[size_t(c)];
        cols.push_back(f);
    }
    TFitGeometry g;
    g.ClientWidth = viewport()->width();
    g.RowHeight = BandHeight();
    g.RowFactor = RowHeightFactor();
    g.XWidth = fm.horizontalAdvance(u'X');
    g.ShowImages = ShowImages;
    g.SymbolRoom = SymbolRoom();
    ::FitColumnWidths(kind_, cols, index, g);
    // A column fitted here is no longer the user's own size, so ApplyFooters may widen it again.
    for (int c = 0; c < ColumnCount(); ++c) {
        if (cols[size_t(c)].Fitted)
            userSized_[size_t(c)] = false;
        // The floor of 1 matches the header's smallest section size; 0 would be ignored by the
        // sectionResized handler.
        if (cols[size_t(c)].Width != widths_[size_t(c)])
            SetColumnWidth(c, std::max(cols[size_t(c)].Width, 1));
    }
}

QString TDbAltGrid::UserSizedText() const { return UserSizedColumnsToText(userSized_); }

// The column count goes along because userSized_ must keep one mark for each column.
void TDbAltGrid::ApplyUserSizedText(const QString& text)
{
    userSized_ = TextToUserSizedColumns(text, ColumnCount());
}

void TDbAltGrid::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        FollowFont();
}

// Keeps the rows at the same multiple of the font's unit. With a unit of 20 and rows of 60 the
// factor is 3, and a new unit of 25 makes them 75. A font change that leaves the unit as it was
// changes neither rows nor widths.
void TDbAltGrid::FollowFont()
{
    const int band = BandHeightOf(fontMetrics());
    if (band == defaultBandHeight_)
        return;
    // Must be read before the unit is replaced: 60 divided by the new 25 would round to 2 instead
    // of 3.
    const int factor = RowHeightFactor();
    defaultBandHeight_ = band;
    SetBandHeight(factor * band);
    // Before the grid has its table, its columns have no layout yet.
    if (model_)
        Fit(-1, true);
    // The footer's height and the width of the row numbers depend on the font as well, and are
    // laid out there.
    updateGeometries();
}

// Joins the shown sections of a band into one rectangle in header coordinates. It is empty when
// none is shown, and its left edge can be negative when the grid is scrolled.
QRect TDbAltGrid::BandRect(const QString& band) const
{
    QRect r;
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < ColumnCount(); ++c) {
        if (defs_[size_t(c)].Band != band || h->isSectionHidden(c))
            continue;
        r |= QRect(h->sectionViewportPosition(c), 0, h->sectionSize(c), h->height());
    }
    return r;
}

bool TDbAltGrid::event(QEvent* e)
{
    // Tab reaches the grid's handler before the focus chain sees it.
    if (e->type() == QEvent::KeyPress && KeyDown) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A key the hook takes goes no further: it neither moves the cell nor starts an edit.
        if (KeyDown(k)) {
            k->accept();
            return true;
        }
    }
    return QTableView::event(e);
}

void TDbAltGrid::keyReleaseEvent(QKeyEvent* e)
{
    QTableView::keyReleaseEvent(e);
    if (KeyUp)
        KeyUp(e);
}

void TDbAltGrid::focusInEvent(QFocusEvent* e)
{
    QTableView::focusInEvent(e);
    // Focus that comes back from a popup, such as a menu, does not count as entering the grid,
    // just as losing it to one does not count as leaving.
    if (Enter && e->reason() != Qt::PopupFocusReason)
        Enter();
}

void TDbAltGrid::focusOutEvent(QFocusEvent* e)
{
    QTableView::focusOutEvent(e);
    // Focus that goes to a child of the grid, such as an open cell editor, stays inside it, so
    // Exit is not called.
    if (Exit && e->reason() != Qt::PopupFocusReason && !isAncestorOf(QApplication::focusWidget()))
        Exit();
}

void TDbAltGrid::mousePressEvent(QMouseEvent* e)
{
    if (MousePress && MousePress(e))
        return;
    QTableView::mousePressEvent(e);
    // Looked up after the base class has handled the press, so CellClick finds the current cell
    // already moved. A press below the last row has no index and calls nothing.
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid() && CellClick)
        CellClick(i.column());
}

void TDbAltGrid::mouseMoveEvent(QMouseEvent* e)
{
    if (MouseMove && MouseMove(e))
        return;
    QTableView::mouseMoveEvent(e);
}

void TDbAltGrid::mouseReleaseEvent(QMouseEvent* e)
{
    if (MouseRelease && MouseRelease(e))
        return;
    QTableView::mouseReleaseEvent(e);
}

void TDbAltGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double click the hook takes does not reach the base class, so no cell editor opens from
    // it.
    if (DblClickTaken && DblClickTaken()) {
        e->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
    if (DblClick)
        DblClick();
}

void TDbAltGrid::commitData(QWidget* editor)
{
    // A value whose rules rewrote the table has reset the view, which let its editors go
    // before the delegate's own commit and close arrive: those are done already.
    if (openEditors_.contains(editor))
        QTableView::commitData(editor);
}

// The cell Tab leads to, or an invalid index if it should stay. On the last cell of 5 rows Qt
// would go from row 4 to row 0, and 0 < 4 shows the wrap; going back from the first cell is caught
// the other way round.
QModelIndex TDbAltGrid::TabTarget(bool next)
{
    const QModelIndex from = currentIndex();
    if (!from.isValid() || (TabStays && TabStays(next)))
        return QModelIndex();
    const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    // Qt's next cell goes round from the last cell to the first (and back): the grid stops.
    if (!to.isValid() || to == from || (next ? to.row() < from.row() : to.row() > from.row()))
        return QModelIndex();
    return to;
}

void TDbAltGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const int column = currentIndex().column();
    const bool tab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    // Worked out before the editor is closed, because closing with this hint moves the current
    // cell. The column for EditSubmitted is taken beforehand for the same reason.
    const QModelIndex next = tab ? TabTarget(hint == QAbstractItemDelegate::EditNextItem) : QModelIndex();
    if (openEditors_.contains(editor)) {
        // Where Tab stays, the editor closes on its cell.
        QTableView::closeEditor(editor, tab && !next.isValid() ? QAbstractItemDelegate::NoHint : hint);
    } else if (next.isValid()) {
        // The reset let the editor go and put the current cell back: Tab still moves on from
        // there, as from an editor closed in the usual way.
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::Clear);
        // A cell that cannot be edited becomes current without an editor.
        if (next.flags() & Qt::ItemIsEditable)
            edit(next);
    }
    // Qt's delegate sends this hint when Enter ends an edit, while Tab sends the next or previous
    // item. The hook is also called when a reset had already let the editor go.
    if (hint == QAbstractItemDelegate::SubmitModelCache && EditSubmitted)
        EditSubmitted(column);
}

QItemSelectionModel::SelectionFlags TDbAltGrid::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const
{
    // Rows join the selection only with Ctrl or Shift; a plain click or key move clears it.
    Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    // For these events the keys held at the time of the event count. Without an event, or with
    // another kind, the application's current state stands in.
    if (event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                  event->type() == QEvent::KeyPress))
        mods = static_cast<const QInputEvent*>(event)->modifiers();
    if (!(mods & (Qt::ControlModifier | Qt::ShiftModifier)))
        return QItemSelectionModel::Clear;
    // The added Rows flag makes a Ctrl or Shift action on one cell take in its whole row.
    return QTableView::selectionCommand(index, event) | QItemSelectionModel::Rows;
}

void TDbAltGrid::FitRowNumbers()
{
    QHeaderView* numbers = verticalHeader();
    const QFontMetrics metrics(numbers->font());
    int digit = 0;
    // The widest digit is used, as digits need not be equally wide in all fonts.
    for (char d = '0'; d <= '9'; ++d)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(d)));
    const int rows = model_ ? model_->rowCount() : 0;
    const int digits = int(QString::number(std::max(rows, 1)).size());
    // The header draws a number inside the style's margins.
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, numbers);
    // With digits 7 wide and a margin of 8, 250 rows need 3 * 7 + 8 + 2 = 31 pixels and 5 rows
    // need 17. It never goes below 14.
    const int width = std::max(14, digits * digit + margin + 2);
    // Set only on a change, because fixing the width again could set off another layout, which
    // leads back here.
    if (numbers->width() != width || numbers->minimumWidth() != width)
        numbers->setFixedWidth(width);
}

// Changing the viewport margins below resizes the viewport, which calls this method again.
// layingOut_ marks that inner call: it runs the base class with the new margins and leaves the
// footer to the outer one.
void TDbAltGrid::updateGeometries()
{
    // The table places the row numbers by their width: set it first.
    if (!layingOut_)
        FitRowNumbers();
    QTableView::updateGeometries();
    if (layingOut_)
        return;
    layingOut_ = true;
    const QMargins m = viewportMargins();
    // Frees a strip at the bottom of the grid for the footer bar; without it the bar would cover
    // the last rows.
    if (m.bottom() != FooterHeight())
        setViewportMargins(m.left(), m.top(), m.right(), FooterHeight());
    const QRect v = viewport()->geometry();
    // QRect::bottom is the last row of pixels inside: a viewport from 20 with height 300 ends at
    // 319, so the bar begins at 320. It starts at x 0 and so runs under the row numbers too, which
    // CellRect allows for.
    footerBar_->setGeometry(0, v.bottom() + 1, v.right() + 1, FooterHeight());
    footerBar_->raise();
    layingOut_ = false;
}

void TDbAltGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Footer cells take their place from the header's scroll position, so only sideways scrolling
    // moves them.
    if (dx)
        footerBar_->update();
}

// ---- band header --------------------------------------------------------------------------

TBandHeader::TBandHeader(TDbAltGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid)
{
    setSectionsClickable(true);
    setDefaultAlignment(Qt::AlignCenter);
    // The title cursor follows the pointer without a button held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

QSize TBandHeader::sizeHint() const
{
    // The table takes only the height. The base class would measure the text of every section
    // for a width nobody reads, and the table asks at every change of its columns or size:
    // that was a third of the grids' cost at start.
    const int row = fontMetrics().height() + 6;
    // A banded header has two rows, bands above and titles below. paintSection and the mouse
    // handlers split it at half its height.
    return QSize(length(), grid_->Banded() ? 2 * row : row);
}

void TBandHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const
{
    // A grid without bands and an index outside the columns are left to Qt's own painting.
    if (logical < 0 || logical >= grid_->ColumnCount() || !grid_->Banded()) {
        QHeaderView::paintSection(painter, rect, logical);
        return;
    }
    const TGridColumnDef& d = grid_->ColumnDefs()[size_t(logical)];
    const QPalette& pal = palette();
    painter->save();
    // The band's cell is wider than this section; the clip lets only this section's slice of it
    // through.
    painter->setClipRect(rect);
    if (d.Parent) {
        // A folded band: its parent column with the open mark, full height.
        painter->fillRect(rect, pal.color(QPalette::Button));
        painter->setPen(pal.color(QPalette::Mid));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->setPen(pal.color(QPalette::ButtonText));
        painter->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignCenter, QStringLiteral("|+| ") + d.Title);
        painter->restore();
        return;
    }
    // The lower part takes what is left, so an odd height loses no pixel: 45 splits into 22 and
    // 23.
    const int half = rect.height() / 2;
    // Each section of an open band draws the band's whole cell with the title centred over the
    // full width. The clipped slices join into one caption, even when only one section is
    // repainted.
    QRect band = grid_->BandRect(d.Band);
    band.setTop(rect.top());
    band.setHeight(half);
    if (!d.Band.isEmpty()) {
        painter->fillRect(band, pal.color(QPalette::Button));
        painter->setPen(pal.color(QPalette::Mid));
        painter->drawRect(band.adjusted(0, 0, -1, -1));
        painter->setPen(pal.color(QPalette::ButtonText));
        QString title;
        // The title stands in the definition of the band's parent column, which is hidden while
        // the band is open.
        for (const TGridColumnDef& p : grid_->ColumnDefs())
            if (p.Parent && p.Band == d.Band)
                title = p.Title;
        painter->drawText(band.adjusted(2, 0, -2, 0), Qt::AlignCenter, QStringLiteral("|-| ") + title);
    }
    painter->restore();
    // Painted after the restore, so the base class starts with the painter's own clip and pen, and
    // only the lower part is left for the title.
    QHeaderView::paintSection(painter, QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half),
                              logical);
}

void TBandHeader::mouseMoveEvent(QMouseEvent* e)
{
    // The header shows the sizing cursor near a column edge and takes its cursor away
    // elsewhere; the owner's title cursor stands where the header shows none.
    const auto resizing = [this] { return testAttribute(Qt::WA_SetCursor) && cursor().shape() == Qt::SplitHCursor; };
    // The title cursor of the last move is taken off first, so the base class decides on its
    // sizing cursor without ours in the way.
    if (testAttribute(Qt::WA_SetCursor) && !resizing())
        unsetCursor();
    QHeaderView::mouseMoveEvent(e);
    if (!grid_->TitleCursor || resizing() || e->buttons() != Qt::NoButton)
        return;
    // In a banded header 40 high, the title row runs from 21 to 39. In a plain one it begins at 1.
    const int y = e->position().toPoint().y();
    // Below the band row of a banded grid, anywhere on a plain grid's titles.
    const bool inTitleRow = y > (grid_->Banded() ? height() / 2 : 0) && y < height();
    const Qt::CursorShape shape = grid_->TitleCursor(inTitleRow, e->modifiers());
    // The grid's own shape needs no setting, since a header without a cursor shows its parent's.
    if (shape != grid_->cursor().shape())
        setCursor(shape);
}

void TBandHeader::mouseReleaseEvent(QMouseEvent* e)
{
    // The release may click a title, whose handler lays the columns out itself.
    userSizing_ = false;
    QHeaderView::mouseReleaseEvent(e);
}

void TBandHeader::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double click on a column's edge sizes it to its contents.
    userSizing_ = true;
    QHeaderView::mouseDoubleClickEvent(e);
    userSizing_ = false;
}

void TBandHeader::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const int logical = logicalIndexAt(pos);
    if (grid_->Banded() && logical >= 0 && logical < grid_->ColumnCount()) {
        const TGridColumnDef& d = grid_->ColumnDefs()[size_t(logical)];
        // The band cell of an open band folds it; a folded band's column opens it.
        if (d.Parent) {
            // The base class does not see this press, so it starts neither a title click nor a
            // sizing. userSizing_ is not switched on, so the widths that change as the band opens
            // are not marked as the user's.
            grid_->SetExpanded(d.Band, true);
            return;
        }
        // Near a section's edge the press resizes the column instead.
        const int x = pos.x() - sectionViewportPosition(logical);
        // In a section 100 wide, x from 0 to 3 and from 97 on counts as near the edge.
        const bool nearEdge = x < 4 || x > sectionSize(logical) - 4;
        if (!d.Band.isEmpty() && pos.y() < height() / 2 && !nearEdge) {
            grid_->SetExpanded(d.Band, false);
            return;
        }
    }
    // From here to the release, widths reported by sectionResized are marked as the user's own.
    // Only the left button sizes columns.
    userSizing_ = e->button() == Qt::LeftButton;
    QHeaderView::mousePressEvent(e);
}
