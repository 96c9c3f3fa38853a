// The help pages without a window: placement, contents tree, titles, word search, key tables,
// and the shipped pages (one per topic, with its title, every link and picture resolving).

#include "app/Balloons.h"
#include "app/HelpPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Gives an empty string when the file can't be opened, so a missing page and an empty one look
// alike to the callers. The topic test therefore asserts that the text isn't empty before it looks
// into it.
QString ReadFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The macro has to be a string literal, because the compiler joins it with the literal after it.
// The pages are thus read from the source tree, not from an installed copy.
const QString HelpDir = QStringLiteral(CARVELIN_SOURCE_DIR "/data/help");
const QString DocsDir = QStringLiteral(CARVELIN_SOURCE_DIR "/docs");

} // namespace

TEST(HelpWindowGeometry, RightHalfOfTheMonitorAsHighAsTheMainWindowsClientArea)
{
    // The left edge is the monitor's left plus half its width, the top is the monitor's top plus
    // half of what the client height leaves over. For the monitor at 1920: 1920 + 1600 / 2 = 2720
    // and (900 - 700) / 2 = 100.
    struct Case { QRect monitor; int client; QRect placed; };
    const Case cases[] = {
        {{0, 0, 1920, 1200}, 1000, {960, 100, 960, 1000}},
        {{0, 0, 1921, 1201}, 1000, {960, 100, 960, 1000}},   // halves towards zero
        {{0, 0, 1280, 1024}, 1024, {640, 0, 640, 1024}},
        {{0, 0, 1280, 1024}, 1101, {640, -38, 640, 1101}},   // taller than the monitor: -38.5 -> -38
        {{1920, 0, 1600, 900}, 700, {2720, 100, 800, 700}},  // monitor 0 not at the origin
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpWindowGeometry(c.monitor, c.client), c.placed) << c.monitor.width() << "x" << c.client;
}

TEST(HelpContents, NestedListsGiveTheTreeWithHeadingsAndPages)
{
    // The list before and the list after the one of class "contents" must leave no entries. The
    // sample also holds a heading without a link, an href in single quotes and an entity in a
    // title.
    const QString index = QStringLiteral(
        "<ul><li><a href=\"x.html\">not the contents</a></li></ul>"
        "<ul class=\"contents\">"
        "<li>Erste Schritte<ul><li><a href=\"topic34.html\">Was ist neu?</a></li>"
        "<li><a href='topic46.html'>Fahrplan &amp; mehr</a></li></ul></li>"
        "<li><a href=\"topic5.html\">Voreinstellungen</a></li>"
        "</ul><ul><li>after</li></ul>");
    const std::vector<THelpContentsItem> items = ReadHelpContents(index);
    // Title, page and depth of each entry, in the order of the page. A heading has an empty page,
    // and the depth counts the lists around the entry from 0, so the two pages inside "Erste
    // Schritte" have 1.
    const std::vector<THelpContentsItem> expected = {
        {QStringLiteral("Erste Schritte"), QString(), 0},
        {QStringLiteral("Was ist neu?"), QStringLiteral("topic34.html"), 1},
        {QStringLiteral("Fahrplan & mehr"), QStringLiteral("topic46.html"), 1},
        {QStringLiteral("Voreinstellungen"), QStringLiteral("topic5.html"), 0},
    };
    EXPECT_EQ(items, expected);
    // Without a list of class "contents" the result is empty; other lists aren't taken in its
    // place.
    EXPECT_TRUE(ReadHelpContents(QStringLiteral("<ul><li>x</li></ul>")).empty());
}

