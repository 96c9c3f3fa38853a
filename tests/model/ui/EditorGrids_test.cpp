#include "editing/ui/RecordDialogs.h"
#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "common/DialogScript.h"
#include "editing/ui/ProgStepActions.h"
#include "common/ShowFixture.h"
#include "common/ui/TypeText.h"
#include "files/ShowSession.h"
#include "editing/ui/SlidePictureActions.h"
#include "editing/ui/SlideShiftActions.h"
#include "files/ui/StepAudioActions.h"
#include "model/DataSetModel.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/FormGridDisplay.h"
#include "model/ui/GridEditors.h"
#include "model/ui/UndoActions.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// The main window with its editors bound to a fixture show, shown.
class EditorGrids : public ::testing::Test {
protected:
    TCarvelin window;
    TDbAltGrid* magazines = nullptr;
    TDbAltGrid* slides = nullptr;
    TDbAltGrid* timeline = nullptr;

    void Open(const QString& show)
    {
        window.PrepareShowTables();
        TShowBuilder(window.Session->ShowTables).Build(show);
        window.Session->State.SetDocumentOpen(true);
        magazines = window.GridEditors->EditorGrid(egMagazine);
        slides = window.GridEditors->EditorGrid(egSlide);
        timeline = window.GridEditors->EditorGrid(egTimeline);
        ASSERT_TRUE(magazines && slides && timeline);
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.GridEditors->UpdateGridFooters(7, true);
    }

    void Focus(TDbAltGrid* grid)
    {
        // The test platform activates every window it shows, balloons too.
        window.activateWindow();
        QCoreApplication::processEvents();
        grid->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }

    int EditableColumn(TDbAltGrid* grid, const char* field) { return grid->FindColumn(field); }
};


QColor CellColourAt(TDbAltGrid* grid, int row, int column)
{
    const QImage image = grid->viewport()->grab().toImage();
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    return image.pixelColor(r.left() + 2, r.top() + 2);
}

}  // namespace

TEST_F(EditorGrids, ColourRulesReachTheRenderedGrid)
{
    Open("mags: 0; steps: 1/1 1/2 - 1/3");
    window.Session->ShowTables.SetProgStepField(2, "Pause", true, false);
    window.Session->ShowTables.SetProgStepField(2, "Timer", true, 3.0);   // below 5.5 of type 1
    Focus(slides);  // the timeline's focused cell would be drawn by the grid alone
    timeline->viewport()->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(CellColourAt(timeline, 1, timeline->FindColumn("Timer")), QColor(Qt::red));
    EXPECT_EQ(CellColourAt(timeline, 1, timeline->FindColumn("ProgNo")), QColor(Qt::yellow));
    EXPECT_EQ(CellColourAt(timeline, 2, timeline->FindColumn("Dissolve")), QColor(Qt::cyan));
}

TEST_F(EditorGrids, ShortcutsFollowTheFocusedGrid)
{
    Open("mags: 0; steps: 1/1 1/2");
    QAction* timelineAll = window.Action(TActionId::TimelineSelectAll);
    QAction* slideAll = window.Action(TActionId::SlideSelectAll);
    ASSERT_TRUE(timelineAll && slideAll);
    Focus(timeline);
    EXPECT_TRUE(window.GridEditors->TimelineEditorActive);
    EXPECT_EQ(timelineAll->shortcut(), QKeySequence("Ctrl+A"));
    EXPECT_TRUE(slideAll->shortcut().isEmpty());
    // The plus and minus keys by the characters they carry.
    EXPECT_EQ(window.Action(TActionId::TimelineShowAllColumns)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    EXPECT_EQ(window.Action(TActionId::TimelineHideAllColumns)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    EXPECT_EQ(window.Action(TActionId::TimelineDeleteAllProgSteps)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    Focus(slides);
    EXPECT_TRUE(window.GridEditors->SlideEditorActive);
    EXPECT_FALSE(window.GridEditors->TimelineEditorActive);
    EXPECT_EQ(slideAll->shortcut(), QKeySequence("Ctrl+A"));
    EXPECT_TRUE(timelineAll->shortcut().isEmpty());
    EXPECT_EQ(window.Action(TActionId::SlideInsertToTimeline)->shortcut(), QKeySequence(Qt::Key_Insert));
}

TEST_F(EditorGrids, TabNeverAppendsAStepAndInsertInsertsNothing)
{
    Open("mags: 0; steps: 1/1 1/2 1/3");
    Focus(timeline);
    TSQLMemTable& steps = window.Session->ShowTables.TableTimeline;
    const int lastColumn = timeline->FindColumn("AudioSyncPoint_1");
    timeline->setCurrentIndex(timeline->model()->index(2, lastColumn));
    QTest::keyClick(timeline, Qt::Key_Tab);
    QTest::keyClick(timeline, Qt::Key_Tab);
    QTest::keyClick(timeline, Qt::Key_Insert);
    QCoreApplication::processEvents();
    EXPECT_EQ(steps.RecordCount(), 3);
    EXPECT_EQ(steps.RecNo(), 3);
    EXPECT_EQ(steps.State(), dsBrowse);
}

TEST_F(EditorGrids, TabInTheLastMagazineRowAsks)
{
    Open("mags: 0 0; steps: 1/1");
    Focus(magazines);
    magazines->setCurrentIndex(magazines->model()->index(1, magazines->FindColumn("QuadraticCount")));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrNo, QString::fromUtf8("Neues Magazin anfügen?"));
    QTest::keyClick(magazines, Qt::Key_Tab);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(window.Session->ShowTables.TableMagazine.RecordCount(), 2);
    EXPECT_EQ(magazines->currentIndex().row(), 1);
}

TEST_F(EditorGrids, TypedValueGoesThroughTheFieldRangeAndRulesIntoOneUndoStep)
{
    Open("mags: 0; steps: 1/1 1/2");
    Focus(timeline);
    const QModelIndex cell = timeline->model()->index(1, timeline->FindColumn("Brightness"));
    timeline->setCurrentIndex(cell);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QString::fromUtf8("200 ist kein gültiger Wert für Feld 'Helligkeit (%)'"));
    QTest::keyClick(timeline, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "200");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(window.Session->ShowTables.GetBrightness(2), window.DefaultValues.Brightness);
    EXPECT_EQ(window.Session->UndoHistory.UndoCount, 0);  // a refused value leaves no undo step

    // A value in range is posted by Enter.
    QTest::keyClick(timeline, Qt::Key_F2);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "90");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Session->ShowTables.TableTimeline.State(), dsBrowse);
    EXPECT_EQ(window.Session->ShowTables.GetBrightness(2), 90);
    // The field rule made the edit one undo step; undoing it restores the value.
    EXPECT_EQ(window.Session->UndoHistory.UndoCount, 1);
    EXPECT_TRUE(window.Session->State.DocumentModified());
    window.UndoActions->EditUndo->trigger();
    EXPECT_EQ(window.Session->ShowTables.GetBrightness(2), window.DefaultValues.Brightness);
}

