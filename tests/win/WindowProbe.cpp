// Reads Voltira's window through the Win32 API, as a screen reader or a test
// tool on Windows would: run under the same Wine as the program, it answers
// one question per run on standard output, as JSON.
//
//   voltira-probe window            the main window: caption, class, styles,
//                                   outer and client rectangles, focus
//   voltira-probe controls          every child window in Z order (top first):
//                                   class, id, text, place and size in the
//                                   client area, visibility, tab stop, font,
//                                   the text's extent in that font, the
//                                   accessible name and description
//   voltira-probe box               the message box of the program, if one is
//                                   up: caption, text, buttons, icon
//   voltira-probe tooltip           the text of the tooltip showing, if any
//   voltira-probe colours           the system colours of 3-D edges and boxes
//   voltira-probe modules           the full path of every module (the
//                                   executable and its DLLs) loaded in the
//                                   window's process
//   voltira-probe wait-box-gone     waits (at most 10 s) until no box is up
//   voltira-probe decimal SYMBOL [NOTICE]
//                                   sets the user's decimal symbol and tells the
//                                   window, if one is up, that the regional
//                                   settings changed; NOTICE is how: intl (the
//                                   default: WM_SETTINGCHANGE naming "intl", as
//                                   Control Panel sends it), bare
//                                   (WM_SETTINGCHANGE naming nothing) or
//                                   taskbar (the shell's TaskbarCreated)
//   voltira-probe exe-version FILE  the version record of an executable
//   voltira-probe measure FACE PX WEIGHT UNDERLINE CHARSET TEXT...
//                                   the advance of each text in that font and
//                                   the font's line height
//
// Exit status 0 when the window (or box) was found, 1 when not, 2 on misuse.

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
// The interface identifiers of oleacc.h are defined here, in this program.
#include <initguid.h>
#include <oleacc.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// --- JSON output -------------------------------------------------------------------

std::string utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr, nullptr);
    return out;
}

std::string quoted(const std::wstring& text) {
    std::string out = "\"";
    for (const char c : utf8(text)) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string rect(const RECT& r) {
    char text[96];
    std::snprintf(text, sizeof text, "[%ld, %ld, %ld, %ld]", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return text;
}

// --- Reading windows -------------------------------------------------------------------

std::wstring windowText(HWND hwnd) {
    // WM_GETTEXT as a screen reader sends it, with a generous buffer.
    std::vector<wchar_t> buffer(65536, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG,
                        2000, &copied);
    return std::wstring(buffer.data(), static_cast<std::size_t>(copied));
}

std::wstring className(HWND hwnd) {
    wchar_t name[128] = {};
    GetClassNameW(hwnd, name, 128);
    return name;
}

HWND mainWindow() { return FindWindowW(L"VoltiraForm", L"Voltira"); }

DWORD processOf(HWND hwnd) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    return process;
}

// The accessible name and description a screen reader gets for a window.
bool accessibleTexts(HWND hwnd, std::wstring& name, std::wstring& description) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))) ||
        accessible == nullptr) {
        return false;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (accessible->get_accName(self, &text) == S_OK && text != nullptr) {
        name = text;
        SysFreeString(text);
    }
    text = nullptr;
    if (accessible->get_accDescription(self, &text) == S_OK && text != nullptr) {
        description = text;
        SysFreeString(text);
    }
    accessible->Release();
    return true;
}

std::string fontJson(HWND hwnd, const std::wstring& text) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    if (font == nullptr) return "null";
    LOGFONTW design = {};
    GetObjectW(font, sizeof design, &design);
    // The text's advance in that font, and the font's height, measured here:
    // fonts are the same in every process of the session.
    HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE extent = {};
    const std::wstring measured = text.empty() ? L" " : text;
    GetTextExtentPoint32W(dc, measured.c_str(), static_cast<int>(measured.size()), &extent);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    char numbers[256];
    std::snprintf(numbers, sizeof numbers,
                  "\"height\": %ld, \"weight\": %ld, \"italic\": %d, \"underline\": %d, \"charset\": %d, "
                  "\"extent\": %ld, \"line_height\": %ld",
                  design.lfHeight, design.lfWeight, design.lfItalic, design.lfUnderline, design.lfCharSet, extent.cx,
                  metrics.tmHeight);
    return "{\"face\": " + quoted(design.lfFaceName) + ", \"used_face\": " + quoted(face) + ", " + numbers + "}";
}

