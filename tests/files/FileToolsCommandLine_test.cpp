// The file tools as programs: their usage on "--help" and on a wrong command line, a reason on
// standard error for every show file they refuse, and a note for entries that are not the show's.

#include "ShowDocumentFixture.h"
#include "ZipFixtures.h"

#include <QProcess>

namespace {

// ExitCode stays -1 when the tool could not start, did not end in time or crashed, so it then
// equals none of the codes 0, 1 and 2 the tests expect.
struct TToolRun {
    int ExitCode = -1;
    QString Out, Err;
};

TToolRun RunTool(const char* program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(QString::fromUtf8(program), arguments);
    TToolRun run;
    // Waits up to a minute. The wait also fails when the program could not be started. After the
    // kill a second wait lets the process end before its QProcess is destroyed.
    if (!tool.waitForFinished(60000)) {
        ADD_FAILURE() << program << " did not end";
        tool.kill();
        tool.waitForFinished();
        return run;
    }
    // An exit code means something only after a normal exit, so a crash is reported as -1.
    run.ExitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.Out = QString::fromUtf8(tool.readAllStandardOutput());
    run.Err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

// Name has to match what the tool prints after "usage: ", as the test builds the expected text
// from it.
const struct {
    const char* Name;
    const char* Program;
} Tools[] = {{"showcheck", CARVELIN_SHOWCHECK}, {"showdump", CARVELIN_SHOWDUMP}, {"tbldump", CARVELIN_TBLDUMP}};

} // namespace

TEST(FileToolsCommandLine, HelpAndAWrongCommandLineGiveTheUsage)
{
    for (const auto& tool : Tools) {
        SCOPED_TRACE(tool.Name);
        const QString usage = QStringLiteral("usage: ") + QString::fromUtf8(tool.Name);
        for (const char* help : {"--help", "-h"}) {
            const TToolRun run = RunTool(tool.Program, {QString::fromUtf8(help)});
            EXPECT_EQ(run.ExitCode, 0);
            EXPECT_TRUE(run.Out.startsWith(usage)) << run.Out.toStdString();
            EXPECT_TRUE(run.Out.contains("Exit code"));
            EXPECT_EQ(run.Err, QString());
        }
        // An unknown option, no file at all, and one file too many.
        const QStringList wrong[] = {{"--bogus", "Alps.cvl"}, {}, {"a.cvl", "b.cvl"}};
        for (const QStringList& arguments : wrong) {
            SCOPED_TRACE(arguments.join(u' ').toStdString());
            const TToolRun run = RunTool(tool.Program, arguments);
            // showcheck also ends with 2 for a file it refuses, so only the usage text below tells
            // a wrong command line apart.
            EXPECT_EQ(run.ExitCode, 2);
            EXPECT_EQ(run.Out, QString());
            EXPECT_TRUE(run.Err.contains(usage)) << run.Err.toStdString();
            EXPECT_FALSE(run.Err.startsWith(usage)) << "the reason comes first";
        }
    }
    // The defaults option of showcheck wants its file.
    const TToolRun run = RunTool(CARVELIN_SHOWCHECK, {"Alps.cvl", "--defaults"});
    // The file stands before the option, which leaves nothing behind "--defaults" to be its value.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Err.contains("defaults")) << run.Err.toStdString();
}

TEST(FileToolsCommandLine, EveryDamagedContainerIsRefusedWithItsReason)
{
    QTemporaryDir dir;
    for (const TDamagedContainer& c : DamagedContainers()) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.filePath(QStringLiteral("Damaged.cvl"));
        WriteBytes(path, c.Bytes);
        // The expected text comes from the library in this process. Comparing all of standard
        // error with it shows that each tool prints this reason, one line end and nothing else.
        const QString reason = TShowFiles::NotAShowText(path);

        const TToolRun check = RunTool(CARVELIN_SHOWCHECK, {path});
        EXPECT_EQ(check.ExitCode, 2);
        EXPECT_EQ(check.Err, reason + u'\n');
        const TToolRun dump = RunTool(CARVELIN_SHOWDUMP, {path});
        // A refused file gives 1 here but 2 from showcheck; showdump uses 2 for a wrong command
        // line.
        EXPECT_EQ(dump.ExitCode, 1);
        EXPECT_EQ(dump.Err, reason + u'\n');
    }
}

// An archive with entries that are not the show's reads fine (the opening leaves them in the
// archive): the tools succeed and name the refused entries as a note.
TEST(FileToolsCommandLine, EntriesThatAreNotTheShowsAreANote)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    {
        int code = 0;
        zip_t* z = zip_open(QFile::encodeName(alps).constData(), 0, &code);
        ASSERT_NE(z, nullptr);
        static const char readme[] = "mine";
        // The size leaves out the terminating NUL, so the entry holds 4 bytes. libzip reads the
        // buffer only in zip_close, hence the static array.
        zip_source_t* src = zip_source_buffer(z, readme, sizeof readme - 1, 0);
        ASSERT_GE(zip_file_add(z, "readme.txt", src, ZIP_FL_ENC_RAW), 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    // Read after zip_close has written the added entry, so the last check compares the tools'
    // effect alone.
    const QByteArray bytes = ReadBytes(alps);

    const TShowDump dump = DumpShowFile(alps);
    EXPECT_TRUE(dump.Ok) << dump.Errors.toStdString();
    EXPECT_TRUE(dump.Errors.isEmpty()) << dump.Errors.toStdString();
    EXPECT_TRUE(dump.Notes.contains("Abgewiesene Einträge:\nreadme.txt")) << dump.Notes.toStdString();
    EXPECT_TRUE(dump.Notes.contains(alps)) << "names the file given, not its copy";

    const TToolRun run = RunTool(CARVELIN_SHOWDUMP, {alps});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // The note goes to standard error, which keeps standard output equal to the dump made in this
    // process.
    EXPECT_EQ(run.Out, dump.Text);
    EXPECT_TRUE(run.Err.startsWith("Hinweis: ")) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("readme.txt"));

    const TToolRun check = RunTool(CARVELIN_SHOWCHECK, {alps});
    // Only the code for a refused file is ruled out; what showcheck finds in the show itself does
    // not matter here.
    EXPECT_NE(check.ExitCode, 2) << check.Err.toStdString();
    EXPECT_TRUE(check.Out.contains("Abgewiesene Einträge:\nreadme.txt")) << check.Out.toStdString();
    EXPECT_EQ(ReadBytes(alps), bytes);
}
