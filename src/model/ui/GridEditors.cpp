// The main window's three editor grids: binding, handlers, footers, column widths and keys.

#include "model/ui/GridEditors.h"

#include "app/LayoutKey.h"
#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "editing/SlideCommentActions.h"
#include "editing/ui/FormShowPicture.h"
#include "files/ShowSession.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/DataSetModel.h"
#include "model/ReadOnlyRules.h"
#include "model/ui/DbAltGrid.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QGroupBox>
#include <QGuiApplication>
#include <QStatusBar>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <unordered_map>

namespace {

// A key of the key table ("Strg+Umsch+F9") as shortcuts: the German key names in Qt's portable
// form; "+", "-" and "Ü" as the last key are the layout keys 0xBB, 0xBD and 0xBA, which Qt
// matches by their characters (Ctrl++ and Ctrl+= for "Strg++"). None for the empty text.
QList<QKeySequence> KeyOf(const QString& german)
{
    // An empty list makes setShortcuts remove the action's key.
    if (german.isEmpty())
        return {};
    // The search starts at the last character but one, so that a final "+" counts as the key and
    // not as a separator: "Strg++" splits at index 4 into "Strg" and "+", and "Strg+Umsch+F9" at
    // index 10 into "Strg+Umsch" and "F9". Without a separator plus is -1 and last is the whole
    // text.
    const qsizetype plus = german.lastIndexOf(u'+', german.size() - 2);
    const QString last = german.mid(plus + 1);
    if (const int virtualKey = last.size() == 1 ? LayoutVirtualKey(last[0].unicode()) : 0) {
        Qt::KeyboardModifiers modifiers;
        // For a bare key such as "-" plus is -1, left(-1) returns the whole text, and the unknown
        // name adds no modifier.
        for (const QString& name : german.left(plus).split(u'+'))
            modifiers |= name == u"Strg" ? Qt::ControlModifier : name == u"Umsch" ? Qt::ShiftModifier
                       : name == u"Alt"  ? Qt::AltModifier : Qt::NoModifier;
        return LayoutKeySequences(modifiers, virtualKey);
    }
    QString key = german;
    // Qt's portable form knows the English names, so "Strg+Umsch+Entf" becomes "Ctrl+Shift+Del".
    key.replace(QStringLiteral("Strg"), QStringLiteral("Ctrl"))
        .replace(QStringLiteral("Umsch"), QStringLiteral("Shift"))
        .replace(QStringLiteral("Entf"), QStringLiteral("Del"))
        .replace(QStringLiteral("Einfg"), QStringLiteral("Ins"))
        .replace(QStringLiteral("BildAuf"), QStringLiteral("PgUp"))
        .replace(QStringLiteral("BildAb"), QStringLiteral("PgDown"));
    return {QKeySequence(key, QKeySequence::PortableText)};
}

// The first step of the show, and of each magazine unless the magazines are coupled, takes no
// light function: the editors say so when the user starts to edit one there.
void TellNoLightFunctionAtMagazineStart(TShowTables& tables, int n)
{
    // The message is all this does; it blocks no edit. For step 1 the first text appears whatever
    // the magazine type mix, while later steps are compared with their predecessor's magazine, and
    // a step number below 1 gives no message.
    const int mix = tables.MagTypeMix;
    if (n == 1)
        MessageDlgEx(QString::fromUtf8("Beim ersten Dia kann keine Licht-Sonderfunktion eingetragen werden!\n"),
                     mtInformation, mbOK);
    else if (n > 1 && mix != 10 && mix != 15 && tables.GetMagNoOfProgNo(n) != tables.GetMagNoOfProgNo(n - 1))
        MessageDlgEx(QString::fromUtf8("Beim jeweils ersten Dia eines Magazins kann keine "
                                       "Licht-Sonderfunktion eingetragen werden!\n"),
                     mtInformation, mbOK);
}

// Row values of the timeline, read once per row until the table changes.
struct TTimelineRowCache {
    // The key is the row number, so a change that shifts rows makes the later entries wrong and
    // the whole map has to go.
    std::unordered_map<int, TTimelineRowValues> Rows;
};

}  // namespace

// Gives null when the window's view is missing or is not a TDbAltGrid; callers test for it. A kind
// that is neither magazine nor slide means the timeline.
TDbAltGrid* TGridEditors::EditorGrid(TEditorGrid kind) const
{
    QTableView* grid = kind == egMagazine ? Window.DBGridMagazine
                       : kind == egSlide  ? Window.DBGridSlide
                                          : Window.DBGridTimeline;
    return qobject_cast<TDbAltGrid*>(grid);
}

// Builds a fresh snapshot at each call, so that painting, key rules and action states see the
// remote control as it is at that moment.
TRemoteView TGridEditors::RemoteView() const
{
    const TRemoteControlState& remote = Window.RemoteControlState;
    TRemoteView v;
    v.Shown = Window.RemoteControlOpen;
    v.ProgNo = remote.ProgNo;
    v.LiveMode = remote.LiveMode();
    v.LiveMagNo = remote.LiveMagNo;
    v.LiveSlideNo = remote.LiveSlideNo;
    v.TransferToTimeline = remote.TransferToTimeline();
    return v;
}

