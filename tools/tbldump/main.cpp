// tbldump FILE: prints a table file as text (name, format version, compression, definitions,
// records). A file the reader refuses ends the tool with exit code 1 and the reader's message;
// a wrong command line with exit code 2.

#include "common/ToolCommandLine.h"
#include "files/SQLMemException.h"
#include "files/TableDump.h"
#include "files/TableFile.h"

#include <cstdio>

namespace {

const char* const Usage =
    "usage: tbldump FILE.tbl\n"
    "\n"
    "Prints a table file as text: its name, format version, compression, field definitions and\n"
    "records.\n"
    "\n"
    "  -h, --help  this text\n"
    "\n"
    "Exit code: 0 printed, 1 the reader refuses the file (its message on standard error),\n"
    "2 the command line is wrong.\n";

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    if (const std::optional<int> end = ParseToolCommandLine(parser, arguments, 1, Usage))
        return *end;
    try {
        const TTableImage image = LoadTableImageFromFile(parser.positionalArguments().constFirst());
        std::fputs(DumpTableImage(image).toUtf8().constData(), stdout);
        return 0;
    } catch (const ESQLMemException& e) {
        std::fprintf(stderr, "%s\n", e.Message.toUtf8().constData());
    } catch (const EFileStreamError& e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
    }
    return 1;
}