int printWindow() {
    const HWND window = mainWindow();
    if (window == nullptr) {
        std::printf("null\n");
        return 1;
    }
    RECT outer;
    GetWindowRect(window, &outer);
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui);
    const auto style = static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    const HICON icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
    std::printf(
        "{\"caption\": %s, \"class\": %s, \"style\": %lu, \"ex_style\": %lu, \"outer\": %s, "
        "\"client\": %s, \"client_origin\": [%ld, %ld], \"visible\": %d, \"enabled\": %d, "
        "\"foreground\": %d, \"focus_id\": %d, \"has_icon\": %d, \"process\": %lu}\n",
        quoted(windowText(window)).c_str(), quoted(className(window)).c_str(), style, exStyle, rect(outer).c_str(),
        rect(client).c_str(), origin.x, origin.y, IsWindowVisible(window) ? 1 : 0, IsWindowEnabled(window) ? 1 : 0,
        GetForegroundWindow() == window ? 1 : 0, gui.hwndFocus != nullptr ? GetDlgCtrlID(gui.hwndFocus) : 0,
        icon != nullptr ? 1 : 0, static_cast<unsigned long>(processOf(window)));
    return 0;
}

int printControls() {
    const HWND window = mainWindow();
    if (window == nullptr) {
        std::printf("[]\n");
        return 1;
    }
    CoInitialize(nullptr);
    std::printf("[\n");
    bool first = true;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT bounds;
        GetWindowRect(child, &bounds);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bounds), 2);
        const auto style = static_cast<unsigned long>(GetWindowLongPtrW(child, GWL_STYLE));
        const std::wstring text = windowText(child);
        std::wstring name;
        std::wstring description;
        const bool accessible = accessibleTexts(child, name, description);
        std::printf(
            "%s{\"class\": %s, \"id\": %d, \"text\": %s, \"bounds\": %s, \"visible\": %d, "
            "\"tabstop\": %d, \"style\": %lu, \"font\": %s, \"accessible\": %d, \"name\": %s, "
            "\"description\": %s}",
            first ? "" : ",\n", quoted(className(child)).c_str(), GetDlgCtrlID(child), quoted(text).c_str(),
            rect(bounds).c_str(), IsWindowVisible(child) ? 1 : 0, (style & WS_TABSTOP) != 0 ? 1 : 0, style,
            fontJson(child, text).c_str(), accessible ? 1 : 0, quoted(name).c_str(), quoted(description).c_str());
        first = false;
    }
    std::printf("\n]\n");
    CoUninitialize();
    return 0;
}

// The message box of Voltira's process: a dialog of the system's class.
HWND messageBox() {
    const HWND window = mainWindow();
    if (window == nullptr) return nullptr;
    const DWORD process = processOf(window);
    HWND found = nullptr;
    for (HWND top = GetTopWindow(nullptr); top != nullptr; top = GetWindow(top, GW_HWNDNEXT)) {
        if (processOf(top) == process && className(top) == L"#32770" && IsWindowVisible(top)) {
            found = top;
            break;
        }
    }
    return found;
}

// The tooltip of Voltira's process that is showing, if any: its text.
int printTooltip() {
    const HWND window = mainWindow();
    if (window == nullptr) {
        std::printf("null\n");
        return 1;
    }
    const DWORD process = processOf(window);
    for (HWND top = GetTopWindow(nullptr); top != nullptr; top = GetWindow(top, GW_HWNDNEXT)) {
        if (processOf(top) == process && className(top) == L"tooltips_class32" && IsWindowVisible(top)) {
            std::printf("{\"text\": %s}\n", quoted(windowText(top)).c_str());
            return 0;
        }
    }
    std::printf("null\n");
    return 1;
}

