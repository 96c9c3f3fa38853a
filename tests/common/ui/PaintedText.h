#pragma once
// Test support: the text a widget paints, as its painter draws it. Each piece of text comes with
// the extent of its line (its position, its width, ascent to descent) and the clip it was drawn
// in, both in the widget's coordinates, so a test sees what the user sees of a text: which words
// are painted, and whether a line stands beyond the area that shows it (cut or hidden).

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QWidget>
#include <vector>

struct TPaintedText {
    QString Text;
    QRectF Extent;
    QRectF Clip;  // empty when the painter did not clip
};

namespace painted_text_detail {

// A paint engine that keeps the text items and draws nothing else.
class TRecordingEngine : public QPaintEngine {
public:
    TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        const QPainter* p = painter();
        const QTransform t = p->transform();
        Texts.push_back({item.text(),
                         t.mapRect(QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent())),
                         p->hasClipping() ? t.mapRect(p->clipBoundingRect()) : QRectF()});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<TPaintedText> Texts;
};

class TRecordingDevice : public QPaintDevice {
public:
    explicit TRecordingDevice(const QWidget* widget) : widget_(widget) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    std::vector<TPaintedText> Texts() const { return engine_.Texts; }

protected:
    // The widget's own size and resolution, so that fonts measure as on its screen.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return widget_->width();
        case PdmHeight: return widget_->height();
        case PdmWidthMM: return widget_->widthMM();
        case PdmHeightMM: return widget_->heightMM();
        case PdmNumColors: return widget_->colorCount();
        case PdmDepth: return widget_->depth();
        case PdmDpiX: return widget_->logicalDpiX();
        case PdmDpiY: return widget_->logicalDpiY();
        case PdmPhysicalDpiX: return widget_->physicalDpiX();
        case PdmPhysicalDpiY: return widget_->physicalDpiY();
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QWidget* widget_;
    mutable TRecordingEngine engine_;
};

} // namespace painted_text_detail

// The text pieces the widget paints, in the order painted.
inline std::vector<TPaintedText> PaintedTexts(QWidget* widget)
{
    painted_text_detail::TRecordingDevice device(widget);
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    return device.Texts();
}
