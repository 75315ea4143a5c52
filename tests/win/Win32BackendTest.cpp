// The Win32 backend in one process under Wine: the notices of the system
// (new regional settings, the end of the session), the guard around the
// handling of every message, and the keys that the message loop gives their
// meaning (Enter on a focused button, Enter and Esc in an entry box, Tab).
// Messages are sent or posted to the real windows; the loop runs until a
// posted quit, so every case ends by itself.

#include "Application.h"
#include "Buttons.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "VoltiraUnit1.h"
#include "win32/Win32Backend.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Both overloads cast the peer without a check, so they hold only while the Win32 backend made it;
// a peer of another kind would give undefined behaviour, not a null handle.
HWND hwndOf(const TForm& form) {
    return static_cast<vclwin::Win32FormPeer&>(form.peer()).hwnd();
}

HWND hwndOf(const TControl& control) {
    return static_cast<vclwin::Win32ControlPeer&>(control.peer()).hwnd();
}

// "Class: message" of the errors the application's guard received.
class Guarded : public ::testing::Test {
protected:
    void SetUp() override {
        // The display captures the fixture, and the application outlives each fixture, so TearDown
        // has to take it away again.
        Application->setExceptionDisplay([this](std::exception_ptr error) {
            try {
                // An exception_ptr cannot be read directly; throwing it again is what gives access
                // to its message. Nothing may escape from here, hence the catch of everything
                // below.
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                errors_.push_back(e.what());
            } catch (...) {
                errors_.push_back("not a std::exception");
            }
        });
    }
    void TearDown() override {
        Application->setExceptionDisplay(nullptr);
        // The settings handler of a test can refer to a local of its body, which is gone by now,
        // so it must not stay installed for the next test.
        Application->setOnSettingsChange(nullptr);
    }

    // A form with an entry box and a button, shown and active, the focus in
    // the entry box.
    struct SmallForm {
        TForm form;
        TEdit* edit;
        TButton* button;
        int clicks = 0;

        // Places, texts and the tab order are set before the form is shown. The focus comes last,
        // because it needs a visible, active window, and because activation may itself move the
        // focus.
        SmallForm() {
            form.setClientSize(300, 120);
            edit = new TEdit(&form);
            edit->setBounds(10, 10, 100, 21);
            edit->setText("7");
            button = new TButton(&form);
            button->setBounds(10, 50, 100, 30);
            button->setCaption("Go");
            // The handler keeps the address of this SmallForm, so the object must stay where it
            // was built; the tests hold it as a local and never copy it.
            button->setOnClick([this](TObject*) { ++clicks; });
            form.setTabOrderChain({edit, button});
            form.show();
            SetForegroundWindow(hwndOf(form));
            edit->setFocus();
        }
    };

    // Posts the key to the control with the focus, then runs the message loop
    // until it has handled everything posted.
    static void press(HWND target, WPARAM key) {
        // Posted, not sent: a sent message goes straight to the window procedure and would pass by
        // the message loop, which is what gives these keys their meaning. The 1 is the repeat
        // count.
        PostMessageW(target, WM_KEYDOWN, key, 1);
        // For a key release, bit 31 says the key is going up and bit 30 that it was down before;
        // the low word is again a repeat count of 1.
        PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
        // Windows hands out WM_QUIT after the other posted messages, so both key messages are
        // handled before Run returns. Without it Run would go on waiting for input.
        PostQuitMessage(0);
        Application->Run();
    }

    // GoogleTest builds a new fixture for each test, so the list starts empty and a test can
    // compare it whole.
    std::vector<std::string> errors_;
};

// The notices after which the regional settings are read again: every
// settings broadcast, whatever it names (Control Panel names "intl"; other
// senders name nothing or another section), and the shell's "TaskbarCreated".
struct SettingsNotice {
    const char* name;
    UINT message;
    WPARAM wParam;
    const wchar_t* section;  // lParam; nullptr for none
    // The rows with 0 are the counter-check: a handler that ran on just any message would fail
    // them.
    int notices;             // times the handler runs
};

