// The program's help window: one window reused for every topic, placed on the right half of
// monitor 0, its contents tree, history, links, pictures and word search, the key pages filled
// from the program's key tables, and help opened from a modal dialog.

#include "app/Balloons.h"
#include "app/HelpPages.h"
#include "app/HelpPlacement.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormHelp.h"
#include "app/ui/HelpKeyTables.h"
#include "app/ui/WindowSetup.h"
#include "audio/AudioChannelInfo.h"
#include "audio/ui/FormID3TagInfo.h"
#include "common/ShiftShow.h"
#include "common/ShowFixture.h"
#include "common/ui/OpenedUrls.h"
#include "editing/ui/FormLightTable.h"
#include "editing/ui/FormMagazineChange.h"
#include "editing/ui/FormSelectMagType.h"
#include "editing/ui/ProgStepActions.h"
#include "editing/ui/RecordDialogs.h"
#include "editing/ui/SlideShiftActions.h"
#include "files/FileTool.h"
#include "files/ShowSession.h"
#include "files/ui/SplitJoinActions.h"
#include "graph/LightFunctionParams.h"
#include "graph/ui/FormTimelineGraph.h"
#include "graph/ui/LightFunctionWindows.h"
#include "graph/ui/ScreenMonitors.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/FormGridDisplay.h"
#include "model/ui/GridEditors.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormScreenBrightness.h"
#include "reports/ui/ReportActions.h"
#include "reports/ui/ShowInfoActions.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// The page as the help window reads it, its generated parts filled.
QString PageAsShown(TCarvelin& main, int topic)
{
    main.ShowHelp(HelpContext, topic);
    const QUrl url = QUrl::fromLocalFile(main.HelpDir + u'/' + HelpPageName(HelpContext, topic));
    return main.FormHelp->Browser->loadResource(QTextDocument::HtmlResource, url).toString();
}

QTreeWidgetItem* ContentsItem(QTreeWidget* tree, const QString& page)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole + 1).toString() == page)
            return *it;
    return nullptr;
}

// The titles the program's windows give: those of every window the main window has made, of
// the windows it makes on first use, and the titles windows take from what they show.
QStringList ProgramWindowTitles(TCarvelin& main)
{
    main.RecordDialogs->FormSlideShowDescription();
    main.RecordDialogs->FormGoto();
    main.RecordDialogs->FormSearchRecords();
    main.SlideShiftActions->FormShiftSlides();
    main.SlideShiftActions->FormMoveSlideGroup();
    main.SlideShiftActions->FormShiftProtocol();
    main.ProgStepActions->FormDissolveProperties();
    main.ReportActions->FormReportParams();
    main.ShowInfoActions->FormScaleSlideShow();
    main.ShowInfoActions->FormSlideOrder();
    main.SplitJoinActions->FormSplitSlideShow();
    main.FormTimelineGraph->FormAudioProperties();
    main.FormRemoteControl->FormSlidePropertiesLiveMode();
    main.FormLightTable->FormLightTableComment();
    main.LightFunctionWindows->FormShowImage();
    FormSelectMagTypeInstance();
    FormMagazineChangeInstance();
    TFormScreenBrightness brightness(main);
    AudioChannelInfo track;
    TFormID3TagInfo tags(track);
    std::vector<std::unique_ptr<TFormGridDisplay>> displays;
    for (TEditorGrid kind : {egMagazine, egSlide, egTimeline})
        displays.push_back(MakeFormGridDisplay(kind, *main.GridEditors, &main));

    QStringList titles;
    for (QWidget* w : QApplication::allWidgets())
        if (w->isWindow())
            titles << w->windowTitle();
    for (uint8_t mode : {TFileTool::DeleteBackups, TFileTool::ArchiveShows, TFileTool::UnarchiveShows})
        titles << FileToolTexts(mode).Caption;
    // The light-function windows are titled after the step they show.
    using F = TLightFunctionForm;
    const std::pair<F, int> functions[] = {{F::Normal, 0}, {F::FadeIn, 1}, {F::Freeze, 2}, {F::BlinkFlash, 3},
                                           {F::BlinkFlash, 4}, {F::Swing, 5}, {F::FadeOutIn, 6}, {F::FadeOutIn, 7}};
    for (const auto& [form, code] : functions)
        for (bool nullRow : {false, true}) {
            TLightFunctionStep step;
            step.Code = code;
            step.NullRow = nullRow;
            titles << LoadLightFunctionWindow(form, step, main.DefaultValues).Caption;
        }
    // The shift dialog is titled by the direction it shifts in.
    TShiftShow shifts("mags: 0 0; empty: 1/30-36");
    shifts.Shift(true, 2, 1, 0);
    shifts.Shift(false, 1, 1, 0);
    titles << shifts.Window.Captions;
    titles.removeAll(QString());
    titles.removeDuplicates();
    return titles;
}

} // namespace

