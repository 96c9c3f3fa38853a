// Loading, saving and finishing the show's tables.

#include "ShowFilesFixture.h"

#include "common/DialogScript.h"
#include "common/ShowFixture.h"

namespace {

// Member order matters: state builds its path from dir, and files is built from show.Tables and
// state, so each must be declared after what it uses. Destruction runs in reverse, which removes
// the temporary folder last.
struct TTableDoc {
    // The default text gives two magazines and four steps, where "-" is a step without a slide and
    // still counts as a row. Step 4 is "2/3", so GetSlideNoOfProgNo(4) is 3.
    TTableDoc(const QString& description = QStringLiteral("mags: 0 1; steps: 1/1 1/2 - 2/3"))
        : show(description)
    {
        UseTableFileFormat();
    }
    QTemporaryDir dir;
    TShowFixture show;
    TNamedDocument state{dir.filePath(QStringLiteral("Alps.cvl"))};
    TShowFiles files{show.Tables, state};
    TShowTables& t = show.Tables;
    const QString& Document() const { return state.DocumentFileName(); }
};

// The stored table name of a table file and the file read as an image.
TSQLMemTableImage ReadImage(const QString& fileName)
{
    QFile f(fileName);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return SQLMemTableFormat().Read(f);
}

// A timeline file as version 5 wrote it: without the fields of later versions.
void WriteVersion5Timeline(const QString& fileName)
{
    // A separate database keeps this table apart from the tables of the show under test.
    TSQLMemDatabase db(QStringLiteral("OLD"));
    TSQLMemTable t(&db);
    // The stored name carries the version suffix, and the load test finds it again on
    // TableTimelineSave.
    t.SetTableName(QStringLiteral("TableTimelineSave_V05"));
    for (const char* f : {"ProgNo", "MagNo", "SlideNo", "Brightness"})
        t.AddFieldDef(QString::fromLatin1(f), ftSmallint);
    t.AddFieldDef(QStringLiteral("MechFunction"), ftString, 50);
    t.AddFieldDef(QStringLiteral("LightFunction"), ftString, 30);
    t.AddFieldDef(QStringLiteral("Cut"), ftBoolean);
    t.AddFieldDef(QStringLiteral("Dissolve"), ftFloat);
    t.AddFieldDef(QStringLiteral("Pause"), ftBoolean);
    t.AddFieldDef(QStringLiteral("Timer"), ftFloat);
    t.AddFieldDef(QStringLiteral("AudioTrackLevel"), ftFloat);  // unset in old files
    t.AddIndexDef(QStringLiteral("TableTimelineIndex"), QStringLiteral("ProgNo"));
    t.CreateTable();
    t.Open();
    // Each row exercises one rule of FinishTables: row 1 is a cut with a dissolve time of 2.0, row
    // 2 a pause with a timer of 5.0, and row 3 has slide 0, so it marks no slide as used.
    const struct {
        int n, m, s;
        bool cut;
        double dissolve;
        bool pause;
        double timer;
    } rows[] = {{1, 1, 1, true, 2.0, false, 4.0}, {2, 1, 2, false, 3.0, true, 5.0}, {3, 1, 0, false, 2.5, false, 0.0}};
    for (const auto& r : rows) {
        t.Append();
        t.FieldByName("ProgNo").SetValue(r.n);
        t.FieldByName("MagNo").SetValue(r.m);
        t.FieldByName("SlideNo").SetValue(r.s);
        t.FieldByName("Brightness").SetValue(100);
        t.FieldByName("MechFunction").SetValue(QStringLiteral("0"));
        t.FieldByName("LightFunction").SetValue(QStringLiteral("0"));
        t.FieldByName("Cut").SetValue(r.cut);
        t.FieldByName("Dissolve").SetValue(r.dissolve);
        t.FieldByName("Pause").SetValue(r.pause);
        t.FieldByName("Timer").SetValue(r.timer);
        // A value other than zero, so that the 0.0 expected after finishing can only come from the
        // default being written over it.
        t.FieldByName("AudioTrackLevel").SetValue(-3.5);
        t.Post();
    }
    t.Close();
    QFile f(fileName);
    // A failure here returns from this helper only; the calling test goes on and then fails at its
    // load.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    t.SaveTableToStream(f);
}

} // namespace

