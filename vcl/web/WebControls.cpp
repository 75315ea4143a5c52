/*
 * Gives forms and controls their look on the page: each peer has the page make one element, keeps
 * its handle and turns toolkit calls into VoltiraPage calls on that handle. Visibility, focus and
 * entry text are read back from the page when asked for, so the peers hold no copy. A control's
 * constructor takes its form's handle, so the form's peer must exist first. Fonts, colours and
 * bitmaps become CSS strings and RGBA bytes on the way out. Text is measured from the served
 * faces' tables where they cover it, and by the page otherwise.
 */
#include "vcl/Application.h"
#include "vcl/Backend.h"
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/web/WebBackend.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The page's side of each call is a method of VoltiraPage (page.js.in).
// clang-format off
EM_JS(int, vclweb_create, (int kind, int parent), { return VoltiraPage.create(kind, parent); });
EM_JS(void, vclweb_destroy, (int handle), { VoltiraPage.destroy(handle); });
EM_JS(void, vclweb_set_name, (int handle, const char* name), { VoltiraPage.setName(handle, UTF8ToString(name)); });
EM_JS(void, vclweb_set_caption, (int handle, const char* caption), { VoltiraPage.setCaption(handle, UTF8ToString(caption)); });
EM_JS(void, vclweb_set_bounds, (int handle, int left, int top, int width, int height), { VoltiraPage.setBounds(handle, left, top, width, height); });
EM_JS(void, vclweb_set_visible, (int handle, int visible), { VoltiraPage.setVisible(handle, visible != 0); });
EM_JS(int, vclweb_visible, (int handle), { return VoltiraPage.visible(handle) ? 1 : 0; });
EM_JS(void, vclweb_set_style, (int handle, const char* property, const char* value), { VoltiraPage.setStyle(handle, UTF8ToString(property), UTF8ToString(value)); });
EM_JS(void, vclweb_set_attribute, (int handle, const char* attribute, const char* value), { VoltiraPage.setAttribute(handle, UTF8ToString(attribute), UTF8ToString(value)); });
EM_JS(void, vclweb_set_text, (int handle, const char* text), { VoltiraPage.setText(handle, UTF8ToString(text)); });
// allocateUTF8 takes the string's memory from the program's heap, so the caller has to free() it;
// WebControlPeer::text does.
EM_JS(char*, vclweb_text, (int handle), { return allocateUTF8(VoltiraPage.text(handle)); });
EM_JS(int, vclweb_text_width, (const char* font, const char* text), { return VoltiraPage.textWidth(UTF8ToString(font), UTF8ToString(text)); });
EM_JS(int, vclweb_line_height, (const char* font), { return VoltiraPage.lineHeight(UTF8ToString(font)); });
EM_JS(void, vclweb_set_focus, (int handle), { VoltiraPage.setFocus(handle); });
EM_JS(int, vclweb_focused, (int handle), { return VoltiraPage.focused(handle) ? 1 : 0; });
// slice copies the pixels out of the program's memory, so the caller's buffer need not outlive the
// call. It reads width * height * 4 bytes, which is the length rgbaPixels produces for a bitmap of
// that size.
EM_JS(void, vclweb_set_picture, (int handle, int part, int left, int top, int width, int height, const std::uint8_t* rgba), {
    VoltiraPage.setPicture(handle, part, left, top, width, height, HEAPU8.slice(rgba, rgba + width * height * 4));
});
EM_JS(void, vclweb_clear_edges, (int handle), { VoltiraPage.clearEdges(handle); });
EM_JS(void, vclweb_add_edge, (int handle, int left, int top, int width, int height, const char* color), { VoltiraPage.addEdge(handle, left, top, width, height, UTF8ToString(color)); });
EM_JS(void, vclweb_set_caption_left, (int handle, int left), { VoltiraPage.setCaptionLeft(handle, left); });
// HEAP32 is indexed by 32-bit words and not by bytes, hence the shift of the address by 2.
// Array.from copies the view, as the vector behind it is gone once the caller returns.
EM_JS(void, vclweb_set_tab_order, (int handle, const int* handles, int count), { VoltiraPage.setTabOrder(handle, Array.from(HEAP32.subarray(handles >> 2, (handles >> 2) + count))); });
EM_JS(void, vclweb_close, (int handle), { VoltiraPage.requestClose(handle); });
// clang-format on

