// showdump FILE.cvl: opens a show archive or a bare container the way the program does (in a
// temporary folder removed afterwards) and prints its description, its three tables and its
// media files with their sizes. A file the program refuses ends the tool with exit code 1 and
// the program's message.

#include "files/ShowDump.h"
#include "files/TableFileFormat.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: showdump FILE.cvl\n");
        return 2;
    }
    InstallTableFileFormat();
    const TShowDump dump = DumpShowFile(QString::fromLocal8Bit(argv[1]));
    std::fputs(dump.Text.toUtf8().constData(), stdout);
    if (!dump.Ok) {
        std::fprintf(stderr, "%s\n", dump.Errors.toUtf8().constData());
        return 1;
    }
    return 0;
}
