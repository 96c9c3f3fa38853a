// The three editors of the main window at the font sizes 8 and 16 chosen in the settings, in the
// program as it starts and fills its screen's work area. ctest runs these on a laptop's 1366 x 768,
// on 1920 x 1080 and on 2880 x 1800 (model_ui_texts_*); they run on the default test screen too.
// Every row number, title, band title, footer and code badge shows whole, a grid wider than its
// editor has a horizontal scroll bar the user can reach, the tool bars' check boxes stand whole
// inside their panels, an enlarged editor shows its title and tool bar clear of each other and of
// the editors it covers, and the row numbers follow their rows after Einfg (model_ui_texts_x11_*
// runs that on the X11 display of a laptop's screen, where their pixels were moved wrongly).

#include "app/ui/Carvelin.h"
#include "app/ui/WindowSetup.h"
#include "common/ShowFixture.h"
#include "common/ui/Settle.h"
#include "common/ui/StartedShell.h"
#include "files/ShowSession.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/FormGridDisplay.h"
#include "model/ui/GridEditors.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <QToolBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <QLabel>
#include <QtTest>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

class EditorGridTexts : public ::testing::Test {
protected:
    TStartedShell shell;
    std::unique_ptr<TCarvelin>& window = shell.Window;
    TDbAltGrid *magazines = nullptr, *slides = nullptr, *timeline = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(shell.Start());
        magazines = window->GridEditors->EditorGrid(egMagazine);
        slides = window->GridEditors->EditorGrid(egSlide);
        timeline = window->GridEditors->EditorGrid(egTimeline);
    }
    void TearDown() override { shell.Stop(); }

    // Eleven magazines and twelve steps: two-digit and three-digit row numbers in every grid
    // but the magazines'; step 1 plays audio function 13 on track 1.
    void Open()
    {
        TShowTables& t = window->Session->ShowTables;
        TShowBuilder(t).Build(QStringLiteral("mags: 0 0 0 0 0 0 0 0 0 0 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6 2/1 2/2 "
                                             "2/3 2/4 2/5 2/6"));
        t.SetMagazineField(1, QStringLiteral("MagNoArch"), false, 1234);
        t.SetProgStepField(1, QStringLiteral("AudioFunction"), false, QStringLiteral("13"));
        window->Session->State.SetDocumentOpen(true);
        window->GridEditors->UpdateGridFooters(7, true);
        window->UpdateActionStates(true);
        Settle();
    }

    void FontSize(int size) { shell.FontSize(size); }

    // What of a grid's texts does not show whole, one line each.
    static QStringList CutTexts(TDbAltGrid* g)
    {
        QStringList cut;
        QHeaderView* titles = g->horizontalHeader();
        const int margin = 2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles);
        const QFontMetrics titleMetrics(titles->font());
        // The highest row number in the row numbers' column.
        QHeaderView* numbers = g->verticalHeader();
        const QString last = QString::number(g->model()->rowCount());
        if (QFontMetrics(numbers->font()).horizontalAdvance(last) + margin > numbers->width())
            cut << QStringLiteral("row number ") + last + QStringLiteral(" in ") + QString::number(numbers->width());
        std::set<QString> bands;
        for (int c = 0; c < g->ColumnCount(); ++c) {
            if (!g->ColumnShowing(c))
                continue;
            const TGridColumnDef& d = g->ColumnDefs()[size_t(c)];
            if (!d.Parent) {
                const QString title = g->model()->headerData(c, Qt::Horizontal).toString();
                if (titleMetrics.horizontalAdvance(title) + margin > titles->sectionSize(c))
                    cut << QStringLiteral("title ") + title;
            }
            if (!d.Band.isEmpty() && !d.Parent && bands.insert(d.Band).second) {
                QString band;
                for (const TGridColumnDef& p : g->ColumnDefs())
                    if (p.Parent && p.Band == d.Band)
                        band = QStringLiteral("|-| ") + p.Title;
                if (titleMetrics.horizontalAdvance(band) + 4 > g->BandRect(d.Band).width())
                    cut << QStringLiteral("band ") + band;
            }
            const QString footer = g->Footer(c).Text;
            if (g->FooterShownText(c) != footer)
                cut << QStringLiteral("footer ") + footer + QStringLiteral(" shown as ") + g->FooterShownText(c);
        }
        return cut;
    }

    // The user reaches what lies at the centre of a grid's scroll bar: the bar itself, inside the
    // client area of the window.
    QString ScrollBarBlocked(TDbAltGrid* g, Qt::Orientation orientation) const
    {
        QScrollBar* bar = orientation == Qt::Horizontal ? g->horizontalScrollBar() : g->verticalScrollBar();
        if (!bar->isVisible())
            return QStringLiteral("hidden");
        const int extent = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
        if ((orientation == Qt::Horizontal ? bar->height() : bar->width()) < extent)
            return QStringLiteral("thinner than ") + QString::number(extent);
        QWidget* client = window->centralWidget();
        const QRect onClient(bar->mapTo(client, QPoint(0, 0)), bar->size());
        if (!client->rect().contains(onClient))
            return QStringLiteral("outside the client area");
        QWidget* at = window->childAt(bar->mapTo(window.get(), bar->rect().center()));
        if (at != bar && !bar->isAncestorOf(at))
            return QStringLiteral("covered by ") + (at ? at->objectName() : QStringLiteral("nothing"));
        return QString();
    }
};

