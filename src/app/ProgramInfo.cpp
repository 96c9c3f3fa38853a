/*
 * Assembles the texts and links of the info window from what Qt, the caller and the build supply.
 * InfoLinks only passes the configured addresses on to InfoLinksFrom, which pairs each with its
 * caption and so works with other addresses too.
 */
#include "app/ProgramInfo.h"

#include <QSysInfo>
#include <QUrl>

#ifndef CARVELIN_HOMEPAGE_URL
// A definition from the build takes precedence. Each of these macros must expand to a string
// literal, since InfoLinks hands it to QStringLiteral.
#define CARVELIN_HOMEPAGE_URL ""
#endif
#ifndef CARVELIN_NEWS_URL
#define CARVELIN_NEWS_URL ""
#endif
#ifndef CARVELIN_DOWNLOAD_URL
#define CARVELIN_DOWNLOAD_URL ""
#endif
#ifndef CARVELIN_SUPPORT_EMAIL
#define CARVELIN_SUPPORT_EMAIL ""
#endif

QString OperatingSystemText()
{
    QString text = QSysInfo::prettyProductName();
    const QString kernel = QSysInfo::kernelVersion();
    if (!kernel.isEmpty())
        text += QStringLiteral(", Kernel ") + kernel;
    return text;
}

QStringList OpenGLInfoLines(const QString& vendor, const QString& renderer, const QString& version,
                            const QString& gluVersion)
{
    return {QStringLiteral("OpenGL-Informationen:"),
            QStringLiteral("Autor der Implementation: ") + vendor,
            QStringLiteral("Renderer: ") + renderer,
            QStringLiteral("Version: ") + version,
            QString(),
            QStringLiteral("GLU-Informationen: "),
            QStringLiteral("Version: ") + gluVersion};
}

TInfoLinks InfoLinksFrom(const QString& homePage, const QString& news, const QString& download,
                         const QString& email)
{
    TInfoLinks links;
    // QUrl finds no host in an address without a scheme; the whole address is then the caption.
    const QString host = QUrl(homePage).host();
    links.HomePage = {homePage, host.isEmpty() ? homePage : host};
    links.News = {news, QStringLiteral("Carvelin")};
    links.DownloadCenter = {download, QStringLiteral("Carvelin-Download")};
    // An empty address must not become a bare "mailto:", which would no longer count as empty and
    // would leave the link enabled.
    links.EMail = {email.isEmpty() ? QString() : QStringLiteral("mailto:") + email, email};
    return links;
}

TInfoLinks InfoLinks()
{
    return InfoLinksFrom(QStringLiteral(CARVELIN_HOMEPAGE_URL), QStringLiteral(CARVELIN_NEWS_URL),
                         QStringLiteral(CARVELIN_DOWNLOAD_URL), QStringLiteral(CARVELIN_SUPPORT_EMAIL));
}
