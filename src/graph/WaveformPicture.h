#pragma once
// TWaveformPicture: a waveform picture of W x H columns and rows as the graph's audio bands show
// it: the ground in the player's track colour, per column the left channel's bar downwards and
// the right channel's upwards from the centre row, coloured from green at the centre to red at the
// edges, and a black centre line. It is kept as the bars' lengths and written into the pieces of
// a picture on demand, so a picture as long as a whole audio file costs 4 bytes a column.

#include "audio/WaveFormCache.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

class TWaveformPicture {
public:
    // Only the ground until SetLevels gives it bars.
    TWaveformPicture(int width, int height, std::uint32_t ground);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The bars of the readings i0 .. i1 (0 <= i0 <= i1 < N) of a cache with a peak above 0,
    // spread over the columns.
    void SetLevels(const TWaveFormCache& cache, int i0, int i1);

    // Writes the part `area` (picture coordinates) of the waveform whose column 0, row 0 lies at
    // `at` into image, whose pixel (0, 0) is the picture's point `origin`.
    void Write(QImage& image, const QPoint& origin, const QPoint& at, const QRect& area) const;

private:
    int width_, height_, half_;
    QRgb ground_;
    bool bars_ = false;
    // Bar lengths per column, of a type that cannot share memory with the pixels written.
    std::vector<std::uint16_t> down_, up_;
    std::vector<QRgb> ramp_;
};
