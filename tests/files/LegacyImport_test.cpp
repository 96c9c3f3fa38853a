// Shows of the oldest layout: a container of three Paradox tables, built here with pxlib.

#include "ShowFilesFixture.h"

#include "common/DialogScript.h"
#include "common/ParadoxWriter.h"
#include "common/ShowFixture.h"
#include "files/ParadoxTable.h"

namespace {

// A failed ASSERT returns only from the function it stands in, which has to be void. A failed
// write is therefore reported here, but the calling test or fixture goes on to its next line.
void WriteParadox(const QString& path, const std::vector<TPxColumn>& columns, const std::vector<QVariantList>& rows)
{
    ASSERT_TRUE(WriteParadoxTable(path, columns, rows)) << path.toStdString();
}

// The order of the members matters: `state` takes its path from `dir`, and `files` takes the
// tables of `show` and `state`, so each has to be built before its user. Destruction runs the
// other way, so the folder goes last. `t` is only a shorter name for the tables inside `show`.
struct TLegacyDoc {
    QTemporaryDir dir;
    TShowFixture show{QString(), 2};  // projector type 2: fewer mechanical and light functions
    TNamedDocument state{dir.filePath(QStringLiteral("Alps.cvl"))};
    TShowFiles files{show.Tables, state};
    TTestFilesView view;
    TShowTables& t = show.Tables;
    TLegacyDoc()
    {
        UseTableFileFormat();
        view.Hide = false;
        files.View.Set(&view);
    }
    const QString& Document() const { return state.DocumentFileName(); }

    // Eight magazines (every type), the slots of the first with each format, one step per light
    // function.
    void WriteLegacyContainer()
    {
        // The values differ from row to row so that the conversion test can tell which row and
        // which column a result came from. Changing one here means changing what that test
        // expects.
        std::vector<QVariantList> magazines, slides, steps;
        // Magazine 2 alone has an archive number, 77. The others store 0, which the conversion
        // test expects back as null.
        for (int m = 1; m <= MagTypeCount; ++m)
            magazines.push_back({m, m == 2 ? QVariant(77) : QVariant(0), MagTypeText(m - 1), QStringLiteral("Magazin ä%1").arg(m)});
        // Slot 5 is the only one not occupied and slot 3 the only one with its used flag set. The
        // formats run 0, 1, 2 for slots 1 to 3 and stay at 2 from there on.
        for (int s = 1; s <= GetSlideCountOfMagType(0); ++s)
            slides.push_back({1, s, s != 5, s == 3, SlideFormatText(std::min(s, 3) - 1), QStringLiteral("Dia %1").arg(s)});
        // The slot n % 3 + 1 runs 2, 3, 1, 2 and so on, so the steps touch slots 1 to 3 only. The
        // mechanical function wraps after six (step 7 has 0 again), while the light function runs
        // 0 to 7. The special timer is set in step 3 and the counter in step 4; elsewhere both are
        // null.
        for (int n = 1; n <= 8; ++n)
            steps.push_back({n, 1, n % 3 + 1, 0, SlideFormatText(0), 90, MechFunctionText((n - 1) % 6),
                             LightFunctionText(n - 1, 1), n == 1, 2.0, n == 2, 5.0,
                             n == 3 ? QVariant(4) : QVariant(), n == 4 ? QVariant(2) : QVariant(), QString()});
        // The parts are built in a folder of their own, so that no "Alps.mg.db" lies beside the
        // document before the split. The conversion test checks there that none is left.
        const QString db = dir.filePath("build");
        QDir().mkpath(db);
        WriteParadox(db + "/Alps.mg.db", MagazineColumns, magazines);
        WriteParadox(db + "/Alps.sl.db", SlideColumns, slides);
        WriteParadox(db + "/Alps.tl.db", TimelineColumns, steps);
        WriteBytes(Document(), MakeContainer("Beschreibung\r\n", ReadBytes(db + "/Alps.mg.db"),
                                           ReadBytes(db + "/Alps.sl.db"), ReadBytes(db + "/Alps.tl.db")));
    }
};

// Null and empty text both come back as an empty string. A test that has to tell them apart asks
// Lookup itself and checks isValid.
QString Step(TShowTables& t, int n, const char* field)
{
    return t.TableTimelineHidden.Lookup("ProgNo", n, QString::fromLatin1(field)).toString();
}

} // namespace

