// Windows of the Help and Dia-Show menus at the font sizes 8 and 16 chosen in the settings, opened
// as the user opens them over the main window that fills its screen's work area: "Programm-Info",
// the show information ("Dia-Show-Info", the long-message window, as tall as its text and the
// work area allow), the help window's contents and pages, and the message boxes. Every text shows
// whole (CutControls), each window lies in the work area and its buttons take their clicks; the
// help's contents show every entry whole, as
// wide as the window leaves room for, keep their width from page to page and carry an entry's
// icon beside its first line; its pages' text follows the font and breaks between words, every
// heading within the page; a message's own lines are not broken again. ctest runs these on a
// laptop's 1366 x 768, on 1280 x 1024, 1920 x 1080 and 2880 x 1800, and the help's in real X
// windows on the laptop's (app_ui_window_texts_*); on a smaller screen they are skipped.

#include "app/Balloons.h"
#include "app/MessageDlg.h"
#include "app/ui/MessageDlgWidget.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormHelp.h"
#include "app/ui/FormInfo.h"
#include "app/ui/FormLongMessage.h"
#include "common/ShowFixture.h"
#include "common/ui/CutControls.h"
#include "common/ui/Settle.h"
#include "common/ui/ShowMessageBox.h"
#include "common/ui/StartedShell.h"
#include "common/ui/TallEnough.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextBrowser>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>
#include <memory>
#include <optional>
#include <set>

namespace {

struct TWindowTexts : TShellAtFontSize {
    // Runs the action; while its modal window is open, looks at it, then closes it with the
    // button given by its name, clicked at its centre as the user clicks it.
    void OpenAndLook(TActionId id, const char* closeButton, const std::function<void(QDialog*)>& look)
    {
        bool looked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            looked = true;
            look(dialog);
            auto* button = dialog->findChild<QPushButton*>(QLatin1String(closeButton));
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            if (dialog->isVisible()) {
                ADD_FAILURE() << closeButton << " did not close the window";
                dialog->reject();
            }
        });
        window->Action(id)->setEnabled(true);
        window->Action(id)->trigger();
        EXPECT_TRUE(looked);
    }

    // Every text of the window whole, the window in the work area, each of the buttons named
    // reached at its centre.
    void ExpectWhole(QWidget* form, std::initializer_list<QPushButton*> buttons)
    {
        SCOPED_TRACE(form->objectName().toStdString());
        QApplication::processEvents();
        EXPECT_EQ(CutControls(form).join(u'\n').toStdString(), "");
        EXPECT_LE(form->frameGeometry().width(), Area.width());
        EXPECT_LE(form->frameGeometry().height(), Area.height());
        EXPECT_TRUE(Area.contains(form->frameGeometry())) << form->frameGeometry().x() << ","
                                                          << form->frameGeometry().y();
        for (QPushButton* button : buttons) {
            const QPoint centre = button->mapTo(form, button->rect().center());
            EXPECT_TRUE(form->rect().contains(centre)) << button->text().toStdString();
            EXPECT_EQ(form->childAt(centre), button) << button->text().toStdString();
        }
    }
};

TEST_P(TWindowTexts, ProgramInfoShowsWholeWithItsButtonInReach)
{
    OpenAndLook(TActionId::Info, "ButtonOK", [&](QDialog* dialog) {
        auto* info = qobject_cast<TFormInfo*>(dialog);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->font().pointSize(), GetParam());
        ExpectWhole(info, {info->ButtonOK});
        // The cube keeps a panel to turn in.
        EXPECT_GE(info->PanelCube->height(), 150);
    });
}

TEST_P(TWindowTexts, ShowInformationShowsWholeAndCloses)
{
    TShowTables& t = window->Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 0 0; steps: 1/1 1/2 2/1"));
    window->Session->State.SetDocumentOpen(true);
    window->UpdateActionStates(true);
    OpenAndLook(TActionId::SlideShowInfo, "ButtonClose", [&](QDialog* dialog) {
        auto* message = qobject_cast<TFormLongMessage*>(dialog);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->windowTitle(), "Information: Dia-Show-Info");
        EXPECT_EQ(message->ButtonClose->text(), QString::fromUtf8("&Schließen"));
        ExpectWhole(message, {message->ButtonPrint, message->ButtonClose});
        // Its 48 lines show, as far as the work area has room for them.
        EXPECT_EQ(ScrollsWithRoomLeft(message, message->RichEdit, Area).toStdString(), "");
        // The caption keeps the style's margins on both sides: it does not touch the frame.
        EXPECT_GE(message->ButtonClose->width(), message->ButtonClose->sizeHint().width());
    });
}

