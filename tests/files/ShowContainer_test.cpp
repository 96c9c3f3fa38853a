// The inner container: header, probe, split and join.

#include "ShowFilesFixture.h"

#include "common/DialogScript.h"
#include "common/ShowFixture.h"

namespace {

// The signature and four filler bytes put the name at offset 8. The 20 bytes behind it keep the
// name from ending the part, so a probe is not cut short by accident.
QByteArray TableBytes(const char* name) { return QByteArray("ACS1....") + name + QByteArray(20, 'x'); }

// The order of the members matters: state takes its path from dir, and files refers to show and
// state. Document() is a reference to the name in state, so it changes when a call clears or
// replaces that name.
struct TContainerDoc {
    QTemporaryDir dir;
    TShowFixture show;
    TNamedDocument state{dir.filePath(QStringLiteral("Alps.cvl"))};
    TShowFiles files{show.Tables, state};
    const QString& Document() const { return state.DocumentFileName(); }
};

} // namespace

TEST(ShowContainer, HeaderIsTenPlacesAndALineFeedPerPart)
{
    EXPECT_EQ(FormatContainerHeader({0, 12, 345, 1234567890}),
              QByteArray("         0\n        12\n       345\n1234567890\n"));
    // Ten places and a line feed are 11 bytes, for four parts 44.
    EXPECT_EQ(FormatContainerHeader({0, 0, 0, 0}).size(), ContainerHeaderSize);

    // Reading is looser than writing: numbers of any width, split by spaces, tabs or line feeds,
    // are taken, and text after the fourth is ignored.
    const TContainerHeader h = ReadContainerHeader("  7 8\n9\t10 trailing");
    EXPECT_TRUE(h.Complete);
    EXPECT_EQ(h.Lengths, (TContainerLengths{7, 8, 9, 10}));
    // Short or unreadable headers give zeros where numbers are missing.
    EXPECT_FALSE(ReadContainerHeader("12 x").Complete);
    // The number before the unreadable place is kept although the header is incomplete.
    EXPECT_EQ(ReadContainerHeader("12 x").Lengths[0], 12);
    EXPECT_EQ(ReadContainerHeader("99999999999 1 1 1").Lengths[0], 0);  // more than ten digits
    // A negative length reads as 0, so Negative is what tells it from a real 0. "-0" is a plain
    // zero and does not set it.
    EXPECT_EQ(ReadContainerHeader("-5 1 1 1").Lengths[0], 0);
    EXPECT_TRUE(ReadContainerHeader("-5 1 1 1").Negative);
    EXPECT_FALSE(ReadContainerHeader("-0 1 1 1").Negative);
    EXPECT_FALSE(h.Negative);
}

TEST(ShowContainer, ProbeFindsTheTableVersionOrZero)
{
    struct Case {
        const char* timelineName;
        int version;
    } cases[] = {{"TableTimelineSave_V08", 8}, {"TableTimelineSave_V05", 5}, {"TableTimelineSave_V01", 1},
                 {"TableTimelineSave_V09", 0}, {"TableTimelineSave_Vx5", 0}, {"TableTimeline", 0}};
    // Only the timeline name varies. HasTableFiles rests on the signature in the magazine part and
    // stays true where the version is unknown: V09, Vx5 and a name without a version all give 0.
    for (const Case& c : cases) {
        const QByteArray bytes = MakeContainer("Beschreibung", TableBytes("TableMagazineSave_V08"),
                                               TableBytes("TableSlideSave_V08"), TableBytes(c.timelineName));
        const TContainerProbe p = ProbeContainer(bytes);
        EXPECT_TRUE(p.HasTableFiles) << c.timelineName;
        EXPECT_FALSE(p.HasLegacyTables);
        EXPECT_EQ(p.TableVersion, c.version) << c.timelineName;
    }
    // A name cut off by the end of the file is not compared.
    const QByteArray cut = MakeContainer("", TableBytes("M"), TableBytes("S"), "") + "TableTimelineSave_V0";
    // The file ends after 20 of the 21 characters of a full name such as TableTimelineSave_V08.
    EXPECT_EQ(ProbeContainer(cut).TableVersion, 0);
    // The signature counts only inside the magazine part.
    const QByteArray elsewhere = MakeContainer("ACS1", "nothing", TableBytes("S"), TableBytes("T"));
    // The description, slide and timeline parts all carry the signature here, yet the magazine
    // part decides. The legacy name in the next check is found in the middle of that part, too.
    EXPECT_FALSE(ProbeContainer(elsewhere).HasTableFiles);
    EXPECT_TRUE(ProbeContainer(MakeContainer("", "xxAlps.mg.dbxx", "", "")).HasLegacyTables);
}

