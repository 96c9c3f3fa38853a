/*
 * Turns cached audio levels into bar lengths per column once, in SetLevels, and paints any
 * rectangle of the result later, in Write. Until SetLevels has accepted a range of readings, Write
 * fills with the ground colour alone.
 */
#include "graph/WaveformPicture.h"

#include "app/Numbers.h"
#include "graph/GraphCanvas.h"

#include <algorithm>

TWaveformPicture::TWaveformPicture(int width, int height, std::uint32_t ground)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), half_(RoundToInt(height_ * 0.5)),
      ground_(RgbOfColorValue(ground))
{
}

void TWaveformPicture::SetLevels(const TWaveFormCache& cache, int i0, int i1)
{
    if (cache.Peak == 0 || i0 < 0 || i1 < i0 || i1 >= cache.Count())
        return;
    const int count = i1 - i0 + 1;
    down_.assign(size_t(width_), 0);
    up_.assign(size_t(width_), 0);
    // RoundToInt(p / q) of whole numbers not below 0, in whole numbers.
    const auto rounded = [](qint64 p, qint64 q) { return int((2 * p + q) / (2 * q)); };
    const qint64 peak = cache.Peak;
    for (int c = 0; c < width_; ++c) {
        // Spreads the readings by rounding and caps at the last one: 2 readings over 4 columns
        // give readings 0, 1, 1 and, for column 3, 2 capped to 1.
        const int j = i0 + std::min(rounded(qint64(c) * count, width_), count - 1);
        down_[size_t(c)] =
            std::uint16_t(std::min(rounded(qint64(cache.Left[j]) * half_, peak), half_));
        up_[size_t(c)] = std::uint16_t(std::min(rounded(qint64(cache.Right[j]) * half_, peak), half_));
    }
    ramp_.resize(size_t(half_));
    // With half_ 50, k 0 gets green 249 and red 0, k 49 gets red 249 and green 0.
    for (int k = 0; k < half_; ++k)
        ramp_[size_t(k)] = qRgb(k * 255 / half_, (half_ - k - 1) * 255 / half_, 0);
    bars_ = true;
}

void TWaveformPicture::Write(QImage& image, const QPoint& origin, const QPoint& at,
                             const QRect& area) const
{
    const int from = area.left(), count = area.width();
    const QRgb ground = ground_; // a local, so that the row loops vectorise
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Pixels are written as QRgb, so image must have a 32-bit format and contain area.
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y - origin.y())) + (from - origin.x());
        const int row = y - at.y();
        const int column = from - at.x();
        if (!bars_ || row < 0 || row >= height_ || column < 0 || column + count > width_) {
            std::fill(out, out + count, ground);
            continue;
        }
        if (row == half_) {
            std::fill(out, out + count, qRgb(0, 0, 0));
            continue;
        }
        const std::vector<std::uint16_t>& length = row > half_ ? down_ : up_;
        // k is the distance from the centre line, counted from 0: with half_ 50, rows 49 and 51
        // both give 0. A bar of length 3 colours k 0 to 2.
        const int k = row > half_ ? row - half_ - 1 : half_ - row - 1;
        const QRgb bar = ramp_[size_t(k)];
        const std::uint16_t* len = length.data() + column;
        for (int i = 0; i < count; ++i)
            out[i] = len[i] > k ? bar : ground;
    }
}
