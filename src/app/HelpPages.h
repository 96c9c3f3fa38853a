#pragma once
// The help's pages without a window: where the help window stands, the contents tree of the
// index page, page titles, the word search over the pages, the key tables that the key pages
// are filled with, and where the pages' pictures are found.

#include <QKeySequence>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

// The help window's place: top-most on the right half of the first monitor, as high as the main
// window's client area and centred on the monitor's height (halves rounded towards zero).
QRect HelpWindowGeometry(const QRect& monitor, int clientHeight);

// One entry of the contents tree; Depth 0 is a top-level entry. An entry without a page is a
// heading that only groups the entries below it.
struct THelpContentsItem {
    QString Title;
    QString Page;  // a page file name relative to the help folder ("topic46.html"), may be empty
    int Depth = 0;
    bool operator==(const THelpContentsItem&) const = default;
};
// The contents tree of the index page: the nested lists of its element with class "contents",
// in document order. A list item's title is its link text, or its own text when it has no link.
std::vector<THelpContentsItem> ReadHelpContents(const QString& indexHtml);

// A page's title: the text of its first h1 heading (tags removed, entities decoded).
QString HelpPageTitle(const QString& html);
// A page's readable text: tags removed, entities decoded, white space as it reads.
QString HelpPlainText(const QString& html);

// The words of a text as the search compares them: letters and digits, lower case.
QStringList HelpWords(const QString& text);

struct THelpSearchHit {
    QString Page;
    QString Title;
    int Count = 0;  // how often the query's words stand on the page
};

// The word search over the help pages. A page is found when every word of the query begins one
// of the page's words ("magazin" finds "Magazine"); the pages with the most hits come first, a
// hit in the title counting ten.
class THelpSearchIndex {
public:
    void AddPage(const QString& page, const QString& title, const QString& plainText);
    std::vector<THelpSearchHit> Find(const QString& query) const;
    int PageCount() const { return int(pages_.size()); }

private:
    struct TPage {
        QString Page, Title;
        std::map<QString, int> Words;  // word -> count
    };
    std::vector<TPage> pages_;
};

// One line of a key table: the keys as the user presses them ("Strg+Umsch+F9") and what they do.
struct THelpKeyRow {
    QString Keys;
    QString Text;
    bool operator==(const THelpKeyRow&) const = default;
};
// The table a key page shows: one row a key, the key in a cell of class "key".
QString HelpKeyTableHtml(const std::vector<THelpKeyRow>& rows);
// The keys of the cells of class "key" of a page, in their order (what the key pages list).
QStringList HelpKeyCells(const QString& html);

// A shortcut with the German key names of the menus ("Strg+Umsch+Einfg", "BildAuf", "Entf").
QString GermanKeyText(const QKeySequence& keys);
// A menu caption as read: accelerator marks removed ("Fahr&plan" -> "Fahrplan", "&&" -> "&").
QString CaptionWithoutAccelerator(const QString& caption);

// The pages' style sheet for a help window whose font has `fontPoints` points. The sheet's own
// sizes in points are those of the design font (8 points); every one of them grows by as many
// points as the window's font, so that the body text stays two points above it (10 at 8, 18 at
// 16) and the headings stand out from it as designed.
QString HelpStyleSheetAtFont(const QString& css, double fontPoints);

// Fills the generated parts of a page: every mark "<!--keys:NAME-->" becomes what the source
// gives for NAME (left as it is when the source gives nothing).
QString FillHelpPage(const QString& html, const std::function<QString(const QString&)>& source);

// What a page names of the program, written in three marks so that it can be held to the
// program: a path in the main window's menus, <b class="menu">Datei &gt; Speichern unter ...</b>
// (the captions as the menus show them, without accelerator marks, joined by " > "); a key of
// the program's key tables, <b class="key">Alt+V</b> (in the menus' key names); and a window's
// title, <span class="window">Dia-Show übertragen</span>. A key that opens a bracket right after a
// menu path, or a key followed by a bracket that a menu path opens, is that menu item's key:
// "path (key im Timeline-Editor)", "key (path)".
struct THelpPageName {
    enum TKind { Menu, Key, Window };
    TKind Kind = Menu;
    QString Text;
    QString MenuPath;  // a key beside a menu path: that path
    bool operator==(const THelpPageName&) const = default;
};
std::vector<THelpPageName> HelpPageNames(const QString& html);

// The names the program gives: its main menu's items (a path as the pages write it, with the keys
// its action carries in some editor or always), the keys of its key tables and its windows' titles.
struct THelpProgramNames {
    std::map<QString, QStringList> MenuItems;
    QStringList Keys;
    QStringList WindowTitles;
};
// The names on a page that the program does not give, one line each ("Menü: Datei > Drucken");
// empty when the page and the program agree. A title matches a window's title, or the start of a
// title that the window adds to after ", ", ": " or " - " (", Firmware-Version: ...").
QStringList HelpPageMismatches(const QString& html, const THelpProgramNames& program);

// Where a page's picture is looked for when it is not beside the page: the help folder's
// "pictures" folder, then the screenshot folder of a source tree the help folder lies in.
QStringList HelpPictureFolders(const QString& helpDir, const QString& sourceDocsDir);
