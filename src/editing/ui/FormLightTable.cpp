/*
 * Shows the slides of one magazine as thumbnails on tabbed pages, with the timeline's order of
 * them as a strip below, and lets the user rearrange that order by drag and drop. FormShow loads
 * settings, thumbnails and strip; pages and strip then share the window's state, above all
 * CurrentSlot, StripSourcePos, DragSource and LastPointer. Strip edits change Strip.Entries in
 * memory and end in StripChanged, which lays out again and sets Modified. ButtonAcceptClick hands
 * the entries to the show's rules, ButtonDiscardClick reads them back from the timeline. Slots
 * count from 0 here, slides in the tables from 1.
 */
#include "editing/ui/FormLightTable.h"

#include "app/MessageDlg.h"
#include "app/WindowPlacement.h"
#include "app/ui/Carvelin.h"
#include "app/ui/UpDown.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "editing/ui/FormLightTableComment.h"
#include "files/ShowSession.h"
#include "graph/ui/ScreenMonitors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <tuple>
#include <cmath>
#include <iterator>

namespace {

// Neighbouring thumbnails in the strip are W + 1 pixels apart, so drawing and key scrolling below
// step by W + 1 and H + 1, not by the bare size.
constexpr int W = LightTableThumbSize, H = LightTableThumbSize;
constexpr int Margin = 8;
// Marks a drag as this window's own. The number stored under this type is not read back: the drop
// targets test that the type is present and then look at DragSource.
const char* const DragMime = "application/x-carvelin-lighttable";
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A drag that began in this window.
bool OwnDrag(const QMimeData* mime) { return mime && mime->hasFormat(QString::fromLatin1(DragMime)); }

// The waste image: a small bin.
QPixmap WastePicture()
{
    QPixmap pixmap(40, 40);
    // A new pixmap has undefined content, so it must be cleared before the bin is painted over it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 70, 70), 2));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(9, 11, 22, 26));
    p.drawLine(QPointF(6, 9), QPointF(34, 9));
    p.drawLine(QPointF(16, 5), QPointF(24, 5));
    for (int x : {15, 20, 25})
        p.drawLine(QPointF(x, 15), QPointF(x, 33));
    return pixmap;
}

} // namespace

// ==== the page, the strip and the waste image ================================================

// A paint area of the light table that starts a drag once the pointer, pressed, has moved the
// start-drag distance; other moves are the pointer's moves over it.
class TLightTableDragArea : public QWidget {
public:
    // Hover moves must arrive without a pressed button, since highlights and the enlarged picture
    // follow them; that needs mouse tracking on the area itself.
    TLightTableDragArea(TFormLightTable& form, QWidget* parent) : QWidget(parent), Form(form)
    {
        setMouseTracking(true);
        setAcceptDrops(true);
    }
    TFormLightTable& Form;

protected:
    // Starts the drag of what lies at the pressed point, if anything.
    virtual void StartDragAt(QPoint press) = 0;
    virtual void PointerMoved(QPoint at) = 0;
    void mousePressEvent(QMouseEvent* event) override
    {
        // A press with another button stores the (-1, -1) mark, so a later move cannot start a
        // drag from an old point.
        press_ = event->button() == Qt::LeftButton ? event->position().toPoint() : QPoint(-1, -1);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        // Three conditions start a drag: the left button is still down, a press was recorded, and
        // the horizontal and vertical distances add up to the limit. FormShow sets that limit to
        // 5, so a move by 3 and 2 pixels is enough.
        if ((event->buttons() & Qt::LeftButton) && press_.x() >= 0 &&
            (at - press_).manhattanLength() >= QApplication::startDragDistance()) {
            const QPoint press = press_;
            // The press is used up before the drag starts, because StartDragAt does not return
            // until the drag has ended. Otherwise the next move could start a second drag from the
            // same point.
            press_ = QPoint(-1, -1);
            StartDragAt(press);
            return;
        }
        // Moves with the button down but still short of the limit arrive here too, so the
        // highlight keeps following the pointer.
        PointerMoved(at);
    }

private:
    // The point of the last left press in this area's coordinates; a negative x means that no drag
    // is pending.
    QPoint press_{-1, -1};
};

// One page of the slot grid. It keeps no slide data of its own: it paints from the form's Pages,
// SlotThumbnails and Strip, and its events write the form's CurrentSlot, PointerArea and
// LastPointer, on which the menu and the keys then rely.
class TLightTablePage : public TLightTableDragArea {
public:
    TLightTablePage(TFormLightTable& form, int page, QWidget* parent) : TLightTableDragArea(form, parent), Page(page)
    {
        setToolTip(U("Dias im Magazin (Set ") + QString::number(page + 1) + U(")"));
    }
    // Counted from 0, the same as the tab index; the tool tip and the tab text show it one higher.
    const int Page;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The background takes the colour of the mount's top left pixel, so the gaps between the
        // thumbnails blend with the slide mounts.
        p.fillRect(rect(), Form.Mount.pixelColor(0, 0));
        const TLightTablePages& pages = Form.Pages;
        const int first = Page * pages.SlotsPerPage();
        for (int k = first; k < first + pages.SlotsOnPage(Page); ++k) {
            // closeEvent empties SlotThumbnails but leaves Pages.SlotCount, so a paint in between
            // can meet slots without an image. The test keeps the access within the vector.
            if (size_t(k) < Form.SlotThumbnails.size())
                p.drawImage(pages.ThumbPos(k), Form.SlotThumbnails[size_t(k)]);
            // The slot's mark: green while it is on the strip.
            const QRect box = LightTablePictureBox(Form.SlotFormat(k)).translated(pages.ThumbPos(k));
            const QColor colour = LightTableMarkColour(Form.IsSlotOnStrip(k));
            // Four bars of 5 pixels lie outside the picture box, the upper and lower ones wide
            // enough to close the corners. QRect's bottom and right are the last pixels inside: a
            // box with top 10 and height 50 has bottom 59, so the lower bar begins at 60.
            p.fillRect(QRect(box.left() - 5, box.top() - 5, box.width() + 10, 5), colour);
            p.fillRect(QRect(box.left() - 5, box.bottom() + 1, box.width() + 10, 5), colour);
            p.fillRect(QRect(box.left() - 5, box.top(), 5, box.height()), colour);
            p.fillRect(QRect(box.right() + 1, box.top(), 5, box.height()), colour);
        }
        const int c = Form.CurrentSlot;
        // The red frame belongs to the page that holds the current slot. A CurrentSlot of -1 fails
        // the first test, as first is never negative.
        if (c >= first && c < first + pages.SlotsOnPage(Page)) {
            p.setPen(QColor(255, 0, 0));
            p.setBrush(Qt::NoBrush);
            const QRect f = pages.CellFrame(c);
            // With a pen one pixel wide, drawRect covers one pixel more than the rectangle's width
            // and height; taking one off keeps the frame inside its cell.
            p.drawRect(f.adjusted(0, 0, -1, -1));
        }
    }
    void StartDragAt(QPoint press) override
    {
        const int slot = Form.SlotIndexAt(press);
        if (slot >= 0) {
            // CurrentSlot must be set before StartDrag, which takes the drag image from it, and
            // AcceptStripDrop and DropOnStrip later read the dragged slot from it as well.
            Form.CurrentSlot = slot;
            Form.StartDrag(this, TFormLightTable::dsPage);
        }
    }
    void PointerMoved(QPoint at) override
    {
        Form.PointerArea = TFormLightTable::paPage;
        Form.ScrollBoxSlideSetMouseMove(at);
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // The menu's actions find their slot again from LastPointer, so it must hold the clicked
        // point before PopupMenuPopup enables the items and the menu opens.
        Form.LastPointer = event->pos();
        Form.PointerArea = TFormLightTable::paPage;
        Form.PopupMenuPopup();
        Form.PopupMenu->exec(event->globalPos());
    }
    // Over the pages only a page's slot is taken, over itself (dropping there changes nothing).
    // The enter takes every drag of a page, so that the moves decide place by place.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        event->setAccepted(OwnDrag(event->mimeData()) && Form.DragSource == TFormLightTable::dsPage);
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        const bool same = OwnDrag(event->mimeData()) && Form.DragSource == TFormLightTable::dsPage &&
                          Form.CurrentSlot >= 0 && Form.SlotIndexAt(event->position().toPoint()) == Form.CurrentSlot;
        event->setAccepted(same);
    }
    void dropEvent(QDropEvent* event) override { event->acceptProposedAction(); }
};

