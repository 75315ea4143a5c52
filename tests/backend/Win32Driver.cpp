// The contract cases on the Win32 backend under Wine: keys and clicks are
// posted to the real windows and the message loop runs until a posted quit,
// so that every case ends by itself; GDI and the windows themselves answer.
// Also what only the Win32 backend has: the fonts asked for by name with
// their character sets, and the colours the controls answer the window's
// painting requests with.

#include "BackendDriver.h"

#include "ui/VoltiraUnit1.h"
#include "vcl/win32/Win32Backend.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

// Works on the native windows behind the peers, which the hwndOf() helpers fetch. Input is posted
// to a control's window and handlePosted() then runs the application's loop until the queue is
// drained; questions are sent with SendMessageW and answered before it returns. Pixel reads
// repaint first, so they see the current state. The end of the session goes through static
// members, because a timer callback gets no pointer to the driver. The tests at the end compare
// the fonts, colours and settings notices of real windows with tables of expected values.
HWND hwndOf(const TForm& form) { return static_cast<vclwin::Win32FormPeer&>(form.peer()).hwnd(); }

// The cast is not checked, so the control's peer must be a Win32ControlPeer.
HWND hwndOf(const TControl& control) { return static_cast<vclwin::Win32ControlPeer&>(control.peer()).hwnd(); }

