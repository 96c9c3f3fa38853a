#pragma once
// TImageTools: the program's own operations on 24-bit pictures: filtered resampling (separable,
// one horizontal and one vertical pass over precomputed contributor lists), a dimmed grey copy
// for disabled glyphs, quarter turns and a light 1-2-1 smoothing.
// Pictures are QImage in Format_RGB888; every operation converts its input to that first.

#include "app/Vector.h"

#include <QImage>
#include <QRgb>
#include <cstdint>

class TImageTools {
public:
    // Reconstruction filter and its window (radius in source pixels at scale 1).
    struct TFilterParams {
        TFilterParams() = default;
        TFilterParams(uint8_t filter, double support) : Filter(filter), Support(support) {}
        uint8_t Filter = 0;
        double Support = 0.0;
    };
    struct TContributor {
        static constexpr const char* VectorTypeName = "TImageTools::TContributor";
        int32_t Pixel = 0;
        double Weight = 0.0;
    };
    struct TCList {
        static constexpr const char* VectorTypeName = "TImageTools::TCList";
        int32_t Count = 0;
        Vector<TContributor> Contributors; // indexed from 0
    };

    enum : uint8_t {
        fBox = 1, fTriangle = 2, fHermite = 3, fBell = 4, fBSpline = 5, fLanczos3 = 6, fMitchell = 7
    };

    TImageTools();

    // Scales source to the size dest already has. Both are switched to 24 bits per pixel first.
    // False (dest left as it was) for an unknown filter, an empty picture or a support <= 0.
    bool Resample(QImage& source, QImage& dest, TFilterParams params, bool keepKeyColour);
    // Replaces the picture by its grey version spread over 153..230 (disabled look).
    void MakeDimmedGray(QImage& image);
    // A quarter turn in place.
    void Rotate90(QImage& image, bool clockwise);
    // 1-2-1 smoothing along the rows, then along the columns.
    void Smooth(QImage& image);
    void SmoothHorizontal(QImage& image);
    void SmoothVertical(QImage& image);

    // The contributor lists of one pass: one list per output column (or row) for scaling a side
    // of srcSize pixels to dstSize pixels.
    static void MakeContributors(Vector<TCList>& lists, int srcSize, int dstSize, double scale,
                                 TFilterParams params);
    // The scale of one side: corner pixels map onto corner pixels.
    static double SideScale(int srcSize, int dstSize);
    // The filter's value at x; 0 for an unknown filter number.
    static double FilterValue(uint8_t filter, double x);
    // A source index of the window folded back into 0..size-1.
    static int Reflect(int j, int size);

    QRgb KeyColour() const { return keyColour_; }
    TFilterParams FilterParams() const { return params_; }

private:
    Vector<TCList> contributors_;
    TFilterParams params_;
    QRgb keyColour_;
};