// The strip of timeline entries and the place where slots are inserted or moved. During a drag it
// turns the pointer into a gap number and shows that gap through Form.InsertIndex, while the form
// decides through AcceptStripDrop whether the gap may be used.
class TLightTableStripView : public TLightTableDragArea {
public:
    TLightTableStripView(TFormLightTable& form, QWidget* parent) : TLightTableDragArea(form, parent)
    {
        setToolTip(U("Dias in der Timeline"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Form.Mount.pixelColor(0, 0));
        for (int i = 0; i < Form.Strip.Count(); ++i) {
            // An entry is a slot index, so the strip shares the pages' thumbnails. A negative
            // entry would become a huge size_t and fail the range test below.
            const size_t slot = size_t(Form.Strip.Entries[size_t(i)]);
            if (slot < Form.SlotThumbnails.size())
                p.drawImage(StripThumbPos(i), Form.SlotThumbnails[slot]);
        }
        if (Form.StripSourcePos >= 0 && Form.StripSourcePos < Form.Strip.Count()) {
            p.setPen(QColor(255, 0, 0));
            p.drawRect(StripCellFrame(Form.StripSourcePos).adjusted(0, 0, -1, -1));
        }
        const int index = Form.InsertIndex;
        // Gaps run from 0, before the first entry, to Count(), behind the last, so unlike a
        // position the index may equal the count. An InsertIndex of -1 hides the mark.
        if (Form.DragSource != TFormLightTable::dsNone && index >= 0 && index <= Form.Strip.Count()) {
            // The mark is a small triangle pointing down, 8 pixels wide and 4 high, its tip at (W
            // + 1) * index + 1. For index 0 the corners are at x = 5, 1 and -3, so its left part
            // is cut off by the strip's edge.
            const int b = (W + 1) * index + 2;
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 0, 0));
            const QPoint corners[3] = {QPoint(b + 3, 2), QPoint(b - 1, 6), QPoint(b - 5, 2)};
            p.drawPolygon(corners, 3);
        }
    }
    void StartDragAt(QPoint press) override
    {
        const int pos = StripIndexAt(press.x());
        // A press in the empty part behind the last entry starts no drag.
        if (pos < Form.Strip.Count()) {
            Form.StripSourcePos = pos;
            Form.StartDrag(this, TFormLightTable::dsStrip);
        }
    }
    void PointerMoved(QPoint at) override
    {
        Form.PointerArea = TFormLightTable::paStrip;
        Form.PaintBoxTimelineMouseMove(at);
    }
    // The enter takes every drag of a page or of the strip (a strip entry starts on its own
    // gap, where it may not be dropped); the moves decide place by place.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        const bool own = OwnDrag(event->mimeData()) &&
                         (Form.DragSource == TFormLightTable::dsPage || Form.DragSource == TFormLightTable::dsStrip);
        // The first move is handled at once, so the mark and the scrolling do not wait for the
        // next one. Its verdict is then overwritten below: Qt sends no further moves to a widget
        // that refused the enter, and the entry could not be dropped at another gap.
        if (own)
            dragMoveEvent(event);
        event->setAccepted(own);
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (!OwnDrag(event->mimeData())) {
            event->ignore();
            return;
        }
        const QPoint at = event->position().toPoint();
        Form.LastPointer = at;
        Form.PointerArea = TFormLightTable::paStrip;
        // Auto-scroll near the edges of the visible part of the strip.
        const int visibleX = at.x() - Form.ScrollBoxTimeline->horizontalScrollBar()->value();
        Form.autoScrollX_ = visibleX;
        // AutoScrollStep already moves the bar by one pixel and answers with a waiting time. The
        // timer then carries on while the pointer rests; if it is running it is left alone, so
        // that a moving pointer does not keep restarting it.
        if (Form.AutoScrollStep(visibleX) >= 0 && !Form.autoScroll_->isActive())
            Form.autoScroll_->start(0);
        const int gap = StripInsertIndexAt(at.x());
        const bool ok = Form.AcceptStripDrop(gap);
        Form.InsertIndex = ok ? gap : -1;
        update();
        event->setAccepted(ok);
    }
    void dragLeaveEvent(QDragLeaveEvent*) override
    {
        // Without this the timer would go on scrolling after the pointer has left, because
        // DragSource stays set until the drag ends.
        Form.autoScroll_->stop();
        Form.InsertIndex = -1;
        update();
    }
    void dropEvent(QDropEvent* event) override
    {
        Form.autoScroll_->stop();
        // The gap is worked out again from the drop point and checked again, so the result does
        // not depend on what the last move left in InsertIndex.
        const int gap = StripInsertIndexAt(event->position().toPoint().x());
        if (!OwnDrag(event->mimeData()) || !Form.AcceptStripDrop(gap)) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        // This runs while StartDrag is still waiting in exec, so DragSource and the dragged slot
        // or position are still set.
        Form.DropOnStrip(gap);
    }
};

// The drop target that takes entries out of the strip. It accepts drags of the strip alone: a
// page's slot is refused already on entering, since dropping it here would have nothing to remove.
class TLightTableWaste : public QLabel {
public:
    TLightTableWaste(TFormLightTable& form, QWidget* parent) : QLabel(parent), Form(form)
    {
        setAcceptDrops(true);
        setPixmap(WastePicture());
        setFixedSize(40, 40);
        setToolTip(U("Bild aus der Timeline entfernen (Bild per Drag & Drop hierher ziehen)"));
    }
    TFormLightTable& Form;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        event->setAccepted(OwnDrag(event->mimeData()) && Form.DragSource == TFormLightTable::dsStrip);
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        // The moves check the dragged position as well as the source, and the drop repeats the
        // same test before it removes the entry.
        event->setAccepted(OwnDrag(event->mimeData()) && Form.AcceptWasteDrop());
    }
    void dropEvent(QDropEvent* event) override
    {
        if (!OwnDrag(event->mimeData()) || !Form.AcceptWasteDrop()) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        Form.DropOnWaste();
    }
};

// ==== the window =============================================================================

