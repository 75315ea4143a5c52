#include "Graphics.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QStringList>

#include <array>
#include <cmath>

QColor TColor::toQColor() const {
    // System colours come from the application palette, which follows the
    // desktop's colour scheme as far as Qt knows it.
    const QPalette palette = QGuiApplication::palette();
    switch (system_) {
    case System::None:
        return QColor(red_, green_, blue_);
    case System::WindowText:
        return palette.color(QPalette::Active, QPalette::WindowText);
    case System::InfoBk:
        return palette.color(QPalette::Active, QPalette::ToolTipBase);
    case System::InactiveCaptionText:
        return QColor::fromRgb(kInactiveCaptionTextRgb);
    case System::BtnFace:
        return palette.color(QPalette::Active, QPalette::Button);
    }
    return QColor(red_, green_, blue_);
}

void registerFontSubstitutes() {
    static const bool registered = [] {
        QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                                   {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                                    QStringLiteral("DejaVu Serif")});
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("DejaVu Sans")});
        return true;
    }();
    (void)registered;
}

QFont TFont::toQFont() const {
    registerFontSubstitutes();
    QFont font(name);
    font.setPixelSize(height);
    font.setWeight((style & fsBold) != 0 ? QFont::Bold : QFont::Normal);
    font.setItalic((style & fsItalic) != 0);
    font.setUnderline((style & fsUnderline) != 0);
    font.setStrikeOut((style & fsStrikeOut) != 0);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    // Every text of the window, typed or shown, is in an 8-bit code page that
    // the stand-in faces cover; without merging Qt need not work out fallback
    // faces for each font, which is most of the cost of loading one.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

namespace {

// Line heights of the design face at the pixel sizes the window uses.
struct DesignLineHeight {
    int pixelSize;
    int height;
};
constexpr std::array<DesignLineHeight, 4> kTimesNewRomanLineHeights = {{{11, 13}, {15, 17}, {16, 19}, {27, 31}}};

}  // namespace

int lineHeight(const QFont& font) {
    if (font.family() == QStringLiteral("Times New Roman")) {
        for (const DesignLineHeight& entry : kTimesNewRomanLineHeights) {
            if (entry.pixelSize == font.pixelSize()) return entry.height;
        }
    }
    const QFontMetricsF metrics(font);
    return static_cast<int>(std::ceil(metrics.ascent()) + std::ceil(metrics.descent()));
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

QImage dragCursorImage() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < static_cast<int>(kDragCursorArt.size()); ++y) {
        const char* row = kDragCursorArt[static_cast<std::size_t>(y)];
        for (int x = 0; row[x] != '\0'; ++x) {
            switch (row[x]) {
            case 'X': image.setPixel(x, y, qRgb(0, 0, 0)); break;
            case '.': image.setPixel(x, y, qRgb(255, 255, 255)); break;
            case 'g': image.setPixel(x, y, qRgb(128, 128, 128)); break;
            default: break;
            }
        }
    }
    return image;
}

QCursor toQCursor(TCursor cursor) {
    switch (cursor) {
    case crDefault: return QCursor(Qt::ArrowCursor);
    case crDrag: return QCursor(QPixmap::fromImage(dragCursorImage()), 0, 0);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crCross: return QCursor(Qt::CrossCursor);
    }
    return QCursor(Qt::ArrowCursor);
}
