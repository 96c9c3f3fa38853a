#include "app/ui/UrlOpener.h"

#include <QDesktopServices>

namespace {
TUrlOpener& Opener()
{
    static TUrlOpener opener;
    return opener;
}
} // namespace

bool OpenUrl(const QUrl& url)
{
    if (Opener())
        return Opener()(url);
    return QDesktopServices::openUrl(url);
}

TUrlOpener SetUrlOpener(TUrlOpener opener)
{
    TUrlOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}
