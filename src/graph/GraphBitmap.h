#pragma once
// TGraphBitmap: the graph window's picture as a strip of tiles. One column per frame makes an
// hour 90,000 columns wide at 25 frames per second; no single image of that width is ever made.
// Each tile is TileWidth columns of 32-bit pixels over the picture's full height; a drawing runs
// once per tile it meets (TGraphCanvas::Paint), the view copies out only what is visible (Shown).
//
// Transient marks lie over the shown copy (not-XOR), never in the tiles.

#include "graph/GraphCanvas.h"

#include <cstdint>
#include <vector>

class TGraphBitmap : public TMarkedGraphCanvas {
public:
    static constexpr int TileWidth = 1024;

    explicit TGraphBitmap(std::uint32_t background = 0xFFFFFF) : background_(background) {}

    // The most memory the tiles may take together; a larger picture is refused.
    std::int64_t MaxBytes = std::int64_t(1) << 31;

    // Makes the picture size x in the background colour; false (and an empty picture) when its
    // tiles cannot be made.
    bool Resize(const QSize& size);
    // Changes the height only, keeping the pixels of the rows that stay; false (and the picture
    // as it was) when the tiles cannot be made.
    bool SetHeight(int height);
    void SetBackground(std::uint32_t colour) { background_ = colour; }

    QSize Size() const override { return size_; }
    void Paint(const QRect& area, const TDraw& draw) override;
    QRgb Pixel(int x, int y) const override;
    QImage Copy(const QRect& area) const override;

    int TileCount() const { return int(tiles_.size()); }
    std::int64_t Bytes() const;

private:
    std::vector<QImage> MakeTiles(const QSize& size) const;

    std::uint32_t background_;
    QSize size_;
    std::vector<QImage> tiles_;
};
