/*
 * Draws one bar per program step in a chart that the mouse can zoom and scroll, and hosts that
 * chart in a window with a hint and an OK button. At each showing FormShow reads the gaps from the
 * show tables and hands them to SetGaps, which works out the full range and refills the bar sets.
 * From then on the four axes themselves hold the visible range: zoom, undo and scroll end in
 * SetRange, and VisibleRange reads the range back. The flag zoomed_ decides whether numbers are
 * painted above the bars.
 */
#include "reports/ui/FormSlideOrder.h"

#include "app/ui/Carvelin.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "model/ShowTables.h"
#include "reports/SlideOrderChart.h"

#include <QBarSet>
#include <QChart>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPushButton>
#include <QRubberBand>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

// A drag shorter than this (pixels) in either direction is a click.
constexpr int MinDrag = 4;

// Dynamic ticks anchored at 0 fall on multiples of the interval whatever the range is: with 10 the
// labels stay at 0, 10, 20 while the chart is scrolled. The axis must belong to the chart before
// the series is attached to it. Top and right axes get no grid, as they would repeat the lines of
// bottom and left.
QValueAxis* NewAxis(QChart* chart, Qt::Alignment alignment, QStackedBarSeries* series, int interval,
                    const QString& title)
{
    auto* axis = new QValueAxis(chart);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(interval);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTitleText(title);
    axis->setGridLineVisible(alignment == Qt::AlignBottom || alignment == Qt::AlignLeft);
    chart->addAxis(axis, alignment);
    series->attachAxis(axis);
    return axis;
}

} // namespace

TSlideOrderChartView::TSlideOrderChartView(QWidget* parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("ChartSlideOrder"));
    auto* chart = new QChart;
    setChart(chart);
    setRenderHint(QPainter::Antialiasing, false);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setRubberBand(QChartView::NoRubberBand);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(SlideOrderTitle());
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setTitleBrush(QColor(Qt::blue));
    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectMode);
    background.setColorAt(0, QColor(0x80, 0xFF, 0xFF));
    background.setColorAt(1, Qt::white);
    chart->setBackgroundBrush(background);
    chart->setBackgroundRoundness(0);
    chart->setPlotAreaBackgroundVisible(false);

    Series = new QStackedBarSeries(chart);
    Series->setName(QStringLiteral("SlideOrderSeries"));
    // A width of 1.0 fills the whole category, so neighbouring bars touch.
    Series->setBarWidth(1.0);
    // A step has its gap in the set of its class and 0 in the other sets, so the stack shows a
    // single bar in that class's colour. ClassSets is declared with 5 places: SlideOrderClassCount
    // must not exceed that.
    for (int c = 0; c < SlideOrderClassCount; ++c) {
        ClassSets[c] = new QBarSet(QString::number(c), Series);
        Series->append(ClassSets[c]);
    }
    chart->addSeries(Series);
    // The theme colours the sets when the series joins the chart: the classes' colours after.
    for (int c = 0; c < SlideOrderClassCount; ++c) {
        ClassSets[c]->setColor(SlideOrderClassColour(c));
        ClassSets[c]->setPen(Qt::NoPen);
    }
    const QString bottomTitle = QStringLiteral("Programm-Nummer in der Timeline");
    AxisBottom = NewAxis(chart, Qt::AlignBottom, Series, 10, bottomTitle);
    AxisTop = NewAxis(chart, Qt::AlignTop, Series, 10, QString());
    AxisLeft = NewAxis(chart, Qt::AlignLeft, Series, 5, SlideOrderTitle());
    AxisRight = NewAxis(chart, Qt::AlignRight, Series, 5, QString());

    animation_.setInterval(AnimationIntervalMs);
    connect(&animation_, &QTimer::timeout, this, [this] { AnimationStep(); });
    // Connected after the axes are made, because FitGapsAxisTitle reads AxisLeft, which has no
    // value before.
    connect(chart, &QChart::plotAreaChanged, this, [this] { FitGapsAxisTitle(); });
    // Gives the axes and full_ a range before the first real data arrives; it needs the axes and
    // the bar sets to exist.
    SetGaps({});
}

void TSlideOrderChartView::FitGapsAxisTitle()
{
    const QString title = SlideOrderTitle();
    const QFontMetricsF metrics(AxisLeft->titleFont());
    // The chart draws its texts with a margin of a few pixels on each side.
    const auto fits = [&](const QString& line) { return metrics.horizontalAdvance(line) + 12 <= chart()->plotArea().height(); };
    QString text = title.toHtmlEscaped();
    if (!fits(title)) {
        // Both searches start at the middle and the nearer blank wins, the left one on a tie. With
        // 20 characters and blanks at 7 and 12, the middle is 10, the distances are 3 and 2, and
        // the break replaces the blank at 12. Without a blank both results are -1 and the title
        // stays on one line.
        const qsizetype middle = title.size() / 2;
        const qsizetype before = title.lastIndexOf(u' ', middle), after = title.indexOf(u' ', middle);
        const qsizetype at = before < 0 ? after : after < 0 ? before : (middle - before <= after - middle ? before : after);
        if (at > 0)
            text = title.left(at).toHtmlEscaped() + QStringLiteral("<br>") + title.mid(at + 1).toHtmlEscaped();
    }
    // A new title can change the plot area and so bring this method up again; setting it just when
    // it differs ends that circle.
    if (AxisLeft->titleText() != text)
        AxisLeft->setTitleText(text);
}

