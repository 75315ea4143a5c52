/*
 * Reduces design values to plain data: a line height from a table, pictures as palette indices,
 * and edges as one-pixel rectangles. A picture holds one byte per pixel, row after row, and a
 * colour is looked up in the palette only when a pixel is read. The drag pointer is character art
 * turned into such indices. Edges are only appended to the caller's list, so several can be
 * stacked in one list in the order of the calls.
 */
#include "vcl/Graphics.h"

#include <array>
#include <utility>

namespace {

// Line heights of the design face at the pixel sizes the window uses.
struct DesignLineHeight {
    int pixelSize;
    int height;
};
constexpr std::array<DesignLineHeight, 4> kTimesNewRomanLineHeights = {{{11, 13}, {15, 17}, {16, 19}, {27, 31}}};

}  // namespace

int designLineHeight(const AnsiString& face, int pixelSize) {
    if (face == "Times New Roman") {
        for (const DesignLineHeight& entry : kTimesNewRomanLineHeights) {
            if (entry.pixelSize == pixelSize) return entry.height;
        }
    }
    return 0;
}

// Negative sizes become 0 before the pixel buffer is sized, so they give a null picture. The
// buffer's size reads width_ and height_, which must therefore stay declared ahead of indices_.
TBitmap::TBitmap(int width, int height, std::vector<TRgb> palette)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      palette_(std::move(palette)),
      indices_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {
    // Pixels start at index 0, so pixel() needs at least one palette entry to read.
    if (palette_.empty()) palette_.push_back(rgbOf(0, 0, 0));
}

// The columns must lie inside the picture, since index() checks no bounds: one past the right edge
// would land in the next row.
TBitmap TBitmap::columns(int left, int width) const {
    TBitmap part(width, height_, palette_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width; ++x) {
            part.setIndex(x, y, index(left + x, y));
        }
    }
    return part;
}

namespace {

// The drag pointer, one character a pixel: 'X' black, '.' white, 'g' grey,
// blank transparent. The arrow is the usual one; the sheet of paper with
// a folded corner and three lines of writing hangs below and right of it.
constexpr std::array<const char*, 31> kDragCursorArt = {
    "X",
    "XX",
    "X.X",
    "X..X",
    "X...X",
    "X....X",
    "X.....X",
    "X......X",
    "X.......X",
    "X........X",
    "X.........X",
    "X......XXXXX",
    "X...X..X",
    "X..XX..X",
    "X.X  X..X",
    "XX   X..X",
    "X     X..X",
    "      X..X",
    "       XX",
    "           XXXXXXX",
    "           X.....XX",
    "           X.....X.X",
    "           X.....XXXX",
    "           X........X",
    "           X.ggggg..X",
    "           X........X",
    "           X.gggggg.X",
    "           X........X",
    "           X.gggg...X",
    "           X........X",
    "           XXXXXXXXXX",
};

}  // namespace

TBitmap dragCursorPicture() {
    // The order of this palette must match the indices in the switch below.
    TBitmap picture(32, 32, {0x00000000u, rgbOf(0, 0, 0), rgbOf(255, 255, 255), rgbOf(128, 128, 128)});
    for (int y = 0; y < static_cast<int>(kDragCursorArt.size()); ++y) {
        const char* row = kDragCursorArt[static_cast<std::size_t>(y)];
        for (int x = 0; row[x] != '\0'; ++x) {
            switch (row[x]) {
            case 'X': picture.setIndex(x, y, 1); break;
            case '.': picture.setIndex(x, y, 2); break;
            case 'g': picture.setIndex(x, y, 3); break;
            default: break;
            }
        }
    }
    return picture;
}

void appendEdgeLines(std::vector<TEdgeLine>& lines, const TRect& rect, TColor topLeft, TColor bottomRight) {
    const int right = rect.left + rect.width - 1;
    const int bottom = rect.top + rect.height - 1;
    lines.push_back(TEdgeLine{TRect{rect.left, rect.top, rect.width - 1, 1}, topLeft});
    lines.push_back(TEdgeLine{TRect{rect.left, rect.top, 1, rect.height - 1}, topLeft});
    // Both of these lines cover the bottom-right corner, which does no harm as they share a
    // colour.
    lines.push_back(TEdgeLine{TRect{rect.left, bottom, rect.width, 1}, bottomRight});
    lines.push_back(TEdgeLine{TRect{right, rect.top, 1, rect.height}, bottomRight});
}
