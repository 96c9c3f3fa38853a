/*
 * Stamps a file through a read-only handle, so a missing one is not created.
 */
#include "app/FileTouch.h"

#include <QDateTime>
#include <QFile>

bool TouchFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
}
