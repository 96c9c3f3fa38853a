// The recent-files group of the settings file: its order, the recording of an opened file and
// the shortening of a path for the menu.

#include "app/MRUList.h"
#include "app/SettingsStore.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Builds a group as the store would return it: one entry per letter, plus the entry MRUList, whose
// text lists the letters from the most recent file to the oldest.
TMRUValues Values(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    TMRUValues values;
    for (const auto& [name, text] : pairs)
        values.append({QString::fromUtf8(name), QString::fromUtf8(text)});
    return values;
}

// Every character 10 pixels wide.
int Width(const QString& text) { return int(text.size()) * 10; }

} // namespace

// The order text alone decides which files are listed and in what sequence. It is handed back as
// stored, so "xaa" stays "xaa" although only one file comes of it.
TEST(MRUList, FilesFollowTheOrder)
{
    struct Case {
        const char* what;
        TMRUValues values;
        QStringList files;
        const char* order;
    };
    const Case cases[] = {
        {"cab", Values({{"a", "/s/a.cvl"}, {"b", "/s/b.cvl"}, {"c", "/s/c.cvl"}, {"MRUList", "cab"}}),
         {"/s/c.cvl", "/s/a.cvl", "/s/b.cvl"}, "cab"},
        {"a value the order does not name is left out",
         Values({{"a", "/s/a.cvl"}, {"b", "/s/b.cvl"}, {"MRUList", "b"}}), {"/s/b.cvl"}, "b"},
        {"a letter without a value gives nothing, a repeated letter counts once",
         Values({{"a", "/s/a.cvl"}, {"MRUList", "xaa"}}), {"/s/a.cvl"}, "xaa"},
        {"no order, no files", Values({{"a", "/s/a.cvl"}}), {}, ""},
        {"no group", {}, {}, ""},
    };
    for (const Case& c : cases) {
        // The preset text shows that the order is overwritten even when the group has none.
        QString order = "stale";
        EXPECT_EQ(OrderedMRUFiles(c.values, &order), c.files) << c.what;
        EXPECT_EQ(order, c.order) << c.what;
    }
}

// Only a letter already in the order moves; an unknown or empty one changes nothing and is not
// added. The others keep their sequence: "cab" with b picked gives "bca".
TEST(MRUList, APickedLetterMovesToTheFront)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"cab", "b", "bca"}, {"cab", "a", "acb"}, {"cab", "c", "cab"}, {"cab", "d", "cab"}, {"", "a", ""},
        {"cab", "", "cab"}};
    for (const auto& [order, letter, expected] : cases)
        EXPECT_EQ(MovedToFront(order, letter), expected) << order << " " << letter;
}

TEST(MRUList, RecordingAnOpenedFile)
{
    // All 26 letters are taken here, so a new path can only reuse one.
    TMRUValues full;
    QString allLetters;
    for (char c = 'a'; c <= 'z'; ++c) {
        full.append({QString(QChar(c)), QStringLiteral("/s/%1.cvl").arg(QChar(c))});
        allLetters += QChar(c);
    }
    // Most recent first: z is the oldest file.
    full.append({"MRUList", allLetters});
    struct Case {
        const char* what;
        TMRUValues values;
        const char* file;
        const char* letter;
        const char* order;
    };
    // A free letter is sought among the values, not after the last one: with a and c in use the
    // new file gets b, and "ca" becomes "bca". In the full list the last letter of the order, z,
    // is reused and moves to the front.
    const Case cases[] = {
        {"a known path moves to the front",
         Values({{"a", "/s/a.cvl"}, {"b", "/s/b.cvl"}, {"c", "/s/c.cvl"}, {"MRUList", "cab"}}), "/s/b.cvl", "b",
         "bca"},
        {"a new path takes the first free letter",
         Values({{"a", "/s/a.cvl"}, {"c", "/s/c.cvl"}, {"MRUList", "ca"}}), "/s/new.cvl", "b", "bca"},
        {"the first file of an empty list", {}, "/s/new.cvl", "a", "a"},
        {"the 27th path takes the oldest file's letter", full, "/s/new.cvl", "z",
         "zabcdefghijklmnopqrstuvwxy"},
        {"a path differing in case is another file",
         Values({{"a", "/s/a.cvl"}, {"MRUList", "a"}}), "/s/A.cvl", "b", "ba"},
    };
    for (const Case& c : cases) {
        const TMRURecord record = RecordMRUFile(c.values, c.file);
        EXPECT_EQ(record.Letter, c.letter) << c.what;
        EXPECT_EQ(record.Order, c.order) << c.what;
    }
}

