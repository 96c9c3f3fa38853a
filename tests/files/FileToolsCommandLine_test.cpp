// The file tools as programs: their usage on "--help" and on a wrong command line, and a reason
// on standard error for every show file they refuse.

#include "ShowFilesFixture.h"

#include <QProcess>

namespace {

struct TToolRun {
    int ExitCode = -1;
    QString Out, Err;
};

TToolRun RunTool(const char* program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(QString::fromUtf8(program), arguments);
    TToolRun run;
    if (!tool.waitForFinished(60000)) {
        ADD_FAILURE() << program << " did not end";
        tool.kill();
        tool.waitForFinished();
        return run;
    }
    run.ExitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.Out = QString::fromUtf8(tool.readAllStandardOutput());
    run.Err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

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
        const QStringList wrong[] = {{"--bogus", "Alps.cvl"}, {}, {"a.cvl", "b.cvl"}};
        for (const QStringList& arguments : wrong) {
            SCOPED_TRACE(arguments.join(u' ').toStdString());
            const TToolRun run = RunTool(tool.Program, arguments);
            EXPECT_EQ(run.ExitCode, 2);
            EXPECT_EQ(run.Out, QString());
            EXPECT_TRUE(run.Err.contains(usage)) << run.Err.toStdString();
            EXPECT_FALSE(run.Err.startsWith(usage)) << "the reason comes first";
        }
    }
    // The defaults option of showcheck wants its file.
    const TToolRun run = RunTool(CARVELIN_SHOWCHECK, {"Alps.cvl", "--defaults"});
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
        const QString reason = TShowFiles::NotAShowText(path);

        const TToolRun check = RunTool(CARVELIN_SHOWCHECK, {path});
        EXPECT_EQ(check.ExitCode, 2);
        EXPECT_EQ(check.Err, reason + u'\n');
        const TToolRun dump = RunTool(CARVELIN_SHOWDUMP, {path});
        EXPECT_EQ(dump.ExitCode, 1);
        EXPECT_EQ(dump.Err, reason + u'\n');
    }
}