int printBox() {
    const HWND box = messageBox();
    if (box == nullptr) {
        std::printf("null\n");
        return 1;
    }
    std::string buttons;
    std::wstring text;
    bool icon = false;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring kind = className(child);
        const auto style = static_cast<unsigned long>(GetWindowLongPtrW(child, GWL_STYLE));
        if (kind == L"Button") {
            buttons += (buttons.empty() ? "" : ", ") + quoted(windowText(child));
        } else if (kind == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
            icon = SendMessageW(child, STM_GETICON, 0, 0) != 0;
        } else if (kind == L"Static" && GetDlgCtrlID(child) == 0xFFFF) {
            text = windowText(child);  // the message text
        }
    }
    const HWND main = mainWindow();
    const HWND owner = GetWindow(box, GW_OWNER);
    std::printf(
        "{\"caption\": %s, \"text\": %s, \"buttons\": [%s], \"icon\": %d, \"owner_is_main\": %d, "
        "\"main_enabled\": %d, \"foreground\": %d}\n",
        quoted(windowText(box)).c_str(), quoted(text).c_str(), buttons.c_str(), icon ? 1 : 0, owner == main ? 1 : 0,
        main != nullptr && IsWindowEnabled(main) ? 1 : 0, GetForegroundWindow() == box ? 1 : 0);
    return 0;
}

int waitBoxGone() {
    for (int i = 0; i < 1000; ++i) {
        if (messageBox() == nullptr) return 0;
        Sleep(10);
    }
    return 1;
}

// Sets the user's decimal symbol, as Control Panel > Region does, and tells
// the running program's window, if there is one, with the notice named.
int setDecimal(const wchar_t* symbol, const std::wstring& notice) {
    UINT message = WM_SETTINGCHANGE;
    LPARAM section = 0;
    if (notice == L"intl") {
        section = reinterpret_cast<LPARAM>(L"intl");
    } else if (notice == L"taskbar") {
        message = RegisterWindowMessageW(L"TaskbarCreated");
    } else if (notice != L"bare") {
        return 2;
    }
    if (!SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol)) return 2;
    const HWND window = mainWindow();
    if (window != nullptr) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, message, 0, section, SMTO_ABORTIFHUNG, 5000, &result);
    }
    std::printf("{\"decimal\": %s, \"window_told\": %d}\n", quoted(symbol).c_str(), window != nullptr ? 1 : 0);
    return 0;
}

// The advance of each text in a font made as the program makes its fonts
// (em height in pixels, weight, underline, character set, face by name), and
// the font's line height: what an auto-sized label of that font measures.
int printMeasures(int argc, wchar_t* argv[]) {
    LOGFONTW design = {};
    design.lfHeight = -_wtoi(argv[3]);
    design.lfWeight = _wtoi(argv[4]);
    design.lfUnderline = static_cast<BYTE>(_wtoi(argv[5]));
    design.lfCharSet = static_cast<BYTE>(_wtoi(argv[6]));
    lstrcpynW(design.lfFaceName, argv[2], LF_FACESIZE);
    const HFONT font = CreateFontIndirectW(&design);
    HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    std::printf("{\"line_height\": %ld, \"extents\": [", metrics.tmHeight);
    for (int i = 7; i < argc; ++i) {
        SIZE extent = {};
        GetTextExtentPoint32W(dc, argv[i], lstrlenW(argv[i]), &extent);
        std::printf("%s%ld", i == 7 ? "" : ", ", extent.cx);
    }
    std::printf("]}\n");
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return 0;
}

// Every module loaded in the window's process, as a tool like Process
// Explorer lists them: which file each DLL was really loaded from.
int printModules() {
    const HWND window = mainWindow();
    if (window == nullptr) {
        std::printf("null\n");
        return 1;
    }
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processOf(window));
    if (process == nullptr) return 2;
    std::vector<HMODULE> modules(1024);
    DWORD needed = 0;
    if (!EnumProcessModulesEx(process, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed,
                              LIST_MODULES_ALL)) {
        CloseHandle(process);
        return 2;
    }
    modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
    std::printf("[");
    bool first = true;
    for (const HMODULE module : modules) {
        wchar_t path[MAX_PATH] = {};
        if (GetModuleFileNameExW(process, module, path, MAX_PATH) == 0) continue;
        std::printf("%s%s", first ? "" : ", ", quoted(path).c_str());
        first = false;
    }
    std::printf("]\n");
    CloseHandle(process);
    return 0;
}