void TSlideOrderChartView::SetGaps(const std::vector<int>& gaps)
{
    gaps_ = gaps;
    Vector<int> v(1, int(gaps.size()));
    for (int i = 1; i <= int(gaps.size()); ++i)
        v[i] = gaps[size_t(i - 1)];
    const TSlideOrderRanges ranges = SlideOrderRanges(v);
    // The rectangle holds values, not pixels: top() is the lowest value and bottom() the highest.
    // The zero line lies in the middle, as the range runs from -YMax to YMax.
    full_ = QRectF(QPointF(0, -ranges.YMax), QPointF(ranges.XMax, ranges.YMax));
    // Also stops a running zoom, which would otherwise go on towards a range of the old data.
    UndoZoom();
    // Bar i stands at x = i: the series counts its bars from 0, so bar 0 is empty.
    for (int c = 0; c < SlideOrderClassCount; ++c) {
        // For gaps {0, 3} each set gets three values: index 0 stays empty, and the 3 goes to index
        // 2 in the set of its class while the other sets keep 0 there.
        QList<qreal> values(qsizetype(gaps.size()) + 1, 0.0);
        for (size_t i = 0; i < gaps.size(); ++i)
            if (SlideOrderClass(gaps[i]) == c)
                values[qsizetype(i) + 1] = gaps[i];
        ClassSets[c]->remove(0, ClassSets[c]->count());
        ClassSets[c]->append(values);
    }
}

QRectF TSlideOrderChartView::VisibleRange() const
{
    return QRectF(QPointF(AxisBottom->min(), AxisLeft->min()), QPointF(AxisBottom->max(), AxisLeft->max()));
}

// Moves all four axes together, so that the top and right ones agree with the two that
// VisibleRange reads. The repaint is needed for the numbers of drawForeground, whose places depend
// on the range.
void TSlideOrderChartView::SetRange(const QRectF& values)
{
    AxisBottom->setRange(values.left(), values.right());
    AxisTop->setRange(values.left(), values.right());
    AxisLeft->setRange(values.top(), values.bottom());
    AxisRight->setRange(values.top(), values.bottom());
    viewport()->update();
}

void TSlideOrderChartView::ZoomTo(const QRectF& values)
{
    from_ = VisibleRange();
    // Pixels grow downwards and values upwards, so a drag from value 8 down to -2 arrives with a
    // negative height; normalized makes it run from -2 to 8 as SetRange expects.
    to_ = values.normalized();
    step_ = 0;
    // Read again at each zoom, so that a changed AnimationIntervalMs takes effect.
    animation_.setInterval(AnimationIntervalMs);
    animation_.start();
    // Set at the start of the animation, so the numbers already show while it runs. A further zoom
    // inside a zoom sends no second signal.
    if (!zoomed_) {
        zoomed_ = true;
        Q_EMIT ChartZoomed();
    }
}

// Moves each edge in a straight line from from_ to to_. At step 3 of 10, t is 0.3 and a left edge
// going from 0 to 50 stands at 15; the last step has t = 1 and lands on the target.
void TSlideOrderChartView::AnimationStep()
{
    ++step_;
    const double t = double(step_) / AnimationSteps;
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    SetRange(QRectF(QPointF(mix(from_.left(), to_.left()), mix(from_.top(), to_.top())),
                    QPointF(mix(from_.right(), to_.right()), mix(from_.bottom(), to_.bottom()))));
    if (step_ >= AnimationSteps)
        animation_.stop();
}

void TSlideOrderChartView::UndoZoom()
{
    animation_.stop();
    // Done even when not zoomed, because a right drag can have moved the full chart without
    // setting zoomed_.
    SetRange(full_);
    if (zoomed_) {
        zoomed_ = false;
        Q_EMIT ChartZoomUndone();
    }
}

void TSlideOrderChartView::ScrollBy(double dx, double dy)
{
    SetRange(VisibleRange().translated(dx, dy));
}

// Takes viewport pixels. The result follows the present axis ranges, so the same pixel gives
// another value after a scroll.
QPointF TSlideOrderChartView::ValueAt(const QPoint& pixel) const
{
    return chart()->mapToValue(mapToScene(pixel), Series);
}

void TSlideOrderChartView::mousePressEvent(QMouseEvent* event)
{
    // One drag at a time: a second button pressed meanwhile is ignored, so the start point and the
    // button of the running drag stay valid.
    if (dragButton_ != Qt::NoButton || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) {
        event->ignore();
        return;
    }
    dragButton_ = event->button();
    pressed_ = last_ = event->position().toPoint();
    if (dragButton_ == Qt::LeftButton) {
        if (!band_)
            band_ = new QRubberBand(QRubberBand::Rectangle, viewport());
        band_->setGeometry(QRect(pressed_, QSize()));
        band_->show();
    }
    event->accept();
}

