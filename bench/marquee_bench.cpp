// One tick of the ticker's marquee: copying the line's column ranges from the bitmap the text
// was drawn into once (what the ticker does), beside drawing the text anew each tick with
// QPainter, at line widths of 1920 and 3840 pixels (font 16 pt bold, 96 ppi, a line 27 pixels
// high as with the preview). Both paint into an RGB32 image of the line, as the window's
// backing store does. After the Google Benchmark table, both times per tick are printed.
// Aim: a tick under 1 ms, a small share of the 16 ms frame the ticker moves in.

#include "BenchAim.h"
#include "projector/TimelineInfo.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int LineHeight = 27;

QFont LineFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(16);
    font.setBold(true);
    return font;
}

// A comment long enough to scroll on both widths.
QString LongText()
{
    QString text = QStringLiteral("Aktuell: 12-2-5: ");
    while (QFontMetrics(LineFont()).horizontalAdvance(text) < 2 * 3840)
        text += QStringLiteral("Abendrot über dem Fjord, die Boote kehren heim ");
    return text;
}

struct TLineCase {
    QImage Line;
    QImage Bitmap;
    QString Text;
    int Position = 0;

    explicit TLineCase(int width) : Line(width, LineHeight, QImage::Format_RGB32), Text(MarqueeText(LongText()))
    {
        const QFont font = LineFont();
        Bitmap = DrawMarqueeBitmap(Text, font, QFontMetrics(font).horizontalAdvance(Text), LineHeight,
                                   TimelineInfoCurrentColor(false), TimelineInfoTextColor(false));
    }

    // What the ticker does per tick.
    void CopyTick()
    {
        Position = NextMarqueePosition(Position, 1, Bitmap.width());
        QPainter painter(&Line);
        PaintMarquee(painter, Bitmap, Line.width(), Position);
    }

    // The alternative: clear the line and draw the text at the scroll offset.
    void DrawTick()
    {
        Position = NextMarqueePosition(Position, 1, Bitmap.width());
        QPainter painter(&Line);
        painter.fillRect(Line.rect(), TimelineInfoCurrentColor(false));
        painter.setFont(LineFont());
        painter.setPen(TimelineInfoTextColor(false));
        painter.drawText(QRect(-Position, 0, Bitmap.width(), LineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text);
    }
};

TLineCase& Case(int width)
{
    static TLineCase narrow(1920), wide(3840);
    return width == 1920 ? narrow : wide;
}

void BM_MarqueeCopyTick(benchmark::State& state)
{
    TLineCase& c = Case(int(state.range(0)));
    for (auto _ : state) {
        c.CopyTick();
        benchmark::DoNotOptimize(c.Line.constBits());
    }
}
BENCHMARK(BM_MarqueeCopyTick)->Arg(1920)->Arg(3840)->Unit(benchmark::kMicrosecond);

void BM_MarqueeDrawTextTick(benchmark::State& state)
{
    TLineCase& c = Case(int(state.range(0)));
    for (auto _ : state) {
        c.DrawTick();
        benchmark::DoNotOptimize(c.Line.constBits());
    }
}
BENCHMARK(BM_MarqueeDrawTextTick)->Arg(1920)->Arg(3840)->Unit(benchmark::kMicrosecond);

// The median of many ticks, in microseconds.
template <typename F>
double MedianUs(F&& tick, int count = 2001)
{
    std::vector<double> times;
    times.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        tick();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(times.begin(), times.begin() + count / 2, times.end());
    return times[size_t(count / 2)];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nMarquee tick, median of 2001 ticks (aim: under 1 ms)\n");
    std::printf("%-8s %16s %16s\n", "width", "copy ranges", "draw text anew");
    for (int width : {1920, 3840}) {
        TLineCase& c = Case(width);
        const double copy = MedianUs([&] { c.CopyTick(); });
        const double draw = MedianUs([&] { c.DrawTick(); });
        std::printf("%-8d %13.1f us %13.1f us\n", width, copy, draw);
        ReportAim(BenchText("ticker's marquee tick at %d pixels %.1f us", width, copy), "under 1 ms", copy < 1000);
    }
    return 0;
}