TEST(HelpPageText, TitlePlainTextWordsAndCaptions)
{
    // "Kopf" stands in the title element and must not be taken for the page's title, which comes
    // from the h1 with its inner tags removed. Neither "Kopf" nor the style rules may get into the
    // plain text, where each block starts a new line. The character references are given by name,
    // in decimal (252 is ü) and in hexadecimal (21 is the exclamation mark).
    const QString html = QStringLiteral(
        "<html><head><title>Kopf</title><style>b{}</style></head><body><h1>Gehe &amp; <b>suche</b></h1>"
        "<p>Magazin-Nummer:&nbsp;12</p><p>Größe &#252;ber&#x21;</p></body></html>");
    EXPECT_EQ(HelpPageTitle(html), QStringLiteral("Gehe & suche"));
    EXPECT_EQ(HelpPlainText(html), QStringLiteral("Gehe & suche\nMagazin-Nummer: 12\nGröße über!"));
    // Words are in lower case and end at hyphens and punctuation, while digits count as words. The
    // search test depends on the same splitting when it finds "player" in "Audio-Player".
    EXPECT_EQ(HelpWords(QStringLiteral("Dia-Fach-Nummer: 12, Größe!")),
              (QStringList{"dia", "fach", "nummer", "12", "größe"}));
    EXPECT_TRUE(HelpPageTitle(QStringLiteral("<p>no heading</p>")).isEmpty());
    // A single ampersand marks the accelerator and disappears; a doubled one stands for a real
    // ampersand and leaves one behind.
    EXPECT_EQ(CaptionWithoutAccelerator(QStringLiteral("Fahr&plan zu fertigen Dia-Show")),
              QStringLiteral("Fahrplan zu fertigen Dia-Show"));
    EXPECT_EQ(CaptionWithoutAccelerator(QStringLiteral("Drag && Drop &x")), QStringLiteral("Drag & Drop x"));
}

// The sheet's sizes are the design font's (8): at 8 it stays as it is, at 16 every size is 8
// points larger (the body 18); what is not a size in points stays.
TEST(HelpStyleSheetAtFont, SizesGrowWithTheWindowsFont)
{
    // The h1 rule has no space after its colon and the others do, so both spellings must be
    // recognised and kept. The margin and padding in px must come through unchanged.
    const QString css = QStringLiteral("body { font-size: 10pt; margin: 8px; }\nh1 { font-size:16pt; }\n"
                                       ".caption { font-size: 9pt; color: #505050; }\ntd { padding: 2px; }");
    // The difference between the window's font and 8 is added to each size; the sizes aren't
    // multiplied. At 16 the h1 becomes 16 + 8 = 24 and not 32, at 12 the caption becomes 9 + 4 =
    // 13.
    const struct {
        double font;
        const char* body;
        const char* h1;
        const char* caption;
    } cases[] = {{8, "10pt", "16pt", "9pt"}, {16, "18pt", "24pt", "17pt"}, {12, "14pt", "20pt", "13pt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        const QString sheet = HelpStyleSheetAtFont(css, c.font);
        EXPECT_TRUE(sheet.contains(QStringLiteral("body { font-size: %1; margin: 8px; }").arg(QLatin1String(c.body))))
            << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QStringLiteral("h1 { font-size:%1; }").arg(QLatin1String(c.h1))));
        EXPECT_TRUE(sheet.contains(QStringLiteral("font-size: %1; color").arg(QLatin1String(c.caption))));
        EXPECT_TRUE(sheet.endsWith(QStringLiteral("td { padding: 2px; }")));
    }
}

TEST(HelpSearch, EveryWordMustBeginAWordOfThePageMostHitsFirst)
{
    // Each page is added with its file name, its title and its text. Title and text are kept apart
    // here because a hit in the title weighs more.
    THelpSearchIndex index;
    index.AddPage("a.html", "Magazine", "Magazine und Dias. Ein Magazin hat Fächer.");
    index.AddPage("b.html", "Timeline", "Die Timeline zeigt Dias; das Magazin wechselt.");
    index.AddPage("c.html", "Ton", "Audio-Player");
    // Reduces the hits to their page names in the order Find returns them, so the comparisons
    // below check the ranking as well as the selection.
    auto pages = [&](const char* query) {
        QStringList found;
        for (const THelpSearchHit& hit : index.Find(QString::fromUtf8(query)))
            found << hit.Page;
        return found;
    };
    EXPECT_EQ(pages("magazin"), (QStringList{"a.html", "b.html"}));  // a: title and two words
    EXPECT_EQ(pages("MAGAZIN dias"), (QStringList{"a.html", "b.html"}));
    // "magazin" is found in a and b, "audio" only in c. No page has both words, so nothing is
    // found: the words of a query are joined by "and".
    EXPECT_EQ(pages("magazin audio"), QStringList{});
    EXPECT_EQ(pages("player"), QStringList{"c.html"});               // "Audio-Player" is two words
    EXPECT_EQ(pages("agazin"), QStringList{});                        // words are matched from their start
    // A query without a word finds nothing, although "every word matches" would hold for each
    // page.
    EXPECT_EQ(pages("  "), QStringList{});
    // For a.html that is 10 for "Magazine" in the title plus 1 each for "Magazine" and "Magazin"
    // in the text. "Fächer" and "Dias" add nothing.
    EXPECT_EQ(index.Find("magazin").front().Count, 12); // the title counts ten
}

