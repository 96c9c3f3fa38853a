#include "editing/MagazineChangeClips.h"

#include "app/GifWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace {

const QColor Face(0xd4, 0xd0, 0xc8);         // the dialog's face colour
const QColor Body(0x3a, 0x3a, 0x3a);         // projector
const QColor Lens(0x9c, 0xb4, 0xc8);
const QColor Tray(0x4f, 0x6d, 0x8f);         // magazine
const QColor TraySlots(0x8f, 0xa9, 0xc4);
const QColor Arrow(0xc6, 0x28, 0x28);

constexpr int TrayTop = 40, TrayHeight = 20, TrayWidth = 64;

void DrawTray(QPainter& p, int left)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Tray);
    p.drawRect(left, TrayTop, TrayWidth, TrayHeight);
    // The slide slots across the magazine.
    p.setBrush(TraySlots);
    for (int x = left + 3; x < left + TrayWidth - 2; x += 4)
        p.drawRect(x, TrayTop + 3, 1, TrayHeight - 6);
}

void DrawProjector(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Body);
    p.drawRect(58, 12, 46, 54);
    p.setBrush(Lens);
    p.drawRect(72, 4, 18, 10);
    // The magazine track below the body.
    p.setBrush(Body);
    p.drawRect(0, TrayTop + TrayHeight + 2, 161, 3);
}

void DrawArrow(QPainter& p, int x, int direction)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Arrow);
    const int y = 24;
    p.drawRect(direction > 0 ? x - 14 : x, y - 2, 14, 5);
    const QPoint head[3] = {QPoint(x + direction * 6, y), QPoint(x, y - 6), QPoint(x, y + 6)};
    p.drawPolygon(head, 3);
}

// Eased progress 0..1 over the frames, still at the end.
double Progress(int frame)
{
    const double t = std::min(1.0, frame / double(MagazineClipFrameCount - 6));
    return 0.5 - 0.5 * std::cos(t * M_PI);
}

QImage Frame(bool add, int frame)
{
    QImage image(MagazineClipSize(), QImage::Format_RGB32);
    image.fill(Face);
    QPainter p(&image);
    // No smoothing: the clip keeps a handful of colours, which the GIF holds exactly.
    p.setRenderHint(QPainter::Antialiasing, false);
    const double t = Progress(frame);
    // The magazine in the projector stands still; the new one comes from the right up to it,
    // the old one goes away to the left.
    const int current = 18;
    const int from = add ? 161 : current - TrayWidth;
    const int to = add ? current + TrayWidth : -TrayWidth - 4;
    DrawTray(p, current);
    DrawProjector(p);
    DrawTray(p, int(std::lround(from + (to - from) * t)));
    if (t < 1.0)
        DrawArrow(p, add ? 150 : 10, -1);
    return image;
}

bool WriteIfMissing(const QString& fileName, bool add)
{
    if (QFileInfo::exists(fileName))
        return true;
    if (!QDir().mkpath(QFileInfo(fileName).path()))
        return false;
    return WriteAnimatedGif(fileName, DrawMagazineClip(add), MagazineClipFrameMs);
}

} // namespace

QSize MagazineClipSize() { return QSize(161, 79); }

std::vector<QImage> DrawMagazineClip(bool add)
{
    std::vector<QImage> frames;
    for (int i = 0; i < MagazineClipFrameCount; ++i)
        frames.push_back(Frame(add, i));
    return frames;
}

bool WriteMagazineChangeClips(const QString& bitmapsDir)
{
    const QString folder = bitmapsDir + QStringLiteral("VRC/AVI/");
    bool ok = WriteIfMissing(folder + QStringLiteral("AddMagazine.gif"), true);
    ok &= WriteIfMissing(folder + QStringLiteral("RemoveMagazine.gif"), false);
    return ok;
}