TFormLightTable::TFormLightTable(TCarvelin& window)
    : QWidget(&window, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      Window(window)
{
    setObjectName(QStringLiteral("FormLightTable"));
    setWindowTitle(U("Leuchtpult"));
    // The window wants moves over its own background too: mouseMoveEvent uses them to clear the
    // highlights once the pointer is off the pages and the strip.
    setMouseTracking(true);
    // The pages and the strip read a pixel of Mount when they paint, so it holds a usable image
    // even before FormShow loads the one from the bitmaps folder.
    Mount = DefaultLightTableMount();

    ComboBoxMagNo = new TVelComboBox(this);
    ComboBoxMagNo->setObjectName(QStringLiteral("ComboBoxMagNo"));
    LabelMagNo = new QLabel(U("Magazin:"), this);
    // Builds one caption, field and up-down group and stores the three widgets through the
    // references. The field is read-only, so its value changes through the arrows or SetValue in
    // code.
    auto countEdit = [this](const QString& caption, const char* name, QLabel*& label, TEditInteger*& edit,
                            TUpDown*& upDown) {
        label = new QLabel(caption, this);
        edit = new TEditInteger(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->MinValue = LightTableMinCount;
        edit->MaxValue = LightTableMaxCount;
        edit->setReadOnly(true);
        upDown = new TUpDown(this);
        // Captures the pointer's value, not the reference parameter, which no longer exists when a
        // click arrives. The field must therefore be created before this line.
        connect(upDown, &TUpDown::Click, this, [this, edit](bool upper) {
            const int value = std::clamp(edit->Value() + (upper ? 1 : -1), LightTableMinCount, LightTableMaxCount);
            // At either end of the range the clamped value equals the old one, and the costly new
            // layout is skipped.
            if (value != edit->Value()) {
                edit->SetValue(value);
                EditRowColCountChange();
            }
        });
    };
    countEdit(U("Zeilenzahl:"), "EditRowCount", LabelRowCount, EditRowCount, UpDownRowCount);
    countEdit(U("Spaltenzahl:"), "EditColCount", LabelColCount, EditColCount, UpDownColCount);
    LayoutTopRow();

    PageControlSlideSets = new QTabWidget(this);
    PageControlSlideSets->setObjectName(QStringLiteral("PageControlSlideSets"));
    // The pages for the highest possible count are created once and stay; UpdatePageCount only
    // shows or hides their tabs. So the tab index is always the index into PaintBoxSlideSet and
    // ScrollBoxSlideSet.
    for (int page = 0; page < LightTableMaxPages; ++page) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("TabSheetSlideSet_%1").arg(page + 1));
        auto* box = new QScrollArea(sheet);
        box->setObjectName(QStringLiteral("ScrollBoxSlideSet_%1").arg(page + 1));
        box->setFrameShape(QFrame::NoFrame);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->move(5, 5);
        box->viewport()->setMouseTracking(true);
        PaintBoxSlideSet[page] = new TLightTablePage(*this, page, box);
        box->setWidget(PaintBoxSlideSet[page]);
        ScrollBoxSlideSet[page] = box;
        PageControlSlideSets->addTab(sheet, U("Dia-Set ") + QString::number(page + 1));
    }
    PageControlSlideSets->setContextMenuPolicy(Qt::NoContextMenu);
    connect(PageControlSlideSets, &QTabWidget::currentChanged, this, [this](int page) {
        // Tab changes made in code while loading_ is set are passed over, as the loading code sets
        // caption and scroll position itself. A negative page means that no tab is current and
        // must not be used as an index.
        if (loading_ || page < 0)
            return;
        SetCaption(true);
        ScrollBoxSlideSet[page]->verticalScrollBar()->setValue(0);
    });

    LabelTimeline = new QLabel(this);
    LabelTimeline->setObjectName(QStringLiteral("LabelTimeline"));
    ScrollBoxTimeline = new QScrollArea(this);
    ScrollBoxTimeline->setObjectName(QStringLiteral("ScrollBoxTimeline"));
    ScrollBoxTimeline->setFrameShape(QFrame::NoFrame);
    ScrollBoxTimeline->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar stays visible even for a short strip, so the height LayoutParts reserves for it fits
    // whatever the number of entries.
    ScrollBoxTimeline->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScrollBoxTimeline->viewport()->setMouseTracking(true);
    PaintBoxTimeline = new TLightTableStripView(*this, ScrollBoxTimeline);
    ScrollBoxTimeline->setWidget(PaintBoxTimeline);
    ImageRemoveImage = new TLightTableWaste(*this, this);
    ImageRemoveImage->setObjectName(QStringLiteral("ImageRemoveImage"));

    PanelPicture = new QFrame(this);
    PanelPicture->setObjectName(QStringLiteral("PanelPicture"));
    static_cast<QFrame*>(PanelPicture)->setFrameShape(QFrame::StyledPanel);
    ImageEnlarged = new QLabel(PanelPicture);
    ImageEnlarged->setObjectName(QStringLiteral("ImageEnlarged"));
    ImageEnlarged->setAlignment(Qt::AlignCenter);
    LabelPicture_1 = new QLabel(this);
    LabelPicture_1->setObjectName(QStringLiteral("LabelPicture_1"));
    LabelPicture_2 = new QLabel(this);
    LabelPicture_2->setObjectName(QStringLiteral("LabelPicture_2"));
    CheckBoxShowEnlargedPicture = new QCheckBox(U("Vergrößertes &Bild anzeigen"), this);
    CheckBoxShowEnlargedPicture->setObjectName(QStringLiteral("CheckBoxShowEnlargedPicture"));
    connect(CheckBoxShowEnlargedPicture, &QCheckBox::toggled, this, [this] {
        // Unticking clears the picture at once and forgets what was shown. After ticking again,
        // the next move over a slide loads its picture, even if it is the same slide.
        if (!CheckBoxShowEnlargedPicture->isChecked())
            ShowEnlarged(-1);
        update();
    });
    CheckBoxSynchronize = new QCheckBox(U("Scrollen in Leuchtpult und Timeline s&ynchronisieren"), this);
    CheckBoxSynchronize->setObjectName(QStringLiteral("CheckBoxSynchronize"));

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(U(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    ButtonAccept = button("ButtonAccept", "&Übernehmen");
    ButtonDiscard = button("ButtonDiscard", "&Verwerfen");
    ButtonAddAllSlides = button("ButtonAddAllSlides", "Alle hinz&ufügen");
    ButtonRemoveAllSlides = button("ButtonRemoveAllSlides", "Alle &entfernen");
    ButtonClose = button("ButtonClose", "&Schließen");
    ButtonClose->setDefault(true);
    ButtonHelp = button("ButtonHelp", "&Hilfe");
    connect(ButtonAccept, &QPushButton::clicked, this, [this] { ButtonAcceptClick(); });
    connect(ButtonDiscard, &QPushButton::clicked, this, [this] { ButtonDiscardClick(); });
    connect(ButtonAddAllSlides, &QPushButton::clicked, this, [this] { ButtonAddAllSlidesClick(); });
    connect(ButtonRemoveAllSlides, &QPushButton::clicked, this, [this] { ButtonRemoveAllSlidesClick(); });
    connect(ButtonClose, &QPushButton::clicked, this, [this] { close(); });
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { Window.ShowHelp(1, 82); });
    SetHelpTopic(this, 82);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    auto formatItem = [this](const char* name, const char* caption, TSlideFormat format) {
        QAction* item = PopupMenu->addAction(U(caption));
        item->setObjectName(QString::fromLatin1(name));
        item->setCheckable(true);
        // The signal triggered comes from the user's choice and not from setChecked, so the code
        // may set the ticks without writing a format.
        connect(item, &QAction::triggered, this, [this, format] { MenuItemSlideFormatClick(format); });
        return item;
    };
    MenuItemLandscape = formatItem("MenuItemLandscape", "Querformat", 0);
    MenuItemPortrait = formatItem("MenuItemPortrait", "Hochformat", 1);
    MenuItemQuadratic = formatItem("MenuItemQuadratic", "Quadratformat", 2);
    // An action group is exclusive unless told otherwise, so ticking one format clears the other
    // two.
    auto* group = new QActionGroup(this);
    for (QAction* item : {MenuItemLandscape, MenuItemPortrait, MenuItemQuadratic})
        group->addAction(item);
    PopupMenu->addSeparator();
    MenuItemComment = PopupMenu->addAction(U("Kommentar ..."));
    MenuItemComment->setObjectName(QStringLiteral("MenuItemComment"));
    connect(MenuItemComment, &QAction::triggered, this, [this] { MenuItemCommentClick(); });

    // The signal activated is sent for the user's choices alone. FillMagazineList and the reset
    // after a cancelled change set the index in code and must not start another change of
    // magazine.
    connect(ComboBoxMagNo, qOverload<int>(&QComboBox::activated), this, [this](int i) { ComboBoxMagNoChange(i); });

    autoScroll_ = new QTimer(this);
    // Single shot, because the waiting time depends on how near the pointer is to the edge and is
    // worked out anew after each step.
    autoScroll_->setSingleShot(true);
    connect(autoScroll_, &QTimer::timeout, this, [this] {
        const int wait = AutoScrollStep(autoScrollX_);
        // The chain ends by itself when no step was possible or the drag is over; otherwise the
        // timer is set for the next pixel.
        if (wait >= 0 && DragSource != dsNone)
            autoScroll_->start(wait);
    });

    // The window sees the keys first while the pointer is over a page or the strip.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // A valid grid until the first show; FormShow replaces it with the stored counts.
    Pages.Rows = Pages.Cols = 5;
    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
    Window.ConnectAction(TActionId::LightTable, this, [this] { LightTableExecute(); });
}

TFormLightTable::~TFormLightTable() = default;

// Reached through the window's session on each call, so this class keeps no reference to the
// tables from one show to the next.
TShowTables& TFormLightTable::Tables() const { return Window.Session->ShowTables; }

// Created on first use and then kept until this window is destroyed. Until then comment_ is null,
// which ScrollBoxSlideSetMouseMove tests for.
TFormLightTableComment* TFormLightTable::FormLightTableComment()
{
    if (!comment_)
        comment_ = std::make_unique<TFormLightTableComment>(Window, *this);
    return comment_.get();
}

// Showing the window leads through showEvent to FormShow and so to a full load. While it is open
// it is just brought to the front, and an edited strip stays as it is.
void TFormLightTable::LightTableExecute()
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    show();
}

