/*
 * Resamples, greys, turns and smooths pictures held as rows of three bytes per pixel. Resampling
 * computes weighted source pixels for each output column, sums them into an intermediate picture
 * of the new width and old height, then does the same for the rows. Both passes build their
 * weights in the one member contributors_, so the first must be finished with it before the second
 * starts, and one object cannot run two resamplings at once. The other operations keep nothing in
 * the object and change the caller's picture directly.
 */
#include "app/ImageTools.h"

#include "app/Numbers.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

double Sinc(double x)
{
    // The quotient below would be 0/0 here; 1 is its limit.
    if (x == 0.0)
        return 1.0;
    x *= Pi;
    return std::sin(x) / x;
}

// Clamped to 0..255 and rounded as the program rounds (floor(x + 0.5)).
inline uint8_t ToChannel(double v)
{
    // Filters with negative lobes can push a sum below 0 or above 255. Clamping comes before the
    // conversion because a value outside the range of uint8_t has no defined result.
    if (v > 255.0)
        v = 255.0;
    if (v < 0.0)
        v = 0.0;
    return uint8_t(std::floor(v + 0.5));
}

inline bool IsKey(const uchar* p, QRgb key)
{
    return p[0] == qRed(key) && p[1] == qGreen(key) && p[2] == qBlue(key);
}

// Runs work(begin, end) over 0..count split among the processor's cores when the job is large
// (a big picture); small jobs (glyphs) stay on the calling thread. Rows are independent, so the
// result is the same either way.
template <typename Work>
void ForRowRanges(int count, qint64 cost, Work&& work)
{
    // hardware_concurrency may return 0 when the number is unknown.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int parts = cost < 2'000'000 ? 1 : std::min(cores, std::max(1, count / 16));
    if (parts <= 1) {
        work(0, count);
        return;
    }
    std::vector<std::thread> threads;
    // Rounded up so that the parts cover every row: 100 rows on 8 cores give 6 parts of 17 rows,
    // the last one only 85..99. The calling thread takes the first part itself, so 5 threads are
    // started.
    const int step = (count + parts - 1) / parts;
    for (int begin = step; begin < count; begin += step)
        threads.emplace_back([&work, begin, end = std::min(count, begin + step)] { work(begin, end); });
    work(0, std::min(count, step));
    // The threads hold a reference to work and, through it, to the caller's buffers, so all must
    // have ended before this returns.
    for (std::thread& t : threads)
        t.join();
}

// Replaces the caller's image when the format differs, so pointers to its rows must be fetched
// after this call.
void ToRgb888(QImage& image)
{
    if (image.format() != QImage::Format_RGB888)
        image = image.convertToFormat(QImage::Format_RGB888);
}

} // namespace

// The key colour is the same grey as the upper end of the range MakeDimmedGray maps to.
TImageTools::TImageTools() : keyColour_(qRgb(230, 230, 230)) {}

// Each curve is zero beyond its own radius: 0.5 for the box, 1 for triangle and Hermite, 1.5 for
// the bell, 2 for B-spline and Mitchell, 3 for Lanczos. A smaller Support in the parameters cuts
// the curve off earlier; a larger one only adds zero weights, which MakeContributors drops.
double TImageTools::FilterValue(uint8_t filter, double x)
{
    const double a = std::fabs(x);
    switch (filter) {
    case fBox:
        // Open on one side so that a centre halfway between two pixels takes exactly one: at 1.5,
        // pixel 1 (x = 0.5) counts and pixel 2 (x = -0.5) does not.
        return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0;
    case fTriangle:
        return a < 1.0 ? 1.0 - a : 0.0;
    case fHermite:
        return a < 1.0 ? (2.0 * a - 3.0) * a * a + 1.0 : 0.0;
    case fBell:
        if (a < 0.5)
            return 0.75 - a * a;
        if (a < 1.5)
            return 0.5 * (a - 1.5) * (a - 1.5);
        return 0.0;
    case fBSpline:
        if (a < 1.0)
            return 0.5 * a * a * a - a * a + 2.0 / 3.0;
        if (a < 2.0)
            return (2.0 - a) * (2.0 - a) * (2.0 - a) / 6.0;
        return 0.0;
    case fLanczos3:
        return a < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
    case fMitchell:
        if (a < 1.0)
            return (7.0 * a * a * a - 12.0 * a * a + 16.0 / 3.0) / 6.0;
        if (a < 2.0)
            return (-7.0 / 3.0 * a * a * a + 12.0 * a * a - 20.0 * a + 32.0 / 3.0) / 6.0;
        return 0.0;
    default:
        return 0.0;
    }
}

