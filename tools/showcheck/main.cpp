// showcheck [--defaults FILE.def] FILE.cvl: runs the timeline check on a show file the way the
// program's action does, without windows (the file is opened on a copy in a temporary folder),
// and prints the messages with the answers given and the error or warning report. Exit code 0
// without errors, 1 with errors, 2 when the file cannot be opened (the message on stderr).

#include "files/ShowCheck.h"
#include "files/TableFileFormat.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString defaults;
    if (args.size() == 3 && args[0] == QStringLiteral("--defaults")) {
        defaults = args[1];
        args = args.mid(2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: showcheck [--defaults FILE.def] FILE.cvl\n");
        return 2;
    }
    InstallTableFileFormat();
    const TShowCheck check = CheckShowFile(args[0], defaults);
    std::fputs(check.Output.toUtf8().constData(), stdout);
    if (check.ExitCode == 2)
        std::fprintf(stderr, "%s\n", check.Errors.toUtf8().constData());
    return check.ExitCode;
}