// The registered message numbers are not constants, so this table is filled at run time, before
// main. Windows gives the same number to everyone who registers the same name in a session.
const SettingsNotice kSettingsNotices[] = {
    {"WM_SETTINGCHANGE \"intl\"", WM_SETTINGCHANGE, 0, L"intl", 1},
    {"WM_SETTINGCHANGE \"Intl\" (any case)", WM_SETTINGCHANGE, 0, L"Intl", 1},
    {"WM_SETTINGCHANGE with no lParam", WM_SETTINGCHANGE, 0, nullptr, 1},
    {"WM_SETTINGCHANGE SPI_SETWORKAREA, no lParam", WM_SETTINGCHANGE, SPI_SETWORKAREA, nullptr, 1},
    {"WM_SETTINGCHANGE \"Environment\"", WM_SETTINGCHANGE, 0, L"Environment", 1},
    {"TaskbarCreated", RegisterWindowMessageW(L"TaskbarCreated"), 0, nullptr, 1},
    {"TaskbarButtonCreated (another shell message)", RegisterWindowMessageW(L"TaskbarButtonCreated"), 0, nullptr, 0},
    {"WM_SYSCOLORCHANGE", WM_SYSCOLORCHANGE, 0, nullptr, 0},
};

TEST_F(Guarded, SettingsBroadcastsAndTaskbarCreatedRunTheRegionalSettingsHandler) {
    TForm form;
    int notices = 0;
    Application->setOnSettingsChange([&notices] { ++notices; });
    const HWND window = hwndOf(form);
    for (const SettingsNotice& notice : kSettingsNotices) {
        notices = 0;
        // The window belongs to this thread, so the call returns after the window procedure has
        // run, and the count can be read at once without a message loop.
        SendMessageW(window, notice.message, notice.wParam, reinterpret_cast<LPARAM>(notice.section));
        EXPECT_EQ(notices, notice.notices) << notice.name;
    }
}

TEST_F(Guarded, AnErrorWhileAMessageIsHandledReachesTheGuardAndTheWindowGoesOn) {
    TForm form;
    Application->setOnSettingsChange([] { throw std::runtime_error("settings unreadable"); });
    // The throw happens inside a window procedure, from where an exception must not travel through
    // the system's code. That SendMessageW returns normally with 0 shows that it was caught
    // before.
    const LRESULT answer = SendMessageW(hwndOf(form), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(errors_, std::vector<std::string>{"settings unreadable"});
    EXPECT_TRUE(IsWindow(hwndOf(form)));
}

TEST_F(Guarded, AButtonHandlersErrorReachesTheGuard) {
    SmallForm small;
    small.button->setOnClick([](TObject*) { throw std::runtime_error("command failed"); });
    const HWND button = hwndOf(*small.button);
    // This is the message that a button sends its parent when clicked: id and notification code in
    // wParam, the button's handle in lParam. Sending it to the form directly needs no mouse or
    // focus.
    SendMessageW(hwndOf(small.form), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    EXPECT_EQ(errors_, std::vector<std::string>{"command failed"});
}

TEST_F(Guarded, FirstActivationFocusesTheFirstEntryWithItsTextSelected) {
    SmallForm small;
    small.form.setVisible(false);
    TForm second;  // a fresh form, shown and activated for the first time
    // This entry is created first and stands higher, at y 10 against 40, yet comes second in the
    // chain. The focus on the other one therefore shows that the chain decides, not creation or
    // place.
    TEdit* later = new TEdit(&second);
    later->setBounds(10, 10, 100, 21);
    TEdit* first = new TEdit(&second);
    first->setBounds(10, 40, 100, 21);
    first->setText("12.5");
    second.setTabOrderChain({first, later});
    second.show();
    SetForegroundWindow(hwndOf(second));
    SetActiveWindow(hwndOf(second));
    EXPECT_EQ(GetFocus(), hwndOf(*first));
    // The starting values 1 and 0 differ from the expected 0 and 4, so a request that wrote
    // nothing would be noticed. "12.5" has four characters, hence a full selection from 0 to 4.
    DWORD start = 1;
    DWORD end = 0;
    SendMessageW(hwndOf(*first), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 4u);
}

TEST_F(Guarded, EnterOnAFocusedButtonClicksIt) {
    SmallForm small;
    small.button->setFocus();
    // Checked first, because a key pressed without the focus on the button would say nothing about
    // focused buttons.
    ASSERT_EQ(GetFocus(), hwndOf(*small.button));
    press(hwndOf(*small.button), VK_RETURN);
    EXPECT_EQ(small.clicks, 1);
    EXPECT_TRUE(small.form.visible());
}

TEST_F(Guarded, EnterAndEscInAnEntryRunNoCommand) {
    for (const WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_ESCAPE}}) {
        // Each key gets a form of its own, so what Enter did cannot affect the outcome for Esc.
        SmallForm small;
        ASSERT_EQ(GetFocus(), hwndOf(*small.edit));
        press(hwndOf(*small.edit), key);
        EXPECT_EQ(small.clicks, 0) << "key " << key;
        EXPECT_EQ(small.edit->text(), "7") << "key " << key;
        EXPECT_TRUE(small.form.visible()) << "key " << key;
        EXPECT_EQ(GetFocus(), hwndOf(*small.edit)) << "key " << key;
    }
}

