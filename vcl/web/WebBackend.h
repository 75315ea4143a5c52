#pragma once
// The web backend of vcl/: the window as a page. Every form and control is a
// DOM element made and changed by the page's own script (vcl/web/page.js.in,
// the object `VoltiraPage`, which the build puts at the start of the
// program's script), which this backend calls through a handful of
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

// The page's numbers, which both sides use, are written down here only: the
// build writes them into page.js (vcl/web/PageScript.cmake reads the two
// enums below, one enumerator a line, `Name = number,` and for an element its
// tag in the comment).
//
// The kinds of element the page makes (VoltiraPage.create). page.js names
// each kind by the enumerator in lower case and gives the element the class
// "vcl-" and that name: an Edit is <input class="vcl-edit">. Numbered from 0
// without gaps: page.js looks them up by number.
// clang-format off
enum class ElementKind : int {
    Form = 0,        // <div>: the page's own #voltira-window, emptied for the form
    Label = 1,       // <div>
    Image = 2,       // <canvas>
    Edit = 3,        // <input>
    Button = 4,      // <button>
    BitBtn = 5,      // <button>
    StaticText = 6,  // <div>
};

// The page's events, handed to the message loop (vclweb_dispatch) with the
// handle of the element they concern; page.js names each by the enumerator
// with its first letter in lower case (events.settingsChange).
enum class PageEvent : int {
    Click = 1,           // a button's click (the mouse, Space, Enter)
    Close = 2,           // the form's close (requestClose)
    Activate = 3,        // the form shown, which takes the focus
    SettingsChange = 4,  // the browser's languages changed (handle 0)
};
// clang-format on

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