TEST_F(EditorGrids, FootersBandsAndSelection)
{
    Open("mags: 0; steps: 1/1 - 1/2");
    window.Session->ShowTables.TableTimeline.SetRecNo(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(timeline->FooterText("MagNo"), "Null-Zeile");
    EXPECT_EQ(timeline->FooterText("ProgNo"), "2 / 3");

    // A folded band shows its parent column, whose footer carries the numbers.
    timeline->SetExpanded("ParentNumbers", false);
    EXPECT_TRUE(timeline->isColumnHidden(timeline->FindColumn("ProgNo")));
    EXPECT_FALSE(timeline->isColumnHidden(timeline->FindColumn("ParentNumbers")));
    window.GridEditors->UpdateGridFooters(4, false);
    EXPECT_EQ(timeline->FooterText("ParentNumbers"), "2 / 3");
    timeline->SetExpanded("ParentNumbers", true);

    // Rows join the selection with Ctrl; the footer counts them.
    timeline->SelectAllRows();
    QCoreApplication::processEvents();
    EXPECT_EQ(timeline->SelectedCount(), 3);
    const std::vector<TBookmark> marks = timeline->SelectedBookmarks();
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(window.Session->ShowTables.GetSelectedProgSteps(marks).Count(), 3);
    EXPECT_EQ(timeline->SelectedCount(), 3);
    EXPECT_EQ(timeline->FooterText("ProgNo"), "Selektiert: 3");
    EXPECT_EQ(window.Session->ShowTables.TableTimeline.RecNo(), 2);
}

// A footer too long for its column is cut at its end, whole words first, and its whole text is
// the cell's tool tip; one that fits shows whole and has none.
TEST_F(EditorGrids, CutFootersShowTheirWholeTextAsToolTip)
{
    Open("mags: 0; steps: 1/1 1/2");
    const int column = timeline->FindColumn("ProgNo");
    timeline->SetFooter(column, {QString::fromUtf8("Programm-Nr. 1, Magazin-Nr. 1, Dia-Fach-Nr. 1 (Start-Dia)")});
    const QString whole = timeline->Footer(column).Text;
    timeline->SetColumnWidth(column, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(timeline->FooterShownText(column), whole);
    const auto cellCentre = [&] {
        const int left = timeline->verticalHeader()->isVisible() ? timeline->verticalHeader()->width() : 0;
        return QPoint(left + timeline->horizontalHeader()->sectionViewportPosition(column) +
                          timeline->horizontalHeader()->sectionSize(column) / 2,
                      timeline->FooterBar()->height() / 2);
    };
    EXPECT_EQ(timeline->FooterToolTipAt(cellCentre()), QString());

    timeline->SetColumnWidth(column, 120);
    QCoreApplication::processEvents();
    const QString shown = timeline->FooterShownText(column);
    EXPECT_TRUE(shown.endsWith("...")) << shown.toStdString();
    EXPECT_TRUE(whole.startsWith(shown.chopped(3))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("Programm-Nr.")) << shown.toStdString();   // cut at the end only
    EXPECT_EQ(timeline->FooterToolTipAt(cellCentre()), whole);

    // The tool tip event of the bar shows it.
    QWidget* bar = timeline->FooterBar();
    QHelpEvent help(QEvent::ToolTip, cellCentre(), bar->mapToGlobal(cellCentre()));
    QApplication::sendEvent(bar, &help);
    EXPECT_EQ(QToolTip::text(), whole);
    QToolTip::hideText();
}

TEST_F(EditorGrids, LayoutTextsRoundTripThroughTheGrids)
{
    Open("mags: 0; steps: 1/1");
    timeline->SetColumnWidth(2, 2);
    timeline->SetColumnVisible(4, false);
    timeline->SetBandHeight(timeline->DefaultBandHeight() * 5 / 2);
    const QString text = window.GridEditors->GridColWidthsToText(timeline);
    EXPECT_EQ(text.split(',').size(), timeline->ColumnCount() + 1);
    EXPECT_TRUE(text.startsWith(QString::number(timeline->ColumnWidth(0)) + ',' +
                                QString::number(timeline->ColumnWidth(1)) + ",3,"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(",3"));  // 2.5 default rows: factor 3

    TCarvelin other;
    other.PrepareShowTables();
    TDbAltGrid* grid = other.GridEditors->EditorGrid(egTimeline);
    other.GridEditors->ApplyGridColWidths(grid, text);
    EXPECT_FALSE(other.GridEditors->GridLayoutMissing);
    EXPECT_EQ(other.GridEditors->GridColWidthsToText(grid), text);
    EXPECT_FALSE(grid->ColumnVisible(4));
    EXPECT_EQ(grid->BandHeight(), grid->DefaultBandHeight() * 3);
    other.GridEditors->ApplyGridColWidths(grid, "");
    EXPECT_TRUE(other.GridEditors->GridLayoutMissing);
}

// The rows and the columns nobody sized follow the font size the settings give; a column the
// user sized with the pointer keeps his width, in this run and the next.
TEST_F(EditorGrids, RowsAndDefaultColumnsFollowTheFontSize)
{
    const int applicationSize = QApplication::font().pointSize() > 0 ? QApplication::font().pointSize() : 10;
    Open("mags: 0 2; steps: 1/1 1/2 2/1");
    TDbAltGrid* grids[] = {magazines, slides, timeline};
    for (TDbAltGrid* g : grids)
        window.GridEditors->FitColumnWidths(g, -1);
    magazines->SetBandHeight(2 * magazines->DefaultBandHeight());
    // The user widens the timeline's slide number by dragging its title's right edge.
    QHeaderView* header = timeline->horizontalHeader();
    const int sized = timeline->FindColumn("SlideNo");
    const int edge = header->sectionViewportPosition(sized) + header->sectionSize(sized) - 1;
    const int y = header->height() - 4;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
    ASSERT_TRUE(timeline->ColumnUserSized(sized));
    const int userWidth = timeline->ColumnWidth(sized);
    EXPECT_GT(userWidth, 40);

    for (const int size : {8, applicationSize, 16, 6}) {
        SCOPED_TRACE(size);
        window.DefaultValues.FontSizeCVN = size;
        ApplyFontSizeToAllWindows();
        QCoreApplication::processEvents();
        for (TDbAltGrid* g : grids) {
            SCOPED_TRACE(g->objectName().toStdString());
            const QFontMetrics cell(g->font());
            ASSERT_EQ(g->font().pointSize(), size);
            // A text line with a margin above and below; the factor stays.
            EXPECT_GE(g->DefaultBandHeight(), cell.height() + 4);
            EXPECT_EQ(g->BandHeight(), (g == magazines ? 2 : 1) * g->DefaultBandHeight());
            const QFontMetrics title(g->horizontalHeader()->font());
            const int margin = 2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, g->horizontalHeader());
            for (int c = 0; c < g->ColumnCount(); ++c) {
                // The slide grid's comment columns share what is left, without a minimum.
                if (!g->ColumnShowing(c) || g->IsExpandable(c) || g->ColumnUserSized(c) ||
                    (g == slides && IsCommentField(egSlide, g->ColumnName(c))))
                    continue;
                const QString caption = g->model()->headerData(c, Qt::Horizontal).toString();
                SCOPED_TRACE(caption.toStdString());
                EXPECT_LE(title.horizontalAdvance(caption) + margin, g->ColumnWidth(c));
                EXPECT_EQ(g->horizontalHeader()->sectionSize(c), g->ColumnWidth(c));
                if (const TLookupList* list = g->LookupList(c)) {
                    for (const auto& item : list->Items())
                        EXPECT_LE(cell.horizontalAdvance(item.second) + 6, g->ColumnWidth(c))
                            << item.second.toStdString();
                }
            }
        }
        EXPECT_EQ(timeline->ColumnWidth(sized), userWidth);
    }

    // The next run knows the column the user sized (and only that one).
    window.CollectWindowSettings();
    EXPECT_EQ(window.WindowSettings.GridColUserSizedTimeline, QString::number(sized));
    EXPECT_EQ(window.WindowSettings.GridColUserSizedMagazine, "");
    TCarvelin next;
    next.WindowSettings = window.WindowSettings;
    next.PrepareShowTables();
    TDbAltGrid* grid = next.GridEditors->EditorGrid(egTimeline);
    EXPECT_EQ(grid->ColumnWidth(sized), userWidth);
    for (int c = 0; c < grid->ColumnCount(); ++c)
        EXPECT_EQ(grid->ColumnUserSized(c), c == sized) << c;
    // Fitting the columns (the column display window's button) makes it a fitted one again.
    next.GridEditors->FitColumnWidths(grid, -1);
    EXPECT_FALSE(grid->ColumnUserSized(sized));
}

// The drag works on the records under the pointer: with all magazines shown and the grid
// scrolled, Shift fills the slots of the rows between with the comment.
TEST_F(EditorGrids, CommentDragFillsTheSlotsUnderThePointer)
{
    Open("mags: 0 0; steps: 1/1");
    window.Session->ShowTables.SetShowSlidesInAllMagazines(true);
    window.Session->ShowTables.TableSlide.Refresh();
    QCoreApplication::processEvents();
    ASSERT_EQ(slides->model()->rowCount(), 72);
    window.Session->ShowTables.SetSlideField("SlideComment", false, "Brandung", TSlidePos(2, 4));
    const int comment = slides->FindColumn("SlideComment");
    slides->scrollTo(slides->model()->index(39, comment), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    auto centre = [&](int row, int column) {
        return slides->visualRect(slides->model()->index(row, column)).center();
    };
    QWidget* port = slides->viewport();
    QTest::mousePress(port, Qt::LeftButton, Qt::ShiftModifier, centre(39, comment));
    QTest::mouseMove(port, centre(40, comment));
    QTest::mouseMove(port, centre(42, comment));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::ShiftModifier, centre(42, comment));
    QCoreApplication::processEvents();
    for (int s = 5; s <= 7; ++s)
        EXPECT_EQ(window.Session->ShowTables.GetSlideComment(2, s), "Brandung") << s;
    EXPECT_EQ(window.Session->ShowTables.GetSlideComment(2, 8), "");
    EXPECT_EQ(window.Session->ShowTables.GetSlideComment(1, 5), "");

    // A drop on another column writes nothing.
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, centre(39, comment));
    QTest::mouseMove(port, centre(41, comment));
    QTest::mouseMove(port, centre(44, slides->FindColumn("SlideNo")));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, centre(44, slides->FindColumn("SlideNo")));
    EXPECT_EQ(window.Session->ShowTables.GetSlideComment(2, 9), "");
    EXPECT_FALSE(window.Session->ShowTables.TableSlide.FieldByName("Occupied").ReadOnly);
}