// Binds the three grids to the session's tables and installs their handlers, then applies the
// stored layouts and fills the footers. Does nothing unless all three grids exist. It is meant to
// run once, as a second run would connect the signals again.
void TGridEditors::InitGridEditors()
{
    TDbAltGrid* mag = EditorGrid(egMagazine);
    TDbAltGrid* slide = EditorGrid(egSlide);
    TDbAltGrid* timeline = EditorGrid(egTimeline);
    if (!mag || !slide || !timeline)
        return;
    TCodeLists& lists = Session.ShowTables.CodeLists;
    mag->SetLookupList(QStringLiteral("MagType"), &lists.MagTypeList);
    slide->SetLookupList(QStringLiteral("SlideFormat"), &lists.SlideFormatList);
    timeline->SetLookupList(QStringLiteral("SlideFormat"), &lists.SlideFormatList);
    timeline->SetLookupList(QStringLiteral("MechFunction"), &lists.MechFunctionList);
    timeline->SetLookupList(QStringLiteral("LightFunction"), &lists.LightFunctionList);
    timeline->SetLookupList(QStringLiteral("AudioFunction"), &lists.AudioFunctionList);
    timeline->SetLookupList(QStringLiteral("AudioFunction_1"), &lists.AudioFunctionList);
    slide->ShowImages = Window.DefaultValues.ShowSlideGridImages;
    timeline->ShowImages = Window.DefaultValues.ShowTimelineGridImages;
    // The grids hold plain pointers to these Hidden tables, so the tables must outlive them. The
    // key fields name a record: a slide needs its magazine and its slot number together.
    mag->KeyCursor = &Session.ShowTables.TableMagazineHidden;
    mag->KeyFields = QStringLiteral("MagNo");
    slide->KeyCursor = &Session.ShowTables.TableSlideHidden;
    slide->KeyFields = QStringLiteral("MagNo;SlideNo");
    timeline->KeyCursor = &Session.ShowTables.TableTimelineHidden;
    timeline->KeyFields = QStringLiteral("ProgNo");
    mag->SetDataSet(&Session.ShowTables.TableMagazine);
    slide->SetDataSet(&Session.ShowTables.TableSlide);
    timeline->SetDataSet(&Session.ShowTables.TableTimeline);
    mag->setToolTip(QStringLiteral("Tabelle der Magazine"));
    slide->setToolTip(QStringLiteral("Tabelle der Dias"));
    timeline->setToolTip(QStringLiteral("Tabelle der Programm-Schritte (alle Zeiten in sec)"));

    mag->Enter = [this] { DBGridMagazineEnter(); };
    slide->Enter = [this] { DBGridSlideEnter(); };
    timeline->Enter = [this] { DBGridTimelineEnter(); };
    timeline->DblClick = [this] { DBGridTimelineDblClick(); };
    // With the timeline graph shown a double click only hands it the focus.
    timeline->DblClickTaken = [this] {
        // False leaves the double click to the normal course; true reports it as used, after
        // DBGridTimelineDblClick has taken its graph branch.
        if (!TimelineGraphShown())
            return false;
        DBGridTimelineDblClick();
        return true;
    };
    timeline->ColExpandedChanged = [this](int) { DBGridTimelineColExpandedChanged(); };
    mag->ColExpandedChanged = [this](int column) { DBGridMagazineColExpandedChanged(column); };
    // The ellipsis buttons: the slot's picture file, and the step's light-function parameters
    // (TLightFunctionWindows sets the timeline's click).
    slide->EditButtonFields = {QStringLiteral("Picture")};
    slide->EditButtonClick = [this](int) { Window.Action(TActionId::SlideSearchPicture)->trigger(); };
    timeline->EditButtonFields = {QStringLiteral("Dissolve"), QStringLiteral("Timer"),
                                  QStringLiteral("SpecialTimer"), QStringLiteral("Counter")};
    // The handlers common to the three grids. They capture kind and g by value, since they outlive
    // the loop.
    for (TEditorGrid kind : {egMagazine, egSlide, egTimeline}) {
        TDbAltGrid* g = EditorGrid(kind);
        g->Exit = [this, kind] { DBGridEditorExit(kind); };
        g->KeyDown = [this, kind](QKeyEvent* e) { return DBGridEditorKeyDown(kind, e); };
        g->TabStays = [this, kind](bool next) { return DBGridEditorTabStays(kind, next); };
        g->KeyUp = [this, kind](QKeyEvent* e) { DBGridEditorKeyUp(kind, e); };
        g->CellClick = [this, kind](int) { DBGridEditorCellClick(kind); };
        g->TitleClick = [this, kind](int) { DBGridEditorTitleClick(kind); };
        // The cursor over the column titles tells what a title click with the keys held does.
        g->TitleCursor = [kind](bool inTitleRow, Qt::KeyboardModifiers keys) {
            // Hand leaves the switch and gets the pointing hand after it, so the lambda returns a
            // cursor for each result.
            switch (TitleRowCursor(kind, inTitleRow, keys & Qt::ControlModifier, keys & Qt::AltModifier)) {
            case TTitleCursor::UpArrow:
                return Qt::UpArrowCursor;
            case TTitleCursor::SizeHorizontal:
                return Qt::SizeHorCursor;
            case TTitleCursor::Hand:
                break;
            }
            return Qt::PointingHandCursor;
        };
        // False lets the grid go on with its own handling of the move. The slide grid's handler is
        // replaced further down by one that also serves the comment drag.
        g->MouseMove = [this, kind](QMouseEvent* e) {
            DBGridEditorMouseMove(kind, e);
            return false;
        };
        // Without tracking, Qt sends move events just while a button is held, and focusing on
        // hover would never start.
        g->viewport()->setMouseTracking(true);
        g->EditorActive = [this, kind] {
            return kind == egMagazine ? MagazineEditorActive : kind == egSlide ? SlideEditorActive
                                                                               : TimelineEditorActive;
        };
        // Enter in an open cell editor posts the row (the timeline keeps the fields whose
        // rules finish the row themselves in edit state).
        g->EditSubmitted = [this, g, kind](int column) {
            // A table that is not in edit or insert state has nothing to post.
            TSQLMemTable* t = g->DataSet();
            if (!t || (t->State() != dsEdit && t->State() != dsInsert))
                return;
            const QString f = g->ColumnName(column);
            // The same four fields are excepted in DBGridEditorKeyDown, and the two lists must
            // agree: otherwise Enter would post such a row in one place and leave it open in the
            // other.
            if (kind == egTimeline && (f == u"MagNo" || f == u"SlideNo" || f == u"AudioSyncPoint" ||
                                       f == u"AudioSyncPoint_1"))
                return;
            try {
                t->Post();
            } catch (const EDatabaseError& e) {
                MessageDlgEx(e.Message, mtError, mbOK);
            }
        };
        // Footers and read-only flags follow the cursor and the selection; the counts follow
        // the data. (The flags are the current record's: stale ones would let another row's
        // rules decide which cells may be edited.)
        const int mask = kind == egMagazine ? 7 : kind == egSlide ? 3 : 4;
        // The mask has one bit per grid, as in 1 << int(kind) below: a move in the magazine grid
        // refreshes all three footers (7), one in the slide grid the magazine and slide footers
        // (3), and one in the timeline its own (4).
        connect(g->DataModel(), &TDataSetModel::CurrentRowChanged, this, [this, mask, g] {
            UpdateGridFooters(mask, false);
            // The flags are worked out just while the table rules are active.
            if (TSQLMemTable* t = g->DataSet(); t && Session.ShowTables.RulesActive)
                UpdateReadOnlyFields(*t);
        });
        // This attaches to the selection model the grid has now. A later setModel would give the
        // view a new one and lose the connection.
        connect(g->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, kind] {
            UpdateGridFooters(kind == egMagazine ? 7 : 1 << int(kind), false);
            UpdateGridActionStates(kind);
        });
        // One flag per grid, shared by its recount handler and the timer. It lies on the heap
        // because both outlast this pass of the loop, and it is freed with the grid.
        auto* pending = new bool(false);
        connect(g, &QObject::destroyed, [pending] { delete pending; });
        // Gathers a burst of changes into one recount: a hundred dataChanged signals in a row
        // start one timer, and the others find the flag set and return.
        auto recount = [this, pending] {
            if (*pending)
                return;
            *pending = true;
            // The zero timer fires after control is back in the event loop, when the change that
            // caused it is finished. The flag is cleared before the update, so a change made
            // during it can ask for another recount.
            QTimer::singleShot(0, this, [this, pending] {
                *pending = false;
                UpdateGridFooters(7, true);
            });
        };
        connect(g->DataModel(), &QAbstractItemModel::dataChanged, this, recount);
        connect(g->DataModel(), &QAbstractItemModel::modelReset, this, recount);
        connect(g->DataModel(), &QAbstractItemModel::rowsInserted, this, recount);
        connect(g->DataModel(), &QAbstractItemModel::rowsRemoved, this, recount);
    }

    // Cell colours.
    mag->CellPaint = [this, mag](int row, int column, bool focused) -> std::optional<TCellPaint> {
        TSQLMemTable* t = mag->DataSet();
        // A missing, closed or empty table gives no colours, and the value reads below need a
        // record.
        if (!t || !t->Active() || t->IsEmpty())
            return std::nullopt;
        TMagazineCellQuery q;
        q.FieldName = mag->ColumnName(column);
        q.Selected = focused;
        // The focused cell and the selected row are separate inputs, as a row can be selected
        // without holding the focus.
        q.RowSelected = mag->selectionModel()->isRowSelected(row, QModelIndex());
        return MagazineCellPaint(q, RemoteView());
    };
    slide->CellPaint = [this, slide](int row, int column, bool focused) -> std::optional<TCellPaint> {
        TSQLMemTable* t = slide->DataSet();
        if (!t || !t->Active() || t->IsEmpty())
            return std::nullopt;
        // The painted row is usually not the current record, so its values are read by row number
        // and the cursor stays where it is.
        auto at = [t, row](const char* f) { return t->ValueAt(row, t->FieldByName(QString::fromLatin1(f)).Index()); };
        TSlideRowValues r;
        r.MagNo = at("MagNo").toInt();
        r.Occupied = at("Occupied").toBool();
        r.Used = at("Used").toBool();
        // The code is read as text and then as a number; text that is no number gives 0.
        r.SlideFormat = at("SlideFormat").toString().toInt();
        TSlideCellQuery q;
        q.FieldName = slide->ColumnName(column);
        q.Selected = focused;
        q.RowSelected = slide->selectionModel()->isRowSelected(row, QModelIndex());
        // The colours depend on more than the row: the all-magazines view, the magazine coupling
        // and the current magazine enter too, and are read anew for each cell.
        q.AllMagazines = ShowSlidesInAllMagazines;
        q.SynchronizeMagazine = SynchronizeMagazineWithSlide();
        q.CurrentMagNo = Session.ShowTables.GetCurrentMagNo(true);
        return SlideCellPaint(r, q, RemoteView());
    };
    // The row cache belongs to the timeline grid and is freed with it; the paint handler and the
    // drop handler share the pointer.
    auto* cache = new TTimelineRowCache;
    connect(timeline, &QObject::destroyed, [cache] { delete cache; });
    // Clears the whole cache, not single rows: a row inserted at 5 moves all rows behind it to new
    // numbers. The six signals connected below cover changed values, a changed order and a changed
    // row count.
    auto drop = [cache] { cache->Rows.clear(); };
    connect(timeline->DataModel(), &QAbstractItemModel::modelReset, this, drop);
    connect(timeline->DataModel(), &QAbstractItemModel::layoutChanged, this, drop);
    connect(timeline->DataModel(), &QAbstractItemModel::dataChanged, this, drop);
    connect(timeline->DataModel(), &QAbstractItemModel::rowsInserted, this, drop);
    connect(timeline->DataModel(), &QAbstractItemModel::rowsRemoved, this, drop);
    connect(timeline->DataModel(), &QAbstractItemModel::rowsMoved, this, drop);
    timeline->CellPaint = [this, timeline, cache](int row, int column,
                                                  bool focused) -> std::optional<TCellPaint> {
        TSQLMemTable* t = timeline->DataSet();
        if (!t || !t->Active() || t->IsEmpty())
            return std::nullopt;
        // The first cell painted in a row reads its values, and the row's other cells reuse them.
        // With 20 visible columns that is one read instead of 20.
        auto it = cache->Rows.find(row);
        if (it == cache->Rows.end()) {
            // ReadTimelineRow wants the program number and not the row number, so it is looked up
            // first.
            const int p = t->ValueAt(row, t->FieldByName(QStringLiteral("ProgNo")).Index()).toInt();
            it = cache->Rows.emplace(row, ReadTimelineRow(Session.ShowTables, p)).first;
        }
        TTimelineCellQuery q;
        q.FieldName = timeline->ColumnName(column);
        // Counts the visible columns to the left of this one, so the query gets the position the
        // user sees. Column 5 with columns 1 and 3 hidden has 0, 2 and 4 before it and becomes 3.
        int shown = 0;
        for (int c = 0; c < column; ++c)
            if (!timeline->isColumnHidden(c))
                ++shown;
        q.Column = shown;
        q.Selected = focused;
        q.RowSelected = timeline->selectionModel()->isRowSelected(row, QModelIndex());
        // Limits and the remote view are not part of the cache, so a change to them takes effect
        // at the next repaint without clearing it.
        q.Limits = &Window.DefaultValues;
        return TimelineCellPaint(it->second, q, RemoteView());
    };

    // Slide comment drag: press on a comment, drag 5 pixels, drop on another comment.
    auto dragStart = std::make_shared<QPoint>();
    // The press, move and release handlers share the start point and this flag, which live as long
    // as one of the handlers holds them.
    auto dragging = std::make_shared<bool>(false);
    // Prepares a possible drag but returns false on each path, so the grid still treats the press
    // as an ordinary click. Whether it becomes a drag is decided by the move handler.
    slide->MousePress = [this, slide, dragStart, dragging](QMouseEvent* e) {
        *dragging = false;
        // Clearing the source first means that the early returns below leave no drag behind; a
        // source row of -1 stands for none.
        DragSourceCol = DragSourceRow = -1;
        if (e->button() != Qt::LeftButton)
            return false;
        TSQLMemTable& t = Session.ShowTables.TableSlide;
        // An open row is posted before the drag, because the drop moves the cursor to another
        // record. If that fails the message appears and the press goes on.
        if (t.State() == dsEdit || t.State() == dsInsert) {
            try {
                t.Post();
            } catch (const EDatabaseError& err) {
                MessageDlgEx(err.Message, mtError, mbOK);
            }
        }
        const QPoint pos = e->position().toPoint();
        const QModelIndex i = slide->indexAt(pos);
        if (!i.isValid())
            return false;
        DragSourceCol = i.column();
        DragSourceRow = i.row();
        *dragStart = pos;
        // Kept for SlideCommentDrop, which hands it to the drop plan. A key let go before the drop
        // clears it again in DBGridEditorKeyUp.
        ShiftPressed = e->modifiers() & Qt::ShiftModifier;
        // While dragging, the drop may change nothing but a comment.
        QStringList locked = {QStringLiteral("Occupied"), QStringLiteral("SlideFormat")};
        // A drag that starts in a comment keeps the comment field writable; one that starts in
        // another column locks it as well.
        if (slide->ColumnName(DragSourceCol) != u"SlideComment")
            locked << QStringLiteral("SlideComment");
        // The locks last until UpdateReadOnlyFields sets the flags anew, at the latest when the
        // button is released. A field the table does not have is skipped.
        for (const QString& f : locked)
            if (TField* field = t.FindField(f))
                field->ReadOnly = true;
        return false;
    };
    slide->MouseMove = [this, slide, dragStart, dragging](QMouseEvent* e) {
        // Without the left button, or without a source cell, this is an ordinary move and gets the
        // handling of the other grids.
        if (!(e->buttons() & Qt::LeftButton) || DragSourceRow < 0) {
            DBGridEditorMouseMove(egSlide, e);
            return false;
        }
        // The distance is the sum of both directions: 3 pixels right and 2 down make 5 and start
        // the drag, 2 and 2 do not. Once started it stays a drag, even if the pointer comes back
        // to its starting point.
        if (!*dragging && (e->position().toPoint() - *dragStart).manhattanLength() < 5)
            return false;
        *dragging = true;
        // The pointer depends on the source column alone: a drag that began outside the comment
        // column shows the forbidden sign wherever it goes.
        slide->viewport()->setCursor(slide->ColumnName(DragSourceCol) == u"SlideComment"
                                         ? Qt::DragCopyCursor
                                         : Qt::ForbiddenCursor);
        return true;
    };
    slide->MouseRelease = [this, slide, dragging](QMouseEvent* e) {
        // The flag is copied before it is reset, since both the drop below and the return value
        // need it.
        const bool dropped = *dragging;
        *dragging = false;
        slide->viewport()->setCursor(Qt::PointingHandCursor);
        if (dropped) {
            const QModelIndex i = slide->indexAt(e->position().toPoint());
            // Released outside the cells, row and column are -1, and SlideCommentDrop then does
            // nothing.
            SlideCommentDrop(i.isValid() ? i.column() : -1, i.isValid() ? i.row() : -1);
        }
        // Takes back the locks set at the press, after a plain click too. It must come after the
        // drop and before the source row is reset, which its condition reads.
        if (DragSourceRow >= 0)
            UpdateReadOnlyFields(Session.ShowTables.TableSlide);
        DragSourceCol = DragSourceRow = -1;
        return dropped;
    };

    // Symbols in the code cells: the code itself, while the picture option is on; not on a
    // null row nor on an unoccupied slot, which show no format.
    timeline->GetImageIndex = [timeline](int row, int column) {
        TSQLMemTable* t = timeline->DataSet();
        const QString f = timeline->ColumnName(column);
        // -1 means no picture. The field test comes before the value is read, so other columns
        // cost no table access.
        if (!timeline->ShowImages || !t ||
            !(f == u"SlideFormat" || f == u"LightFunction" || f == u"AudioFunction" || f == u"AudioFunction_1"))
            return -1;
        const QVariant v = t->ValueAt(row, t->FieldByName(f).Index());
        // A slot number below 1 marks the null row here; a missing code gives no picture either.
        if (!v.isValid() || t->ValueAt(row, t->FieldByName(QStringLiteral("SlideNo")).Index()).toInt() < 1)
            return -1;
        // A code "3" thus selects picture 3, and the picture list must follow the numbering of the
        // codes.
        return v.toString().toInt();
    };
    slide->GetImageIndex = [slide](int row, int column) {
        TSQLMemTable* t = slide->DataSet();
        if (!slide->ShowImages || !t || slide->ColumnName(column) != u"SlideFormat")
            return -1;
        const QVariant v = t->ValueAt(row, t->FieldByName(QStringLiteral("SlideFormat")).Index());
        // An unoccupied slot can still hold a format code, so the Occupied field is asked as well
        // as the value.
        if (!v.isValid() || !t->ValueAt(row, t->FieldByName(QStringLiteral("Occupied")).Index()).toBool())
            return -1;
        return v.toString().toInt();
    };

    // The three arrays run in parallel, so an index must name the same editor in each of them.
    const QTableView* grids[] = {Window.DBGridMagazine, Window.DBGridSlide, Window.DBGridTimeline};
    const QString* texts[] = {&Window.WindowSettings.GridColWidthsMagazine, &Window.WindowSettings.GridColWidthsSlide,
                              &Window.WindowSettings.GridColWidthsTimeline};
    const QString* userSized[] = {&Window.WindowSettings.GridColUserSizedMagazine,
                                  &Window.WindowSettings.GridColUserSizedSlide,
                                  &Window.WindowSettings.GridColUserSizedTimeline};
    for (int i = 0; i < 3; ++i) {
        // The columns the user sized, marked before the layout: a layout that is refitted at
        // once (stored for fewer columns) takes the marks of the columns it fits away.
        if (auto* g = qobject_cast<TDbAltGrid*>(const_cast<QTableView*>(grids[i])))
            g->ApplyUserSizedText(*userSized[i]);
        ApplyGridColWidths(const_cast<QTableView*>(grids[i]), *texts[i]);
    }
    if (GridLayoutMissing)
        for (const QTableView* g : grids)
            FitColumnWidths(const_cast<QTableView*>(g), -1);
    GridLayoutsApplied = true;
    // The first full count; until the data changes, cursor moves and selections refresh the
    // footers without recounting.
    UpdateGridFooters(7, true);
    BindEditorControls();
}