namespace vclweb {

namespace {

// The mask keeps the low four bits, so a caller may pass a whole byte to get its second digit.
char hexDigit(unsigned value) { return "0123456789abcdef"[value & 0xFu]; }

// Two digits a channel, high half first: a red of 0x3A gives "3" from the shift and "a" from the
// mask in hexDigit. The alpha byte is left out.
std::string hexColour(TRgb rgb) {
    std::string text = "#";
    for (const std::uint8_t part : {redOf(rgb), greenOf(rgb), blueOf(rgb)}) {
        text += hexDigit(part >> 4);
        text += hexDigit(part);
    }
    return text;
}

// These strings are the names of the style sheet's custom properties, so they must match it letter
// for letter; note that the two 3-D colours are spelt differently from their enumerators. cssColor
// asks for system colours only, and None ends at the window text colour.
const char* systemColourName(TColor::System which) {
    switch (which) {
    case TColor::System::WindowText: return "clWindowText";
    case TColor::System::InfoBk: return "clInfoBk";
    case TColor::System::InactiveCaptionText: return "clInactiveCaptionText";
    case TColor::System::BtnFace: return "clBtnFace";
    case TColor::System::BtnHighlight: return "clBtnHighlight";
    case TColor::System::Light3D: return "cl3DLight";
    case TColor::System::BtnShadow: return "clBtnShadow";
    case TColor::System::DarkShadow3D: return "cl3DDkShadow";
    case TColor::System::None: break;
    }
    return "clWindowText";
}

// The drag pointer is named through a custom property, as its picture is not at hand here: the
// application peer sends the pixels to the page in its constructor.
const char* cursorName(TCursor cursor) {
    switch (cursor) {
    case crDefault: return "";
    case crDrag: return "var(--crDrag)";
    case crHandPoint: return "pointer";
    case crIBeam: return "text";
    case crCross: return "crosshair";
    }
    return "";
}

const char* alignmentName(TAlignment alignment) {
    switch (alignment) {
    case taLeftJustify: return "left";
    case taRightJustify: return "right";
    case taCenter: return "center";
    }
    return "left";
}

// Both styles may be set together, which gives "underline line-through"; the space after
// "underline" separates the two and does no harm alone. With neither set the answer is "none" and
// not an empty string, so that an earlier decoration is overridden.
std::string textDecoration(TFontStyles style) {
    std::string decoration;
    if ((style & fsUnderline) != 0u) decoration += "underline ";
    if ((style & fsStrikeOut) != 0u) decoration += "line-through";
    return decoration.empty() ? "none" : decoration;
}

// The toolkit's kinds and the page's are separate enumerations, so they are matched by name and
// not cast: the page looks its elements up by the ElementKind number. A new ControlKind needs a
// case here, or it would appear as a label.
ElementKind elementKind(ControlKind kind) {
    switch (kind) {
    case ControlKind::Label: return ElementKind::Label;
    case ControlKind::Image: return ElementKind::Image;
    case ControlKind::Edit: return ElementKind::Edit;
    case ControlKind::Button: return ElementKind::Button;
    case ControlKind::BitBtn: return ElementKind::BitBtn;
    case ControlKind::StaticText: return ElementKind::StaticText;
    }
    return ElementKind::Label;
}

// What both a form's and a control's element take: its style, font and
// colour.
void applyFont(int handle, const TFont& font) {
    // The CSS font shorthand carries neither colour nor decoration, so those two go as properties
    // of their own.
    vclweb_set_style(handle, "font", cssFont(font).c_str());
    vclweb_set_style(handle, "color", cssColor(font.color).c_str());
    vclweb_set_style(handle, "text-decoration", textDecoration(font.style).c_str());
}

// --- Peers --------------------------------------------------------------------------------

class WebFormPeer final : public FormPeer {
public:
    // The page hands out the handle, so the element is made first and registered after. The parent
    // 0 stands for no parent element.
    explicit WebFormPeer(TForm& form) : form_(form), handle_(vclweb_create(static_cast<int>(ElementKind::Form), 0)) {
        registerForm(handle_, form);
    }
    // The handle leaves the registry before the element goes, so an event that still carries it
    // finds no form and is dropped by the message loop.
    ~WebFormPeer() override {
        unregister(handle_);
        vclweb_destroy(handle_);
    }

    int handle() const { return handle_; }