// A Shift drag of a comment down the slot grid fills the slots between and the drop cell as
// one step: Ctrl+Z takes every row back and leaves the show unmodified as it was, Ctrl+Y puts
// them all again. So also where the drop cell held the comment already (its rule records
// nothing), where it is an unoccupied slot (it takes no comment) and where its step takes the
// comment too (the rule's question answered Yes).
TEST_F(EditorGrids, CommentFillIsOneUndoStepOfEveryRow)
{
    const struct {
        const char* Name;
        const char* Show;
        bool DropHasText;
        const char* After;  // the comments of slots 3 to 6 after the drag, then of step 2
    } cases[] = {
        {"drop cell changes", "mags: 0; steps: 1/1", false, "Brandung|Brandung|Brandung|Brandung"},
        {"drop cell holds the text", "mags: 0; steps: 1/1", true, "Brandung|Brandung|Brandung|Brandung"},
        {"drop cell unoccupied", "mags: 0; empty: 1/6; steps: 1/1", false, "Brandung|Brandung|Brandung|"},
        {"drop cell in the timeline", "mags: 0; steps: 1/1 1/6", false, "Brandung|Brandung|Brandung|Brandung|Brandung"},
    };
    Open(cases[0].Show);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedDialogs dialogs;
        TShowTables& t = window.Session->ShowTables;
        TShowBuilder(t).Build(c.Show);
        TUndoList& undo = window.Session->UndoHistory;
        t.SetSlideField("SlideComment", false, "Brandung", TSlidePos(1, 2));
        if (c.DropHasText)
            t.SetSlideField("SlideComment", false, "Brandung", TSlidePos(1, 6));
        const bool inTimeline = t.TableTimelineHidden.RecordCount() > 1;
        if (inTimeline)
            dialogs.Answer(mrYes, "in die Timeline");
        window.Session->State.SetDocumentModified(false);
        undo.ClearUndoList();
        Focus(slides);
        auto comments = [&] {
            QStringList texts;
            for (int s = 3; s <= 6; ++s)
                texts << t.GetSlideComment(1, s);
            if (inTimeline)
                texts << t.GetSlideCommentOfProgNo(2);
            return texts.join(u'|').toStdString();
        };
        const std::string before = comments();
        ASSERT_EQ(before, std::string(c.DropHasText ? "|||Brandung" : "|||") + (inTimeline ? "|" : ""));

        const int comment = slides->FindColumn("SlideComment");
        auto centre = [&](int row) { return slides->visualRect(slides->model()->index(row, comment)).center(); };
        QWidget* port = slides->viewport();
        QTest::mousePress(port, Qt::LeftButton, Qt::ShiftModifier, centre(1));
        QTest::mouseMove(port, centre(2));
        QTest::mouseMove(port, centre(5));
        QTest::mouseRelease(port, Qt::LeftButton, Qt::ShiftModifier, centre(5));
        QCoreApplication::processEvents();
        EXPECT_EQ(comments(), c.After);
        EXPECT_EQ(undo.UndoCount, 1);
        EXPECT_TRUE(window.Session->State.DocumentModified());

        QTest::keyClick(slides, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(comments(), before);
        EXPECT_EQ(undo.UndoPosition, 0);
        EXPECT_FALSE(window.Session->State.DocumentModified());

        QTest::keyClick(slides, Qt::Key_Y, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(comments(), c.After);
        EXPECT_EQ(undo.UndoPosition, 1);
        EXPECT_TRUE(window.Session->State.DocumentModified());
    }
}

TEST_F(EditorGrids, CtrlTitleClickEnlargesTheTimelineEditorAndBack)
{
    Open("mags: 0; steps: 1/1 1/2");
    window.GridEditors->TimelineBoxNormalBounds = window.GroupBoxTimeline->geometry();
    window.GridEditors->MagazineBoxNormalBounds = window.GroupBoxMagazine->geometry();
    window.GridEditors->TimelineGridNormalBounds = timeline->geometry();
    const QRect normal = window.GroupBoxTimeline->geometry();
    QTest::mouseClick(timeline->horizontalHeader()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(timeline->horizontalHeader()->sectionViewportPosition(3) + 5,
                             timeline->horizontalHeader()->height() - 4));
    EXPECT_FALSE(window.GridEditors->TimelineEditorNormalSize);
    EXPECT_EQ(window.GroupBoxTimeline->y(), window.GridEditors->MagazineBoxNormalBounds.top());
    EXPECT_GT(window.GroupBoxTimeline->height(), normal.height());
    QTest::mouseClick(timeline->horizontalHeader()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(timeline->horizontalHeader()->sectionViewportPosition(3) + 5,
                             timeline->horizontalHeader()->height() - 4));
    EXPECT_TRUE(window.GridEditors->TimelineEditorNormalSize);
    EXPECT_EQ(window.GroupBoxTimeline->geometry(), normal);
}

TEST_F(EditorGrids, BrightnessDoubleClickReportsTheHighestGlobalBrightness)
{
    Open("mags: 0; steps: 1/1 1/2");
    window.MenuUseBalloonTips->setChecked(false);
    for (int n = 1; n <= 2; ++n)
        window.Session->ShowTables.SetProgStepField(n, "Brightness", true, 100);
    timeline->setCurrentIndex(timeline->model()->index(0, timeline->FindColumn("Brightness")));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QString::fromUtf8("Maximal mögliche \"Globale Helligkeit\": 1,10\n"
                                           "Aktuelle \"Effektive Helligkeit\": 1,00 * 100% = 100%"));
    window.GridEditors->DBGridTimelineDblClick();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Type, mtInformation);

    // Every step dark: no limit to report, and no division by zero.
    for (int n = 1; n <= 2; ++n)
        window.Session->ShowTables.SetProgStepField(n, "Brightness", true, 0);
    dialogs.Answer(mrOk, QString::fromUtf8("Maximal mögliche \"Globale Helligkeit\": -\n"));
    window.GridEditors->DBGridTimelineDblClick();
    EXPECT_EQ(dialogs.Shown().size(), 2u);
}

