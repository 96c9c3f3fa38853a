#pragma once
// TGraphCanvas: the one drawing interface of the timeline graph's picture. Everything the graph
// draws (light curves, markers, labels, audio bands) goes through it, and nothing assumes one
// image of the picture's full width: an hour at 25 frames per second is 90,000 columns, at 50
// twice that. An implementation keeps the picture in pieces (tiles of 32-bit pixels) and runs a
// drawing once per piece it touches; the helpers below (fills, lines, polygons, pictures, texts)
// are built on that alone.
//
// Transient marks (a highlight, a run cursor, a waiting mark) never change the picture: they lie
// over the shown copy as a not-XOR pen would, so that drawing a mark a second time erases it, and
// showing the picture anew drops them all.
//
// Colour values are the program's 0x00BBGGRR (as the settings and the records store them).
// TImageGraphCanvas is the one-piece implementation in memory.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRect>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A colour value 0x00BBGGRR as an opaque Qt colour, and back.
constexpr QRgb RgbOfColorValue(std::uint32_t c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr std::uint32_t ColorValueOfRgb(QRgb rgb)
{
    return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

// A transient mark in picture coordinates: a line or polyline with a pen, a filled polygon, or a
// closed polygon outlined with the pen and hatched with a brush pattern in BrushColour.
struct TGraphMark {
    QPolygon Points;
    std::uint32_t Colour = 0;
    int PenWidth = 1;
    bool Filled = false;
    Qt::BrushStyle Brush = Qt::NoBrush;
    std::uint32_t BrushColour = 0;

    bool operator==(const TGraphMark&) const = default;
};

class TGraphCanvas {
public:
    virtual ~TGraphCanvas() = default;

    // One stored piece of the picture that a drawing touches. Painter() draws in picture
    // coordinates, clipped to Area (the drawing's area within this piece); it is made when first
    // asked for, so a loop that writes pixels itself (Image at x - Origin.x(), y - Origin.y() for
    // x, y in Area) costs no painter. Image is Format_RGB32.
    class TPiece {
    public:
        TPiece(QImage& image, const QPoint& origin, const QRect& area)
            : Image(image), Origin(origin), Area(area)
        {
        }
        QPainter& Painter();

        QImage& Image;
        const QPoint Origin;
        const QRect Area;

    private:
        std::optional<QPainter> painter_;
    };
    using TDraw = std::function<void(TPiece&)>;

    virtual QSize Size() const = 0;
    // Runs draw once for each piece that the area meets, the area limited to the picture.
    virtual void Paint(const QRect& area, const TDraw& draw) = 0;
    // The pixel at (x, y) as 0xFFRRGGBB; 0 outside the picture.
    virtual QRgb Pixel(int x, int y) const = 0;
    // The pixels of the area as a picture of the area's size (Format_RGB32); black outside.
    virtual QImage Copy(const QRect& area) const = 0;

    // Transient marks over the shown picture: draws the mark, or erases it when it is shown.
    virtual void ToggleMark(const TGraphMark& mark) = 0;
    // The picture is shown anew: every transient mark goes.
    virtual void ClearMarks() = 0;
    // What the user sees of the area: the picture with the transient marks over it.
    virtual QImage Shown(const QRect& area) const = 0;

    // ---- drawing on the picture --------------------------------------------------------------
    // Columns left .. right and rows top .. bottom of the rectangle.
    void FillRect(const QRect& rect, std::uint32_t colour);
    // A brush pattern (Qt::VerPattern: vertical hatching) over what is there.
    void FillPattern(const QRect& rect, std::uint32_t colour, Qt::BrushStyle pattern);
    // A solid line through the points, pen width w.
    void DrawPolyline(const QPolygon& points, std::uint32_t colour, int width = 1);
    // A polygon filled with brush and outlined with pen.
    void DrawPolygon(const QPolygon& points, std::uint32_t pen, std::uint32_t brush);
    // A picture with its top-left corner at p; its alpha channel decides what shows.
    void DrawImage(const QPoint& p, const QImage& picture);
    // The source part of a picture stretched into the target rectangle.
    void DrawImage(const QRect& target, const QImage& picture, const QRect& source);
    // A text with the top-left of its box at p, no pixel outside the box (TextBox); the box.
    QRect DrawText(const QPoint& p, const QString& text, const QFont& font, std::uint32_t colour);
    // The box a text takes: its advance and the font's height.
    static QRect TextBox(const QPoint& p, const QString& text, const QFont& font);
};

// The transient marks kept in a list and laid over a copy of the picture (DrawMarksOver): the
// part every implementation shares.
class TMarkedGraphCanvas : public TGraphCanvas {
public:
    void ToggleMark(const TGraphMark& mark) override;
    void ClearMarks() override;
    QImage Shown(const QRect& area) const override;
    const std::vector<TGraphMark>& Marks() const { return marks_; }
    // Told the area of the picture a mark came to or left, so that a view showing the picture
    // repaints it at once, whoever moved the mark (the waiting mark moves while the run's clock
    // stands, with nothing else to repaint the graph).
    std::function<void(const QRect& area)> MarksChanged;

private:
    void TellChanged(const TGraphMark& mark) const;
    std::vector<TGraphMark> marks_;
};

// The picture in one image in memory.
class TImageGraphCanvas : public TMarkedGraphCanvas {
public:
    explicit TImageGraphCanvas(const QSize& size, std::uint32_t background = 0xFFFFFF);

    QSize Size() const override { return image_.size(); }
    void Paint(const QRect& area, const TDraw& draw) override;
    QRgb Pixel(int x, int y) const override;
    QImage Copy(const QRect& area) const override;

    const QImage& Image() const { return image_; }

private:
    QImage image_;
};

// Draws the marks over a copy of the picture's area as a not-XOR pen does: a pixel under a mark
// becomes NOT (pixel XOR colour), so two equal marks cancel.
void DrawMarksOver(QImage& area, const QPoint& origin, const std::vector<TGraphMark>& marks);
