// tbldump FILE: prints a table file as text (name, format version, compression, definitions,
// records). A file the reader refuses ends the tool with exit code 1 and the reader's message.

#include "files/SQLMemException.h"
#include "files/TableDump.h"
#include "files/TableFile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tbldump FILE.tbl\n");
        return 2;
    }
    try {
        const TTableImage image = LoadTableImageFromFile(QString::fromLocal8Bit(argv[1]));
        std::fputs(DumpTableImage(image).toUtf8().constData(), stdout);
        return 0;
    } catch (const ESQLMemException& e) {
        std::fprintf(stderr, "%s\n", e.Message.toUtf8().constData());
    } catch (const EFileStreamError& e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
    }
    return 1;
}
