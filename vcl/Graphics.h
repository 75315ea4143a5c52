#pragma once
// Texts, geometry, colours, fonts, mouse pointers and pictures as a window
// design names them. Nothing here belongs to a toolkit: each backend turns
// these values into its own (see Backend.h).

#include <cstdint>
#include <string>
#include <vector>

// A text of the window: an 8-bit string in the system's ANSI code page (on
// Linux the locale's own 8-bit encoding).
using AnsiString = std::string;

struct TPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(TPoint a, TPoint b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(TPoint a, TPoint b) { return !(a == b); }
};

struct TSize {
    int width = 0;
    int height = 0;
    friend bool operator==(TSize a, TSize b) { return a.width == b.width && a.height == b.height; }
    friend bool operator!=(TSize a, TSize b) { return !(a == b); }
};

// A rectangle by its top-left corner and its size, in pixels.
struct TRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const TRect& a, const TRect& b) {
        return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
    }
    friend bool operator!=(const TRect& a, const TRect& b) { return !(a == b); }
};

// An RGB value with its alpha, 0xAARRGGBB; fully opaque colours have alpha 0xFF.
using TRgb = std::uint32_t;

constexpr TRgb rgbOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return 0xFF000000u | (TRgb{red} << 16) | (TRgb{green} << 8) | TRgb{blue};
}
constexpr std::uint8_t redOf(TRgb rgb) { return static_cast<std::uint8_t>(rgb >> 16); }
constexpr std::uint8_t greenOf(TRgb rgb) { return static_cast<std::uint8_t>(rgb >> 8); }
constexpr std::uint8_t blueOf(TRgb rgb) { return static_cast<std::uint8_t>(rgb); }
constexpr std::uint8_t alphaOf(TRgb rgb) { return static_cast<std::uint8_t>(rgb >> 24); }

// A colour as a design names it: either a fixed RGB value or one of the
// system's colours, which follow the user's colour scheme and are looked up
// by the backend when the colour is applied to a control.
class TColor {
public:
    enum class System : std::uint8_t {
        None,
        WindowText,           // text of windows and labels
        InfoBk,               // tooltip background
        InactiveCaptionText,  // text of an inactive window's title bar
        BtnFace,              // face of push buttons
        BtnHighlight,         // lit outer edge of raised 3-D elements
        Light3D,              // lit inner edge of raised 3-D elements
        BtnShadow,            // shaded inner edge of raised 3-D elements
        DarkShadow3D,         // shaded outer edge of raised 3-D elements
    };

    constexpr TColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : red_(red), green_(green), blue_(blue) {}
    static constexpr TColor system(System which) { return TColor(which); }

    constexpr System systemColor() const { return system_; }
    constexpr bool isSystem() const { return system_ != System::None; }

    // The RGB value of a fixed colour; meaningless for a system colour.
    constexpr TRgb rgb() const { return rgbOf(red_, green_, blue_); }

    friend constexpr bool operator==(TColor a, TColor b) {
        return a.system_ == b.system_ && a.red_ == b.red_ && a.green_ == b.green_ && a.blue_ == b.blue_;
    }
    friend constexpr bool operator!=(TColor a, TColor b) { return !(a == b); }

private:
    explicit constexpr TColor(System which) : system_(which) {}

    System system_ = System::None;
    std::uint8_t red_ = 0;
    std::uint8_t green_ = 0;
    std::uint8_t blue_ = 0;
};

inline constexpr TColor clBlack{0, 0, 0};
inline constexpr TColor clNavy{0, 0, 128};
inline constexpr TColor clRed{255, 0, 0};
inline constexpr TColor clLime{0, 255, 0};
inline constexpr TColor clYellow{255, 255, 0};
inline constexpr TColor clBlue{0, 0, 255};
inline constexpr TColor clFuchsia{255, 0, 255};
inline constexpr TColor clAqua{0, 255, 255};
inline constexpr TColor clWhite{255, 255, 255};
inline constexpr TColor clSkyBlue{166, 202, 240};
inline constexpr TColor clWindowText = TColor::system(TColor::System::WindowText);
inline constexpr TColor clInfoBk = TColor::system(TColor::System::InfoBk);
inline constexpr TColor clInactiveCaptionText = TColor::system(TColor::System::InactiveCaptionText);
inline constexpr TColor clBtnFace = TColor::system(TColor::System::BtnFace);
inline constexpr TColor clBtnHighlight = TColor::system(TColor::System::BtnHighlight);
inline constexpr TColor cl3DLight = TColor::system(TColor::System::Light3D);
inline constexpr TColor clBtnShadow = TColor::system(TColor::System::BtnShadow);
inline constexpr TColor cl3DDkShadow = TColor::system(TColor::System::DarkShadow3D);

