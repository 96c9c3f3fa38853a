// The showdump tool's work: a packed show as text, refused files with the program's message.

#include "ShowFilesFixture.h"

#include "common/ShowFixture.h"
#include "files/ShowDump.h"


// Takes a show through the real writing and packing steps, then dumps both the resulting archive
// and the unpacked container it was made from.
TEST(ShowDump, APackedShowPrintsItsDescriptionTablesAndMedia)
{
    UseTableFileFormat();
    QTemporaryDir dir;
    TShowFixture show("mags: 0; steps: 1/1 1/2");
    const QString document = dir.filePath("Alps.cvl");
    TNamedDocument state(document);
    TShowFiles files(show.Tables, state);
    TTestFilesView view;
    view.Hide = false;
    files.View.Set(&view);
    // The description part holds one line.
    struct TDescription : TDescriptionPart {
        bool WriteDescriptionFile(const QString& name) const override
        {
            QFile f(name);
            // The literal is split after \xfc because a hex escape takes every hex digit that
            // follows: joined up, the "be" of "berquerung" would be read as part of it.
            return f.open(QIODevice::WriteOnly) && f.write("Alpen\xfc" "berquerung\r\n") > 0;
        }
    } description;
    files.DescriptionPart.Set(&description);
    ASSERT_TRUE(files.WriteUntitledDocument());
    files.CreateMediaDirs(document);
    WriteBytes(dir.filePath("Alps/Audio/1234.mp3"), "abc");
    ASSERT_TRUE(files.PackDocument(document, true));
    const QString archive = dir.filePath("Packed.cvl");
    // Packing leaves its result at "Alps.cvl.zip"; moving it to another name keeps "Alps.cvl" in
    // place for the second dump below.
    ASSERT_TRUE(QFile::rename(document + ".zip", archive));
    // Taken after the rename, so a later difference can only come from the dump.
    const QStringList before = FolderTree(dir.path());

    const TShowDump dump = DumpShowFile(archive);
    ASSERT_TRUE(dump.Ok) << dump.Errors.toStdString();
    // The single byte 0xfc must come out as "ü", and the description keeps its own CR LF although
    // the dump's heading ends in a plain LF.
    EXPECT_TRUE(dump.Text.startsWith("== Beschreibung\nAlpenüberquerung\r\n")) << dump.Text.left(80).toStdString();
    EXPECT_TRUE(dump.Text.contains("Table: TableTimelineSave_V08\n"));
    EXPECT_TRUE(dump.Text.contains("Records: 2 in ")) << dump.Text.toStdString();
    // The 3 is the size in bytes of "abc".
    EXPECT_TRUE(dump.Text.contains("== Audio:\n  1234.mp3 3\n"));
    EXPECT_TRUE(dump.Text.contains("== Pictures:\n  (keine)\n"));
    EXPECT_EQ(FolderTree(dir.path()), before);  // nothing written beside the file

    // A bare container reads the same way.
    const TShowDump bare = DumpShowFile(document);
    EXPECT_TRUE(bare.Ok);
    EXPECT_TRUE(bare.Text.contains("Table: TableSlideSave_V08\n"));
}

TEST(ShowDump, ARefusedFileGivesTheProgramsMessage)
{
    QTemporaryDir dir;
    // The name ends in .cvl, so only the content can cause the refusal.
    WriteBytes(dir.filePath("mz.cvl"), "MZ this is a program");
    const TShowDump dump = DumpShowFile(dir.filePath("mz.cvl"));
    EXPECT_FALSE(dump.Ok);
    EXPECT_TRUE(dump.Errors.contains("ist keine gültige *.cvl-Datei!")) << dump.Errors.toStdString();

    // This file was never created, so the message is about opening, not about the format.
    const TShowDump missing = DumpShowFile(dir.filePath("missing.cvl"));
    EXPECT_FALSE(missing.Ok);
    EXPECT_TRUE(missing.Errors.contains("konnte nicht geöffnet werden!"));
}