// ==== show and close ========================================================================

void TFormLightTable::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Loading then would throw away the user's changed strip and clear Modified.
    if (!event->spontaneous())
        FormShow();
    Window.UpdateActionStates(true);
}

void TFormLightTable::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Window.UpdateActionStates(true);
}

// Loads the whole state for one showing, and the order matters: the magazine number is settled
// before its slots are counted, the count is known before the thumbnails are built, and the
// thumbnails exist before anything is laid out and painted.
void TFormLightTable::FormShow()
{
    loading_ = true;
    ApplyFontSize(this);
    Modified = false;
    // The start-drag distance belongs to the whole application. The old value is kept here, and
    // closeEvent puts it back.
    savedDragDistance_ = QApplication::startDragDistance();
    QApplication::setStartDragDistance(5);
    TShowTables& t = Tables();
    const QImage mount(Window.BitmapsDir + QStringLiteral("Ltbl/Images/LTBL_000_Slide.bmp"));
    // A missing or unreadable file gives a null image of size 0 x 0, so the size test covers that
    // case as well as a picture of the wrong size.
    Mount = mount.size() == QSize(W, H) ? mount.convertToFormat(QImage::Format_RGB888) : DefaultLightTableMount();
    MagNo = t.GetCurrentMagNo(true);
    // May correct MagNo, so it has to run before the slot count and the thumbnails are taken from
    // that magazine.
    FillMagazineList();
    const TDefaultValues& d = Window.DefaultValues;
    // Stored settings may lie outside the permitted range; the same limits apply here as for the
    // up-down arrows.
    Pages.Rows = std::clamp<int>(d.LightTableRowCount, LightTableMinCount, LightTableMaxCount);
    Pages.Cols = std::clamp<int>(d.LightTableColCount, LightTableMinCount, LightTableMaxCount);
    EditRowCount->SetValue(Pages.Rows);
    EditColCount->SetValue(Pages.Cols);
    CheckBoxShowEnlargedPicture->setChecked(d.LightTableShowEnlargedPicture);
    CheckBoxSynchronize->setChecked(d.LightTableSynchronize);
    Pages.SlotCount = MagNo > 0 ? t.GetSlideCount(MagNo) : 0;
    CurrentSlot = StripSourcePos = InsertIndex = -1;
    shownSlot_ = shownStripPos_ = -1;
    ShowEnlarged(-1);
    Strip.Entries.clear();
    BuildSlideThumbnails();
    UpdatePageCount();
    LayoutAndPaint(true, true, true);
    SetCaption(false);
    // The strip was still empty during the first layout. Now that it is filled, only its part is
    // laid out again, which sets its width and the number in its caption.
    Strip = TLightTableStrip::FromTimeline(t, MagNo);
    LayoutAndPaint(false, true, false);
    ScrollBoxTimeline->horizontalScrollBar()->setValue(0);
    UpdateButtons();
    CentreOnMonitor();
    loading_ = false;
}

// Refills the magazine list, corrects MagNo to a magazine that exists, and returns the number of
// magazines. With 5 magazines, 7 becomes 5 and 0 becomes 1; with none, MagNo becomes 0 and the
// list index -1, which means no selection.
int TFormLightTable::FillMagazineList()
{
    TShowTables& t = Tables();
    const int magazines = t.TableMagazineHidden.Active() ? t.TableMagazineHidden.RecordCount() : 0;
    if (MagNo > magazines)
        MagNo = magazines;
    if (MagNo <= 0 && magazines > 0)
        MagNo = 1;
    ComboBoxMagNo->clear();
    for (int m = 1; m <= magazines; ++m)
        ComboBoxMagNo->addItem(QString::number(m));
    ComboBoxMagNo->setCurrentIndex(MagNo - 1);
    return magazines;
}

// Brings an open window in line with tables that have changed beneath it. Unlike FormShow it keeps
// the grid settings, the active page and the user's unsaved order.
void TFormLightTable::TablesRestored()
{
    if (!isVisible())
        return;
    loading_ = true;
    if (FillMagazineList() == 0) {
        // Nothing left to lay out: the window goes without its question.
        loading_ = false;
        // With Modified cleared, closeEvent neither asks nor applies the strip.
        Modified = false;
        close();
        return;
    }
    TShowTables& t = Tables();
    Pages.SlotCount = t.GetSlideCount(MagNo);
    CurrentSlot = StripSourcePos = InsertIndex = -1;
    ShowEnlarged(-1);
    BuildSlideThumbnails();
    UpdatePageCount();
    // An untouched strip is simply read again. A changed one is only trimmed: with 80 slots left,
    // the entries 3, 85, 10 become 3, 10.
    if (!Modified) {
        Strip = TLightTableStrip::FromTimeline(t, MagNo);
    } else {
        // The user's own order stays, without slots the magazine no longer has.
        std::erase_if(Strip.Entries, [this](int slot) { return slot >= Pages.SlotCount; });
    }
    LayoutAndPaint(true, true, false);
    SetCaption(false);
    UpdateButtons();
    loading_ = false;
    for (QWidget* page : PaintBoxSlideSet)
        page->update();
    PaintBoxTimeline->update();
}

// Settles unsaved changes before the window goes: Yes applies them, No discards them, and any
// other answer ignores the event and leaves everything as it was. Callers of close() learn of that
// last case by testing isVisible() afterwards.
void TFormLightTable::closeEvent(QCloseEvent* event)
{
    if (isVisible() && Modified) {
        const int answer = MessageDlgEx(U("Sollen die Änderungen übernommen werden?"), mtConfirmation, mbYesNoCancel);
        if (answer == mrYes) {
            ButtonAcceptClick();
        } else if (answer == mrNo) {
            ButtonDiscardClick();
        } else {
            event->ignore();
            return;
        }
    }
    // The view settings are stored only once closing is certain, and whether the strip was applied
    // or discarded makes no difference to them.
    TDefaultValues& d = Window.DefaultValues;
    d.LightTableRowCount = Pages.Rows;
    d.LightTableColCount = Pages.Cols;
    d.LightTableShowEnlargedPicture = CheckBoxShowEnlargedPicture->isChecked();
    d.LightTableSynchronize = CheckBoxSynchronize->isChecked();
    SlotThumbnails.clear();
    Strip.Entries.clear();
    DragSource = dsNone;
    // The value -1 means that nothing is saved. So a close without a FormShow before it, or a
    // second one, leaves the application's distance alone.
    if (savedDragDistance_ >= 0)
        QApplication::setStartDragDistance(savedDragDistance_);
    savedDragDistance_ = -1;
    event->accept();
}

// Closes the window without a way to refuse. The first close() may ask and be cancelled; the
// second runs with Modified cleared, so closeEvent has nothing left to ask.
void TFormLightTable::CloseWithShow()
{
    if (!isVisible())
        return;
    close();
    // The show goes away: a strip the user kept by Cancel cannot be applied any more.
    if (isVisible()) {
        Modified = false;
        close();
    }
}

// Centres the whole frame, title bar included, within the screen's free area: a frame 1000 wide in
// an area 1920 wide from 0 gets its left edge at 460. The layout changes the window's size, so
// FormShow, StripChanged and a new grid call this afterwards.
void TFormLightTable::CentreOnMonitor()
{
    QScreen* screen = MonitorScreen(0);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = WindowFrame(this).size();
    // Its title bar stays on the screen where the window (four rows at least) is higher than it.
    MoveWindowFrame(this, KeepInside({area.left() + (area.width() - frame.width()) / 2,
                                      area.top() + (area.height() - frame.height()) / 2},
                                     frame, area));
}

QString TFormLightTable::MagComment() const
{
    if (!Tables().TableMagazineHidden.Active())
        return QString();
    return Tables().TableMagazineHidden.Lookup(QStringLiteral("MagNo"), MagNo, QStringLiteral("MagComment")).toString();
}

