// The help window on a real X server (Xvfb): F1 in five of the program's windows opens each one's
// page, the search finds a word that stands on three pages, a click on a link follows it, the
// pictures are shown, the pages that open by themselves leave the keyboard where it was, and no
// other program is started.

#include "app/Balloons.h"
#include "app/HelpPages.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormHelp.h"
#include "app/ui/FormScreenCalculator.h"
#include "common/ui/OpenedUrls.h"
#include "common/ui/WhileModal.h"
#include "editing/ui/FormGoto.h"
#include "editing/ui/FormSearchRecords.h"
#include "editing/ui/RecordDialogs.h"
#include "model/ui/FormGridDisplay.h"
#include "model/ui/GridEditors.h"
#include "projector/ui/FormCOMPortConfiguration.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// F1 in the window once it is active, then the page the help window shows; the help window is
// closed again, as the user closes it, so that the next window can be active.
QString PageOfF1(TCarvelin& main, QWidget* window)
{
    window->activateWindow();
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }))
        return QStringLiteral("(not active)");
    QTest::keyClick(window, Qt::Key_F1);
    if (!main.FormHelp || !QTest::qWaitForWindowExposed(main.FormHelp))
        return QString();
    const QString page = main.FormHelp->CurrentPage();
    main.FormHelp->close();
    return page;
}

// The place of a link on the shown page, in the browser's viewport.
QPoint LinkPosition(QTextBrowser* browser, const QString& href)
{
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isAnchor() && fragment.charFormat().anchorHref() == href) {
                QTextCursor cursor(browser->document());
                cursor.setPosition(fragment.position() + fragment.length() / 2);
                browser->setTextCursor(cursor);
                browser->ensureCursorVisible();
                return browser->cursorRect(cursor).center();
            }
        }
    return QPoint(-1, -1);
}

} // namespace

TEST(HelpWindowX11, F1SearchLinksAndPicturesInTheProgramsOwnWindow)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    OpenedUrls opened;
    TCarvelin main;
    main.PrepareShowTables();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    // F1 in five windows: three shown beside the main window, two modal ones.
    struct Shown { QWidget* window; const char* page; };
    const Shown shown[] = {
        {main.RecordDialogs->FormGoto(), "topic51.html"},
        {main.RecordDialogs->FormSearchRecords(), "topic54.html"},
        {main.GridEditors->FormGridDisplay(egTimeline), "topic73.html"},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.page);
        s.window->show();
        EXPECT_EQ(PageOfF1(main, s.window).toStdString(), s.page);
        s.window->hide();
    }
    QString calculatorPage, configurationPage;
    WhileModal([&] {
        QWidget* modal = QApplication::activeModalWidget();
        calculatorPage = PageOfF1(main, modal);
        modal->close();
    });
    main.ScreenCalculatorExecute();
    EXPECT_EQ(calculatorPage.toStdString(), "topic63.html");
    WhileModal([&] {
        QWidget* modal = QApplication::activeModalWidget();
        configurationPage = PageOfF1(main, modal);
        modal->close();
    });
    main.FormCOMPortConfiguration->ShowModal();
    EXPECT_EQ(configurationPage.toStdString(), "topic56.html");
    TFormHelp* help = main.FormHelp;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Carvelin - Hilfesystem");

    // The search typed into its field finds the word on the three editor key pages.
    main.ShowHelp(HelpKeywordSearch, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->EditSearch->hasFocus(); }));
    help->EditSearch->clear();
    QTest::keyClicks(help->EditSearch, QStringLiteral("Mausklicks"));
    QTest::keyClick(help->EditSearch, Qt::Key_Return);
    QStringList found;
    for (int i = 0; i < help->ListFound->count(); ++i)
        found << help->ListFound->item(i)->data(Qt::UserRole + 1).toString();
    found.sort();
    EXPECT_EQ(found, (QStringList{"topic41.html", "topic42.html", "topic43.html"}));

    // A click on a link of the page opens the linked page.
    main.ShowHelp(HelpContext, 20);
    ASSERT_EQ(help->CurrentPage(), "topic20.html");
    QTextBrowser* browser = help->Browser;
    const QPoint link = LinkPosition(browser, "topic37.html");
    ASSERT_GE(link.x(), 0);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, link);
    EXPECT_TRUE(QTest::qWaitFor([&] { return help->CurrentPage() == "topic37.html"; }));

    // The page's picture is in the document, scaled to the page.
    const QVariant picture = browser->document()->resource(QTextDocument::ImageResource, QUrl("pictures/magazine-type.png"));
    ASSERT_TRUE(picture.isValid());
    EXPECT_FALSE(picture.value<QImage>().isNull());

    // Placed on the right half of monitor 0, in front of the main window.
    EXPECT_EQ(help->frameGeometry().left(), main.screen()->geometry().width() / 2);

    // The schedule after New and Open comes up beside the main window, which keeps the keyboard.
    help->hide();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.ShowHelp(HelpContext, 46, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QTest::qWait(100);
    EXPECT_EQ(help->CurrentPage(), "topic46.html");
    EXPECT_EQ(QApplication::activeWindow(), &main);

    EXPECT_TRUE(opened.urls.empty()); // no browser, no other program
}
