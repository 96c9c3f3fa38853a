// The pictures of the remote-control window: the hand-held remote control ("VRC/RemoteControl/",
// the background and each key's pressed, released, highlighted and disabled image, drawn at the
// keys' places of the 150 x 360 reference picture), the three transfer pictures ("VRC/Images/")
// and the button glyphs ("VRC/BitBtns/").

#include "app/ui/ProgramBitmaps.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Paints the remote-control window's pictures with QPainter and saves them as numbered BMP files.
// WriteRemoteControlBitmaps walks the Keys table, has DrawKey paint an image per look and passes
// it to WriteIfMissing, which leaves existing files alone. The background holds the housing and
// the DeadKeys, but not the keys of Keys, whose images are separate. Both ways of drawing a key
// end in DrawKeyFace. BodyColour ties them together: it fills the corners of the key images and
// the plate behind them, so both must use the same value.
const QColor BodyColour(0x3a, 0x3d, 0x42);

// The keys at their reference places (centre a, b and diameter c) with their caption.
struct TKey {
    int number, a, b, c;
    const char* name;     // file name part
    const char* caption;
    // Written without an alpha byte; the QColor constructor for a QRgb ignores alpha, so the
    // colour is still opaque.
    QRgb colour;
    // Only a key with this flag gets a Highlighted file, and so takes four file numbers instead of
    // three.
    bool highlight;
};
// The row order decides the file numbers: Next takes 001 to 004, Prior 005 to 007, and Memo ends
// at 022. A row inserted in between shifts the numbers of all rows after it.
const TKey Keys[] = {
    {9, 118, 86, 33, "Next", "next", 0x2e7d32, true},
    {10, 120, 129, 20, "Prior", "prior", 0x546e7a, false},
    {1, 37, 42, 25, "StopGo", "stop\ngo", 0xc62828, false},
    {8, 41, 326, 25, "End", "end", 0x6d4c41, false},
    {2, 57, 99, 25, "FocusForward", "\u25B2", 0x1565c0, false},
    {3, 38, 128, 25, "FocusBackward", "\u25BC", 0x1565c0, false},
    {11, 119, 172, 24, "Memo", "memo", 0x546e7a, false},
};
// The keys without a function: part of the background.
const TKey DeadKeys[] = {
    {4, 38, 209, 34, "", "", 0x5f6368, false}, {5, 60, 175, 25, "", "", 0x5f6368, false},
    {6, 77, 148, 20, "", "", 0x5f6368, false}, {7, 38, 285, 25, "", "", 0x5f6368, false},
};

enum class TKeyLook { Pressed, Released, Highlighted, Disabled };

// Paints one round key into the given circle, for live and dead keys alike. The look first picks
// face and text colour, then the disc is shaded and the caption set on top. Pen, brush, font and
// antialiasing stay changed on the painter afterwards.
void DrawKeyFace(QPainter& painter, QRectF circle, QColor plate, const QString& caption, TKeyLook look)
{
    QColor face = plate;
    QColor text = Qt::white;
    switch (look) {
    case TKeyLook::Pressed: face = plate.darker(160); break;
    case TKeyLook::Highlighted: face = QColor(0xff, 0xd5, 0x4f); text = Qt::black; break;
    case TKeyLook::Disabled: face = QColor(0x75, 0x75, 0x75); text = QColor(0xb0, 0xb0, 0xb0); break;
    case TKeyLook::Released: break;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(look == TKeyLook::Pressed ? Qt::black : QColor(0x20, 0x20, 0x20), 1));
    // The light spot sits a fifth of the width up and left of the centre, which makes the disc
    // look domed. A pressed key gets a weaker spot (105 against 130) and so looks flatter.
    QRadialGradient shade(circle.center() - QPointF(circle.width() / 5, circle.height() / 5), circle.width() * 0.7);
    shade.setColorAt(0, face.lighter(look == TKeyLook::Pressed ? 105 : 130));
    shade.setColorAt(1, face);
    painter.setBrush(shade);
    // The half-pixel shift down and right makes the key seem to give way when pressed.
    painter.drawEllipse(look == TKeyLook::Pressed ? circle.translated(0.5, 0.5) : circle);
    if (caption.isEmpty())
        return;
    QFont font(QStringLiteral("DejaVu Sans"));
    // Two-line captions get a smaller share of the height so that both lines fit. Next has a
    // circle of 34, and 34 / 2.8 gives 12 pixels; "stop\ngo" has one of 26, and 26 / 3.4 gives 7.
    font.setPixelSize(std::max(6, int(circle.height() / (caption.contains(u'\n') ? 3.4 : 2.8))));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(circle, Qt::AlignCenter, caption);
}