    void setName(const AnsiString& name) override { vclweb_set_attribute(handle_, "data-name", name.c_str()); }
    void setCaption(const AnsiString& caption) override { vclweb_set_caption(handle_, caption.c_str()); }
    // The page has no desktop to place the window on: it stands at the top
    // left of the page.
    void setPosition(int, int) override {}
    void setClientSize(int width, int height) override { vclweb_set_bounds(handle_, 0, 0, width, height); }
    void setColor(TColor color) override { vclweb_set_style(handle_, "background-color", cssColor(color).c_str()); }
    void setFont(const TFont& font) override { applyFont(handle_, font); }
    void setIcon(const TBitmap& icon) override {
        const std::vector<std::uint8_t> rgba = rgbaPixels(icon);
        vclweb_set_picture(handle_, 0, 0, 0, icon.width(), icon.height(), rgba.data());
    }
    void tabOrderChanged() override;
    void setVisible(bool visible) override { vclweb_set_visible(handle_, visible ? 1 : 0); }
    bool visible() const override { return vclweb_visible(handle_) != 0; }
    // The page's side answers with the close event, which the message loop
    // hands to TForm::closeRequested.
    void close() override { vclweb_close(handle_); }

private:
    TForm& form_;
    int handle_;
};

// The cast relies on every form's peer coming from createFormPeer below, which makes no other
// type. The form must already have its peer.
int handleOf(const TForm& form) { return static_cast<const WebFormPeer&>(form.peer()).handle(); }

// One control's element. It keeps a reference to the control because the look (glyph, edges, font)
// is read from the control each time and not passed in, so the control must outlive its peer.
class WebControlPeer final : public ControlPeer {
public:
    WebControlPeer(TControl& control, TForm& parent)
        : control_(control), handle_(vclweb_create(static_cast<int>(elementKind(control.kind())), handleOf(parent))) {
        registerControl(handle_, control);
    }
    ~WebControlPeer() override {
        unregister(handle_);
        vclweb_destroy(handle_);
    }

    int handle() const { return handle_; }