TEST(HelpWindow, OneWindowForEveryTopicPlacedOnTheRightHalfOfMonitorZero)
{
    OpenedUrls opened;
    TCarvelin main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    main.ShowHelp(2, 5); // no window yet: nothing to place, nothing made
    EXPECT_EQ(main.FormHelp, nullptr);

    main.ShowHelp(HelpContext, 46);
    TFormHelp* help = main.FormHelp;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Carvelin - Hilfesystem");
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(help->CurrentPage(), "topic46.html");
    ASSERT_NE(help->TreeContents->currentItem(), nullptr);
    EXPECT_EQ(help->TreeContents->currentItem()->text(0).toStdString(), "Fahrplan zu fertigen Dia-Show");
    // The right half, widened to the left as far as its contents and pages need.
    const QRect monitor = *MonitorGeometry(0);
    const QRect half = HelpWindowGeometry(monitor, main.height() - main.menuBar()->height());
    const QRect placed = HelpWidenedTo(half, help->LeastWidth() + help->frameGeometry().width() - help->width(), monitor);
    EXPECT_EQ(help->frameGeometry(), placed);
    EXPECT_EQ(placed.right(), monitor.right());
    EXPECT_GE(placed.width(), half.width());

    main.ShowHelp(HelpContext, 12);
    EXPECT_EQ(main.FormHelp, help); // reused
    EXPECT_EQ(help->CurrentPage(), "topic12.html");
    main.ShowHelp(HelpContext, 999); // no such topic: the contents
    EXPECT_EQ(help->CurrentPage(), "index.html");
    EXPECT_EQ(help->TreeContents->currentItem(), nullptr); // the start page is no entry
    EXPECT_TRUE(help->TreeContents->selectedItems().isEmpty());
    main.ShowHelp(HelpContext, 63);
    main.ShowHelp(HelpContents, 12345);
    EXPECT_EQ(help->CurrentPage(), "index.html");
    EXPECT_EQ(help->Tabs->currentWidget(), help->TreeContents);

    // Another command only places the window.
    help->setGeometry(10, 10, 300, 200);
    main.ShowHelp(2, 84);
    EXPECT_EQ(help->CurrentPage(), "index.html");
    EXPECT_EQ(help->frameGeometry(), placed);

    // The search opens with its field focused.
    main.ShowHelp(HelpKeywordSearch, 0);
    EXPECT_EQ(help->Tabs->currentWidget(), help->EditSearch->parentWidget());
    EXPECT_TRUE(QTest::qWaitFor([&] { return help->EditSearch->hasFocus(); }));
    EXPECT_TRUE(opened.urls.empty()); // no browser, no other program
}