QImage DrawKey(const TKey& key, TKeyLook look)
{
    // One pixel more than the diameter on either side. With the circle inset by 0.5, the outline
    // of width 1 just fits: Next, with diameter 33, gives a 35 x 35 image.
    const int size = key.c + 2;
    QImage image(size, size, QImage::Format_RGB888);
    // The format has no alpha channel, so the corners outside the disc must already show the
    // colour of the background's plate.
    image.fill(BodyColour);
    QPainter painter(&image);
    DrawKeyFace(painter, QRectF(0.5, 0.5, size - 1.0, size - 1.0), QColor(key.colour),
                QString::fromUtf8(key.caption), look);
    return image;
}

QImage DrawRemoteControlBackground()
{
    QImage image(150, 360, QImage::Format_RGB888);
    image.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 0, 150, 0);
    body.setColorAt(0, BodyColour.lighter(120));
    body.setColorAt(0.5, BodyColour);
    body.setColorAt(1, BodyColour.darker(130));
    painter.setPen(QPen(QColor(0x1c, 0x1e, 0x21), 2));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(3, 3, 144, 354), 22, 22);
    // The keys lie in a flat plate of the body colour, so that their images fit seamlessly.
    painter.setPen(Qt::NoPen);
    // A flat colour, not the housing's gradient: a key image with its plain corners would
    // otherwise show as a square.
    painter.setBrush(BodyColour);
    painter.drawRoundedRect(QRectF(12, 18, 126, 330), 16, 16);
    // The table gives centres, QRectF wants the top left corner: key 4 at (38, 209) with diameter
    // 34 starts at (21, 192).
    for (const TKey& key : DeadKeys)
        DrawKeyFace(painter, QRectF(key.a - key.c / 2.0, key.b - key.c / 2.0, key.c, key.c),
                    QColor(key.colour), QString(), TKeyLook::Released);
    // the infrared window and the maker's line
    painter.setBrush(QColor(0x7f, 0x1d, 0x1d));
    // The thin dark pen left behind by DrawKeyFace outlines this window.
    painter.drawRoundedRect(QRectF(55, 8, 40, 7), 3, 3);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xd0, 0xd0, 0xd0));
    painter.drawText(QRectF(60, 300, 80, 20), Qt::AlignCenter, QStringLiteral("twin"));
    return image;
}

// A transfer picture: the timeline, the projector or the memory module, on white.
QImage DrawTransferPicture(int which)
{
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    if (which == 0) {  // a strip of slides along a time axis
        for (int i = 0; i < 4; ++i) {
            painter.setBrush(QColor::fromHsv(40 + 60 * i, 120, 230));
            // Slides start at x = 4, 18.5, 33 and 47.5; the last ends at 59.5, just inside the
            // axis that runs to 60.
            painter.drawRect(QRectF(4 + 14.5 * i, 10, 12, 18));
        }
        painter.drawLine(QPointF(4, 36), QPointF(60, 36));
        for (int x = 4; x <= 60; x += 8)
            painter.drawLine(QPointF(x, 33), QPointF(x, 39));
    } else if (which == 1) {  // the twin projector with its two lenses
        painter.setBrush(QColor(0x60, 0x64, 0x6b));
        painter.drawRoundedRect(QRectF(6, 12, 44, 26), 4, 4);
        painter.setBrush(QColor(0x1e, 0x88, 0xe5));
        // The lenses are drawn after the housing, which ends at x = 50, so they overlap its front
        // edge by two pixels.
        painter.drawEllipse(QRectF(48, 14, 10, 10));
        painter.drawEllipse(QRectF(48, 26, 10, 10));
    } else {  // the memory module
        painter.setBrush(QColor(0x2e, 0x7d, 0x32));
        painter.drawRect(QRectF(10, 10, 44, 26));
        painter.setBrush(QColor(0xff, 0xc1, 0x07));
        for (int i = 0; i < 6; ++i)
            painter.drawRect(QRectF(13 + 7 * i, 36, 4, 6));
        painter.setBrush(Qt::black);
        painter.drawRect(QRectF(22, 16, 20, 14));
    }
    return image;
}

