#pragma once
// The picture files of an image-list folder. A picture's image index is its place in the folder
// sorted by name (case-insensitive), whatever order the file system lists the files in.

#include <QString>
#include <QStringList>

struct TBitmapFileList {
    QStringList Paths;                 // full paths, sorted
    int TimelineCheckImageIndex = -1;  // index of "...TimelineEditorTimelineCheckDone..."; -1: none
};

// The plain "*.bmp" files of the folder (hidden files and sub-folders skipped), sorted; the
// check-done index is taken from the sorted list. An empty or missing folder gives nothing.
TBitmapFileList ListBitmapFiles(const QString& folder);

// Sorts paths as the image lists need them: by name, letter case ignored, ties kept in order.
void SortBitmapPaths(QStringList& paths);

// The index of the first path whose file name contains "TimelineEditorTimelineCheckDone".
int FindTimelineCheckImageIndex(const QStringList& sortedPaths);