double TImageTools::SideScale(int srcSize, int dstSize)
{
    // A side of one pixel has no corner-to-corner span: use the plain ratio of the sizes.
    if (srcSize <= 1 || dstSize <= 1)
        return double(dstSize) / double(srcSize);
    // For 5 pixels reduced to 3 the scale is 2/4 = 0.5, so output pixel 2 is centred on 2 / 0.5 =
    // 4, the last source pixel.
    return double(dstSize - 1) / double(srcSize - 1);
}

// With size 5, index -1 becomes 1, while 5 becomes 4 and 6 becomes 3: the first pixel is not
// repeated at the low edge, the last one is at the high edge.
int TImageTools::Reflect(int j, int size)
{
    if (j < 0)
        j = -j;
    else if (j >= size)
        j = 2 * size - 1 - j;
    // Small sources under a strong reduction can reflect beyond the other edge: clamp.
    return std::clamp(j, 0, size - 1);
}

void TImageTools::MakeContributors(Vector<TCList>& lists, int srcSize, int dstSize, double scale,
                                   TFilterParams params)
{
    lists.Resize(0, dstSize - 1, false);
    const double support = params.Support;
    const uint8_t filter = params.Filter;
    const bool reducing = scale < 1.0;
    // When reducing, the window widens by 1 / scale so that every source pixel contributes
    // somewhere, and the weights are divided by the same factor to keep their sum near 1.
    // Triangle, support 1, scale 0.5: output pixel 1 has centre 2 and window 0..4, with weights
    // 0.25, 0.5 and 0.25 for pixels 1, 2 and 3.
    const double w = reducing ? support / scale : support;
    const double fscale = reducing ? 1.0 / scale : 1.0;
    for (int i = 0; i < dstSize; ++i) {
        TCList& list = lists[i];
        const double center = double(i) / scale;
        const int left = int(std::floor(center - w));
        const int right = int(std::ceil(center + w));
        // Room for every source pixel of the window, so that a support below the filter's own
        // radius cannot overrun the list.
        list.Contributors.Resize(0, right - left, false);
        list.Count = 0;
        TContributor* slots = list.Contributors.Data();
        for (int j = left; j <= right; ++j) {
            const double weight = reducing ? FilterValue(filter, (center - j) / fscale) / fscale
                                           : FilterValue(filter, center - j);
            // Skipped pixels leave unused slots at the end of the list, so readers must stop at
            // Count, not at the list's size.
            if (weight == 0.0)
                continue;
            slots[list.Count].Pixel = Reflect(j, srcSize);
            slots[list.Count].Weight = weight;
            ++list.Count;
        }
    }
}

