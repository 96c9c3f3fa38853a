/*
 * Reads, searches, fills in and checks the HTML pages of the help. Tokenize splits a page into
 * tags and text, and the readers of contents, titles, plain text and key cells each walk those
 * tokens with a few state variables; entities are decoded only afterwards, so an encoded "<" is
 * not taken for a tag. HelpWords cuts both the pages and the query for THelpSearchIndex, which
 * keeps the pages added to it and ranks them in Find. HelpPageNames collects the menu, key and
 * window names marked in a page, and HelpPageMismatches compares them with those of the program.
 */
#include "app/HelpPages.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

QRect HelpWindowGeometry(const QRect& monitor, int clientHeight)
{
    const int w = monitor.width(), h = monitor.height();
    // The right half of the monitor, centred in height: on 1920 x 1080 at 0,0 a height of 800
    // gives x 960, y 140, width 960. A height above the monitor's puts the top edge above the
    // monitor.
    return QRect(monitor.x() + w / 2, monitor.y() + (h - clientHeight) / 2, w / 2, clientHeight);
}

namespace {

// A tag or a run of text of a page, in document order.
struct TToken {
    bool Tag = false;
    bool Closing = false;
    QString Name;        // lower case, tags only
    QString Attributes;  // tags only
    QString Text;        // text only, entities still encoded
};

// Whatever lies between two matches becomes a text token, so a "<" that starts neither a tag nor a
// comment stays in the text.
std::vector<TToken> Tokenize(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)([^>]*)>|<!--.*?-->"),
                                        QRegularExpression::DotMatchesEverythingOption);
    std::vector<TToken> tokens;
    qsizetype at = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > at)
            tokens.push_back({false, false, {}, {}, html.mid(at, m.capturedStart() - at)});
        // Group 2 is empty for a comment, which is dropped; the text before and after it becomes
        // two tokens.
        if (!m.captured(2).isEmpty())
            tokens.push_back({true, !m.captured(1).isEmpty(), m.captured(2).toLower(), m.captured(3), {}});
        at = m.capturedEnd();
    }
    if (at < html.size())
        tokens.push_back({false, false, {}, {}, html.mid(at)});
    return tokens;
}

// The value of an attribute in double quotes, single quotes or none, or a null string when it is
// missing. The name goes into the pattern as it is, so it must hold no characters special to
// regular expressions.
QString Attribute(const QString& attributes, const QString& name)
{
    const QRegularExpression re(QStringLiteral("\\b%1\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))").arg(name),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(attributes);
    if (!m.hasMatch())
        return QString();
    // Groups 2 to 4 are the three ways of quoting. The start tells which one took part, since an
    // empty value in quotes also captures nothing.
    for (int i = 2; i <= 4; ++i)
        if (m.capturedStart(i) >= 0)
            return m.captured(i);
    return QString();
}

// Goes through the text once and does not look at its own output again: "&amp;lt;" becomes "&lt;",
// not "<". Names are case-sensitive, as "auml" and "Auml" differ.
QString DecodeEntities(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    static const QRegularExpression entity(QStringLiteral("&(#x?[0-9A-Fa-f]+|[A-Za-z]+);"));
    static const std::map<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},       {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},      {QStringLiteral("nbsp"), QString(QChar(0xA0))},
        {QStringLiteral("auml"), QStringLiteral("ä")},      {QStringLiteral("ouml"), QStringLiteral("ö")},
        {QStringLiteral("uuml"), QStringLiteral("ü")},      {QStringLiteral("Auml"), QStringLiteral("Ä")},
        {QStringLiteral("Ouml"), QStringLiteral("Ö")},      {QStringLiteral("Uuml"), QStringLiteral("Ü")},
        {QStringLiteral("szlig"), QStringLiteral("ß")},     {QStringLiteral("ndash"), QStringLiteral("–")},
        {QStringLiteral("mdash"), QStringLiteral("—")},     {QStringLiteral("rarr"), QStringLiteral("→")},
        {QStringLiteral("hellip"), QStringLiteral("…")},   {QStringLiteral("bdquo"), QStringLiteral("„")},
        {QStringLiteral("ldquo"), QStringLiteral("“")},     {QStringLiteral("deg"), QStringLiteral("°")},
    };
    QString out;
    qsizetype at = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        const QString name = m.captured(1);
        // The default is the entity as written, kept for an unknown name or a number that does not
        // parse.
        QString decoded = m.captured(0);
        if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                         : name.mid(1).toUInt(&ok);
            if (ok && code > 0)
                decoded = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else if (const auto found = named.find(name); found != named.end()) {
            decoded = found->second;
        }
        out += decoded;
        at = m.capturedEnd();
    }
    out += text.mid(at);
    return out;
}

