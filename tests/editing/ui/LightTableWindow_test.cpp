// The light table as its user meets it: opened by its action on the current magazine, its pages
// and strip, dragging slides on and off the strip, the format keys, the comment editor, applying
// and discarding the strip and the question when it closes.

#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/TestPictures.h"
#include "common/ui/WhileModal.h"
#include "editing/ui/FormLightTable.h"
#include "editing/ui/FormLightTableComment.h"
#include "files/ShowSession.h"
#include "files/ui/DocumentActions.h"
#include "model/ui/GridEditors.h"
#include "model/ui/UndoActions.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

struct LightTableWindow : ::testing::Test {
    TCarvelin window;
    TShowTables& T() { return window.Session->ShowTables; }
    TFormLightTable& Form() { return *window.FormLightTable; }

    // Builds the show and opens the light table on magazine `magNo`.
    void Open(const QString& show, int magNo = 1)
    {
        window.PrepareShowTables();
        TShowBuilder(T()).Build(show);
        window.Session->State.SetDocumentOpen(true);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        T().GotoMagazine(magNo, true, false);
        window.GridEditors->DBGridMagazineEnter();
        window.UpdateActionStates(true);
        ASSERT_TRUE(window.Action(TActionId::LightTable)->isEnabled());
        window.Action(TActionId::LightTable)->trigger();
        ASSERT_TRUE(Form().isVisible());
    }
    void SetSlot(int m, int s, const char* field, const QVariant& v)
    {
        T().SetSlideField(QString::fromLatin1(field), true, v, TSlidePos(m, s));
    }
    // The pointer over slot k (0-based) of the active page, or over strip entry i.
    void OverSlot(int k)
    {
        QWidget* page = Form().PaintBoxSlideSet[Form().ActivePage()];
        Move(page, Form().Pages.ThumbPos(k) + QPoint(50, 50));
    }
    void OverStrip(int i) { Move(Form().PaintBoxTimeline, StripThumbPos(i) + QPoint(50, 50)); }
    static void Move(QWidget* w, QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // A drag of the given kind arriving at p of the target and dropped there; whether the
    // target took it.
    bool Drop(QWidget* target, QPoint p, TFormLightTable::TDragSource kind)
    {
        Form().DragSource = kind;
        QMimeData mime;
        mime.setData(QStringLiteral("application/x-carvelin-lighttable"), QByteArray::number(int(kind)));
        // The enter makes the target the drag's current one; the move decides the place.
        QDragEnterEvent enter(p, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(p, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        if (enter.isAccepted())
            QApplication::sendEvent(target, &move);
        const bool taken = enter.isAccepted() && move.isAccepted();
        if (taken) {
            QDropEvent drop(p, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
        }
        Form().DragSource = TFormLightTable::dsNone;
        return taken;
    }
    // Slot k dragged from the page onto gap g of the strip.
    bool DropSlot(int k, int gap)
    {
        Form().CurrentSlot = k;
        return Drop(Form().PaintBoxTimeline, QPoint((LightTableThumbSize + 1) * gap + 2, 50), TFormLightTable::dsPage);
    }
    bool MoveEntry(int from, int gap)
    {
        Form().StripSourcePos = from;
        return Drop(Form().PaintBoxTimeline, QPoint((LightTableThumbSize + 1) * gap + 2, 50), TFormLightTable::dsStrip);
    }
    bool WasteEntry(int from)
    {
        Form().StripSourcePos = from;
        return Drop(Form().ImageRemoveImage, QPoint(10, 10), TFormLightTable::dsStrip);
    }
    QStringList StepSlots()
    {
        QStringList list;
        TSQLMemTable& h = T().TableTimelineHidden;
        for (int n = 1; n <= h.RecordCount(); ++n)
            list << QStringLiteral("%1/%2").arg(T().GetMagNoOfProgNo(n)).arg(T().GetSlideNoOfProgNo(n));
        return list;
    }
    // The colour of slot k's mark on its page, as drawn.
    QColor Mark(int k)
    {
        const QImage page = Form().PaintBoxSlideSet[Form().Pages.PageOf(k)]->grab().toImage();
        const QRect box = LightTablePictureBox(Form().SlotFormat(k)).translated(Form().Pages.ThumbPos(k));
        return page.pixelColor(box.left() - 3, box.center().y());
    }
};

} // namespace

// The thumbnail writes the slot number, so it needs the window system's fonts.
TEST(LightTableThumbnail, GreyWithoutPictureAndTheBareMountWhenUnoccupied)
{
    const QImage mount = DefaultLightTableMount();
    const QImage empty = BuildLightTableThumbnail(mount, 3, false, 0, QImage());
    EXPECT_EQ(empty.size(), QSize(100, 100));
    EXPECT_EQ(empty.pixelColor(50, 50), mount.pixelColor(50, 50)) << "an unoccupied slot keeps the bare mount";
    const QImage grey = BuildLightTableThumbnail(mount, 3, true, 1, QImage());
    EXPECT_EQ(grey.pixelColor(50, 80), QColor(128, 128, 128));
    EXPECT_EQ(grey.pixelColor(22, 50), LightTableMarkColour(false)) << "the 5-pixel frame";
    QImage red(360, 240, QImage::Format_RGB888);
    red.fill(Qt::red);
    const QImage pictured = BuildLightTableThumbnail(mount, 3, true, 0, red);
    EXPECT_EQ(pictured.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(pictured.pixelColor(0, 0), mount.pixelColor(0, 0));
}

TEST_F(LightTableWindow, PagesCaptionAndSettings)
{
    ScriptedDialogs none;
    window.DefaultValues.LightTableRowCount = 4;
    window.DefaultValues.LightTableColCount = 4;
    window.DefaultValues.LightTableSynchronize = false;
    Open("mags: 6 0; steps: 1/3 2/1 1/2");
    T().SetMagazineField(1, "MagComment", false, QString(60, QLatin1Char('c')));
    Form().close();
    Form().LightTableExecute();
    EXPECT_FALSE(Form().isModal());
    EXPECT_EQ(Form().windowTitle(), "Leuchtpult - Magazin 1: " + QString(47, QLatin1Char('c')) + "..., Dia-Set 1");
    // 100 slots at 4 x 4: seven pages, the last with four slots.
    QTabWidget* tabs = Form().PageControlSlideSets;
    for (int page = 0; page < LightTableMaxPages; ++page)
        EXPECT_TRUE(tabs->isTabVisible(page)) << page;
    EXPECT_EQ(Form().Pages.SlotsOnPage(6), 4);
    EXPECT_EQ(Form().Strip.Entries, (std::vector<int>{2, 1}));
    EXPECT_EQ(Form().LabelTimeline->text(), "Timeline: 2 Dias");
    EXPECT_FALSE(Form().ButtonAccept->isEnabled());
    EXPECT_FALSE(Form().ButtonAddAllSlides->isEnabled());
    EXPECT_TRUE(Form().ButtonRemoveAllSlides->isEnabled());
    // A page change shows the whole comment without the set number.
    tabs->setCurrentIndex(2);
    EXPECT_EQ(Form().windowTitle(), "Leuchtpult - Magazin 1: " + QString(60, QLatin1Char('c')));

    // Six rows: four visible, the rest scrolls; 5 x 5 gives four pages.
    Form().EditRowCount->SetValue(6);
    Form().EditColCount->SetValue(5);
    Form().EditRowColCountChange();
    EXPECT_EQ(Form().Pages.PageCount(), 4);
    EXPECT_FALSE(tabs->isTabVisible(4));
    EXPECT_EQ(Form().ScrollBoxSlideSet[0]->viewport()->height(), 4 * 101 + 3);
    EXPECT_EQ(Form().PaintBoxSlideSet[0]->height(), 6 * 101 + 3);
    EXPECT_GT(Form().ScrollBoxSlideSet[0]->verticalScrollBar()->maximum(), 0);

    // Closing without changes asks nothing and writes the four settings back.
    Form().CheckBoxShowEnlargedPicture->setChecked(false);
    Form().CheckBoxSynchronize->setChecked(true);
    Form().close();
    EXPECT_FALSE(Form().isVisible());
    EXPECT_EQ(window.DefaultValues.LightTableRowCount, 6);
    EXPECT_EQ(window.DefaultValues.LightTableColCount, 5);
    EXPECT_FALSE(window.DefaultValues.LightTableShowEnlargedPicture);
    EXPECT_TRUE(window.DefaultValues.LightTableSynchronize);
    EXPECT_TRUE(none.Shown().empty());
}

TEST_F(LightTableWindow, DragRulesAndMarks)
{
    ScriptedDialogs none;
    Open("mags: 0; empty: 1/9; steps: 1/1 1/2 1/3");
    EXPECT_EQ(Form().Strip.Entries, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(MoveEntry(0, 0)) << "its own gap";
    EXPECT_FALSE(MoveEntry(0, 1)) << "the gap after it";
    EXPECT_FALSE(Form().Modified);
    EXPECT_TRUE(MoveEntry(0, 2)) << "two gaps on";
    EXPECT_EQ(Form().Strip.Entries, (std::vector<int>{1, 0, 2}));
    EXPECT_TRUE(Form().Modified);
    EXPECT_TRUE(Form().ButtonAccept->isEnabled());

    // The same slot twice: its mark stays green while one entry remains.
    EXPECT_TRUE(DropSlot(4, 3));
    EXPECT_TRUE(DropSlot(4, 0));
    EXPECT_EQ(Form().Strip.Entries, (std::vector<int>{4, 1, 0, 2, 4}));
    EXPECT_TRUE(WasteEntry(0));
    EXPECT_EQ(Mark(4), QColor(0, 128, 0));
    EXPECT_TRUE(WasteEntry(3));
    EXPECT_EQ(Form().Strip.Entries, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(Mark(4), LightTableMarkColour(false));
    EXPECT_EQ(Mark(0), QColor(0, 128, 0));
    // A page's slot is refused by the waste image; an entry beyond the strip too.
    Form().CurrentSlot = 1;
    EXPECT_FALSE(Drop(Form().ImageRemoveImage, QPoint(10, 10), TFormLightTable::dsPage));
    EXPECT_FALSE(WasteEntry(7));

    // "Alle hinz&ufügen" puts every slot on the strip, the unoccupied one too.
    Form().ButtonRemoveAllSlides->click();
    EXPECT_EQ(Form().Strip.Count(), 0);
    EXPECT_TRUE(Form().ButtonAddAllSlides->isEnabled());
    Form().ButtonAddAllSlides->click();
    EXPECT_EQ(Form().Strip.Count(), 36);
    EXPECT_EQ(Form().Strip.SlotAt(8), 8);
    EXPECT_EQ(Form().LabelTimeline->text(), "Timeline: 36 Dias");
}

TEST_F(LightTableWindow, FormatKeysAndBackspace)
{
    ScriptedDialogs none;
    Open("mags: 0; empty: 1/3; steps: 1/1 1/2");
    SetSlot(1, 2, "Picture", JpegBytes(360, 240, Qt::red));
    Form().close();
    Form().LightTableExecute();

    struct TCase {
        int Slot;            // 0-based
        Qt::Key Key;
        int FormatAfter;
    };
    const TCase cases[] = {
        {0, Qt::Key_2, 1},   // occupied, no picture: portrait at once
        {0, Qt::Key_3, 2},
        {1, Qt::Key_2, 0},   // with a picture: its format follows the picture
        {2, Qt::Key_2, 0},   // unoccupied
    };
    for (const TCase& c : cases) {
        OverSlot(c.Slot);
        QTest::keyClick(&Form(), c.Key);
        EXPECT_EQ(int(T().GetSlideFormat(TSlidePos(1, c.Slot + 1))), c.FormatAfter) << c.Slot;
        EXPECT_EQ(int(Form().SlotFormat(c.Slot)), c.FormatAfter) << c.Slot << ": the thumbnail follows";
    }
    // The rule ran: the slot's step took the format too.
    EXPECT_EQ(T().GetSlideFormatOfProgNo(1), 2);
    EXPECT_TRUE(Form().Modified);

    OverStrip(0);
    QTest::keyClick(&Form(), Qt::Key_Backspace);
    EXPECT_EQ(Form().Strip.Entries, (std::vector<int>{1}));
    EXPECT_TRUE(none.Shown().empty());
}

// With the pointer over a page or the strip the window takes every key, those it does not act on
// too (Tab still moves the focus); elsewhere the focused control has its keys. A key over a page
// leaves the page, the highlight and the enlarged slot with the slot under the pointer.
TEST_F(LightTableWindow, KeysOverAPageOrTheStripGoNoFurther)
{
    ScriptedDialogs none;
    Open("mags: 0; steps: 1/1 1/2 1/3 1/4 1/5");
    TFormLightTable& f = Form();
    ASSERT_GE(f.Pages.PageCount(), 2);
    f.CheckBoxSynchronize->setChecked(true);
    f.CheckBoxShowEnlargedPicture->setChecked(true);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QPushButton* removeAll = f.ButtonRemoveAllSlides;
    ASSERT_TRUE(removeAll->isEnabled());

    // Over the second page, on slot 28 (a column whose strip entry is slot 3 of the first page).
    f.SetActivePage(1);
    const int slot = f.Pages.SlotsPerPage() + 2;
    OverSlot(slot);
    ASSERT_EQ(f.CurrentSlot, slot);
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_A, Qt::Key_Down}) {
        removeAll->setFocus();
        QTest::keyClick(removeAll, key);
        EXPECT_EQ(f.Strip.Count(), 5) << "the focused button took key " << key;
        EXPECT_EQ(f.ActivePage(), 1) << key;
        EXPECT_EQ(f.CurrentSlot, slot) << key;
        EXPECT_EQ(f.StripSourcePos, -1) << key << ": the slot is not on the strip";
    }
    QTest::keyClick(removeAll, Qt::Key_Tab);
    EXPECT_NE(f.focusWidget(), removeAll) << "Tab moves the focus on";

    // Over the strip the same.
    OverStrip(1);
    removeAll->setFocus();
    QTest::keyClick(removeAll, Qt::Key_Space);
    EXPECT_EQ(f.Strip.Count(), 5);
    EXPECT_EQ(f.StripSourcePos, 1);

    // The pointer over the window itself: the keys are the focused control's.
    Move(&f, QPoint(2, 2));
    ASSERT_EQ(f.PointerArea, TFormLightTable::paNone);
    QTest::keyClick(removeAll, Qt::Key_Space);
    EXPECT_EQ(f.Strip.Count(), 0);
    EXPECT_TRUE(none.Shown().empty());
}

TEST_F(LightTableWindow, CommentEditor)
{
    ScriptedDialogs dialogs;
    Open("mags: 0 0; steps: 1/1");
    T().SetSlideField("SlideComment", true, "Letzter", TSlidePos(1, 36));
    T().SetSlideField("SlideComment", true, "AB", TSlidePos(2, 1));
    Form().ComboBoxMagNoChange(1);   // magazine 2
    ASSERT_EQ(Form().MagNo, 2);
    TFormLightTableComment* editor = Form().FormLightTableComment();

    // On slot 1 of magazine 2: adopting takes magazine 1's last slot; Æ goes between two letters.
    OverSlot(0);
    WhileModal([&] {
        EXPECT_TRUE(editor->ButtonAdoptPreviousComment->isEnabled());
        EXPECT_FALSE(editor->ButtonPrevSlide->isEnabled());
        EXPECT_EQ(editor->EditComment->text(), "AB");
        editor->EditComment->setCursorPosition(1);
        editor->ShowSymbolTable(true);
        editor->InsertSymbol(0, 0);   // the label column
        EXPECT_EQ(editor->EditComment->text(), "AB");
        editor->InsertSymbol(0, 6);
        EXPECT_EQ(editor->EditComment->text(), QString::fromUtf8("AÆB"));
        EXPECT_EQ(editor->EditComment->cursorPosition(), 2);
        EXPECT_FALSE(editor->TableShown);
        editor->ButtonAdoptPreviousCommentClick();
        EXPECT_EQ(editor->EditComment->text(), "Letzter");
        // Esc closes the table first, then the window without storing.
        editor->ShowSymbolTable(true);
        QTest::keyClick(editor->SymbolTable, Qt::Key_Escape);
        EXPECT_FALSE(editor->TableShown);
        EXPECT_TRUE(editor->isVisible());
        QTest::keyClick(editor->EditComment, Qt::Key_Escape);
    });
    QTest::keyClick(&Form(), Qt::Key_K);
    EXPECT_EQ(T().GetSlideComment(2, 1), "AB");
    EXPECT_FALSE(Form().Modified);

    // ">>" with a changed comment stores it, marks the light table and moves its highlight.
    Form().EditRowCount->SetValue(4);
    Form().EditColCount->SetValue(4);
    Form().EditRowColCountChange();
    OverSlot(14);
    WhileModal([&] {
        editor->EditComment->setText("Neu");
        editor->EditComment->setModified(true);
        editor->ButtonNextSlideClick();
        EXPECT_EQ(T().GetSlideComment(2, 15), "Neu");
        EXPECT_EQ(editor->Slot.SlideNo, 16);
        EXPECT_EQ(Form().CurrentSlot, 15);
        editor->ButtonNextSlideClick();   // unchanged: nothing stored, next page
        EXPECT_EQ(Form().CurrentSlot, 16);
        EXPECT_EQ(Form().ActivePage(), 1);
        editor->ButtonCancel->click();
    });
    QTest::keyClick(&Form(), Qt::Key_K);
    EXPECT_TRUE(Form().Modified);
    EXPECT_TRUE(Form().ButtonAccept->isEnabled());

    // Slot 1 of magazine 1 has no slot before it.
    Form().Modified = false;
    Form().ComboBoxMagNoChange(0);
    OverSlot(0);
    WhileModal([&] {
        EXPECT_FALSE(editor->ButtonAdoptPreviousComment->isEnabled());
        editor->ButtonCancel->click();
    });
    Form().MenuItemCommentClick();
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(LightTableWindow, ApplyDiscardAndTheCloseQuestion)
{
    ScriptedDialogs dialogs;
    Open("mags: 0 0 0; steps: 1/1 1/2 3/1 3/2", 2);
    EXPECT_TRUE(window.GridEditors->LightTableVisible());
    // Discard right after opening changes nothing.
    Form().ButtonDiscardClick();
    EXPECT_TRUE(Form().Strip.Entries.empty());
    EXPECT_FALSE(Form().Modified);

    // Cancel keeps the window and the strip.
    EXPECT_TRUE(DropSlot(4, 0));
    EXPECT_TRUE(DropSlot(5, 1));
    dialogs.Answer(mrCancel, QString::fromUtf8("Sollen die Änderungen übernommen werden?"));
    Form().close();
    EXPECT_TRUE(Form().isVisible());
    EXPECT_EQ(Form().Strip.Entries, (std::vector<int>{4, 5}));
    // No discards: the timeline is as it was.
    dialogs.Answer(mrNo);
    Form().close();
    EXPECT_FALSE(Form().isVisible());
    EXPECT_EQ(StepSlots(), (QStringList{"1/1", "1/2", "3/1", "3/2"}));

    // Yes applies: before magazine 3, silently but for the light table's own balloon.
    Form().LightTableExecute();
    EXPECT_TRUE(DropSlot(4, 0));
    EXPECT_TRUE(DropSlot(5, 1));
    dialogs.Answer(mrYes);
    Form().close();
    EXPECT_EQ(StepSlots(), (QStringList{"1/1", "1/2", "2/5", "2/6", "3/1", "3/2"}));
    EXPECT_EQ(dialogs.Shown().size(), 3u) << "no question of the delete or the adds";

    // "&Übernehmen" with an empty strip removes the magazine's steps.
    Form().LightTableExecute();
    EXPECT_EQ(Form().Strip.Entries, (std::vector<int>{4, 5}));
    Form().ButtonRemoveAllSlides->click();
    Form().ButtonAccept->click();
    EXPECT_EQ(StepSlots(), (QStringList{"1/1", "1/2", "3/1", "3/2"}));
    EXPECT_FALSE(Form().Modified);
    EXPECT_FALSE(Form().ButtonAccept->isEnabled());

    // Closing the show closes the window, even after a Cancel.
    EXPECT_TRUE(DropSlot(0, 0));
    dialogs.Answer(mrCancel);
    window.DocumentActions->CloseShowWindows();
    EXPECT_FALSE(Form().isVisible());
    EXPECT_FALSE(window.GridEditors->LightTableVisible());
    EXPECT_EQ(StepSlots(), (QStringList{"1/1", "1/2", "3/1", "3/2"}));
}

// Where the screen has room a page shows all its rows: 5 x 5 needs no scrolling on a screen
// 1080 pixels high. Rows beyond the screen's height scroll, and the window stays on it.
TEST_F(LightTableWindow, RowsShowWholeWhereTheScreenHasRoom)
{
    ScriptedDialogs none;
    window.WorkAreaSource = [] { return QRect(0, 0, 1920, 1080); };
    window.DefaultValues.LightTableRowCount = 5;
    window.DefaultValues.LightTableColCount = 5;
    Open("mags: 0; steps: 1/1");
    QScrollArea* page = Form().ScrollBoxSlideSet[0];
    EXPECT_EQ(Form().Pages.ShownRows(), 5);
    EXPECT_EQ(page->viewport()->height(), 5 * 101 + 3);
    EXPECT_EQ(page->verticalScrollBar()->maximum(), 0);
    EXPECT_LE(Form().frameGeometry().height(), 1080);

    Form().EditRowCount->SetValue(10);
    Form().EditRowColCountChange();
    EXPECT_LT(Form().Pages.ShownRows(), 10);
    EXPECT_GT(Form().Pages.ShownRows(), 5);
    EXPECT_GT(page->verticalScrollBar()->maximum(), 0);
    EXPECT_LE(Form().frameGeometry().height(), 1080);
    Form().close();
}

// After "Übernehmen", undo and redo in the main window: the strip, the marks and the buttons
// show the tables as they are after each step.
TEST_F(LightTableWindow, FollowsUndoAndRedo)
{
    ScriptedDialogs dialogs;
    window.DefaultValues.UseUndoRedo = true;
    Open("mags: 0 0; steps: 1/1 1/2 2/1");
    ASSERT_EQ(Form().Strip.Entries, (std::vector<int>{0, 1}));
    EXPECT_TRUE(DropSlot(4, 0));
    Form().ButtonAccept->click();
    ASSERT_EQ(StepSlots(), (QStringList{"1/5", "1/1", "1/2", "2/1"}));
    EXPECT_EQ(Mark(4), LightTableMarkColour(true));
    const std::vector<int> applied = Form().Strip.Entries;

    TUndoList& undo = window.Session->UndoHistory;
    ASSERT_GT(undo.UndoPosition, 0);
    while (undo.UndoPosition > 0) {
        window.UndoActions->EditUndoExecute(nullptr);
        // Each step: the strip is the timeline's, nothing waits to be taken.
        EXPECT_EQ(Form().Strip.Entries, TLightTableStrip::FromTimeline(T(), 1).Entries);
        EXPECT_FALSE(Form().Modified);
        EXPECT_FALSE(Form().ButtonAccept->isEnabled());
        EXPECT_FALSE(Form().ButtonDiscard->isEnabled());
    }
    EXPECT_EQ(StepSlots(), (QStringList{"1/1", "1/2", "2/1"}));
    EXPECT_EQ(Form().Strip.Entries, (std::vector<int>{0, 1}));
    EXPECT_EQ(Mark(4), LightTableMarkColour(false));
    EXPECT_EQ(Form().LabelTimeline->text(), "Timeline: 2 Dias");

    while (undo.UndoPosition < undo.UndoCount)
        window.UndoActions->EditRedoExecute(nullptr);
    EXPECT_EQ(Form().Strip.Entries, applied);
    EXPECT_EQ(Mark(4), LightTableMarkColour(true));

    // A strip the user is editing stays his through an undo.
    EXPECT_TRUE(DropSlot(6, 0));
    const std::vector<int> edited = Form().Strip.Entries;
    window.UndoActions->EditUndoExecute(nullptr);
    EXPECT_EQ(Form().Strip.Entries, edited);
    EXPECT_TRUE(Form().ButtonAccept->isEnabled());
    dialogs.Answer(mrNo);
    Form().close();
}