TEST_F(EditorGrids, PictureEllipsisSearchesAPicture)
{
    Open("mags: 0; steps: 1/1");
    // The search's picture dialog, answered as cancelled.
    struct TDialog : TSlidePicturesView {
        QStringList OpenPictureDialog(const QString&, const QString&) override
        {
            ++Searched;
            return {};
        }
        int Searched = 0;
    } dialog;
    int& searched = dialog.Searched;
    window.SlidePictureActions->Pictures.View.Set(&dialog);
    Focus(slides);
    ASSERT_TRUE(window.Action(TActionId::SlideSearchPicture)->isEnabled());
    const QModelIndex cell = slides->model()->index(0, slides->FindColumn("Picture"));
    slides->setCurrentIndex(cell);
    slides->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QAction* button = editor->findChild<QAction*>("EditButton");
    ASSERT_NE(button, nullptr);
    button->trigger();
    EXPECT_EQ(searched, 1);
    window.SlidePictureActions->Pictures.View.Set(window.SlidePictureActions.get());
    window.SlideShiftActions->Shifts.View.Set(window.SlideShiftActions.get());
}

TEST_F(EditorGrids, PictureCellsKeepTheirPicturesUntilTheyChange)
{
    Open("mags: 0; steps: 1/1");
    auto jpeg = [](Qt::GlobalColor colour) {
        QImage image(360, 240, QImage::Format_RGB888);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "jpeg");
        return bytes;
    };
    const int column = slides->FindColumn("Picture");
    ASSERT_GE(column, 0);
    slides->SetColumnVisible(column, true);
    slides->SetColumnWidth(column, 90);
    slides->SetBandHeight(3 * slides->DefaultBandHeight());
    const QRect cell = slides->visualRect(slides->model()->index(0, column));
    auto centre = [&] {
        return slides->viewport()->grab().toImage().pixelColor(cell.center() * slides->devicePixelRatioF());
    };
    window.Session->ShowTables.SetSlideField("Picture", true, jpeg(Qt::red), TSlidePos(1, 1));
    EXPECT_GT(centre().red(), 200);
    EXPECT_EQ(slides->CachedPictureCount(), 1);
    // A changed picture is drawn anew; the reset forgets every kept one.
    window.Session->ShowTables.SetSlideField("Picture", true, jpeg(Qt::blue), TSlidePos(1, 1));
    EXPECT_GT(centre().blue(), 200);
    window.GridEditors->ResetPictureCache();
    EXPECT_EQ(slides->CachedPictureCount(), 0);
    EXPECT_GT(centre().blue(), 200);
}