TEST(HelpWindow, LinksHistoryAndOutsideAddresses)
{
    OpenedUrls opened;
    TCarvelin main;
    main.ShowHelp(HelpContext, 12);
    TFormHelp* help = main.FormHelp;
    THelpBrowser* browser = help->Browser;
    EXPECT_FALSE(help->ButtonBack->isEnabled());

    Q_EMIT browser->anchorClicked(QUrl("topic17.html"));
    EXPECT_EQ(help->CurrentPage(), "topic17.html");
    EXPECT_EQ(help->TreeContents->currentItem()->text(0).toStdString(), "Parameter der Lichtfunktionen");
    ASSERT_TRUE(help->ButtonBack->isEnabled());
    help->ButtonBack->click();
    EXPECT_EQ(help->CurrentPage(), "topic12.html");
    ASSERT_TRUE(help->ButtonForward->isEnabled());
    help->ButtonForward->click();
    EXPECT_EQ(help->CurrentPage(), "topic17.html");

    Q_EMIT browser->anchorClicked(QUrl("https://www.example.org/"));
    Q_EMIT browser->anchorClicked(QUrl("mailto:support@example.org"));
    EXPECT_EQ(help->CurrentPage(), "topic17.html");
    EXPECT_TRUE(opened.urls.empty());

    Q_EMIT browser->anchorClicked(QUrl("index.html#stichwoerter"));
    EXPECT_EQ(help->CurrentPage(), "index.html");
    EXPECT_EQ(browser->source().fragment(), "stichwoerter");

    // A click in the contents tree opens its page.
    QTreeWidgetItem* item = ContentsItem(help->TreeContents, "topic82.html");
    ASSERT_NE(item, nullptr);
    Q_EMIT help->TreeContents->itemClicked(item, 0);
    EXPECT_EQ(help->CurrentPage(), "topic82.html");
}

TEST(HelpWindow, PicturesComeFromTheScreenshotsScaledToThePage)
{
    TCarvelin main;
    main.ShowHelp(HelpContext, 5);
    // A page wider than the small picture.
    main.FormHelp->resize(1000, 700);
    THelpBrowser* browser = main.FormHelp->Browser;
    const QVariant picture = browser->loadResource(QTextDocument::ImageResource, QUrl("pictures/settings-dialog.png"));
    ASSERT_TRUE(picture.canConvert<QImage>());
    const QImage image = picture.value<QImage>();
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), browser->PictureWidth()); // 848 wide, scaled down
    EXPECT_LE(browser->PictureWidth(), browser->MaxPictureWidth);
    const QImage small =
        browser->loadResource(QTextDocument::ImageResource, QUrl("pictures/magazine-type.png")).value<QImage>();
    EXPECT_EQ(small.width(), 245); // kept as it is
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl("https://example.org/x.png")).isValid());
}

TEST(HelpWindow, SearchListsThePagesOfAWordAndMarksItOnThePage)
{
    OpenedUrls opened;
    TCarvelin main;
    main.ShowHelp(HelpKeywordSearch, 0);
    TFormHelp* help = main.FormHelp;
    help->EditSearch->setText("mausklicks");
    help->ButtonSearch->click();
    QStringList pages;
    for (int i = 0; i < help->ListFound->count(); ++i)
        pages << help->ListFound->item(i)->data(Qt::UserRole + 1).toString();
    EXPECT_EQ(Sorted(pages), (QStringList{"topic41.html", "topic42.html", "topic43.html"}));
    EXPECT_EQ(help->LabelFound->text(), "3 Seiten gefunden:");
    Q_EMIT help->ListFound->itemActivated(help->ListFound->item(1));
    EXPECT_EQ(help->CurrentPage(), pages[1]);
    EXPECT_EQ(help->Browser->textCursor().selectedText().toLower(), "mausklicks");

    // Words of the generated key tables are found too.
    help->Search(QString::fromUtf8("Überblend-Eigenschaften editieren"));
    EXPECT_GE(help->ListFound->count(), 1);
    help->Search("xyzzy");
    EXPECT_EQ(help->ListFound->count(), 0);
    EXPECT_EQ(help->LabelFound->text(), QString::fromUtf8("Keine Seite enthält „xyzzy“."));
    EXPECT_TRUE(opened.urls.empty());
}