// Hands the selection counts to ComputeGridFooters and passes on what comes back. The mask selects
// the grids, and recount says whether the table counts are to be taken anew or just the cheaper
// parts refreshed.
void TGridEditors::UpdateGridFooters(int mask, bool recount)
{
    TDbAltGrid* grids[3] = {EditorGrid(egMagazine), EditorGrid(egSlide), EditorGrid(egTimeline)};
    if (!grids[0] || !grids[1] || !grids[2])
        return;
    TFooterContext cx;
    cx.DocumentOpen = Session.State.DocumentOpen();
    cx.SelectedMagazines = grids[0]->SelectedCount();
    cx.SelectedSlides = grids[1]->SelectedCount();
    cx.SelectedSteps = grids[2]->SelectedCount();
    const auto footers = ComputeGridFooters(Session.ShowTables, mask, recount, cx);
    // An empty entry means that no footer was computed for that grid, and its present one stays.
    for (int i = 0; i < 3; ++i)
        if (footers[size_t(i)])
            grids[i]->ApplyFooters(*footers[size_t(i)]);
}

// Passes the request on for the three editor grids alone; null or another table view is ignored
// without a message.
void TGridEditors::FitColumnWidths(QTableView* grid, int index)
{
    if (auto* g = qobject_cast<TDbAltGrid*>(grid);
        g && (g == EditorGrid(egMagazine) || g == EditorGrid(egSlide) || g == EditorGrid(egTimeline)))
        g->FitColumnWidths(index);
}

