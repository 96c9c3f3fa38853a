#pragma once
// The texts of the info window that need no window: the system line, the OpenGL lines of its
// memo and the maker's addresses, which the build configuration gives (CMake cache variables
// CARVELIN_HOMEPAGE_URL, CARVELIN_NEWS_URL, CARVELIN_DOWNLOAD_URL, CARVELIN_SUPPORT_EMAIL).

#include <QString>
#include <QStringList>

// The operating system's name and kernel, e.g. "Debian GNU/Linux 12 (bookworm), Kernel 6.1.0".
QString OperatingSystemText();

// The memo's seven lines: "OpenGL-Informationen:", the vendor ("Autor der Implementation: "),
// renderer and version, an empty line, "GLU-Informationen: " and the GLU version.
QStringList OpenGLInfoLines(const QString& vendor, const QString& renderer, const QString& version,
                            const QString& gluVersion);

// One link of the window: the address it opens and its caption; an empty address leaves the
// link disabled.
struct TInfoLink {
    QString Url;
    QString Caption;
};
struct TInfoLinks {
    TInfoLink HomePage, News, DownloadCenter, EMail;
};
// The links of this build: the home page captioned with its host, "Carvelin" (news),
// "Carvelin-Download", and the support address as a "mailto:" link captioned with the address.
TInfoLinks InfoLinks();
// The same from given addresses (the mail address without "mailto:").
TInfoLinks InfoLinksFrom(const QString& homePage, const QString& news, const QString& download,
                         const QString& email);