// The key pages list exactly the keys of the editors, the main window and the remote control.
TEST(HelpWindow, KeyPagesListTheProgramsKeys)
{
    TCarvelin main;
    const QStringList editorSwitch = {"Strg+1", "Strg+2", "Strg+3"};
    const QStringList media = {QString::fromUtf8("Multimedia-Taste „Wiedergabe/Pause“"),
                               QString::fromUtf8("Multimedia-Taste „Stopp“"),
                               QString::fromUtf8("Multimedia-Taste „Nächster Titel“"),
                               QString::fromUtf8("Multimedia-Taste „Voriger Titel“"),
                               QString::fromUtf8("Multimedia-Taste „Ton aus“"),
                               QString::fromUtf8("Multimedia-Taste „Leiser“"),
                               QString::fromUtf8("Multimedia-Taste „Lauter“")};
    struct Case { int topic; QStringList keys; };
    const Case cases[] = {
        // Magazine editor entry.
        {41, QStringList{"Strg+A", "Strg+D", "Einfg", "Strg+Einfg", "Umsch+Einfg", "Umsch+Strg+Einfg", "Alt+Entf",
                         "Strg+Entf", "Umsch+Entf", "Strg+M", "Strg+K", "Strg++", "Strg+-", "F5", "F6", "F7",
                         "Umsch+F1"} + editorSwitch},
        // Slide editor entry.
        {42, QStringList{"Umsch+BildAuf", "Umsch+BildAb", "Strg+M", "Strg+L", "Strg+G", "Strg+A", "Strg+B", "Strg+N",
                         "Strg+D", "Alt+K", "Strg+Alt+K", "Strg+I", "Strg+E", "Strg+U", "Strg+Alt+U", "Einfg",
                         "Strg+Einfg", "F11", "F5", "F6", "F7", "Umsch+F1", "Alt+L"} + editorSwitch},
        // Timeline editor entry; the dissolve properties' key is Ctrl with the key right of P.
        {43, QStringList{"Strg+A", "Strg+D", "Umsch+BildAuf", "Umsch+BildAb", "Alt+Entf", "Strg+Entf", "Umsch+Entf",
                         "F11", QString::fromUtf8("Strg+Ü"), "Strg+T", "Alt+G", "Strg+P", "Strg+I", "Strg+E", "Strg++",
                         "Strg+-", "Umsch+F9", "Umsch+F10", "Strg+Umsch+F9", "Strg+Umsch+F10", "F5", "F7", "Umsch+F1",
                         "Alt+L"} + editorSwitch},
        // The main window's own keys, the editor switch and the multimedia keys.
        {44, QStringList{"Strg+Z", "Strg+Y", "Strg+F", "Strg+G", "Alt+B", "Alt+V", "Alt+I", "Alt+R", "Alt+L", "Strg+F1", "Alt+W",
                         "F1", "F12"} + editorSwitch + media},
        // The remote control's key table and the multimedia keys.
        {55, QStringList{"Leertaste", "Pause", "BildAuf", "BildAb", "Ende", "Einfg", "Strg+Einfg", "Entf", "Strg+Entf",
                         "E", "Strg+Alt+H", "Strg+Alt+Q", "#", "F4", "F8", "Strg+F8", "F9", "Strg+F9", "F10",
                         "Strg+F10", "F11", "Strg+F11", "F12", "Strg+F12"} + media},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        const QString html = PageAsShown(main, c.topic);
        EXPECT_FALSE(html.contains("<!--keys:")) << "a generated part stayed empty";
        EXPECT_EQ(Sorted(HelpKeyCells(html)).join(", ").toStdString(), Sorted(c.keys).join(", ").toStdString());
        EXPECT_GT(HelpPlainText(html).size(), 1200);
    }
    // Each key with its action's caption as the menus show it.
    const std::vector<THelpKeyRow> timeline = HelpKeyRows(main, "timeline");
    const auto dissolve = std::find_if(timeline.begin(), timeline.end(),
                                       [](const THelpKeyRow& r) { return r.Keys == QString::fromUtf8("Strg+Ü"); });
    ASSERT_NE(dissolve, timeline.end());
    EXPECT_EQ(dissolve->Text, QString::fromUtf8("Überblend-Eigenschaften editieren"));
    EXPECT_EQ(HelpKeyRows(main, "switch")[1], (THelpKeyRow{"Strg+2", "zum Dia-Editor"}));
    for (const THelpKeyRow& r : HelpKeyRows(main, "main"))
        EXPECT_TRUE(r.Text.contains(": ")) << r.Keys.toStdString(); // with its menu
    EXPECT_TRUE(HelpKeyRows(main, "nothing").empty());
}