// The system colours that the window's edges and boxes are drawn in.
int printColours() {
    const struct {
        const char* name;
        int index;
    } colours[] = {{"3d_highlight", COLOR_3DHILIGHT}, {"3d_light", COLOR_3DLIGHT},
                   {"3d_shadow", COLOR_3DSHADOW},     {"3d_dark_shadow", COLOR_3DDKSHADOW},
                   {"button_face", COLOR_BTNFACE},    {"info_background", COLOR_INFOBK}};
    std::printf("{");
    bool first = true;
    for (const auto& colour : colours) {
        const COLORREF value = GetSysColor(colour.index);
        std::printf("%s\"%s\": [%d, %d, %d]", first ? "" : ", ", colour.name, GetRValue(value), GetGValue(value),
                    GetBValue(value));
        first = false;
    }
    std::printf("}\n");
    return 0;
}

int printVersion(const wchar_t* file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    if (size == 0) {
        std::printf("null\n");
        return 1;
    }
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(file, 0, size, data.data())) return 1;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length);
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length);
    std::printf(
        "{\"file_version\": [%lu, %lu, %lu, %lu], \"product_version\": [%lu, %lu, %lu, %lu], "
        "\"flags_mask\": %lu, \"flags\": %lu, \"os\": %lu, \"type\": %lu, \"subtype\": %lu, "
        "\"translations\": [",
        fixed->dwFileVersionMS >> 16, fixed->dwFileVersionMS & 0xFFFF, fixed->dwFileVersionLS >> 16,
        fixed->dwFileVersionLS & 0xFFFF, fixed->dwProductVersionMS >> 16, fixed->dwProductVersionMS & 0xFFFF,
        fixed->dwProductVersionLS >> 16, fixed->dwProductVersionLS & 0xFFFF, fixed->dwFileFlagsMask, fixed->dwFileFlags,
        fixed->dwFileOS, fixed->dwFileType, fixed->dwFileSubtype);
    const UINT count = translations != nullptr ? length / sizeof(Translation) : 0;
    for (UINT i = 0; i < count; ++i) {
        std::printf("%s[%u, %u]", i == 0 ? "" : ", ", translations[i].language, translations[i].codePage);
    }
    std::printf("], \"strings\": {");
    const wchar_t* keys[] = {L"CompanyName",    L"FileDescription", L"FileVersion",      L"InternalName",
                             L"LegalCopyright", L"LegalTrademarks", L"OriginalFilename", L"ProductName",
                             L"ProductVersion", L"Comments"};
    bool first = true;
    for (const wchar_t* key : keys) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904E4\\") + key;
        wchar_t* value = nullptr;
        UINT valueLength = 0;
        if (VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &valueLength)) {
            std::printf("%s%s: %s", first ? "" : ", ", quoted(key).c_str(),
                        quoted(valueLength > 0 ? std::wstring(value, valueLength - 1) : std::wstring()).c_str());
            first = false;
        }
    }
    // The icon group and the manifest among the resources.
    HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    const bool icon = module != nullptr && FindResourceW(module, L"MAINICON", reinterpret_cast<LPCWSTR>(RT_GROUP_ICON));
    const bool manifest = module != nullptr && FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    if (module != nullptr) FreeLibrary(module);
    std::printf("}, \"icon_group\": %d, \"manifest\": %d}\n", icon ? 1 : 0, manifest ? 1 : 0);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"window") return printWindow();
    if (command == L"controls") return printControls();
    if (command == L"box") return printBox();
    if (command == L"tooltip") return printTooltip();
    if (command == L"colours") return printColours();
    if (command == L"modules") return printModules();
    if (command == L"wait-box-gone") return waitBoxGone();
    if (command == L"decimal" && (argc == 3 || argc == 4)) return setDecimal(argv[2], argc == 4 ? argv[3] : L"intl");
    if (command == L"exe-version" && argc == 3) return printVersion(argv[2]);
    if (command == L"measure" && argc >= 7) return printMeasures(argc, argv);
    std::fprintf(stderr,
                 "usage: voltira-probe window|controls|box|tooltip|colours|modules|wait-box-gone|decimal SYMBOL "
                 "[intl|bare|taskbar]|exe-version FILE|"
                 "measure FACE PX WEIGHT UNDERLINE CHARSET TEXT...\n");
    return 2;
}