TEST_F(EditorGrids, BandCellFoldsAndTheParentColumnOpens)
{
    Open("mags: 0; steps: 1/1");
    QHeaderView* header = timeline->horizontalHeader();
    const int dissolve = timeline->FindColumn("Dissolve");
    const QPoint bandCell(header->sectionViewportPosition(dissolve) + 8, 3);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, bandCell);
    EXPECT_FALSE(timeline->Expanded("ParentDissolveTimer"));
    EXPECT_TRUE(timeline->isColumnHidden(dissolve));
    const int parent = timeline->FindColumn("ParentDissolveTimer");
    ASSERT_FALSE(timeline->isColumnHidden(parent));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(parent) + 8, header->height() - 3));
    EXPECT_TRUE(timeline->Expanded("ParentDissolveTimer"));
    EXPECT_FALSE(timeline->isColumnHidden(dissolve));
}

TEST_F(EditorGrids, TimeCellsEditWithTheFieldsMask)
{
    Open("mags: 0; steps: 1/1 1/2 1/3");
    // The start position is edited only for a step with an audio file.
    window.Session->ShowTables.SetProgStepField(2, "AudioAliasName", true, "Meer.mp3");
    Focus(timeline);
    const QModelIndex cell = timeline->model()->index(1, timeline->FindColumn("AudioStartPos"));
    timeline->setCurrentIndex(cell);
    timeline->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->inputMask(), "09:99:99;_");
    EXPECT_EQ(editor->text(), "::");  // a null time shows the empty mask
}