void TFormLightTable::SetCaption(bool pageChange)
{
    const int page = ActivePage() + 1;
    setWindowTitle(pageChange ? LightTablePageCaption(MagNo, MagComment(), page)
                              : LightTableCaption(MagNo, MagComment(), std::max(page, 1)));
}

// ==== thumbnails, pages, layout =============================================================

TSlideFormat TFormLightTable::SlotFormat(int slot) const
{
    // Indexes below 0 wrap to a huge size_t, so one comparison catches both ends; such slots count
    // as format 0.
    return size_t(slot) < slotFormats_.size() ? slotFormats_[size_t(slot)] : 0;
}

// The range is checked before the table is asked, so the -1 of a pointer between slots is simply
// not occupied. Slot 0 is slide 1 in the table.
bool TFormLightTable::OccupiedSlot(int slot)
{
    return slot >= 0 && slot < Pages.SlotCount && Tables().GetOccupied(TSlidePos(MagNo, slot + 1));
}

// Rebuilds the images and formats of all slots. The two vectors have the same length, so an index
// valid in one is valid in the other. The highlights and the drag source are reset, since they may
// point into the previous set of slots.
void TFormLightTable::BuildSlideThumbnails()
{
    // The lower limit of 0 matters because a negative count would turn into a huge size_t.
    SlotThumbnails.assign(size_t(std::max(0, Pages.SlotCount)), QImage());
    slotFormats_.assign(SlotThumbnails.size(), 0);
    for (int i = 0; i < Pages.SlotCount; ++i)
        RebuildSlideThumbnail(i);
    CurrentSlot = StripSourcePos = -1;
    DragSource = dsNone;
}

// Refreshes one slot's image together with its stored format, which the page needs to place the
// coloured mark. It also serves a single slot after its format has changed.
void TFormLightTable::RebuildSlideThumbnail(int slot)
{
    if (slot < 0 || size_t(slot) >= SlotThumbnails.size())
        return;
    TShowTables& t = Tables();
    const TSlidePos pos(MagNo, slot + 1);
    const bool occupied = t.GetOccupied(pos);
    const TSlideFormat format = t.GetSlideFormat(pos);
    slotFormats_[size_t(slot)] = format;
    QImage picture;
    // A quarter of a stored picture (90 x 60 of 360 x 240) still covers the 75 x 50 box, at a
    // fraction of a full decode.
    if (occupied && t.HasPicture(pos))
        picture = t.GetSlideJPEGImage(TShowTables::jsQuarter, pos);
    SlotThumbnails[size_t(slot)] = BuildLightTableThumbnail(Mount, slot + 1, occupied, format, picture);
    // During loading the whole page is painted later anyway. Afterwards the visible page has to be
    // told about the new image.
    if (!loading_)
        PaintBoxSlideSet[std::clamp(ActivePage(), 0, LightTableMaxPages - 1)]->update();
}

void TFormLightTable::RefreshStripThumbnails(int slot)
{
    Q_UNUSED(slot); // the strip draws its slots' thumbnails
    PaintBoxTimeline->update();
}

// Shows as many tabs as the slots need, but at least one, so that an empty magazine still has a
// page. A count of 3 leaves the tabs 0, 1 and 2 visible.
void TFormLightTable::UpdatePageCount()
{
    const int count = Pages.PageCount();
    for (int page = 0; page < LightTableMaxPages; ++page)
        PageControlSlideSets->setTabVisible(page, page < std::max(count, 1));
}

// With no current tab Qt reports -1. It is raised to 0 because callers use the result directly as
// an array index.
int TFormLightTable::ActivePage() const { return std::max(0, PageControlSlideSets->currentIndex()); }

void TFormLightTable::SetActivePage(int page)
{
    if (page >= 0 && page < LightTableMaxPages && page != PageControlSlideSets->currentIndex())
        PageControlSlideSets->setCurrentIndex(page);
}

// Lays out the chosen parts and, with reset, goes back to the first page and the start of the
// strip. The pages take up to two passes: the first shows every row to measure the window, the
// second runs only if that was too high and fewer rows fit.
void TFormLightTable::LayoutAndPaint(bool pages, bool strip, bool reset)
{
    if (pages) {
        // Every row when the window then fits the screen's height, else as many as fit.
        Pages.VisibleRows = Pages.Rows;
        LayoutParts(true, strip);
        const QRect area = Window.GetWorkArea();
        const int frame = std::max(0, WindowFrame(this).height() - height());
        if (!area.isEmpty() && height() + frame > area.height()) {
            const int view = Pages.ViewSize().height();
            // The last argument is the height of everything except the rows. With a window 1000
            // high, 700 of it rows, and a work area of 900 with a frame of 30, the contents may
            // take 870, which leaves 570 for the rows.
            const int rows = LightTableVisibleRows(Pages.Rows, area.height() - frame, height() - view);
            if (rows != Pages.VisibleRows) {
                Pages.VisibleRows = rows;
                LayoutParts(true, strip);
            }
        }
    } else {
        LayoutParts(false, strip);
    }
    if (reset) {
        // Going back to the first tab here must not run the handler for page changes, which would
        // put the page caption in the title.
        loading_ = true;
        SetActivePage(0);
        loading_ = false;
        ScrollBoxSlideSet[0]->verticalScrollBar()->setValue(0);
        ScrollBoxTimeline->horizontalScrollBar()->setValue(0);
    }
}