TEST(LegacyImport, TheParadoxReaderGivesNamesValuesAndNulls)
{
    QTemporaryDir dir;
    WriteParadox(dir.filePath("t.db"), MagazineColumns, {{1, QVariant(), QStringLiteral("Größe"), QString()}});
    QString error;
    const auto table = ReadParadoxTable(dir.filePath("t.db"), &error);
    ASSERT_TRUE(table) << error.toStdString();
    EXPECT_EQ(table->FieldNames, QStringList({"MagNo", "MagNoArch", "MagType", "MagComment"}));
    ASSERT_EQ(table->Rows.size(), 1u);
    EXPECT_EQ(table->Rows[0].value("MagNo").toInt(), 1);
    EXPECT_FALSE(table->Rows[0].value("MagNoArch").isValid());
    EXPECT_EQ(table->Rows[0].value("MagType").toString(), "Größe");

    WriteBytes(dir.filePath("bad.db"), QByteArray(3000, 'x'));
    EXPECT_FALSE(ReadParadoxTable(dir.filePath("bad.db"), &error));
    EXPECT_FALSE(ReadParadoxTable(dir.filePath("missing.db"), &error));
}

TEST(LegacyImport, ALegacyContainerConvertsWithEveryCode)
{
    TLegacyDoc d;
    d.WriteLegacyContainer();
    // Taken before the split, to compare with the ".dbe" copy afterwards.
    const QByteArray original = ReadBytes(d.Document());
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Die geöffnete Datei enthält DBE-Tabellen;\ndiese wurden in SQLMem-Tabellen konvertiert!");
    ASSERT_TRUE(d.files.FileSplit());

    // The working files: table files in place of the Paradox parts, the copy, the media folders.
    EXPECT_EQ(d.files.MagazineTableFileName, d.dir.filePath("Alps.mg.tbl"));
    EXPECT_FALSE(d.files.HasLegacyTables);
    for (const char* gone : {"Alps.mg.db", "Alps.sl.db", "Alps.tl.db"})
        EXPECT_FALSE(QFileInfo::exists(d.dir.filePath(gone))) << gone;
    for (const char* made : {"Alps.mg.tbl", "Alps.sl.tbl", "Alps.tl.tbl", "Alps/Audio", "Alps/Pictures"})
        EXPECT_TRUE(QFileInfo::exists(d.dir.filePath(made))) << made;
    EXPECT_EQ(ReadBytes(d.Document() + ".dbe"), original);
    EXPECT_EQ(ReadBytes(d.files.DescriptionFileName), "Beschreibung\r\n");

    // Read the written table files back into empty tables.
    d.t.EmptyTables();
    d.t.OpenTables();
    for (int kind = 0; kind < 3; ++kind)
        ASSERT_TRUE(d.files.LoadTableFile(kind, nullptr, QStringList({d.files.MagazineTableFileName, d.files.SlideTableFileName, d.files.TimelineTableFileName})[kind]));

    ASSERT_EQ(d.t.TableMagazineHidden.RecordCount(), MagTypeCount);
    for (int m = 1; m <= MagTypeCount; ++m)
        EXPECT_EQ(d.t.GetMagType(m), m - 1);
    EXPECT_EQ(d.t.GetMagNoArch(2), 77);
    EXPECT_FALSE(d.t.TableMagazineHidden.Lookup("MagNo", 1, "MagNoArch").isValid());
    EXPECT_EQ(d.t.GetSlideComment(1, 1), "Dia 1");
    EXPECT_EQ(d.t.TableMagazineHidden.Lookup("MagNo", 3, "MagComment").toString(), "Magazin ä3");
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(d.t.GetSlideFormat(TSlidePos(1, s)), s - 1);
    EXPECT_EQ(d.t.GetOccupiedCount(1), GetSlideCountOfMagType(0) - 1);
    EXPECT_EQ(d.t.GetUsedCount(1), 3);  // slot 3 by its flag, 1 and 2 by the steps

    ASSERT_EQ(d.t.TableTimelineHidden.RecordCount(), 8);
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(Step(d.t, n, "MechFunction"), QString::number((n - 1) % 6)) << n;
        EXPECT_EQ(Step(d.t, n, "LightFunction"), QString::number(n - 1)) << n;
        EXPECT_EQ(d.t.GetBrightness(n), 90);
        // The old rows carry no audio values, so the expected ones, from here to the empty file
        // name, have to come from the conversion.
        EXPECT_EQ(d.t.GetAudioVolume(n, 0), 100);
        EXPECT_EQ(d.t.GetAudioVolume(n, 1), 100);
        EXPECT_FALSE(d.t.GetAudioLooping(n, 1));
        EXPECT_EQ(Step(d.t, n, "AudioFunction"), "0");
        EXPECT_TRUE(Step(d.t, n, "AudioFileName").isEmpty());
    }
    // Each step was written with a dissolve of 2.0 and a timer of 5.0. The flag of step 1
    // overrides the first and the pause of step 2 the second; step 3 has neither flag and shows
    // the stored values.
    EXPECT_EQ(d.t.GetDissolve(1), d.show.Settings.MinDissolve);  // cut
    EXPECT_EQ(d.t.GetDissolve(3), 2.0);
    EXPECT_TRUE(d.t.GetPause(2));
    EXPECT_EQ(d.t.GetTimer(2), 0.0);
    EXPECT_EQ(d.t.GetTimer(3), 5.0);
    EXPECT_EQ(Step(d.t, 3, "SpecialTimer"), "4");
    EXPECT_FALSE(d.t.TableTimelineHidden.Lookup("ProgNo", 1, "SpecialTimer").isValid());
    EXPECT_EQ(Step(d.t, 4, "Counter"), "2");
    EXPECT_FALSE(d.t.TableTimelineHidden.Lookup("ProgNo", 5, "Counter").isValid());
}

