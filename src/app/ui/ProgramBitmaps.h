#pragma once
// The program's pictures: tool-bar images, the long-message icons, the splash picture and the
// timeline graph's sync markers (and, through graph/LightFunctionPictures.h, the light-function
// pictures). They are drawn, not shipped: the first start writes the bitmap files into the Bitmaps
// folder, from where the windows load them like any delivered picture.

#include "app/CubeAnimation.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

class QPainter;

// The main window's tool-bar pictures in image-index order: entry i is the file that sorts at
// place i of "CVN/ImageListMain", named "<3-digit index>_<name>.bmp".
const QStringList& MainImageNames();
// The image index of a main tool-bar picture by its name ("FileNew"); -1 when there is none.
int MainImageIndex(const QString& name);
// The pictures of another window's image-list folder ("TLG/ImageList", "APP/ImageList",
// "APL/ImageList", "ARC/ImageList") in image-index order, as MainImageNames; empty for any other.
QStringList FolderImageNames(const QString& folder);

// Writes every picture file that is missing below bitmapsDir (ends with '/'); false when a
// folder or file could not be written.
bool WriteProgramBitmaps(const QString& bitmapsDir);

// The remote-control window's pictures below bitmapsDir (ends with '/'): "VRC/RemoteControl/",
// "VRC/Images/" and "VRC/BitBtns/"; only missing files are written. WriteProgramBitmaps calls it.
bool WriteRemoteControlBitmaps(const QString& bitmapsDir);

// A picture of the info window's turning cube ("Info/Cube/<face>.jpg" below the Bitmaps
// folder): 256 x 256 in the face's own colour (CubeFaceColour), plain around the centre, with the
// face's name and marks that show which way is up.
QImage DrawCubeFacePicture(TCubeFace face);
QColor CubeFaceColour(TCubeFace face);

// The splash picture (731 x 244).
QImage DrawSplashPicture(const QString& version);

// Where the splash picture of this version is kept below bitmapsDir (ends with '/').
QString SplashPictureFile(const QString& bitmapsDir, const QString& version);
// The splash picture from its file; a missing, unreadable or wrongly sized file is drawn anew
// and written again. Drawing it costs more than reading it (large text and a gradient), so
// only the first start of a version draws; the file is a plain PPM, which reads faster than a
// bitmap file. An empty file name draws and writes nothing.
QImage LoadSplashPicture(const QString& fileName, const QString& version);

// The slide show wizard's pictures by page (0 action, 1 defaults, 2 magazine type and count,
// 3 inserting magazines, 4 timeline check, 5 hand-over): the tab image (24 x 24, transparent
// around its plate) and the decorative picture at the top right of the page (96 x 96).
QImage DrawWizardTabImage(int page);
QImage DrawWizardPagePicture(int page);

// A tool picture's plate on a size x size picture: a rounded square in the colour, 2 pixels in from
// the edge, with the glyph centred in bold white DejaVu Sans, 10 pixels high for several
// characters and glyphPixels for one.
void PaintGlyphPlate(QPainter& painter, int size, QColor colour, const QString& glyph, int glyphPixels);
