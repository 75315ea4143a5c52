#pragma once
// Colours, fonts and mouse pointers as a window design names them, and their
// Qt equivalents.

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QString>

#include <cstdint>

// A colour as a design names it: either a fixed RGB value or one of the
// system's colours, which follow the user's colour scheme and are looked up
// when the colour is applied to a control.
class TColor {
public:
    enum class System : std::uint8_t {
        None,
        WindowText,           // text of windows and labels
        InfoBk,               // tooltip background
        InactiveCaptionText,  // text of an inactive window's title bar
        BtnFace,              // face of push buttons
    };

    constexpr TColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
        : red_(red), green_(green), blue_(blue) {}
    static constexpr TColor system(System which) { return TColor(which); }

    constexpr System systemColor() const { return system_; }
    constexpr bool isSystem() const { return system_ != System::None; }

    // The RGB value now: a fixed colour as it is; a system colour from the
    // application palette (see the mapping in Graphics.cpp).
    //   clLime -> #00ff00;  clInfoBk -> the palette's tooltip base
    QColor toQColor() const;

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

// The value used for clInactiveCaptionText. Qt's palette has no role for the
// text of an inactive title bar, so the light grey of the classic Windows
// scheme stands in: dark text on it stays readable.
inline constexpr QRgb kInactiveCaptionTextRgb = 0xffd4d0c8;

// The character set a design asks of a font. Qt picks faces by the text they
// have to show, not by a character set, so this is kept for the record; the
// faces that stand in for the design's faces cover Cyrillic.
enum TFontCharset : std::uint8_t { DEFAULT_CHARSET = 1, RUSSIAN_CHARSET = 204 };

using TFontStyles = unsigned;
inline constexpr TFontStyles fsBold = 1u;
inline constexpr TFontStyles fsItalic = 2u;
inline constexpr TFontStyles fsUnderline = 4u;
inline constexpr TFontStyles fsStrikeOut = 8u;

// A font as a design names it. `height` is the em height in pixels.
struct TFont {
    QString name;
    int height;
    TFontStyles style;
    TColor color;
    TFontCharset charset;

    // The Qt font: pixel size, weight and decorations as named, no kerning
    // (text widths are the plain sum of the advances) and full hinting.
    // "Times New Roman" falls back to the metric-compatible Liberation Serif
    // and "MS Sans Serif" to Liberation Sans where those faces are missing.
    //   {"Times New Roman", 11, fsBold, ...} -> Liberation Serif, 11 px, bold
    QFont toQFont() const;
};

// The height of one line of text in `font`, the height an auto-sized label
// takes. Windows sizes a line of "Times New Roman" by the face's own per-size
// extents table, so the window's designed heights are 13, 17, 19 and 31
// pixels for its 11, 15, 16 and 27 px texts; the metric-compatible stand-in
// carries no such table, so these heights are kept here for that face. Any
// other face or size takes its ascent and descent each rounded up to whole
// pixels, which gives the same heights for three of the four sizes.
//   "Times New Roman" 15 px -> 17;   Liberation Sans 11 px -> ceil(a) + ceil(d)
int lineHeight(const QFont& font);

// Registers the stand-ins for the design's Windows faces with Qt's font
// matching. Called by TFont::toQFont; calling it again does nothing.
void registerFontSubstitutes();

// The mouse pointers a design can name.
enum TCursor : std::uint8_t { crDefault, crDrag, crHandPoint, crIBeam, crCross };

// The Qt pointer. Qt has no drag pointer, so crDrag is drawn here: the arrow
// with a small sheet of paper below its tip.
QCursor toQCursor(TCursor cursor);

// The 32 x 32 picture of the crDrag pointer (ARGB, transparent around the
// shapes), hot spot at (0, 0).
QImage dragCursorImage();
