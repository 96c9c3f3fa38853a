// The recent-files list in a menu: read from the settings file's group, inserted after one
// separator, replaced on every opening, and a click that moves the file to the front.

#include "app/MRUList.h"
#include "app/SettingsStore.h"
#include "app/ui/HistoryList.h"
#include "files/FileIdentity.h"

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class HistoryListTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TSettingsStore store{dir.filePath(QStringLiteral("Carvelin.ini"))};
    THistoryList list{[this] { return &store; }};
    QMenu menu;
    int clicks = 0;

    void SetUp() override
    {
        list.SetFileExt(QStringLiteral("cvl"));
        list.OnClick = [this] { ++clicks; };
        menu.addAction(QStringLiteral("&Neu"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("&Beenden"));
    }

    void Store(const TMRUValues& values) { ASSERT_TRUE(store.WriteGroupValues(MRUGroup("cvl"), values)); }
    QString Order() const
    {
        for (const auto& [name, text] : store.ReadGroupValues(MRUGroup("cvl")))
            if (name == MRUOrderName())
                return text;
        return QString();
    }
    // The File menu opening: the list read and inserted at the end.
    void OpenMenu()
    {
        list.ReadMRUList();
        list.InsertItemsAt(&menu, int(menu.actions().size()));
    }
    QStringList Items() const
    {
        QStringList texts;
        for (QAction* a : menu.actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }
    QAction* Item(const QString& text) const
    {
        for (QAction* a : menu.actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
};

const TMRUValues Cab = {{"a", "/s/a.cvl"}, {"b", "/s/b.cvl"}, {"c", "/s/c.cvl"}, {"MRUList", "cab"}};

} // namespace

TEST_F(HistoryListTest, FilesInTheirOrderAfterOneSeparatorOncePerOpening)
{
    Store(Cab);
    const QStringList expected = {"&Neu", "-", "&Beenden", "-", "&1 /s/c.cvl", "&2 /s/a.cvl", "&3 /s/b.cvl"};
    OpenMenu();
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(list.GetCount(), 3);
    OpenMenu();
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(menu.actions()[3]->property(THistoryList::TagProperty).toInt(), 1000);
    EXPECT_EQ(menu.actions()[6]->property(THistoryList::TagProperty).toInt(), 1002);

    // An index beyond the menu puts the list after the first item.
    list.InsertItemsAt(&menu, 99);
    EXPECT_EQ(Items(), (QStringList{"&Neu", "-", "&1 /s/c.cvl", "&2 /s/a.cvl", "&3 /s/b.cvl", "-", "&Beenden"}));

    // Another extension has no group: the old items go and nothing comes.
    list.SetFileExt(QStringLiteral("def"));
    OpenMenu();
    EXPECT_EQ(Items(), (QStringList{"&Neu", "-", "&Beenden"}));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(HistoryListTest, TheMostRecentFilesUpToMaxFiles)
{
    TMRUValues values;
    QString order;
    for (int i = 0; i < 15; ++i) {
        const QString letter(QChar(u'a' + i));
        values.append({letter, QStringLiteral("/s/%1.cvl").arg(i)});
        order.prepend(letter);  // the last written is the most recent
    }
    values.append({"MRUList", order});
    Store(values);
    OpenMenu();
    EXPECT_EQ(list.GetCount(), 10);
    EXPECT_EQ(list.Files().front(), "/s/14.cvl");
    EXPECT_EQ(list.Files().back(), "/s/5.cvl");
    EXPECT_EQ(menu.actions().size(), 3 + 1 + 10);
    list.SetMaxFiles(4);
    EXPECT_EQ(list.Files(), (QStringList{"/s/14.cvl", "/s/13.cvl", "/s/12.cvl", "/s/11.cvl"}));
    list.SetMaxFiles(20);
    list.ReadMRUList();
    EXPECT_EQ(list.GetCount(), 15);
}

TEST_F(HistoryListTest, AClickMovesTheFileToTheFrontOnlyWhenItIsNotFirst)
{
    Store(Cab);
    OpenMenu();
    Item("&3 /s/b.cvl")->trigger();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list.GetSelectedFile(), "/s/b.cvl");
    EXPECT_EQ(Order(), "bca");

    OpenMenu();
    EXPECT_EQ(Items().mid(4), (QStringList{"&1 /s/b.cvl", "&2 /s/c.cvl", "&3 /s/a.cvl"}));
    const QByteArray before = ReadBytes(store.FileName());
    Item("&1 /s/b.cvl")->trigger();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(list.GetSelectedFile(), "/s/b.cvl");
    EXPECT_EQ(ReadBytes(store.FileName()), before);
}

TEST_F(HistoryListTest, SettersClampTheirValues)
{
    const std::pair<int, int> maxFiles[] = {{0, 1}, {-3, 1}, {1, 1}, {15, 15}, {20, 20}, {50, 20}};
    for (const auto& [set, read] : maxFiles) {
        list.SetMaxFiles(set);
        EXPECT_EQ(list.GetMaxFiles(), read) << set;
    }
    const std::pair<int, int> widths[] = {{50, 100}, {100, 100}, {240, 240}, {500, 500}, {900, 500}};
    for (const auto& [set, read] : widths) {
        list.SetMinmizeItemsAt(set);
        EXPECT_EQ(list.GetMinmizeItemsAt(), read) << set;
    }
}

TEST_F(HistoryListTest, ALongPathIsShortenedToTheWidthInTheMenuFont)
{
    const QString path = QStringLiteral("/home/anna/Dokumente/Carvelin/DiaShows/Reisen/2025/Sommer/Urlaub.cvl");
    Store({{"a", path}, {"MRUList", "a"}});
    OpenMenu();
    const QString text = menu.actions().back()->text();
    ASSERT_TRUE(text.startsWith("&1 /home/")) << text.toStdString();
    EXPECT_TRUE(text.contains("/.../")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("/Urlaub.cvl")) << text.toStdString();
    EXPECT_LE(QFontMetrics(menu.font()).horizontalAdvance(text.mid(3)), 240);
    // A click still names the whole path.
    menu.actions().back()->trigger();
    EXPECT_EQ(list.GetSelectedFile(), path);
}

// A path with "&" shows it as written, the number staying the one marked letter; the click opens
// the path as it is.
TEST_F(HistoryListTest, AnAmpersandInThePathShowsAsItself)
{
    Store({{"a", "/s/Berg&Tal.cvl"}, {"b", "/s/R&&B/Show.cvl"}, {"MRUList", "ab"}});
    OpenMenu();
    const QList<QAction*> items = menu.actions().mid(4);
    ASSERT_EQ(items.size(), 2);
    const char* shown[] = {"1 /s/Berg&Tal.cvl", "2 /s/R&&B/Show.cvl"};
    for (int i = 0; i < 2; ++i) {
        // The menu's text without its marks, and the letter Alt reaches.
        EXPECT_EQ(items[i]->iconText(), shown[i]);
        EXPECT_EQ(QKeySequence::mnemonic(items[i]->text()), QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(Qt::Key_1 + i))));
    }
    items[0]->trigger();
    EXPECT_EQ(list.GetSelectedFile(), "/s/Berg&Tal.cvl");
    EXPECT_EQ(Order(), "ab");
    items[1]->trigger();
    EXPECT_EQ(list.GetSelectedFile(), "/s/R&&B/Show.cvl");
}

// On a stick, whose disk ignores letter case, the shows "Show.cvl" and "show.cvl" are one file:
// the menu offers it once, and opening it in a third spelling keeps one entry in that spelling.
TEST_F(HistoryListTest, OneFileOnACaseBlindDiskIsOfferedOnce)
{
    const TCaseProbe previous = SetCaseProbe([](const QString&) { return true; });
    const QString show = dir.filePath("Show.cvl"), part = dir.filePath("Teil1.cvl");
    for (const QString& file : {show, part}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Store({{"a", show}, {"b", dir.filePath("show.cvl")}, {"c", part}, {"d", dir.filePath("TEIL1.cvl")}, {"MRUList", "abcd"}});
    OpenMenu();
    EXPECT_EQ(list.Files(), (QStringList{show, part}));
    EXPECT_EQ(Items().size(), 3 + 1 + 2);

    list.RecordFile(dir.filePath("SHOW.cvl"));
    OpenMenu();
    EXPECT_EQ(list.Files(), (QStringList{dir.filePath("SHOW.cvl"), part}));
    SetCaseProbe(previous);
    // On a disk that keeps letter case they are files of their own.
    OpenMenu();
    EXPECT_EQ(list.Files().size(), 3);
}