bool TImageTools::Resample(QImage& source, QImage& dest, TFilterParams params, bool keepKeyColour)
{
    // A NaN support also fails this test, because it is written as a negated comparison.
    if (params.Filter < fBox || params.Filter > fMitchell || !(params.Support > 0.0))
        return false;
    if (source.isNull() || dest.isNull() || source.width() < 1 || source.height() < 1)
        return false;
    params_ = params;
    ToRgb888(source);
    ToRgb888(dest);

    const int sw = source.width(), sh = source.height();
    const int dw = dest.width(), dh = dest.height();
    const double xscale = SideScale(sw, dw);
    const double yscale = SideScale(sh, dh);
    const QRgb key = keyColour_;
    const uchar keyR = uchar(qRed(key)), keyG = uchar(qGreen(key)), keyB = uchar(qBlue(key));

    QImage work(dw, sh, QImage::Format_RGB888);
    if (work.isNull())
        return false;
    // Raw rows: the passes below may run on several threads at once.
    const uchar* srcBits = source.constBits();
    // Rows may be padded to a multiple of four bytes, so row addresses use the line length and
    // never width * 3.
    const qsizetype srcLine = source.bytesPerLine();
    uchar* workBits = work.bits();
    const qsizetype workLine = work.bytesPerLine();
    uchar* destBits = dest.bits();
    const qsizetype destLine = dest.bytesPerLine();

    // Horizontal pass: source rows into the intermediate picture.
    MakeContributors(contributors_, sw, dw, xscale, params_);
    // The source pixel that decides whether an output column is key coloured. Taking one pixel
    // instead of the weighted sum keeps the edge of a key-coloured area hard. The minimum guards
    // the last column against rounding past the row.
    std::vector<int> nearestX(dw);
    for (int i = 0; i < dw; ++i)
        nearestX[i] = std::min(int(double(i) / xscale), sw - 1);
    // One source row widened to four numbers per pixel lets the compiler sum the three channels
    // of a tap in vector operations.
    std::vector<int> hOffset, hStart(dw + 1);
    std::vector<double> hWeight;
    // Flattens the lists into two arrays: the taps of column i are entries hStart[i] up to but not
    // including hStart[i + 1]. Offsets are multiplied by 4 to match the widened row.
    for (int i = 0; i < dw; ++i) {
        const TCList& list = contributors_.Data()[i];
        hStart[i] = int(hOffset.size());
        for (int k = 0; k < list.Count; ++k) {
            hOffset.push_back(4 * list.Contributors.Data()[k].Pixel);
            hWeight.push_back(list.Contributors.Data()[k].Weight);
        }
    }
    hStart[dw] = int(hOffset.size());
    auto horizontalRows = [&](int yBegin, int yEnd) {
        // Allocated inside the lambda, so each thread has its own row. The fourth number of every
        // pixel stays 0 and only fills the vector.
        std::vector<double> rowf(size_t(sw) * 4 + 4, 0.0);
        for (int y = yBegin; y < yEnd; ++y) {
            const uchar* in = srcBits + y * srcLine;
            for (int x = 0; x < sw; ++x) {
                rowf[4 * x] = in[3 * x];
                rowf[4 * x + 1] = in[3 * x + 1];
                rowf[4 * x + 2] = in[3 * x + 2];
            }
            uchar* out = workBits + y * workLine;
            for (int i = 0; i < dw; ++i) {
                uchar* o = out + 3 * i;
                // The exact key colour is written to the intermediate picture, so the vertical
                // pass can recognise it again.
                if (keepKeyColour && IsKey(in + 3 * nearestX[i], key)) {
                    o[0] = keyR, o[1] = keyG, o[2] = keyB;
                    continue;
                }
                double acc[4] = {0.0, 0.0, 0.0, 0.0};
                for (int k = hStart[i]; k < hStart[i + 1]; ++k) {
                    const double* p = rowf.data() + hOffset[k];
                    const double wk = hWeight[k];
                    acc[0] += wk * p[0];
                    acc[1] += wk * p[1];
                    acc[2] += wk * p[2];
                    acc[3] += wk * p[3];
                }
                o[0] = ToChannel(acc[0]), o[1] = ToChannel(acc[1]), o[2] = ToChannel(acc[2]);
            }
        }
    };
    ForRowRanges(sh, qint64(sh) * hStart[dw], horizontalRows);

    // Vertical pass: row by row of the output, summing whole intermediate rows.
    MakeContributors(contributors_, sh, dh, yscale, params_);
    // The threads read contributors_ without a lock, which holds because nothing changes it until
    // ForRowRanges has joined them.
    auto verticalRows = [&](int iBegin, int iEnd) {
        std::vector<double> sums(size_t(dw) * 3);
        for (int i = iBegin; i < iEnd; ++i) {
            std::fill(sums.begin(), sums.end(), 0.0);
            const TCList& list = contributors_.Data()[i];
            const TContributor* c = list.Contributors.Data();
            for (int k = 0; k < list.Count; ++k) {
                const uchar* row = workBits + c[k].Pixel * workLine;
                const double wk = c[k].Weight;
                for (int x = 0; x < dw * 3; ++x)
                    sums[x] += wk * double(row[x]);
            }
            // Looked up in the intermediate picture, whose columns already match the output; only
            // the row still needs mapping.
            const uchar* nearest = workBits + std::min(int(double(i) / yscale), sh - 1) * workLine;
            uchar* out = destBits + i * destLine;
            for (int x = 0; x < dw; ++x) {
                uchar* o = out + 3 * x;
                if (keepKeyColour && IsKey(nearest + 3 * x, key)) {
                    o[0] = keyR, o[1] = keyG, o[2] = keyB;
                    continue;
                }
                o[0] = ToChannel(sums[3 * x]);
                o[1] = ToChannel(sums[3 * x + 1]);
                o[2] = ToChannel(sums[3 * x + 2]);
            }
        }
    };
    // Lists differ in length near zero weights, so the real tap count is summed to judge whether
    // threads pay off.
    qint64 taps = 0;
    for (int i = 0; i < dh; ++i)
        taps += contributors_.Data()[i].Count;
    ForRowRanges(dh, taps * dw, verticalRows);
    return true;
}

