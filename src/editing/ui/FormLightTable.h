#pragma once
// TFormLightTable: "Leuchtpult", the light table of one magazine. Its slots lie as thumbnails
// on up to seven pages; below them lies its own strip, the order in which the magazine's slides
// are to be shown. Slides are dragged from the pages onto the strip, moved on it and dropped on
// the waste image; a slot's format and comment are edited from the pages (pop-up menu, keys 1,
// 2, 3 and K). "&Übernehmen" replaces the magazine's program steps by the strip, "&Verwerfen"
// rebuilds the strip from the timeline; closing with unapplied changes asks which. The
// window-free parts are editing/LightTable.h. Made once with the main window, non-modal,
// opened by the action "Leuchtp&ult".

#include "editing/LightTable.h"
#include "model/ShowTables.h"

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class TCarvelin;
class TEditInteger;
class TFormLightTableComment;
class TUpDown;
class TVelComboBox;
class TLightTablePage;
class TLightTableStripView;
class TLightTableWaste;

class TFormLightTable : public QWidget {
    Q_OBJECT
public:
    explicit TFormLightTable(TCarvelin& window);
    ~TFormLightTable() override;

    TCarvelin& Window;

    // Drag sources.
    enum TDragSource { dsNone = 0, dsPage = 1, dsStrip = 2, dsWaste = 3 };

    // ---- state ----
    int MagNo = 0;
    TLightTablePages Pages;
    TLightTableStrip Strip;
    // One thumbnail per slot; the strip draws the thumbnails of its slots.
    std::vector<QImage> SlotThumbnails;
    QImage Mount;
    int CurrentSlot = -1;           // under the pointer or being dragged
    TSlidePos CurrentSlidePos;      // read by the comment editor
    int StripSourcePos = -1;        // the strip entry under the pointer or being dragged
    int InsertIndex = -1;           // the gap the insertion marker shows while dragging
    TDragSource DragSource = dsNone;
    QPoint LastPointer;             // in the page or strip that reported it
    bool Modified = false;

    // ---- controls ----
    TVelComboBox* ComboBoxMagNo;
    TEditInteger *EditRowCount, *EditColCount;
    TUpDown *UpDownRowCount, *UpDownColCount;
    QLabel *LabelMagNo, *LabelRowCount, *LabelColCount;
    QTabWidget* PageControlSlideSets;
    QScrollArea* ScrollBoxSlideSet[LightTableMaxPages];
    QWidget* PaintBoxSlideSet[LightTableMaxPages];   // the pages' paint areas
    QLabel* LabelTimeline;
    QScrollArea* ScrollBoxTimeline;
    QWidget* PaintBoxTimeline;
    QLabel* ImageRemoveImage;
    QWidget* PanelPicture;
    QLabel *ImageEnlarged, *LabelPicture_1, *LabelPicture_2;
    QCheckBox *CheckBoxShowEnlargedPicture, *CheckBoxSynchronize;
    QPushButton *ButtonAccept, *ButtonDiscard, *ButtonAddAllSlides, *ButtonRemoveAllSlides, *ButtonClose,
        *ButtonHelp;
    QMenu* PopupMenu;
    QAction *MenuItemLandscape, *MenuItemPortrait, *MenuItemQuadratic, *MenuItemComment;

    // The action "Leuchtp&ult": shows the window on the main window's current magazine.
    void LightTableExecute();
    // The comment editor (made on first use).
    TFormLightTableComment* FormLightTableComment();

    // ---- operations ----
    void BuildSlideThumbnails();
    void RebuildSlideThumbnail(int slot);
    void RefreshStripThumbnails(int slot);
    void UpdatePageCount();
    void LayoutAndPaint(bool pages, bool strip, bool reset);
    void StripChanged();
    void UpdateButtons();
    int ActivePage() const;
    void SetActivePage(int page);
    // The slot under a point of the active page.
    int SlotIndexAt(QPoint p) const { return Pages.SlotIndexAt(ActivePage(), p.x(), p.y()); }
    bool IsSlotOnStrip(int slot) const { return Strip.Contains(slot); }
    // Highlights the current slot (switching to its page) and the strip source position.
    void HighlightSlot();
    void HighlightStripPos();
    // The pointer over the active page at p; the comment editor calls it with `fromComment`,
    // which takes its slot instead.
    void ScrollBoxSlideSetMouseMove(QPoint p, bool fromComment = false);
    void PaintBoxTimelineMouseMove(QPoint p);
    // Shows a slot's picture enlarged with its labels (a cleared panel for -1).
    void ShowEnlarged(int slot);

    // Drops and drag rules.
    bool AcceptStripDrop(int gap) const;
    bool AcceptWasteDrop() const;
    void DropOnStrip(int gap);
    void DropOnWaste();
    // Scrolls the strip one pixel toward the edge the pointer is near while dragging; the
    // interval until the next step (ms), or -1 when no scrolling is due.
    int AutoScrollStep(int x);

    // The slot format (0, 1, 2) of the slot at the last pointer position, from the menu or keys.
    void MenuItemSlideFormatClick(TSlideFormat format);
    void MenuItemCommentClick();
    void PopupMenuPopup();

    void ButtonAcceptClick();
    void ButtonDiscardClick();
    void ButtonAddAllSlidesClick();
    void ButtonRemoveAllSlidesClick();
    void ComboBoxMagNoChange(int index);
    void EditRowColCountChange();

    // Closing the show closes the window: with the question, but a Cancel cannot keep it open.
    void CloseWithShow();
    // An undo or redo changed the tables: the pages show the magazine's slots as they are now,
    // an unchanged strip is the timeline's again (with the marks of the slots on it), a strip
    // the user has edited stays his.
    void TablesRestored();
    // A slot's slide format as its thumbnail shows it.
    TSlideFormat SlotFormat(int slot) const;

    // Where the pointer was last seen: over the active page, the strip or neither.
    enum TPointerArea { paNone, paPage, paStrip };
    TPointerArea PointerArea = paNone;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TLightTablePage;
    friend class TLightTableStripView;
    friend class TLightTableWaste;
    void FormShow();
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void StartDrag(QWidget* source, TDragSource kind);
    void CentreOnMonitor();
    // Fills the magazine list; MagNo stays within the magazines. The number of magazines.
    int FillMagazineList();
    // The sizes and places of LayoutAndPaint for the rows Pages.VisibleRows shows.
    void LayoutParts(bool pages, bool strip);
    // The magazine and the two counts in one row, each as large as its text needs in the
    // window's font; the row's bottom.
    int LayoutTopRow();
    void SetCaption(bool pageChange);
    QString MagComment() const;
    bool OccupiedSlot(int slot);
    void ScrollStripTo(int x);
    TShowTables& Tables() const;

    std::unique_ptr<TFormLightTableComment> comment_;
    std::vector<TSlideFormat> slotFormats_;
    QTimer* autoScroll_;
    int autoScrollX_ = -1;
    int savedDragDistance_ = -1;
    int shownSlot_ = -1, shownStripPos_ = -1;
    bool loading_ = false;
};
