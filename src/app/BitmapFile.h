#pragma once
// Loading the program's bitmap files.

#include <QImage>
#include <QString>

// A picture file as the program loads its bitmaps: 24 bits per pixel, scaled by the factor
// unless it is 1 (Mitchell, support 2, the key colour kept); a null picture when the file is
// missing or holds no picture. A picture too large to scale is taken as it is.
QImage LoadBitmapFile(const QString& fileName, double scale);