TEST(ShowTableFiles, SaveAndLoadKeepEveryRowUnderTheCurrentNames)
{
    TTableDoc d;
    d.t.SetShowSlidesInAllMagazines(false);  // the slide grid shows one magazine only
    // The hidden table counts the slots of both magazines, whatever the grid shows. The next check
    // makes sure the grid really shows fewer, otherwise a save of the visible rows alone would go
    // unnoticed.
    const int slots = d.t.TableSlideHidden.RecordCount();
    ASSERT_LT(d.t.TableSlide.RecordCount(), slots);
    // The index is the table kind used by SaveTableFile and LoadTableFile: 0 magazines, 1 slides,
    // 2 timeline.
    const QString names[] = {d.dir.filePath("a.mg.tbl"), d.dir.filePath("a.sl.tbl"), d.dir.filePath("a.tl.tbl")};
    for (int kind = 0; kind < 3; ++kind)
        ASSERT_TRUE(d.files.SaveTableFile(kind, nullptr, true, names[kind]));
    EXPECT_EQ(ReadImage(names[0]).TableName, "TableMagazineSave_V08");
    EXPECT_EQ(ReadImage(names[1]).TableName, "TableSlideSave_V08");
    EXPECT_EQ(ReadImage(names[1]).RecordCount(), slots);
    EXPECT_EQ(ReadImage(names[2]).TableName, "TableTimelineSave_V08");
    EXPECT_TRUE(d.t.TableSlideSave.Exists());  // an empty twin is left for the next open

    // Cleared first, so that the counts below come from the files and not from rows still in
    // memory.
    d.t.EmptyTables();
    d.t.OpenTables();
    for (int kind = 0; kind < 3; ++kind)
        ASSERT_TRUE(d.files.LoadTableFile(kind, nullptr, names[kind]));
    EXPECT_EQ(d.t.TableMagazineHidden.RecordCount(), 2);
    EXPECT_EQ(d.t.TableSlideHidden.RecordCount(), slots);
    EXPECT_EQ(d.t.TableTimelineHidden.RecordCount(), 4);
    EXPECT_EQ(d.t.GetSlideNoOfProgNo(4), 3);
    EXPECT_TRUE(d.t.TableTimeline.Active());
    EXPECT_EQ(d.t.TableTimeline.FieldByName("Dissolve").DisplayLabel, "Überblendzeit");  // attributes kept
}

TEST(ShowTableFiles, AVersion5TimelineLoadsFinishesAndSavesAsVersion8)
{
    // The show starts with a single step, so the three steps found later must come from the old
    // file.
    TTableDoc d("mags: 0; steps: 1/1");
    const QString old = d.dir.filePath("old.tl.tbl");
    WriteVersion5Timeline(old);
    ASSERT_TRUE(d.files.LoadTableFile(2, &d.t.TableTimeline, old));
    EXPECT_EQ(d.t.TableTimelineSave.TableName(), "TableTimelineSave_V05");
    // Set by hand because the table file is loaded directly; with a container, FileSplit supplies
    // the version. FinishTables chooses its defaults by it, so it has to be set before that call.
    d.files.TableVersion = 5;
    // Slots 5 and 7 are both without a step and differ only in their Used mark. Finishing adds
    // marks for slides in the timeline but does not clear existing ones: slides 1 and 2 from the
    // steps plus the kept 7 make the count of 3.
    d.t.SetSlideField("Used", false, false, TSlidePos(1, 5));
    d.t.SetSlideField("Used", false, true, TSlidePos(1, 7));  // once used, no step now
    d.files.FinishTables();

    ASSERT_EQ(d.t.TableTimelineHidden.RecordCount(), 3);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_FALSE(d.t.GetAudioLooping(n, 0));
        EXPECT_FALSE(d.t.GetAudioLooping(n, 1));
        EXPECT_EQ(d.t.GetAudioTrackLevel(n, 0), 0.0);
        EXPECT_EQ(d.t.GetAudioVolume(n, 1), 100);
    }
    // Row 1 stored 2.0, but its Cut flag wins and the dissolve becomes the shortest allowed.
    EXPECT_EQ(d.t.GetDissolve(1), d.show.Settings.MinDissolve);  // cut
    EXPECT_EQ(d.t.GetTimer(1), 4.0);
    // Row 2 stored 5.0, but Pause sets the timer to zero while its dissolve of 3.0 stays.
    EXPECT_EQ(d.t.GetTimer(2), 0.0);  // pause
    EXPECT_EQ(d.t.GetDissolve(2), 3.0);
    EXPECT_TRUE(d.t.GetUsed(TSlidePos(1, 2)));
    EXPECT_TRUE(d.t.GetUsed(TSlidePos(1, 7)));
    EXPECT_FALSE(d.t.GetUsed(TSlidePos(1, 5)));
    EXPECT_EQ(d.t.GetUsedCount(1), 3);

    const QString saved = d.dir.filePath("new.tl.tbl");
    ASSERT_TRUE(d.files.SaveTableFile(2, nullptr, true, saved));
    const TSQLMemTableImage image = ReadImage(saved);
    EXPECT_EQ(image.TableName, "TableTimelineSave_V08");
    // An equal field count shows that the saved file has the full current layout, not the shorter
    // one it was loaded with.
    EXPECT_EQ(image.FieldDefs.size(), d.t.TableTimelineHidden.FieldDefs.size());
}

