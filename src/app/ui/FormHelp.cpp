#include "app/ui/FormHelp.h"

#include "app/Balloons.h"
#include "app/HelpPlacement.h"
#include "app/ui/WindowFrame.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString ReadText(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

constexpr int PageRole = Qt::UserRole + 1;

// Where a text may break into lines: at blanks, and after a hyphen or a slash (the parts of
// "Überblend-Eigenschaften" stand on lines of their own where the line is narrow).
const QRegularExpression& BreakOpportunity()
{
    static const QRegularExpression breaks(QStringLiteral("\\s+|(?<=[-/])"));
    return breaks;
}

} // namespace

THelpContentsDelegate::THelpContentsDelegate(QTreeView* tree) : QStyledItemDelegate(tree) {}

QSize THelpContentsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (OneLine)
        return QStyledItemDelegate::sizeHint(option, index);
    // A tree measures its items without their width, so that wrapped texts would keep one line:
    // the entry's cell is the column less the entry's indentation.
    auto* tree = static_cast<const QTreeView*>(parent());
    int level = tree->rootIsDecorated() ? 1 : 0;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        ++level;
    // (The style wraps only in a valid rectangle; the height does not matter.)
    QStyleOptionViewItem cell(option);
    cell.rect = QRect(0, 0, std::max(1, tree->columnWidth(index.column()) - level * tree->indentation()), 1);
    return QStyledItemDelegate::sizeHint(cell, index);
}

void THelpContentsDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The text begins at the row's top, its first line beside the icon.
    option->displayAlignment = Qt::AlignLeft | Qt::AlignTop;
}

void THelpContentsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The style centres the icon on the row's height, which puts it beside the middle line of
    // an entry of three: the row is drawn without it (its room kept), the icon centred on the
    // first line.
    QRect iconRect = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, widget);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const int line = QFontMetrics(item.font).lineSpacing();
    iconRect.moveTop(std::max(item.rect.top(), textRect.top() + (line - iconRect.height()) / 2));
    const QIcon icon = item.icon;
    item.icon = QIcon();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const QIcon::Mode mode = !(item.state & QStyle::State_Enabled)  ? QIcon::Disabled
                             : (item.state & QStyle::State_Selected) ? QIcon::Selected
                                                                     : QIcon::Normal;
    icon.paint(painter, iconRect, Qt::AlignCenter, mode, item.state & QStyle::State_Open ? QIcon::On : QIcon::Off);
}

THelpContentsTree::THelpContentsTree(QWidget* parent) : QTreeWidget(parent) {}

int THelpContentsTree::EntriesWidth() const
{
    auto* delegate = qobject_cast<THelpContentsDelegate*>(itemDelegate());
    const bool oneLine = delegate && delegate->OneLine;
    if (delegate)
        delegate->OneLine = true;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    for (QTreeWidgetItemIterator it(const_cast<THelpContentsTree*>(this)); *it; ++it) {
        int level = rootIsDecorated() ? 1 : 0;
        for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++level;
        const QModelIndex index = indexFromItem(*it);
        widest = std::max(widest, level * indentation() + itemDelegate()->sizeHint(option, index).width());
    }
    if (delegate)
        delegate->OneLine = oneLine;
    return widest;
}

THelpBrowser::THelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // Links are followed here: pages and anchors only, never an outside program.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &THelpBrowser::FollowLink);
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name)
{
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!url.isEmpty() && !url.isLocalFile() && !url.scheme().isEmpty() && url.scheme() != u"qrc")
        return QVariant(); // nothing from the network
    const QString file = url.isLocalFile() ? url.toLocalFile() : url.path();
    if (type == QTextDocument::HtmlResource) {
        const QString html = ReadText(file);
        if (html.isEmpty())
            return QTextBrowser::loadResource(type, name);
        return FillHelpPage(html, GeneratedPart);
    }
    if (type == QTextDocument::ImageResource) {
        QString picture = file;
        for (int i = 0; !QFileInfo::exists(picture) && i < PictureFolders.size(); ++i)
            picture = PictureFolders[i] + u'/' + QFileInfo(file).fileName();
        QImage image(picture);
        if (image.isNull())
            return QTextBrowser::loadResource(type, name);
        if (image.width() > PictureWidth())
            image = image.scaledToWidth(PictureWidth(), Qt::SmoothTransformation);
        return image;
    }
    return QTextBrowser::loadResource(type, name);
}