// Places the controls from top to bottom, each group measured from the one before: the tabs below
// the top row, the strip below the tabs, and the buttons below the strip. With only strip set, the
// existing geometry of the tabs is used and the window's size stays the same.
void TFormLightTable::LayoutParts(bool pages, bool strip)
{
    if (pages) {
        const QSize view = Pages.ViewSize();
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // When not all rows are shown, the bar's width is added to the box, so that it does not
        // cover the last column.
        const bool scrolls = Pages.Rows > Pages.ShownRows();
        const QSize box(view.width() + (scrolls ? scrollBar : 0), view.height());
        for (int page = 0; page < LightTableMaxPages; ++page) {
            PaintBoxSlideSet[page]->setFixedSize(Pages.PageSize());
            ScrollBoxSlideSet[page]->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn
                                                                        : Qt::ScrollBarAlwaysOff);
            ScrollBoxSlideSet[page]->resize(box);
            PaintBoxSlideSet[page]->update();
        }
        const int top = std::max(40, LayoutTopRow() + 8);
        PageControlSlideSets->setGeometry(Margin, top, box.width() + 20, box.height() + 50);
    }
    const QRect pc = PageControlSlideSets->geometry();
    // The enlarged picture is 360 pixels square, with 10 pixels around it on every side.
    const int panelSize = 360 + 20;
    if (strip) {
        LabelTimeline->setText(U("Timeline: ") + QString::number(Strip.Count()) + U(" Dias"));
        LabelTimeline->adjustSize();
        LabelTimeline->move(Margin, pc.bottom() + 1 + 10);
        // The strip reaches from the left margin to the panel's right edge, so the window keeps
        // the same margin on both sides.
        const int width = pc.width() + Margin + panelSize;
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // The box is as high as its contents plus the horizontal bar, so the strip never needs to
        // scroll vertically.
        ScrollBoxTimeline->setGeometry(Margin, LabelTimeline->geometry().bottom() + 3, width, H + 4 + scrollBar);
        PaintBoxTimeline->setFixedSize(StripWidth(Strip.Count(), width), H + 4);
        PaintBoxTimeline->update();
    }
    if (pages) {
        // The panel's lower edge is level with that of the tabs.
        PanelPicture->setGeometry(2 * Margin + pc.width(), pc.bottom() + 1 - panelSize, panelSize, panelSize);
        ImageEnlarged->setGeometry(10, 10, 360, 360);
        const QRect panel = PanelPicture->geometry();
        // The two labels right above the panel, the box above them; lines as high as their font.
        const int labelHeight = std::max(18, LabelPicture_2->fontMetrics().height() + 2);
        LabelPicture_2->setGeometry(panel.left(), panel.top() - 2 - labelHeight, panel.width(), labelHeight);
        LabelPicture_1->setGeometry(panel.left(), LabelPicture_2->y() - labelHeight, panel.width(), labelHeight);
        CheckBoxShowEnlargedPicture->adjustSize();
        // The smaller y wins, so large fonts push the box up. With the panel at 200, labels 18
        // high and a box 20 high, 138 and 140 compete and 138 is taken; with labels 30 high the
        // second value is 116, and the box moves there.
        CheckBoxShowEnlargedPicture->move(
            panel.left(), std::min(panel.top() - 62, LabelPicture_1->y() - 2 - CheckBoxShowEnlargedPicture->height()));
        const QRect stripBox = ScrollBoxTimeline->geometry();
        const int clientWidth = pc.width() + panelSize + 3 * Margin;
        QPushButton* const buttons[] = {ButtonAccept, ButtonDiscard, ButtonAddAllSlides,
                                        ButtonRemoveAllSlides, ButtonClose, ButtonHelp};
        int buttonHeight = 0;
        for (QPushButton* b : buttons) {
            b->adjustSize();
            b->resize(std::max(b->width(), 100), b->height());
            buttonHeight = std::max(buttonHeight, b->height());
        }
        // The waste image 10 pixels below the strip, the buttons level with its bottom and the
        // synchronise box halfway between the strip and the buttons. Where the box's font
        // leaves it no room there (it would lie over the strip's scroll bar) or it reaches the
        // waste image's columns, the image and the buttons move down below it.
        CheckBoxSynchronize->adjustSize();
        const QSize box = CheckBoxSynchronize->size();
        const int stripBottom = stripBox.bottom() + 1;
        const int wasteLeft = (clientWidth - ImageRemoveImage->width()) / 2;
        int wasteTop = stripBottom + 10;
        // Captures by reference, so each call uses the current wasteTop, also after the next step
        // has moved it.
        const auto buttonsTop = [&] { return wasteTop + ImageRemoveImage->height() - buttonHeight; };
        const int gap = 4;
        // Moves the waste image down by what the box lacks, with 4 pixels of air above and below.
        // With the strip ending at 600, an image 40 high and buttons 24 high, the buttons start at
        // 626. A box 17 high needs 625 and nothing moves; one 25 high needs 633, so the image goes
        // from 610 to 617.
        wasteTop += std::max(0, stripBottom + gap + box.height() + gap - buttonsTop());
        int boxTop = stripBottom + (buttonsTop() - stripBottom - box.height()) / 2;
        // A wide caption can reach the waste image, which starts higher than the buttons. If the
        // two would meet both across and down, the box gets a row of its own and the image goes
        // below it.
        if (Margin + box.width() + gap > wasteLeft && boxTop + box.height() + gap > wasteTop) {
            boxTop = stripBottom + gap;
            wasteTop = boxTop + box.height() + gap;
        }
        CheckBoxSynchronize->move(Margin, boxTop);
        ImageRemoveImage->move(wasteLeft, wasteTop);
        const int lineBottom = ImageRemoveImage->geometry().bottom();
        // Lines up the lower edges, so buttons of different heights still stand on one line with
        // the waste image.
        const auto place = [lineBottom](QPushButton* b, int left) { b->move(left, lineBottom + 1 - b->height()); };
        place(ButtonAccept, Margin);
        place(ButtonDiscard, ButtonAccept->geometry().right() + 1 + 10);
        place(ButtonAddAllSlides, ButtonDiscard->geometry().right() + 1 + 10);
        // The right-hand group is placed from the right edge inwards, so its gaps stay at 10
        // pixels whatever the widths of the captions.
        place(ButtonHelp, panel.right() + 1 - ButtonHelp->width());
        place(ButtonClose, ButtonHelp->x() - 10 - ButtonClose->width());
        place(ButtonRemoveAllSlides, ButtonClose->x() - 10 - ButtonRemoveAllSlides->width());
        // The fixed size keeps the user from resizing the window. It also makes height() current
        // at once, which LayoutAndPaint needs to check the result against the screen.
        setFixedSize(clientWidth, lineBottom + 1 + Margin);
    }
}

// Places the magazine list and the two count fields from left to right, all on a common height set
// by the tallest, and returns the row's lower edge. LayoutParts starts the tabs below it.
int TFormLightTable::LayoutTopRow()
{
    const int top = 8;
    const int height = std::max({24, ComboBoxMagNo->sizeHint().height(), EditRowCount->sizeHint().height()});
    int x = Margin;
    // Centres a label within the row's height and moves x on, so the next control follows it.
    const auto label = [&](QLabel* l) {
        l->adjustSize();
        l->move(x, top + (height - l->height()) / 2);
        x += l->width() + 6;
    };
    label(LabelMagNo);
    ComboBoxMagNo->setGeometry(x, top, std::max(60, ComboBoxMagNo->sizeHint().width()), height);
    x = ComboBoxMagNo->geometry().right() + 1 + 20;
    // Two digits and the field's margins.
    const int editWidth = std::max(36, EditRowCount->fontMetrics().horizontalAdvance(U("00")) + 16);
    for (auto [l, edit, upDown] : {std::tuple{LabelRowCount, EditRowCount, UpDownRowCount},
                                   std::tuple{LabelColCount, EditColCount, UpDownColCount}}) {
        label(l);
        edit->setGeometry(x, top, editWidth, height);
        upDown->setGeometry(x + editWidth, top, upDown->sizeHint().width(), height);
        x = upDown->geometry().right() + 1 + 20;
    }
    return top + height;
}

// Slots move to other pages when the grid changes, so the view goes back to the first page. The
// tabs are hidden meanwhile, so the steps in between are not seen. Modified stays as it is,
// because the strip has not changed.
void TFormLightTable::EditRowColCountChange()
{
    PageControlSlideSets->hide();
    Pages.Rows = EditRowCount->Value();
    Pages.Cols = EditColCount->Value();
    UpdatePageCount();
    LayoutAndPaint(true, true, true);
    PageControlSlideSets->show();
    CentreOnMonitor();
}

// Must run after every change of Modified or of the strip's length. Adding all slides is offered
// for an empty strip only, removing all for one that has entries.
void TFormLightTable::UpdateButtons()
{
    ButtonAccept->setEnabled(Modified);
    ButtonDiscard->setEnabled(Modified);
    ButtonAddAllSlides->setEnabled(Strip.Count() == 0);
    ButtonRemoveAllSlides->setEnabled(Strip.Count() > 0);
}

// ==== pointer, highlights, enlarged picture =================================================

