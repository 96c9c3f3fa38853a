// Scaling a 3000 x 2000 slide picture to a 320 x 213 thumbnail with each of TImageTools' seven
// filters, beside QImage::scaled with smooth transformation on the same picture. After the
// Google Benchmark table, the time of each filter relative to Qt's is printed.
// Aim: the default filter (Mitchell, support 2) no slower than 3 x Qt's smooth scaling.

#include "BenchAim.h"
#include "app/ImageTools.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

// Times thumbnail scaling twice over: first as registered Google Benchmark cases, then in main
// with a small best-of-five timer whose results give each filter's ratio to Qt. Both passes go
// through the same two wrappers, so they measure the same work on one shared source picture. That
// picture is built on first use and kept for the whole run, so its cost falls on whichever call
// comes first.
const QImage& SlidePicture()
{
    static const QImage picture = [] {
        QImage image(3000, 2000, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y) {
            uchar* p = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x, p += 3) {
                p[0] = uchar((x * 7 + y) & 255);
                p[1] = uchar((x ^ y) & 255);
                // Squares of 40 pixels alternate between 20 and 230: x = 0, y = 0 gives 20, x =
                // 40, y = 0 gives 230, and x = 40, y = 40 gives 20 again.
                p[2] = uchar(((x / 40 + y / 40) & 1) ? 230 : 20);
            }
        }
        return image;
    }();
    return picture;
}

struct FilterCase {
    uint8_t filter;
    double support;
    const char* name;
};
const FilterCase Filters[] = {
    {TImageTools::fBox, 0.5, "Box"},           {TImageTools::fTriangle, 1.0, "Triangle"},
    {TImageTools::fHermite, 1.0, "Hermite"},   {TImageTools::fBell, 1.5, "Bell"},
    {TImageTools::fBSpline, 2.0, "B-spline"},  {TImageTools::fLanczos3, 3.0, "Lanczos3"},
    {TImageTools::fMitchell, 2.0, "Mitchell"},
};

void Resample(const FilterCase& f)
{
    static TImageTools tools;
    // A shallow copy: the pixels stay shared with the static picture, and a write through this one
    // would detach it first.
    QImage source = SlidePicture();
    QImage dest(320, 213, QImage::Format_RGB888);
    tools.Resample(source, dest, TImageTools::TFilterParams(f.filter, f.support), false);
    // Keeps the optimiser from dropping a result that nothing else reads.
    benchmark::DoNotOptimize(dest.constBits());
}

void QtSmooth()
{
    const QImage dest = SlidePicture().scaled(320, 213, Qt::IgnoreAspectRatio,
                                              Qt::SmoothTransformation);
    benchmark::DoNotOptimize(dest.constBits());
}

void BM_TImageTools(benchmark::State& state)
{
    const FilterCase& f = Filters[state.range(0)];
    state.SetLabel(f.name);
    for (auto _ : state)
        Resample(f);
}
// The range is inclusive and indexes Filters, so it must follow the table's size: 0 to 6 for seven
// entries.
BENCHMARK(BM_TImageTools)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_QImageScaledSmooth(benchmark::State& state)
{
    for (auto _ : state)
        QtSmooth();
}
BENCHMARK(BM_QImageScaledSmooth)->Unit(benchmark::kMillisecond);

// Returns the fastest run in milliseconds, so a single slow run, such as one that first builds the
// picture, does not count.
template <typename F>
double BestMs(F&& run, int repeats = 5)
{
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double qt = BestMs(QtSmooth);
    std::printf("\n3000 x 2000 -> 320 x 213, best of 5\n");
    std::printf("%-12s %10.2f ms\n", "Qt smooth", qt);
    for (const FilterCase& f : Filters) {
        const double ms = BestMs([&] { Resample(f); });
        std::printf("%-12s %10.2f ms   %5.2f x Qt%s\n", f.name, ms, ms / qt,
                    f.filter == TImageTools::fMitchell ? "   (default; aim <= 3 x)" : "");
        // Only the default filter is held to the aim: with Qt at 10 ms it may take up to 30 ms.
        if (f.filter == TImageTools::fMitchell)
            ReportAim(BenchText("thumbnail by the default filter %.2fx Qt's smooth scaling", ms / qt), "at most 3x",
                      ms <= 3 * qt);
    }
    return 0;
}