int THelpBrowser::PictureWidth() const
{
    // The page's margins and the vertical scroll bar take about 40 pixels.
    const int room = viewport()->width() - 40;
    return room >= 200 ? std::min(MaxPictureWidth, room) : MaxPictureWidth;
}

void THelpBrowser::FollowLink(const QUrl& link)
{
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
        scrollToAnchor(link.fragment());
        return;
    }
    const QUrl url = link.isRelative() ? source().resolved(link) : link;
    if (!url.isLocalFile())
        return; // web and mail addresses: the help opens no other program
    setSource(url);
}

TFormHelp::TFormHelp(const QString& helpDir, QWidget* parent)
    // A dialog for the window manager, so that it belongs to the window it was opened from and a
    // question asked there still comes in front of it.
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      HelpDir(helpDir)
{
    setObjectName(QStringLiteral("FormHelp"));
    setWindowTitle(Caption());

    auto* tools = new QHBoxLayout;
    auto tool = [this, tools](const QString& name, const QString& caption, QStyle::StandardPixmap icon,
                              const QString& hint) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(caption);
        button->setIcon(style()->standardIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setToolTip(hint);
        tools->addWidget(button);
        return button;
    };
    ButtonBack = tool(QStringLiteral("ButtonBack"), QStringLiteral("&Zurück"), QStyle::SP_ArrowBack,
                      QStringLiteral("Zur vorher angezeigten Seite (Alt+Links)"));
    ButtonForward = tool(QStringLiteral("ButtonForward"), QStringLiteral("&Vorwärts"), QStyle::SP_ArrowForward,
                         QStringLiteral("Zur nächsten Seite der Liste (Alt+Rechts)"));
    ButtonContents = tool(QStringLiteral("ButtonContents"), QStringLiteral("&Inhalt"), QStyle::SP_DirHomeIcon,
                          QStringLiteral("Die Startseite mit dem Inhalt der Hilfe"));
    tools->addStretch(1);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    TreeContents = new THelpContentsTree(Tabs);
    TreeContents->setObjectName(QStringLiteral("TreeContents"));
    TreeContents->setHeaderHidden(true);
    TreeContents->setColumnCount(1);
    // Entries are never shortened: one wider than the pane breaks into lines.
    ContentsDelegate = new THelpContentsDelegate(TreeContents);
    TreeContents->setItemDelegate(ContentsDelegate);
    TreeContents->setWordWrap(true);
    // The tree keeps its rows' heights: they are measured anew when its width changes.
    TreeContents->viewport()->installEventFilter(this);
    Tabs->addTab(TreeContents, QStringLiteral("I&nhalt"));

    auto* searchPage = new QWidget(Tabs);
    auto* searchLayout = new QVBoxLayout(searchPage);
    auto* label = new QLabel(QStringLiteral("Zu &suchende Wörter:"), searchPage);
    EditSearch = new QLineEdit(searchPage);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setClearButtonEnabled(true);
    label->setBuddy(EditSearch);
    ButtonSearch = new QPushButton(QStringLiteral("Seiten &auflisten"), searchPage);
    ButtonSearch->setObjectName(QStringLiteral("ButtonSearch"));
    LabelFound = new QLabel(searchPage);
    LabelFound->setObjectName(QStringLiteral("LabelFound"));
    LabelFound->setWordWrap(true);
    ListFound = new QListWidget(searchPage);
    ListFound->setObjectName(QStringLiteral("ListFound"));
    searchLayout->addWidget(label);
    searchLayout->addWidget(EditSearch);
    searchLayout->addWidget(ButtonSearch);
    searchLayout->addWidget(LabelFound);
    searchLayout->addWidget(ListFound, 1);
    Tabs->addTab(searchPage, QStringLiteral("Su&chen"));

    Browser = new THelpBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->HelpDir = helpDir;
    Browser->PictureFolders = HelpPictureFolders(helpDir, QStringLiteral(CARVELIN_SOURCE_DATA_DIR "/../docs"));
    // The pages' style sheet, as the document's own (the text browser does not follow a page's
    // link to it), at the window's font (FollowFont).
    StyleSheet = ReadText(helpDir + QStringLiteral("/help.css"));
    Browser->document()->setDefaultStyleSheet(HelpStyleSheetAtFont(StyleSheet, font().pointSizeF()));
    // Lines break between words only: a heading's word never breaks in two.
    Browser->setWordWrapMode(QTextOption::WordWrap);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->addWidget(Tabs);
    Splitter->addWidget(Browser);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({310, 650});
    Splitter->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(tools);
    layout->addWidget(Splitter, 1);

    ButtonBack->setEnabled(false);
    ButtonForward->setEnabled(false);
    ButtonBack->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    ButtonForward->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    connect(Browser, &QTextBrowser::backwardAvailable, ButtonBack, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ButtonForward, &QWidget::setEnabled);
    connect(ButtonBack, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ButtonForward, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(ButtonContents, &QToolButton::clicked, this, &TFormHelp::ShowContents);
    // The signal comes before the browser's source is the new page: the page is the signal's.
    connect(Browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { MarkCurrentPage(url.fileName()); });
    connect(TreeContents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const QString page = item->data(0, PageRole).toString();
        if (!page.isEmpty())
            ShowPage(page);
        else
            item->setExpanded(!item->isExpanded());
    });
    connect(TreeContents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString page = item->data(0, PageRole).toString();
        if (!page.isEmpty())
            ShowPage(page);
    });
    connect(EditSearch, &QLineEdit::returnPressed, this, [this] { Search(EditSearch->text()); });
    connect(ButtonSearch, &QPushButton::clicked, this, [this] { Search(EditSearch->text()); });
    connect(ListFound, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { OpenFound(ListFound->row(item)); });
    connect(ListFound, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { OpenFound(ListFound->row(item)); });

    BuildContents();
}

