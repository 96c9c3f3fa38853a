/*
 * Draws small explanatory timeline pictures in code and saves them as BMP files. Each picture
 * starts from a short list of sample steps, which a graph source hands to the real timeline graph.
 * The graph computes the light curves, and these are scaled into a fixed plot area and painted
 * with a grid, labels and step numbers. The sample table drives everything: the file list, the
 * lookup by file name and the writing all run over it, so a new entry there is enough to get a new
 * picture.
 */
#include "graph/LightFunctionPictures.h"

#include "graph/TimelineGraph.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <vector>

namespace {

// One step of a sample timeline.
struct TSampleStep {
    int Code = 0;
    bool NullRow = false;
    double Dissolve = 2.0;
    double Timer = 4.0;
    int SpecialTimer = 3;
    int Counter = 2;
};

// A sample timeline as the graph's source: no audio, no pauses, 25 columns a second.
class TSampleSource : public TTimelineGraphSource {
public:
    explicit TSampleSource(std::vector<TSampleStep> steps) : steps_(std::move(steps)) {}

    int StepCount() override { return int(steps_.size()); }
    bool IsNullRow(int n) override { return Step(n).NullRow; }
    TLightFunction GetLightFunction(int n) override { return TLightFunction(Step(n).Code); }
    TAudioFunction GetAudioFunction(int, int) override { return 0; }
    double GetDissolve(int n) override { return Step(n).Dissolve; }
    bool GetPause(int) override { return false; }
    double GetTimer(int n) override { return Step(n).Timer; }
    int GetSpecialTimer(int n) override { return Step(n).SpecialTimer; }
    int GetCounter(int n) override { return Step(n).Counter; }
    double GetAudioSyncPoint(int, int) override { return 0.0; }
    double GetAudioStartPos(int, int) override { return 0.0; }
    double GetAudioDissolve(int, int) override { return 0.0; }
    double GetAudioStopPos(int, int) override { return 0.0; }
    double GetAudioTrackLength(int, int) override { return 0.0; }
    int GetAudioVolume(int, int) override { return 100; }
    bool GetAudioLooping(int, int) override { return false; }
    int FindPlayingAudioFileStep(int, int) override { return 0; }
    // One entry more than there are steps, so an index running from 1 to StepCount() stays inside
    // the vector.
    std::vector<int> FindPlayingAudioFileSteps(int) override { return std::vector<int>(steps_.size() + 1, 0); }
    int CountAudioFiles(int) override { return 0; }
    double MinTimer() override { return 4.0; }
    int FadingFrameCount() override { return 25; }
    TTrackRange TrackRange() override { return {}; }

private:
    // Step numbers count from 1 while the vector counts from 0. A number outside 1..StepCount(),
    // such as 0, gives a default step instead of reading past the vector.
    const TSampleStep& Step(int n) const
    {
        static const TSampleStep none;
        return n >= 1 && n <= int(steps_.size()) ? steps_[size_t(n - 1)] : none;
    }
    std::vector<TSampleStep> steps_;
};

struct TSample {
    const char* Name;
    // Counted from 1 like the graph's step numbers, so 3 in a four-step sample means the third
    // entry.
    int Focus; // the step the picture is about (drawn bold)
    std::vector<TSampleStep> Steps;
};

TSampleStep Normal(double timer = 4.0) { return {0, false, 2.0, timer}; }
// The values follow the member order of TSampleStep, so Effect(1, 1.0) is code 1 with dissolve
// 1.0, standing time 1.0, special timer 3 and counter 2. Reordering the members would silently
// change the samples.
TSampleStep Effect(int code, double timer = 4.0) { return {code, false, 1.0, timer, 3, 2}; }

const std::vector<TSample>& Samples()
{
    // Names must be unique, because the lookup by file returns the first match. The swing with
    // change stands only 0.1 s, the standing time by which a swing step with a second step is
    // recognised.
    static const std::vector<TSample> samples = {
        {"LightFunctionNormal", 2, {Normal(), Normal(), Normal()}},
        {"LightFunctionFadeOut", 2, {Normal(), {0, true, 2.0, 4.0}, Normal()}},
        {"LightFunctionFadeIn", 2, {Normal(8.0), Effect(1), Normal()}},
        {"LightFunctionFadeInMore", 3, {Normal(10.0), Effect(1, 1.0), Effect(1, 1.0), Normal()}},
        {"LightFunctionFreeze", 2, {Normal(), {2, false, 2.0, 4.0, 3, 1}, Normal()}},
        {"LightFunctionBlink", 2, {Normal(9.0), {3, false, 0.5, 3.0, 1, 3}, Normal()}},
        {"LightFunctionFlash", 2, {Normal(9.0), {4, false, 0.5, 3.0, 1, 3}, Normal()}},
        {"LightFunctionSwing", 2, {Normal(8.0), {5, false, 1.0, 3.0, 1, 2}, Normal()}},
        {"LightFunctionSwingWithChange", 2, {Normal(8.0), {5, false, 1.0, 0.1, 1, 2}, Normal(3.0), Normal()}},
        {"LightFunctionFadeOutIn", 2, {Normal(), {6, false, 1.5, 4.0}, Normal()}},
        {"LightFunctionFadeOutInPause", 2, {Normal(), {7, false, 1.5, 4.0}, Normal()}},
    };
    return samples;
}

QString FileOf(const char* name) { return QStringLiteral("LightFunctions/") + QLatin1String(name) + QStringLiteral(".bmp"); }

QImage Draw(const TSample& sample)
{
    // The source is declared before the graph, so it is destroyed after it.
    TSampleSource source(sample.Steps);
    TTimelineGraph graph(source);
    graph.BuildLightCurves();

    // The columns the curves cover (from the margin) and the light rows 5 (full) .. 65 (dark).
    int first = graph.TimeOriginColumn, last = first + 1;
    for (int n = 1; n <= graph.LastProgNo; ++n) {
        const LightCurve& c = graph.LightCurves[n];
        // Points are numbered from 1, and a curve of SectionCount sections has one point more than
        // sections, hence the + 1.
        for (int k = 1; k <= c.SectionCount + 1; ++k)
            last = std::max(last, c.CurvePoints[k].X);
    }
    const QRectF plot(30, 40, 550, 210);
    // Maps graph columns and light rows to image pixels. With rows 5 to 65, row 35 lands at 40 +
    // 30 * 210 / 60 = 145, the middle of the plot. Multiplying by the floating-point size first
    // avoids integer division.
    auto at = [&](const LightCurveSection& p) {
        return QPointF(plot.left() + (p.X - first) * plot.width() / (last - first),
                       plot.top() + (p.Y - LightRowFull) * plot.height() / (LightRowDark - LightRowFull));
    };

    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    painter.setFont(font);

    // The light band: full light at the top, dark at the bottom, a line a second.
    painter.fillRect(plot, QColor(0xf4, 0xf4, 0xec));
    painter.setPen(QPen(QColor(0xd8, 0xd8, 0xd0), 1));
    for (int x = first; x <= last; x += graph.PixelsPerSecond) {
        const qreal px = plot.left() + (x - first) * plot.width() / (last - first);
        painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    }
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.drawRect(plot);
    painter.drawText(QRectF(0, plot.top() - 22, 200, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("hell"));
    painter.drawText(QRectF(0, plot.bottom() + 4, 200, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("dunkel"));
    painter.drawText(QRectF(plot.right() - 200, plot.bottom() + 4, 200, 18), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Zeit (1 sec je Linie)"));

    // Each step's curve in the colour of its lamp: the lamps alternate from step to step, and an
    // effect inside a standing time runs on the lamp the next step takes. The step the picture
    // is about is drawn bold.
    const QColor lamps[2] = {QColor(0x1e, 0x5a, 0xc8), QColor(0xd2, 0x6e, 0x14)};
    // Counts only steps that are not embedded. If step 2 of three is embedded, the lamps are 0, 1,
    // 1, so step 3 continues on the lamp of the effect; otherwise they are 0, 1, 0.
    int changes = 0;
    for (int n = 1; n <= graph.LastProgNo; ++n) {
        const int lamp = changes % 2;
        if (!graph.IsEmbeddedStep(n))
            ++changes;
        const LightCurve& c = graph.LightCurves[n];
        QPainterPath path(at(c.CurvePoints[1]));
        for (int k = 2; k <= c.SectionCount + 1; ++k)
            path.lineTo(at(c.CurvePoints[k]));
        const bool focus = n == sample.Focus;
        // The focus colour replaces the lamp colour, but the step still counts in the alternation
        // above.
        QPen pen(focus ? QColor(0xc0, 0x10, 0x30) : lamps[lamp], focus ? 3.5 : 2.0);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPath(path);
        const QPointF start = at(c.CurvePoints[1]);
        painter.drawText(QRectF(start.x() + 3, plot.bottom() - 18, 60, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(n));
    }
    // Painting ends before the image is returned, so no painter is active on it when it is handed
    // over.
    painter.end();
    return image;
}

} // namespace

const QStringList& LightFunctionPictureFiles()
{
    static const QStringList files = [] {
        QStringList list;
        for (const TSample& s : Samples())
            list << FileOf(s.Name);
        return list;
    }();
    return files;
}

// The name must match an entry of LightFunctionPictureFiles() exactly, including case and folder;
// any other name gives a null image.
QImage DrawLightFunctionPicture(const QString& file)
{
    for (const TSample& s : Samples())
        if (FileOf(s.Name) == file)
            return Draw(s);
    return QImage();
}

// The folder is joined to the file name as it stands, so it must end with a separator. Existing
// files are kept, which means a changed sample shows up only after its old picture is deleted.
bool WriteLightFunctionPictures(const QString& bitmapsDir)
{
    bool ok = true;
    for (const QString& file : LightFunctionPictureFiles()) {
        const QString path = bitmapsDir + file;
        if (QFileInfo::exists(path))
            continue;
        // A failure does not stop the loop: the remaining pictures are still tried and the result
        // stays false. If the folder cannot be made, nothing is drawn for that file.
        ok &= QDir().mkpath(QFileInfo(path).path()) && DrawLightFunctionPicture(file).save(path, "BMP");
    }
    return ok;
}