// Decoding comes first, so that "&nbsp;" too is merged with the blanks around it.
QString Simplified(const QString& text)
{
    return DecodeEntities(text).replace(QChar(0xA0), u' ').simplified();
}

} // namespace

// Gives the entries of the list with class "contents" in document order, a parent before its
// children. An entry is stored when the next li or ul tag ends its title, so
// <li>A<ul><li>B</li></ul></li> gives A at depth 0, then B at depth 1.
std::vector<THelpContentsItem> ReadHelpContents(const QString& indexHtml)
{
    std::vector<THelpContentsItem> items;
    int nesting = 0;         // open lists inside the contents element
    bool inContents = false;
    bool pending = false;    // an item whose title is still being read
    THelpContentsItem item;
    QString title;
    // Stores the entry being read, at most once: a closing li that follows a nested list finds
    // nothing pending. An entry whose title is blank is dropped.
    auto finish = [&] {
        if (!pending)
            return;
        item.Title = Simplified(title);
        if (!item.Title.isEmpty())
            items.push_back(item);
        pending = false;
    };
    for (const TToken& t : Tokenize(indexHtml)) {
        if (!t.Tag) {
            if (pending)
                title += t.Text;
            continue;
        }
        if (t.Name == u"ul") {
            if (!inContents) {
                // Lists before the contents are passed over. The class attribute may hold several
                // names, so it is split before the comparison.
                if (t.Closing || !Attribute(t.Attributes, QStringLiteral("class")).split(u' ').contains(u"contents"))
                    continue;
                inContents = true;
            }
            // Must run before the nesting changes hands to the inner list: the parent's title ends
            // here, and text after the inner list no longer belongs to it.
            finish();
            nesting += t.Closing ? -1 : 1;
            if (nesting == 0) {
                inContents = false;
            }
        } else if (inContents && t.Name == u"li") {
            finish();
            if (!t.Closing) {
                pending = true;
                item = THelpContentsItem{};
                // The outermost list has nesting 1, hence depth 0.
                item.Depth = nesting - 1;
                title.clear();
            }
        } else if (inContents && pending && t.Name == u"a" && !t.Closing) {
            const QString href = Attribute(t.Attributes, QStringLiteral("href"));
            // Without a link the page stays empty; with several, the last one counts.
            if (!href.isEmpty())
                item.Page = href;
        }
    }
    return items;
}

// The text of the first h1 that is closed, with tags inside it left out; a null string when there
// is none.
QString HelpPageTitle(const QString& html)
{
    bool inHeading = false;
    QString title;
    for (const TToken& t : Tokenize(html)) {
        if (t.Tag && t.Name == u"h1") {
            if (t.Closing && inHeading)
                return Simplified(title);
            inHeading = !t.Closing;
        } else if (!t.Tag && inHeading) {
            title += t.Text;
        }
    }
    return QString();
}

// Puts each block on a line of its own, with blanks simplified and empty lines removed: "<p>One
// &amp; two</p><p>Three</p>" gives "One & two" and "Three". Table cells count as blocks, so the
// cells of a row become separate lines.
QString HelpPlainText(const QString& html)
{
    static const QStringList blocks = {QStringLiteral("p"),  QStringLiteral("br"), QStringLiteral("li"),
                                       QStringLiteral("tr"), QStringLiteral("td"), QStringLiteral("th"),
                                       QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"),
                                       QStringLiteral("div"), QStringLiteral("dt"), QStringLiteral("dd")};
    QString text;
    int skipped = 0;  // inside head, style or script
    for (const TToken& t : Tokenize(html)) {
        if (t.Tag) {
            if (t.Name == u"head" || t.Name == u"style" || t.Name == u"script")
                skipped = std::max(0, skipped + (t.Closing ? -1 : 1));
            else if (blocks.contains(t.Name))
                text += u'\n';
            continue;
        }
        if (skipped == 0)
            text += QString(t.Text).replace(u'\n', u' ');
    }
    QStringList lines;
    for (const QString& line : DecodeEntities(text).replace(QChar(0xA0), u' ').split(u'\n')) {
        const QString s = line.simplified();
        if (!s.isEmpty())
            lines << s;
    }
    return lines.join(u'\n');
}

