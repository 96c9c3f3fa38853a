// The show description: the seven texts as a list, the list as the description part, and the
// part through open, save, close and open again.

#include "ShowDocumentFixture.h"

namespace {

// The order is fixed and the tests rely on it: the notes are the fourth text and the only one that
// may span lines. Whatever breaks a text holds, the result has seven entries. The literals are
// decoded as UTF-8, so umlauts and the euro sign compare as characters, not as code page bytes.
QStringList Texts(const char* description, const char* place, const char* time, const char* notes,
                  const char* filing, const char* archive, const char* moduleNo)
{
    QStringList texts;
    for (const char* t : {description, place, time, notes, filing, archive, moduleNo})
        texts << QString::fromUtf8(t);
    return texts;
}

} // namespace

// The first three and the last three lines have fixed places, and whatever lies between them is
// joined with CR LF as the notes. With nine lines, 9 - 6 = 3 go to the notes. Below seven lines
// there is no such middle, so the lines fill the texts from the front and the rest become empty.
TEST(ShowDescription, ListsOfAnyLengthGiveTheSevenTexts)
{
    // Every text starts as "alt", so one that the reading failed to replace shows up. The two-line
    // case must give five empty texts, not five old ones, while an empty list must leave all seven
    // alone.
    const QStringList before = Texts("alt", "alt", "alt", "alt", "alt", "alt", "alt");
    const struct {
        const char* Name;
        QStringList Lines;
        QStringList Expected;
    } cases[] = {
        {"empty list: nothing changes", {}, before},
        {"seven lines", {"B", "O", "Z", "N", "A", "D", "7"}, Texts("B", "O", "Z", "N", "A", "D", "7")},
        {"notes of three lines", {"B", "O", "Z", "n1", "n2", "n3", "A", "D", "7"},
         Texts("B", "O", "Z", "n1\r\nn2\r\nn3", "A", "D", "7")},
        {"an empty line inside the notes", {"B", "O", "Z", "n1", "", "n3", "A", "D", "7"},
         Texts("B", "O", "Z", "n1\r\n\r\nn3", "A", "D", "7")},
        {"all empty", QStringList(7, QString()), QStringList(7, QString())},
        {"fewer than seven lines fill in order", {"B", "O"}, Texts("B", "O", "", "", "", "", "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDocumentFixture f;
        f.Doc.SlideShowDescr = before;
        f.Doc.ReadDescription(c.Lines);
        EXPECT_EQ(f.Doc.SlideShowDescr, c.Expected);
    }
}

TEST(ShowDescription, TheListKeepsItsLayoutWhateverTheTextsHold)
{
    TDocumentFixture f;
    // Line breaks from a multi-line editor ("\n") in the notes become CR LF; one in a
    // single-line text would shift the texts behind it, so it becomes a blank.
    f.Doc.SlideShowDescr = Texts("Be\nschreibung", "Ort", "Zeit", "eins\nzwei\r\ndrei", "Ablage", "Archiv\r\nx", "7");
    QStringList list;
    // The list keeps seven entries, the three notes lines together in the fourth. A CR LF inside a
    // single-line text counts as one break and gives one blank, not two.
    f.Doc.WriteDescription(list);
    EXPECT_EQ(list, Texts("Be schreibung", "Ort", "Zeit", "eins\r\nzwei\r\ndrei", "Ablage", "Archiv x", "7"));
    // Only here do the notes spread over lines of their own: seven entries become nine lines, each
    // ended by CR LF, the last one too.
    const QByteArray bytes = TShowDocument::DescriptionBytes(list);
    EXPECT_EQ(bytes, QByteArray("Be schreibung\r\nOrt\r\nZeit\r\neins\r\nzwei\r\ndrei\r\nAblage\r\nArchiv x\r\n7\r\n"));

    TDocumentFixture g;
    // Reading the nine lines back must find the notes again by position alone, as the bytes hold
    // no mark for where they begin or end.
    g.Doc.ReadDescription(TShowDocument::DescriptionLines(bytes));
    EXPECT_EQ(g.Doc.SlideShowDescr, list);

    // Bytes the code page leaves undefined and a lone CR come back as they were.
    const QByteArray odd("a\x81\rb\r\n\r\n\x9d\r\n\r\r\n\r\n\r\n\r\n");
    TDocumentFixture h;
    // Only CR LF separates lines, so these bytes are exactly seven: the first has a CR in its
    // middle and the fourth, the notes, is nothing but a CR. Treating a lone CR as a break would
    // add lines and shift the texts.
    h.Doc.ReadDescription(TShowDocument::DescriptionLines(odd));
    h.Doc.WriteDescription(list);
    EXPECT_EQ(TShowDocument::DescriptionBytes(list), odd);
    // No bytes give no lines, not one empty line; ReadDescription takes an empty list as "nothing
    // changes", but would fill the texts from a list of one.
    EXPECT_TRUE(TShowDocument::DescriptionLines(QByteArray()).isEmpty());
}

TEST(ShowDescription, ThePartComesBackWholeThroughOpenSaveCloseAndOpen)
{
    const struct {
        const char* Name;
        QByteArray Part;           // the description part in the container (Windows-1252)
        QStringList Texts;         // the seven texts after opening
        QByteArray Saved;          // the part after saving (empty: the same bytes)
        const char* Information;   // a message the first opening shows
    } cases[] = {
        {"no notes", "Alpen\r\nTirol\r\n1999\r\n\r\nSchrank 3\r\nM1-M4\r\n7\r\n",
         Texts("Alpen", "Tirol", "1999", "", "Schrank 3", "M1-M4", "7"), {}, nullptr},
        {"one line of notes", "Alpen\r\nTirol\r\n1999\r\nmit Musik\r\nSchrank 3\r\nM1-M4\r\n7\r\n",
         Texts("Alpen", "Tirol", "1999", "mit Musik", "Schrank 3", "M1-M4", "7"), {}, nullptr},
        {"three lines of notes", "Alpen\r\nTirol\r\n1999\r\neins\r\nzwei\r\ndrei\r\nSchrank 3\r\nM1-M4\r\n7\r\n",
         Texts("Alpen", "Tirol", "1999", "eins\r\nzwei\r\ndrei", "Schrank 3", "M1-M4", "7"), {}, nullptr},
        {"empty texts", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n", QStringList(7, QString()), {}, nullptr},
        {"euro and umlauts", "Gr\xfc\xdf" "e\r\nK\xf6ln\r\n\x80 20\r\n\xc4pfel\r\n\xd6l\r\n\xdc" "ber\r\n\xdf\r\n",
         Texts("Grüße", "Köln", "€ 20", "Äpfel", "Öl", "Über", "ß"), {}, nullptr},
        {"an old picture folder line",
         "DIRNAME_PICTURES C:\\Bilder\r\nAlpen\r\nTirol\r\n1999\r\neins\r\nzwei\r\nSchrank 3\r\nM1-M4\r\n7\r\n",
         Texts("Alpen", "Tirol", "1999", "eins\r\nzwei", "Schrank 3", "M1-M4", "7"),
         "Alpen\r\nTirol\r\n1999\r\neins\r\nzwei\r\nSchrank 3\r\nM1-M4\r\n7\r\n", "C:\\Bilder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDocumentFixture maker;
        // The container lies in the temporary folder of `maker`, which therefore has to live as
        // long as `f` works on the show.
        const QString doc = maker.MakeBareContainer(QStringLiteral("Alpen.cvl"), c.Part);
        const QByteArray saved = c.Saved.isEmpty() ? c.Part : c.Saved;
        // The description part lies beside the show under the show's base name, and its bytes are
        // read from there while the show is open.
        const QString part = maker.Path("Alpen.txt");

        TDocumentFixture f;
        f.State.SetDocumentFileName(doc);
        {
            ScriptedDialogs dialogs;
            // Only the picture folder case expects a message. Its folder line is reported and
            // dropped, leaving eight lines, so 8 - 6 = 2 of them are notes.
            if (c.Information)
                dialogs.Answer(mrOk, QString::fromLatin1(c.Information));
            ASSERT_TRUE(f.Doc.FileOpenExecute());
        }
        EXPECT_EQ(f.Doc.SlideShowDescr, c.Texts);
        f.State.SetDocumentModified(true);
        ASSERT_TRUE(f.Doc.FileSaveExecute());
        // Compared as raw bytes, since equal texts alone would not show a changed line end or a
        // character written in another encoding.
        EXPECT_EQ(ReadBytes(part), saved);
        f.Doc.FileCloseExecute();
        // The first opening read a bare container; closing has made it an archive, so the second
        // opening takes the other way in.
        ASSERT_TRUE(f.Files.IsShowArchive(doc, false));

        f.State.SetDocumentFileName(doc);
        // No dialog answer is scripted this time: the saved part no longer has the folder line, so
        // there is nothing left to report.
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.Doc.SlideShowDescr, c.Texts);
        EXPECT_EQ(ReadBytes(part), saved);
        f.Doc.FileCloseExecute();
    }
}

// Each notes line is trimmed on its own before the empty ones at the end are dropped. In "eins\n\n
// \nzwei\n\n \n" the line of two blanks becomes empty but stays, as "zwei" follows it, while
// everything after "zwei" goes.
TEST(ShowDescription, OkTrimsTheFieldsAndDropsTheNotesTrailingEmptyLines)
{
    const struct {
        const char* Name;
        QStringList Fields;
        QStringList Texts;
    } cases[] = {
        {"blanks around every field and notes line",
         Texts("  Alpen ", "\tTirol", "1999  ", "  eins \n zwei\r\n drei  ", " A ", " D ", " 7 "),
         Texts("Alpen", "Tirol", "1999", "eins\r\nzwei\r\ndrei", "A", "D", "7")},
        {"empty lines at the end go, those in the middle stay",
         Texts("B", "O", "Z", "eins\n\n  \nzwei\n\n \n", "A", "D", "7"),
         Texts("B", "O", "Z", "eins\r\n\r\n\r\nzwei", "A", "D", "7")},
        {"notes of blank lines only", Texts("B", "O", "Z", " \n\n  ", "A", "D", "7"),
         Texts("B", "O", "Z", "", "A", "D", "7")},
        {"all empty", QStringList(7, QString()), QStringList(7, QString())},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TShowDocument::TrimmedDescription(c.Fields), c.Texts) << c.Name;
}

TEST(ShowDescription, OkRecordsAChangeAsOneUndoStepAndNothingElse)
{
    TDocumentFixture f;
    // The fixture leaves this unset; it gives the undo list the document whose texts an undo or
    // redo of the description puts back.
    f.Undo.Description.Set(&f.Doc);
    f.Show.Build("mags: 1; steps: 1/1");
    f.State.SetDocumentOpen(true);
    const QStringList before = Texts("Alpen", "Tirol", "1999", "eins\r\nzwei", "A", "D", "7");
    f.Doc.SlideShowDescr = before;

    // OK without a change: no step, the modified mark as it was (also when it was set).
    for (bool modified : {false, true}) {
        // Both starting values are needed: with false alone, an OK that wrongly cleared the mark
        // would go unnoticed.
        f.State.SetDocumentModified(modified);
        f.Doc.RememberShownDescription();
        f.Doc.AcceptDescription(before, false);
        EXPECT_EQ(f.Undo.UndoCount, 0);
        EXPECT_EQ(f.State.DocumentModified(), modified);
    }

    // A change: marked modified, one step; undo gives back the shown texts, redo the new ones.
    f.State.SetDocumentModified(false);
    // This has to come before AcceptDescription, because the texts remembered here are the ones
    // that undo brings back.
    f.Doc.RememberShownDescription();
    // The fields are passed untrimmed, with a blank after "Alpen" and empty lines after the notes;
    // the texts stored must be the trimmed ones.
    f.Doc.AcceptDescription(Texts("Alpen ", "Tirol", "2001", "eins\nzwei\ndrei\n\n", "A", "D", "7"), true);
    const QStringList after = Texts("Alpen", "Tirol", "2001", "eins\r\nzwei\r\ndrei", "A", "D", "7");
    EXPECT_EQ(f.Doc.SlideShowDescr, after);
    EXPECT_TRUE(f.State.DocumentModified());
    ASSERT_EQ(f.Undo.UndoCount, 1);
    ASSERT_TRUE(f.Undo.Undo());
    EXPECT_EQ(f.Doc.SlideShowDescr, before);
    ASSERT_TRUE(f.Undo.Redo());
    EXPECT_EQ(f.Doc.SlideShowDescr, after);

    // Cleared and OK counts as a change even when every field was empty before.
    f.Doc.SlideShowDescr = QStringList(7, QString());
    f.Doc.RememberShownDescription();
    // The texts are equal before and after, so the flag alone makes this a change. The count goes
    // from 1 to 2 because the step redone above is still in the list.
    f.Doc.AcceptDescription(QStringList(7, QString()), true);
    EXPECT_EQ(f.Undo.UndoCount, 2);
    ASSERT_TRUE(f.Undo.Undo());
    EXPECT_EQ(f.Doc.SlideShowDescr, QStringList(7, QString()));

    // Without undo a change still marks the show.
    f.Show.Settings.UseUndoRedo = false;
    f.State.SetDocumentModified(false);
    // The texts are all empty after the undo above, so finding `before` in them afterwards proves
    // that they were taken over with undo switched off.
    f.Doc.AcceptDescription(before, true);
    EXPECT_TRUE(f.State.DocumentModified());
    EXPECT_EQ(f.Doc.SlideShowDescr, before);
}