void TSlideOrderChartView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (dragButton_ == Qt::LeftButton && band_) {
        band_->setGeometry(QRect(pressed_, at).normalized());
    } else if (dragButton_ == Qt::RightButton) {
        // Both points are mapped before the range moves. A pointer going from value 12 to 15 gives
        // -3, and a range of 0 to 50 becomes -3 to 47: the bars follow the pointer.
        const QPointF a = ValueAt(last_), b = ValueAt(at);
        ScrollBy(a.x() - b.x(), a.y() - b.y());
        last_ = at;
    }
    event->accept();
}

void TSlideOrderChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != dragButton_) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    dragButton_ = Qt::NoButton;
    if (event->button() == Qt::RightButton) {
        const QPointF a = ValueAt(last_), b = ValueAt(at);
        ScrollBy(a.x() - b.x(), a.y() - b.y());
    } else {
        if (band_)
            band_->hide();
        const QPoint d = at - pressed_;
        // Both directions must agree and reach MinDrag. A drag of 30 by 2 pixels, or one to the
        // right and upwards, changes nothing.
        if (d.x() >= MinDrag && d.y() >= MinDrag)
            ZoomTo(QRectF(ValueAt(pressed_), ValueAt(at)));
        else if (d.x() <= -MinDrag && d.y() <= -MinDrag)
            UndoZoom();
    }
    event->accept();
}

void TSlideOrderChartView::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    if (!MarksVisible())
        return;
    const QRectF plot = chart()->plotArea();
    const QRectF range = VisibleRange();
    painter->save();
    painter->setClipRect(plot);
    painter->setPen(Qt::black);
    const QFontMetrics metrics(painter->font());
    for (size_t i = 0; i < gaps_.size(); ++i) {
        const int x = int(i) + 1;
        if (x < range.left() || x > range.right())
            continue;
        // For a negative gap the number stands at the zero line, above the bar's upper end, and
        // not at its lower end.
        const QPointF top = chart()->mapToPosition(QPointF(x, std::max(gaps_[i], 0)), Series);
        const QString text = QString::number(x);
        const int width = metrics.horizontalAdvance(text);
        painter->drawText(QPointF(top.x() - width / 2.0, top.y() - metrics.descent() - 2), text);
    }
    painter->restore();
}

TFormSlideOrder::TFormSlideOrder(TCarvelin& window, TShowTables& tables)
    : TRecordDialog(window, "FormSlideOrder", SlideOrderCaption()), Tables(tables)
{
    ChartSlideOrder = new TSlideOrderChartView(this);
    PanelHint = new QWidget(this);
    PanelHint->setObjectName(QStringLiteral("PanelHint"));
    LabelHint = new QLabel(PanelHint);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    LabelHint->setAutoFillBackground(true);
    QPalette palette = LabelHint->palette();
    palette.setColor(QPalette::Window, QColor(Qt::yellow));
    palette.setColor(QPalette::WindowText, QColor(Qt::black));
    LabelHint->setPalette(palette);
    LabelHint->setMargin(4);
    // A screen narrower than the hint at a large font (1280 at 16) wraps it rather than the
    // window running over the screen's edge.
    LabelHint->setWordWrap(true);
    auto* hintLayout = new QHBoxLayout(PanelHint);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->addWidget(LabelHint, 1);

    ButtonOK = NewButton("ButtonOK", QStringLiteral("O&K"));
    ButtonOK->setDefault(true);
    ButtonOK->setAutoDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(PanelHint, 1);
    bottom->addWidget(ButtonOK, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ChartSlideOrder, 1);
    layout->addLayout(bottom);
    resize(837, 686);
    AdjustFormToScreen(this);
}

void TFormSlideOrder::FormShow()
{
    const Vector<int> gaps = Tables.GetSlideOrderGaps();
    std::vector<int> values;
    // Copies into a vector counted from 0, so that step 1 becomes values[0] as SetGaps expects.
    // The count is tested so that an empty result is not indexed.
    for (int i = gaps.Low(); gaps.Count() > 0 && i <= gaps.High(); ++i)
        values.push_back(gaps[i]);
    ChartSlideOrder->SetGaps(values);
    LabelHint->setText(SlideOrderHint());
    // Its designed size, scaled for the screen, may exceed a laptop's work area: it then takes
    // the work area and stays whole on it.
    if (Carvelin)
        if (const QRect area = Carvelin->GetWorkArea(); !area.isEmpty()) {
            // resize sets the size without the frame, so the frame is taken off the area first: an
            // area 680 high with a 39 high frame leaves at most 641.
            const QSize frame = WindowFrame(this).size() - size();
            resize(std::min(width(), area.width() - frame.width()), std::min(height(), area.height() - frame.height()));
        }
    // Comes after the resize, since the centred position depends on the final size.
    CentreOnScreen(this);
    ButtonOK->setFocus();
}
