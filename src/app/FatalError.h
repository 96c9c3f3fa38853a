#pragma once
// The program's one fatal path: a Vector range error (and nothing else) ends the program.
// The report goes to a replaceable handler so that the main window can stop its timers and
// show the messages, and tests can watch it happen without the program ending.

#include <QString>
#include <functional>

using TFatalErrorHandler = std::function<void(const QString& report)>;

// Installs a handler and returns the one it replaces. An empty handler restores the default,
// which writes the report to stderr and asks the application to exit.
TFatalErrorHandler SetFatalErrorHandler(TFatalErrorHandler handler);

// Sets the fatal flag (never cleared again) and hands the report to the handler.
void ReportFatalError(const QString& report);

// True once any fatal error was reported; repeating timers stop themselves when they see it.
bool FatalErrorRaised();

// Only for tests: forget an earlier fatal error.
void ResetFatalErrorForTests();

// The last message shown after the report.
extern const char* const FatalErrorFinalMessage;
