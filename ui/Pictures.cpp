#include "ui/Pictures.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// --- Colours -------------------------------------------------------------

constexpr TRgb kBlack = 0xff000000u;
constexpr TRgb kMaroon = 0xff800000u;
constexpr TRgb kGreen = 0xff008000u;
constexpr TRgb kOlive = 0xff808000u;
constexpr TRgb kNavy = 0xff000080u;
constexpr TRgb kPurple = 0xff800080u;
constexpr TRgb kTeal = 0xff008080u;
constexpr TRgb kSilver = 0xffc0c0c0u;
constexpr TRgb kGrey = 0xff808080u;
constexpr TRgb kRed = 0xffff0000u;
constexpr TRgb kLime = 0xff00ff00u;
constexpr TRgb kYellow = 0xffffff00u;
constexpr TRgb kBlue = 0xff0000ffu;
constexpr TRgb kFuchsia = 0xffff00ffu;
constexpr TRgb kAqua = 0xff00ffffu;
constexpr TRgb kWhite = 0xffffffffu;

// The standard 16-colour palette, in its usual order.
std::vector<TRgb> standardPalette16() {
    return {kBlack, kMaroon, kGreen, kOlive,  kNavy, kPurple,  kTeal, kSilver,
            kGrey,  kRed,    kLime,  kYellow, kBlue, kFuchsia, kAqua, kWhite};
}

// The greys that smooth the edges of the schematic's bold letters, from the
// darkest ('1') to the lightest ('b'): 40 + 19 k for k = 0 .. 10.
constexpr int kSmoothingGreys = 11;

TRgb smoothingGrey(int level) {
    const auto value = static_cast<std::uint8_t>(40 + 19 * level);
    return rgbOf(value, value, value);
}

// The schematic's palette: the 14 colours it uses, then black up to 256.
std::vector<TRgb> schematicPalette() {
    std::vector<TRgb> palette{kWhite, kBlack, kRed};
    for (int level = 0; level < kSmoothingGreys; ++level) {
        palette.push_back(smoothingGrey(level));
    }
    palette.resize(256, kBlack);
    return palette;
}

// --- Drawing by pixels -----------------------------------------------------

// An RGB picture drawn by whole pixels: every line includes both its ends
// and nothing is smoothed.
class Canvas {
public:
    Canvas(int width, int height, TRgb ground)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), ground) {}

    void dot(int x, int y, TRgb colour) {
        if (x >= 0 && x < width_ && y >= 0 && y < height_) {
            pixels_[offset(x, y)] = colour;
        }
    }

    TRgb at(int x, int y) const { return pixels_[offset(x, y)]; }

    void horizontal(int left, int right, int y, TRgb colour) {
        for (int x = left; x <= right; ++x) {
            dot(x, y, colour);
        }
    }

    void vertical(int x, int top, int bottom, TRgb colour) {
        for (int y = top; y <= bottom; ++y) {
            dot(x, y, colour);
        }
    }

    // Bresenham's line from (x0, y0) to (x1, y1), both ends drawn.
    void line(int x0, int y0, int x1, int y1, TRgb colour) {
        const int dx = std::abs(x1 - x0);
        const int dy = -std::abs(y1 - y0);
        const int stepX = x0 < x1 ? 1 : -1;
        const int stepY = y0 < y1 ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            dot(x0, y0, colour);
            if (x0 == x1 && y0 == y1) {
                break;
            }
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x0 += stepX;
            }
            if (twice <= dx) {
                error += dx;
                y0 += stepY;
            }
        }
    }

    // The outline of the rectangle whose corners are (left, top) and
    // (right, bottom), both included.
    void outline(int left, int top, int right, int bottom, TRgb colour) {
        horizontal(left, right, top, colour);
        horizontal(left, right, bottom, colour);
        vertical(left, top, bottom, colour);
        vertical(right, top, bottom, colour);
    }

    void fill(int left, int top, int right, int bottom, TRgb colour) {
        for (int y = top; y <= bottom; ++y) {
            horizontal(left, right, y, colour);
        }
    }

    // The picture with each pixel replaced by the index of its colour in
    // `palette`, which holds every colour drawn.
    // A colour that occurs more than once takes its first index.
    TBitmap indexed(const std::vector<TRgb>& palette) const {
        std::map<TRgb, std::uint8_t> indexOf;
        for (std::size_t i = palette.size(); i-- > 0;) {
            indexOf[palette[i]] = static_cast<std::uint8_t>(i);
        }
        TBitmap result(width_, height_, palette);
        // Most pixels repeat their left neighbour's colour (the ground, the
        // long wires): look a colour up only where it changes.
        TRgb runColour = 0;
        std::uint8_t runIndex = 0;
        bool inRun = false;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const TRgb colour = at(x, y);
                if (!inRun || colour != runColour) {
                    const auto found = indexOf.find(colour);
                    runColour = colour;
                    runIndex = found == indexOf.end() ? std::uint8_t{0} : found->second;
                    inRun = true;
                }
                result.setIndex(x, y, runIndex);
            }
        }
        return result;
    }