// Splits at everything that is neither letter nor digit and lowers the case: "Strg+F5" gives
// "strg" and "f5". Pages and queries must both go through here to match.
QStringList HelpWords(const QString& text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c.isLetterOrNumber()) {
            word += c.toLower();
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

// Adds to the index without looking for a page of the same name, so adding a page twice lists it
// twice. A word once in the title and twice in the text weighs 12.
void THelpSearchIndex::AddPage(const QString& page, const QString& title, const QString& plainText)
{
    TPage p{page, title, {}};
    // A word of the title counts as much as ten in the text: the page is about it.
    for (const QString& word : HelpWords(title))
        p.Words[word] += 10;
    for (const QString& word : HelpWords(plainText))
        ++p.Words[word];
    pages_.push_back(std::move(p));
}

// A page is a hit only if each word of the query begins at least one of its words. The weights of
// all words that match are added up: for "mag", "magazin" with 12 and "magnet" with 1 give 13. A
// query without letters or digits finds nothing.
std::vector<THelpSearchHit> THelpSearchIndex::Find(const QString& query) const
{
    const QStringList wanted = HelpWords(query);
    std::vector<THelpSearchHit> hits;
    if (wanted.isEmpty())
        return hits;
    for (const TPage& p : pages_) {
        int total = 0;
        bool all = true;
        for (const QString& w : wanted) {
            int count = 0;
            // The page's words are sorted: the words that begin with w stand together.
            for (auto it = p.Words.lower_bound(w); it != p.Words.end() && it->first.startsWith(w); ++it)
                count += it->second;
            if (count == 0) {
                all = false;
                break;
            }
            total += count;
        }
        if (all)
            hits.push_back({p.Page, p.Title, total});
    }
    // Highest weight first, then by title; pages equal in both stay in the order they were added.
    std::stable_sort(hits.begin(), hits.end(), [](const THelpSearchHit& a, const THelpSearchHit& b) {
        if (a.Count != b.Count)
            return a.Count > b.Count;
        return a.Title.localeAwareCompare(b.Title) < 0;
    });
    return hits;
}

// HelpKeyCells finds the keys again by the class "key", so the two must agree on it.
QString HelpKeyTableHtml(const std::vector<THelpKeyRow>& rows)
{
    QString html = QStringLiteral("<table class=\"keys\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n");
    for (const THelpKeyRow& r : rows)
        html += QStringLiteral("<tr><td class=\"key\">%1</td><td>%2</td></tr>\n")
                    .arg(r.Keys.toHtmlEscaped(), r.Text.toHtmlEscaped());
    html += QStringLiteral("</table>\n");
    return html;
}

// Gives the keys as plain text, undoing the escaping of HelpKeyTableHtml. The class must be
// exactly "key", and only a cell with a closing tag counts.
QStringList HelpKeyCells(const QString& html)
{
    QStringList keys;
    bool inKey = false;
    QString key;
    for (const TToken& t : Tokenize(html)) {
        if (t.Tag && t.Name == u"td") {
            if (t.Closing && inKey)
                keys << Simplified(key);
            // Set anew at every td tag, opening or closing, so text between cells and in the cells
            // beside the keys is not collected.
            inKey = !t.Closing && Attribute(t.Attributes, QStringLiteral("class")) == u"key";
            key.clear();
        } else if (!t.Tag && inKey) {
            key += t.Text;
        }
    }
    return keys;
}

// Gives the key name as the German menus write it: Ctrl+Shift+PageUp becomes "Strg+Umsch+BildAuf".
// Modifiers other than the three below leave no trace in the text.
QString GermanKeyText(const QKeySequence& keys)
{
    if (keys.isEmpty())
        return QString();
    // One chord; the modifiers in the menus' order.
    const QKeyCombination chord = keys[0];
    const Qt::KeyboardModifiers mods = chord.keyboardModifiers();
    QStringList parts;
    if (mods & Qt::ControlModifier)
        parts << QStringLiteral("Strg");
    if (mods & Qt::ShiftModifier)
        parts << QStringLiteral("Umsch");
    if (mods & Qt::AltModifier)
        parts << QStringLiteral("Alt");
    static const std::map<int, QString> names = {
        {Qt::Key_Insert, QStringLiteral("Einfg")},     {Qt::Key_Delete, QStringLiteral("Entf")},
        {Qt::Key_PageUp, QStringLiteral("BildAuf")},   {Qt::Key_PageDown, QStringLiteral("BildAb")},
        {Qt::Key_Home, QStringLiteral("Pos1")},        {Qt::Key_End, QStringLiteral("Ende")},
        {Qt::Key_Space, QStringLiteral("Leertaste")},  {Qt::Key_Return, QStringLiteral("Eingabe")},
        {Qt::Key_Enter, QStringLiteral("Eingabe")},    {Qt::Key_Escape, QStringLiteral("Esc")},
        {Qt::Key_Backspace, QStringLiteral("Rück")},   {Qt::Key_Tab, QStringLiteral("Tab")},
        {Qt::Key_Left, QStringLiteral("Links")},       {Qt::Key_Right, QStringLiteral("Rechts")},
        {Qt::Key_Up, QStringLiteral("Oben")},          {Qt::Key_Down, QStringLiteral("Unten")},
        {Qt::Key_Pause, QStringLiteral("Pause")},
    };
    const int key = int(chord.key());
    if (const auto found = names.find(key); found != names.end())
        parts << found->second;
    else
        parts << QKeySequence(key).toString(QKeySequence::PortableText);
    return parts.join(u'+');
}

// A single "&" is removed and a double one gives one: "&Datei" becomes "Datei", "A && B" becomes
// "A & B".
QString CaptionWithoutAccelerator(const QString& caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

// Shifts the point sizes by the same amount instead of scaling them: at a font of 10 points
// "font-size: 14pt" becomes 16pt and 8pt becomes 10pt. Sizes in other units stay as they are.
QString HelpStyleSheetAtFont(const QString& css, double fontPoints)
{
    constexpr double DesignFont = 8;
    if (fontPoints <= 0)
        return css; // a font in pixels: the sheet as designed
    const double grow = fontPoints - DesignFont;
    static const QRegularExpression size(QStringLiteral("(font-size\\s*:\\s*)([0-9]+(?:\\.[0-9]+)?)pt"));
    QString out;
    qsizetype at = 0;
    for (auto it = size.globalMatch(css); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // With a small font the sum could reach zero or less, so 1 point is the least.
        const double points = std::max(1.0, m.captured(2).toDouble() + grow);
        out += css.mid(at, m.capturedStart() - at) + m.captured(1) + QString::number(points) + QStringLiteral("pt");
        at = m.capturedEnd();
    }
    return out + css.mid(at);
}

// Replaces each mark such as <!--keys:main--> with what source returns for "main"; the inserted
// text is not searched for further marks.
QString FillHelpPage(const QString& html, const std::function<QString(const QString&)>& source)
{
    static const QRegularExpression mark(QStringLiteral("<!--keys:([A-Za-z0-9_-]+)-->"));
    QString out;
    qsizetype at = 0;
    for (auto it = mark.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += html.mid(at, m.capturedStart() - at);
        const QString filled = source ? source(m.captured(1)) : QString();
        // A mark without content stays in place. It is an HTML comment, so Tokenize drops it and
        // the reader does not see it.
        out += filled.isEmpty() ? m.captured(0) : filled;
        at = m.capturedEnd();
    }
    out += html.mid(at);
    return out;
}

// Lists the marked names in page order. Only a b or span element whose sole attribute is the
// class, in double quotes, is found; the \1 makes the closing tag match the opening one.
std::vector<THelpPageName> HelpPageNames(const QString& html)
{
    static const QRegularExpression mark(
        QStringLiteral("<(b|span)\\s+class=\"(menu|key|window)\"\\s*>(.*?)</\\1>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression opening(QStringLiteral("^\\s*\\(\\s*$"));
    struct TMark {
        THelpPageName Name;
        qsizetype Start, End;
    };
    std::vector<TMark> marks;
    for (auto it = mark.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString kind = m.captured(2);
        THelpPageName name;
        name.Kind = kind == u"menu" ? THelpPageName::Menu : kind == u"key" ? THelpPageName::Key : THelpPageName::Window;
        // Plain text can hold line breaks from block tags; the second pass makes it one line, as
        // names are compared whole.
        name.Text = HelpPlainText(m.captured(3)).simplified();
        marks.push_back({name, m.capturedStart(), m.capturedEnd()});
    }
    // "path (key ...)" and "key (path ...)": the second mark opens the bracket after the first.
    for (size_t i = 0; i + 1 < marks.size(); ++i) {
        TMark& a = marks[i];
        // Only neighbours of different kinds are joined, menu with key in either order; the key
        // then carries the path it is said to trigger. "Datei (Strg+O)" passes, "Datei, Strg+O"
        // does not, as only a bracket and blanks may stand between the marks.
        TMark& b = marks[i + 1];
        if (a.Name.Kind == b.Name.Kind || a.Name.Kind == THelpPageName::Window || b.Name.Kind == THelpPageName::Window)
            continue;
        if (!opening.match(html.mid(a.End, b.Start - a.End)).hasMatch())
            continue;
        TMark& key = a.Name.Kind == THelpPageName::Key ? a : b;
        const TMark& menu = a.Name.Kind == THelpPageName::Menu ? a : b;
        key.Name.MenuPath = menu.Name.Text;
    }
    std::vector<THelpPageName> names;
    for (const TMark& m : marks)
        names.push_back(m.Name);
    return names;
}

// Gives one line for each name on the page that the program does not know, and for each key given
// with a menu item that has other keys. An empty list means that all names agree; a name wrong in
// two places is listed twice.
QStringList HelpPageMismatches(const QString& html, const THelpProgramNames& program)
{
    QStringList mismatches;
    for (const THelpPageName& name : HelpPageNames(html)) {
        switch (name.Kind) {
        case THelpPageName::Menu:
            if (!program.MenuItems.count(name.Text))
                mismatches << QStringLiteral("Menü: ") + name.Text;
            break;
        case THelpPageName::Key:
            if (!program.Keys.contains(name.Text))
                mismatches << QStringLiteral("Taste: ") + name.Text;
            else if (!name.MenuPath.isEmpty()) {
                const auto item = program.MenuItems.find(name.MenuPath);
                // A path the program lacks is not reported here, because its own menu mark already
                // is.
                if (item != program.MenuItems.end() && !item->second.contains(name.Text))
                    mismatches << QStringLiteral("Taste: ") + name.Text + QStringLiteral(" für ") + name.MenuPath;
            }
            break;
        case THelpPageName::Window: {
            const bool given = std::any_of(program.WindowTitles.begin(), program.WindowTitles.end(),
                                           [&](const QString& title) {
                                               // The page may name just the fixed beginning of a
                                               // title, provided a separator follows: "Hilfe" fits
                                               // "Hilfe - Inhalt" but not "Hilfetext".
                                               if (!title.startsWith(name.Text))
                                                   return false;
                                               const QString rest = title.mid(name.Text.size());
                                               return rest.isEmpty() || rest.startsWith(u", ") ||
                                                      rest.startsWith(u": ") || rest.startsWith(u" - ");
                                           });
            if (!given)
                mismatches << QStringLiteral("Fenster: ") + name.Text;
            break;
        }
        }
    }
    return mismatches;
}

// Lists candidate folders in order, without looking whether they exist. For helpDir
// "/opt/x/share/help" the second is "/opt/x/docs/screenshots".
QStringList HelpPictureFolders(const QString& helpDir, const QString& sourceDocsDir)
{
    QStringList folders{QDir::cleanPath(helpDir + QStringLiteral("/pictures")),
                        QDir::cleanPath(helpDir + QStringLiteral("/../../docs/screenshots"))};
    if (!sourceDocsDir.isEmpty())
        folders << QDir::cleanPath(sourceDocsDir + QStringLiteral("/screenshots"));
    // The paths were cleaned first, so one folder reached by two spellings compares equal; the
    // earlier place in the list is kept.
    folders.removeDuplicates();
    return folders;
}
