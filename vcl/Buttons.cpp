#include "Buttons.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

QPixmap transparentCell(const QImage& bitmap, int index, int cellWidth, QRgb transparent) {
    QImage cell = bitmap.copy(index * cellWidth, 0, cellWidth, bitmap.height())
                      .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            if ((cell.pixel(x, y) & 0xffffffu) == (transparent & 0xffffffu)) {
                cell.setPixel(x, y, 0x00000000u);
            }
        }
    }
    return QPixmap::fromImage(cell);
}

}  // namespace

TBitBtn::TBitBtn(QWidget* parent) : TButton(parent) {}

void TBitBtn::setGlyph(const QImage& bitmap, int numGlyphs) {
    glyph_ = bitmap;
    numGlyphs_ = numGlyphs < 1 ? 1 : numGlyphs;
    if (glyph_.isNull()) {
        enabledCell_ = QPixmap();
        disabledCell_ = QPixmap();
    } else {
        const int cellWidth = glyph_.width() / numGlyphs_;
        const QRgb transparent = glyph_.pixel(0, glyph_.height() - 1);
        enabledCell_ = transparentCell(glyph_, 0, cellWidth, transparent);
        disabledCell_ = numGlyphs_ > 1 ? transparentCell(glyph_, 1, cellWidth, transparent) : enabledCell_;
    }
    update();
}

void TBitBtn::setSpacing(int spacing) {
    spacing_ = spacing;
    update();
}

QPixmap TBitBtn::glyphCell(bool enabled) const {
    return enabled ? enabledCell_ : disabledCell_;
}

int TBitBtn::contentWidth() const {
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    if (enabledCell_.isNull()) {
        return textWidth;
    }
    return enabledCell_.width() + (text().isEmpty() ? 0 : spacing_ + textWidth);
}

QPoint TBitBtn::glyphOrigin() const {
    return QPoint((width() - contentWidth()) / 2, (height() - enabledCell_.height()) / 2);
}

int TBitBtn::captionLeft() const {
    const int left = (width() - contentWidth()) / 2;
    return enabledCell_.isNull() ? left : left + enabledCell_.width() + spacing_;
}

void TBitBtn::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws the face, the pressed look and the focus mark; the
    // glyph and caption are placed here.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    QPoint shift;
    if (isDown()) {
        shift = QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    const QPixmap cell = glyphCell(isEnabled());
    if (!cell.isNull()) {
        painter.drawPixmap(glyphOrigin() + shift, cell);
    }
    const QRect captionRect(captionLeft() + shift.x(), shift.y(), width() - captionLeft(), height());
    style()->drawItemText(&painter, captionRect, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                          text(), QPalette::ButtonText);
}