// The counterpart of ApplyGridColWidths. A view that is no TDbAltGrid gives an empty text.
QString TGridEditors::GridColWidthsToText(QTableView* grid)
{
    auto* g = qobject_cast<TDbAltGrid*>(grid);
    return g ? g->LayoutText() : QString();
}

void TGridEditors::ApplyGridColWidths(QTableView* grid, const QString& text)
{
    auto* g = qobject_cast<TDbAltGrid*>(grid);
    if (!g)
        return;
    GridLayoutMissing = !g->ApplyLayoutText(text);
}

// Records which editor holds the shared keys and gives them to its actions. DBGridEditorEnter
// calls it at each change of editor.
void TGridEditors::AssignGridShortcuts(TEditorGrid focused)
{
    KeysEditor = focused;
    AssignShortcuts(GridKeysFor(focused));
}

void TGridEditors::AssignShortcuts(const std::map<QString, QString>& keys)
{
    // setShortcuts replaces all former keys of an action, and an empty key text leaves it without
    // one. The result of ActionNamed is used untested, so the map should hold just names of
    // existing actions.
    for (const auto& [name, key] : keys)
        Window.ActionNamed(name)->setShortcuts(KeyOf(key));
}

// ---- Enter and Exit -----------------------------------------------------------------------

namespace {
void ClearUnlessFocusing(TGridEditors* w, TEditorGrid kind)
{
    // With automatic focusing the focus follows the mouse, so clearing here would lose a selection
    // just by moving the pointer across another editor.
    if (w->Window.Action(TActionId::MenuAutomaticFocusing)->isChecked())
        return;
    if (TDbAltGrid* g = w->EditorGrid(kind); g && g->SelectedCount() > 0)
        g->ClearRowSelection();
}
}  // namespace