void TFormLightTable::ShowEnlarged(int slot)
{
    // A negative slot clears the picture and both labels. Forgetting the shown slot and position
    // makes the next move over a slide load its picture again.
    if (slot < 0) {
        ImageEnlarged->clear();
        LabelPicture_1->clear();
        LabelPicture_2->clear();
        shownSlot_ = shownStripPos_ = -1;
        return;
    }
    const TSlidePos pos(MagNo, slot + 1);
    TShowTables& t = Tables();
    // This reads the picture at full size, which is too slow for every mouse move. The move
    // handlers therefore call it only when the slide under the pointer has changed.
    const QImage picture = t.HasPicture(pos) ? t.GetSlideJPEGImage(TShowTables::jsFullSize, pos) : QImage();
    if (picture.isNull())
        ImageEnlarged->clear();
    else
        ImageEnlarged->setPixmap(QPixmap::fromImage(picture.scaled(360, 360, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    LabelPicture_1->setText(U("Magazin: ") + QString::number(MagNo) + U(", ") + U("Dia: ") + QString::number(slot + 1));
    LabelPicture_2->setText(t.GetSlideComment(MagNo, slot + 1));
}

// The current slot may have been set from the strip and lie on another page, so its page is
// brought to the front first. All pages are repainted, because the old frame may have been on any
// of them.
void TFormLightTable::HighlightSlot()
{
    if (CurrentSlot >= 0 && CurrentSlot < Pages.SlotCount) {
        const int page = Pages.PageOf(CurrentSlot);
        if (page < Pages.PageCount())
            SetActivePage(page);
    }
    for (QWidget* page : PaintBoxSlideSet)
        page->update();
}

void TFormLightTable::HighlightStripPos() { PaintBoxTimeline->update(); }

// Makes the slot under the pointer the current one, or, when called for the comment window, the
// slot that window shows; LastPointer then keeps its value. The picture, the frame and, if
// synchronised, the strip follow it.
void TFormLightTable::ScrollBoxSlideSetMouseMove(QPoint p, bool fromComment)
{
    if (fromComment && comment_) {
        CurrentSlot = comment_->SlotIndex;
    } else {
        LastPointer = p;
        CurrentSlot = SlotIndexAt(p);
    }
    if (CheckBoxShowEnlargedPicture->isChecked() && CurrentSlot >= 0 && CurrentSlot != shownSlot_) {
        ShowEnlarged(CurrentSlot);
        shownSlot_ = CurrentSlot;
        // Only one of the two marks is valid at a time. Clearing the strip's mark makes the
        // picture load again when the pointer returns to the same strip entry.
        shownStripPos_ = -1;
    }
    HighlightSlot();
    if (CheckBoxSynchronize->isChecked()) {
        // A slot can be in the strip more than once; the first place is marked, and a slot without
        // an entry removes the mark.
        StripSourcePos = CurrentSlot >= 0 ? Strip.FirstPosOf(CurrentSlot) : -1;
        HighlightStripPos();
    }
}

// The counterpart for the strip: position first, then its slot. Behind the last entry there is no
// slot, so the picture stays, and with synchronising on the page's frame disappears.
void TFormLightTable::PaintBoxTimelineMouseMove(QPoint p)
{
    LastPointer = p;
    StripSourcePos = StripIndexAt(p.x());
    const int slot = Strip.SlotAt(StripSourcePos);
    if (CheckBoxShowEnlargedPicture->isChecked() && slot >= 0 && StripSourcePos != shownStripPos_) {
        ShowEnlarged(slot);
        shownStripPos_ = StripSourcePos;
        shownSlot_ = -1;
    }
    HighlightStripPos();
    if (CheckBoxSynchronize->isChecked()) {
        CurrentSlot = slot;
        HighlightSlot();
    }
}

// Reached when the pointer is over the window's own background. Setting PointerArea to paNone
// gives the keys and the wheel back to the controls.
void TFormLightTable::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    PointerArea = paNone;
    ShowEnlarged(-1);
    CurrentSlot = StripSourcePos = -1;
    HighlightSlot();
    HighlightStripPos();
}

// ==== drag and drop =========================================================================

void TFormLightTable::StartDrag(QWidget* source, TDragSource kind)
{
    // Must be set before exec, because the drop targets ask for it and not for the data in the
    // drag.
    DragSource = kind;
    auto* drag = new QDrag(source);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(DragMime), QByteArray::number(int(kind)));
    drag->setMimeData(mime);
    const int slot = kind == dsPage ? CurrentSlot : Strip.SlotAt(StripSourcePos);
    // A slot of -1 becomes a huge size_t and fails the test, so the drag then goes without an
    // image.
    if (size_t(slot) < SlotThumbnails.size())
        drag->setPixmap(QPixmap::fromImage(SlotThumbnails[size_t(slot)].scaled(50, 50)));
    // Waits here until the button is released or the drag is cancelled; the drop handlers run
    // meanwhile. The lines below therefore clean up after both endings and must not come earlier.
    drag->exec(Qt::MoveAction);
    autoScroll_->stop();
    DragSource = dsNone;
    InsertIndex = -1;
    PaintBoxTimeline->update();
}

// The one rule for drops on the strip, asked on every move, on the drop and again in DropOnStrip.
// A page's slot may go into any gap, even if the strip already contains it; an entry of the strip
// has to pass CanMove.
bool TFormLightTable::AcceptStripDrop(int gap) const
{
    switch (DragSource) {
    case dsPage:
        return CurrentSlot >= 0 && CurrentSlot < Pages.SlotCount;
    case dsStrip:
        return Strip.CanMove(StripSourcePos, gap);
    default:
        return false;
    }
}

bool TFormLightTable::AcceptWasteDrop() const
{
    return DragSource == dsStrip && StripSourcePos >= 0 && StripSourcePos < Strip.Count();
}

void TFormLightTable::DropOnStrip(int gap)
{
    if (!AcceptStripDrop(gap))
        return;
    if (DragSource == dsPage)
        Strip.Insert(gap, CurrentSlot);
    else
        Strip.Move(StripSourcePos, gap);
    // StripChanged scrolls towards this index, so the changed place stays near the visible part.
    InsertIndex = gap;
    StripChanged();
}

void TFormLightTable::DropOnWaste()
{
    if (!AcceptWasteDrop())
        return;
    Strip.Remove(StripSourcePos);
    StripChanged();
}

// Scrolls the strip by one pixel if x is within 100 pixels of an edge, and returns the
// milliseconds to wait before the next step. Nearer to the edge is faster: 50 pixels from it gives
// 5, 20 pixels gives 2. The result is -1 if the strip fits, the pointer is not in a zone or the
// bar is at its end.
int TFormLightTable::AutoScrollStep(int x)
{
    QScrollBar* bar = ScrollBoxTimeline->horizontalScrollBar();
    const int width = ScrollBoxTimeline->viewport()->width();
    if (PaintBoxTimeline->width() <= width || x < 0)
        return -1;
    if (x > 0 && x < 100 && bar->value() > bar->minimum()) {
        bar->setValue(bar->value() - 1);
        return int(x * 0.1);
    }
    if (x > width - 100 && x < width && bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + 1);
        return int((width - x) * 0.1);
    }
    return -1;
}

// The common last step of every change to the strip. The layout comes first, as the bar's range
// depends on the new width. It always sets Modified, so a caller that wants it cleared has to do
// so afterwards.
void TFormLightTable::StripChanged()
{
    LayoutAndPaint(true, true, false);
    update();
    if (Strip.Count() > 0) {
        QScrollBar* bar = ScrollBoxTimeline->horizontalScrollBar();
        // Scrolls in proportion to the changed place: gap 5 of 20 entries with a maximum of 1000
        // gives 250. The test above keeps an empty strip from dividing by zero.
        bar->setValue(int(double(std::max(InsertIndex, 0)) / Strip.Count() * bar->maximum()));
    }
    CentreOnMonitor();
    Modified = true;
    UpdateButtons();
    // The entries have moved under a pointer that stands still, so the position below it has to be
    // worked out again.
    PaintBoxTimelineMouseMove(LastPointer);
}

void TFormLightTable::ButtonAddAllSlidesClick()
{
    Strip.AddAll(Pages.SlotCount);
    // The last position makes StripChanged scroll close to the end of the strip.
    InsertIndex = Strip.Count() - 1;
    StripChanged();
}

void TFormLightTable::ButtonRemoveAllSlidesClick()
{
    Strip.Entries.clear();
    InsertIndex = 0;
    StripChanged();
}

// ==== format, comment, magazine =============================================================

void TFormLightTable::PopupMenuPopup()
{
    // Off any slot this is -1, which counts as not occupied, so every item of the menu is
    // disabled.
    CurrentSlot = SlotIndexAt(LastPointer);
    CurrentSlidePos = TSlidePos(MagNo, CurrentSlot + 1);
    const bool occupied = OccupiedSlot(CurrentSlot);
    const bool picture = occupied && Tables().HasPicture(CurrentSlidePos);
    const TSlideFormat format = occupied ? Tables().GetSlideFormat(CurrentSlidePos) : 0;
    const QAction* items[3] = {MenuItemLandscape, MenuItemPortrait, MenuItemQuadratic};
    for (int f = 0; f < 3; ++f) {
        QAction* item = const_cast<QAction*>(items[f]);
        // The format can be chosen for an occupied slide without a picture only; the keys 1 to 3
        // follow the same rule.
        item->setEnabled(occupied && !picture);
        item->setChecked(occupied && f == format);
    }
    MenuItemComment->setEnabled(occupied);
}

