#pragma once
// The light-function pictures the parameter windows and the picture window show: the light
// curves of a short sample timeline around one step of each kind, as the graph's light-curve
// build computes them, drawn 600 x 300. No art is shipped: the first start writes them below
// the Bitmaps folder ("LightFunctions/LightFunctionNormal.bmp" ...).

#include <QImage>
#include <QString>
#include <QStringList>

// The eleven picture files, relative to the Bitmaps folder.
const QStringList& LightFunctionPictureFiles();

// The picture of a file of that list; a null image for any other name.
QImage DrawLightFunctionPicture(const QString& file);

// Writes every picture that is missing below bitmapsDir (ends with '/'); false when a folder or
// file could not be written.
bool WriteLightFunctionPictures(const QString& bitmapsDir);