TEST_F(EditorGridTexts, RowNumbersTitlesFootersAndBadgesShowWhole)
{
    Open();
    // The timeline's picture option, as its column display window sets it.
    TFormGridDisplay* display = window->GridEditors->FormGridDisplay(egTimeline);
    display->show();
    ASSERT_TRUE(display->CheckBoxShowImages);
    if (!display->CheckBoxShowImages->isChecked())
        display->CheckBoxShowImages->click();
    display->close();
    ASSERT_TRUE(timeline->ShowImages);
    const int audioFunction = timeline->FindColumn(QStringLiteral("AudioFunction"));

    for (const int size : {16, 8}) {
        SCOPED_TRACE(size);
        FontSize(size);
        for (TDbAltGrid* g : {magazines, slides, timeline}) {
            SCOPED_TRACE(g->objectName().toStdString());
            ASSERT_EQ(g->font().pointSize(), size);
            EXPECT_EQ(CutTexts(g).join(u'\n').toStdString(), "");
        }

        // The code 13 of step 1 in its badge: the badge (the blue of a code above 0) holds the
        // number in the grid's font.
        // The view starts at column 1 (as after a drag of the thumb to the left), then moves to it.
        timeline->horizontalScrollBar()->setValue(0);
        timeline->scrollTo(timeline->model()->index(0, audioFunction));
        Settle();
        const QRect cell = timeline->visualRect(timeline->model()->index(0, audioFunction));
        const QImage picture = timeline->viewport()->grab(cell).toImage();
        QRect badge;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y) == QColor(0x30, 0x60, 0xC0))
                    badge |= QRect(x, y, 1, 1);
        const QFontMetrics metrics(timeline->font());
        ASSERT_FALSE(badge.isEmpty()) << cell.x() << " " << cell.width() << " in " << timeline->viewport()->width();
        EXPECT_GE(badge.width(), metrics.horizontalAdvance(QStringLiteral("13")) + 4);
        EXPECT_GE(badge.height(), metrics.ascent());
    }
}

TEST_F(EditorGridTexts, TheTimelinesHorizontalScrollBarStaysReachable)
{
    Open();
    for (const int size : {16, 8}) {
        SCOPED_TRACE(size);
        FontSize(size);
        for (TDbAltGrid* g : {magazines, slides, timeline}) {
            SCOPED_TRACE(g->objectName().toStdString());
            // The grid and its editor's box lie whole in the client area.
            QWidget* box = g->parentWidget();
            EXPECT_TRUE(box->rect().contains(g->geometry()));
            EXPECT_TRUE(window->centralWidget()->rect().contains(box->geometry()));
            if (g->horizontalScrollBar()->maximum() > 0) {
                EXPECT_EQ(ScrollBarBlocked(g, Qt::Horizontal).toStdString(), "");
            }
        }
        // The timeline's columns are wider than any screen at font 16.
        if (size == 16) {
            EXPECT_GT(timeline->horizontalScrollBar()->maximum(), 0);
            EXPECT_EQ(ScrollBarBlocked(timeline, Qt::Horizontal).toStdString(), "");
        }
    }
}