void TImageTools::MakeDimmedGray(QImage& image)
{
    ToRgb888(image);
    auto greyOf = [](const uchar* p) {
        return std::min(RoundToInt(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]), 255);
    };
    // Start values reversed, so that the first pixel replaces both.
    int smallest = 255, largest = 0;
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 3) {
            const int grey = greyOf(p);
            smallest = std::min(smallest, grey);
            largest = std::max(largest, grey);
            p[0] = p[1] = p[2] = uchar(grey);
        }
    }
    if (image.isNull() || image.width() == 0)
        return;
    // Also keeps the division below from dividing by zero. A uniform 40 becomes 153, 200 stays and
    // 250 becomes 230.
    if (largest == smallest) {
        // One grey only: no spread to map; keep it inside the dimmed range.
        const uchar grey = uchar(std::clamp(smallest, 153, 230));
        for (int y = 0; y < image.height(); ++y)
            std::fill_n(image.scanLine(y), image.width() * 3, grey);
        return;
    }
    // Maps the darkest grey to 153 and the brightest to 230. Greys 50..204 give factor 77 / 154 =
    // 0.5 and offset 153 - 25 = 128, so 50 becomes 153 and 204 becomes 230.
    const double factor = 77.0 / (largest - smallest);
    const double offset = 153.0 - smallest * factor;
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 3) {
            // The pixels are already grey here, and the three weights add up to 1, so greyOf gives
            // back the stored value.
            const uchar v = uchar(std::min(RoundToInt(greyOf(p) * factor + offset), 255));
            p[0] = p[1] = p[2] = v;
        }
    }
}

void TImageTools::Rotate90(QImage& image, bool clockwise)
{
    ToRgb888(image);
    const int w = image.width(), h = image.height();
    // Width and height swap, so the turn needs a second picture. In a 3 x 2 picture the top left
    // pixel goes to (1, 0), the top right, when turned clockwise, and to (0, 2), the bottom left,
    // otherwise.
    QImage turned(h, w, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        const uchar* in = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int tx = clockwise ? h - 1 - y : y;
            const int ty = clockwise ? x : w - 1 - x;
            uchar* o = turned.scanLine(ty) + 3 * tx;
            o[0] = in[3 * x], o[1] = in[3 * x + 1], o[2] = in[3 * x + 2];
        }
    }
    image = turned;
}

void TImageTools::Smooth(QImage& image)
{
    ToRgb888(image);
    SmoothHorizontal(image);
    // Works on the rows already smoothed, so an inner pixel ends up with weight 4/16, its direct
    // neighbours with 2/16 and the diagonal ones with 1/16, apart from the fraction each pass cuts
    // off.
    SmoothVertical(image);
}

void TImageTools::SmoothHorizontal(QImage& image)
{
    ToRgb888(image);
    const int w = image.width();
    // The edge formulas need a neighbour; a single column stays as it is.
    if (w < 2)
        return;
    // Results are collected here because each pixel still needs its left neighbour's old value. A
    // channel of 10, 20, 40 becomes 15, 22, 30: the ends average two pixels, the middle is 90 / 4
    // cut down.
    std::vector<uchar> buf(size_t(w) * 3);
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int c = 0; c < 3; ++c) {
            buf[c] = uchar((row[c] + row[3 + c]) >> 1);
            buf[3 * (w - 1) + c] = uchar((row[3 * (w - 2) + c] + row[3 * (w - 1) + c]) >> 1);
            for (int x = 1; x < w - 1; ++x)
                buf[3 * x + c] = uchar(
                    (row[3 * (x - 1) + c] + 2 * row[3 * x + c] + row[3 * (x + 1) + c]) >> 2);
        }
        std::copy(buf.begin(), buf.end(), row);
    }
}

void TImageTools::SmoothVertical(QImage& image)
{
    ToRgb888(image);
    const int h = image.height(), bytes = image.width() * 3;
    if (h < 2)
        return;
    // Every output row from the unchanged rows, written back at the end.
    std::vector<uchar> out(size_t(h) * bytes);
    for (int y = 0; y < h; ++y) {
        uchar* o = out.data() + size_t(y) * bytes;
        const uchar* c = image.constScanLine(y);
        // Edge rows have one neighbour and take the plain average with it; with two rows both
        // become the same average.
        if (y == 0 || y == h - 1) {
            const uchar* other = image.constScanLine(y == 0 ? 1 : h - 2);
            for (int x = 0; x < bytes; ++x)
                o[x] = uchar((c[x] + other[x]) >> 1);
        } else {
            const uchar* up = image.constScanLine(y - 1);
            const uchar* down = image.constScanLine(y + 1);
            for (int x = 0; x < bytes; ++x)
                o[x] = uchar((up[x] + 2 * c[x] + down[x]) >> 2);
        }
    }
    // The buffer is packed without padding, so it is copied back row by row.
    for (int y = 0; y < h; ++y)
        std::copy_n(out.data() + size_t(y) * bytes, bytes, image.scanLine(y));
}