    void setName(const AnsiString& name) override { vclweb_set_name(handle_, name.c_str()); }
    void setBounds(const TRect& r) override {
        vclweb_set_bounds(handle_, r.left, r.top, r.width, r.height);
        // The glyph's origin and the caption's left edge are asked of the button again after a
        // change of bounds. lookChanged reads them from the control and not from the rectangle
        // given here, so the control should hold its new bounds by then.
        if (control_.kind() == ControlKind::BitBtn) lookChanged();
    }
    void setVisible(bool visible) override { vclweb_set_visible(handle_, visible ? 1 : 0); }
    void setHint(const AnsiString& hint) override { vclweb_set_attribute(handle_, "title", hint.c_str()); }
    void setCursor(TCursor cursor) override { vclweb_set_style(handle_, "cursor", cursorName(cursor)); }
    void setAccessibleName(const AnsiString& name) override {
        vclweb_set_attribute(handle_, "aria-label", name.c_str());
    }
    void setAccessibleDescription(const AnsiString& description) override {
        vclweb_set_attribute(handle_, "aria-description", description.c_str());
    }
    void setText(const AnsiString& text) override {
        vclweb_set_text(handle_, text.c_str());
        if (control_.kind() == ControlKind::BitBtn) lookChanged();
    }
    AnsiString text() const override {
        // The string is copied into the result before the page's buffer is released.
        char* text = vclweb_text(handle_);
        AnsiString result(text);
        std::free(text);
        return result;
    }
    void setFont(const TFont& font) override { applyFont(handle_, font); }
    void setColor(TColor color) override { vclweb_set_style(handle_, "background-color", cssColor(color).c_str()); }
    void setAlignment(TAlignment alignment) override {
        vclweb_set_style(handle_, "text-align", alignmentName(alignment));
    }
    // Height and width fall back to the page separately: 0 from designLineHeight means the table
    // has no such height, a negative servedTextWidth means the face or a character is not covered.
    // An empty text in a served face has the valid width 0, hence the test for >= 0.
    TSize textExtent(const AnsiString& text) const override {
        const TFont font = control_.effectiveFont();
        const std::string css = cssFont(font);
        const int designHeight = designLineHeight(font.name, font.height);
        const int height = designHeight != 0 ? designHeight : vclweb_line_height(css.c_str());
        const int served = servedTextWidth(font, text);
        return TSize{served >= 0 ? served : vclweb_text_width(css.c_str(), text.c_str()), height};
    }
    void setFocus() override { vclweb_set_focus(handle_); }
    bool focused() const override { return vclweb_focused(handle_) != 0; }
    void lookChanged() override;

private:
    TControl& control_;
    int handle_;
};

// Defined after WebControlPeer because it needs that class complete for the cast. Each control in
// the chain must have its peer by now; the order of the chain is the order sent.
void WebFormPeer::tabOrderChanged() {
    std::vector<int> handles;
    for (const TWinControl* control : form_.tabOrderChain()) {
        handles.push_back(static_cast<const WebControlPeer&>(control->peer()).handle());
    }
    vclweb_set_tab_order(handle_, handles.data(), static_cast<int>(handles.size()));
}

void drawEdges(int handle, const std::vector<TEdgeLine>& lines) {
    // The old strips go first, so that repeated calls replace the edge and do not pile up
    // elements.
    vclweb_clear_edges(handle);
    for (const TEdgeLine& line : lines) {
        vclweb_add_edge(handle, line.rect.left, line.rect.top, line.rect.width, line.rect.height,
                        cssColor(line.color).c_str());
    }
}

// Reads the present state from the control and sends it whole, so it can be called any number of
// times. Labels and plain buttons have nothing here beyond their text, font and colour.
void WebControlPeer::lookChanged() {
    switch (control_.kind()) {
    case ControlKind::Image: {
        const TBitmap& picture = static_cast<TImage&>(control_).picture();
        const std::vector<std::uint8_t> rgba = rgbaPixels(picture);
        vclweb_set_picture(handle_, 0, 0, 0, picture.width(), picture.height(), rgba.data());
        break;
    }
    case ControlKind::BitBtn: {
        const auto& button = static_cast<TBitBtn&>(control_);
        const TBitmap cell = button.glyphCell(true);
        if (!cell.isNull()) {
            const std::vector<std::uint8_t> rgba = rgbaPixels(cell, button.transparentColour());
            const TPoint origin = button.glyphOrigin();
            vclweb_set_picture(handle_, 0, origin.x, origin.y, cell.width(), cell.height(), rgba.data());
        }
        // Set with or without a glyph, since the caption needs its place in both cases.
        vclweb_set_caption_left(handle_, button.captionLeft());
        break;
    }
    case ControlKind::StaticText: drawEdges(handle_, static_cast<TStaticText&>(control_).edgeLines()); break;
    case ControlKind::Edit: drawEdges(handle_, static_cast<TEdit&>(control_).borderLines()); break;
    case ControlKind::Label:
    case ControlKind::Button: break;
    }
}

// A served face's advance widths (face_advances.py writes the tables).
struct FaceAdvance {
    std::uint16_t codePoint;  // the subsets' code points are all below U+FFFF
    std::uint16_t advance;    // font units
};
// One weight of one face: regular and bold are separate entries under the same name. The advances
// must be sorted by code point, as servedTextWidth finds them by binary search, and unitsPerEm
// must not be 0, as it is a divisor.
struct ServedFace {
    const char* name;
    bool bold;
    int unitsPerEm;
    const FaceAdvance* advances;
    std::size_t count;
};
#include "FaceAdvances.inc"

// Returns a pointer into the table, or null if no entry has this name and weight. Underline and
// strike-out are ignored, as they do not change the advances.
const ServedFace* servedFace(const TFont& font) {
    if ((font.style & fsItalic) != 0u) return nullptr;
    const bool bold = (font.style & fsBold) != 0u;
    for (const ServedFace& face : kServedFaces) {
        if (face.bold == bold && font.name == face.name) return &face;
    }
    return nullptr;
}

// The next code point of UTF-8 `text` from `at` (moved past it); 0 where
// the bytes are not UTF-8.
char32_t nextCodePoint(const std::string& text, std::size_t& at) {
    // Through unsigned char, since a plain char from 0x80 up may be negative and would spoil the
    // shifts below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    // The lead byte's top bits give the length, and the mask below strips them: for C3 A9, C3 >> 5
    // is 6, so the length is 2, C3 & 1F leaves 3, and 3 << 6 | 29 gives E9.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // On failure the position stays where it was, so a caller must stop at 0 and not loop on. A
    // sequence cut off by the end of the text fails here, before its missing bytes are read.
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) return 0;
    char32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned next = byte(at + static_cast<std::size_t>(i));
        if ((next >> 6) != 0x2) return 0;
        point = (point << 6) | (next & 0x3Fu);
    }
    at += static_cast<std::size_t>(length);
    return point;
}

}  // namespace

