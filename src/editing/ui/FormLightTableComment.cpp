/*
 * Lets the user edit the comment of one light table slot, with a table of special characters that
 * can be opened below the text. FormShow takes the slot from the light table, ShowSlot loads its
 * text, and StoreComment writes it back through the slide table if it was modified. Stepping to a
 * neighbouring slot stores first, then loads the new slot and makes the light table follow. Slot
 * and SlotIndex name the same slot and have to change together. The dialog and the light table
 * share CurrentSlidePos and the Modified flag.
 */
#include "editing/ui/FormLightTableComment.h"

#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "editing/LightTable.h"
#include "editing/ui/FormLightTable.h"
#include "files/ShowSession.h"
#include "model/ui/DataSetView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Decodes the literals as UTF-8, so the umlauts in captions and hints come out right.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }
}

TFormLightTableComment::TFormLightTableComment(TCarvelin& window, TFormLightTable& lightTable)
    : TRecordDialog(window, "FormLightTableComment", U("Kommentar zum Dia"),
                    Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      LightTable(lightTable)
{
    setFont(QFont(QStringLiteral("Arial"), font().pointSize()));
    EditComment = new TEditString(this);
    EditComment->setObjectName(QStringLiteral("EditComment"));
    EditComment->setMinimumWidth(420);
    ButtonAdoptPreviousComment = NewButton("ButtonAdoptPreviousComment", U("K&ommentar des vorhergehenden Dias übernehmen"),
                                           U("Kommentar des vorhergehenden Dias übernehmen"));
    ButtonInputSymbol = NewButton("ButtonInputSymbol", U("&Sonderzeichen eingeben"),
                                  U("Sonderzeichen eingeben (Ausländische Schriftzeichen u.a.)"));
    ButtonPrevSlide = NewButton("ButtonPrevSlide", U("<<"), U("Vorhergehendes Dia"));
    ButtonNextSlide = NewButton("ButtonNextSlide", U(">>"), U("Nachfolgendes Dia"));
    auto* okRow = NewOkCancelHelpRow(82, ButtonOK, ButtonCancel, ButtonHelp);
    okRow->insertWidget(0, ButtonPrevSlide);
    okRow->insertWidget(1, ButtonNextSlide);

    const auto& rows = LightTableSymbolRows();
    // Seven columns: column 0 carries the row's label, columns 1 to 6 its symbols, so column c
    // shows Symbols[c - 1].
    SymbolTable = new QTableWidget(int(rows.size()), 7, this);
    SymbolTable->setObjectName(QStringLiteral("SymbolTable"));
    SymbolTable->setToolTip(U("Tabelle der Sonderzeichen"));
    SymbolTable->horizontalHeader()->hide();
    SymbolTable->verticalHeader()->hide();
    SymbolTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SymbolTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SymbolTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SymbolTable->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int r = 0; r < int(rows.size()); ++r) {
        SymbolTable->setRowHeight(r, 24);
        auto* label = new QTableWidgetItem(rows[size_t(r)].Label);
        // The label column is fixed: not selectable, drawn like a header.
        label->setFlags(Qt::ItemIsEnabled);
        label->setBackground(palette().button());
        SymbolTable->setItem(r, 0, label);
        for (int c = 1; c < 7; ++c) {
            auto* item = new QTableWidgetItem(rows[size_t(r)].Symbols[c - 1]);
            item->setTextAlignment(Qt::AlignCenter);
            SymbolTable->setItem(r, c, item);
        }
    }
    SymbolTable->hide();
    connect(SymbolTable, &QTableWidget::cellPressed, this, [this](int row, int column) { InsertSymbol(row, column); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonAdoptPreviousComment);
    buttons->addWidget(ButtonInputSymbol);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(EditComment);
    layout->addLayout(buttons);
    layout->addLayout(okRow);
    layout->addWidget(SymbolTable);

    connect(ButtonAdoptPreviousComment, &QPushButton::clicked, this, [this] { ButtonAdoptPreviousCommentClick(); });
    connect(ButtonInputSymbol, &QPushButton::clicked, this, [this] { ShowSymbolTable(!TableShown); });
    connect(ButtonPrevSlide, &QPushButton::clicked, this, [this] { ButtonPrevSlideClick(); });
    connect(ButtonNextSlide, &QPushButton::clicked, this, [this] { ButtonNextSlideClick(); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
    // The text field and the table hold the focus and see keys first, so eventFilter has to watch
    // both.
    EditComment->installEventFilter(this);
    SymbolTable->installEventFilter(this);
    AdjustFormToScreen(this);
}

void TFormLightTableComment::FormShow()
{
    // A copy: the editor stays on this slot until StepSlide or the next FormShow changes it.
    Slot = LightTable.CurrentSlidePos;
    // Slide numbers start at 1, slot indexes at 0: slide 5 is index 4.
    SlotIndex = Slot.SlideNo - 1;
    ShowSlot();
    // The window's corner right under the slide pages.
    QWidget* pages = LightTable.PageControlSlideSets;
    MoveWindowFrame(this, pages->mapToGlobal(QPoint(0, pages->height())));
}

void TFormLightTableComment::ShowSlot()
{
    TShowTables& t = Window.Session->ShowTables;
    LimitEditToField(EditComment, t.TableSlide.FindField(QStringLiteral("SlideComment")));
    EditComment->setText(t.GetSlideComment(Slot.MagNo, Slot.SlideNo));
    // Loaded text counts as unmodified, so StoreComment skips slots the user only passes through.
    EditComment->setModified(false);
    // The first row has no predecessor whose comment could be taken over.
    ButtonAdoptPreviousComment->setEnabled(t.GetSlideRowNo(Slot) > 1);
    ShowSymbolTable(false);
}

// Switches between typing and picking a symbol, moving the focus along. ShowSlot ends with this
// call, which is how the step buttons are updated for each new slot.
void TFormLightTableComment::ShowSymbolTable(bool show)
{
    TableShown = show;
    SymbolTable->setVisible(show);
    // While the table is open, Return picks a symbol, so OK is the default button only when it is
    // closed.
    ButtonOK->setDefault(!show);
    if (show) {
        int widest = 0;
        for (int r = 0; r < SymbolTable->rowCount(); ++r)
            widest = std::max(widest, SymbolTable->fontMetrics().horizontalAdvance(SymbolTable->item(r, 0)->text()));
        // All columns share one width, the widest label plus a fifth: a label of 50 pixels gives
        // 60, and seven columns 420.
        const int width = int(1.2 * widest);
        for (int c = 0; c < SymbolTable->columnCount(); ++c)
            SymbolTable->setColumnWidth(c, width);
        const int grid = SymbolTable->showGrid() ? 1 : 0;
        // The scroll bars are switched off, so the fixed size must hold every cell. The 24 is the
        // row height set in the constructor; change both together.
        SymbolTable->setFixedSize(width * SymbolTable->columnCount() + 2 * SymbolTable->frameWidth() + grid,
                                  SymbolTable->rowCount() * 24 + 2 * SymbolTable->frameWidth() + grid);
        SymbolTable->setFocus();
    } else {
        EditComment->setFocus();
    }
    ButtonPrevSlide->setEnabled(Slot.SlideNo > 1);
    ButtonNextSlide->setEnabled(Slot.SlideNo < LightTable.Pages.SlotCount);
}

void TFormLightTableComment::InsertSymbol(int row, int column)
{
    const QTableWidgetItem* item = SymbolTable->item(row, column);
    // Column 0 is the label, and without a current cell item() returns null; neither inserts
    // anything, and the table stays open.
    if (column < 1 || !item || item->text().isEmpty())
        return;
    // Taken before the insertion, which replaces a selection and moves the cursor. With characters
    // 3 to 6 selected the symbol lands at 3 and the cursor ends at 4.
    const int caret = EditComment->hasSelectedText() ? EditComment->selectionStart() : EditComment->cursorPosition();
    EditComment->insert(item->text());
    EditComment->setModified(true);
    ShowSymbolTable(false);
    EditComment->deselect();
    EditComment->setCursorPosition(caret + 1);
}

void TFormLightTableComment::ButtonAdoptPreviousCommentClick()
{
    TShowTables& t = Window.Session->ShowTables;
    // The predecessor is the row before in the slide table, and both its magazine and slide number
    // are used for the lookup.
    const TSlidePos previous = t.GetSlidePosOfRow(t.GetSlideRowNo(Slot) - 1);
    EditComment->setText(t.GetSlideComment(previous.MagNo, previous.SlideNo));
    // Marked by hand because the text was set by code; StoreComment would otherwise not write it.
    EditComment->setModified(true);
    ShowSymbolTable(false);
}

// Returns whether anything was written. The table must stand on Slot before the edit begins, hence
// the two Goto calls first.
bool TFormLightTableComment::StoreComment()
{
    if (!EditComment->isModified())
        return false;
    TShowTables& t = Window.Session->ShowTables;
    t.GotoMagazine(Slot.MagNo, true, false);
    t.GotoSlide(true, false, Slot);
    // Written through the slot grid's table: the comment rule runs.
    TSQLMemTable& slots = t.TableSlide;
    if (slots.State() == dsBrowse)
        slots.Edit();
    slots.FieldByName(QStringLiteral("SlideComment")).SetValue(EditComment->text());
    // Posts only if the table is still in an editing state after the value was set.
    if (slots.State() != dsBrowse)
        slots.Post();
    EditComment->setModified(false);
    // A stored comment counts as an unapplied change of the light table, whose buttons are then
    // refreshed.
    LightTable.Modified = true;
    LightTable.UpdateButtons();
    return true;
}

void TFormLightTableComment::ButtonOKClick()
{
    StoreComment();
    accept();
}

void TFormLightTableComment::StepSlide(int by)
{
    // The page keys call the click handlers whether or not the buttons are enabled, so the range
    // is checked here as well.
    if ((by < 0 && Slot.SlideNo <= 1) || (by > 0 && Slot.SlideNo >= LightTable.Pages.SlotCount))
        return;
    // Must come before Slot moves, since StoreComment writes to the slot that Slot names.
    StoreComment();
    SlotIndex += by;
    Slot.SlideNo += by;
    LightTable.CurrentSlidePos = Slot;
    ShowSlot();
    // The light table follows: the slot's page, scrolled so that its cell is in view.
    const TLightTablePages& pages = LightTable.Pages;
    LightTable.SetActivePage(pages.PageOf(SlotIndex));
    QScrollArea* box = LightTable.ScrollBoxSlideSet[std::clamp(pages.PageOf(SlotIndex), 0, LightTableMaxPages - 1)];
    const int row = pages.RowOf(SlotIndex);
    // Upper and lower edge of the cell's row. If the thumbnail size were 100, row 2 would run from
    // 204 to 305; a view 250 high scrolled to 0 would then move to 55.
    const int top = (LightTableThumbSize + 1) * row + 2, bottom = (LightTableThumbSize + 1) * (row + 1) + 2;
    QScrollBar* bar = box->verticalScrollBar();
    const int client = box->viewport()->height();
    if (bar->value() > top)
        bar->setValue(top);
    if (bar->value() + client < bottom)
        bar->setValue(bottom - client);
    // The point is ignored here: with true the light table takes the editor's slot, so
    // CurrentSlidePos has to be set by now.
    LightTable.ScrollBoxSlideSetMouseMove(QPoint(), true);
}

void TFormLightTableComment::keyPressEvent(QKeyEvent* event)
{
    // With the symbol table open these keys go to the base class instead, so Escape does not
    // reject the dialog from here.
    if (!TableShown) {
        switch (event->key()) {
        case Qt::Key_Escape: reject(); return;
        case Qt::Key_PageUp: ButtonPrevSlideClick(); return;
        case Qt::Key_PageDown: ButtonNextSlideClick(); return;
        default: break;
        }
    }
    TRecordDialog::keyPressEvent(event);
}

bool TFormLightTableComment::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == SymbolTable) {
            if (key->key() == Qt::Key_F2 || key->key() == Qt::Key_Escape) {
                // Escape closes just the symbol table; returning true keeps the key from reaching
                // the dialog.
                ShowSymbolTable(!TableShown);
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                InsertSymbol(SymbolTable->currentRow(), SymbolTable->currentColumn());
                return true;
            }
        } else if (watched == EditComment && !TableShown) {
            if (key->key() == Qt::Key_F2) {
                ShowSymbolTable(true);
                return true;
            }
            if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown || key->key() == Qt::Key_Escape) {
                // Handed on directly, so the dialog's handling of these keys does not depend on
                // what the text field does with them.
                keyPressEvent(key);
                return true;
            }
        }
    }
    return TRecordDialog::eventFilter(watched, event);
}