TEST(ShowTableFiles, FinishingByVersionFillsOnlyWhatTheVersionLacks)
{
    TTableDoc d("mags: 0; steps: 1/1");
    // All three values differ from their defaults (false, 100, false), so a field that was reset
    // can be told from one that was kept. The suffix _1 belongs to track 1, and the plain name to
    // track 0.
    d.show.Set(1, "PositionMarker", true);
    d.show.Set(1, "AudioVolume_1", 40);
    d.show.Set(1, "AudioLooping", true);
    // From version 7 only the looping flag is reset here; marker and volume count as present in
    // the file and survive.
    d.files.TableVersion = 7;
    d.files.FinishTables();
    EXPECT_TRUE(d.t.TableTimelineHidden.Lookup("ProgNo", 1, "PositionMarker").toBool());
    EXPECT_EQ(d.t.GetAudioVolume(1, 1), 40);
    EXPECT_FALSE(d.t.GetAudioLooping(1, 0));
    d.files.TableVersion = 0;  // unknown: every default
    d.files.FinishTables();
    EXPECT_FALSE(d.t.TableTimelineHidden.Lookup("ProgNo", 1, "PositionMarker").toBool());
    EXPECT_EQ(d.t.GetAudioVolume(1, 1), 100);
}

TEST(ShowTableFiles, ADamagedFileFailsTheLoadAndKeepsTheTable)
{
    TTableDoc d;
    // The second file is never created, so a missing file must take the same path as an unreadable
    // one.
    const QString names[] = {d.dir.filePath("bad.tbl"), d.dir.filePath("missing.tbl")};
    WriteBytes(names[0], "ACS1 this is no table");
    for (const QString& name : names) {
        // A new script for each pass, so at(0) is the dialog of the current file.
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "Beim Lesen der Tabelle 'TableTimeline' ist ein Fehler aufgetreten!\n\nSQLMemTable-Fehler: ");
        EXPECT_FALSE(d.files.LoadTableFile(2, &d.t.TableTimeline, name));
        EXPECT_EQ(dialogs.Shown().at(0).Buttons, mbOK);  // no offer to end the program
        // The four steps of the default show are still there, so the failed load did not empty the
        // table first.
        EXPECT_EQ(d.t.TableTimelineHidden.RecordCount(), 4);
        EXPECT_TRUE(d.t.TableTimeline.Active());
    }
    // The other tables still load.
    const QString good = d.dir.filePath("m.tbl");
    ASSERT_TRUE(d.files.SaveTableFile(0, nullptr, true, good));
    EXPECT_TRUE(d.files.LoadTableFile(0, &d.t.TableMagazine, good));
}

TEST(ShowTableFiles, AStoredNameNeverReplacesAnotherTable)
{
    TTableDoc d;
    // A magazine file that names the live slide table.
    TSQLMemDatabase db(QStringLiteral("OTHER"));
    TSQLMemTable t(&db);
    // This name clashes with a live table of the show. The load has to go by the kind it is given,
    // here 0, and not by the name in the file.
    t.SetTableName(QStringLiteral("TableSlide"));
    t.AddFieldDef(QStringLiteral("MagNo"), ftSmallint);
    t.AddFieldDef(QStringLiteral("MagType"), ftString, 30);
    t.CreateTable();
    t.Open();
    t.Append();
    t.FieldByName("MagNo").SetValue(1);
    t.FieldByName("MagType").SetValue(QStringLiteral("3"));
    t.Post();
    t.Close();
    const QString name = d.dir.filePath("evil.mg.tbl");
    {
        // The block destroys f before the load, which flushes and closes the file so that all its
        // bytes are on disk.
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        t.SaveTableToStream(f);
    }
    const int slots = d.t.TableSlideHidden.RecordCount();
    ASSERT_TRUE(d.files.LoadTableFile(0, &d.t.TableMagazine, name));
    EXPECT_EQ(d.t.TableSlideHidden.RecordCount(), slots);
    // One row replaces the two magazines of the default show, so the data did reach the magazine
    // table.
    EXPECT_EQ(d.t.TableMagazineHidden.RecordCount(), 1);
    EXPECT_EQ(d.t.GetMagType(1), 3);
}

