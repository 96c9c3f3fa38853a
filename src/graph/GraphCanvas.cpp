/*
 * Builds fills, lines, polygons, pictures and texts on the virtual Paint alone: each helper passes
 * a bounding area and a callback, which runs once per stored piece and draws the whole shape in
 * picture coordinates, cut to that piece. Marks take another path: ToggleMark and ClearMarks
 * change only a list and report the area touched, and Shown lays the list over a fresh copy
 * through DrawMarksOver. The stored pixels therefore never need restoring when a mark goes.
 */
#include "graph/GraphCanvas.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// The byte order turns round on the way: 0x0000FF, red in the program's values, becomes the Qt
// colour 0xFFFF0000.
QColor Colour(std::uint32_t value) { return QColor::fromRgb(RgbOfColorValue(value)); }

// The pixels a pen of width w can touch around the points.
QRect PenBounds(const QPolygon& points, int width)
{
    // The full width on each side, more than the half a straight line needs; a width of 0 still
    // reaches one pixel, as Qt draws such a pen one pixel wide.
    const int reach = std::max(width, 1);
    return points.boundingRect().adjusted(-reach, -reach, reach, reach);
}

} // namespace

QPainter& TGraphCanvas::TPiece::Painter()
{
    if (!painter_) {
        painter_.emplace(&Image);
        // The shift must come before the clip: setClipRect takes logical coordinates, and Area is
        // in picture coordinates.
        painter_->translate(-Origin);
        painter_->setClipRect(Area);
    }
    return *painter_;
}

// Written row by row: fills are most of what the graph draws.
void TGraphCanvas::FillRect(const QRect& rect, std::uint32_t colour)
{
    const QRgb c = RgbOfColorValue(colour);
    Paint(rect, [&](TPiece& piece) {
        const QRect& a = piece.Area;
        for (int y = a.top(); y <= a.bottom(); ++y) {
            // With a piece starting at column 1024, picture column 1030 is written at column 6 of
            // its image.
            QRgb* line = reinterpret_cast<QRgb*>(piece.Image.scanLine(y - piece.Origin.y())) +
                         (a.left() - piece.Origin.x());
            std::fill(line, line + a.width(), c);
        }
    });
}

void TGraphCanvas::FillPattern(const QRect& rect, std::uint32_t colour, Qt::BrushStyle pattern)
{
    if (pattern == Qt::VerPattern) {
        // Vertical hatching, a line on every eighth column of the picture: written directly, as
        // the audio bands hatch long stretches.
        const QRgb c = RgbOfColorValue(colour);
        Paint(rect, [&](TPiece& piece) {
            const QRect& a = piece.Area;
            for (int y = a.top(); y <= a.bottom(); ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(piece.Image.scanLine(y - piece.Origin.y()));
                // Rounds up to the next multiple of 8 in picture columns, so the hatch runs on
                // evenly from piece to piece: a left edge of 1030 starts at 1032.
                for (int x = (a.left() + 7) & ~7; x <= a.right(); x += 8)
                    line[x - piece.Origin.x()] = c;
            }
        });
        return;
    }
    const QBrush brush(Colour(colour), pattern);
    Paint(rect, [&](TPiece& piece) {
        // The pattern's phase follows the picture, not the piece, so pieces join seamlessly.
        QPainter& painter = piece.Painter();
        painter.setBrushOrigin(0, 0);
        painter.fillRect(piece.Area, brush);
    });
}