// Entering an editor: the other editors drop their row selections (unless automatic focusing
// keeps them), the entered one becomes the active editor and takes the editors' shared keys.
void TGridEditors::DBGridEditorEnter(TEditorGrid kind)
{
    // While QuietFocus is set, a focus change neither switches the active editor nor posts a row;
    // DBGridEditorExit makes the same test.
    if (QuietFocus)
        return;
    for (TEditorGrid other : {egMagazine, egSlide, egTimeline})
        if (other != kind)
            ClearUnlessFocusing(this, other);
    // Exactly one of the three flags is true afterwards. They must be set before
    // UpdateGridActionStates runs, since for the magazine editor that returns at once while its
    // flag is false.
    MagazineEditorActive = kind == egMagazine;
    SlideEditorActive = kind == egSlide;
    TimelineEditorActive = kind == egTimeline;
    AssignGridShortcuts(kind);
    UpdateActionStates(true);
    UpdateGridActionStates(kind);
}

void TGridEditors::DBGridMagazineEnter() { DBGridEditorEnter(egMagazine); }
void TGridEditors::DBGridSlideEnter() { DBGridEditorEnter(egSlide); }
void TGridEditors::DBGridTimelineEnter() { DBGridEditorEnter(egTimeline); }

// Posts a row still being edited when the focus leaves the grid, so that the change does not stay
// open while another editor is in use. A refused post is reported and not thrown on.
void TGridEditors::DBGridEditorExit(TEditorGrid kind)
{
    if (QuietFocus)
        return;
    TDbAltGrid* g = EditorGrid(kind);
    TSQLMemTable* t = g ? g->DataSet() : nullptr;
    if (!t || (t->State() != dsEdit && t->State() != dsInsert))
        return;
    try {
        t->Post();
    } catch (const EDatabaseError& e) {
        MessageDlgEx(e.Message, mtError, mbOK);
    }
}

// ---- keys ---------------------------------------------------------------------------------

void TGridEditors::ShowNullRowNotice()
{
    // Shows one text in two ways, as a balloon or as a message box, depending on the balloon menu
    // option.
    const QString text = QString::fromUtf8(
        "Zum Editieren bitte zuerst die Null-Zeilen entfernen!\n"
        "(Die Überblendzeit von Null-Zeilen kann geändert werden.)");
    if (Window.MenuUseBalloonTips && Window.MenuUseBalloonTips->isChecked()) {
        QWidget* anchor = Window.ToolBarTimeline;
        // The balloon points at the button of the timeline check if the tool bar has one for it,
        // and at the tool bar itself otherwise.
        if (QWidget* button = Window.ToolBarTimeline->widgetForAction(Window.Action(TActionId::TimelineCheck)))
            anchor = button;
        const QPoint corner = anchor ? anchor->mapToGlobal(QPoint(anchor->width(), anchor->height()))
                                     : QCursor::pos();
        // The vertical position comes before the horizontal one in this call.
        Window.ShowBalloonTipAtPixel(blnInfo, true, 3, TBalloonPosition(3), corner.y(), corner.x(), text, &Window);
    } else {
        MessageDlgEx(text, mtInformation, mbOK);
    }
}

// True means the key is used up, false lets the grid handle it. GridKeyVerdict decides on the
// basis of a snapshot; what the method does after the switch concerns keys that passed and still
// reach the grid.
bool TGridEditors::DBGridEditorKeyDown(TEditorGrid kind, QKeyEvent* e)
{
    TDbAltGrid* g = EditorGrid(kind);
    TSQLMemTable* t = g ? g->DataSet() : nullptr;
    if (!t || !t->Active())
        return false;
    const Qt::KeyboardModifiers mods = e->modifiers();
    // The pressed flags are kept for handlers that get no key event, such as the comment drop.
    // DBGridEditorKeyUp clears them.
    ShiftPressed = mods & Qt::ShiftModifier;
    CtrlPressed = mods & Qt::ControlModifier;
    if (kind != egTimeline)
        AltPressed = mods & Qt::AltModifier;

    const TGridKeyState s = GridKeyState(kind, mods);
    switch (GridKeyVerdict(kind, e->key(), s)) {
    case kvSwallow:
        return true;
    case kvAskAppendMagazine:
        // Only Yes appends a magazine, but the key is used up whatever the answer, so it does not
        // move the cursor as well.
        if (MessageDlgEx(QStringLiteral("Neues Magazin anfügen?"), mtConfirmation,
                         TMsgDlgButtons(mbYes | mbNo | mbCancel)) == mrYes)
            Window.Action(TActionId::MagazineAppend)->trigger();
        return true;
    case kvNullRowNotice:
        // The notice does not stop the key, unlike the two cases above.
        ShowNullRowNotice();
        return false;
    case kvPass:
        break;
    }
    const int key = e->key();
    // Enter, Space and F2 start or end an edit: the read-only flags of the row first.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_F2)
        UpdateReadOnlyFields(*t);
    // Covers Enter without an open cell editor, when the row itself may still be in edit state.
    // With an editor open, EditSubmitted does the posting.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !s.Editing) {
        if (t->State() == dsEdit || t->State() == dsInsert) {
            const QString& f = s.Field;
            if (kind != egTimeline || !(f == u"MagNo" || f == u"SlideNo" || f == u"AudioSyncPoint" ||
                                        f == u"AudioSyncPoint_1")) {
                try {
                    t->Post();
                } catch (const EDatabaseError& err) {
                    MessageDlgEx(err.Message, mtError, mbOK);
                }
            }
        }
    }
    // A hint before the edit begins; the key goes on to the grid afterwards. Once the timeline
    // check is done it no longer appears.
    if (kind == egTimeline && !Session.State.TimelineCheckDone() && s.Field == u"LightFunction" &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        TellNoLightFunctionAtMagazineStart(Session.ShowTables, Session.ShowTables.GetCurrentProgNo(true));
    }
    return false;
}

