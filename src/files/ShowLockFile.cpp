#include "files/ShowLockFile.h"

#include "files/FileIdentity.h"
#include "files/ShowNames.h"

#include <QDir>
#include <QFileInfo>

QString ShowLockFileOf(const QString& document)
{
    const QString lock = ShowLockPath(document);
    const QString listed = SpellingOnDisk(lock);
    if (listed != lock || QFileInfo::exists(lock) || QFileInfo(lock).isSymLink())
        return listed;
    return ShowLockPath(SpellingOnDisk(document));
}

bool ListedAs(const QString& path)
{
    const QFileInfo info(path);
    // A folder that cannot be listed tells no spelling: the name stands as given.
    if (!QFileInfo(info.absolutePath()).isReadable())
        return true;
    return info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .contains(info.fileName());
}
