// The play list without its window: the file's code pages and lines, the editing operations and
// their selection, the checked entries the player walks, the window's enabled states and caption.

#include "app/Cp1252.h"
#include "audio/AudioPlayList.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The file is opened without text translation, so CR LF arrives as stored and the comparisons are
// byte for byte. A file that cannot be opened gives empty bytes; the contents expected by the
// callers are not empty, so their comparison then fails.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this helper: the failure is recorded, but the calling test runs on.
// WriteOnly truncates, so an earlier file of the same name is replaced.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A folder with audio files (their content does not matter here).
struct TPlayListFiles : ::testing::Test {
    // Each test gets a fresh fixture, and the folder is deleted with it, so equal file names in
    // two tests do not meet.
    QTemporaryDir Dir;
    QString Make(const QString& name)
    {
        const QString path = Dir.filePath(name);
        WriteAll(path, "x");
        return path;
    }
    // The paths come back in the order of the names. Tests index into the result, as with files[1]
    // for "c.mp3" in the loading test.
    QStringList Make(std::initializer_list<const char*> names)
    {
        QStringList paths;
        for (const char* n : names)
            paths << Make(QString::fromUtf8(n));
        return paths;
    }
};

} // namespace

TEST_F(TPlayListFiles, FilesAreWrittenInTheirCodePageAndReadBackEqual)
{
    const struct {
        const char* Case;
        const char* Name;
        // Chooses the expected encoding for the whole file: one character outside Windows-1252
        // moves every line to UTF-8, the plain "second.mp3" included.
        bool Utf8;
    } cases[] = {
        {"plain ASCII", "abend.mp3", false},
        {"an umlaut of Windows-1252", "Bär und Möwe.mp3", false},
        {"the euro sign, Windows-1252 too", "Preis €.wav", false},
        {"a character outside Windows-1252", "Łódź 日本.ogg", true},
    };
    for (const auto& c : cases) {
        const QString path = Make(QString::fromUtf8(c.Name));
        const QStringList paths{path, Make("second.mp3")};
        const QByteArray bytes = EncodePlayListFile(paths);
        // The last path gets a line break too, so two paths make two CR LF pairs.
        const QString text = paths.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        // toUtf8 adds no byte-order mark, so the decoder has to recognise this UTF-8 from the
        // bytes alone for the next check to hold.
        EXPECT_EQ(bytes, c.Utf8 ? text.toUtf8() : StringToCp1252(text)) << c.Case;
        EXPECT_EQ(DecodePlayListFile(bytes), paths) << c.Case;

        TAudioPlayList list;
        list.Add(paths);
        const QString file = Dir.filePath(QStringLiteral("list.apl"));
        ASSERT_TRUE(list.Save(file, nullptr)) << c.Case;
        EXPECT_EQ(ReadAll(file), bytes) << c.Case;
        TAudioPlayList back;
        // Starts at -1 so that the 0 expected below must have been written by Load.
        int missing = -1;
        ASSERT_TRUE(back.Load(file, &missing, nullptr)) << c.Case;
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(back.PlayListFiles(), paths) << c.Case;
    }
}