// Why an entry of the contents does not show whole in its row, or empty: laid out at the width its
// row leaves the text beside the icon, its lines are no wider than that and no higher than the row.
QString EntryCut(QTreeWidget* tree, QTreeWidgetItem* item)
{
    const QRect row = tree->visualItemRect(item);
    QStyle* style = tree->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    const int icon = tree->iconSize().isValid() ? tree->iconSize().width()
                                                : style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
    const int width = row.width() - icon - 4 * margin;
    QTextLayout layout(item->text(0), tree->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0, widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    if (widest > width)
        return QStringLiteral("wider than %1").arg(width);
    if (std::ceil(height) > row.height())
        return QStringLiteral("%1 high in a row of %2").arg(std::ceil(height)).arg(row.height());
    return QString();
}

// Whether what `state` reads stays the same while the events posted meanwhile run: a change of the
// font or of the width lays a tree's rows out anew through queued calls, which may show or hide
// its scroll bar and change the width again. Waits for that, at most 30 s.
template <class TState>
bool AtRest(const TState& state)
{
    return QTest::qWaitFor(
        [&] {
            const auto before = state();
            QApplication::processEvents();
            QApplication::processEvents();
            return state() == before;
        },
        30000);
}

// The contents at rest: the viewport's size, the splitter's sizes and every row's place.
bool ContentsAtRest(TFormHelp* help)
{
    QTreeWidget* tree = help->TreeContents;
    return AtRest([help, tree] {
        QList<QRect> rows;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            rows << tree->visualItemRect(*it);
        return std::make_tuple(tree->viewport()->size(), help->Splitter->sizes(), rows);
    });
}

TEST_P(TWindowTexts, HelpContentsShowEveryEntryWhole)
{
    window->ShowHelp(HelpContents, 0);
    TFormHelp* help = window->FormHelp;
    ASSERT_TRUE(help);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QTreeWidget* tree = help->TreeContents;
    const auto check = [&](int size) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree->font().pointSize() == size; }, 30000)) << tree->font().pointSize();
        ASSERT_TRUE(ContentsAtRest(help)) << "the contents still move";
        const QList<int> sizes = help->Splitter->sizes();
        ASSERT_EQ(sizes.size(), 2);
        // The page keeps at least half of the window.
        EXPECT_GE(sizes[1], sizes[0]);
        EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
        std::set<int> heights;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->parent() && !(*it)->parent()->isExpanded())
                continue;
            EXPECT_EQ(EntryCut(tree, *it).toStdString(), "") << (*it)->text(0).toStdString();
            heights.insert(tree->visualItemRect(*it).height());
        }
        // Where neither half the window nor the pages' widest words hold the pane back, every
        // entry stands on one line: the pane is no wider than they need.
        const int total = sizes[0] + sizes[1];
        if (sizes[0] < std::min(total / 2, total - help->PageLeastWidth())) {
            EXPECT_EQ(heights.size(), 1u) << "an entry broke into lines in a pane of " << sizes[0];
        }
    };
    check(GetParam());
    // At the other size the contents follow the font.
    const int other = GetParam() == 8 ? 16 : 8;
    shell.FontSize(other);
    check(other);
    shell.FontSize(GetParam());
    check(GetParam());
    help->close();
}

// Where a line of a page breaks inside a word ("Voreinstellunge|n"): the text around each break
// between two letters or digits.
QStringList BrokenWords(const QTextDocument* page)
{
    QStringList broken;
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        for (int i = 1; layout && i < layout->lineCount(); ++i) {
            const int at = layout->lineAt(i).textStart();
            if (at <= 0 || at >= text.size())
                continue;
            if (text.at(at - 1).isLetterOrNumber() && text.at(at).isLetterOrNumber())
                broken << text.mid(std::max(0, at - 12), 12) + u'|' + text.mid(at, 12);
        }
    }
    return broken;
}

