#include "vcl/qt/QtBackend.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QList>
#include <QStringList>

#include <cmath>

namespace vclqt {

QColor toQColor(TColor color) {
    // System colours come from the application palette, which follows the
    // desktop's colour scheme as far as Qt knows it.
    const QPalette palette = QGuiApplication::palette();
    switch (color.systemColor()) {
    case TColor::System::None: return QColor::fromRgb(color.rgb());
    case TColor::System::WindowText: return palette.color(QPalette::Active, QPalette::WindowText);
    case TColor::System::InfoBk: return palette.color(QPalette::Active, QPalette::ToolTipBase);
    case TColor::System::InactiveCaptionText: return QColor::fromRgb(kInactiveCaptionTextRgb);
    case TColor::System::BtnFace: return palette.color(QPalette::Active, QPalette::Button);
    case TColor::System::BtnHighlight: return palette.color(QPalette::Active, QPalette::Light);
    case TColor::System::Light3D: return palette.color(QPalette::Active, QPalette::Midlight);
    case TColor::System::BtnShadow: return palette.color(QPalette::Active, QPalette::Dark);
    case TColor::System::DarkShadow3D: return palette.color(QPalette::Active, QPalette::Shadow);
    }
    return QColor::fromRgb(color.rgb());
}

void registerFontSubstitutes() {
    static const bool registered = [] {
        QFont::insertSubstitutions(
            QStringLiteral("Times New Roman"),
            {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"), QStringLiteral("DejaVu Serif")});
        QFont::insertSubstitutions(
            QStringLiteral("MS Sans Serif"),
            {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    (void)registered;
}

QFont toQFont(const TFont& design) {
    registerFontSubstitutes();
    QFont font(toQString(design.name));
    font.setPixelSize(design.height);
    font.setWeight((design.style & fsBold) != 0 ? QFont::Bold : QFont::Normal);
    font.setItalic((design.style & fsItalic) != 0);
    font.setUnderline((design.style & fsUnderline) != 0);
    font.setStrikeOut((design.style & fsStrikeOut) != 0);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    // Every text of the window, typed or shown, is in an 8-bit code page that
    // the stand-in faces cover; without merging Qt need not work out fallback
    // faces for each font, which is most of the cost of loading one.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

int lineHeight(const QFont& font) {
    // Only the design face has a table of its own; other faces skip the
    // look-up (this runs each time a label's caption changes).
    static const QString designFace = QStringLiteral("Times New Roman");
    if (font.family() == designFace) {
        const int designed = designLineHeight(toAnsi(designFace), font.pixelSize());
        if (designed != 0) return designed;
    }
    const QFontMetricsF metrics(font);
    return static_cast<int>(std::ceil(metrics.ascent()) + std::ceil(metrics.descent()));
}

QImage toQImage(const TBitmap& bitmap) {
    if (bitmap.isNull()) {
        return QImage();
    }
    QImage image(bitmap.width(), bitmap.height(), QImage::Format_Indexed8);
    QList<QRgb> table;
    table.reserve(static_cast<qsizetype>(bitmap.palette().size()));
    for (const TRgb colour : bitmap.palette()) {
        table.append(colour);
    }
    image.setColorTable(table);
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            line[x] = bitmap.index(x, y);
        }
    }
    return image;
}

QImage dragCursorImage() { return toQImage(dragCursorPicture()).convertToFormat(QImage::Format_ARGB32); }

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

namespace {

// The palette role that stands for a system colour of 3-D edges, or
// NColorRoles for any other colour.
QPalette::ColorRole edgeRole(TColor color) {
    switch (color.systemColor()) {
    case TColor::System::BtnHighlight: return QPalette::Light;
    case TColor::System::Light3D: return QPalette::Midlight;
    case TColor::System::BtnShadow: return QPalette::Dark;
    case TColor::System::DarkShadow3D: return QPalette::Shadow;
    default: return QPalette::NColorRoles;
    }
}

}  // namespace

void drawEdgeLines(QPainter& painter, const QWidget& widget, const std::vector<TEdgeLine>& lines) {
    const QPalette& colors = widget.palette();
    for (const TEdgeLine& line : lines) {
        const QPalette::ColorRole role = edgeRole(line.color);
        const QColor color = role != QPalette::NColorRoles ? colors.color(role) : toQColor(line.color);
        painter.fillRect(QRect(line.rect.left, line.rect.top, line.rect.width, line.rect.height), color);
    }
}

}  // namespace vclqt