// One line of a drawn edge: a rectangle one pixel thick, filled in a colour.
struct TEdgeLine {
    TRect rect;
    TColor color;
    friend bool operator==(const TEdgeLine& a, const TEdgeLine& b) { return a.rect == b.rect && a.color == b.color; }
    friend bool operator!=(const TEdgeLine& a, const TEdgeLine& b) { return !(a == b); }
};

// A one-pixel edge just inside `rect`: the top row and left column in
// `topLeft`, the bottom row and right column in `bottomRight`, which own the
// two corners they share with the others. Two of them, one inside the other,
// make the sunken or raised 3-D edges of boxes; one in a single colour is a
// plain frame.
//   ({0, 0, 4, 3}, A, B) -> top {0, 0, 3, 1} A, left {0, 0, 1, 2} A,
//                           bottom {0, 2, 4, 1} B, right {3, 0, 1, 3} B
void appendEdgeLines(std::vector<TEdgeLine>& lines, const TRect& rect, TColor topLeft, TColor bottomRight);

// The character set a design asks of a font, with the values Windows gives
// them. Windows picks the face's code page by it; toolkits that pick faces by
// the text they show keep it for the record. Windows' own headers define the
// two names as macros of the same values, so they are left to those where
// they came first.
using TFontCharset = std::uint8_t;
#ifndef DEFAULT_CHARSET
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset RUSSIAN_CHARSET = 204;
#endif

using TFontStyles = unsigned;
inline constexpr TFontStyles fsBold = 1u;
inline constexpr TFontStyles fsItalic = 2u;
inline constexpr TFontStyles fsUnderline = 4u;
inline constexpr TFontStyles fsStrikeOut = 8u;

// A font as a design names it. `height` is the em height in pixels.
struct TFont {
    AnsiString name;
    int height;
    TFontStyles style;
    TColor color;
    TFontCharset charset;

    friend bool operator==(const TFont& a, const TFont& b) {
        return a.name == b.name && a.height == b.height && a.style == b.style && a.color == b.color &&
               a.charset == b.charset;
    }
    friend bool operator!=(const TFont& a, const TFont& b) { return !(a == b); }
};

// The height of one line of text that Windows gives "Times New Roman" at the
// sizes the window uses, from the face's own per-size extents table: 13, 17,
// 19 and 31 pixels for 11, 15, 16 and 27 px. 0 for any other face or size,
// whose line height the backend measures (ascent and descent).
//   ("Times New Roman", 15) -> 17;  ("Times New Roman", 20) -> 0;  ("MS Sans Serif", 11) -> 0
int designLineHeight(const AnsiString& face, int pixelSize);

// The mouse pointers a design can name.
enum TCursor : std::uint8_t { crDefault, crDrag, crHandPoint, crIBeam, crCross };

// A picture: `width` x `height` pixels, each an index into a palette of up
// to 256 colours (alpha included), rows top to bottom.
class TBitmap {
public:
    TBitmap() = default;
    // Every pixel starts as palette entry 0.
    TBitmap(int width, int height, std::vector<TRgb> palette);

    bool isNull() const { return width_ == 0 || height_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<TRgb>& palette() const { return palette_; }

    std::uint8_t index(int x, int y) const { return indices_[offset(x, y)]; }
    void setIndex(int x, int y, std::uint8_t index) { indices_[offset(x, y)] = index; }
    TRgb pixel(int x, int y) const { return palette_[index(x, y)]; }

    // The part `width` pixels wide from column `left`, all rows, same palette.
    TBitmap columns(int left, int width) const;

    friend bool operator==(const TBitmap& a, const TBitmap& b) {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.palette_ == b.palette_ && a.indices_ == b.indices_;
    }
    friend bool operator!=(const TBitmap& a, const TBitmap& b) { return !(a == b); }

private:
    std::size_t offset(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<TRgb> palette_;
    std::vector<std::uint8_t> indices_;
};

// The 32 x 32 picture of the crDrag pointer, hot spot at (0, 0): the usual
// arrow with a small sheet of paper below and right of its tip. Palette:
// 0 transparent, 1 black, 2 white, 3 grey.
TBitmap dragCursorPicture();