int servedTextWidth(const TFont& font, const AnsiString& text) {
    const ServedFace* face = servedFace(font);
    // A height of 0 or less has no scale to compute; -1 leaves the measuring to the page.
    if (face == nullptr || font.height <= 0) return -1;
    // FT_DivFix(pixels in 26.6, units per em): the 16.16 scale from font
    // units to 26.6 pixels.
    const std::int64_t scale =
        (static_cast<std::int64_t>(font.height) * 64 * 65536 + face->unitsPerEm / 2) / face->unitsPerEm;
    const FaceAdvance* const end = face->advances + face->count;
    const std::string& bytes = text;
    int width = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const char32_t point = nextCodePoint(bytes, at);
        // The search compares in 32 bits, so a code point above U+FFFF is not cut down to a wrong
        // entry: it runs past the last one and gives -1 below.
        const FaceAdvance* found =
            std::lower_bound(face->advances, end, point,
                             [](const FaceAdvance& entry, char32_t wanted) { return entry.codePoint < wanted; });
        // One unknown character gives up the whole text, as a sum of table widths and page widths
        // would follow two ways of measuring. A zero byte in the text also ends here, as its code
        // point is 0.
        if (point == 0 || found == end || found->codePoint != point) return -1;
        // FT_MulFix: the advance in 26.6, then rounded to whole pixels.
        const std::int64_t advance = (static_cast<std::int64_t>(found->advance) * scale + 0x8000) >> 16;
        // Each character is rounded before it is added. With 1479 of 2048 units at 27 pixels the
        // scale is 55296, the advance 1248 in 26.6, and (1248 + 32) >> 6 is 20; two such
        // characters make 40, where rounding the exact sum would give 39.
        width += static_cast<int>((advance + 32) >> 6);
    }
    return width;
}

std::string cssColor(TColor color) {
    if (color.isSystem()) return std::string("var(--") + systemColourName(color.systemColor()) + ")";
    return hexColour(color.rgb());
}

// The order is fixed by the CSS shorthand: style and weight come before the size, and the family
// is last. textExtent passes the same string to the page that applyFont sets on the element, so
// both name one font.
std::string cssFont(const TFont& font) {
    std::string css;
    if ((font.style & fsItalic) != 0u) css += "italic ";
    css += (font.style & fsBold) != 0u ? "bold " : "normal ";
    css += std::to_string(font.height) + "px \"" + font.name + "\"";
    return css;
}

// The bytes are in the order red, green, blue, alpha, which the page's side takes as they are. A
// bitmap without width or height gives an empty vector.
std::vector<std::uint8_t> rgbaPixels(const TBitmap& bitmap, TRgb transparent) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(bitmap.width()) * static_cast<std::size_t>(bitmap.height()) * 4);
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const TRgb pixel = bitmap.pixel(x, y);
            // The key is compared without its top byte, so pixel and key may differ in alpha and
            // still match. The test against 0 looks at the whole value: the default 0 turns the
            // key off and does not clear black pixels.
            const bool clear = transparent != 0 && (pixel & 0xFFFFFFu) == (transparent & 0xFFFFFFu);
            rgba.push_back(redOf(pixel));
            rgba.push_back(greenOf(pixel));
            rgba.push_back(blueOf(pixel));
            // A cleared pixel loses its alpha but keeps its colour bytes; the others keep the
            // alpha of the bitmap.
            rgba.push_back(clear ? 0 : alphaOf(pixel));
        }
    }
    return rgba;
}

}  // namespace vclweb

// The caller owns the peer, which refers back to the form, so the form must outlive it.
std::unique_ptr<FormPeer> createFormPeer(TForm& form) { return std::make_unique<vclweb::WebFormPeer>(form); }

// Call this after the parent's peer is in place: the constructor takes the form's handle from it
// to put the new element inside the form's.
std::unique_ptr<ControlPeer> createControlPeer(TControl& control, TForm& parent) {
    return std::make_unique<vclweb::WebControlPeer>(control, parent);
}
