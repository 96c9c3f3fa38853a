/*
 * Reports go to one replaceable handler per process, and a flag set beforehand outlasts whatever
 * that handler does.
 */
#include "app/FatalError.h"

#include <QCoreApplication>
#include <cstdio>

const char* const FatalErrorFinalMessage =
    "Es ist ein schwerwiegender Fehler aufgetreten,\nCarvelin wird beendet!\n\n"
    "Bitte senden Sie eine genaue Beschreibung\ndes Fehlers an Hollowmere!";

namespace {
bool g_fatalRaised = false;

void DefaultHandler(const QString& report)
{
    std::fprintf(stderr, "%s\n%s\n", report.toLocal8Bit().constData(),
                 QString::fromUtf8(FatalErrorFinalMessage).toLocal8Bit().constData());
    // exit() only makes the event loop return, so code after the report still runs.
    if (QCoreApplication::instance())
        QCoreApplication::exit(1);
}

TFatalErrorHandler& Handler()
{
    // Built on first use, so even another file's static initialiser can install a handler.
    static TFatalErrorHandler handler = DefaultHandler;
    return handler;
}
} // namespace

TFatalErrorHandler SetFatalErrorHandler(TFatalErrorHandler handler)
{
    TFatalErrorHandler previous = Handler();
    // Calling an empty std::function throws, so the default takes its place.
    Handler() = handler ? std::move(handler) : TFatalErrorHandler(DefaultHandler);
    return previous;
}

void ReportFatalError(const QString& report)
{
    // Set first, so timers that fire while the handler shows messages already see it.
    g_fatalRaised = true;
    Handler()(report);
}

bool FatalErrorRaised() { return g_fatalRaised; }

void ResetFatalErrorForTests() { g_fatalRaised = false; }
