/*
 * Keeps the controls' design values in their fields and passes changes on to the peer. A label
 * also refits its rectangle whenever its caption, font, bounds or AutoSize change, while an edit
 * box leaves its text with the peer and reads it back from there. Borders are not painted here:
 * they are worked out on request, as lists of coloured lines, from the current size and style.
 */
#include "vcl/StdCtrls.h"

#include "vcl/Backend.h"

// Measuring at once gives a new label the size of one blank instead of leaving it unsized.
TLabel::TLabel(TForm* parent) : TGraphicControl(parent, ControlKind::Label) { adjustBounds(); }

void TLabel::setCaption(const AnsiString& caption) {
    // Stored before adjustBounds(), which measures this field.
    caption_ = caption;
    peer().setText(caption);
    adjustBounds();
}

// With AutoSize on, only the position lasts: setBounds(10, 20, 200, 50) on a text measuring 48 x
// 13 ends as {10, 20, 48, 13}.
void TLabel::setBounds(int left, int top, int width, int height) {
    setBoundsRect(TRect{left, top, width, height});
    adjustBounds();
}

// Switching it off keeps the size last fitted.
void TLabel::setAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    adjustBounds();
}

void TLabel::setAlignment(TAlignment alignment) {
    alignment_ = alignment;
    peer().setAlignment(alignment);
}

void TLabel::setColor(TColor color) {
    color_ = color;
    peer().setColor(color);
}

TSize TLabel::textExtent() const { return peer().textExtent(caption_.empty() ? AnsiString(" ") : caption_); }

void TLabel::fontChanged() { adjustBounds(); }

void TLabel::adjustBounds() {
    if (autoSize_) {
        const TSize extent = textExtent();
        setBoundsRect(TRect{left(), top(), extent.width, extent.height});
    }
}

TEdit::TEdit(TForm* parent) : TWinControl(parent, ControlKind::Edit) {}

void TEdit::setText(const AnsiString& text) { peer().setText(text); }

AnsiString TEdit::text() const { return peer().text(); }

void TEdit::setColor(TColor color) {
    color_ = color;
    peer().setColor(color);
}

std::vector<TEdgeLine> TEdit::borderLines() const {
    std::vector<TEdgeLine> lines;
    appendSoftBevelLines(lines, TRect{0, 0, width(), height()}, bvLowered, bvLowered);
    return lines;
}

void appendSoftBevelLines(std::vector<TEdgeLine>& lines, const TRect& rect, TBevelCut outer, TBevelCut inner) {
    if (outer == bvRaised) {
        appendEdgeLines(lines, rect, clBtnHighlight, cl3DDkShadow);
    } else {
        appendEdgeLines(lines, rect, clBtnShadow, clBtnHighlight);
    }
    // One pixel in on each side, so the size shrinks by 2: {1, 1, 198, 31} becomes {2, 2, 196,
    // 29}.
    const TRect inside{rect.left + 1, rect.top + 1, rect.width - 2, rect.height - 2};
    if (inner == bvRaised) {
        appendEdgeLines(lines, inside, cl3DLight, clBtnShadow);
    } else {
        appendEdgeLines(lines, inside, cl3DDkShadow, cl3DLight);
    }
}

TButton::TButton(TForm* parent) : TButton(parent, ControlKind::Button) {}

// Lets a derived button pass its own kind to the base class.
TButton::TButton(TForm* parent, ControlKind kind) : TWinControl(parent, kind) {}

void TButton::setCaption(const AnsiString& caption) {
    caption_ = caption;
    peer().setText(caption);
}

void TButton::clicked() { callEventHandler(onClick_, this); }

TStaticText::TStaticText(TForm* parent) : TWinControl(parent, ControlKind::StaticText) {}

void TStaticText::setCaption(const AnsiString& caption) {
    caption_ = caption;
    peer().setText(caption);
}

void TStaticText::setAlignment(TAlignment alignment) {
    alignment_ = alignment;
    peer().setAlignment(alignment);
}

void TStaticText::setColor(TColor color) {
    color_ = color;
    peer().setColor(color);
}

void TStaticText::setBorderStyle(TStaticBorderStyle style) {
    borderStyle_ = style;
    // The call carries no values, so the new style must already be in its field.
    peer().lookChanged();
}

void TStaticText::setBevel(TBevelKind kind, TBevelCut inner, TBevelCut outer) {
    bevelKind_ = kind;
    bevelInner_ = inner;
    bevelOuter_ = outer;
    peer().lookChanged();
}

// Must agree with the lines edgeLines() produces: a single border with a soft bevel gives 1 + 2 =
// 3.
int TStaticText::edgeWidth() const { return (borderStyle_ == sbsSingle ? 1 : 0) + (bevelKind_ == bkSoft ? 2 : 0); }

std::vector<TEdgeLine> TStaticText::edgeLines() const {
    std::vector<TEdgeLine> lines;
    TRect edge{0, 0, width(), height()};
    if (borderStyle_ == sbsSingle) {
        appendEdgeLines(lines, edge, clBlack, clBlack);
        // Moves the bevel inside the border; without a border it starts at the control's own edge.
        edge = TRect{edge.left + 1, edge.top + 1, edge.width - 2, edge.height - 2};
    }
    if (bevelKind_ == bkSoft) {
        // Outer comes first here, whereas setBevel() takes inner first.
        appendSoftBevelLines(lines, edge, bevelOuter_, bevelInner_);
    }
    return lines;
}