void TFormHelp::SetGeneratedPart(std::function<QString(const QString&)> source)
{
    Browser->GeneratedPart = std::move(source);
    SearchIndexBuilt = false;
    PageLeastFor.clear();
}

void TFormHelp::BuildContents()
{
    TreeContents->clear();
    std::vector<QTreeWidgetItem*> parents;  // by depth
    for (const THelpContentsItem& entry : ReadHelpContents(ReadText(HelpDir + QStringLiteral("/index.html")))) {
        parents.resize(size_t(std::min<int>(entry.Depth, int(parents.size()))));
        auto* item = parents.empty() ? new QTreeWidgetItem(TreeContents) : new QTreeWidgetItem(parents.back());
        item->setText(0, entry.Title);
        item->setToolTip(0, entry.Title);
        item->setData(0, PageRole, entry.Page);
        item->setIcon(0, style()->standardIcon(entry.Page.isEmpty() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
        parents.push_back(item);
    }
    TreeContents->expandToDepth(0);
    FitContentsPane();
}

void TFormHelp::ShowPage(const QString& page)
{
    const qsizetype hash = page.indexOf(u'#');
    QString file = HelpDir + u'/' + (hash < 0 ? page : page.left(hash));
    if (!QFileInfo::exists(file))
        file = HelpDir + QStringLiteral("/index.html");
    QUrl url = QUrl::fromLocalFile(file);
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    if (Browser->source() == url)
        Browser->reload();
    else
        Browser->setSource(url, QTextDocument::HtmlResource);
}

QString TFormHelp::CurrentPage() const
{
    return Browser->source().fileName();
}

void TFormHelp::ShowTopic(int topic)
{
    ShowPage(HelpPageName(HelpContext, topic));
}

void TFormHelp::ShowContents()
{
    Tabs->setCurrentWidget(TreeContents);
    ShowPage(HelpPageName(HelpContents, 0));
}

bool TFormHelp::eventFilter(QObject* watched, QEvent* event)
{
    // The splitter has its new size when it hears of it, before it shares it out; the tree
    // measures its rows anew once its width changed.
    if (watched == Splitter && event->type() == QEvent::Resize)
        FitContentsPane();
    if (watched == TreeContents->viewport() && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->size().width() != static_cast<QResizeEvent*>(event)->oldSize().width())
        QMetaObject::invokeMethod(TreeContents, &QTreeView::doItemsLayout, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void TFormHelp::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FollowFont();
        FitContentsPane();
        QMetaObject::invokeMethod(TreeContents, &QTreeView::doItemsLayout, Qt::QueuedConnection);
        // Once every control has the new font: wide enough for the widest words at it.
        QMetaObject::invokeMethod(this, &TFormHelp::WidenForFont, Qt::QueuedConnection);
    }
}

void TFormHelp::WidenForFont()
{
    if (!isVisible() || !screen())
        return;
    const QRect frame = WindowFrame(this);
    const QRect widened = HelpWidenedTo(frame, LeastWidth() + frame.width() - width(), screen()->availableGeometry());
    if (widened != frame)
        SetWindowFrame(this, widened);
}

int TFormHelp::LeastWidth() const
{
    // Beside the two panes: the window's margins and the splitter's frame and handle.
    const QMargins margins = layout()->contentsMargins();
    return margins.left() + margins.right() + 2 * Splitter->frameWidth() + Splitter->handleWidth() +
           std::max(Tabs->minimumSizeHint().width(), ContentsLeastWidth()) + PageLeastWidth();
}

int TFormHelp::TabsFrames() const
{
    // The tab widget's frame around its page, and the tree's own; before the tab widget is laid
    // out, the style's frame width stands for its frame.
    const QWidget* page = Tabs->currentWidget();
    const int tabs = Tabs->isVisible() && page ? std::max(0, Tabs->width() - page->width())
                                               : 2 * Tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Tabs);
    return 2 * TreeContents->frameWidth() + tabs;
}

int TFormHelp::ContentsPaneNeed() const
{
    // Every entry on one line (with its indentation and icon), whether its branch is open or
    // not, so that opening one leaves the pane as it is; the frames and a vertical scroll bar.
    const int bar = TreeContents->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, TreeContents);
    return std::max(Tabs->minimumSizeHint().width(), TreeContents->EntriesWidth() + bar + TabsFrames());
}

