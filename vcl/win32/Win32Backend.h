#pragma once
// The Win32 backend of vcl/: native windows and controls of user32 and
// comctl32, fonts by name through GDI, the system's message box. Only
// vcl/win32/ and the tests (target voltira_vcl_win32_testing) include this.
//
// What it provides of vcl/Backend.h's list:
//  [x] 1. The window system is always there: nothing to start, and no
//         "no display" path. The message loop is GetMessage's, every message
//         inside the guard; IsDialogMessage moves the focus, after Enter on
//         a focused button was taken as its click. The session's end:
//         WM_QUERYENDSESSION agrees at once, WM_ENDSESSION ends the session.
//         New regional settings: every WM_SETTINGCHANGE, whatever it names,
//         and the shell's "TaskbarCreated" (after a logon the broadcast may
//         have been missed). The identity (icon, version, the taskbar's
//         name for the program) comes from the executable's resources, so
//         setIdentity and setTitle do nothing.
//  [x] 2. The message box: MessageBoxW owned by the program's active
//         window, or the main window when none of ours is active, which the
//         system activates again when the box closes.
//  [x] 3. The form: WS_CAPTION | WS_SYSMENU with a dialog-modal frame, no
//         sizing border, placed by its outer corner and sized by
//         AdjustWindowRectEx to the exact client size; WM_CLOSE hides it and
//         calls closeRequested, WM_ACTIVATE calls activated (the focus it
//         had comes back); IDOK and IDCANCEL, which IsDialogMessage makes of
//         Enter and Esc, are ignored; the tab order is the children's
//         z-order, arranged along tabOrderChain.
//  [x] 4. The controls: STATIC, EDIT and BUTTON windows, labels and the
//         picture arranged under the windowed controls in creation order;
//         entries select their text when tabbed into or focused by the
//         program (a click places the caret); BS_PUSHBUTTON, never
//         BS_DEFPUSHBUTTON; the banner's edge and the picture button drawn
//         by the backend (owner-drawn), the entry's sunken border the
//         system's own (WS_EX_CLIENTEDGE, the same lines); system colours
//         from GetSysColor, as the user's scheme has them; hints as a
//         tooltip control; pointers through WM_SETCURSOR.
//  [x] 5. Measuring: GetTextExtentPoint32 in the GDI font; designLineHeight
//         for the design face, else the face's tmHeight.
//  Texts cross to Windows through the ANSI code page.

#include "vcl/Application.h"
#include "vcl/Backend.h"
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
// windows.h first: the other system headers build on its types.
#include <windows.h>

#include <oleauto.h>

#include <string>
#include <vector>

namespace vclwin {

// --- Texts, colours, fonts, pointers, pictures --------------------------------------

// Texts cross to Windows through the ANSI code page, both ways.
std::wstring toWide(const AnsiString& text);
AnsiString toAnsi(const std::wstring& text);

// The colour now: a fixed colour as it is, a system colour as the user's
// scheme has it.
COLORREF colorRef(TColor color);
// A brush of that colour, owned by the backend (never deleted by callers).
HBRUSH brushOf(TColor color);

// The GDI font for a design font, made once and kept for the process:
// `height` pixels of em height (no internal leading), the weight, decorations
// and character set as named, the face by its name.
HFONT fontOf(const TFont& font);

// A device context of the screen's kind for measuring texts, made once: a
// window's own would cost a trip to the window system each time.
HDC measuringDc();

// The line height of `font` as an auto-sized label takes it:
// designLineHeight for the design face, else the face's height (ascent and
// descent) as GDI gives it.
int lineHeightOf(HDC dc, const TFont& font);

// The pointer handle for a design pointer; crDefault gives null (the
// control's own pointer).
HCURSOR cursorOf(TCursor cursor);

// Draws `picture` with its top-left corner at (x, y), one pixel for one
// pixel; pixels of the colour `transparent` (when given) are left as they
// are.
void drawPicture(HDC dc, const TBitmap& picture, int x, int y, const TRgb* transparent = nullptr);

// An icon (or, with a hot spot, a pointer) from a picture; a palette entry
// with alpha 0 is transparent.
HICON iconOf(const TBitmap& picture, bool pointer = false, int hotX = 0, int hotY = 0);

// --- System functions loaded at first use -------------------------------------------------
//
// A screen reader's requests, the drawing of a themed button face and the
// tooltips need DLLs (oleacc, ole32, oleaut32, uxtheme, comctl32) that cost
// start-up time when the program imports them, and that many sessions use
// late or never; they are loaded when first asked for. Each function gives
// null when its DLL is missing.

struct AccessibilityFunctions {
    HRESULT(WINAPI* createStdAccessibleObject)(HWND, LONG, REFIID, void**);
    LRESULT(WINAPI* lresultFromObject)(REFIID, WPARAM, IUnknown*);
    BSTR(WINAPI* sysAllocStringLen)(const OLECHAR*, UINT);
};
// Also makes this thread a COM apartment, as LresultFromObject needs.
const AccessibilityFunctions* accessibilityFunctions();

struct ThemeFunctions {
    HANDLE(WINAPI* open)(HWND, LPCWSTR);
    HRESULT(WINAPI* close)(HANDLE);
    HRESULT(WINAPI* drawBackground)(HANDLE, HDC, int, int, const RECT*, const RECT*);
    HRESULT(WINAPI* drawParentBackground)(HWND, HDC, const RECT*);
};
const ThemeFunctions* themeFunctions();

// The common controls (tooltips among them), version 6 as the manifest asks.
void loadCommonControls();

// --- Peers ------------------------------------------------------------------------------

class Win32ControlPeer;

// The form's top-level window.
class Win32FormPeer final : public FormPeer {
public:
    explicit Win32FormPeer(TForm& form);
    ~Win32FormPeer() override;

