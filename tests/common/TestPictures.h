#pragma once
// Test support: drawn pictures for slots. ScenePicture is a landscape, portrait or square scene
// (sky, sun, hills) that varies with the seed; JpegBytes encodes a picture or a plain colour as a
// stored slot picture is kept.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

inline QImage ScenePicture(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor::fromHsv((200 + seed * 25) % 360, 160, 230));
    sky.setColorAt(1, QColor::fromHsv((30 + seed * 40) % 360, 90, 250));
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(255, 220, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * (0.2 + 0.15 * seed), h * 0.25), w * 0.08, w * 0.08);
    for (int k = 0; k < 3; ++k) {
        QPainterPath hill;
        hill.moveTo(0, h);
        hill.lineTo(0, h * (0.65 + 0.1 * k));
        hill.quadTo(w * (0.3 + 0.2 * k), h * (0.35 + 0.12 * k + 0.05 * seed), w, h * (0.6 + 0.08 * k));
        hill.lineTo(w, h);
        p.setBrush(QColor::fromHsv((100 + 20 * k + 15 * seed) % 360, 150, 160 - 35 * k));
        p.drawPath(hill);
    }
    return image;
}

inline QByteArray JpegBytes(const QImage& image, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

inline QByteArray JpegBytes(int w, int h, Qt::GlobalColor colour)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return JpegBytes(image);
}