// What a control shows on the screen (on X11 the window system's pixels, offscreen the window's
// painted ones), to hold against what it draws now.
QImage ShownOnScreen(QWidget* w)
{
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

QImage DrawnNow(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Einfg on a slot inserts a step before the timeline's current one while the timeline shows its
// last rows: the row numbers are drawn anew with the rows they stand beside, at both sizes.
TEST_F(EditorGridTexts, RowNumbersAreDrawnWithTheirRowsAfterEinfg)
{
    QString steps;
    for (int s = 1; s <= 48; ++s)
        steps += QStringLiteral(" 1/%1").arg(s);
    TShowTables& t = window->Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 0; steps:") + steps);
    window->Session->State.SetDocumentOpen(true);
    window->GridEditors->UpdateGridFooters(7, true);
    window->UpdateActionStates(true);
    Settle();
    const int slotNo = slides->FindColumn(QStringLiteral("SlideNo"));
    const int brightness = timeline->FindColumn(QStringLiteral("Brightness"));
    QHeaderView* numbers = timeline->verticalHeader();
    for (const int size : {16, 8}) {
        SCOPED_TRACE(size);
        FontSize(size);
        // A balloon (the last Einfg's among them) may have taken the activation: the offscreen
        // platform activates every window it shows, whenever it shows it. The user's click into
        // the editors gives it back, here just before each click that needs it.
        const auto activate = [&] {
            window->activateWindow();
            return QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); });
        };
        ASSERT_TRUE(activate());
        // The timeline at its end (Strg+Ende), a step near the bottom made current by a click.
        const QModelIndex first = timeline->indexAt(QPoint(1, 1));
        QTest::mouseClick(timeline->viewport(), Qt::LeftButton, {},
                          timeline->visualRect(timeline->model()->index(first.row(), brightness)).center());
        QTest::keyClick(timeline, Qt::Key_End, Qt::ControlModifier);
        Settle();
        const int rows = timeline->model()->rowCount();
        ASSERT_EQ(timeline->currentIndex().row(), rows - 1);
        const QRect target =
            timeline->visualRect(timeline->model()->index(rows - 4, timeline->currentIndex().column()));
        ASSERT_TRUE(timeline->viewport()->rect().contains(target.center()));
        QTest::mouseClick(timeline->viewport(), Qt::LeftButton, {}, target.center());
        // A slot in the slide editor, then Einfg.
        const QModelIndex slot = slides->indexAt(QPoint(1, 1));
        ASSERT_TRUE(activate());
        QTest::mouseClick(slides->viewport(), Qt::LeftButton, {},
                          slides->visualRect(slides->model()->index(slot.row(), slotNo)).center());
        ASSERT_EQ(QApplication::focusWidget(), slides) << [] {
            std::string active = "the active window: ";
            QWidget* w = QApplication::activeWindow();
            active += w ? w->metaObject()->className() : "none";
            if (w)
                for (const QLabel* label : w->findChildren<QLabel*>())
                    active += " \"" + label->text().toStdString() + '"';
            return active;
        }();
        QTest::keyClick(slides, Qt::Key_Insert);
        Settle();
        ASSERT_EQ(timeline->model()->rowCount(), rows + 1);
        ASSERT_EQ(timeline->currentIndex().row(), rows - 4);
        EXPECT_EQ(ShownOnScreen(numbers), DrawnNow(numbers));
    }
}

