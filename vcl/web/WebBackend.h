#pragma once
// The web backend of vcl/: the window as part of a page. Every form and
// control is a DOM element made and changed by the backend's script in the
// page (page.js.in, the object `VoltiraPage`, which the build puts at the
// start of the program's script), which this backend calls through a
// handful of imports; each element is known on both sides by a small
// number, its handle. Only vcl/web/ includes this.
//
// What it provides of vcl/Backend.h's list, where a page differs from a
// desktop:
//  [x] 1. The window system is the page, always there: nothing to start,
//         no "no display" path. The message loop is the page's: run() hands
//         the browser back its thread and never returns; each event of the
//         page comes in through vclweb_dispatch inside the guard, one at a
//         time; after terminate() the page says that Voltira has ended.
//         New regional settings: the browser's languagechange.
//  [ ]    The session's end: a browser tells a page nothing it could act on
//         (a closed tab is gone), so endSession is never called.
//  [~]    The identity: the icon as the page's icon; the title and version
//         are not shown (the caption is the page's title).
//  [x] 2. The message box: the page's <dialog>, modal for the whole page;
//         the program waits in it through Asyncify and messageBox returns
//         once it is closed (OK, Enter, Esc); the focus goes back where it
//         was, the page having a single window to activate.
//  [~] 3. The form: the page's #voltira-window at the top left of the page
//         (the designed position has no desktop to apply to), of fixed
//         size; no title bar, system menu or close box, the browser's tab
//         being the frame: the caption is the page's title. close() hides
//         it and calls closeRequested, which BitBtn1's Close does; closing
//         the browser's tab does not. Activation is the form shown (each
//         time it is shown), not each return of the browser's focus to the
//         page. Esc and Enter do nothing to it; Tab and Shift+Tab go round
//         tabOrderChain (tabIndex, and the page's own wrap at the ends).
//  [~] 4. The controls: elements placed absolutely at their bounds, stacked
//         in creation order (the DOM's, not labels lifted under windowed
//         controls); entries (<input>) select their text when focused
//         other than by a click, whatever TEdit::autoSelect says;
//         <button type="button">, which the browser clicks on Space and
//         Enter and which submits nothing; the banner's edge as one-pixel
//         strips of its lines, the entry's sunken border from the page's
//         style sheet in the same lines; system colours as the style
//         sheet's classic Windows scheme, not the user's; the picture
//         button's glyph (a <canvas>) and caption where TBitBtn places
//         them; hints as the title attribute, the browser's tooltip;
//         pointers as CSS cursors, crDrag the design's picture.
//  [x] 5. Measuring: the served faces' own advance tables (servedTextWidth),
//         else the page's canvas, each character rounded as FreeType rounds
//         it; designLineHeight for the design face, else the font's ascent
//         plus descent in the canvas, each rounded up.
//  Texts cross as UTF-8, the page's encoding, where Backend.h says ANSI.
//
// The page's events (a click, the close of the window, a change of the
// browser's languages) come in one at a time, each once the one before is
// handled. The error box is the one place where the program waits for the
// page: while it is open, the program's stack is set aside and the browser
// runs (Asyncify), and messageBox goes on where it stopped once the box is
// closed; the page holds its events back until then.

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