void TGraphCanvas::DrawPolyline(const QPolygon& points, std::uint32_t colour, int width)
{
    if (points.isEmpty())
        return;
    const QPen pen(Colour(colour), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // Every piece gets the complete line and its clip drops the rest; splitting the points at
    // piece edges would put caps and lose joins there.
    Paint(PenBounds(points, width), [&](TPiece& piece) {
        QPainter& painter = piece.Painter();
        painter.setPen(pen);
        painter.drawPolyline(points);
    });
}

void TGraphCanvas::DrawPolygon(const QPolygon& points, std::uint32_t pen, std::uint32_t brush)
{
    if (points.isEmpty())
        return;
    // A pen set from a colour alone is one pixel wide, hence the width of 1 for the bounds.
    Paint(PenBounds(points, 1), [&](TPiece& piece) {
        QPainter& painter = piece.Painter();
        painter.setPen(Colour(pen));
        painter.setBrush(Colour(brush));
        painter.drawPolygon(points);
    });
}

void TGraphCanvas::DrawImage(const QPoint& p, const QImage& picture)
{
    if (picture.isNull())
        return;
    Paint(QRect(p, picture.size()), [&](TPiece& piece) { piece.Painter().drawImage(p, picture); });
}

void TGraphCanvas::DrawImage(const QRect& target, const QImage& picture, const QRect& source)
{
    if (picture.isNull() || target.isEmpty() || source.isEmpty())
        return;
    // The whole target is scaled for each piece and then clipped, so the stretching is the same on
    // both sides of a piece edge.
    Paint(target, [&](TPiece& piece) { piece.Painter().drawImage(target, picture, source); });
}

QRect TGraphCanvas::TextBox(const QPoint& p, const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    return QRect(p, QSize(metrics.horizontalAdvance(text), metrics.height()));
}

QRect TGraphCanvas::DrawText(const QPoint& p, const QString& text, const QFont& font,
                             std::uint32_t colour)
{
    const QRect box = TextBox(p, text, font);
    const QColor c = Colour(colour);
    // Painting only the box cuts off glyph parts that overhang it, so filling the TextBox area
    // later removes the text completely, as EraseLabels does in TGraphDrawing.
    Paint(box, [&](TPiece& piece) {
        QPainter& painter = piece.Painter();
        painter.setFont(font);
        painter.setPen(c);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    });
    return box;
}

// ---- one image in memory ------------------------------------------------------------------------

TImageGraphCanvas::TImageGraphCanvas(const QSize& size, std::uint32_t background)
    : image_(size, QImage::Format_RGB32)
{
    image_.fill(RgbOfColorValue(background));
}

void TImageGraphCanvas::Paint(const QRect& area, const TDraw& draw)
{
    const QRect inside = area & image_.rect();
    if (inside.isEmpty())
        return;
    // The image is the whole picture, so its origin is (0, 0) and draw runs at most once.
    TPiece piece(image_, QPoint(0, 0), inside);
    draw(piece);
}

QRgb TImageGraphCanvas::Pixel(int x, int y) const
{
    return image_.valid(x, y) ? image_.pixel(x, y) : 0;
}

QImage TImageGraphCanvas::Copy(const QRect& area) const
{
    // QImage::copy fills what lies outside with 0: black.
    return image_.copy(area).convertToFormat(QImage::Format_RGB32);
}

void TMarkedGraphCanvas::ToggleMark(const TGraphMark& mark)
{
    // Equality covers all fields, so erasing a mark takes the same points, pen and colours it was
    // shown with. To move a mark, toggle the old one, then the new one.
    const auto shown = std::find(marks_.begin(), marks_.end(), mark);
    if (shown != marks_.end())
        marks_.erase(shown);
    else
        marks_.push_back(mark);
    // Told after the list has changed, so that a listener calling Shown gets the new state.
    TellChanged(mark);
}

void TMarkedGraphCanvas::ClearMarks()
{
    // The list is emptied before the first listener is told: Shown then has no marks left, and a
    // mark toggled from the callback does not disturb this loop. The clear() is needed because a
    // moved-from vector has no guaranteed content.
    const std::vector<TGraphMark> cleared = std::move(marks_);
    marks_.clear();
    for (const TGraphMark& mark : cleared)
        TellChanged(mark);
}

void TMarkedGraphCanvas::TellChanged(const TGraphMark& mark) const
{
    // The pen reaches half its width beyond the points.
    const int reach = std::max(1, mark.PenWidth);
    if (MarksChanged)
        MarksChanged(mark.Points.boundingRect().adjusted(-reach, -reach, reach, reach));
}

QImage TMarkedGraphCanvas::Shown(const QRect& area) const
{
    QImage shown = Copy(area);
    // The area's corner becomes the origin, as marks are in picture coordinates and the copy
    // starts at 0.
    DrawMarksOver(shown, area.topLeft(), marks_);
    return shown;
}

namespace {

// The hatch lines of a brush pattern at a pixel of the picture: diagonal (8-pixel spacing, as
// the system's hatch brushes), horizontal, vertical or both.
bool OnHatch(Qt::BrushStyle pattern, int x, int y)
{
    // x - y can be negative, so the remainder is brought into 0 to 7 first: -3 gives 5, no line,
    // and -8 gives 0, a line.
    const auto m8 = [](int v) { return ((v % 8) + 8) % 8 == 0; };
    switch (pattern) {
    case Qt::DiagCrossPattern:
        return m8(x + y) || m8(x - y);
    case Qt::BDiagPattern:
        return m8(x + y);
    case Qt::FDiagPattern:
        return m8(x - y);
    case Qt::HorPattern:
        return m8(y);
    case Qt::VerPattern:
        return m8(x);
    case Qt::CrossPattern:
        return m8(x) || m8(y);
    default:
        // Other patterns count as solid: each pixel inside the polygon is changed.
        return true;
    }
}

// The mark's hatch inside its polygon, not-XORed into the area (picture coordinates from origin).
void HatchOver(QImage& area, const QPoint& origin, const TGraphMark& mark)
{
    const QRect box = mark.Points.boundingRect().intersected(QRect(origin, area.size()));
    if (box.isEmpty())
        return;
    // A mask of the polygon, only as large as its visible part; nonzero bytes are inside. The mask
    // lets the hatch be tested pixel by pixel in picture coordinates, so the lines do not shift
    // when another area is shown.
    QImage inside(box.size(), QImage::Format_Grayscale8);
    inside.fill(0);
    {
        QPainter p(&inside);
        p.translate(-box.topLeft());
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(mark.Points);
    }
    const QRgb colour = RgbOfColorValue(mark.BrushColour) & 0xFFFFFFu;
    for (int y = 0; y < box.height(); ++y) {
        const uchar* in = inside.constScanLine(y);
        auto* row = reinterpret_cast<QRgb*>(area.scanLine(box.top() + y - origin.y()));
        for (int x = 0; x < box.width(); ++x)
            if (in[x] && OnHatch(mark.Brush, box.left() + x, box.top() + y)) {
                QRgb& px = row[box.left() + x - origin.x()];
                // On white 0xFFFFFF, green 0x00FF00 gives NOT 0xFF00FF = 0x00FF00; a second pass
                // gives NOT 0 = 0xFFFFFF, white again. The alpha byte is left out of the sum and
                // set to opaque.
                px = 0xFF000000u | (~(px ^ colour) & 0xFFFFFFu);
            }
    }
}

} // namespace

void DrawMarksOver(QImage& area, const QPoint& origin, const std::vector<TGraphMark>& marks)
{
    if (marks.empty() || area.isNull())
        return;
    QPainter painter(&area);
    painter.translate(-origin);
    // NOT source XOR destination equals NOT (source XOR destination), the same rule HatchOver
    // applies by hand.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    for (const TGraphMark& mark : marks) {
        const QColor c = Colour(mark.Colour);
        if (mark.Brush != Qt::NoBrush) {
            // The hatch first, pixel by pixel (a pattern brush would not-XOR its gaps too), then
            // the outline over it.
            HatchOver(area, origin, mark);
            painter.setPen(QPen(c, mark.PenWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolygon(mark.Points);
        } else if (mark.Filled) {
            // No pen here: pixels met by both fill and outline would be inverted twice.
            painter.setPen(Qt::NoPen);
            painter.setBrush(c);
            painter.drawPolygon(mark.Points);
        } else {
            painter.setPen(QPen(c, mark.PenWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            // An open line: the last point is not joined to the first, unlike the hatched outline
            // above.
            painter.drawPolyline(mark.Points);
        }
    }
}