// The comments are stored as Windows-1252: every text cell keeps out what the table file
// could not hold (typed, as the key that opens the editor, pasted or dropped) and says why.
TEST_F(EditorGrids, TextCellsKeepOutCharactersTheTablesCannotHold)
{
    Open("mags: 0; steps: 1/1 1/2");
    const struct {
        TDbAltGrid* grid;
        const char* field;
        const char* question;  // the comment rule's, if it asks
    } cells[] = {{magazines, "MagComment", nullptr},
                 {slides, "SlideComment", "in die Timeline übernommen werden?"},
                 {timeline, "SlideComment", nullptr}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.field);
        ScriptedDialogs dialogs;
        if (cell.question)
            dialogs.Answer(mrNo, QString::fromUtf8(cell.question));
        TDbAltGrid* grid = cell.grid;
        Focus(grid);
        grid->setCurrentIndex(grid->model()->index(0, grid->FindColumn(cell.field)));
        // The first key opens the cell editor and is refused there.
        TypeText(grid, QString::fromUtf8("Ł"));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "");
        TypeText(editor, QString::fromUtf8("Größe € ł"));
        QGuiApplication::clipboard()->setText(QString::fromUtf8("Łódź"));
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        editor->insert(QString::fromUtf8("Łódź"));  // as dropped on the editor
        TypeText(editor, "x");
        EXPECT_EQ(editor->text(), QString::fromUtf8("Größe € x"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        TSQLMemTable* t = grid->DataSet();
        EXPECT_EQ(t->ValueAt(0, t->FieldByName(cell.field).Index()).toString(),
                  QString::fromUtf8("Größe € x"));
    }

    // The refusal is told in the edit's own balloon, as in the program's other text fields.
    Focus(slides);
    slides->setCurrentIndex(slides->model()->index(1, slides->FindColumn("SlideComment")));
    QTest::keyClick(slides, Qt::Key_F2);
    QPointer<TEditString> editor = qobject_cast<TEditString*>(QApplication::focusWidget());
    ASSERT_FALSE(editor.isNull());
    editor->insert(QString::fromUtf8("Łódź"));
    QCoreApplication::processEvents();
    ASSERT_FALSE(editor.isNull());
    ASSERT_TRUE(editor->BalloonOpen());
    EXPECT_EQ(editor->Balloon()->Text(), TEditString::RefusedCharacterText(QString::fromUtf8("Ł")));
    QTest::keyClick(slides, Qt::Key_Escape);

    // Text dropped from outside onto the grid itself is not taken either.
    const QModelIndex target = slides->model()->index(2, slides->FindColumn("SlideComment"));
    QMimeData mime;
    mime.setText(QString::fromUtf8("Łódź"));
    const QPoint at = slides->visualRect(target).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slides->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slides->viewport(), &drop);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Session->ShowTables.GetSlideComment(1, 3), "");
}

// A comment cell's editor takes no more characters than the field holds, so nothing typed or
// pasted is cut away unseen when it is stored.
TEST_F(EditorGrids, TextCellsTakeNoMoreThanTheFieldHolds)
{
    Open("mags: 0; steps: 1/1 1/2");
    const QString long300 = QString(300, u'x');
    const struct {
        TDbAltGrid* grid;
        const char* field;
        const char* question;
    } cells[] = {{magazines, "MagComment", nullptr},
                 {slides, "SlideComment", "in die Timeline übernommen werden?"},
                 {timeline, "SlideComment", nullptr}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.field);
        ScriptedDialogs dialogs;
        if (cell.question)
            dialogs.Answer(mrNo, QString::fromUtf8(cell.question));
        TDbAltGrid* grid = cell.grid;
        Focus(grid);
        grid->setCurrentIndex(grid->model()->index(0, grid->FindColumn(cell.field)));
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        TSQLMemTable* t = grid->DataSet();
        const int size = t->FieldByName(cell.field).Size();
        EXPECT_EQ(size, 255);
        EXPECT_EQ(editor->maxLength(), size);
        QGuiApplication::clipboard()->setText(long300);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(editor->text().size(), size);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(t->ValueAt(0, t->FieldByName(cell.field).Index()).toString(), QString(size, u'x'));
    }
}