// Button glyphs: arrows left and right, the restart arrow.
QImage DrawGlyph(int which)
{
    QImage image(20, 20, QImage::Format_RGB888);
    image.fill(QColor(255, 0, 255));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x15, 0x65, 0xc0));
    QPainterPath path;
    if (which == 2) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 2.5));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc runs from 60 to 340 degrees and leaves a gap at the right; the arrowhead below
        // covers its start near (13, 5).
        painter.drawArc(QRectF(4, 4, 12, 12), 60 * 16, 280 * 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x2e, 0x7d, 0x32));
        path.addPolygon(QPolygonF{QPointF(11, 1), QPointF(17, 5), QPointF(11, 9)});
    } else {
        const bool right = which == 1;
        // Mirrors the right arrow about x = 10 for the left one: the tip at 18 moves to 2, the
        // tail at 2 to 18.
        const auto x = [right](double v) { return right ? v : 20 - v; };
        path.addPolygon(QPolygonF{QPointF(x(2), 8), QPointF(x(11), 8), QPointF(x(11), 3), QPointF(x(18), 10),
                                  QPointF(x(11), 17), QPointF(x(11), 12), QPointF(x(2), 12)});
    }
    painter.drawPath(path);
    // Painting has to be finished before the pixel is set directly on the image.
    painter.end();
    // Keeps the corner pixel at exactly the ground colour, whatever was drawn.
    image.setPixelColor(0, 0, QColor(255, 0, 255));
    return image;
}

// An existing file counts as success and its content is not compared, so a changed drawing appears
// only once the old file is gone. If the folder cannot be made, no save is tried.
bool WriteIfMissing(const QString& path, const QImage& image)
{
    if (QFileInfo::exists(path))
        return true;
    return QDir().mkpath(QFileInfo(path).path()) && image.save(path, "BMP");
}

} // namespace

bool WriteRemoteControlBitmaps(const QString& bitmapsDir)
{
    const QString folder = bitmapsDir + QStringLiteral("VRC/RemoteControl/");
    // Failures are gathered with &=, which does not short-circuit: after one failed file the
    // remaining ones are still tried.
    bool ok = WriteIfMissing(folder + QStringLiteral("000_VRC.bmp"), DrawRemoteControlBackground());
    int index = 1;
    for (const TKey& key : Keys) {
        // Each call uses up a number, even if the file already exists, so call it exactly once per
        // picture and in this order. A key without a highlight leaves no gap.
        const auto name = [&](const char* look) -> QString {
            return folder + QStringLiteral("%1_VRC-%2-%3.bmp")
                                .arg(index++, 3, 10, QLatin1Char('0'))
                                .arg(QLatin1String(key.name), QLatin1String(look));
        };
        ok &= WriteIfMissing(name("Pressed"), DrawKey(key, TKeyLook::Pressed));
        ok &= WriteIfMissing(name("Released"), DrawKey(key, TKeyLook::Released));
        if (key.highlight)
            ok &= WriteIfMissing(name("Highlighted"), DrawKey(key, TKeyLook::Highlighted));
        ok &= WriteIfMissing(name("Disabled"), DrawKey(key, TKeyLook::Disabled));
    }
    const QString images = bitmapsDir + QStringLiteral("VRC/Images/");
    ok &= WriteIfMissing(images + QStringLiteral("000_Timeline.bmp"), DrawTransferPicture(0));
    ok &= WriteIfMissing(images + QStringLiteral("001_Projector.bmp"), DrawTransferPicture(1));
    ok &= WriteIfMissing(images + QStringLiteral("002_Module.bmp"), DrawTransferPicture(2));
    const QString glyphs = bitmapsDir + QStringLiteral("VRC/BitBtns/");
    ok &= WriteIfMissing(glyphs + QStringLiteral("000_ArrowLeft.bmp"), DrawGlyph(0));
    ok &= WriteIfMissing(glyphs + QStringLiteral("001_ArrowRight.bmp"), DrawGlyph(1));
    ok &= WriteIfMissing(glyphs + QStringLiteral("002_Restart.bmp"), DrawGlyph(2));
    return ok;
}
