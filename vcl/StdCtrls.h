#pragma once
// Labels, edit boxes, push buttons and the static text banner.

#include "vcl/Controls.h"

#include <optional>
#include <vector>

// A caption painted on its form. With AutoSize on (the default) it is exactly
// as large as its text: width the text's advance, height the font's line
// height, the left edge fixed; an empty caption is one blank wide. It is
// opaque: its colour fills its whole rectangle. No word wrap, no markup,
// never takes the focus.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TForm* parent);
    const char* className() const override { return "TLabel"; }

    void setCaption(const AnsiString& caption);
    const AnsiString& caption() const { return caption_; }

    // With AutoSize on, width and height are replaced by the text extent.
    void setBounds(int left, int top, int width, int height) override;
    void setAutoSize(bool autoSize);
    bool autoSize() const { return autoSize_; }

    void setAlignment(TAlignment alignment);
    TAlignment alignment() const { return alignment_; }

    void setColor(TColor color);
    std::optional<TColor> color() const { return color_; }

    // The size AutoSize gives the label for its caption and font.
    //   "lower" in 11 px bold "Times New Roman" -> its advance x 13
    TSize textExtent() const;

protected:
    void fontChanged() override;

private:
    void adjustBounds();

    AnsiString caption_;
    bool autoSize_ = true;
    TAlignment alignment_ = taLeftJustify;
    std::optional<TColor> color_;
};

// A single-line entry box with a sunken border. It takes any text of any
// length. With AutoSelect on (the default) its whole text is selected
// whenever it gets the focus other than by a mouse click, so that typing
// replaces it.
class TEdit : public TWinControl {
public:
    explicit TEdit(TForm* parent);
    const char* className() const override { return "TEdit"; }

    // The text is the box's own: what the user typed, read when asked.
    void setText(const AnsiString& text);
    AnsiString text() const;

    void setAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }
    bool autoSelect() const { return autoSelect_; }

    void setColor(TColor color);
    std::optional<TColor> color() const { return color_; }

    // The sunken two-pixel border, from the box's own top-left corner, for
    // a backend that draws it itself: a soft bevel lowered outside and
    // inside.
    //   80 x 21 box -> {0, 0, 79, 1} clBtnShadow ... {1, 19, 78, 1} cl3DLight
    std::vector<TEdgeLine> borderLines() const;

private:
    bool autoSelect_ = true;
    std::optional<TColor> color_;
};

// A push button that is never a default or cancel button. A mouse click, or
// Space or Enter while it has the focus, calls its OnClick handler.
class TButton : public TWinControl {
public:
    explicit TButton(TForm* parent);
    const char* className() const override { return "TButton"; }

    void setCaption(const AnsiString& caption);
    const AnsiString& caption() const { return caption_; }

    // The handler runs inside callEventHandler: an error it throws goes to the
    // application's guard, never into the toolkit.
    void setOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
    const TNotifyEvent& onClick() const { return onClick_; }

    // The button was clicked (by the mouse, Space or Enter): runs OnClick.
    void clicked();

protected:
    TButton(TForm* parent, ControlKind kind);

private:
    AnsiString caption_;
    TNotifyEvent onClick_;
};

enum TStaticBorderStyle : std::uint8_t { sbsNone, sbsSingle };
enum TBevelKind : std::uint8_t { bkNone, bkSoft };
enum TBevelCut : std::uint8_t { bvLowered, bvRaised };

// The two one-pixel edges of a soft bevel just inside `rect`, outer first. A
// raised edge is lit at the top and left and shaded at the bottom and right:
// outside clBtnHighlight over cl3DDkShadow, inside cl3DLight over
// clBtnShadow. A lowered edge the other way: outside clBtnShadow over
// clBtnHighlight, inside cl3DDkShadow over cl3DLight. The colours are the
// system's, as the user's colour scheme has them.
void appendSoftBevelLines(std::vector<TEdgeLine>& lines, const TRect& rect, TBevelCut outer, TBevelCut inner);

// A fixed-size box of text with its own window: the text drawn inside the
// border and bevel, at the top, aligned as set. Never takes the focus.
//
// The edge from outside in: a one-pixel single-line border (sbsSingle), then
// the bevel's outer and inner one-pixel edges. A soft raised edge is lit at
// the top and left (light outer, midlight inner) and shaded at the bottom and
// right (shadow outer, dark inner).
class TStaticText : public TWinControl {
public:
    explicit TStaticText(TForm* parent);
    const char* className() const override { return "TStaticText"; }

    void setCaption(const AnsiString& caption);
    const AnsiString& caption() const { return caption_; }

    void setAlignment(TAlignment alignment);
    TAlignment alignment() const { return alignment_; }

    void setColor(TColor color);
    std::optional<TColor> color() const { return color_; }

    void setBorderStyle(TStaticBorderStyle style);
    TStaticBorderStyle borderStyle() const { return borderStyle_; }
    void setBevel(TBevelKind kind, TBevelCut inner, TBevelCut outer);
    TBevelKind bevelKind() const { return bevelKind_; }
    TBevelCut bevelInner() const { return bevelInner_; }
    TBevelCut bevelOuter() const { return bevelOuter_; }

    // The width of the border and bevel on each side, inside which the text
    // stands: 1 for the single border, 2 for the soft bevel.
    int edgeWidth() const;

    // The lines of the border and bevel, from the control's own top-left
    // corner, outermost first; a backend fills each rectangle in its colour
    // over the control's background.
    //   200 x 33, sbsSingle, soft raised -> 4 black lines framing {0, 0, 200, 33},
    //   then appendSoftBevelLines of {1, 1, 198, 31}
    std::vector<TEdgeLine> edgeLines() const;

protected:
    bool takesFocus() const override { return false; }

private:
    AnsiString caption_;
    TAlignment alignment_ = taLeftJustify;
    std::optional<TColor> color_;
    TStaticBorderStyle borderStyle_ = sbsNone;
    TBevelKind bevelKind_ = bkNone;
    TBevelCut bevelInner_ = bvRaised;
    TBevelCut bevelOuter_ = bvRaised;
};
