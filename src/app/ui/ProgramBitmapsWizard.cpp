// The slide show wizard's pictures: a plate with a glyph per tab, and per page a small scene
// on a light card (a signpost, sliders, a slide tray, a tray being filled, a checked timeline,
// a projector throwing its beam on a screen).

#include "app/ui/ProgramBitmaps.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QRgb PageColours[6] = {0x1565c0, 0xef6c00, 0x2e7d32, 0x2e7d32, 0x00838f, 0xc62828};

// A slide tray seen from above at (x, y): its frame and `slots` slot lines, the first `filled`
// of them holding a slide.
void DrawTray(QPainter& p, QRectF r, int slots, int filled)
{
    p.setPen(QPen(QColor(0x37, 0x47, 0x4f), 2));
    p.setBrush(QColor(0xcf, 0xd8, 0xdc));
    p.drawRoundedRect(r, 3, 3);
    const qreal step = (r.width() - 8) / slots;
    for (int i = 0; i < slots; ++i) {
        const QRectF slot(r.left() + 4 + i * step, r.top() + 4, step - 2, r.height() - 8);
        p.setPen(Qt::NoPen);
        p.setBrush(i < filled ? QColor(0xff, 0xf8, 0xe1) : QColor(0x90, 0xa4, 0xae));
        p.drawRect(slot);
    }
}

} // namespace

QImage DrawWizardTabImage(int page)
{
    static const char* const glyphs[6] = {"?", "V", "M", "M+", "\u2713", "\u25B6"};
    const int size = 24;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintGlyphPlate(painter, size, QColor(PageColours[page % 6]), QString::fromUtf8(glyphs[page % 6]), 14);
    return image;
}

QImage DrawWizardPagePicture(int page)
{
    const int size = 96;
    QImage image(size, size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient card(0, 0, 0, size);
    card.setColorAt(0, QColor(0xf5, 0xf9, 0xff));
    card.setColorAt(1, QColor(0xdc, 0xe6, 0xf2));
    p.fillRect(image.rect(), card);
    p.setPen(QPen(QColor(PageColours[page % 6]), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), 8, 8);
    const QColor ink(0x37, 0x47, 0x4f);
    switch (page) {
    case 0: { // a signpost with three arms: three ways to go
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x79, 0x55, 0x48));
        p.drawRect(QRectF(45, 18, 6, 66));
        const QRgb arms[3] = {0x2e7d32, 0xef6c00, 0x1565c0};
        for (int i = 0; i < 3; ++i) {
            const qreal y = 20 + i * 18;
            const bool right = i != 1;
            QPainterPath arm;
            if (right) {
                arm.addPolygon(QPolygonF({{51, y}, {80, y}, {88, y + 6}, {80, y + 12}, {51, y + 12}}));
            } else {
                arm.addPolygon(QPolygonF({{45, y}, {16, y}, {8, y + 6}, {16, y + 12}, {45, y + 12}}));
            }
            p.setBrush(QColor(arms[i]));
            p.drawPath(arm);
        }
        break;
    }
    case 1: { // three sliders
        for (int i = 0; i < 3; ++i) {
            const qreal y = 26 + i * 22;
            p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(16, y), QPointF(80, y));
            p.setPen(QPen(ink, 2));
            p.setBrush(QColor(0xef, 0x6c, 0x00));
            p.drawEllipse(QPointF(28 + i * 20, y), 7, 7);
        }
        break;
    }
    case 2: // two trays
        DrawTray(p, QRectF(12, 22, 72, 22), 10, 10);
        DrawTray(p, QRectF(12, 54, 72, 22), 10, 10);
        break;
    case 3: { // a tray being filled, a slide dropping in
        DrawTray(p, QRectF(12, 56, 72, 24), 10, 6);
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(0xff, 0xf8, 0xe1));
        p.drawRect(QRectF(50, 14, 22, 22));
        p.setBrush(QColor(0x90, 0xca, 0xf9));
        p.drawRect(QRectF(54, 18, 14, 14));
        p.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(61, 40), QPointF(61, 50));
        p.drawLine(QPointF(56, 45), QPointF(61, 50));
        p.drawLine(QPointF(66, 45), QPointF(61, 50));
        break;
    }
    case 4: { // light curves on a time line, checked
        p.setPen(QPen(ink, 2));
        p.drawLine(QPointF(10, 66), QPointF(86, 66));
        const QRgb curves[2] = {0x0000ff, 0x008000};
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(QColor(curves[i % 2]), 2.5));
            const qreal x = 12 + i * 22;
            p.drawPolyline(QPolygonF({{x, 66}, {x + 10, 30}, {x + 22, 30}, {x + 32, 66}}));
        }
        p.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{50, 78}, {60, 88}, {84, 62}}));
        break;
    }
    default: { // a projector and its beam on a screen
        p.setPen(Qt::NoPen);
        QPainterPath beam;
        beam.addPolygon(QPolygonF({{34, 58}, {82, 18}, {82, 62}}));
        p.setBrush(QColor(255, 236, 179, 200));
        p.drawPath(beam);
        p.setBrush(QColor(0xfa, 0xfa, 0xfa));
        p.setPen(QPen(ink, 1.5));
        p.drawRect(QRectF(80, 14, 6, 52));
        p.setBrush(QColor(0x54, 0x6e, 0x7a));
        p.drawRoundedRect(QRectF(8, 50, 32, 22), 4, 4);
        p.setBrush(QColor(0xff, 0xe0, 0x82));
        p.drawEllipse(QPointF(38, 61), 5, 5);
        p.setBrush(ink);
        p.drawRect(QRectF(12, 72, 4, 8));
        p.drawRect(QRectF(32, 72, 4, 8));
        break;
    }
    }
    p.end();
    return image;
}
