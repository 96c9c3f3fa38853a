#pragma once
// The program's help window "Carvelin - Hilfesystem": the contents tree and the word search on
// the left, the page on the right, back and forward, links between the pages and their pictures.
// Pages are the HTML files of the help folder; nothing is fetched from the network and no other
// program is started. One window, made on the first call and reused (TCarvelin::ShowHelp).

#include "app/HelpPages.h"

#include <QStyledItemDelegate>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeView;

// The page view: reads the pages from the help folder, fills their generated parts, finds their
// pictures and keeps the history.
class THelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit THelpBrowser(QWidget* parent = nullptr);
    QString HelpDir;
    QStringList PictureFolders;
    // The generated parts of a page by name (the key tables); empty: the mark stays.
    std::function<QString(const QString&)> GeneratedPart;
    // Pictures are shown at most this wide, and no wider than the page leaves room for.
    int MaxPictureWidth = 620;
    int PictureWidth() const;
    QVariant loadResource(int type, const QUrl& name) override;
    // A link of a page: another page (with its anchor) or an anchor of this one; addresses of
    // other kinds open nothing.
    void FollowLink(const QUrl& link);
};

// The contents tree's entries: one wider than its cell breaks into lines at the cell's width,
// its icon beside its first line, so that an entry of several lines reads as one.
class THelpContentsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit THelpContentsDelegate(QTreeView* tree);
    // Measures every entry on one line, whatever the width (the width the entries need).
    bool OneLine = false;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The contents tree; it measures all its entries, shown or folded away.
class THelpContentsTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit THelpContentsTree(QWidget* parent = nullptr);
    // The width every entry needs on one line beside its indentation and icon, whether its
    // branch is open or not.
    int EntriesWidth() const;
};

class TFormHelp : public QWidget {
    Q_OBJECT
public:
    explicit TFormHelp(const QString& helpDir, QWidget* parent = nullptr);

    static QString Caption() { return QStringLiteral("Carvelin - Hilfesystem"); }

    // Command 1: the topic's page (the contents page when there is none).
    void ShowTopic(int topic);
    // Command 3: the contents page with the contents tree in front.
    void ShowContents();
    // Command 257: the search with its field focused.
    void ShowSearch();
    // Shows a page of the help folder ("topic46.html", "index.html#stichwoerter").
    void ShowPage(const QString& page);
    // The file name of the page shown ("topic46.html").
    QString CurrentPage() const;
    // Runs the word search and lists the pages found.
    void Search(const QString& text);

    // The window's width (without its frame) at which the contents pane shows every entry's
    // widest word and the page every page's widest word: the placement widens the window to it
    // within the screen (HelpWidenedTo).
    int LeastWidth() const;
    // The width the page needs to show the widest word of any page of the help whole (outside
    // its tables), so that the contents pane keeps its width from page to page.
    int PageLeastWidth() const;

    // The generated parts of the pages (see THelpBrowser::GeneratedPart).
    void SetGeneratedPart(std::function<QString(const QString&)> source);

    QToolButton* ButtonBack = nullptr;
    QToolButton* ButtonForward = nullptr;
    QToolButton* ButtonContents = nullptr;
    QSplitter* Splitter = nullptr;
    QTabWidget* Tabs = nullptr;
    THelpContentsTree* TreeContents = nullptr;
    THelpContentsDelegate* ContentsDelegate = nullptr;
    QLineEdit* EditSearch = nullptr;
    QPushButton* ButtonSearch = nullptr;
    QLabel* LabelFound = nullptr;
    QListWidget* ListFound = nullptr;
    THelpBrowser* Browser = nullptr;

protected:
    // The contents pane as wide as its entries need on one line each, at most half the window
    // (FitContentsPane), whenever the window's size or font changes; the tree's rows measured
    // anew when its width changes. A new font widens a window too narrow for it within the
    // screen.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private Q_SLOTS:
    void FitContentsPane();
    // Widens the window shown within its screen where it is narrower than LeastWidth.
    void WidenForFont();

private:
    // The width of the contents pane that shows every entry of the tree whole.
    int ContentsPaneNeed() const;
    // The width the contents pane needs to show every entry's widest word whole.
    int ContentsLeastWidth() const;
    // The frames around the tree's entries (the tab widget's and the tree's).
    int TabsFrames() const;
    // The widest word of the help's pages at the current font, measured once per font.
    mutable QString PageLeastFor;
    mutable int PageLeast = 0;
    // The page's text in sizes that follow the window's font (HelpStyleSheetAtFont).
    void FollowFont();
    QString StyleSheet;
    void BuildContents();
    void BuildSearchIndex();
    void MarkCurrentPage(const QString& page);
    void OpenFound(int row);
    QString HelpDir;
    THelpSearchIndex SearchIndex;
    bool SearchIndexBuilt = false;
    QString SearchedText;
};

class TCarvelin;

// Opens help page `topic` as the user's action in the modal dialog that stands opened it (a
// changed projector type): beside that dialog and belonging to it until it closes, as the help he
// asks for there does, but the keyboard stays where he works.
void ShowHelpBesideDialog(TCarvelin& window, int topic);