private:
    std::size_t offset(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<TRgb> pixels_;
};

// --- The schematic's lettering ---------------------------------------------

// A letter of the schematic, one string a row: '#' black, '1' .. '9', 'a', 'b'
// the smoothing greys from dark to light, '.' ground. `top` is the row of the
// first string relative to the baseline (0 is the baseline row).
struct Glyph {
    char character;
    int top;
    const char* rows[8];
};

// Bold capitals and the digit, 8 rows from 7 above the baseline to it. Their
// edges carry the grey smoothing of a bold face.
constexpr Glyph kBoldGlyphs[] = {
    {'U', -7, {"##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##aa##", "6####6"}},
    {'R', -7, {"#####5.", "##..2##", "##...##", "##..4#8", "#####6.", "##.##9.", "##..##1", "##...##"}},
    {'V', -7, {"##...##", "##...##", "6#1.1#6", ".##.##.", ".3#4#3.", "..###..", "..###..", "..b#b.."}},
    {'D', -7, {"#####7.", "##..3#5", "##...##", "##...##", "##...##", "##...##", "##..3#5", "#####7."}},
    {'1', -7, {"...##.", ".3###.", ".7.##.", "...##.", "...##.", "...##.", "...##.", ".b####"}},
};

// Regular letters in black only: x-height 5, ascenders 8 (as high as the
// capitals), 't' and the dot of 'i' 7, descenders 2 below the baseline.
constexpr Glyph kRegularGlyphs[] = {
    {'a', -4, {".###.", "....#", ".####", "#...#", ".####"}},
    {'b', -7, {"#....", "#....", "#....", "#.##.", "##..#", "#...#", "##..#", "#.##."}},
    {'d', -7, {"....#", "....#", "....#", ".##.#", "#..##", "#...#", "#..##", ".##.#"}},
    {'i', -6, {"#", ".", "#", "#", "#", "#", "#"}},
    {'l', -7, {"#", "#", "#", "#", "#", "#", "#", "#"}},
    {'n', -4, {"#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'o', -4, {".###.", "#...#", "#...#", "#...#", ".###."}},
    {'p', -4, {"#.##.", "##..#", "#...#", "##..#", "#.##.", "#....", "#...."}},
    {'s', -4, {".###", "#...", ".##.", "...#", "###."}},
    {'t', -6, {".#.", ".#.", "###", ".#.", ".#.", ".#.", ".##"}},
    {'u', -4, {"#...#", "#...#", "#...#", "#..##", ".##.#"}},
    {'=', -3, {"#####", ".....", "#####"}},
    {' ', 0, {".."}},
};

template <std::size_t N>
const Glyph* findGlyph(const Glyph (&glyphs)[N], char character) {
    for (const Glyph& glyph : glyphs) {
        if (glyph.character == character) {
            return &glyph;
        }
    }
    return nullptr;
}

TRgb glyphColour(char code) {
    if (code == '#') {
        return kBlack;
    }
    if (code >= '1' && code <= '9') {
        return smoothingGrey(code - '1');
    }
    return smoothingGrey(9 + (code - 'a'));
}

// Draws `text` with its first letter's left column at `left`, letters one
// blank column apart, on the baseline row `baseline`. Returns the column
// after the last letter's gap.
int drawText(Canvas& canvas, int left, int baseline, const char* text, bool bold) {
    int x = left;
    for (const char* c = text; *c != '\0'; ++c) {
        const Glyph* glyph = bold ? findGlyph(kBoldGlyphs, *c) : findGlyph(kRegularGlyphs, *c);
        if (glyph == nullptr) {
            continue;
        }
        const int width = static_cast<int>(std::strlen(glyph->rows[0]));
        for (int row = 0; row < 8 && glyph->rows[row] != nullptr; ++row) {
            for (int column = 0; column < width; ++column) {
                const char code = glyph->rows[row][column];
                if (code != '.') {
                    canvas.dot(x + column, baseline + glyph->top + row, glyphColour(code));
                }
            }
        }
        x += width + 1;
    }
    return x;
}

// A plus sign 6 wide and 5 high with its top-left corner at (left, top):
// a two-pixel stem through a one-pixel bar.
void drawPlus(Canvas& canvas, int left, int top) {
    canvas.fill(left + 2, top, left + 3, top + 4, kBlack);
    canvas.horizontal(left, left + 5, top + 2, kBlack);
}

// A minus sign 4 wide and 2 high.
void drawMinus(Canvas& canvas, int left, int top) { canvas.fill(left, top, left + 3, top + 1, kBlack); }

// A filled dot 6 pixels across with its corners rounded off.
void drawJunction(Canvas& canvas, int left, int top) {
    canvas.fill(left + 1, top, left + 4, top + 5, kBlack);
    canvas.fill(left, top + 1, left + 5, top + 4, kBlack);
}

// A filled red arrowhead on column `tipX`: the tip on row `tipY`, the base
// 8 pixels wide (4 left of the tip's column, 3 right of it) on row `baseY`.
void drawArrowhead(Canvas& canvas, int tipX, int tipY, int baseY) {
    const int rows = std::abs(baseY - tipY);
    const int step = baseY > tipY ? 1 : -1;
    for (int k = 0; k <= rows; ++k) {
        const int left = tipX - (8 * k + rows) / (2 * rows);   // round(4 k / rows)
        const int right = tipX + (6 * k + rows) / (2 * rows);  // round(3 k / rows)
        canvas.horizontal(left, right, tipY + step * k, kRed);
    }
}

}  // namespace

TBitmap schematicPicture() {
    Canvas canvas(251, 151, kWhite);

    // Rails: the upper one broken by R1, the lower one whole.
    canvas.horizontal(6, 51, 32, kBlack);
    canvas.horizontal(83, 209, 32, kBlack);
    canvas.horizontal(6, 209, 129, kBlack);

    // Input terminals: open arrowheads pointing left from the rails' ends.
    canvas.line(6, 32, 29, 26, kBlack);
    canvas.line(6, 32, 29, 37, kBlack);
    canvas.line(6, 129, 29, 123, kBlack);
    canvas.line(6, 129, 29, 134, kBlack);
    drawPlus(canvas, 14, 9);
    drawMinus(canvas, 15, 113);

    // Input voltage, between the terminals: bold U, "input" as a subscript.
    drawText(canvas, 12, 86, "U", true);
    drawText(canvas, 21, 91, "input", false);

    // The ballast resistor R1 set into the upper rail.
    canvas.outline(51, 25, 83, 39, kBlack);
    drawText(canvas, 60, 15, "R1", true);

    // The junctions of the diode with the rails.
    drawJunction(canvas, 103, 29);
    drawJunction(canvas, 103, 126);

    // The Zener diode VD1, cathode up: bar with its flag, hollow triangle.
    canvas.vertical(106, 29, 131, kBlack);
    canvas.horizontal(96, 116, 73, kBlack);
    canvas.vertical(116, 73, 78, kBlack);
    canvas.line(106, 75, 96, 94, kBlack);
    canvas.line(106, 75, 116, 94, kBlack);
    canvas.horizontal(96, 116, 94, kBlack);
    drawText(canvas, 116, 63, "VD1", true);

    // The load: the upper rail turns down into it and goes on to the lower.
    canvas.vertical(209, 32, 66, kBlack);
    canvas.outline(202, 66, 215, 96, kBlack);
    canvas.vertical(209, 96, 129, kBlack);
    drawText(canvas, 212, 57, "R", true);
    drawText(canvas, 220, 57, "load", false);
    drawPlus(canvas, 217, 35);
    drawMinus(canvas, 219, 109);

    // Output voltage: two red arrowheads on stems, pointing to the rails.
    drawArrowhead(canvas, 164, 39, 46);
    canvas.vertical(164, 47, 51, kBlack);
    drawArrowhead(canvas, 164, 121, 114);
    canvas.vertical(164, 110, 113, kBlack);
    drawText(canvas, 145, 77, "U", true);
    drawText(canvas, 152, 77, "stab =", false);
    drawText(canvas, 145, 91, "U", true);
    drawText(canvas, 156, 91, "output", false);

    return canvas.indexed(schematicPalette());
}

namespace {

constexpr int kGlyphCell = 18;

// The enabled cell of the exit glyph, one character a pixel: 'o' olive (the
// transparent ground), 'k' black, 'g' lime, 'n' navy, 'd' grey, 's' silver,
// 'w' white. The door (rows 5 to 15 between the posts) is filled in by code.
constexpr const char* kExitCellArt[kGlyphCell] = {
    "ooooookkkkkkoooooo",  // exit sign: black box ...
    "ooooookggggkoooooo",  // ... with its lit green bar
    "ooooookkkkkkoooooo", "oooooooooooooooooo",
    "oooonnnnnnnnnnoooo",  // lintel
    "oooon........noooo", "oooon........noooo", "oooon........noooo", "oooon........noooo",
    "oooon........noooo", "oooon........noooo", "oooon........noooo", "oooon........noooo",
    "oooon........noooo", "oooon........noooo", "oooon........noooo",
    "nnnnnkkdkdwwdnnnnn",  // floor line with the threshold
    "odddswswswswswsddd",  // floor strip
};

TRgb exitArtColour(char code) {
    switch (code) {
    case 'k': return kBlack;
    case 'g': return kLime;
    case 'n': return kNavy;
    case 'd': return kGrey;
    case 's': return kSilver;
    case 'w': return kWhite;
    default: return kOlive;
    }
}

// The door inside the frame: the leaf (x 5 to 7) in a magenta and purple
// checker, its edge a black line (x 8), and the opening (x 9 to 12) in a
// cyan and white checker that thins out and turns plain white toward the
// floor.
TRgb doorColour(int x, int y) {
    if (x <= 7) {
        return (x + y) % 2 == 0 ? kFuchsia : kPurple;
    }
    if (x == 8) {
        return kBlack;
    }
    if (y <= 10) {
        return (x + y) % 2 == 0 ? kAqua : kWhite;
    }
    if (y <= 12) {
        return (x + y) % 4 == 0 ? kAqua : kWhite;
    }
    return kWhite;
}

// The colours that make up the outline in the disabled cell.
bool isDarkOutline(TRgb colour) { return colour == kBlack || colour == kNavy || colour == kPurple || colour == kGrey; }

}  // namespace

TBitmap exitGlyph() {
    Canvas canvas(2 * kGlyphCell, kGlyphCell, kOlive);
    for (int y = 0; y < kGlyphCell; ++y) {
        for (int x = 0; x < kGlyphCell; ++x) {
            const char code = kExitCellArt[y][x];
            canvas.dot(x, y, code == '.' ? doorColour(x, y) : exitArtColour(code));
        }
    }
    // The disabled cell embosses the dark outline of the enabled one: a white
    // copy one pixel down and right, the outline itself in grey over it.
    for (int y = 0; y < kGlyphCell; ++y) {
        for (int x = 0; x < kGlyphCell; ++x) {
            if (isDarkOutline(canvas.at(x, y)) && x + 1 < kGlyphCell && y + 1 < kGlyphCell) {
                canvas.dot(kGlyphCell + x + 1, y + 1, kWhite);
            }
        }
    }
    for (int y = 0; y < kGlyphCell; ++y) {
        for (int x = 0; x < kGlyphCell; ++x) {
            if (isDarkOutline(canvas.at(x, y))) {
                canvas.dot(kGlyphCell + x, y, kGrey);
            }
        }
    }
    return canvas.indexed(standardPalette16());
}

TBitmap iconPicture() {
    constexpr int kSize = 32;
    Canvas canvas(kSize, kSize, kLime);

    // Red frame along the four edges.
    canvas.outline(0, 0, kSize - 1, kSize - 1, kRed);

    // Rounded corners of the lime field: on the six rows nearest each corner
    // the cut-off part is 6, 4, 3, 2, 1 and 1 pixels deep.
    constexpr int kCornerDepth[] = {6, 4, 3, 2, 1, 1};
    for (int row = 0; row < 6; ++row) {
        const int depth = kCornerDepth[row];
        for (const int y : {1 + row, kSize - 2 - row}) {
            canvas.horizontal(1, depth, y, kGreen);
            canvas.horizontal(kSize - 1 - depth, kSize - 2, y, kGreen);
        }
    }

    // The regulator in miniature. Rails with terminal ticks:
    for (const int rail : {10, 20}) {
        canvas.horizontal(3, 28, rail, kBlack);
        canvas.vertical(4, rail - 1, rail + 1, kBlack);
        canvas.vertical(27, rail - 1, rail + 1, kBlack);
    }
    // R1, hollow, set into the upper rail:
    canvas.fill(8, 10, 12, 10, kLime);
    canvas.outline(7, 9, 13, 11, kBlack);
    // the Zener diode on column 16, bar and flag over a filled triangle:
    canvas.vertical(16, 10, 20, kBlack);
    canvas.horizontal(13, 20, 14, kBlack);
    canvas.dot(20, 15, kBlack);
    canvas.horizontal(15, 17, 15, kBlack);
    canvas.horizontal(14, 18, 16, kBlack);
    canvas.horizontal(13, 19, 17, kBlack);
    // the load, hollow, joined to both rails on column 24:
    canvas.vertical(24, 10, 20, kBlack);
    canvas.fill(24, 13, 24, 17, kLime);
    canvas.outline(23, 12, 25, 18, kBlack);

    return canvas.indexed(standardPalette16());
}
