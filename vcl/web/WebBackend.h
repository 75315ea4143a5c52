#pragma once
// The web backend of vcl/: the window as a page. Every form and control is a
// DOM element made and changed by the page's own script (web/page.js, the
// object `VoltiraPage`), which this backend calls through a handful of
// imports; each element is known on both sides by a small number, its
// handle. Only vcl/web/ includes this.
//
// The message loop is a loop in C++ that waits for the page's next event
// (a click, the close of the page's window, a change of the browser's
// language) without blocking the browser: while it waits, the program's
// stack is set aside and the browser runs (Asyncify), and the loop goes on
// where it stopped once an event comes. The error box waits the same way, so
// that messageBox returns only when the box is closed.

#include "vcl/Graphics.h"

#include <cstdint>
#include <string>
#include <vector>

class TControl;
class TForm;

namespace vclweb {

// The kinds of element the page makes, as web/page.js numbers them.
enum class ElementKind : int { Form = 0, Label = 1, Image = 2, Edit = 3, Button = 4, BitBtn = 5, StaticText = 6 };

// The CSS colour of a design colour: a fixed colour as #rrggbb, a system
// colour as the page's custom property of that name, which the page's style
// sheet sets to the classic Windows scheme.
//   clLime -> "#00ff00";  clBtnFace -> "var(--clBtnFace)"
std::string cssColor(TColor color);

// The CSS font of a design font, for the element's style and for measuring:
// weight, style, size in pixels and the face, whose name the page's style
// sheet binds to the served stand-in (Liberation Serif for "Times New Roman",
// Liberation Sans for "MS Sans Serif").
//   {"Times New Roman", 11, fsBold} -> "bold 11px \"Times New Roman\""
std::string cssFont(const TFont& font);

// The advance width of `text` (UTF-8, as the page's texts are) in one of the
// faces the page serves, as the desktop lays it out: each character's
// advance scaled to the font's pixel size in FreeType's fixed-point
// arithmetic (a 16.16 scale, a 26.6 advance rounded to whole pixels), summed,
// no kerning; from the faces' own tables (face_advances.py), so that no
// label asks the browser to measure. -1 for a font that is not a served face
// (another name, italic) or a text with a character the faces lack; the page
// measures those.
//   {"Times New Roman", 27}, "A" -> 20 (1479 of 2048 units: 19.4985 px, 19.5 in 26.6);
//   {"Times New Roman", 11, fsBold}, "lower" -> 27;  {"Arial", 11}, "x" -> -1
int servedTextWidth(const TFont& font, const AnsiString& text);

// The picture's pixels as RGBA bytes, rows top to bottom, with `transparent`
// (if not 0) made fully transparent: the form shows through.
std::vector<std::uint8_t> rgbaPixels(const TBitmap& bitmap, TRgb transparent = 0);

// The elements' handles and what stands behind them, for the message loop
// that hands the page's events to the form or control.
void registerForm(int handle, TForm& form);
void registerControl(int handle, TControl& control);
void unregister(int handle);

}  // namespace vclweb