void TFormLightTable::MenuItemSlideFormatClick(TSlideFormat format)
{
    // Both the menu and the keys 1 to 3 come here, so the slot is found from the pointer and
    // tested again rather than taken from the menu.
    const int slot = SlotIndexAt(LastPointer);
    if (!OccupiedSlot(slot))
        return;
    TShowTables& t = Tables();
    const TSlidePos pos(MagNo, slot + 1);
    if (t.GetSlideFormat(pos) != format) {
        (format == 0 ? MenuItemLandscape : format == 1 ? MenuItemPortrait : MenuItemQuadratic)->setChecked(true);
        // The edit below goes to the table's current record, so the magazine and then the slide
        // must be made current first.
        t.GotoMagazine(MagNo, true, false);
        t.GotoSlide(true, false, pos);
        // Written through the slot grid's table, so that the format rule runs.
        TSQLMemTable& slots = t.TableSlide;
        // An edit that is already under way is continued instead of being started twice, and Post
        // is called only if there is something open.
        if (slots.State() == dsBrowse)
            slots.Edit();
        slots.FieldByName(QStringLiteral("SlideFormat")).SetValue(QString::number(format));
        if (slots.State() != dsBrowse)
            slots.Post();
        // The thumbnail and the stored format are renewed after the table has the new value,
        // because they are read from there.
        RebuildSlideThumbnail(slot);
        RefreshStripThumbnails(slot);
        Modified = true;
        UpdateButtons();
    }
    activateWindow();
}

void TFormLightTable::MenuItemCommentClick()
{
    CurrentSlot = SlotIndexAt(LastPointer);
    // The keys reach this without the menu having disabled anything, so the slot is tested here as
    // well.
    if (!OccupiedSlot(CurrentSlot))
        return;
    CurrentSlidePos = TSlidePos(MagNo, CurrentSlot + 1);
    FormLightTableComment()->exec();
}

// Changes the magazine by closing and showing the window again, so that unsaved changes are asked
// about and FormShow loads the new one. If the user cancels, the window is still visible and the
// list goes back to the old number.
void TFormLightTable::ComboBoxMagNoChange(int index)
{
    const int magNo = index + 1;
    if (magNo == MagNo)
        return;
    close();
    if (isVisible()) {
        ComboBoxMagNo->setCurrentIndex(MagNo - 1);
        return;
    }
    // Must come before show(), because FormShow takes the magazine from the tables' current one.
    Tables().GotoMagazine(magNo, true, false);
    show();
}

// ==== apply and discard =====================================================================

void TFormLightTable::ButtonAcceptClick()
{
    // Writes the strip's order to the show and reports the outcome in a balloon at the strip's
    // upper edge. closeEvent uses the same method when the user answers Yes.
    const TLightTableApplied applied = ApplyLightTableStrip(Window.Session->TableRules, MagNo, Strip.Entries);
    const QRect box = ScrollBoxTimeline->geometry();
    const QPoint at = mapToGlobal(QPoint(int((box.left() + box.width()) * 0.5), box.top()));
    Window.ShowBalloonTipAtPixel(blnInfo, true, 5, blnArrowTopLeft, at.y(), at.x(), LightTableAppliedText(applied), this);
    Modified = false;
    UpdateButtons();
}

void TFormLightTable::ButtonDiscardClick()
{
    Strip = TLightTableStrip::FromTimeline(Tables(), MagNo);
    InsertIndex = 0;
    StripChanged();
    // StripChanged has just set Modified, but the strip is the timeline's again. So the flag is
    // cleared after it and the buttons are set a second time.
    Modified = false;
    UpdateButtons();
}

// ==== keys and wheel ========================================================================

bool TFormLightTable::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Returning false leaves the key to the control that has the focus; true means that it has
    // been used up here.
    if (PointerArea == paNone)
        return false;
    // The keys that move the focus or answer a button are the controls' own; the window takes
    // every other key while the pointer is over a page or the strip, whether it acts on it or not.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
        key == Qt::Key_Escape)
        return false;
    if (PointerArea == paPage) {
        QScrollBar* bar = ScrollBoxSlideSet[ActivePage()]->verticalScrollBar();
        CurrentSlot = SlotIndexAt(LastPointer);
        const bool occupied = OccupiedSlot(CurrentSlot);
        const bool picture = occupied && Tables().HasPicture(TSlidePos(MagNo, CurrentSlot + 1));
        switch (key) {
        case Qt::Key_End: bar->setValue(bar->maximum()); break;
        case Qt::Key_Home: bar->setValue(0); break;
        // One row of the grid is H + 1 pixels high, so the arrows move by whole rows.
        case Qt::Key_Up: bar->setValue(bar->value() - (H + 1)); break;
        case Qt::Key_Down: bar->setValue(bar->value() + (H + 1)); break;
        case Qt::Key_1: case Qt::Key_2: case Qt::Key_3:
            // The keys 1, 2 and 3 become the formats 0, 1 and 2, in the order of the menu's items.
            if (occupied && !picture)
                MenuItemSlideFormatClick(TSlideFormat(key - Qt::Key_1));
            break;
        case Qt::Key_K:
            if (occupied)
                MenuItemCommentClick();
            break;
        case Qt::Key_Plus:
            // Only the plus of the number pad opens the comment; the one on the main keys does
            // nothing here.
            if ((modifiers & Qt::KeypadModifier) && occupied)
                MenuItemCommentClick();
            break;
        default:
            break;
        }
        // The last pointer position is the page's here: the strip's handler would read it as a
        // strip position and move the picture, the highlight and with them the page elsewhere.
        return true;
    }
    QScrollBar* bar = ScrollBoxTimeline->horizontalScrollBar();
    switch (key) {
    case Qt::Key_Backspace: {
        const int pos = StripIndexAt(LastPointer.x());
        // Takes out the entry under the pointer. If there is none, Remove reports false, and the
        // strip is neither laid out again nor marked as changed.
        if (Strip.Remove(pos)) {
            InsertIndex = pos;
            StripChanged();
        }
        break;
    }
    // Moves by five entries at a time; the bar itself stops at its ends, so no range test is
    // needed.
    case Qt::Key_PageUp: bar->setValue(bar->value() - 5 * (W + 1)); break;
    case Qt::Key_PageDown: bar->setValue(bar->value() + 5 * (W + 1)); break;
    case Qt::Key_End: bar->setValue(bar->maximum()); break;
    case Qt::Key_Home: bar->setValue(0); break;
    case Qt::Key_Left: bar->setValue(bar->value() - (W + 1)); break;
    case Qt::Key_Right: bar->setValue(bar->value() + (W + 1)); break;
    default: break;
    }
    PaintBoxTimelineMouseMove(LastPointer);
    return true;
}

// Handles keys that reach the window itself; those sent to a child pass through eventFilter first.
// A key refused there may come up to this point and is then refused again for the same reason.
void TFormLightTable::keyPressEvent(QKeyEvent* event)
{
    if (!FormKeyDown(event->key(), event->modifiers()))
        QWidget::keyPressEvent(event);
}

// Sees the events of the child widgets before they do. While the pointer is over a page or the
// strip, keys and wheel act on that area whatever has the focus, and returning true keeps the
// child from acting on them too.
bool TFormLightTable::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && PointerArea != paNone) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (FormKeyDown(key->key(), key->modifiers()))
            return true;
    }
    if (event->type() == QEvent::Wheel && PointerArea != paNone) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    // Leaving a page or the strip ends its claim on keys and wheel, even if the pointer goes
    // straight to another control and the window gets no move of its own.
    if (event->type() == QEvent::Leave &&
        (watched == PaintBoxTimeline || std::find(std::begin(PaintBoxSlideSet), std::end(PaintBoxSlideSet), watched) !=
                                            std::end(PaintBoxSlideSet)))
        PointerArea = paNone;
    return QWidget::eventFilter(watched, event);
}

void TFormLightTable::wheelEvent(QWheelEvent* event)
{
    // Turning the wheel away from the user gives a positive angle and scrolls back. Only the sign
    // counts: each event moves a page by 20 pixels and the strip, sideways, by 100.
    const int direction = event->angleDelta().y() > 0 ? -1 : 1;
    if (PointerArea == paPage) {
        QScrollBar* bar = ScrollBoxSlideSet[ActivePage()]->verticalScrollBar();
        bar->setValue(bar->value() + direction * 20);
    } else if (PointerArea == paStrip) {
        QScrollBar* bar = ScrollBoxTimeline->horizontalScrollBar();
        bar->setValue(bar->value() + direction * 100);
    }
    event->accept();
}