// The headings' lines that run beyond the page's width (a word too wide for the page), each with
// its width. A wide key table may still scroll sideways; a heading must not.
QStringList HeadingsWiderThanThePage(const QTextDocument* page)
{
    QStringList wide;
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (block.blockFormat().headingLevel() == 0 || !layout)
            continue;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (line.naturalTextWidth() > line.width() + 0.5)
                wide << block.text().mid(line.textStart(), line.textLength()) +
                            QStringLiteral(" (%1 of %2)").arg(line.naturalTextWidth()).arg(line.width());
        }
    }
    return wide;
}

// The size of the page's body text (its first paragraph outside a heading and a table).
double BodyPoints(const QTextDocument* page)
{
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next())
        if (block.blockFormat().headingLevel() == 0 && !block.text().trimmed().isEmpty() && block.begin() != block.end())
            return block.begin().fragment().charFormat().font().pointSizeF();
    return 0;
}

// The pages with the longest headings, at the chosen size and at the other: the body text two
// points above the window's font, every heading's word whole on its line and within the page.
TEST_P(TWindowTexts, HelpPagesFollowTheFontAndBreakBetweenWords)
{
    window->ShowHelp(HelpContext, 30);
    TFormHelp* help = window->FormHelp;
    ASSERT_TRUE(help);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    std::optional<int> pane;
    const auto check = [&](int size) {
        pane.reset();
        for (int topic : {30, 44, 46, 55, 72, 25, 5}) {
            SCOPED_TRACE(testing::Message() << "font " << size << ", topic " << topic);
            window->ShowHelp(HelpContext, topic);
            Settle();
            const QTextDocument* page = help->Browser->document();
            EXPECT_NEAR(BodyPoints(page), size + 2, 0.51);
            EXPECT_EQ(BrokenWords(page).join(u'\n').toStdString(), "");
            EXPECT_EQ(HeadingsWiderThanThePage(page).join(u'\n').toStdString(), "")
                << "contents " << help->Splitter->sizes().value(0) << ", page " << help->Splitter->sizes().value(1);
            EXPECT_TRUE(Area.contains(help->frameGeometry()));
            // The contents keep their width from page to page.
            if (!pane)
                pane = help->Splitter->sizes().value(0);
            EXPECT_EQ(help->Splitter->sizes().value(0), *pane);
        }
    };
    check(GetParam());
    const int other = GetParam() == 8 ? 16 : 8;
    shell.FontSize(other);
    check(other);
    help->close();
}

// The tree at rest: its viewport's size, its scroll position and the item's place.
bool TreeAtRest(QTreeWidget* tree, QTreeWidgetItem* item)
{
    return AtRest([tree, item] {
        return std::make_tuple(tree->viewport()->size(), tree->verticalScrollBar()->value(), tree->visualItemRect(item));
    });
}

// The user clicks his way through the contents: each page's headings fit it, while the contents
// pane keeps its width, every entry whole, so that the entry clicked stays under the pointer.
TEST_P(TWindowTexts, HelpContentsKeepTheirWidthAsTheUserClicksThroughThePages)
{
    window->ShowHelp(HelpContents, 0);
    TFormHelp* help = window->FormHelp;
    ASSERT_TRUE(help);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    Settle();
    QTreeWidget* tree = help->TreeContents;
    const QSize size = help->size();
    const int pane = help->Splitter->sizes().value(0);
    EXPECT_TRUE(Area.contains(help->frameGeometry()));
    // A page with a wide heading, one with key tables, a short one; the entries of the first
    // list, so that each click opens a page.
    for (const char* name : {"topic5.html", "topic55.html", "topic34.html", "topic15.html", "topic63.html"}) {
        SCOPED_TRACE(name);
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
            if ((*it)->data(0, Qt::UserRole + 1).toString() == QLatin1String(name))
                item = *it;
        ASSERT_TRUE(item);
        tree->scrollToItem(item);
        ASSERT_TRUE(TreeAtRest(tree, item)) << "the tree still moves";
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return help->CurrentPage() == QLatin1String(name); }));
        // What the page change asked for later has run.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(help->size(), size);
        EXPECT_EQ(help->Splitter->sizes().value(0), pane);
        EXPECT_EQ(tree->itemAt(at), item) << "the entry moved away from the pointer";
        EXPECT_EQ(HeadingsWiderThanThePage(help->Browser->document()).join(u'\n').toStdString(), "");
        EXPECT_EQ(EntryCut(tree, item).toStdString(), "");
    }
    help->close();
}