    HWND hwnd() const { return hwnd_; }
    TForm& form() const { return form_; }
    HWND tooltip();
    // The window is being created: its first message has come.
    void attach(HWND hwnd) { hwnd_ = hwnd; }

    void setName(const AnsiString&) override {}
    void setCaption(const AnsiString& caption) override;
    void setPosition(int left, int top) override;
    void setClientSize(int width, int height) override;
    void setColor(TColor color) override;
    void setFont(const TFont& font) override;
    void setIcon(const TBitmap& icon) override;
    void tabOrderChanged() override;
    void setVisible(bool visible) override;
    bool visible() const override;
    void close() override;

    // A control was created, placed, shown or hidden, or the tab order
    // changed: the controls are arranged now, or when the window is first
    // shown.
    void controlsChanged();
    // Whether the controls are arranged as they are set (from the window's
    // first showing on).
    bool arranged() const { return shownOnce_; }

    // The window procedure's work, inside the message guard.
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void arrangeControls();
    Win32ControlPeer* peerOf(HWND child) const;

    TForm& form_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    HICON bigIcon_ = nullptr;
    TColor color_ = clBtnFace;
    HWND savedFocus_ = nullptr;
    bool shownOnce_ = false;
    bool firstShowing_ = true;
    bool needsArrange_ = true;
};

// A control's native window.
class Win32ControlPeer final : public ControlPeer {
public:
    Win32ControlPeer(TControl& control, Win32FormPeer& form);
    ~Win32ControlPeer() override;

    HWND hwnd() const { return hwnd_; }
    TControl& control() const { return control_; }
    // The place and visibility as set, which the window takes once its form
    // arranges its controls.
    const TRect& bounds() const { return bounds_; }
    bool shown() const { return shown_; }
    // The procedure of the control's window class, which handles whatever
    // the backend does not.
    WNDPROC original() const { return original_; }
    bool isButton() const;
    // Whether the control is one of those painted under the windowed ones.
    bool isGraphic() const;

    void setName(const AnsiString&) override {}
    void setBounds(const TRect& bounds) override;
    void setVisible(bool visible) override;
    void setHint(const AnsiString& hint) override;
    void setCursor(TCursor cursor) override { cursor_ = cursor; }
    void setAccessibleName(const AnsiString& name) override;
    void setAccessibleDescription(const AnsiString& description) override;
    void setText(const AnsiString& text) override;
    AnsiString text() const override;
    void setFont(const TFont& font) override;
    void setColor(TColor color) override;
    void setAlignment(TAlignment alignment) override;
    TSize textExtent(const AnsiString& text) const override;
    void setFocus() override;
    bool focused() const override;
    void lookChanged() override;

    // The form's font changed and the control has none of its own.
    void useFont(const TFont& font);

    // Answers to the form's messages about this control.
    TCursor cursor() const { return cursor_; }
    HBRUSH colours(HDC dc) const;
    void draw(const DRAWITEMSTRUCT& item) const;
    // Paints a label: its colour, and its caption at the measured advances.
    void paintLabel() const;
    // Hands a message of the pointer to the tooltip, which shows the hint.
    void relayToTooltip(UINT message, WPARAM wParam, LPARAM lParam) const;
    // The accessible object a screen reader asks for (WM_GETOBJECT).
    LRESULT accessibleObject(WPARAM wParam, LPARAM lParam) const;

private:
    // Marks `area` of the form, with the controls there, as needing paint.
    void repaintArea(const TRect& area) const;
    void drawImage(const DRAWITEMSTRUCT& item) const;
    void drawBitBtn(const DRAWITEMSTRUCT& item) const;
    void drawStaticText(const DRAWITEMSTRUCT& item) const;

    TControl& control_;
    Win32FormPeer& form_;
    HWND hwnd_ = nullptr;
    WNDPROC original_ = nullptr;
    TRect bounds_{0, 0, 0, 0};
    bool shown_ = true;
    TFont font_;
    TColor color_ = clBtnFace;
    bool hasColor_ = false;
    TCursor cursor_ = crDefault;
    bool hasHint_ = false;
    AnsiString accessibleName_;
    AnsiString accessibleDescription_;
};

// The form or control window that `hwnd` stands for, or null.
Win32FormPeer* formPeerOf(HWND hwnd);

// The text of a window, as GetWindowText gives it.
std::wstring windowText(HWND hwnd);

// The application object the backend was started for, or null while no
// application peer lives.
TApplication* application();

// Hands an error that escaped the handling of a message to the application's
// guard.
void handleMessageException() noexcept;

}  // namespace vclwin