namespace {

// Pairs of the window's actions that carry the same key.
std::string KeysCarriedTwice(TCarvelin& window)
{
    QStringList clashes;
    const std::vector<QAction*> actions = window.AllActions();
    for (QAction* a : actions)
        for (QAction* b : actions) {
            if (a->objectName() >= b->objectName() || a->shortcut().isEmpty() ||
                a->shortcut() != b->shortcut())
                continue;
            clashes << a->shortcut().toString() + ": " + a->objectName() + " " + b->objectName();
        }
    return clashes.join("; ").toStdString();
}

std::string Runs(const std::map<QString, int>& runs)
{
    QStringList names;
    for (const auto& [name, count] : runs)
        names << name + " x" + QString::number(count);
    return names.join(", ").toStdString();
}

}  // namespace

// Two enabled actions with one key make the key ambiguous, and neither runs. No key is carried
// twice once an editor was entered (showing the window enters the magazine editor).
TEST_F(EditorGrids, NoKeyIsCarriedTwiceOnceAnEditorWasEntered)
{
    Open("mags: 0; steps: 1/1 1/2");
    for (TDbAltGrid* grid : {magazines, slides, timeline, magazines}) {
        Focus(grid);
        EXPECT_EQ(KeysCarriedTwice(window), "") << grid->objectName().toStdString();
    }
}

// Every key the editors share (with each other or with the main menu) runs the action of the
// editor that has the focus, while all of those actions are enabled at once; before any grid
// was entered the magazine editor's keys are the actions'.
TEST_F(EditorGrids, SharedKeysRunTheFocusedEditorsAction)
{
    // The program starts with the focus on its tool bar, not in a grid.
    window.ToolBarSlideShow->setFocus();
    Open("mags: 0; steps: 1/1 1/2");
    ASSERT_FALSE(window.GridEditors->MagazineEditorActive || window.GridEditors->SlideEditorActive ||
                 window.GridEditors->TimelineEditorActive);
    // The audio actions ask for a track first; here the question goes unanswered.
    struct TNoTrackChosen : TStepAudioActions {
        using TStepAudioActions::TStepAudioActions;
        std::optional<TAudioChannel> SelectAudioChannel(int) override { return std::nullopt; }
    };
    window.StepAudioActions.reset(new TNoTrackChosen(window));
    // The picture search's dialog is cancelled (the neutral view chooses no file).
    TSlidePicturesView noPictureChosen;
    window.SlidePictureActions->Pictures.View.Set(&noPictureChosen);
    // The slide shifts' dialogs are cancelled too.
    TSlideShiftsView noShiftDialogs;
    window.SlideShiftActions->Shifts.View.Set(&noShiftDialogs);
    const struct {
        QKeySequence key;
        const char *magazine, *slide, *timeline;  // the action that runs; "" none
    } keys[] = {
        {QKeySequence("Ctrl+A"), "MagazineSelectAll", "SlideSelectAll", "TimelineSelectAll"},
        {QKeySequence("Ctrl+D"), "MagazineSelectNone", "SlideSelectNone", "TimelineSelectNone"},
        {QKeySequence("Ctrl+E"), "", "SlideRemovePicture", "TimelineRemoveAudio"},
        {QKeySequence("Ctrl+G"), "EditGoto", "SlideMoveSlideGroup", "EditGoto"},
        {QKeySequence("Ctrl+I"), "", "SlideSearchPicture", "TimelineSearchAudio"},
        {QKeySequence("Ctrl+K"), "MagazineAdoptSlideComments", "", ""},
        {QKeySequence("Ctrl+M"), "MagazineChangeType", "SlideUnmarkNotUsedSlides", ""},
        {QKeySequence("Ctrl+U"), "", "SlideRotatePictureClockwise", ""},
        // The key right of P, by the character it carries on a German keyboard.
        {QKeySequence(Qt::CTRL | Qt::Key_Udiaeresis), "", "", "TimelineEditDissolveProperties"},
        {QKeySequence("Ins"), "MagazineInsert", "SlideInsertToTimeline", ""},
        {QKeySequence("Ctrl+Ins"), "MagazineAppend", "SlideAppendToTimeline", ""},
        {QKeySequence("Shift+Ins"), "MagazineInsertEmpty", "", ""},
        {QKeySequence("Shift+Ctrl+Ins"), "MagazineAppendEmpty", "", ""},
        {QKeySequence("Alt+Del"), "MagazineDeleteActual", "", "TimelineDeleteActualProgStep"},
        {QKeySequence("Ctrl+Del"), "MagazineDeleteSelected", "", "TimelineDeleteSelectedProgSteps"},
        {QKeySequence("Shift+Del"), "MagazineDeleteAll", "", "TimelineDeleteAllProgSteps"},
        // The keys right of 0 by the characters they carry ('=' on an English layout).
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), "MagazineShowAllColumns", "", "TimelineShowAllColumns"},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), "MagazineShowAllColumns", "", "TimelineShowAllColumns"},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), "MagazineHideAllColumns", "", "TimelineHideAllColumns"},
        {QKeySequence("F5"), "MagazineTitleClick", "SlideTitleClick", "TimelineTitleClick"},
        {QKeySequence("F6"), "MagazineToggleEditorWidth", "SlideToggleEditorWidth", ""},
        {QKeySequence("F7"), "MagazineColumnWidths", "SlideColumnWidths", "TimelineColumnWidths"},
        {QKeySequence("F11"), "", "SlideGotoCorrProgStep", "TimelineGotoCorrSlide"},
        {QKeySequence("Shift+F1"), "MagazineHelpShortCuts", "SlideHelpShortCuts", "TimelineHelpShortCuts"},
        {QKeySequence("Shift+PgUp"), "", "SlideShiftToFront", "TimelineShiftProgStepsToFront"},
        {QKeySequence("Shift+PgDown"), "", "SlideShiftToRear", "TimelineShiftProgStepsToRear"},
        {QKeySequence("Alt+L"), "", "SlideShowPicture", "SlideShowPicture"},
    };
    std::set<QString> names;
    for (const auto& k : keys)
        for (const char* name : {k.magazine, k.slide, k.timeline})
            if (*name)
                names.insert(QString::fromLatin1(name));
    std::map<QString, int> runs;
    for (const QString& name : names) {
        QAction* action = window.ActionNamed(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        QObject::connect(action, &QAction::triggered, [&runs, name] { ++runs[name]; });
    }
    // The magazine and step delete actions run their operations as well: their questions are
    // answered No. The dissolve and go-to dialogs are not opened here (they are modal).
    ScriptedDialogs dialogs;
    QObject::disconnect(window.Action(TActionId::TimelineEditDissolveProperties), nullptr,
                        window.ProgStepActions.get(), nullptr);
    QObject::disconnect(window.Action(TActionId::EditGoto), nullptr, window.RecordDialogs.get(), nullptr);
    const std::pair<QWidget*, int> editors[] = {
        {window.ToolBarSlideShow, 0}, {magazines, 0}, {slides, 1}, {timeline, 2}};
    for (const auto& [target, which] : editors) {
        if (auto* grid = qobject_cast<TDbAltGrid*>(target))
            Focus(grid);
        for (const auto& k : keys) {
            SCOPED_TRACE(target->objectName().toStdString() + " " + k.key.toString().toStdString());
            // The jumps move the focus to the other editor: each key starts in this one.
            if (auto* grid = qobject_cast<TDbAltGrid*>(target))
                Focus(grid);
            for (const QString& name : names)
                window.ActionNamed(name)->setEnabled(true);
            runs.clear();
            const char* expected = which == 0 ? k.magazine : which == 1 ? k.slide : k.timeline;
            if (QByteArray(expected).startsWith("MagazineDelete") || QByteArray(expected).startsWith("TimelineDelete") ||
                QByteArray(expected) == "SlideRemovePicture")
                dialogs.Answer(mrNo);
            // The slide shifts refuse an empty current slot, the group move a missing selection.
            if (QByteArray(expected).startsWith("SlideShiftTo"))
                dialogs.Answer(mrOk, "leeren Dia-Fach");
            if (QByteArray(expected) == "SlideMoveSlideGroup")
                dialogs.Answer(mrOk, QString::fromUtf8("zusammenhängend"));
            // The jump from a slot without a step says so.
            TShowTables& tables = window.Session->ShowTables;
            const TSlidePos slot = tables.GetCurrentSlidePos(true);
            if (QByteArray(expected) == "SlideGotoCorrProgStep" && !tables.IsSlideInTimeline(slot.MagNo, slot.SlideNo))
                dialogs.Answer(mrOk);
            QTest::keyClick(target, k.key[0].key(), k.key[0].keyboardModifiers());
            // F7 opens a column display window: it goes again, so that the keys reach the main
            // window.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (qobject_cast<TFormGridDisplay*>(top))
                    top->close();
            window.activateWindow();
            std::map<QString, int> want;
            if (*expected)
                want[QString::fromLatin1(expected)] = 1;
            EXPECT_EQ(Runs(runs), Runs(want));
        }
    }
    window.SlidePictureActions->Pictures.View.Set(window.SlidePictureActions.get());
    window.SlideShiftActions->Shifts.View.Set(window.SlideShiftActions.get());
}

