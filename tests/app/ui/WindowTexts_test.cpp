// Windows of the Help and Dia-Show menus at the font sizes 8 and 16 chosen in the settings, opened
// as the user opens them over the main window that fills its screen's work area: "Programm-Info",
// the show information ("Dia-Show-Info", the long-message window) and the help window's contents.
// Every text shows whole (CutControls), each window lies in the work area and its buttons take
// their clicks; the help's contents show every entry whole, as wide as the window leaves room
// for. ctest runs these on a laptop's 1366 x 768, on 1920 x 1080 and on 2880 x 1800
// (app_ui_window_texts_*); on a smaller screen they are skipped.

#include "app/Balloons.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormHelp.h"
#include "app/ui/FormInfo.h"
#include "app/ui/FormLongMessage.h"
#include "common/ShowFixture.h"
#include "common/ui/CutControls.h"
#include "common/ui/Settle.h"
#include "common/ui/StartedShell.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QHeaderView>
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
#include <memory>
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

TEST_P(TWindowTexts, HelpContentsShowEveryEntryWhole)
{
    window->ShowHelp(HelpContents, 0);
    TFormHelp* help = window->FormHelp;
    ASSERT_TRUE(help);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QTreeWidget* tree = help->TreeContents;
    const auto check = [&](int size) {
        SCOPED_TRACE(size);
        Settle();
        EXPECT_EQ(tree->font().pointSize(), size);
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
        // Where the page leaves the room, every entry stands on one line: the pane is no wider
        // than they need.
        if (sizes[0] < sizes[1] - help->Splitter->handleWidth() - 1) {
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

INSTANTIATE_TEST_SUITE_P(FontSizes, TWindowTexts, ::testing::Values(8, 16));

} // namespace