// Gathers what the key rules need to know, so that they can decide without touching the grid.
// Without an open table the result keeps its default values.
TGridKeyState TGridEditors::GridKeyState(TEditorGrid kind, Qt::KeyboardModifiers keys)
{
    TGridKeyState s;
    TDbAltGrid* g = EditorGrid(kind);
    TSQLMemTable* t = g ? g->DataSet() : nullptr;
    if (!t || !t->Active())
        return s;
    s.Ctrl = keys & Qt::ControlModifier;
    s.Shift = keys & Qt::ShiftModifier;
    s.Alt = keys & Qt::AltModifier;
    s.Editing = g->Editing();
    s.RowCount = t->RecordCount();
    // RecNo counts from 1, Row from 0: record 3 is row 2.
    s.Row = t->RecNo() - 1;
    s.Column = g->currentIndex().isValid() ? g->currentIndex().column() : 0;
    // The column count stands for "none found". In a grid of six columns with 2 and 4 editable the
    // loop ends with 2 as first and 4 as last; with none editable the first stays 6.
    s.FirstEditableColumn = g->ColumnCount();
    for (int c = 0; c < g->ColumnCount(); ++c)
        if (TField* f = g->ColumnField(c); f && !f->ReadOnly && g->ColumnShowing(c)) {
            if (s.FirstEditableColumn == g->ColumnCount())
                s.FirstEditableColumn = c;
            s.LastEditableColumn = c;
        }
    s.Field = g->ColumnName(s.Column);
    // True on the heading column of a closed band, where the cell stands for columns that are not
    // shown.
    s.ColumnCollapsedBand = g->IsExpandable(s.Column) && !g->Expanded(s.Field);
    s.TimelineCheckDone = Session.State.TimelineCheckDone();
    s.RemoteShown = RemoteView().Shown;
    s.NullRow = kind == egTimeline && Session.ShowTables.IsNullRow(0);
    return s;
}

// Asks the verdict for a Tab or Shift+Tab that was pressed in a cell editor. Each verdict other
// than kvPass keeps the cursor in place, and so does an empty table.
bool TGridEditors::DBGridEditorTabStays(TEditorGrid kind, bool next)
{
    TGridKeyState s = GridKeyState(kind, next ? Qt::NoModifier : Qt::ShiftModifier);
    if (s.RowCount == 0)
        return true;
    // The editor is closing: Tab decides as on the cell without it.
    s.Editing = false;
    return GridKeyVerdict(kind, next ? Qt::Key_Tab : Qt::Key_Backtab, s) != kvPass;
}

void TGridEditors::DBGridEditorKeyUp(TEditorGrid, QKeyEvent* e)
{
    // The release of one key clears all three flags, even if another of these keys is still held;
    // the next key press sets them again from its event.
    CtrlPressed = ShiftPressed = AltPressed = false;
    const int key = e->key();
    // The footers are refreshed without a recount, since Escape changes no stored data.
    if (key == Qt::Key_Escape)
        UpdateGridFooters(7, false);
    // A moving key stops once it is let go: the presses still on their way are dropped. (The
    // window system repeats a held key as press and release pairs, so each repeat drops the
    // presses that queued up while the grid redrew.)
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down)
        Window.FlushKeyMessages();
}

// Runs after a click into a cell. Other than on entering an editor, the other grids lose their row
// selections here even with automatic focusing on, because a click is a deliberate choice.
void TGridEditors::DBGridEditorCellClick(TEditorGrid kind)
{
    for (TEditorGrid other : {egMagazine, egSlide, egTimeline})
        if (other != kind)
            if (TDbAltGrid* g = EditorGrid(other))
                g->ClearRowSelection();
    // A click on a magazine also takes the slides to that magazine's first one.
    if (kind == egMagazine)
        Session.ShowTables.GotoFirstSlideOfMagazine(Session.ShowTables.GetCurrentMagNo(true));
    AutoScrollNearEdge(EditorGrid(kind));
    if (kind == egSlide)
        UpdateActionStates(true);
    UpdateGridActionStates(kind);
    TShowTables& tables = Session.ShowTables;
    // An existing picture window follows the click and shows the picture of the clicked table's
    // current record.
    if (Window.FormShowPicture)
        Window.FormShowPicture->ShowPictureOfRecord(kind == egMagazine ? tables.TableMagazine
                                                    : kind == egSlide  ? tables.TableSlide
                                                                       : tables.TableTimeline);
}

void TGridEditors::DBGridTimelineColExpandedChanged()
{
    TDbAltGrid* g = EditorGrid(egTimeline);
    // Without an open document holding timeline rows both actions are off, whatever the bands look
    // like.
    const bool live = Session.State.DocumentOpen() && g && g->DataSet() && g->DataSet()->Active() &&
                      !g->DataSet()->IsEmpty();
    // With 2 of 5 bands open both actions are enabled; with all 5 open just the hiding one, with
    // none open just the showing one.
    Window.SetActionEnabled(TActionId::TimelineShowAllColumns, live && g->ExpandedCount() < g->ExpandableCount());
    Window.SetActionEnabled(TActionId::TimelineHideAllColumns, live && g->ExpandedCount() > 0);
}

// The graph window may not have been created yet, so its existence is tested before its
// visibility.
bool TGridEditors::TimelineGraphShown() const
{
    return Window.FormTimelineGraph && Window.FormTimelineGraph->isVisible();
}

// A double click on the brightness column explains the effective brightness of the step; on other
// columns it can just give a notice about why the cell takes no edit.
void TGridEditors::DBGridTimelineDblClick()
{
    TDbAltGrid* g = EditorGrid(egTimeline);
    if (!g)
        return;
    // With the graph shown the graph takes the focus, nothing else.
    if (TimelineGraphShown()) {
        QWidget* graph = Window.FormTimelineGraph.get();
        graph->raise();
        graph->activateWindow();
        graph->setFocus(Qt::OtherFocusReason);
        return;
    }
    Window.CloseBalloonTips(false);
    const QString field = g->ColumnName(g->currentIndex().column());
    const int n = Session.ShowTables.GetCurrentProgNo(true);
    if (field != u"Brightness") {
        const bool nullRow = Session.ShowTables.IsNullRow(0);
        // With the remote control open the notice always comes. After the timeline check it comes
        // on normal rows for each column but Brightness, and on a null row for all of these except
        // Dissolve and Cut.
        if (RemoteView().Shown || (Session.State.TimelineCheckDone() && !nullRow) ||
            (Session.State.TimelineCheckDone() && field != u"Dissolve" && field != u"Cut"))
            ShowNullRowNotice();
        // The hint is left out for a step that already has a light function.
        if (!Session.State.TimelineCheckDone() && field == u"LightFunction" &&
            Session.ShowTables.GetLightFunction(n) == 0)
            TellNoLightFunctionAtMagazineStart(Session.ShowTables, n);
        return;
    }
    // The factor the projector gets: never more than the steps allow.
    const double gb = EffectiveGlobalBrightness(Session.ShowTables, Window.DefaultValues).Factor;
    const int b = Session.ShowTables.GetBrightness(n);
    const std::optional<double> m = MaxGlobalBrightness(Session.ShowTables.HighestBrightness(),
                                                        Window.DefaultValues.MaxBrightness);
    // Every step at brightness 0: no step limits the global brightness.
    const QString maxText = m ? FormatFloat(QStringLiteral("0.00"), *m) : QStringLiteral("-");
    // The last line multiplies factor and step brightness: a factor of 0.8 and a step at 50 give
    // 40%.
    const QString text = QString::fromUtf8("Momentan eingestellte \"Globale Helligkeit\": ") +
                         FormatFloat(QStringLiteral("0.00"), gb) + u'\n' +
                         QString::fromUtf8("Maximal mögliche \"Globale Helligkeit\": ") + maxText + u'\n' +
                         QString::fromUtf8("Aktuelle \"Effektive Helligkeit\": ") +
                         FormatFloat(QStringLiteral("0.00"), gb) + QStringLiteral(" * ") +
                         FormatFloat(QStringLiteral("##0"), b) + QStringLiteral("% = ") +
                         FormatFloat(QStringLiteral("##0"), gb * b) + u'%';
    if (Window.MenuUseBalloonTips && Window.MenuUseBalloonTips->isChecked()) {
        const QPoint at = QCursor::pos();
        Window.ShowBalloonTipAtPixel(blnInfo, true, 0, TBalloonPosition(1), at.y(), at.x(), text, &Window);
    } else {
        MessageDlgEx(text, mtInformation, mbOK);
    }
}