// With "Automatische Fokussierung" on, entering a grid keeps the other grids' selections;
// with it off they are cleared.
TEST_F(EditorGrids, AutomaticFocusingKeepsOrClearsTheOtherSelections)
{
    Open("mags: 0 0; steps: 1/1 1/2");
    QAction* focusing = window.Action(TActionId::MenuAutomaticFocusing);
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        focusing->setChecked(on);
        Focus(timeline);
        for (TDbAltGrid* grid : {magazines, slides, timeline})
            grid->SelectAllRows();
        Focus(magazines);
        EXPECT_EQ(slides->HasSelectedRows(), on);
        EXPECT_EQ(timeline->HasSelectedRows(), on);
        EXPECT_TRUE(magazines->HasSelectedRows());
    }
}

// Before any grid was entered no key is carried twice either.
TEST_F(EditorGrids, NoKeyIsCarriedTwiceBeforeAnEditorWasEntered)
{
    EXPECT_EQ(KeysCarriedTwice(window), "");
    EXPECT_EQ(window.Action(TActionId::MagazineSelectAll)->shortcut(), QKeySequence("Ctrl+A"));
    EXPECT_EQ(window.Action(TActionId::EditGoto)->shortcut(), QKeySequence("Ctrl+G"));
    EXPECT_TRUE(window.Action(TActionId::SlideSelectAll)->shortcut().isEmpty());
    EXPECT_TRUE(window.Action(TActionId::SlideShowPicture)->shortcut().isEmpty());
    EXPECT_EQ(window.Action(TActionId::MagazineShowAllColumns)->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}));
}
