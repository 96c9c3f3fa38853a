#pragma once
// Test support: records every address the program opens (help pages, folders) instead of
// opening it.

#include "app/ui/UrlOpener.h"

#include <QUrl>
#include <vector>

class OpenedUrls {
public:
    OpenedUrls()
    {
        previous_ = SetUrlOpener([this](const QUrl& url) {
            urls.push_back(url);
            return true;
        });
    }
    ~OpenedUrls() { SetUrlOpener(previous_); }
    std::vector<QUrl> urls;

private:
    TUrlOpener previous_;
};