// F1 in a modal dialog opens a help window the user can work in while the dialog stays open.
TEST(HelpWindow, UsableWhileAModalDialogIsOpen)
{
    OpenedUrls opened;
    TCarvelin main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QDialog dialog(&main);
    SetHelpTopic(&dialog, 63);
    bool clicked = false;
    QTimer::singleShot(0, &dialog, [&] {
        // The dialog's F1 (the offscreen platform leaves the main window active, so the key
        // itself would go there).
        auto* f1 = dialog.findChild<QShortcut*>("HelpKey");
        if (f1)
            Q_EMIT f1->activated();
        TFormHelp* help = main.FormHelp;
        if (help && QTest::qWaitForWindowExposed(help)) {
            EXPECT_EQ(help->CurrentPage(), "topic63.html");
            EXPECT_EQ(help->windowHandle()->transientParent(), dialog.windowHandle());
            QTreeWidgetItem* item = ContentsItem(help->TreeContents, "topic82.html");
            if (item) {
                help->TreeContents->scrollToItem(item);
                // Through the window system, which drops clicks on windows a modal dialog blocks.
                const QPoint at = help->TreeContents->viewport()->mapTo(
                    help, help->TreeContents->visualItemRect(item).center());
                QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, at);
                clicked = help->CurrentPage() == "topic82.html";
            }
        }
        dialog.reject();
    });
    dialog.exec();
    ASSERT_NE(main.FormHelp, nullptr);
    EXPECT_TRUE(clicked) << "the help window did not take the click while the dialog was open";
    EXPECT_TRUE(opened.urls.empty());
}

// Whose window the help is and who has the keyboard, by who opened it while a modal dialog
// stands: the user (the dialog's own help, with the keyboard), his action in the dialog (the
// dialog's, the keyboard staying in the dialog) or the program by itself (no window's, behind the
// dialog). A help of the dialog is no window's once the dialog is closed. (The offscreen platform
// activates every window shown: the keyboard comes back to the dialog; the activation of the help
// the user asked for is the desktop's to show.)
TEST(HelpWindow, BelongsToTheDialogItWasOpenedFromUntilItCloses)
{
    OpenedUrls opened;
    TCarvelin main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    enum class TOpening { Asked, BesideDialog, ByItself };
    const struct {
        TOpening Opening;
        const char* What;
        bool OwnedByTheDialog;
        bool TakesTheKeyboard;
    } cases[] = {
        {TOpening::Asked, "asked for", true, true},
        {TOpening::BesideDialog, "opened by the user's action", true, false},
        {TOpening::ByItself, "opened by itself", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        if (main.FormHelp)
            main.FormHelp->hide();
        QDialog dialog(&main);
        dialog.setWindowTitle(QStringLiteral("Voreinstellungen"));
        QLineEdit field(&dialog);
        QTimer::singleShot(0, &dialog, [&] {
            field.setFocus();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            if (c.Opening == TOpening::BesideDialog)
                ShowHelpBesideDialog(main, 71);
            else
                main.ShowHelp(HelpContext, 71, c.Opening == TOpening::Asked);
            TFormHelp* help = main.FormHelp;
            if (help && QTest::qWaitForWindowExposed(help)) {
                EXPECT_EQ(help->windowHandle()->transientParent() == dialog.windowHandle(), c.OwnedByTheDialog);
                if (!c.TakesTheKeyboard) {
                    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }))
                        << "active: "
                        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
                    EXPECT_EQ(QApplication::focusWidget(), &field);
                }
            }
            dialog.reject();
        });
        dialog.exec();
        ASSERT_NE(main.FormHelp, nullptr);
        EXPECT_TRUE(main.FormHelp->isVisible());
        EXPECT_EQ(main.FormHelp->windowHandle()->transientParent(), nullptr);
    }
    EXPECT_TRUE(opened.urls.empty());
}

