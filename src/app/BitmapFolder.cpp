/*
 * Lists a folder's bitmaps in a fixed order and finds the one picture that is looked up by name.
 */
#include "app/BitmapFolder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

void SortBitmapPaths(QStringList& paths)
{
    std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

int FindTimelineCheckImageIndex(const QStringList& sortedPaths)
{
    // Looks at the file name alone, so a folder of that name doesn't match; letter case counts.
    for (qsizetype i = 0; i < sortedPaths.size(); ++i)
        if (QFileInfo(sortedPaths[i]).fileName().contains(
                QStringLiteral("TimelineEditorTimelineCheckDone")))
            return int(i);
    return -1;
}

TBitmapFileList ListBitmapFiles(const QString& folder)
{
    TBitmapFileList result;
    if (folder.isEmpty())
        return result;
    QDir dir(folder);
    if (!dir.exists())
        return result;
    const QStringList names = dir.entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::NoSort);
    for (const QString& name : names)
        result.Paths.append(dir.filePath(name));
    SortBitmapPaths(result.Paths);
    // Must follow the sort, as the index is a place in the sorted list.
    result.TimelineCheckImageIndex = FindTimelineCheckImageIndex(result.Paths);
    return result;
}
