#pragma once
// The picture button: a push button with a glyph beside its caption.

#include "vcl/StdCtrls.h"

// A TButton that draws a glyph left of its caption, the two centred together
// on the button with `spacing` pixels between them.
//
// The glyph bitmap holds `numGlyphs` cells of equal width side by side: the
// first is drawn while the button is enabled, the second (if any) while it is
// disabled. The colour of the bitmap's bottom-left pixel is transparent: the
// button face shows through it.
class TBitBtn : public TButton {
public:
    explicit TBitBtn(TForm* parent);
    const char* className() const override { return "TBitBtn"; }

    void setGlyph(const TBitmap& bitmap, int numGlyphs);
    const TBitmap& glyph() const { return glyph_; }
    int numGlyphs() const { return numGlyphs_; }

    void setSpacing(int spacing);
    int spacing() const { return spacing_; }

    // The cell drawn while the button is enabled or disabled; null without a
    // glyph.
    TBitmap glyphCell(bool enabled) const;
    // The colour that lets the button face show through.
    TRgb transparentColour() const;

    // Where the glyph's top-left corner and the caption's left edge fall on
    // the button when it is not pressed.
    //   89 x 25 button, 18 x 18 cell, spacing 4, caption c wide:
    //   glyph at ((89 - (22 + c)) / 2, 3), caption 22 pixels right of the glyph
    TPoint glyphOrigin() const;
    int captionLeft() const;

private:
    int contentWidth() const;

    TBitmap glyph_;
    int numGlyphs_ = 1;
    int spacing_ = 4;
};