// An entry broken into lines carries its icon beside its first line, not beside the middle of
// its lines, where it would seem to end the entry above. The window is made as narrow as its
// texts allow, so that entries break at every screen size.
TEST_P(TWindowTexts, HelpContentsIconsStandAtTheFirstLineOfTheirEntry)
{
    window->ShowHelp(HelpContents, 0);
    TFormHelp* help = window->FormHelp;
    ASSERT_TRUE(help);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    const int narrow = help->LeastWidth();
    help->resize(narrow, help->height());
    // Once the window has its width (the X server's answer) and the tree has laid its rows out at
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->width() == narrow; }, 30000)) << help->width() << " for " << narrow;
    QTreeWidget* tree = help->TreeContents;
    const int line = QFontMetrics(tree->font()).lineSpacing();
    int looked = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        tree->scrollToItem(item);
        ASSERT_TRUE(TreeAtRest(tree, item)) << "the tree still moves";
        const QRect row = tree->visualItemRect(item);
        if (item->isSelected() || row.height() < 2 * line || !tree->viewport()->rect().contains(row))
            continue;
        SCOPED_TRACE(item->text(0).toStdString());
        ++looked;
        // The icon's pixels: where the row drawn with it differs from the row drawn with a
        // blank icon of its size in its place.
        const QImage with = tree->viewport()->grab(row).toImage();
        const QIcon icon = item->icon(0);
        QPixmap blank(icon.actualSize(QSize(256, 256)));
        blank.fill(Qt::transparent);
        item->setIcon(0, QIcon(blank));
        QApplication::processEvents();
        ASSERT_EQ(tree->visualItemRect(item), row);
        const QImage without = tree->viewport()->grab(row).toImage();
        item->setIcon(0, icon);
        int top = -1, bottom = -1;
        for (int y = 0; y < with.height() && y < without.height(); ++y)
            for (int x = 0; x < with.width() && x < without.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        ASSERT_GE(top, 0) << "no icon found";
        EXPECT_LT((top + bottom) / 2, line) << "the icon stands below the first line (" << top << ".." << bottom
                                            << " of " << row.height() << ", lines of " << line << ")";
    }
    EXPECT_GT(looked, 0) << "no entry broke into lines";
    help->close();
}

// The program's messages break their own lines; none of them breaks again in the box (ragged
// lines at a large font), and the box stays on the screen.
TEST_P(TWindowTexts, MessageBoxesKeepTheirOwnLines)
{
    const QString texts[] = {
        QString::fromUtf8("Sie haben den Projektor-Typ geändert,\nohne die serielle Schnittstelle zu "
                          "rekonfiguerieren.\nWollen Sie dies jetzt nachholen?"),
        QString::fromUtf8("Die erforderlichen Dateien\n(*.txt, *.mg.tbl, *.sl.tbl, *.tl.tbl)\nkonnten nicht "
                          "erzeugt werden!"),
        QString::fromUtf8("Es ist ein schwerwiegender Fehler aufgetreten,\nCarvelin wird beendet!\n\nBitte "
                          "senden Sie eine genaue Beschreibung\ndes Fehlers an Hollowmere!"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        bool looked = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            looked = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
            Settle();
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->font().pointSize(), GetParam());
            const QFontMetrics metrics(label->font());
            const int width = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
            const int wrapped = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
            const int own = metrics.boundingRect(QRect(0, 0, 100000, 100000), 0, text).height();
            EXPECT_EQ(wrapped, own) << "a line broke again in a text " << width << " wide";
            EXPECT_GE(label->height(), own);
            EXPECT_TRUE(Area.contains(box->frameGeometry()));
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(ShowMessageBox(text), mrOk);
        EXPECT_TRUE(looked);
    }
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TWindowTexts, ::testing::Values(8, 16));

} // namespace