TEST(HelpKeys, KeyTablesNamesAndGeneratedParts)
{
    // The table is built from pairs of key and description, and HelpKeyCells reads the key column
    // back out of the HTML. The description with angle brackets shows that the text is escaped;
    // unescaped, a browser would take it for a tag.
    const QString table = HelpKeyTableHtml({{"Strg+A", "Alle <selektieren>"}, {"Umsch+F1", "Tastaturkürzel"}});
    EXPECT_EQ(HelpKeyCells(table), (QStringList{"Strg+A", "Umsch+F1"}));
    EXPECT_TRUE(table.contains("Alle &lt;selektieren&gt;"));

    struct Case { QKeySequence keys; const char* text; };
    // Strg comes before Umsch whichever way the modifiers were combined, since they are bits of
    // one value. An empty sequence gives an empty text and not a lone plus sign.
    const Case cases[] = {
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert), "Strg+Umsch+Einfg"},
        {QKeySequence(Qt::ALT | Qt::Key_Delete), "Alt+Entf"},
        {QKeySequence(Qt::SHIFT | Qt::Key_PageUp), "Umsch+BildAuf"},
        {QKeySequence(Qt::CTRL | Qt::Key_F1), "Strg+F1"},
        {QKeySequence(Qt::Key_Space), "Leertaste"},
        {QKeySequence(Qt::CTRL | Qt::Key_Udiaeresis), "Strg+Ü"},
        {QKeySequence(Qt::Key_NumberSign), "#"},
        {QKeySequence(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GermanKeyText(c.keys), QString::fromUtf8(c.text)) << c.text;

    const QString page = QStringLiteral("<p>a</p><!--keys:one--><!--keys:none--><!--other-->");
    // The callback is given the name after "keys:" and returns the HTML to put in place of the
    // whole marker. An empty answer leaves the marker as it was, as with "none", and a comment
    // without the "keys:" prefix isn't touched.
    const QString filled = FillHelpPage(page, [](const QString& name) {
        return name == u"one" ? QStringLiteral("<b>1</b>") : QString();
    });
    EXPECT_EQ(filled, QStringLiteral("<p>a</p><b>1</b><!--keys:none--><!--other-->"));
}