TEST_F(TPlayListFiles, ALinesTableOfEarlierFiles)
{
    // Earlier versions wrote Windows-1252 with CR LF; other editors leave LF or CR, or no last
    // line break. Empty lines are entries (they name no file).
    const struct {
        const char* Case;
        QByteArray Bytes;
        // A line break ends a line and does not open another. "/a.mp3", CR, CR, "/c.mp3", CR
        // therefore gives three entries with an empty one in the middle, a lone CR LF gives one
        // empty entry, and no bytes give none. Text after the last break still counts as a line,
        // as "/b.mp3" shows.
        QStringList Lines;
    } cases[] = {
        {"Windows-1252 with CR LF", QByteArray("C:\\Musik\\B\xe4r.mp3\r\nD:\\x.wav\r\n"),
         {QString::fromUtf8("C:\\Musik\\Bär.mp3"), QStringLiteral("D:\\x.wav")}},
        {"UTF-8 with a byte-order mark", QByteArray("\xef\xbb\xbf/a/\xc3\xa4.mp3\n/b.mp3"),
         {QString::fromUtf8("/a/ä.mp3"), QStringLiteral("/b.mp3")}},
        {"CR alone and an empty line", QByteArray("/a.mp3\r\r/c.mp3\r"), {QStringLiteral("/a.mp3"), QString(), QStringLiteral("/c.mp3")}},
        {"nothing", QByteArray(), {}},
        {"one empty line", QByteArray("\r\n"), {QString()}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodePlayListFile(c.Bytes), c.Lines) << c.Case;
}

TEST_F(TPlayListFiles, LoadingDropsMissingFilesAndEmptyLinesAndKeepsTheOthersInOrder)
{
    const QStringList files = Make({"a.mp3", "c.mp3", "d.mp3"});
    const QString list = Dir.filePath(QStringLiteral("abend.apl"));
    // Seven lines, of which three name files that exist. The folder itself exists as a path but is
    // no file, so a mere test for existence would let it through and count 3 missing instead of 4.
    WriteAll(list, EncodePlayListFile({files[0], Dir.filePath(QStringLiteral("gone.mp3")), files[1], QString(),
                                       QStringLiteral("C:\\Musik\\alt.mp3"), files[2], Dir.path()}));
    TAudioPlayList l;
    // Set beforehand so that the check for false below shows that a successful load clears it.
    l.Modified = true;
    int missing = 0;
    ASSERT_TRUE(l.Load(list, &missing, nullptr));
    EXPECT_EQ(missing, 4); // the missing file, the empty line, the Windows path, the folder
    EXPECT_EQ(l.PlayListFiles(), files);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(l.Checked(i));
    EXPECT_EQ(l.PlayListFileName, list);
    EXPECT_FALSE(l.Modified);

    // A file that cannot be read leaves the list as it was.
    QString error;
    // The entries and the list's file name must both survive a failed load; otherwise a later save
    // could write the old entries under the name of a file that was never read.
    EXPECT_FALSE(l.Load(Dir.filePath(QStringLiteral("none.apl")), &missing, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(l.PlayListFiles(), files);
    EXPECT_EQ(l.PlayListFileName, list);
}

TEST_F(TPlayListFiles, EditingKeepsMarksAndSelectsAsTheListBoxShould)
{
    TAudioPlayList l;
    // Add returns the number of paths it did not take: five files exist, "gone.wav" does not, so
    // the result is 1 and the count is 5.
    EXPECT_EQ(l.Add(Make({"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"}) + QStringList{Dir.filePath("gone.wav")}), 1);
    EXPECT_EQ(l.Count(), 5);
    EXPECT_TRUE(l.Modified);
    l.Modified = false;

    // Marks: never Modified; the walk skips unchecked entries.
    l.SetChecked(1, false);
    // Entries 0, 2 and 4 stay checked. The walk goes 0, 2, 4 and then gives -1; it does not wrap
    // round to the start.
    l.SetChecked(3, false);
    EXPECT_FALSE(l.Modified);
    EXPECT_EQ(l.FirstCheckedEntry(), 0);
    EXPECT_EQ(l.NextCheckedEntry(0), 2);
    EXPECT_EQ(l.NextCheckedEntry(2), 4);
    EXPECT_EQ(l.NextCheckedEntry(4), -1);

    // Shifting moves the mark with the entry.
    EXPECT_TRUE(l.Shift(1, 1));
    EXPECT_EQ(QFileInfo(l.PlayListFiles()[2]).fileName(), QStringLiteral("2.mp3"));
    EXPECT_FALSE(l.Checked(2));
    EXPECT_TRUE(l.Checked(1));
    EXPECT_TRUE(l.Modified);
    // The first entry cannot go up nor the last one down; both are refused rather than wrapped.
    EXPECT_FALSE(l.Shift(0, -1));
    EXPECT_FALSE(l.Shift(4, 1));
    // Undoes the first shift, so that the indexes removed below mean "2.mp3" and "4.mp3" again.
    EXPECT_TRUE(l.Shift(2, -1));

    // Removing entries 2 and 4 of five selects entry 2, the former entry 3.
    l.Modified = false;
    // The indexes come in descending order and refer to the list before the removal. The result is
    // the entry to select afterwards.
    EXPECT_EQ(l.Remove({3, 1}), 1);
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(QFileInfo(l.PlayListFiles()[1]).fileName(), QStringLiteral("3.mp3"));
    EXPECT_TRUE(l.Modified);
    // The two unchecked entries are the ones removed, so marks left behind at their old indexes
    // would show here as false at index 1. The extra parentheses keep the commas inside the braces
    // from splitting the macro's arguments.
    EXPECT_EQ((QList<bool>{l.Checked(0), l.Checked(1), l.Checked(2)}), (QList<bool>{true, true, true}));
    // Removing the last entries selects the new last one; removing all selects none.
    EXPECT_EQ(l.Remove({2}), 1);
    EXPECT_EQ(l.Remove({0, 1}), -1);
    EXPECT_EQ(l.Count(), 0);
}

TEST_F(TPlayListFiles, SavingWritesEveryPathInOrderAndTitlesTheList)
{
    TAudioPlayList l;
    // Not in alphabetical order, so a save that sorted the entries would be noticed.
    const QStringList files = Make({"b.mp3", "a.mp3", "c.mp3"});
    l.Add(files);
    // The unchecked entry is still expected in the file below: marks do not decide what is saved.
    l.SetChecked(1, false);
    const QString path = Dir.filePath(QStringLiteral("abend.apl"));
    ASSERT_TRUE(l.Save(path, nullptr));
    EXPECT_EQ(ReadAll(path), StringToCp1252(files.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    EXPECT_EQ(l.PlayListFileName, path);
    EXPECT_FALSE(l.Modified);

    // A file that cannot be written: reported, the list stays as it was.
    l.Shift(0, 1);
    QString error;
    EXPECT_FALSE(l.Save(Dir.filePath(QStringLiteral("no/such/folder/x.apl")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(l.Modified);
    EXPECT_EQ(l.PlayListFileName, path);
}

TEST(AudioPlayList, ControlsAsATable)
{
    // B: a track holds a file; P: a track plays or is paused.
    const struct {
        const char* Case;
        // The rows are filled by position, and neighbouring flags are all bool, so a field
        // inserted or moved in either type would shift the meaning of the rows without a compile
        // error.
        TPlayListSnapshot S;
        TPlayListControls C;
    } cases[] = {
        {"empty, untitled", {false, false, false, 0, 0, -1, false, false},
         {true, true, true, true, true, true, false, false, false, false, false, false, false, false}},
        {"changed, one selected in the middle, the player can load", {false, false, true, 3, 1, 1, true, false},
         {true, true, true, true, true, true, true, true, true, true, true, true, false, false}},
        {"the first of two selected", {false, false, false, 2, 1, 0, false, false},
         {true, true, true, true, true, true, false, true, true, false, true, false, false, false}},
        {"two selected: no shifting", {false, false, false, 3, 2, -1, false, false},
         {true, true, true, true, true, true, false, true, true, false, false, false, false, false}},
        {"loaded: locked, Play and End", {true, false, true, 3, 1, 1, false, true},
         {false, false, false, false, false, false, false, false, false, false, false, false, true, true}},
        {"playing: only End", {true, true, true, 3, 1, 1, true, true},
         {false, false, false, false, false, false, false, false, false, false, false, false, false, true}},
    };
    for (const auto& c : cases) {
        const TPlayListControls d = DecidePlayListControls(c.S);
        // Both arrays name the controls in the same order, and the number in a failure message is
        // the index here: 9 is ShiftUp, 11 is Load.
        const bool got[] = {d.List, d.NewList, d.OpenList, d.AddFiles, d.FileCount, d.Close, d.SaveList,
                            d.SaveAsList, d.RemoveFiles, d.ShiftUp, d.ShiftDown, d.Load, d.Play, d.End};
        const bool want[] = {c.C.List, c.C.NewList, c.C.OpenList, c.C.AddFiles, c.C.FileCount, c.C.Close, c.C.SaveList,
                             c.C.SaveAsList, c.C.RemoveFiles, c.C.ShiftUp, c.C.ShiftDown, c.C.Load, c.C.Play, c.C.End};
        // The loop takes its length from the first array alone, so a control added to one array
        // must be added to the other as well.
        for (std::size_t i = 0; i < std::size(got); ++i)
            EXPECT_EQ(got[i], want[i]) << c.Case << ", control " << i;
    }
}

TEST(AudioPlayList, Caption)
{
    // Without a file name the caption ends right after the colon and its space.
    EXPECT_EQ(PlayListCaption(QString(), false, false, QString()), QStringLiteral("Play-Liste für den Audio-Player: "));
    // Of both paths only the last part is shown. With both flags clear, as in the next check, the
    // star and the track's name are left out, even though a track name is passed.
    EXPECT_EQ(PlayListCaption(QStringLiteral("/l/abend.apl"), true, true, QStringLiteral("/m/b.mp3")),
              QStringLiteral("Play-Liste für den Audio-Player: abend.apl * / b.mp3"));
    EXPECT_EQ(PlayListCaption(QStringLiteral("/l/abend.apl"), false, false, QStringLiteral("b.mp3")),
              QStringLiteral("Play-Liste für den Audio-Player: abend.apl"));
}
