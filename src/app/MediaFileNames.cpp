#include "app/MediaFileNames.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

namespace {

bool IsControl(QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F); }

} // namespace

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || IsControl(c))
            return false;
    return true;
}

QString PathInFolder(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || !IsPlainFileName(name))
        return QString();
    return QDir(folder).filePath(name);
}

bool HasMediaExtension(const QString& path, TMediaKind kind)
{
    static const QStringList pictures{"jpg", "jpeg", "bmp"};
    static const QStringList audio{"mp1", "mp2", "mp3", "ogg", "wav", "aiff", "wma"};
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot + 1).toLower();
    return (kind == TMediaKind::Picture ? pictures : audio).contains(extension);
}

bool IsMediaSourceFile(const QString& path, TMediaKind kind)
{
    // QFileInfo::isFile follows links and is true for regular files only. A relative path (a
    // Windows path "C:\\x\\a.mp3" among them) would depend on the process's current folder.
    return !path.isEmpty() && QDir::isAbsolutePath(path) && HasMediaExtension(path, kind) &&
           QFileInfo(path).isFile();
}

QString WaveFormCacheName(const QString& audioPath)
{
    // Only the file name's dot counts: a folder's dot ("b.mp3s/") would put the cache beside
    // the folder, where it could overwrite another file.
    const qsizetype nameStart = std::max(audioPath.lastIndexOf(u'/'), audioPath.lastIndexOf(u'\\')) + 1;
    if (nameStart == audioPath.size())
        return QString();
    const qsizetype dot = audioPath.lastIndexOf(u'.');
    return (dot < nameStart ? audioPath + u'.' : audioPath.left(dot + 1)) + QStringLiteral("wfd");
}

QString PrintableFileName(const QString& name)
{
    QString text = QStringLiteral("\"");
    for (const QChar c : name)
        text += IsControl(c) ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    return text + u'"';
}
