/*
 * Cuts and places the glyph of a picture button: the setters store their values and notify the
 * peer, which can then ask for the cell, colour and positions.
 */
#include "vcl/Buttons.h"

#include "vcl/Backend.h"

TBitBtn::TBitBtn(TForm* parent) : TButton(parent, ControlKind::BitBtn) {}

void TBitBtn::setGlyph(const TBitmap& bitmap, int numGlyphs) {
    glyph_ = bitmap;
    // The cell width is the bitmap's width divided by this count, so it must not be zero.
    numGlyphs_ = numGlyphs < 1 ? 1 : numGlyphs;
    peer().lookChanged();
}

void TBitBtn::setSpacing(int spacing) {
    spacing_ = spacing;
    peer().lookChanged();
}

TBitmap TBitBtn::glyphCell(bool enabled) const {
    if (glyph_.isNull()) {
        return TBitmap();
    }
    const int cellWidth = glyph_.width() / numGlyphs_;
    const int cell = !enabled && numGlyphs_ > 1 ? 1 : 0;
    return glyph_.columns(cell * cellWidth, cellWidth);
}

TRgb TBitBtn::transparentColour() const { return glyph_.isNull() ? 0u : glyph_.pixel(0, glyph_.height() - 1); }

int TBitBtn::contentWidth() const {
    const int textWidth = peer().textExtent(caption()).width;
    if (glyph_.isNull()) {
        return textWidth;
    }
    const int cellWidth = glyph_.width() / numGlyphs_;
    return cellWidth + (caption().empty() ? 0 : spacing_ + textWidth);
}

// In a button 89 wide, a cell of 18, spacing 4 and text 40 make a content of 62, so the glyph
// starts at 27 / 2 = 13 and the caption at 35.
TPoint TBitBtn::glyphOrigin() const { return TPoint{(width() - contentWidth()) / 2, (height() - glyph_.height()) / 2}; }

int TBitBtn::captionLeft() const {
    const int left = (width() - contentWidth()) / 2;
    return glyph_.isNull() ? left : left + glyph_.width() / numGlyphs_ + spacing_;
}
