// showcheck [--defaults FILE.def] FILE.cvl: runs the timeline check on a show file the way the
// program's action does, without windows (the file is opened on a copy in a temporary folder),
// and prints the messages with the answers given and the error or warning report. Exit code 0
// without errors, 1 with errors, 2 when the file cannot be opened or the command line is wrong
// (the reason on stderr).

#include "common/ToolCommandLine.h"
#include "files/ShowCheck.h"
#include "files/TableFileFormat.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

const char* const Usage =
    "usage: showcheck [--defaults FILE.def] FILE.cvl\n"
    "\n"
    "Runs the timeline check on a show file as the program does and prints the messages with\n"
    "the answers given (No where offered), then the errors or warnings. The file is opened on a\n"
    "copy; nothing beside it changes.\n"
    "\n"
    "  --defaults FILE.def  the settings of this defaults file instead of the factory ones\n"
    "  -h, --help           this text\n"
    "\n"
    "Exit code: 0 no errors, 1 errors found, 2 the file or the defaults file could not be read,\n"
    "or the command line is wrong (the reason on standard error).\n";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption defaults(QStringLiteral("defaults"), QString(), QStringLiteral("FILE.def"));
    parser.addOption(defaults);
    if (const std::optional<int> end = ParseToolCommandLine(parser, app.arguments(), 1, Usage))
        return *end;

    InstallTableFileFormat();
    const TShowCheck check = CheckShowFile(parser.positionalArguments().constFirst(), parser.value(defaults));
    std::fputs(check.Output.toUtf8().constData(), stdout);
    if (check.ExitCode == 2)
        std::fprintf(stderr, "%s\n", check.Errors.toUtf8().constData());
    return check.ExitCode;
}