// A COLORREF keeps red in its lowest byte, so RGB(255, 0, 0) is 0x000000FF. Taking the channels
// out one by one keeps that order from leaking into TRgb.
TRgb rgbOfColorRef(COLORREF colour) { return rgbOf(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

// Runs the message loop until it has handled everything posted so far.
void handlePosted() {
    // The system hands out WM_QUIT only when no posted message is left. Messages posted before
    // this call, and those their handlers post in turn, are therefore handled before the loop
    // ends.
    PostQuitMessage(0);
    Application->Run();
}

// Paints whatever waits to be painted in the form of `hwnd`, controls included.
void paintNow(HWND hwnd) {
    // GA_ROOT climbs from a control to its top-level window, so either kind of handle may be
    // passed. RDW_UPDATENOW has the painting done before the call returns, so a pixel can be read
    // right after it.
    RedrawWindow(GetAncestor(hwnd, GA_ROOT), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

class Win32Driver final : public BackendDriver {
public:
    bool showAndActivate(TForm& form) override {
        form.show();
        const HWND hwnd = hwndOf(form);
        // The system may refuse to bring a window to the foreground; SetActiveWindow still asks
        // for activation within this thread.
        SetForegroundWindow(hwnd);
        SetActiveWindow(hwnd);
        const DWORD start = GetTickCount();
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to
        // 0x00000010 it gives 32 ms. After five seconds the loop gives up and the result below is
        // false.
        while (GetActiveWindow() != hwnd && GetTickCount() - start < 5000) {
            // Sleeps until input arrives, but for 20 ms at most, so the conditions of the loop are
            // looked at again even when nothing comes.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            handlePosted();
        }
        paintNow(hwnd);
        return GetActiveWindow() == hwnd;
    }

    void press(TWinControl& control, Key key) override {
        const HWND target = hwndOf(control);
        WPARAM code = 0;
        LPARAM flags = 1;  // one press, no extended key
        switch (key) {
        case Key::Tab:
        // Shift+Tab has the same key code as Tab; the difference is made by the key state set
        // below.
        case Key::ShiftTab: code = VK_TAB; break;
        case Key::Space: code = VK_SPACE; break;
        case Key::Enter: code = VK_RETURN; break;
        // Both Enter keys send VK_RETURN, and only bit 24 of lParam tells them apart.
        case Key::KeypadEnter:
            code = VK_RETURN;
            flags |= 0x01000000;  // the extended key of the keypad
            break;
        case Key::Esc: code = VK_ESCAPE; break;
        case Key::LetterA: code = 'A'; break;
        }
        BYTE keys[256] = {};
        // Posted key messages do not change the thread's key state. It is saved here, changed for
        // Shift+Tab and put back at the end, so that Shift does not stay down for later keys.
        GetKeyboardState(keys);
        if (key == Key::ShiftTab) {
            BYTE shifted[256];
            std::copy(keys, keys + 256, shifted);
            // The high bit of an entry means the key is down. Both the general Shift and the left
            // one are set, so the two agree.
            shifted[VK_SHIFT] |= 0x80;
            shifted[VK_LSHIFT] |= 0x80;
            SetKeyboardState(shifted);
        }
        PostMessageW(target, WM_KEYDOWN, code, flags);
        // A release also has bits 30 and 31 set, for a key that was down and is now going up:
        // 0xC0000001 for a plain key.
        PostMessageW(target, WM_KEYUP, code, flags | static_cast<LPARAM>(0xC0000000u));
        handlePosted();
        // Put back only after the loop has run, because the handlers look at the Shift state while
        // they handle the posted keys.
        SetKeyboardState(keys);
    }

    void click(TControl& control, TPoint at) override {
        const HWND target = hwndOf(control);
        // Packs x into the low word and y into the high word, so (5, 3) becomes 0x00030005.
        const LPARAM where = MAKELPARAM(at.x, at.y);
        PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, where);
        // wParam names the buttons still held, so it is 0 on the release.
        PostMessageW(target, WM_LBUTTONUP, 0, where);
        handlePosted();
    }

    bool hasKeyboardFocus(const TWinControl& control) override { return GetFocus() == hwndOf(control); }

    AnsiString selectedText(const TEdit& edit) override {
        DWORD start = 0;
        DWORD end = 0;
        // Asked through pointers because the return value has only 16 bits for each position.
        // `end` is one past the last selected character.
        SendMessageW(hwndOf(edit), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const std::wstring text = vclwin::windowText(hwndOf(edit));
        // An empty selection has equal positions. The second check keeps substr() from throwing
        // when the start lies past the text.
        if (end <= start || start >= text.size()) return AnsiString();
        // With start 2 and end 5 this takes 3 characters from index 2; substr() cuts a longer
        // count at the end of the text.
        return vclwin::toAnsi(text.substr(start, end - start));
    }

    bool showsPushed(const TButton& button) override {
        // The state is a set of bits that also tells of check mark and focus, so the pushed bit is
        // masked out.
        return (SendMessageW(hwndOf(button), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    }

    void setEnabled(TControl& control, bool enabled) override {
        EnableWindow(hwndOf(control), enabled ? TRUE : FALSE);
        paintNow(hwndOf(control));
    }

    TRect nativeBounds(const TControl& control) override {
        RECT bounds;
        GetWindowRect(hwndOf(control), &bounds);
        // Treats the RECT as two points and maps both corners from the screen to the parent's
        // client area. Width and height are then the differences: left 10 and right 85 give 75.
        MapWindowPoints(nullptr, GetParent(hwndOf(control)), reinterpret_cast<POINT*>(&bounds), 2);
        return TRect{bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
    }

    TRgb formPixel(TForm& form, TPoint at) override {
        // The form's surface with its controls on it: a device context that
        // does not leave the controls out.
        const HWND hwnd = hwndOf(form);
        paintNow(hwnd);
        HDC dc = GetDCEx(hwnd, nullptr, DCX_CACHE);
        const COLORREF colour = GetPixel(dc, at.x, at.y);
        ReleaseDC(hwnd, dc);
        return rgbOfColorRef(colour);
    }

    TRgb controlPixel(TControl& control, TPoint at) override {
        const HWND hwnd = hwndOf(control);
        paintNow(hwnd);
        // Covers the control's client area only, so `at` does not count a border that
        // nativeBounds() includes.
        HDC dc = GetDC(hwnd);
        const COLORREF colour = GetPixel(dc, at.x, at.y);
        ReleaseDC(hwnd, dc);
        return rgbOfColorRef(colour);
    }

    TRgb systemColour(const TControl&, TColor color) override {
        // The system is asked on each call, so a change of the colours shows at once. A colour
        // that is not a system colour has None and gives its own RGB value below.
        switch (color.systemColor()) {
        case TColor::System::WindowText: return rgbOfColorRef(GetSysColor(COLOR_WINDOWTEXT));
        case TColor::System::InfoBk: return rgbOfColorRef(GetSysColor(COLOR_INFOBK));
        case TColor::System::InactiveCaptionText: return rgbOfColorRef(GetSysColor(COLOR_INACTIVECAPTIONTEXT));
        case TColor::System::BtnFace: return rgbOfColorRef(GetSysColor(COLOR_BTNFACE));
        case TColor::System::BtnHighlight: return rgbOfColorRef(GetSysColor(COLOR_BTNHIGHLIGHT));
        case TColor::System::Light3D: return rgbOfColorRef(GetSysColor(COLOR_3DLIGHT));
        case TColor::System::BtnShadow: return rgbOfColorRef(GetSysColor(COLOR_BTNSHADOW));
        case TColor::System::DarkShadow3D: return rgbOfColorRef(GetSysColor(COLOR_3DDKSHADOW));
        case TColor::System::None: break;
        }
        return color.rgb();
    }

    int advance(const TFont& font, const AnsiString& text) override {
        const std::wstring wide = vclwin::toWide(text);
        HDC dc = GetDC(nullptr);
        const HGDIOBJ previous = SelectObject(dc, vclwin::fontOf(font));
        // Stays zero if the measuring fails, which then gives an advance of 0.
        SIZE extent = {};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
        // The device context gets its former font back before it is released.
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
        return extent.cx;
    }

    int measuredLineHeight(const TFont& font) override {
        HDC dc = GetDC(nullptr);
        const HGDIOBJ previous = SelectObject(dc, vclwin::fontOf(font));
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
        // tmHeight is ascent plus descent and leaves out the external leading between lines.
        return metrics.tmHeight;
    }

    Pointer pointerOver(const TControl& control) override {
        const HWND form = GetParent(hwndOf(control));
        // Cleared first, so that a pointer left over from an earlier control cannot be taken for
        // this one's answer.
        SetCursor(nullptr);
        // The form gets the message with the control's handle in wParam, as it does when a child
        // window passes the question up to its parent. lParam holds the hit test and the mouse
        // message.
        const LRESULT handled = SendMessageW(form, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwndOf(control)),
                                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // FALSE means the form did not choose a pointer and leaves the choice to the control.
        if (handled == FALSE) return Pointer::Own;
        const HCURSOR shown = GetCursor();
        // LoadCursorW gives the same shared handle each time for a system pointer, so comparing
        // handles is enough.
        if (shown == LoadCursorW(nullptr, IDC_HAND)) return Pointer::Hand;
        if (shown == LoadCursorW(nullptr, IDC_IBEAM)) return Pointer::IBeam;
        if (shown == LoadCursorW(nullptr, IDC_CROSS)) return Pointer::Cross;
        // Without the null check, the pointer cleared above would match a drag cursor that could
        // not be made.
        if (shown != nullptr && shown == vclwin::cursorOf(crDrag)) return Pointer::Drag;
        ADD_FAILURE() << control.name() << " shows an unknown pointer";
        return Pointer::Own;
    }

    void sendSettingsNotice(TForm& form, SettingsNotice notice) override {
        const HWND window = hwndOf(form);
        if (notice == SettingsNotice::Regional) {
            SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
        } else {
            // Notices that say nothing of the settings: new system colours,
            // and a shell message other than "TaskbarCreated".
            SendMessageW(window, WM_SYSCOLORCHANGE, 0, 0);
            SendMessageW(window, RegisterWindowMessageW(L"TaskbarButtonCreated"), 0, 0);
        }
    }

    int runWhileTheSessionEnds(TApplication& application) override {
        // The application must have a main form by now, as the pointer is used unchecked.
        sessionWindow = hwndOf(*application.mainForm());
        // Reset so that the answer of an earlier run cannot satisfy the check below.
        queryAnswer = FALSE;
        // The system asks the window first, then tells it the session ends,
        // while the message loop runs.
        const UINT_PTR timer = SetTimer(nullptr, 0, 0, &endTheSession);
        const int code = application.Run();
        // The callback has already ended the timer in the usual case; this call matters when the
        // loop returned before the timer fired.
        KillTimer(nullptr, timer);
        EXPECT_EQ(queryAnswer, TRUE) << "the window agrees at once that the session may end";
        return code;
    }

private:
    static void CALLBACK endTheSession(HWND, UINT, UINT_PTR timer, DWORD) {
        // A timer repeats until it is ended, so this comes first: otherwise it could fire again
        // while the messages below are being handled.
        KillTimer(nullptr, timer);
        queryAnswer = SendMessageW(sessionWindow, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        // Sent whatever the window answered; the answer is checked only after the loop has
        // returned.
        SendMessageW(sessionWindow, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    }

    static inline HWND sessionWindow = nullptr;
    static inline LRESULT queryAnswer = FALSE;
};

// The window as designed, in its Win32 form: the fonts asked for by name
// with their character sets, and the colours the controls answer the
// window's painting requests with.
struct FontRow {
    const char* control;
    const wchar_t* face;
    // Negative as in LOGFONT, meaning the character height without internal leading. At 96 dots
    // per inch, 12 points give 12 * 96 / 72 = 16, written -16.
    LONG height;
    LONG weight;
    BYTE underline;
    BYTE charset;
};

TEST(Win32Backend, ControlsAskForTheDesignsFontsByName) {
    // The window is not shown here, so its controls must have their native windows and fonts once
    // it is constructed.
    TVoltira window;
    // clang-format off
    const FontRow rows[] = {
        {"Label1", L"Times New Roman", -11, FW_BOLD, 0, RUSSIAN_CHARSET},
        {"Label21", L"Times New Roman", -11, FW_BOLD, 0, RUSSIAN_CHARSET},
        {"Label10", L"Times New Roman", -16, FW_BOLD, 0, RUSSIAN_CHARSET},
        {"L1", L"Times New Roman", -15, FW_BOLD, 0, RUSSIAN_CHARSET},
        {"L9", L"Times New Roman", -27, FW_NORMAL, 0, RUSSIAN_CHARSET},
        {"E1", L"MS Sans Serif", -11, FW_BOLD, 0, DEFAULT_CHARSET},
        {"Button1", L"Times New Roman", -19, FW_NORMAL, 1, RUSSIAN_CHARSET},
        {"BitBtn1", L"Times New Roman", -16, FW_BOLD, 0, RUSSIAN_CHARSET},
        {"StaticText1", L"Times New Roman", -21, FW_BOLD, 1, RUSSIAN_CHARSET},
    };
    for (const FontRow& row : rows) {
        const TControl* control = window.findControl(row.control);
        ASSERT_NE(control, nullptr) << row.control;
        const auto font = reinterpret_cast<HFONT>(SendMessageW(hwndOf(*control), WM_GETFONT, 0, 0));
        // WM_GETFONT answers null for a control that was given no font and draws with the system
        // font.
        ASSERT_NE(font, nullptr) << row.control;
        LOGFONTW design = {};
        // Reads back the font as it was asked for, not the face the system chose for it, so the
        // test does not need these fonts to be installed.
        GetObjectW(font, sizeof design, &design);
        EXPECT_STREQ(design.lfFaceName, row.face) << row.control;
        EXPECT_EQ(design.lfHeight, row.height) << row.control;
        EXPECT_EQ(design.lfWeight, row.weight) << row.control;
        EXPECT_EQ(design.lfUnderline, row.underline) << row.control;
        EXPECT_EQ(design.lfCharSet, row.charset) << row.control;
    }
}

struct ColourRow {
    const char* control;
    UINT request;  // WM_CTLCOLORSTATIC or WM_CTLCOLOREDIT
    COLORREF background;
    COLORREF text;
};
// clang-format on

TEST(Win32Backend, ControlsPaintInTheDesignsColours) {
    TVoltira window;
    // clang-format off
    const ColourRow rows[] = {
        {"Label1", WM_CTLCOLORSTATIC, RGB(0, 255, 255), GetSysColor(COLOR_WINDOWTEXT)},
        {"Label21", WM_CTLCOLORSTATIC, GetSysColor(COLOR_INACTIVECAPTIONTEXT), GetSysColor(COLOR_WINDOWTEXT)},
        {"Label10", WM_CTLCOLORSTATIC, RGB(166, 202, 240), GetSysColor(COLOR_WINDOWTEXT)},
        {"L4", WM_CTLCOLORSTATIC, RGB(255, 0, 255), GetSysColor(COLOR_WINDOWTEXT)},
        {"L11", WM_CTLCOLORSTATIC, RGB(255, 0, 0), RGB(0, 0, 255)},
        {"E8", WM_CTLCOLOREDIT, GetSysColor(COLOR_INFOBK), GetSysColor(COLOR_WINDOWTEXT)},
    };
    HDC dc = GetDC(hwndOf(window));
    for (const ColourRow& row : rows) {
        // The result of findControl() is used unchecked, so the names in the table must exist in
        // the window.
        const HWND control = hwndOf(*window.findControl(row.control));
        // Plays the part of the control about to paint: the form sets the colours in the device
        // context and returns the brush for the background.
        const auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(hwndOf(window), row.request, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
        ASSERT_NE(brush, nullptr) << row.control;
        LOGBRUSH filled = {};
        GetObjectW(brush, sizeof filled, &filled);
        // The brush fills the area and the background colour lies behind the letters, so both must
        // agree. For L11 both are red and the text is blue.
        EXPECT_EQ(filled.lbColor, row.background) << row.control;
        EXPECT_EQ(GetBkColor(dc), row.background) << row.control;
        EXPECT_EQ(GetTextColor(dc), row.text) << row.control;
    }
    ReleaseDC(hwndOf(window), dc);
}

// The notices after which the regional settings are read again: every
// settings broadcast, whatever it names (Control Panel names "intl"; other
// senders name nothing or another section), and the shell's "TaskbarCreated".
struct SettingsNoticeRow {
    const char* name;
    UINT message;
    WPARAM wParam;
    const wchar_t* section;  // lParam; nullptr for none
    int notices;             // times the handler runs
};
// clang-format on

TEST(Win32Backend, SettingsBroadcastsAndTaskbarCreatedReadTheRegionalSettingsAgain) {
    // The numbers of the shell messages are handed out at run time by RegisterWindowMessageW, so
    // the table is filled when the test runs.
    const SettingsNoticeRow rows[] = {
        {"WM_SETTINGCHANGE \"intl\"", WM_SETTINGCHANGE, 0, L"intl", 1},
        {"WM_SETTINGCHANGE \"Intl\" (any case)", WM_SETTINGCHANGE, 0, L"Intl", 1},
        {"WM_SETTINGCHANGE with no lParam", WM_SETTINGCHANGE, 0, nullptr, 1},
        {"WM_SETTINGCHANGE SPI_SETWORKAREA, no lParam", WM_SETTINGCHANGE, SPI_SETWORKAREA, nullptr, 1},
        {"WM_SETTINGCHANGE \"Environment\"", WM_SETTINGCHANGE, 0, L"Environment", 1},
        {"TaskbarCreated", RegisterWindowMessageW(L"TaskbarCreated"), 0, nullptr, 1},
        {"TaskbarButtonCreated (another shell message)", RegisterWindowMessageW(L"TaskbarButtonCreated"), 0, nullptr,
         0},
        {"WM_SYSCOLORCHANGE", WM_SYSCOLORCHANGE, 0, nullptr, 0},
    };
    TForm form;
    int notices = 0;
    // The handler refers to the local counter, so it is removed at the end of the test.
    Application->setOnSettingsChange([&notices] { ++notices; });
    const HWND window = hwndOf(form);
    for (const SettingsNoticeRow& row : rows) {
        // Each row counts from zero, so one row's notices cannot hide another's failure.
        notices = 0;
        SendMessageW(window, row.message, row.wParam, reinterpret_cast<LPARAM>(row.section));
        // SendMessageW has returned by now, so the handler must have run within the message and
        // not later from the loop.
        EXPECT_EQ(notices, row.notices) << row.name;
    }
    Application->setOnSettingsChange(nullptr);
}

}  // namespace

BackendDriver& driver() {
    static Win32Driver win32;
    return win32;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Lives until the tests have finished, as handlePosted() runs its loop through the global
    // Application.
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