TEST_F(Guarded, EscOnAButtonRunsNoCommand) {
    SmallForm small;
    small.button->setFocus();
    press(hwndOf(*small.button), VK_ESCAPE);
    EXPECT_EQ(small.clicks, 0);
    EXPECT_TRUE(small.form.visible());
}

TEST_F(Guarded, TabMovesToTheNextControlOfTheChainAndSelectsAnEntrysText) {
    SmallForm small;
    press(hwndOf(*small.edit), VK_TAB);
    EXPECT_EQ(GetFocus(), hwndOf(*small.button));
    // The button is last in the chain, so this Tab must wrap round to the entry. Its text "7" is
    // one character long, hence the selection from 0 to 1 below.
    press(hwndOf(*small.button), VK_TAB);
    EXPECT_EQ(GetFocus(), hwndOf(*small.edit));
    DWORD start = 1;
    DWORD end = 0;
    SendMessageW(hwndOf(*small.edit), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 1u);
}

TEST_F(Guarded, TheEndOfTheSessionClosesTheMainFormAndEndsTheLoop) {
    TApplication& application = *Application;
    TForm* main = nullptr;
    // The form becomes the main form here, which the test needs, since it is the main form's
    // closing that ends the loop. No other test in these cases calls createForm.
    application.createForm(main);
    ASSERT_EQ(application.mainForm(), main);
    main->show();
    EXPECT_EQ(SendMessageW(hwndOf(*main), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE)
        << "the window agrees at once";
    // The wParam TRUE says that the session is really ending; FALSE would mean that the end was
    // called off after the question above.
    SendMessageW(hwndOf(*main), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_FALSE(main->visible());
    // The quit is posted: the loop ends with exit code 0.
    EXPECT_EQ(application.Run(), 0);
}

TEST_F(Guarded, AutoSizedLabelIsAsWideAsItsTextInItsFont) {
    TForm form;
    TLabel* label = new TLabel(&form);
    label->setFont(TFont{"Times New Roman", 11, fsBold, clWindowText, RUSSIAN_CHARSET});
    // Width and height are given as 0, so the size measured below must come from the caption and
    // the font.
    label->setBounds(9, 53, 0, 0);
    label->setCaption("Stabilized voltage Uctab = Un, V");
    // Placed before the window shows; the window takes the places when shown.
    form.show();
    HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, vclwin::fontOf(*label->font()));
    SIZE extent = {};
    // The count 32 is the length of the text without its terminator and has to change together
    // with the text.
    GetTextExtentPoint32W(dc, L"Stabilized voltage Uctab = Un, V", 32, &extent);
    // The former font goes back in before the release, as a device context must not be returned
    // with a borrowed object still selected.
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    RECT bounds;
    GetWindowRect(hwndOf(*label), &bounds);
    // A RECT is laid out as two points, so this turns both corners from screen into client
    // coordinates, in which setBounds gave 9 and 53.
    MapWindowPoints(nullptr, hwndOf(form), reinterpret_cast<POINT*>(&bounds), 2);
    EXPECT_EQ(bounds.left, 9);
    EXPECT_EQ(bounds.top, 53);
    EXPECT_EQ(bounds.right - bounds.left, extent.cx);
    EXPECT_EQ(bounds.bottom - bounds.top, 13) << "the design's line height of 11 px Times New Roman";
    wchar_t text[64] = {};
    GetWindowTextW(hwndOf(*label), text, 64);
    EXPECT_STREQ(text, L"Stabilized voltage Uctab = Un, V");

    // Once shown, a new caption resizes the window at once.
    label->setCaption("V");
    // The rectangle is in screen coordinates this time, which does no harm, as just the difference
    // of its edges is used.
    GetWindowRect(hwndOf(*label), &bounds);
    EXPECT_EQ(bounds.right - bounds.left, label->width());
    EXPECT_LT(label->width(), extent.cx);
}

// The window as designed, in its Win32 form: the fonts asked for by name
// with their character sets, and the colours the controls answer the
// window's painting requests with.
struct FontRow {
    const char* control;
    const wchar_t* face;
    // Negative, as LOGFONT counts it: the height of the characters themselves in pixels, so a font
    // of size 11 is -11. A positive value would mean the cell height.
    LONG height;
    LONG weight;
    BYTE underline;
    BYTE charset;
};

TEST_F(Guarded, ControlsAskForTheDesignsFontsByName) {
    TVoltira window;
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
        ASSERT_NE(font, nullptr) << row.control;
        LOGFONTW design = {};
        // GetObjectW returns the font as it was asked for, not the face that the system picked for
        // it, so the rows hold even where a face is not installed.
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
    // Edit boxes ask their parent with the one message and static controls with the other, so the
    // row must name the one that fits its control.
    UINT request;  // WM_CTLCOLORSTATIC or WM_CTLCOLOREDIT
    COLORREF background;
    COLORREF text;
};

TEST_F(Guarded, ControlsPaintInTheDesignsColours) {
    TVoltira window;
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
        const HWND control = hwndOf(*window.findControl(row.control));
        // The answer comes in two parts: the returned brush fills the control's background, while
        // the text colour and the colour behind the letters are set in the device context and read
        // back from there.
        const auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(hwndOf(window), row.request, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
        ASSERT_NE(brush, nullptr) << row.control;
        LOGBRUSH filled = {};
        GetObjectW(brush, sizeof filled, &filled);
        EXPECT_EQ(filled.lbColor, row.background) << row.control;
        // This must equal the brush's colour, or the letters would stand on a strip of another
        // colour.
        EXPECT_EQ(GetBkColor(dc), row.background) << row.control;
        EXPECT_EQ(GetTextColor(dc), row.text) << row.control;
    }
    ReleaseDC(hwndOf(window), dc);
}

enum class Pointer { Own, Hand, IBeam, Cross, Drag };

struct PointerRow {
    const char* control;
    Pointer pointer;
};

// System cursors are shared, so loading one again gives the same handle, and the test can compare
// handles. The drag pointer comes from the backend's own cursorOf instead. Own has no handle to
// expect and gives null.
HCURSOR handleOf(Pointer pointer) {
    switch (pointer) {
    case Pointer::Hand: return LoadCursorW(nullptr, IDC_HAND);
    case Pointer::IBeam: return LoadCursorW(nullptr, IDC_IBEAM);
    case Pointer::Cross: return LoadCursorW(nullptr, IDC_CROSS);
    case Pointer::Drag: return vclwin::cursorOf(crDrag);
    case Pointer::Own: break;
    }
    return nullptr;
}

TEST_F(Guarded, PointersOverTheControls) {
    TVoltira window;
    const PointerRow rows[] = {
        {"Button1", Pointer::Hand},  {"BitBtn1", Pointer::Hand}, {"L3", Pointer::IBeam}, {"StaticText1", Pointer::Cross},
        {"Image1", Pointer::Drag},   {"E1", Pointer::Own},       {"Label1", Pointer::Own},
    };
    for (const PointerRow& row : rows) {
        const HWND control = hwndOf(*window.findControl(row.control));
        // Clears the pointer left by the row before; Button1 and BitBtn1 both expect the hand, so
        // a leftover would hide that nothing was set.
        SetCursor(nullptr);
        // The form gets this message with the control under the mouse in wParam. TRUE means that
        // the form has set the pointer; FALSE leaves the choice to the control.
        const LRESULT handled = SendMessageW(hwndOf(window), WM_SETCURSOR, reinterpret_cast<WPARAM>(control),
                                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        if (row.pointer == Pointer::Own) {
            EXPECT_EQ(handled, FALSE) << row.control << " keeps its own pointer";
            continue;
        }
        EXPECT_EQ(handled, TRUE) << row.control;
        // The pointer was cleared to null above, so if the expected handle were null too, the
        // comparison below would pass without any pointer set.
        EXPECT_NE(handleOf(row.pointer), nullptr) << row.control;
        EXPECT_EQ(GetCursor(), handleOf(row.pointer)) << row.control;
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The tests reach the application through the global Application, so it must exist before they
    // run and last until they end. GoogleTest has by then taken its own options out of argc and
    // argv.
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
