/*
 * Loads a picture, converts it to 24 bits and resamples it when a usable factor is given.
 */
#include "app/BitmapFile.h"

#include "app/ImageTools.h"

QImage LoadBitmapFile(const QString& fileName, double scale)
{
    QImage source(fileName);
    if (source.isNull())
        return source;
    QImage picture = source.convertToFormat(QImage::Format_RGB888);
    if (scale != 1.0 && scale > 0.0) {
        // Sizes are cut to whole pixels: 15 at 1.5 gives 22.
        QImage scaled(int(source.width() * scale), int(source.height() * scale),
                      QImage::Format_RGB888);
        TImageTools tools;
        // If no target image could be made or resampling fails, the unscaled picture is returned.
        if (!scaled.isNull() &&
            tools.Resample(picture, scaled,
                           TImageTools::TFilterParams(TImageTools::fMitchell, 2.0), true))
            picture = scaled;
    }
    return picture;
}
