// showdump FILE.cvl: opens a show archive or a bare container the way the program does (in a
// temporary folder removed afterwards) and prints its description, its three tables and its
// media files with their sizes. A file the program refuses ends the tool with exit code 1 and
// the program's message; a wrong command line with exit code 2. What the opening reports of a
// file it reads (archive entries that are not the show's) goes to standard error as a note.

#include "common/ToolCommandLine.h"
#include "files/ShowDump.h"
#include "files/TableFileFormat.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

const char* const Usage =
    "usage: showdump FILE.cvl\n"
    "\n"
    "Opens a show file (archive or bare container) as the program does, on a copy, and prints\n"
    "its description, its three tables and its media files with their sizes.\n"
    "\n"
    "  -h, --help  this text\n"
    "\n"
    "Exit code: 0 printed (the opening's notes, such as archive entries that are not the\n"
    "show's, on standard error), 1 the program refuses the file (its message on standard\n"
    "error), 2 the command line is wrong.\n";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    if (const std::optional<int> end = ParseToolCommandLine(parser, app.arguments(), 1, Usage))
        return *end;

    InstallTableFileFormat();
    const TShowDump dump = DumpShowFile(parser.positionalArguments().constFirst());
    std::fputs(dump.Text.toUtf8().constData(), stdout);
    if (!dump.Notes.isEmpty())
        std::fprintf(stderr, "Hinweis: %s\n", dump.Notes.toUtf8().constData());
    if (!dump.Ok) {
        std::fprintf(stderr, "%s\n", dump.Errors.toUtf8().constData());
        return 1;
    }
    return 0;
}
