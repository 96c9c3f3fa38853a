#include "files/ShowNames.h"

#include "files/ShowContainer.h"

#include <QDir>
#include <QFileInfo>

QString ShowName(const QString& documentPath)
{
    const QString name = QFileInfo(documentPath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString ShowNameRefusal(const QString& documentPath)
{
    const QString name = QFileInfo(documentPath).fileName();
    const QString show = ShowName(documentPath);
    if (show.isEmpty())
        return QStringLiteral("Der Name der Dia-Show (der Datei-Name ohne Endung) wäre leer: "
                              "sie hätte kein eigenes Medien-Verzeichnis.");
    if (show == QLatin1String(".") || show == QLatin1String(".."))
        return QStringLiteral("Der Name der Dia-Show (der Datei-Name ohne Endung) wäre \"%1\": ihr "
                              "Medien-Verzeichnis wäre %2 und kein eigenes.")
            .arg(show, show == QLatin1String(".") ? QStringLiteral("der Ordner der Datei")
                                                  : QStringLiteral("der Ordner über dem der Datei"));
    if (show == name)
        return QStringLiteral("Der Datei-Name hat keine Endung: das Medien-Verzeichnis der Dia-Show "
                              "hätte den Namen der Datei selbst.");
    return {};
}

QString ShowMediaFolder(const QString& documentPath)
{
    if (!ShowNameRefusal(documentPath).isEmpty())
        return {};
    return QFileInfo(documentPath).absolutePath() + u'/' + ShowName(documentPath);
}

QString ArchiveDocumentPath(const QString& archivePath)
{
    QString path = archivePath;
    if (QFileInfo(path).fileName().endsWith(QLatin1String(".zip")))
        path.chop(4);
    if (!QFileInfo(path).fileName().endsWith(QLatin1String(".cvl"), Qt::CaseInsensitive))
        path += QStringLiteral(".cvl");
    return path;
}

QStringList FilesInTheShowsWay(const QString& documentPath)
{
    QStringList found;
    const TPartFileNames parts = PartFileNames(documentPath);
    const QString archive = documentPath + QStringLiteral(".zip");
    for (const QString& file : {parts.Description, parts.Magazine, parts.Slide, parts.Timeline, archive})
        if (QFileInfo::exists(file) || QFileInfo(file).isSymLink())
            found << file;
    const QString base = ShowMediaFolder(documentPath);
    if (base.isEmpty())
        return found;
    QStringList media;
    for (const QString& sub : {QStringLiteral("Audio"), QStringLiteral("Pictures")}) {
        const QString folder = base + u'/' + sub;
        if (!QFileInfo(folder).isDir())  // as the media helpers see it, through a link too
            continue;
        for (const QString& file : QDir(folder).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name))
            media << folder + u'/' + file;
    }
    return found + media;
}