TEST(LegacyImport, ADamagedParadoxPartIsReportedAndNotConverted)
{
    TLegacyDoc d;
    // The first part is no table but still contains a Paradox part's file name.
    WriteBytes(d.Document(), MakeContainer("", QByteArray(200, 'x') + "Alps.mg.db", "junk", "junk"));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "konnte nicht konvertiert werden!");
    d.files.FileSplit();
    EXPECT_FALSE(QFileInfo::exists(d.dir.filePath("Alps.mg.tbl")));
    EXPECT_TRUE(QFileInfo::exists(d.Document() + ".dbe"));
}

TEST(LegacyImport, AValueTheShowCannotHoldStopsTheConversion)
{
    TLegacyDoc d;
    const QString db = d.dir.filePath("build");
    QDir().mkpath(db);
    std::vector<TPxColumn> wide = MagazineColumns;
    // 100000 is more than a 16-bit number holds (32767), so the column is made a four-byte one to
    // get the value into the Paradox file at all. The slide and timeline tables stay empty, which
    // leaves this value as the only obstacle.
    wide[0].Type = pxfLong;
    wide[0].Length = 4;
    WriteParadox(db + "/Alps.mg.db", wide, {{100000, 0, MagTypeText(0), QString()}});
    WriteParadox(db + "/Alps.sl.db", SlideColumns, {});
    WriteParadox(db + "/Alps.tl.db", TimelineColumns, {});
    WriteBytes(d.Document(), MakeContainer("", ReadBytes(db + "/Alps.mg.db"), ReadBytes(db + "/Alps.sl.db"),
                                         ReadBytes(db + "/Alps.tl.db")));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "konnte nicht konvertiert werden!");
    d.files.FileSplit();
    EXPECT_FALSE(QFileInfo::exists(d.dir.filePath("Alps.mg.tbl")));
    // After the failure the tables are open and empty: no row of the broken-off conversion stays
    // behind.
    EXPECT_TRUE(d.t.TableMagazine.Active());
    EXPECT_EQ(d.t.TableMagazineHidden.RecordCount(), 0);
}

