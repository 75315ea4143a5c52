#pragma once
// What the contract cases (BackendContractTest.cpp) ask of a backend's test
// driver: to show a form, type keys and click as a person would, and to read
// back what the platform itself shows (pixels, places, the focus, the
// pointer), each measured the platform's own way and not through the peer
// under test. One driver per backend (QtDriver.cpp, Win32Driver.cpp) runs
// the same cases.

#include "vcl/Application.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

// The keys the cases type.
enum class Key { Tab, ShiftTab, Space, Enter, KeypadEnter, Esc, LetterA };

// The pointer shown over a control: its own (the one a control of that kind
// has without being told) or one the design names.
enum class Pointer { Own, Hand, IBeam, Cross, Drag };

// Notices of the platform about its settings.
enum class SettingsNotice { Regional, Other };

class BackendDriver {
public:
    virtual ~BackendDriver() = default;

    // Shows the form, makes its window the active one and waits, with a
    // bound, until it is; false when it never became active.
    virtual bool showAndActivate(TForm& form) = 0;

    // Types `key` into `control`, which has the keyboard focus, and lets the
    // window handle everything it caused.
    virtual void press(TWinControl& control, Key key) = 0;
    // Clicks `control` with the left mouse button at `at` (from its own
    // top-left corner) and lets the window handle everything it caused.
    virtual void click(TControl& control, TPoint at) = 0;

    // The control that has the keyboard focus is `control`.
    virtual bool hasKeyboardFocus(const TWinControl& control) = 0;
    // The selected part of the entry box's text.
    virtual AnsiString selectedText(const TEdit& edit) = 0;
    // Whether the button shows pushed in.
    virtual bool showsPushed(const TButton& button) = 0;
    // Enables or disables the control's native window.
    virtual void setEnabled(TControl& control, bool enabled) = 0;

    // The place and size of the control's native window in its form's
    // client area.
    virtual TRect nativeBounds(const TControl& control) = 0;
    // The colour at `at` of the form's client area as drawn, controls
    // included (the form shown), and of the control alone.
    virtual TRgb formPixel(TForm& form, TPoint at) = 0;
    virtual TRgb controlPixel(TControl& control, TPoint at) = 0;
    // The RGB value a system colour has when `control` draws with it.
    virtual TRgb systemColour(const TControl& control, TColor color) = 0;

    // The advance width of `text` in `font` and the height of one line of
    // it, as the platform measures them directly.
    virtual int advance(const TFont& font, const AnsiString& text) = 0;
    virtual int measuredLineHeight(const TFont& font) = 0;

    // The pointer the platform shows over the control.
    virtual Pointer pointerOver(const TControl& control) = 0;

    // Sends the platform's notice of new settings as the system sends it,
    // `form`'s window among the receivers where the system sends it to
    // windows.
    virtual void sendSettingsNotice(TForm& form, SettingsNotice notice) = 0;
    // Runs the message loop of `application` while the user's session ends
    // the platform's way; returns what the loop returned.
    virtual int runWhileTheSessionEnds(TApplication& application) = 0;
};

// The driver of the backend this test program is built with.
BackendDriver& driver();
