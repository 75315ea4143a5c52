#pragma once
// The picture button: a push button with a glyph beside its caption.

#include "StdCtrls.h"

#include <QImage>
#include <QPixmap>

// A TButton that draws a glyph left of its caption, the two centred together
// on the button with `spacing` pixels between them.
//
// The glyph bitmap holds `numGlyphs` cells of equal width side by side: the
// first is drawn while the button is enabled, the second (if any) while it is
// disabled. The colour of the bitmap's bottom-left pixel is transparent: the
// button face shows through it.
class TBitBtn : public TButton {
    Q_OBJECT

public:
    explicit TBitBtn(QWidget* parent);

    void setGlyph(const QImage& bitmap, int numGlyphs);
    const QImage& glyph() const { return glyph_; }
    int numGlyphs() const { return numGlyphs_; }

    void setSpacing(int spacing);
    int spacing() const { return spacing_; }

    // The cell drawn in the given state, its transparent pixels cleared.
    QPixmap glyphCell(bool enabled) const;

    // Where the glyph's top-left corner and the caption's left edge fall on
    // the button when it is not pressed.
    QPoint glyphOrigin() const;
    int captionLeft() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int contentWidth() const;

    QImage glyph_;
    int numGlyphs_ = 1;
    int spacing_ = 4;
    QPixmap enabledCell_;
    QPixmap disabledCell_;
};
