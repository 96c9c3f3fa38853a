#pragma once
// The command line of the file tools: "--help" (or "-h") prints the usage on standard output and
// ends the tool with exit code 0; an unknown option, an option without its value or a wrong
// count of files prints the reason and the usage on standard error and ends it with exit code 2.

#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>
#include <optional>

// Parses arguments (the tool's name first) with the tool's options already added to parser;
// files is the count of file arguments the tool takes. Returns the exit code when the tool ends
// here, nothing when it goes on with parser's values.
inline std::optional<int> ParseToolCommandLine(QCommandLineParser& parser, const QStringList& arguments,
                                               int files, const char* usage)
{
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    QString error;
    if (!parser.parse(arguments)) {
        error = parser.errorText();
    } else if (parser.isSet(help)) {
        std::fputs(usage, stdout);
        return 0;
    } else if (parser.positionalArguments().size() != files) {
        error = parser.positionalArguments().isEmpty() ? QStringLiteral("no file given")
                                                       : QStringLiteral("%1 files given, %2 expected")
                                                             .arg(parser.positionalArguments().size())
                                                             .arg(files);
    }
    if (error.isEmpty())
        return std::nullopt;
    std::fprintf(stderr, "%s\n\n%s", error.toLocal8Bit().constData(), usage);
    return 2;
}