// Every topic the windows open has its page, titled as its window or menu item is captioned.
TEST(HelpPagesShipped, EveryTopicHasItsPageWithItsTitle)
{
    // The expected titles by topic number, kept apart from the program's own list so that a topic
    // added or renamed on one side only makes the test fail. The texts are UTF-8 and must be read
    // with fromUtf8.
    const std::map<int, const char*> titles = {
        {5, "Voreinstellungen"},
        {12, "Überblend-Eigenschaften"},
        {15, "Timeline-Check: Überblend- und Standzeiten"},
        {17, "Parameter der Lichtfunktionen"},
        {20, "Dias verschieben"},
        {25, "Datei-Info und Dia-Show zerlegen"},
        {27, "Updates suchen, downloaden und starten ..."},
        {30, "Virtuelle Fernbedienung und Display-Helligkeit"},
        {33, "Dia-Show skalieren"},
        {34, "Was ist neu?"},
        {37, "Magazin-Typ auswählen"},
        {40, "Beschreibung der Dia-Show"},
        {41, "Tastaturkürzel im Magazin-Editor"},
        {42, "Tastaturkürzel im Dia-Editor"},
        {43, "Tastaturkürzel im Timeline-Editor"},
        {44, "Tastaturkürzel für die Dia-Show"},
        {46, "Fahrplan zu fertigen Dia-Show"},
        {47, "Bericht-Einstellungen"},
        {50, "Audio-Player und Audio-Eigenschaften"},
        {51, "Zu einem Datensatz gehen"},
        {54, "Datensätze suchen"},
        {55, "Tastaturkürzel der Fernbedienung"},
        {56, "Seriellen Port konfigurieren und überwachen"},
        {57, "Tips und Tricks"},
        {62, "Gruppe von Dias verschieben"},
        {63, "Leinwand-Rechner"},
        {66, "Carvelin Wizard"},
        {71, "Projektor-Typ ändern"},
        {72, "Dia-Eigenschaften"},
        {73, "Anzeige der Spalten"},
        {75, "Play-Liste für den Audio-Player"},
        {79, "Audio-Recorder"},
        {82, "Leuchtpult"},
        {84, "Verschiebe-Protokoll"},
    };
    int count = 0;
    const int* topics = HelpTopicNumbers(&count);
    // This stops the test when the two lists differ in length. The count check inside the loop is
    // needed as well, because std::map::at throws for a topic that has no title here.
    ASSERT_EQ(size_t(count), titles.size());
    const std::vector<THelpContentsItem> contents = ReadHelpContents(ReadFile(HelpDir + "/index.html"));
    for (int i = 0; i < count; ++i) {
        const int topic = topics[i];
        SCOPED_TRACE(topic);
        ASSERT_EQ(titles.count(topic), 1u);
        const QString title = QString::fromUtf8(titles.at(topic));
        const QString page = HelpPageName(HelpContext, topic);
        const QString html = ReadFile(HelpDir + u'/' + page);
        // An ASSERT leaves the whole test, so topics after the first missing page aren't examined
        // in that run. The EXPECT checks below let the loop go on.
        ASSERT_FALSE(html.isEmpty());
        EXPECT_EQ(HelpPageTitle(html), title);
        // The title stands in each page twice, in the heading and with a prefix in the title
        // element, and both must agree with the table above.
        EXPECT_TRUE(html.contains(QStringLiteral("<title>Carvelin - Hilfesystem: ") + title + QStringLiteral("</title>")));
        // Listed once in the contents tree, under its title.
        int listed = 0;
        // The loop runs through the whole tree without stopping at the first match, so that a page
        // listed twice is noticed too.
        for (const THelpContentsItem& item : contents)
            if (item.Page == page) {
                ++listed;
                EXPECT_EQ(item.Title, title);
            }
        EXPECT_EQ(listed, 1);
        // A real page: more than a sentence or two.
        EXPECT_GT(HelpPlainText(html).size(), 900) << page.toStdString();
    }
    // The schedule's title is the Help menu item's caption without its accelerator.
    EXPECT_EQ(QString::fromUtf8(titles.at(46)), CaptionWithoutAccelerator(QStringLiteral("Fahr&plan zu fertigen Dia-Show")));
}

// Every link of every page leads to a page (and its anchor) of the help, every picture is found.
TEST(HelpPagesShipped, LinksAndPicturesResolve)
{
    const QDir dir(HelpDir);
    const QStringList folders = HelpPictureFolders(HelpDir, DocsDir);
    const QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
    // The 34 topic pages and index.html make 35. An empty or wrong folder would otherwise pass, as
    // the loop below would have nothing to check.
    ASSERT_GE(pages.size(), 35);
    // Only attributes in double quotes are matched. The white space demanded after "a" keeps other
    // tags that begin with this letter out, and [^>]* keeps the search inside one tag.
    static const QRegularExpression link(QStringLiteral("<a\\s[^>]*href=\"([^\"]*)\""));
    static const QRegularExpression image(QStringLiteral("<img\\s[^>]*src=\"([^\"]*)\""));
    int links = 0, pictures = 0;
    for (const QString& name : pages) {
        SCOPED_TRACE(name.toStdString());
        const QString html = ReadFile(dir.filePath(name));
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QUrl url(it.next().captured(1));
            ASSERT_TRUE(url.isRelative()) << url.toString().toStdString(); // nothing outside the help
            // A link such as "#keys" has no path and points into the page it stands in, so the
            // page's own name takes the place of the target.
            const QString target = url.path().isEmpty() ? name : url.path();
            EXPECT_TRUE(dir.exists(target)) << target.toStdString();
            if (url.hasFragment()) {
                // The anchor must be an id attribute in double quotes, with exactly the fragment's
                // text, in the page the link leads to.
                EXPECT_TRUE(ReadFile(dir.filePath(target)).contains("id=\"" + url.fragment() + "\""))
                    << url.toString().toStdString();
            }
            ++links;
        }
        for (auto it = image.globalMatch(html); it.hasNext();) {
            const QString src = it.next().captured(1);
            // A picture counts as found at its path below the help folder, or by its bare file
            // name in one of the picture folders: for "img/a.png" the second search looks for
            // folder/a.png.
            bool found = dir.exists(src);
            for (const QString& folder : folders)
                found = found || QFileInfo::exists(folder + u'/' + QFileInfo(src).fileName());
            EXPECT_TRUE(found) << src.toStdString();
            ++pictures;
        }
    }
    // These lower limits make sure the patterns really matched something. If the markup changed so
    // that they found nothing, the checks inside the loops would never run and the test would
    // pass.
    EXPECT_GT(links, 100);
    EXPECT_GT(pictures, 30);
}