// ---- slide comment drag and drop ----------------------------------------------------------

void TGridEditors::SlideCommentDrop(int targetColumn, int targetRow)
{
    // Copies the dragged comment to the target and, if the plan says so, to the rows between. The
    // target goes through the visible table and the others through its Hidden twin. A missing
    // source or a drop outside the rows ends it here.
    TDbAltGrid* g = EditorGrid(egSlide);
    TSQLMemTable& t = Session.ShowTables.TableSlide;
    if (!g || !t.Active() || DragSourceRow < 0 || targetRow < 0)
        return;
    // The plan decides from the column names, the rows and the Shift state whether anything is
    // written, and which rows are filled.
    const TCommentDrop plan = PlanCommentDrop(g->ColumnName(DragSourceCol), DragSourceRow,
                                              g->ColumnName(targetColumn), targetRow, ShiftPressed);
    if (!plan.Write)
        return;
    TField& comment = t.FieldByName(QStringLiteral("SlideComment"));
    const int magNo = t.FieldByName(QStringLiteral("MagNo")).Index();
    const int slideNo = t.FieldByName(QStringLiteral("SlideNo")).Index();
    // Read before the cursor moves and before anything is written, so the drop cannot alter its
    // own source text.
    const QVariant text = t.ValueAt(DragSourceRow, comment.Index());
    // The rows between are the slots of those records.
    std::vector<TSlidePos> between;
    // Magazine and slot numbers identify the records in the other table too, which row numbers of
    // the visible view need not do.
    for (int row : plan.FillRows)
        between.emplace_back(t.ValueAt(row, magNo).toInt(), t.ValueAt(row, slideNo).toInt());
    // Drop and fill are one user action: one undo step takes both back.
    TUndoAction action(Session.UndoHistory);
    // The drop cell through the visible table, so that its comment rule runs.
    t.SetRecNo(targetRow + 1);
    // Has to follow SetRecNo: the flags are those of the current record, and this also replaces
    // the locks set for the drag.
    UpdateReadOnlyFields(t);
    if (!comment.ReadOnly) {
        try {
            t.Edit();
            comment.SetValue(text);
            // The comment rule posts or cancels the row itself; post only what it left open.
            if (t.State() == dsEdit)
                t.Post();
        } catch (const EDatabaseError& e) {
            // Leaves edit state after a failure, so the row is not left half changed while the
            // message is open.
            t.Cancel();
            MessageDlgEx(e.Message, mtError, mbOK);
        }
    }
    // The rows between through the Hidden twin, into the drop cell's undo step.
    FillDroppedSlideComment(Session.TableRules, between, text);
}

// ---- action states, title clicks, pointer ---------------------------------------------------

void TGridEditors::UpdateGridActionStates(TEditorGrid kind)
{
    // Collects counts and conditions for one editor, lets the rule function of that kind turn them
    // into a map from names to states, and applies the map. With no open table the actions keep
    // their states.
    TDbAltGrid* g = EditorGrid(kind);
    TSQLMemTable* t = g ? g->DataSet() : nullptr;
    if (!t || !t->Active())
        return;
    TGridActionInput in;
    in.Rows = t->RecordCount();
    in.Selected = g->SelectedCount();
    in.CheckDone = Session.State.TimelineCheckDone();
    in.Mix = Session.ShowTables.MagTypeMix;
    in.TimelineEmpty = !Session.ShowTables.TableTimeline.Active() || Session.ShowTables.TableTimeline.IsEmpty();
    in.RemoteShown = RemoteView().Shown;
    std::map<QString, bool> states;
    switch (kind) {
    case egMagazine:
        // The magazine actions are set just while their editor is active, a test the other two
        // kinds do not have. An empty table leaves the states alone, as it does for the slides.
        if (!MagazineEditorActive || in.Rows == 0)
            return;
        states = MagazineActionStates(in);
        break;
    case egSlide: {
        if (in.Rows == 0)
            return;
        const int magNo = Session.ShowTables.GetCurrentMagNo(true);
        // The counts fit what the slide grid shows: totals over all magazines, or those of the
        // current magazine.
        in.Occupied = ShowSlidesInAllMagazines ? Session.ShowTables.TotalOccupiedCount : Session.ShowTables.GetOccupiedCount(magNo);
        in.Used = ShowSlidesInAllMagazines ? Session.ShowTables.TotalUsedCount : Session.ShowTables.GetUsedCount(magNo);
        // This one concerns the current slot alone, in contrast to the counts above.
        in.SlotOccupied = t->FieldByName(QStringLiteral("Occupied")).AsBoolean();
        states = SlideActionStates(in);
        break;
    }
    case egTimeline: {
        const int n = Session.ShowTables.GetCurrentProgNo(true);
        for (int track = 0; track < 2; ++track) {
            const QString alias = Session.ShowTables.GetAudioAliasName(n, track);
            // One track with an existing file is enough; a track without an alias is not looked
            // up.
            if (!alias.isEmpty() && Session.ShowTables.AudioAliasFileExists(alias))
                in.AudioFileExists = true;
        }
        // The player window must exist, be open and have sound available; a hidden window does not
        // count as ready.
        in.PlayerReady = FormAudioPlayerPro && FormAudioPlayerPro->isVisible() &&
                         FormAudioPlayerPro->SoundAvailable;
        states = TimelineActionStates(in);
        break;
    }
    }
    for (const auto& [name, enabled] : states) {
        // The timeline's up-down shift control is a control, not an action (its buttons come
        // with the shift operations).
        if (name == u"UpDownShiftProgSteps") {
            // The control is looked up by its identifier and may be absent.
            if (QWidget* upDown = Window.ActionStates->Control(TEditorControl::UpDownShiftProgSteps))
                upDown->setEnabled(enabled);
            continue;
        }
        // A name without an action identifier is passed over, so the rules may name more than the
        // window offers.
        if (const std::optional<TActionId> id = FindActionId(name))
            Window.SetActionEnabled(*id, enabled);
    }
}

