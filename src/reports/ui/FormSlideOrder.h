#pragma once
// TFormSlideOrder: the slide-order chart, "Abweichungen von der "natürlichen" Dia-Reihenfolge".
// One bar per program step, as high as the slots skipped since the slide before (negative for a
// jump back), coloured by the size of the jump (reports/SlideOrderChart.h). The chart is
// TSlideOrderChartView: a stacked bar series with one bar set per colour class and four fixed
// axes. A left drag from top left to bottom right zooms in (in 10 animated steps), the reverse
// drag undoes zoom and scroll, a right drag scrolls; the program numbers stand above the bars
// only while the chart is zoomed.

#include "editing/ui/RecordDialog.h"

#include <QChartView>
#include <QTimer>
#include <vector>

class QBarSet;
class QLabel;
class QRubberBand;
class QStackedBarSeries;
class QValueAxis;
class TShowTables;

class TSlideOrderChartView : public QChartView {
    Q_OBJECT
public:
    explicit TSlideOrderChartView(QWidget* parent = nullptr);

    // Draws the gaps of steps 1.. (gaps[0] is step 1) with their fixed ranges; the zoom is
    // undone.
    void SetGaps(const std::vector<int>& gaps);

    QStackedBarSeries* Series;
    QBarSet* ClassSets[5];
    QValueAxis *AxisBottom, *AxisTop, *AxisLeft, *AxisRight;

    // The visible ranges (the bottom and left axes'; top and right follow them).
    QRectF VisibleRange() const;
    // The ranges SetGaps gave.
    QRectF FullRange() const { return full_; }
    bool Zoomed() const { return zoomed_; }
    // The program numbers above the bars are shown (only while zoomed).
    bool MarksVisible() const { return zoomed_; }
    bool Animating() const { return animation_.isActive(); }

    // The chart's zoom to the rectangle of values (animated), and its undoing (zoom and scroll).
    void ZoomTo(const QRectF& values);
    void UndoZoom();
    // Moves the visible ranges by a distance in values.
    void ScrollBy(double dx, double dy);

    // Steps of the zoom animation and their interval in milliseconds.
    static constexpr int AnimationSteps = 10;
    int AnimationIntervalMs = 20;

Q_SIGNALS:
    void ChartZoomed();
    void ChartZoomUndone();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    void SetRange(const QRectF& values);
    // The gaps' axis title on one line where the plot is high enough for it, else broken at the
    // blank nearest its middle: the chart would cut it with "…" (and leave its labels too little
    // room).
    void FitGapsAxisTitle();
    void AnimationStep();
    QPointF ValueAt(const QPoint& pixel) const;

    std::vector<int> gaps_;
    QRectF full_;
    bool zoomed_ = false;
    QTimer animation_;
    QRectF from_, to_;
    int step_ = 0;
    QRubberBand* band_ = nullptr;
    Qt::MouseButton dragButton_ = Qt::NoButton;
    QPoint pressed_, last_;
};

class TFormSlideOrder : public TRecordDialog {
    Q_OBJECT
public:
    TFormSlideOrder(TCarvelin& window, TShowTables& tables);

    TShowTables& Tables;
    TSlideOrderChartView* ChartSlideOrder;
    QWidget* PanelHint;
    QLabel* LabelHint;
    QPushButton* ButtonOK;

protected:
    // The gaps of the current timeline, the ranges and the hint; the zoom undone.
    void FormShow() override;
};
