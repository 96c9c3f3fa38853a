// The graph's drawing interface on its one-image implementation: drawing, pixel reads and the
// transient marks that never touch the picture.

#include "graph/GraphCanvas.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t Blue = 0xFF0000; // 0x00BBGGRR

TEST(GraphCanvas, ColourValuesAreBlueGreenRed)
{
    EXPECT_EQ(RgbOfColorValue(0x0000FF), qRgb(255, 0, 0));
    EXPECT_EQ(RgbOfColorValue(Blue), qRgb(0, 0, 255));
    EXPECT_EQ(ColorValueOfRgb(qRgb(0x12, 0x34, 0x56)), 0x563412u);
}

TEST(GraphCanvas, DrawsAndReadsPixels)
{
    TImageGraphCanvas canvas(QSize(40, 20), 0xFFFFFF);
    canvas.FillRect(QRect(QPoint(2, 3), QPoint(5, 4)), Blue);
    EXPECT_EQ(canvas.Pixel(2, 3), RgbOfColorValue(Blue));
    EXPECT_EQ(canvas.Pixel(5, 4), RgbOfColorValue(Blue)) << "both ends belong to the rectangle";
    EXPECT_EQ(canvas.Pixel(6, 4), RgbOfColorValue(0xFFFFFF));
    EXPECT_EQ(canvas.Pixel(40, 0), 0u) << "outside the picture";

    // A drawing that reaches beyond the picture is cut at its edge.
    canvas.FillRect(QRect(-5, -5, 100, 6), 0);
    EXPECT_EQ(canvas.Pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(39, 0), qRgb(0, 0, 0));

    const QImage part = canvas.Copy(QRect(1, 2, 6, 4));
    EXPECT_EQ(part.size(), QSize(6, 4));
    EXPECT_EQ(part.pixel(1, 1), RgbOfColorValue(Blue));
    EXPECT_EQ(canvas.Copy(QRect(38, 18, 4, 4)).pixel(3, 3), qRgb(0, 0, 0)) << "black outside";

    // A picture's alpha decides what shows.
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(0, 255, 0, 255));
    picture.setPixel(1, 0, qRgba(0, 0, 0, 0));
    picture.setPixel(2, 0, qRgba(0, 255, 0, 255));
    canvas.DrawImage(QPoint(10, 10), picture);
    EXPECT_EQ(canvas.Pixel(10, 10), qRgb(0, 255, 0));
    EXPECT_EQ(canvas.Pixel(11, 10), RgbOfColorValue(0xFFFFFF));
    EXPECT_EQ(canvas.Pixel(12, 10), qRgb(0, 255, 0));
}

// A text never leaves its box, so filling the box erases it.
TEST(GraphCanvas, TextStaysInItsBox)
{
    TImageGraphCanvas canvas(QSize(300, 40), 0xFFFFFF);
    const QImage ground = canvas.Image();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const QRect box = canvas.DrawText(QPoint(10, 5), QStringLiteral("ASP: 00:00:12,000"), font, 0);
    EXPECT_EQ(box, TGraphCanvas::TextBox(QPoint(10, 5), QStringLiteral("ASP: 00:00:12,000"), font));
    EXPECT_NE(canvas.Image(), ground);
    canvas.FillRect(box, 0xFFFFFF);
    EXPECT_EQ(canvas.Image(), ground);
}

// Marks show over the picture as a not-XOR pen: drawn twice they are gone, and the picture
// itself never changes.
TEST(GraphCanvas, TransientMarksLeaveThePicture)
{
    TImageGraphCanvas canvas(QSize(60, 30), 0xFFFFFF);
    canvas.FillRect(QRect(0, 0, 30, 30), 0x808080);
    const QImage picture = canvas.Image();
    const QRect all(QPoint(0, 0), canvas.Size());

    const TGraphMark cursor{QPolygon({QPoint(20, 0), QPoint(20, 29)}), 0x000000, 1, false};
    const TGraphMark highlight{QPolygon({QPoint(5, 5), QPoint(50, 5), QPoint(50, 20), QPoint(5, 20)}),
                               0xFFFFFF, 2, false};
    canvas.ToggleMark(cursor);
    canvas.ToggleMark(highlight);
    const QImage shown = canvas.Shown(all);
    EXPECT_EQ(canvas.Image(), picture);
    // not (pixel xor black) inverts: white becomes black, grey 0x80 becomes 0x7F
    EXPECT_EQ(shown.pixel(20, 25), qRgb(0x7F, 0x7F, 0x7F));
    EXPECT_EQ(canvas.Shown(QRect(20, 25, 1, 1)).pixel(0, 0), qRgb(0x7F, 0x7F, 0x7F));

    canvas.ToggleMark(cursor);
    EXPECT_EQ(canvas.Marks().size(), 1u);
    canvas.ToggleMark(highlight);
    EXPECT_EQ(canvas.Shown(all), picture);

    canvas.ToggleMark(cursor);
    canvas.ClearMarks();
    EXPECT_EQ(canvas.Shown(all), picture);
}

} // namespace