TEST(ShowContainer, ProbeBoundsEveryLengthByTheFile)
{
    // Headers that promise far more than the file holds: no read outside the buffer.
    const QByteArray headers[] = {
        "9999999999\n9999999999\n9999999999\n9999999999\n",
        "         0\n9999999999\n         0\n         0\n",
        "        20\n         4\n9999999999\n         0\n",
    };
    for (const QByteArray& h : headers) {
        // The headers are tried with nothing behind them, with "ACS" and with the whole text of 25
        // bytes, since left(60) stops at its end.
        for (int extra : {0, 3, 60}) {
            QByteArray bytes = h + QByteArray("ACS1TableTimelineSave_V07").left(extra);
            // Drops spare capacity, so that a read past the last byte leaves the allocation and a
            // memory checker can catch it.
            bytes.squeeze();
            const TContainerProbe p = ProbeContainer(bytes);
            // Whether a version is found may differ by case; the bound holds for 0 as well as for
            // the 7 in the text.
            EXPECT_LE(p.TableVersion, 7);
        }
    }
    // Input shorter than the 44 bytes of a header is answered with false as well.
    EXPECT_FALSE(ProbeContainer(QByteArray()).HasTableFiles);
    EXPECT_FALSE(ProbeContainer("12").HasLegacyTables);
}

TEST(ShowContainer, PartNamesFollowTheLastDot)
{
    // The folder has a dot of its own, so a cut at the first dot would give /s/My.txt.
    const TPartFileNames n = PartFileNames(QStringLiteral("/s/My.Shows/Alps.cvl"));
    EXPECT_EQ(n.Description, "/s/My.Shows/Alps.txt");
    EXPECT_EQ(n.Magazine, "/s/My.Shows/Alps.mg.tbl");
    EXPECT_EQ(n.Slide, "/s/My.Shows/Alps.sl.tbl");
    EXPECT_EQ(n.Timeline, "/s/My.Shows/Alps.tl.tbl");
    EXPECT_EQ(PartFileNames(QStringLiteral("/s/Alps.cvl"), true).Magazine, "/s/Alps.mg.db");
}

TEST(ShowContainer, SplitAndJoinGiveTheSameBytesWithAnEmptyPart)
{
    TContainerDoc d;
    const QByteArray original = MakeContainer("", TableBytes("TableMagazineSave_V08"), TableBytes("TableSlideSave_V08"),
                                              TableBytes("TableTimelineSave_V08"));
    ASSERT_TRUE(original.startsWith("         0\n"));
    WriteBytes(d.Document(), original);

    ASSERT_TRUE(d.files.FileSplit());
    EXPECT_EQ(d.files.TableVersion, 8);
    EXPECT_EQ(d.files.DescriptionFileName, d.dir.filePath("Alps.txt"));
    // An empty part must come back as zero bytes, or the join below could not write the length 0
    // again.
    EXPECT_EQ(QFileInfo(d.files.DescriptionFileName).size(), 0);
    EXPECT_EQ(ReadBytes(d.files.SlideTableFileName), TableBytes("TableSlideSave_V08"));
    // The parts carry the time of the document, not that of the split.
    EXPECT_EQ(QFileInfo(d.files.SlideTableFileName).lastModified(), QFileInfo(d.Document()).lastModified());

    // With the document gone, the bytes compared next can only come from the join.
    QFile::remove(d.Document());
    // The argument says whether the parts are deleted after the join. The run that keeps them
    // comes first because the second needs them.
    ASSERT_TRUE(d.files.FileJoin(false));
    EXPECT_EQ(ReadBytes(d.Document()), original);
    EXPECT_TRUE(QFileInfo::exists(d.files.TimelineTableFileName));
    ASSERT_TRUE(d.files.FileJoin(true));
    EXPECT_EQ(ReadBytes(d.Document()), original);
    EXPECT_FALSE(QFileInfo::exists(d.files.TimelineTableFileName));
}

TEST(ShowContainer, AHeaderPromisingTooMuchGivesShortPartsAndFalse)
{
    TContainerDoc d;
    const QByteArray parts = TableBytes("TableMagazineSave_V08") + "SL" + "TL";
    // The magazine length is right: 53 bytes less the 4 of "SL" and "TL" are 49. The timeline
    // promises 500 bytes where 2 are left, so the split writes those 2 and returns false.
    WriteBytes(d.Document(), FormatContainerHeader({0, parts.size() - 4, 2, 500}) + parts);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "ist keine gültige *.cvl-Datei!");
    EXPECT_FALSE(d.files.FileSplit());
    EXPECT_EQ(ReadBytes(d.files.TimelineTableFileName), "TL");
}

TEST(ShowContainer, ADamagedContainerIsReportedAsNoShow)
{
    for (const TDamagedContainer& c : DamagedContainers()) {
        SCOPED_TRACE(c.Name);
        TContainerDoc d;
        WriteBytes(d.Document(), c.Bytes);
        QString failure;
        // With a string to fill, the split puts its message there and shows no dialog, which is
        // why no answers are scripted yet.
        EXPECT_FALSE(d.files.FileSplit(&failure));
        EXPECT_EQ(failure, TShowFiles::NotAShowText(d.Document()));
        // Without a failure text the user is told, once.
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "ist keine gültige *.cvl-Datei!");
        EXPECT_FALSE(d.files.FileSplit());
        EXPECT_EQ(dialogs.Shown().size(), 1u);
    }
}

