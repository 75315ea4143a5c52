#pragma once
// The backend interface: what a platform provides under the toolkit-free
// classes of vcl/. One backend is built into a program (vcl/qt on Linux,
// vcl/win32 on Windows, vcl/web in the browser, where the window is part of
// a page); nothing above vcl/ sees it. Each backend's header lists which of
// the numbered items below it provides and how: [x] as written here, [~] in
// its platform's own way (said there), [ ] not at all. What every backend
// shares stays above it: the tab order and the first focus (TForm), the
// lines of the soft bevel and the sunken border (TStaticText::edgeLines,
// TEdit::borderLines), the sizes of labels and the picture button's layout.
//
// A backend must:
//  1. Start the window system when the application peer is made; when it
//     cannot be reached at all (no display), write the reason to stderr and
//     end the process with exit code 0, as every path of the program ends.
//     Run the message loop (ApplicationPeer::run) until terminate(); handle
//     every message inside a guard that hands an escaped error to
//     TApplication::handleException and goes on; call
//     TApplication::endSession when the user's session ends and
//     TApplication::settingsChanged when the regional settings change; tell
//     the desktop the program's identity where it takes it at run time.
//  2. Show a message box modal for the whole program (messageBox), and
//     return when it is dismissed, with the previously active window active
//     again.
//  3. Give every form a top-level window with a dialog border (fixed size,
//     title bar with system menu and close box only), placed with its outer
//     corner at the designed position; closing it by any means calls
//     TForm::closeRequested, and each activation TForm::activated. Esc and
//     Enter do nothing to the window itself. Tab and Shift+Tab follow the
//     form's tabOrderChain.
//  4. Give every control a native counterpart at its bounds: labels and the
//     picture painted in creation order under all windowed controls; entry
//     boxes that select their whole text when entered other than by a click;
//     buttons that click on Space and on Enter while focused (never a default
//     or cancel button) and call TButton::clicked; the banner's border and
//     bevel drawn as the lines TStaticText::edgeLines gives, and an entry
//     box's sunken border as TEdit::borderLines gives it unless the
//     platform's own is the same, each line in its colour (system colours as
//     the user's scheme has them); the picture button's glyph and caption
//     where TBitBtn lays them out; hints as tooltips; pointers.
//  5. Measure a text in a control's font (textExtent): the advance width and
//     the line height (designLineHeight for the design face, else the
//     face's ascent plus descent, each rounded up).
//
// Texts cross this interface as AnsiString (8-bit, ANSI code page).

#include "vcl/Controls.h"
#include "vcl/Graphics.h"

#include <memory>

class TApplication;
struct TApplicationIdentity;

class ApplicationPeer {
public:
    virtual ~ApplicationPeer() = default;

    virtual void setTitle(const AnsiString& title) = 0;
    virtual void setIdentity(const TApplicationIdentity& identity) = 0;
    // Runs the message loop; returns its exit code once terminate() was called.
    virtual int run() = 0;
    virtual void terminate() = 0;
    // `flags` as Windows' MessageBox takes them (mbOK, mbIconError).
    virtual int messageBox(const AnsiString& text, const AnsiString& caption, unsigned flags) = 0;
};

class FormPeer {
public:
    virtual ~FormPeer() = default;

    virtual void setName(const AnsiString& name) = 0;
    virtual void setCaption(const AnsiString& caption) = 0;
    virtual void setPosition(int left, int top) = 0;
    virtual void setClientSize(int width, int height) = 0;
    virtual void setColor(TColor color) = 0;
    virtual void setFont(const TFont& font) = 0;
    virtual void setIcon(const TBitmap& icon) = 0;
    // The form's tabOrderChain changed.
    virtual void tabOrderChanged() = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool visible() const = 0;
    // Asks the window to close, as its close box does.
    virtual void close() = 0;
};

class ControlPeer {
public:
    virtual ~ControlPeer() = default;

    virtual void setName(const AnsiString& name) = 0;
    virtual void setBounds(const TRect& bounds) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setHint(const AnsiString& hint) = 0;
    virtual void setCursor(TCursor cursor) = 0;
    virtual void setAccessibleName(const AnsiString& name) = 0;
    virtual void setAccessibleDescription(const AnsiString& description) = 0;
    // The caption of a label, button or banner; the text of an entry box.
    virtual void setText(const AnsiString& text) = 0;
    virtual AnsiString text() const = 0;
    virtual void setFont(const TFont& font) = 0;
    virtual void setColor(TColor color) = 0;
    virtual void setAlignment(TAlignment alignment) = 0;
    // The advance width of `text` in the control's font, and its line height.
    virtual TSize textExtent(const AnsiString& text) const = 0;
    virtual void setFocus() = 0;
    // Whether the control has the focus of its window, active or not.
    virtual bool focused() const = 0;
    // Something the peer reads from its control when it draws (the picture,
    // the glyph, the banner's edge) has changed.
    virtual void lookChanged() = 0;
};

std::unique_ptr<ApplicationPeer> createApplicationPeer(TApplication& application, int& argc, char** argv);
std::unique_ptr<FormPeer> createFormPeer(TForm& form);
std::unique_ptr<ControlPeer> createControlPeer(TControl& control, TForm& parent);