// On a disk that ignores letter case one file has many spellings: the list names it once, in the
// spelling it was last recorded with, and a recording drops its other spellings from the order.
TEST(MRUList, OneFileInManySpellingsIsListedOnce)
{
    // The comparison is passed in by the caller; without it paths are compared by their exact
    // text.
    const TMRUSameFile caseBlind = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    // Reading "dcba", d comes first and hides c, then b hides a, so the most recent spelling of
    // each file is the one listed.
    const TMRUValues values = Values({{"a", "/s/Show.cvl"}, {"b", "/s/show.cvl"}, {"c", "/s/Teil1.cvl"},
                                      {"d", "/s/TEIL1.cvl"}, {"MRUList", "dcba"}});
    EXPECT_EQ(OrderedMRUFiles(values, nullptr, caseBlind), (QStringList{"/s/TEIL1.cvl", "/s/show.cvl"}));
    EXPECT_EQ(OrderedMRUFiles(values).size(), 4) << "exact texts: four files";

    struct Case {
        const char* file;
        const char* letter;
        const char* order;
    };
    // Only the recorded file's other spellings leave the order. Recording SHOW gives "adc": b
    // goes, while d and c stay although they too name one file. An exact text wins over an earlier
    // value that differs in case, so TEIL1 keeps d and not c.
    const Case cases[] = {
        {"/s/SHOW.cvl", "a", "adc"},   // the first value of the file takes the new spelling
        {"/s/TEIL1.cvl", "d", "dba"},  // the exact text keeps its own letter
        {"/s/Berg.cvl", "e", "edcba"}, // another file
    };
    for (const Case& c : cases) {
        const TMRURecord record = RecordMRUFile(values, c.file, caseBlind);
        EXPECT_EQ(record.Letter, c.letter) << c.file;
        EXPECT_EQ(record.Order, c.order) << c.file;
    }
}

// Folders give way to the dots one by one, starting in the middle: shows, then anna, then 2025,
// and home last. The file name is never cut, even when it alone is too wide.
TEST(MRUList, PathsShortenedFromTheMiddle)
{
    struct Case {
        const char* path;
        int width;
        const char* expected;
    };
    // At 10 pixels a character the long path needs 320. Without shows it has 30 characters and
    // just fits 300, so a width equal to the limit counts as fitting.
    const Case cases[] = {
        {"Urlaub.cvl", 20, "Urlaub.cvl"},                                     // no folder
        {"/home/anna/Urlaub.cvl", 210, "/home/anna/Urlaub.cvl"},              // fits
        {"/home/anna/shows/2025/Urlaub.cvl", 300, "/home/anna/.../2025/Urlaub.cvl"},
        {"/home/anna/shows/2025/Urlaub.cvl", 250, "/home/.../2025/Urlaub.cvl"},
        {"/home/anna/shows/2025/Urlaub.cvl", 200, "/home/.../Urlaub.cvl"},
        {"/home/anna/shows/2025/Urlaub.cvl", 150, "/.../Urlaub.cvl"},
        {"/home/anna/shows/2025/Urlaub.cvl", 50, "/.../Urlaub.cvl"},           // longer than the width
        {"shows/2025/Urlaub.cvl", 200, "shows/.../Urlaub.cvl"},               // relative
        {"/Urlaub.cvl", 50, "/Urlaub.cvl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinimizeName(c.path, c.width, Width), c.expected) << c.path << " in " << c.width;
}

TEST(MRUList, TheGroupLivesBesideTheSettings)
{
    QTemporaryDir dir;
    TSettingsStore store(dir.filePath("Carvelin.ini"));
    EXPECT_TRUE(store.ReadGroupValues(MRUGroup("cvl")).isEmpty());
    // Comma, spaces, equals sign and umlaut could each be misread in an ini file; the path must
    // come back unchanged.
    const QString odd = QString::fromUtf8("/home/anna/Dias, Sommer/Ürlaub = 1.cvl");
    ASSERT_TRUE(store.WriteGroupValues(MRUGroup("cvl"), {{"b", odd}, {"MRUList", "b"}}));
    // A second write adds to the group: b and MRUList, which it doesn't mention, must still be
    // there afterwards.
    ASSERT_TRUE(store.WriteGroupValues(MRUGroup("cvl"), {{"a", "/x.cvl"}}));
    TMRUValues read = store.ReadGroupValues(MRUGroup("cvl"));
    // Sorting keeps the check independent of the sequence in which the store returns the values.
    // Capitals sort before small letters, so MRUList comes first.
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, (TMRUValues{{"MRUList", "b"}, {"a", "/x.cvl"}, {"b", odd}}));
    // Another extension's list and the settings' own group are apart.
    EXPECT_TRUE(store.ReadGroupValues(MRUGroup("def")).isEmpty());
    // Writing a recent-files group must not make the store report that settings exist.
    EXPECT_FALSE(store.KeyExists());
}