// Tables whose layout does not hold together never reach pxlib, which would read past its
// buffers or, on a block chain that loops, for ever: the fuzzer's findings and patched copies
// of a sound table.
TEST(LegacyImport, DamagedParadoxTablesAreRefusedWithAReason)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath("sound.db");
    WriteParadox(sound, MagazineColumns, {{1, 0, MagTypeText(0), QString()}, {2, 0, MagTypeText(1), QString()},
                                          {3, 0, MagTypeText(2), QString()}});
    // The unpatched table has to read well, or the refusals of its patched copies would prove
    // nothing.
    ASSERT_TRUE(ReadParadoxTable(sound));
    ASSERT_EQ(ReadParadoxTable(sound)->Rows.size(), 3u);
    const QByteArray bytes = ReadBytes(sound);
    // The header size is stored low byte first: 0x00, 0x08 gives 0x0800 = 2048. Without quint8 a
    // byte from 0x80 up could be taken as negative and spoil the sum.
    const int headerSize = quint8(bytes[2]) | quint8(bytes[3]) << 8;

    struct Case {
        const char* name;
        QByteArray file;
        const char* reason;
    };
    // Overwrites bytes in a copy and leaves the length alone, so each case differs from the sound
    // table in one field. The patch has to lie within the file.
    const auto patched = [&bytes](qsizetype at, std::initializer_list<char> with) {
        QByteArray b = bytes;
        qsizetype i = at;
        for (char c : with)
            b[i++] = c;
        return b;
    };
    const QString fixtures = QStringLiteral(CARVELIN_TEST_DATA_DIR "/paradox/");
    // Numbers in the header are stored low byte first. Offset 6 is the record count, set to 4
    // where the blocks hold 3; offset 14 is the first block, set to 9. The size field at
    // headerSize + 4 becomes 0x0FF0 = 4080. Field descriptions start at 0x78 with two bytes each,
    // type and length, so 0x78 + 4 is the type of the third field, MagType.
    const Case cases[] = {
        {"fuzz-block-cycle.db", ReadBytes(fixtures + "fuzz-block-cycle.db"), "Datenblöcke"},
        {"fuzz-field-count.db", ReadBytes(fixtures + "fuzz-field-count.db"), "Kopf"},
        {"fuzz-encrypted-block-chain.db", ReadBytes(fixtures + "fuzz-encrypted-block-chain.db"), "verschlüsselt"},
        {"more records than blocks", patched(6, {4, 0, 0, 0}), "weniger Datensätze"},
        {"first block beyond the file", patched(14, {9, 0}), "Datenblöcke"},
        {"block holding more than a block", patched(headerSize + 4, {char(0xF0), 0x0F}), "Datenblöcke"},
        {"record size not the fields' sum", patched(0, {char(bytes[0] + 1)}), "Kopf"},
        {"memo field", patched(0x78 + 4, {pxfMemoBLOb}), "Typ 12"},
        {"index file", patched(4, {pxfFileTypPrimIndex}), "keine Paradox-Tabelle"},
        {"cut in the header", bytes.left(0x50), "keine Paradox-Tabelle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty file would be refused too, but not for the damage the case is about.
        ASSERT_FALSE(c.file.isEmpty());
        const QString path = dir.filePath("damaged.db");
        WriteBytes(path, c.file);
        QString error;
        EXPECT_FALSE(ReadParadoxTable(path, &error));
        // The reason shows that the intended check refused the table and not another one that
        // happened to come first.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
}

TEST(LegacyImport, ALegacyContainerWithALoopingBlockChainIsNotConverted)
{
    TLegacyDoc d;
    const QByteArray looping = ReadBytes(QStringLiteral(CARVELIN_TEST_DATA_DIR "/paradox/fuzz-block-cycle.db"));
    ASSERT_FALSE(looping.isEmpty());
    WriteBytes(d.Document(), MakeContainer("", looping + "Alps.mg.db", looping, looping));
    ScriptedDialogs dialogs;
    // The text after the blank line is the reader's own reason, the one the block cycle case above
    // expects, so it has to reach the user through the split.
    dialogs.Answer(mrOk, "konnte nicht konvertiert werden!\n\nDie Datenblöcke der Paradox-Tabelle sind beschädigt.");
    d.files.FileSplit();
    EXPECT_FALSE(QFileInfo::exists(d.dir.filePath("Alps.mg.tbl")));
    EXPECT_EQ(d.t.TableMagazineHidden.RecordCount(), 0);
}