int TFormHelp::ContentsLeastWidth() const
{
    // The widest word of an entry beside its indentation and icon: an entry breaks into lines
    // between its words only, and one word wider than its cell would be cut.
    const QFontMetrics metrics(TreeContents->font());
    const int indentation = TreeContents->indentation();
    int widest = 0;
    for (QTreeWidgetItemIterator it(TreeContents); *it; ++it) {
        int level = TreeContents->rootIsDecorated() ? 1 : 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++level;
        for (const QString& word : (*it)->text(0).split(BreakOpportunity(), Qt::SkipEmptyParts))
            widest = std::max(widest, level * indentation + metrics.horizontalAdvance(word));
    }
    QStyle* style = TreeContents->style();
    const int icon = TreeContents->iconSize().isValid()
                         ? TreeContents->iconSize().width()
                         : style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, TreeContents);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, TreeContents) + 1;
    const int bar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, TreeContents);
    return widest + icon + 4 * margin + bar + TabsFrames() + 2;
}

void TFormHelp::FollowFont()
{
    const QString sheet = HelpStyleSheetAtFont(StyleSheet, font().pointSizeF());
    if (Browser->document()->defaultStyleSheet() == sheet)
        return;
    Browser->document()->setDefaultStyleSheet(sheet);
    // The page shown is read anew in the new sizes.
    if (!Browser->source().isEmpty())
        Browser->reload();
}

int TFormHelp::PageLeastWidth() const
{
    // The widest word of every page of the help in its own font (the page shown may change
    // while the window's size stays), with the page's margins and the vertical scroll bar;
    // pictures are scaled to the page, so they ask for nothing, and so do tables.
    const QTextDocument* shown = Browser->document();
    const QString measure = shown->defaultStyleSheet() + shown->defaultFont().toString();
    if (PageLeastFor != measure) {
        qreal widest = 0;
        const QDir dir(HelpDir);
        for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
            QTextDocument page;
            page.setDefaultFont(shown->defaultFont());
            page.setDefaultStyleSheet(shown->defaultStyleSheet());
            page.setHtml(FillHelpPage(ReadText(dir.filePath(name)), Browser->GeneratedPart));
            // The page's own margins (the body's, which may be wider than the document margin).
            const QTextFrameFormat root = page.rootFrame()->frameFormat();
            const qreal sides = root.leftMargin() + root.rightMargin() + 2 * (root.border() + root.padding());
            for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
                // A key table may scroll sideways (its key cells do not break); its text asks
                // for nothing.
                if (QTextCursor(block).currentTable())
                    continue;
                // The block's own margin and indent, and a list item's indent.
                const QTextBlockFormat format = block.blockFormat();
                const int indents = format.indent() + (block.textList() ? block.textList()->format().indent() : 0);
                const qreal left = sides + format.leftMargin() + format.rightMargin() + format.textIndent() +
                                   indents * page.indentWidth();
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    if (!fragment.isValid() || fragment.charFormat().isImageFormat())
                        continue;
                    const QFontMetricsF metrics(fragment.charFormat().font());
                    for (const QString& word : fragment.text().split(BreakOpportunity(), Qt::SkipEmptyParts))
                        widest = std::max(widest, left + metrics.horizontalAdvance(word));
                }
            }
        }
        PageLeastFor = measure;
        PageLeast = int(std::ceil(widest));
    }
    const int bar = Browser->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Browser);
    return PageLeast + 2 * Browser->frameWidth() + bar + 4;
}