TEST(ShowContainer, SplitRefusesAFileWithoutTables)
{
    TContainerDoc d;
    // The magazine part lacks the signature, so the split refuses before it writes a part;
    // Alps.txt must not exist afterwards.
    WriteBytes(d.Document(), MakeContainer("text", "no tables", "", ""));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "ist keine gültige *.cvl-Datei!");
    EXPECT_FALSE(d.files.FileSplit());
    EXPECT_FALSE(QFileInfo::exists(d.dir.filePath("Alps.txt")));

    QFile::remove(d.Document());
    // A document that cannot be opened brings two messages, in this order: the failed opening,
    // then the refusal as a show.
    dialogs.Answer(mrOk, "konnte nicht geöffnet werden!");
    dialogs.Answer(mrOk, "ist keine gültige *.cvl-Datei!");
    EXPECT_FALSE(d.files.FileSplit());
}

TEST(ShowContainer, JoinWithAMissingPartLeavesNoDocument)
{
    TContainerDoc d;
    // A signature in the magazine part is enough for the split; the slide and timeline parts may
    // hold anything.
    WriteBytes(d.Document(), MakeContainer("d", TableBytes("M"), "s", "t"));
    ASSERT_TRUE(d.files.FileSplit());
    const QByteArray before = ReadBytes(d.Document());
    QFile::remove(d.files.SlideTableFileName);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Eine oder mehrere der Einzel-Dateien existieren nicht (mehr)!");
    // A copy, as the failed join clears the name that Document() refers to. The names of the parts
    // are cleared with it.
    const QString document = d.Document();
    EXPECT_FALSE(d.files.FileJoin(true));
    EXPECT_TRUE(d.Document().isEmpty());
    EXPECT_TRUE(d.files.DescriptionFileName.isEmpty());
    EXPECT_EQ(ReadBytes(document), before);  // the container is untouched
}

TEST(ShowContainer, AFailedJoinKeepsTheOldContainer)
{
    TContainerDoc d;
    WriteBytes(d.Document(), MakeContainer("d", TableBytes("M"), "s", "t"));
    ASSERT_TRUE(d.files.FileSplit());
    // The container's place is taken by a folder: the new container cannot replace it.
    QFile::rename(d.Document(), d.Document() + ".old");
    QDir().mkdir(d.Document());
    // The file inside keeps the folder from being replaced or removed as an empty one would be,
    // and shows afterwards that it was left alone.
    WriteBytes(d.Document() + "/keep", "kept");
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "konnte nicht weggeschrieben werden!");
    EXPECT_FALSE(d.files.FileJoin(true));
    EXPECT_EQ(ReadBytes(d.Document() + "/keep"), "kept");
    // The deletion asked for with true waits for a successful join; until then the parts are the
    // show's remaining files under their names.
    EXPECT_TRUE(QFileInfo::exists(d.files.DescriptionFileName));  // parts stay after a failed join
}

TEST(ShowContainer, ALegacyProbeCopiesTheDocumentEachTime)
{
    TContainerDoc d;
    WriteBytes(d.Document(), MakeContainer("", "Alps.mg.db", "", ""));
    // The check of a document with legacy tables also writes the copy Alps.cvl.dbe beside it.
    EXPECT_TRUE(d.files.FileCheck());
    EXPECT_TRUE(d.files.HasLegacyTables);
    EXPECT_EQ(ReadBytes(d.Document() + ".dbe"), ReadBytes(d.Document()));
    WriteBytes(d.Document(), MakeContainer("changed", "Alps.mg.db", "", ""));
    // A copy the user marked read-only is kept, and the probe says why it cannot go on.
    const QByteArray first = ReadBytes(d.Document() + ".dbe");
    // The document has changed since the copy was made, so a copy replaced in spite of its
    // protection would differ from `first`.
    QFile::setPermissions(d.Document() + ".dbe", QFileDevice::ReadOwner);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("Alps.cvl.dbe\"\nkopiert werden!\n\nDie Datei ist schreibgeschützt."));
        EXPECT_FALSE(d.files.FileCheck());
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    EXPECT_EQ(ReadBytes(d.Document() + ".dbe"), first);
    // Once writable, the old copy is replaced by the changed document. The new one must be
    // writable too, or the next check would fail like the one above.
    QFile::setPermissions(d.Document() + ".dbe", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(d.files.FileCheck());
    EXPECT_EQ(ReadBytes(d.Document() + ".dbe"), ReadBytes(d.Document()));
    EXPECT_TRUE(QFileInfo(d.Document() + ".dbe").permissions() & QFileDevice::WriteOwner);
}
