/*
 * Keeps a very wide picture as tiles side by side: column x lies in tile x / TileWidth, at column
 * x % TileWidth there. MakeTiles builds a whole set or returns none, and Resize and SetHeight take
 * the set over only when it is complete. Paint and Copy limit the area to size_ before they index
 * tiles_, then go through the tiles from left to right.
 */
#include "graph/GraphBitmap.h"

#include <algorithm>

std::vector<QImage> TGraphBitmap::MakeTiles(const QSize& size) const
{
    std::vector<QImage> tiles;
    if (size.width() <= 0 || size.height() <= 0)
        return tiles;
    // Multiplied in 64 bits, as the byte count can pass the int range: 90,000 x 1,000 pixels take
    // 360,000,000 bytes, within the default limit.
    if (std::int64_t(size.width()) * size.height() * 4 > MaxBytes)
        return tiles;
    const QRgb ground = RgbOfColorValue(background_);
    // The last tile takes the columns left over: a width of 90,000 gives 88 tiles, the last 912
    // wide.
    for (int left = 0; left < size.width(); left += TileWidth) {
        QImage tile(std::min(TileWidth, size.width() - left), size.height(), QImage::Format_RGB32);
        if (tile.isNull())
            return {};
        tile.fill(ground);
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

bool TGraphBitmap::Resize(const QSize& size)
{
    // The old tiles are freed before the new ones are made, so the two sets never take memory
    // together.
    tiles_.clear();
    ClearMarks();
    size_ = QSize();
    std::vector<QImage> tiles = MakeTiles(size);
    if (tiles.empty())
        return false;
    tiles_ = std::move(tiles);
    size_ = size;
    return true;
}

bool TGraphBitmap::SetHeight(int height)
{
    const QSize size(size_.width(), height);
    std::vector<QImage> tiles = MakeTiles(size);
    if (tiles.empty())
        return false;
    const int rows = std::min(height, size_.height());
    for (size_t i = 0; i < tiles.size(); ++i) {
        // The width stays, so tile i has the same row length in both sets; added rows keep the
        // ground colour.
        const qsizetype bytes = tiles[i].bytesPerLine();
        for (int y = 0; y < rows; ++y)
            std::copy_n(tiles_[i].constScanLine(y), bytes, tiles[i].scanLine(y));
    }
    tiles_ = std::move(tiles);
    size_ = size;
    return true;
}

std::int64_t TGraphBitmap::Bytes() const
{
    std::int64_t sum = 0;
    for (const QImage& tile : tiles_)
        sum += tile.sizeInBytes();
    return sum;
}

void TGraphBitmap::Paint(const QRect& area, const TDraw& draw)
{
    const QRect inside = area & QRect(QPoint(0, 0), size_);
    if (inside.isEmpty())
        return;
    for (int i = inside.left() / TileWidth; i <= inside.right() / TileWidth; ++i) {
        const QPoint origin(i * TileWidth, 0);
        // Columns 1000 to 1100 become two pieces, 1000 to 1023 and 1024 to 1100.
        const QRect part = inside & QRect(origin, tiles_[size_t(i)].size());
        if (part.isEmpty())
            continue;
        TPiece piece(tiles_[size_t(i)], origin, part);
        draw(piece);
    }
}

QRgb TGraphBitmap::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= size_.width() || y >= size_.height())
        return 0;
    return tiles_[size_t(x / TileWidth)].pixel(x % TileWidth, y);
}

QImage TGraphBitmap::Copy(const QRect& area) const
{
    QImage out(area.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.fill(Qt::black);
    const QRect inside = area & QRect(QPoint(0, 0), size_);
    if (inside.isEmpty())
        return out;
    for (int i = inside.left() / TileWidth; i <= inside.right() / TileWidth; ++i) {
        const QImage& tile = tiles_[size_t(i)];
        const int left = i * TileWidth;
        const int x0 = std::max(inside.left(), left), x1 = std::min(inside.right(), left + tile.width() - 1);
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const QRgb* from = reinterpret_cast<const QRgb*>(tile.constScanLine(y)) + (x0 - left);
            // Rows and columns count from the area's corner, which may lie outside the picture;
            // what is not copied stays black.
            QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y - area.top())) + (x0 - area.left());
            std::copy_n(from, x1 - x0 + 1, to);
        }
    }
    return out;
}