// The tool bars of the three editors stand inside their boxes' frames, below the titles, and
// their check boxes ("&Alle Magazine", "Timeline mit Magazin synchronisieren", "Magazin mit Dia
// synchronisieren") show their texts whole there, at both sizes and after each change of size.
TEST_F(EditorGridTexts, TheToolBarsCaptionsStayInsideTheirPanels)
{
    Open();
    for (const int size : {16, 8, 16}) {
        SCOPED_TRACE(size);
        FontSize(size);
        const struct {
            QGroupBox* Box;
            QToolBar* Bar;
            TDbAltGrid* Grid;
        } editors[] = {{window->GroupBoxMagazine, window->ToolBarMagazine, magazines},
                       {window->GroupBoxSlide, window->ToolBarSlide, slides},
                       {window->GroupBoxTimeline, window->ToolBarTimeline, timeline}};
        for (const auto& e : editors) {
            SCOPED_TRACE(e.Box->objectName().toStdString());
            const QRect inside = e.Box->contentsRect();
            EXPECT_TRUE(inside.contains(e.Bar->geometry()))
                << e.Bar->y() << " in a frame from " << inside.top();
            EXPECT_LT(e.Bar->geometry().bottom(), e.Grid->y());
            for (QCheckBox* box : e.Bar->findChildren<QCheckBox*>()) {
                if (!box->isVisible())
                    continue;
                SCOPED_TRACE(box->text().toStdString());
                EXPECT_TRUE(inside.contains(QRect(box->mapTo(e.Box, QPoint(0, 0)), box->size())));
                EXPECT_GE(box->width(), box->minimumSizeHint().width());
                EXPECT_GE(box->height(), box->sizeHint().height());
            }
        }
    }
}

// An editor enlarged with F5 (or widened with F6) lies over the others as the user sees it alone:
// its title and tool bar stand clear of each other, and nothing of the editors below (their
// titles, their tool buttons) shows through, in the window's rendering of the box's place.
TEST_F(EditorGridTexts, AnEnlargedEditorShowsItsTitleAndToolBarAlone)
{
    Open();
    const struct {
        QGroupBox* Box;
        QToolBar* Bar;
        TDbAltGrid* Grid;
        Qt::Key Key;
    } cases[] = {{window->GroupBoxSlide, window->ToolBarSlide, slides, Qt::Key_F5},
                 {window->GroupBoxSlide, window->ToolBarSlide, slides, Qt::Key_F6},
                 {window->GroupBoxMagazine, window->ToolBarMagazine, magazines, Qt::Key_F5},
                 {window->GroupBoxMagazine, window->ToolBarMagazine, magazines, Qt::Key_F6},
                 {window->GroupBoxTimeline, window->ToolBarTimeline, timeline, Qt::Key_F5}};
    for (const int size : {16, 8}) {
        FontSize(size);
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 at %3").arg(c.Box->objectName()).arg(c.Key == Qt::Key_F5 ? "F5" : "F6").arg(size).toStdString());
            window->activateWindow();
            c.Grid->setFocus(Qt::OtherFocusReason);
            Settle();
            const QRect normal = c.Box->geometry();
            QTest::keyClick(c.Grid, c.Key);
            Settle();
            ASSERT_NE(c.Box->geometry(), normal);
            // The title beside no tool button, the tool bar's controls beside each other.
            QStyleOptionGroupBox option;
            option.initFrom(c.Box);
            option.text = c.Box->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect title = c.Box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, c.Box);
            EXPECT_FALSE(title.intersects(c.Bar->geometry())) << title.bottom() << " over " << c.Bar->y();
            QList<QWidget*> controls;
            for (QWidget* w : c.Bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isVisible() && !w->geometry().isEmpty() && (qobject_cast<QToolButton*>(w) || qobject_cast<QCheckBox*>(w)))
                    controls << w;
            for (int i = 0; i < controls.size(); ++i)
                for (int j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                        << controls[i]->objectName().toStdString() << " / " << controls[j]->objectName().toStdString();
            // What the window shows in the box's place is the box alone.
            const QRect place(c.Box->mapTo(window.get(), QPoint(0, 0)), c.Box->size());
            const QImage shown = window->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
            const QImage alone = c.Box->grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(shown == alone) << "the editors below show through";
            // The same key gives the normal bounds back.
            QTest::keyClick(c.Grid, c.Key);
            Settle();
            EXPECT_EQ(c.Box->geometry(), normal);
        }
    }
}

} // namespace