void TFormHelp::FitContentsPane()
{
    // The contents take the width their entries need on one line each, up to half the window:
    // the page keeps at least the other half, and more where a page's widest word needs it (a
    // heading at a large font); the entries then break into lines, down to their widest word.
    // In a window too narrow for both (one the screen cannot widen) the page's word wins.
    // Nothing here depends on the page shown or the branches open: the pane keeps its width
    // while the window's size and font stay.
    const int total = Splitter->contentsRect().width() - Splitter->handleWidth();
    if (total <= 0)
        return;
    const int pageRoom = total - PageLeastWidth();
    int pane = std::min({ContentsPaneNeed(), total / 2, pageRoom});
    pane = std::max({pane, std::min(ContentsLeastWidth(), pageRoom), Tabs->minimumSizeHint().width()});
    if (Splitter->sizes() != QList<int>{pane, total - pane})
        Splitter->setSizes({pane, total - pane});
}

void TFormHelp::ShowSearch()
{
    Tabs->setCurrentWidget(EditSearch->parentWidget());
    if (Browser->source().isEmpty())
        ShowPage(HelpPageName(HelpContents, 0));
    EditSearch->setFocus(Qt::OtherFocusReason);
    EditSearch->selectAll();
}

void TFormHelp::BuildSearchIndex()
{
    if (SearchIndexBuilt)
        return;
    SearchIndex = THelpSearchIndex();
    const QDir dir(HelpDir);
    for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        if (name == u"index.html")
            continue; // the contents name every page: it would be found for every title word
        const QString html = FillHelpPage(ReadText(dir.filePath(name)), Browser->GeneratedPart);
        SearchIndex.AddPage(name, HelpPageTitle(html), HelpPlainText(html));
    }
    SearchIndexBuilt = true;
}

void TFormHelp::Search(const QString& text)
{
    Tabs->setCurrentWidget(EditSearch->parentWidget());
    if (EditSearch->text() != text)
        EditSearch->setText(text);
    BuildSearchIndex();
    ListFound->clear();
    SearchedText = text;
    const std::vector<THelpSearchHit> hits = SearchIndex.Find(text);
    for (const THelpSearchHit& hit : hits) {
        auto* item = new QListWidgetItem(hit.Title.isEmpty() ? hit.Page : hit.Title, ListFound);
        item->setData(PageRole, hit.Page);
        item->setToolTip(item->text());
    }
    if (HelpWords(text).isEmpty())
        LabelFound->setText(QStringLiteral("Bitte ein Wort eingeben."));
    else if (hits.empty())
        LabelFound->setText(QStringLiteral("Keine Seite enthält „%1“.").arg(text.simplified()));
    else
        LabelFound->setText(hits.size() == 1 ? QStringLiteral("1 Seite gefunden:")
                                             : QStringLiteral("%1 Seiten gefunden:").arg(hits.size()));
    if (!hits.empty())
        ListFound->setCurrentRow(0);
}

void TFormHelp::OpenFound(int row)
{
    QListWidgetItem* item = ListFound->item(row);
    if (!item)
        return;
    ShowPage(item->data(PageRole).toString());
    // The first place of the first word searched for is marked.
    const QStringList words = HelpWords(SearchedText);
    if (!words.isEmpty()) {
        Browser->moveCursor(QTextCursor::Start);
        Browser->find(words.first());
    }
}

void TFormHelp::MarkCurrentPage(const QString& page)
{
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(TreeContents); *it && !found; ++it)
        if ((*it)->data(0, PageRole).toString() == page)
            found = *it;
    const QSignalBlocker block(TreeContents);
    if (!found) {
        // A page outside the contents (the start page): no entry stays marked from before.
        TreeContents->setCurrentItem(nullptr);
        TreeContents->clearSelection();
        return;
    }
    for (QTreeWidgetItem* p = found->parent(); p; p = p->parent())
        p->setExpanded(true);
    TreeContents->setCurrentItem(found);
    TreeContents->scrollToItem(found);
}