// Every menu item, key and window title a page names is one the program gives: the main window's
// menus, its key tables (a key beside a menu item being that item's key) and its windows' titles.
TEST(HelpWindow, PagesNameOnlyMenusKeysAndTitlesTheProgramGives)
{
    TCarvelin main;
    THelpProgramNames program;
    program.MenuItems = HelpMenuItems(main);
    program.Keys = HelpTableKeys(main);
    program.WindowTitles = ProgramWindowTitles(main);
    ASSERT_TRUE(program.MenuItems.count(QString::fromUtf8("Dia-Show > Magazine > >> Rollei-Koppelmagazine")));
    EXPECT_EQ(program.MenuItems.at("Dia-Show > Timeline > Timeline grafisch darstellen"), QStringList{"Alt+G"});
    EXPECT_TRUE(program.WindowTitles.contains("Parameter: Schaukeln"));

    const QDir dir(main.HelpDir);
    std::map<THelpPageName::TKind, int> named;
    for (const QString& page : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile file(dir.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_EQ(HelpPageMismatches(html, program).join("; ").toStdString(), "") << page.toStdString();
        for (const THelpPageName& name : HelpPageNames(html))
            ++named[name.Kind];
    }
    // The pages write their names in the marks.
    EXPECT_GT(named[THelpPageName::Menu], 60);
    EXPECT_GT(named[THelpPageName::Key], 80);
    EXPECT_GT(named[THelpPageName::Window], 20);

    // A page naming what the program does not have fails.
    const QString page = QString::fromUtf8(
        "<p><b class=\"menu\">Datei &gt; Drucken ...</b>, <b class=\"menu\">Datei &gt; Öffnen</b>, "
        "<b class=\"menu\">Dia-Show &gt; Timeline &gt; Timeline-Check</b> (<b class=\"key\">Strg+P</b>), "
        "<b class=\"key\">Strg+Q</b> und das Fenster „<span class=\"window\">Dia-Show drucken</span>“.</p>");
    EXPECT_EQ(HelpPageMismatches(page, program),
              (QStringList{"Menü: Datei > Drucken ...", QString::fromUtf8("Menü: Datei > Öffnen"),
                           "Taste: Strg+P für Dia-Show > Timeline > Timeline-Check", "Taste: Strg+Q",
                           "Fenster: Dia-Show drucken"}));
}

// F1 in a modal dialog whose buttons the help's usual place would cover: the help opens beside
// the dialog, where it takes clicks; with no room beside the dialog, over it above its buttons,
// in front of it and taking clicks too, while the dialog's buttons stay free.
TEST(HelpWindow, F1InADialogLeavesItsButtonsFree)
{
    OpenedUrls opened;
    TCarvelin main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QRect monitor = *MonitorGeometry(0);
    QDialog dialog(&main);
    dialog.setModal(true);
    SetHelpTopic(&dialog, 63);
    auto* ok = new QPushButton("OK", &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    const auto pressF1 = [&] {
        if (auto* f1 = dialog.findChild<QShortcut*>("HelpKey"))
            Q_EMIT f1->activated();
    };
    const auto okRect = [&] { return QRect(ok->mapToGlobal(QPoint()), ok->size()); };

    // At the right edge of the screen: the help goes left of the dialog.
    dialog.setGeometry(monitor.right() + 1 - 280, 100, 280, 160);
    ok->setGeometry(190, 120, 80, 27);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(HelpWindowGeometry(monitor, main.height() - main.menuBar()->height()).intersects(okRect()));
    pressF1();
    TFormHelp* help = main.FormHelp;
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(help->CurrentPage(), "topic63.html");
    EXPECT_FALSE(help->frameGeometry().intersects(dialog.frameGeometry()));
    EXPECT_EQ(help->frameGeometry().right() + 1, dialog.frameGeometry().left());
    EXPECT_TRUE(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(help->windowHandle()->transientParent(), dialog.windowHandle());
    QTreeWidgetItem* item = ContentsItem(help->TreeContents, "topic82.html");
    ASSERT_NE(item, nullptr);
    help->TreeContents->scrollToItem(item);
    QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                      help->TreeContents->viewport()->mapTo(help, help->TreeContents->visualItemRect(item).center()));
    EXPECT_EQ(help->CurrentPage(), "topic82.html") << "the help beside the dialog did not take the click";

    // As wide as the screen but for a strip on each side: over the dialog above its button, in
    // front of it, still taking clicks; the dialog's button takes its click too.
    dialog.setGeometry(monitor.left() + 100, 100, monitor.width() - 200, 400);
    ok->move(dialog.width() - 90, 360);
    pressF1();
    EXPECT_EQ(help->CurrentPage(), "topic63.html");
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->frameGeometry().intersects(dialog.frameGeometry()));
    EXPECT_FALSE(help->frameGeometry().intersects(okRect()));
    EXPECT_TRUE(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(help->windowHandle()->transientParent(), dialog.windowHandle());
    help->TreeContents->scrollToItem(item);
    QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                      help->TreeContents->viewport()->mapTo(help, help->TreeContents->visualItemRect(item).center()));
    EXPECT_EQ(help->CurrentPage(), "topic82.html") << "the help over the dialog did not take the click";
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, ok->mapTo(&dialog, ok->rect().center()));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Opened again with no dialog: top-most on the right half as always.
    main.ShowHelp(HelpContext, 46);
    EXPECT_TRUE(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(help->frameGeometry(), HelpWidenedTo(HelpWindowGeometry(monitor, main.height() - main.menuBar()->height()),
                                                   help->LeastWidth() + help->frameGeometry().width() - help->width(),
                                                   monitor));
    EXPECT_TRUE(opened.urls.empty());
}

// Step 5 of the schedule and the light table's page send the user to "Tools > Leuchtpult", an
// item that is on only while the magazine editor has the focus: each sentence that names the item
// says to click there first, and the user who does so finds the item on.
TEST(HelpWindow, ThePagesSayWhereToClickBeforeTheLightTable)
{
    TCarvelin main;
    const struct {
        const char* Page;
        const char* From; // the part of the page that leads there; empty: all of it
    } pages[] = {{"topic46.html", "<h2>5."}, {"topic82.html", ""}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.Page);
        QFile file(main.HelpDir + QStringLiteral("/") + QLatin1String(p.Page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        const qsizetype from = *p.From ? html.indexOf(QLatin1String(p.From)) : 0;
        ASSERT_GE(from, 0);
        const qsizetype next = *p.From ? html.indexOf(QStringLiteral("<h2>"), from + 1) : -1;
        QTextDocument part;
        part.setHtml(html.mid(from, next < 0 ? -1 : next - from));
        const QString text = part.toPlainText();
        int items = 0;
        for (qsizetype item = text.indexOf(QStringLiteral("Tools > Leuchtpult")); item >= 0;
             item = text.indexOf(QStringLiteral("Tools > Leuchtpult"), item + 1), ++items) {
            // The sentence that names the item names the magazine editor before it.
            const qsizetype sentence = text.lastIndexOf(QRegularExpression(QStringLiteral("[.!?]\\s")), item);
            EXPECT_TRUE(text.mid(sentence, item - sentence).contains(QStringLiteral("im Magazin-Editor")))
                << text.mid(sentence, item - sentence).toStdString();
        }
        EXPECT_GT(items, 0);
    }

    main.PrepareShowTables();
    TShowBuilder(main.Session->ShowTables).Build(QStringLiteral("mags: 0 0; steps: 1/1 1/2 2/1"));
    main.Session->State.SetDocumentOpen(true);
    main.resize(1400, 900);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // Clicks into a grid's first cell, then opens the Tools menu from the menu bar.
    const auto lightTableAfterClickingInto = [&](TEditorGrid kind) {
        TDbAltGrid* grid = main.GridEditors->EditorGrid(kind);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        EXPECT_EQ(QApplication::focusWidget(), grid);
        QMenuBar* bar = main.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(main.MenuTools->menuAction()).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return main.MenuTools->isVisible(); }));
        const bool on = main.Action(TActionId::LightTable)->isEnabled();
        QTest::keyClick(main.MenuTools, Qt::Key_Escape);
        return on;
    };
    EXPECT_FALSE(lightTableAfterClickingInto(egSlide));
    EXPECT_FALSE(lightTableAfterClickingInto(egTimeline));
    EXPECT_TRUE(lightTableAfterClickingInto(egMagazine));
}