// The marks by which a page names menu items, keys and window titles, a key in brackets beside a
// menu path being that item's key; and what a page names that the program does not give.
TEST(HelpPageNames, MarksAndTheKeyBesideAMenuItem)
{
    const QString page = QStringLiteral(
        "<p><b class=\"menu\">Datei &gt; Speichern unter ...</b> (<b class=\"key\">Strg+S</b>) und "
        "<b class=\"key\">Alt+V</b> (<b class=\"menu\">Dia-Show &gt; Voreinstellungen der Dia-Show</b>); "
        "<b class=\"key\">F4</b> allein, <b class=\"menu\">Tools</b> (<b class=\"key\">F4</b> nicht), "
        "<b class=\"key\">F1</b>, dann "
        "<b class=\"menu\">Hilfe &gt; Inhalt ...</b> und das Fenster „<span class=\"window\">Dia-Show übertragen</span>“ "
        "(<b class=\"key\">Strg+T</b>); <b>Strg+Q</b> und <span>Fenster</span> ohne Marke.</p>");
    using N = THelpPageName;
    // Kind, text and, for a key, the menu item it belongs to. The item is found on either side of
    // the bracket: Strg+S stands in brackets after its item, Alt+V before an item in brackets.
    const std::vector<N> expected = {
        {N::Menu, "Datei > Speichern unter ...", ""},
        {N::Key, "Strg+S", "Datei > Speichern unter ..."},
        {N::Key, "Alt+V", "Dia-Show > Voreinstellungen der Dia-Show"},
        {N::Menu, "Dia-Show > Voreinstellungen der Dia-Show", ""},
        {N::Key, "F4", ""},
        {N::Menu, "Tools", ""},
        {N::Key, "F4", "Tools"},            // the bracket may go on after the key
        {N::Key, "F1", ""},                 // followed by ", dann": no bracket
        {N::Menu, "Hilfe > Inhalt ...", ""},
        {N::Window, QString::fromUtf8("Dia-Show übertragen"), ""},
        {N::Key, "Strg+T", ""},             // beside a title, not a menu item
    };
    EXPECT_EQ(HelpPageNames(page), expected);

    // What the program offers: menu paths with the keys of each item, the keys as a whole, and
    // window titles. "Speichern unter ..." and "Tools" have no key of their own, which brings
    // about the two mismatches expected below.
    THelpProgramNames program;
    program.MenuItems = {{"Datei", {}},
                         {"Datei > Speichern unter ...", {}},
                         {"Dia-Show > Voreinstellungen der Dia-Show", {"Alt+V"}},
                         {"Hilfe > Inhalt ...", {"F1"}},
                         {"Tools", {}}};
    program.Keys = {"Alt+V", "F1", "F4", "Strg+S", "Strg+T"};
    program.WindowTitles = {QString::fromUtf8("Dia-Show übertragen"),
                            "Virtuelle Fernbedienung, Firmware-Version: 8.9, Programm-Modus"};
    // Strg+S is a key of the program, but not the key of that item.
    EXPECT_EQ(HelpPageMismatches(page, program), (QStringList{QString::fromUtf8("Taste: Strg+S für Datei > Speichern unter ..."),
                                                   QString::fromUtf8("Taste: F4 für Tools")}));

    // One name of each kind that the program lacks, plus two beginnings of window titles.
    // "Virtuelle Fernbedienung" is accepted, being followed by a comma in the full title;
    // "Dia-Show", followed by a space in "Dia-Show übertragen", is reported. Strg+Q stands next to
    // a menu item but not in brackets, so its message names no item.
    const QString wrong = QStringLiteral(
        "<b class=\"menu\">Datei &gt; Drucken ...</b> <b class=\"key\">Strg+Q</b> "
        "<span class=\"window\">Voreinstellungen</span> <span class=\"window\">Virtuelle Fernbedienung</span> "
        "<span class=\"window\">Dia-Show</span>");
    EXPECT_EQ(HelpPageMismatches(wrong, program),
              (QStringList{"Menü: Datei > Drucken ...", "Taste: Strg+Q", "Fenster: Voreinstellungen",
                           "Fenster: Dia-Show"}));  // a title's start counts only up to a word's end
}