// Moves the current cell after a band of the magazine grid was opened or closed, so that it does
// not stay in a closed band. It acts just while the magazine editor is active.
void TGridEditors::DBGridMagazineColExpandedChanged(int column)
{
    TDbAltGrid* g = EditorGrid(egMagazine);
    if (!g || !MagazineEditorActive || column < 0)
        return;
    const QString band = g->ColumnName(column);
    const bool dataOpen = g->Expanded(QStringLiteral("ParentData"));
    int target;
    // Opening ParentInfo goes to its SlideCount column. Each other change of the two bands goes to
    // MagNo if ParentData is open and to column 0 if not, so closing ParentInfo with ParentData
    // closed ends at 0.
    if (band == u"ParentInfo" && g->Expanded(band))
        target = g->FindColumn(QStringLiteral("SlideCount"));
    else if (band == u"ParentData" || band == u"ParentInfo")
        target = dataOpen ? g->FindColumn(QStringLiteral("MagNo")) : 0;
    else
        return;
    // The row is kept; without a valid current cell nothing is selected.
    if (g->currentIndex().isValid())
        g->setCurrentIndex(g->model()->index(g->currentIndex().row(), target));
}

void TGridEditors::DBGridEditorTitleClick(TEditorGrid kind)
{
    // Takes the keys as they are at this moment and not the pressed flags, which a key release
    // clears. The overload with the keys as a parameter holds the rules.
    DBGridEditorTitleClick(kind, QGuiApplication::keyboardModifiers());
}

void TGridEditors::DBGridEditorTitleClick(TEditorGrid kind, Qt::KeyboardModifiers mods)
{
    const bool ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
    // Shift opens the grid's column display window instead.
    if (mods & Qt::ShiftModifier) {
        ColumnWidthsExecute(kind);
        return;
    }
    // The timeline needs Ctrl. The other two need exactly one of Ctrl and Alt: neither or both
    // makes ctrl == alt and ends the click.
    if (kind == egTimeline ? !ctrl : ctrl == alt)
        return;
    // Ctrl asks for the full size; Alt widens the editor and keeps its height.
    ToggleEditorSize(kind, kind == egTimeline || ctrl);
}

// Switches an editor between its normal and its enlarged place. The flag says which of the two it
// has now, and the normal bounds serve both as the way back and as the measure for the enlarged
// size.
void TGridEditors::ToggleEditorSize(TEditorGrid kind, bool fullSize)
{
    QGroupBox* box = kind == egMagazine ? Window.GroupBoxMagazine : kind == egSlide ? Window.GroupBoxSlide : Window.GroupBoxTimeline;
    TDbAltGrid* grid = EditorGrid(kind);
    // A reference, so that the flip at the end reaches the flag of the right editor.
    bool& normal = kind == egMagazine ? MagazineEditorNormalSize
                   : kind == egSlide  ? SlideEditorNormalSize
                                      : TimelineEditorNormalSize;
    const QRect boxNormal = kind == egMagazine ? MagazineBoxNormalBounds
                            : kind == egSlide  ? SlideBoxNormalBounds
                                               : TimelineBoxNormalBounds;
    const QRect gridNormal = kind == egMagazine ? MagazineGridNormalBounds
                             : kind == egSlide  ? SlideGridNormalBounds
                                                : TimelineGridNormalBounds;
    if (!box || !grid)
        return;
    QWidget* client = box->parentWidget();
    if (normal) {
        // The margin is the magazine editor's normal left; the timeline has only the full size.
        const int m = MagazineBoxNormalBounds.left();
        // The status bar need not be a child of the box's parent, so its top edge is converted by
        // way of screen coordinates.
        const int statusTop = client->mapFromGlobal(Window.statusBar()->mapToGlobal(QPoint(0, 0))).y();
        const bool full = kind == egTimeline || fullSize;
        // The slide editor grows from its own top edge; the other two start at the magazine
        // editor's top.
        const int top = kind == egSlide ? boxNormal.top() : MagazineBoxNormalBounds.top();
        const int width = client->width() - 2 * m;
        // With a margin of 8, a client width of 800, a top of 100 and the status bar at 600, the
        // box becomes 784 wide and 492 high.
        const int height = full ? statusTop - top - m : boxNormal.height();
        box->setGeometry(m, top, width, height);
        // Continuing that example with the grid's normal top at 20, the grid gets 492 - 16 - 20 =
        // 456 in height and 784 - 32 = 752 in width.
        const int gridHeight = full ? height - 2 * m - gridNormal.top() : gridNormal.height();
        grid->setGeometry(gridNormal.left(), gridNormal.top(), width - 4 * m, gridHeight);
        // The enlarged box can cover other editors and therefore has to lie on top of them.
        box->raise();
    } else {
        box->setGeometry(boxNormal);
        grid->setGeometry(gridNormal);
    }
    // Needed in both directions, as the grid's width has changed either way.
    FitColumnWidths(grid, -1);
    normal = !normal;
}

// The focus test keeps a pointer moving inside the focused grid from setting the focus again at
// each event. An open timeline graph or remote control also keeps the focus from moving.
bool TGridEditors::MayFocusOnHover(TEditorGrid kind)
{
    TDbAltGrid* g = EditorGrid(kind);
    return g && Window.Action(TActionId::MenuAutomaticFocusing)->isChecked() && g->isVisible() &&
           g->isEnabled() && !g->hasFocus() && !TimelineGraphShown() && !RemoteView().Shown;
}

// Serves two menu options: scrolling while a selection is extended beyond the grid's edge, and
// focusing on hover. Both need an open table.
void TGridEditors::DBGridEditorMouseMove(TEditorGrid kind, QMouseEvent* e)
{
    TDbAltGrid* g = EditorGrid(kind);
    TSQLMemTable* t = g ? g->DataSet() : nullptr;
    if (!t || !t->Active())
        return;
    const int y = e->position().toPoint().y();
    // Scrolling needs the option, a row selection and the Ctrl key together. Each move event above
    // the viewport goes back one record, each below it goes on one.
    if (Window.Action(TActionId::MenuAutomaticScrolling)->isChecked() && g->SelectedCount() > 0 &&
        (e->modifiers() & Qt::ControlModifier)) {
        if (y < 0)
            t->MoveBy(-1);
        else if (y > g->viewport()->height())
            t->MoveBy(1);
    }
    if (MayFocusOnHover(kind))
        g->setFocus(Qt::MouseFocusReason);
}

// After a click in the first or last visible row, moves on by three records so that more rows come
// into view. It needs the scrolling option and a row selection.
void TGridEditors::AutoScrollNearEdge(QTableView* grid)
{
    auto* g = qobject_cast<TDbAltGrid*>(grid);
    TSQLMemTable* t = g ? g->DataSet() : nullptr;
    if (!t || !t->Active() || !Window.Action(TActionId::MenuAutomaticScrolling)->isChecked() ||
        g->SelectedCount() == 0)
        return;
    const int h = g->BandHeight();
    // A viewport 210 high with rows of 20 shows 10 full rows. The bounds of 1 prevent a division
    // by zero and a count of no rows.
    const int visibleRows = std::max(1, g->viewport()->height() / std::max(h, 1));
    // If all records fit into the viewport there is nothing to scroll.
    if (t->RecordCount() <= visibleRows)
        return;
    // The cell click brings no position along, so the pointer is asked directly.
    const int y = g->viewport()->mapFromGlobal(QCursor::pos()).y();
    // In the example above y beyond 10 * 20 - 20 = 180 lies in the last full row or below it, and
    // y under 20 in the first.
    if (y > visibleRows * h - h)
        t->MoveBy(3);
    if (y < h)
        t->MoveBy(-3);
}