TEST(ShowTableFiles, TheUntitledShowIsWrittenAsABareContainerAndReadBack)
{
    TTableDoc d;
    // Keeps the untitled folder inside the temporary directory; UntitledPath is read only after
    // HoldUntitledFolder has run.
    d.files.JournalDir = d.dir.filePath("Journal/");
    ASSERT_TRUE(d.files.HoldUntitledFolder());
    const QString folder = QFileInfo(d.files.UntitledPath).absolutePath();
    EXPECT_EQ(QFileInfo(d.files.UntitledPath).fileName(), "NewFile.cvl");
    d.state.SetDocumentFileName(d.files.UntitledPath);
    ASSERT_TRUE(d.files.WriteUntitledDocument());
    EXPECT_TRUE(QFileInfo::exists(folder + "/NewFile.sl.tbl"));  // parts kept

    ASSERT_TRUE(d.files.FileCheck());
    EXPECT_TRUE(d.files.HasTableFiles);
    EXPECT_EQ(d.files.TableVersion, 8);
    // Emptied so that the four steps below must come out of the container, by way of the part that
    // FileSplit writes.
    d.t.EmptyTables();
    d.t.OpenTables();
    ASSERT_TRUE(d.files.FileSplit());
    ASSERT_TRUE(d.files.LoadTableFile(2, &d.t.TableTimeline, d.files.TimelineTableFileName));
    EXPECT_EQ(d.t.TableTimelineHidden.RecordCount(), 4);

    // Gives the cleanup media folders to remove as well, besides the container and its parts.
    d.files.CreateMediaDirs(d.Document());
    d.files.DeleteUntitledFiles();
    // Only the lock of the program's folder is left while the program lives.
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList{"Owner.lock"});
}

TEST(ShowTableFiles, AVersion5ShowOpensThroughItsContainerAndSavesAsVersion8)
{
    TTableDoc d("mags: 0; steps: 1/1");
    // The parts have mixed versions: magazines and slides are saved as version 8, the timeline as
    // version 5. The container must report 5, or finishing would skip the defaults the timeline
    // needs.
    const QString m = d.dir.filePath("m.tbl"), s = d.dir.filePath("s.tbl"), t = d.dir.filePath("t.tbl");
    ASSERT_TRUE(d.files.SaveTableFile(0, nullptr, true, m));
    ASSERT_TRUE(d.files.SaveTableFile(1, nullptr, true, s));
    WriteVersion5Timeline(t);
    WriteBytes(d.Document(), MakeContainer("Alpen", ReadBytes(m), ReadBytes(s), ReadBytes(t)));

    d.t.EmptyTables();
    d.t.OpenTables();
    ASSERT_TRUE(d.files.FileSplit());
    EXPECT_EQ(d.files.TableVersion, 5);
    ASSERT_TRUE(d.files.LoadTableFile(0, &d.t.TableMagazine, d.files.MagazineTableFileName));
    ASSERT_TRUE(d.files.LoadTableFile(1, &d.t.TableSlide, d.files.SlideTableFileName));
    ASSERT_TRUE(d.files.LoadTableFile(2, &d.t.TableTimeline, d.files.TimelineTableFileName));
    // Runs after all three loads, since finishing works on the loaded rows and uses the version
    // found by FileSplit.
    d.files.FinishTables();
    // Step 2 exists only in the old timeline, as the show was built with one step.
    EXPECT_FALSE(d.t.GetAudioLooping(2, 0));
    EXPECT_EQ(d.t.GetAudioTrackLevel(2, 0), 0.0);

    // Saved over the split part, which FileJoin then packs into the document.
    ASSERT_TRUE(d.files.SaveTableFile(2, nullptr, true, d.files.TimelineTableFileName));
    ASSERT_TRUE(d.files.FileJoin(true));
    // Reads the joined document again, so the 8 reflects what was written and replaces the 5 from
    // opening.
    ASSERT_TRUE(d.files.FileCheck());
    EXPECT_EQ(d.files.TableVersion, 8);
}
