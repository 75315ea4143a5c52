/*
 * Turns the program's portable colours, fonts, cursors, pictures and text into the GDI and USER
 * objects that Windows calls take, and finds optional system functions at run time. Colours reach
 * GDI through one conversion, which the brush cache also uses, and text conversion feeds the font
 * cache. Cached brushes and fonts, the measuring DC and the drag cursor live in function-local
 * statics, so callers share these handles and must not destroy them. An icon built from a picture
 * is new at each call and belongs to its caller. The function tables are resolved once, and a
 * failed attempt is remembered as null.
 */
#include "vcl/win32/Win32Backend.h"

#include <commctrl.h>

#include <map>
#include <tuple>

namespace vclwin {

// Converts in two passes: the first call, with no buffer, returns the length, and the second fills
// a string of that size. The size is passed explicitly, so no terminator is counted and embedded
// nulls survive.
std::wstring toWide(const AnsiString& text) {
    // The API treats a length of zero as an error, so empty text has to leave before the call.
    if (text.empty()) return std::wstring();
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The same two passes in the other direction. Characters that the ANSI code page lacks come out as
// a similar or a default character, so a round trip can lose text.
AnsiString toAnsi(const std::wstring& text) {
    if (text.empty()) return AnsiString();
    const int length =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    AnsiString ansi(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), ansi.data(), length, nullptr, nullptr);
    return ansi;
}

namespace {

int systemColorIndex(TColor::System which) {
    switch (which) {
    case TColor::System::WindowText: return COLOR_WINDOWTEXT;
    case TColor::System::InfoBk: return COLOR_INFOBK;
    case TColor::System::InactiveCaptionText: return COLOR_INACTIVECAPTIONTEXT;
    case TColor::System::BtnFace: return COLOR_BTNFACE;
    case TColor::System::BtnHighlight: return COLOR_3DHILIGHT;
    case TColor::System::Light3D: return COLOR_3DLIGHT;
    case TColor::System::BtnShadow: return COLOR_3DSHADOW;
    case TColor::System::DarkShadow3D: return COLOR_3DDKSHADOW;
    // None shares the fallback below with any value not listed: the window background colour.
    case TColor::System::None: break;
    }
    return COLOR_WINDOW;
}

}  // namespace

// COLORREF keeps red in its lowest byte, so the channels are repacked rather than the number
// passed on: 0xFF8000 becomes 0x0080FF. System colours are read anew at each call and so follow a
// change of the user's colour scheme.
COLORREF colorRef(TColor color) {
    if (color.isSystem()) {
        return GetSysColor(systemColorIndex(color.systemColor()));
    }
    return RGB(redOf(color.rgb()), greenOf(color.rgb()), blueOf(color.rgb()));
}

HBRUSH brushOf(TColor color) {
    if (color.isSystem()) {
        // This brush belongs to the system and is kept out of the map, where it would be tied to
        // one fixed colour.
        return GetSysColorBrush(systemColorIndex(color.systemColor()));
    }
    static std::map<TRgb, HBRUSH> brushes;
    // Looking up a new colour inserts a null handle. The reference lets the creation below store
    // into that same entry, and a creation that failed is tried again next time.
    HBRUSH& brush = brushes[color.rgb()];
    if (brush == nullptr) {
        brush = CreateSolidBrush(colorRef(color));
    }
    return brush;
}

// The key holds each font property that the LOGFONT below is built from. A further property that
// affects the design must join the key too, or two different fonts would share one handle.
HFONT fontOf(const TFont& font) {
    using Key = std::tuple<AnsiString, int, TFontStyles, int>;
    static std::map<Key, HFONT> fonts;
    HFONT& handle = fonts[Key{font.name, font.height, font.style, font.charset}];
    if (handle == nullptr) {
        LOGFONTW design = {};
        design.lfHeight = -font.height;  // the em height, without internal leading
        design.lfWeight = (font.style & fsBold) != 0 ? FW_BOLD : FW_NORMAL;
        design.lfItalic = (font.style & fsItalic) != 0 ? TRUE : FALSE;
        design.lfUnderline = (font.style & fsUnderline) != 0 ? TRUE : FALSE;
        design.lfStrikeOut = (font.style & fsStrikeOut) != 0 ? TRUE : FALSE;
        design.lfCharSet = font.charset;
        design.lfOutPrecision = OUT_DEFAULT_PRECIS;
        design.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        design.lfQuality = DEFAULT_QUALITY;
        design.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
        const std::wstring face = toWide(font.name);
        // Copies at most 31 characters and a terminator, cutting longer names to fit the fixed
        // array.
        lstrcpynW(design.lfFaceName, face.c_str(), LF_FACESIZE);
        handle = CreateFontIndirectW(&design);
    }
    return handle;
}

// A memory DC compatible with the screen, made at first use and never deleted. What one user
// selects into it stays selected for the next, so the earlier object has to be put back.
HDC measuringDc() {
    static const HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

int lineHeightOf(HDC dc, const TFont& font) {
    // A nonzero design height wins over measurement; zero means none is known for this font and
    // size, and GDI is asked.
    const int designed = designLineHeight(font.name, font.height);
    if (designed != 0) {
        return designed;
    }
    const HGDIOBJ previous = SelectObject(dc, fontOf(font));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    // Puts the caller's font back, so measuring leaves the DC as it was and the cached font is not
    // left selected.
    SelectObject(dc, previous);
    return metrics.tmHeight;
}

// Null stands both for the default cursor and for values without a case here. The stock cursors
// are shared system resources and are not to be destroyed.
HCURSOR cursorOf(TCursor cursor) {
    switch (cursor) {
    case crDefault: return nullptr;
    case crHandPoint: return LoadCursorW(nullptr, IDC_HAND);
    case crIBeam: return LoadCursorW(nullptr, IDC_IBEAM);
    case crCross: return LoadCursorW(nullptr, IDC_CROSS);
    case crDrag: {
        // Built once, with its hot spot at the top left pixel; making it at each request would add
        // a new cursor handle every time.
        static const HCURSOR drag = static_cast<HCURSOR>(iconOf(dragCursorPicture(), true, 0, 0));
        return drag;
    }
    }
    return nullptr;
}

// With a transparent colour, the matching pixels are skipped one by one and the background stays.
// Without one, the whole picture goes out in a single call.
void drawPicture(HDC dc, const TBitmap& picture, int x, int y, const TRgb* transparent) {
    if (picture.isNull()) return;
    if (transparent != nullptr) {
        for (int row = 0; row < picture.height(); ++row) {
            for (int column = 0; column < picture.width(); ++column) {
                const TRgb colour = picture.pixel(column, row);
                // The top byte is masked off on both sides, so a difference in alpha alone does
                // not stop a pixel from counting as transparent.
                if ((colour & 0xFFFFFFu) != (*transparent & 0xFFFFFFu)) {
                    SetPixelV(dc, x + column, y + row, RGB(redOf(colour), greenOf(colour), blueOf(colour)));
                }
            }
        }
        return;
    }
    // One pass of 32-bit pixels, top row first.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.width()) *
                                      static_cast<std::size_t>(picture.height()));
    for (int row = 0; row < picture.height(); ++row) {
        for (int column = 0; column < picture.width(); ++column) {
            pixels[static_cast<std::size_t>(row * picture.width() + column)] = picture.pixel(column, row) & 0xFFFFFFu;
        }
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width();
    // A negative height marks the rows as running from the top down, the order in which they were
    // filled; a positive one would draw the picture upside down.
    info.bmiHeader.biHeight = -picture.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(picture.width()), static_cast<DWORD>(picture.height()), 0, 0, 0,
                      static_cast<UINT>(picture.height()), pixels.data(), &info, DIB_RGB_COLORS);
}

// Builds a colour bitmap with alpha and a one-bit mask, then joins them into an icon, or a cursor
// if pointer is set. The hot spot counts for cursors only.
HICON iconOf(const TBitmap& picture, bool pointer, int hotX, int hotY) {
    const int width = picture.width();
    const int height = picture.height();
    BITMAPV5HEADER header = {};
    header.bV5Size = sizeof(header);
    header.bV5Width = width;
    header.bV5Height = -height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour =
        CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    // The mask: one bit a pixel, rows of whole 16-bit words; 1 lets the
    // screen show through.
    const int maskRow = (width + 15) / 16 * 2;
    std::vector<BYTE> mask(static_cast<std::size_t>(maskRow * height), 0);
    auto* out = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const TRgb pixel = picture.pixel(x, y);
            const bool clear = alphaOf(pixel) == 0;
            // Alpha is reduced to two states: zero becomes an all-zero pixel, any other value
            // becomes fully opaque. A clear pixel needs zero colour as well as its mask bit to
            // leave the screen unchanged.
            out[y * width + x] = clear ? 0u : (0xFF000000u | (pixel & 0xFFFFFFu));
            if (clear) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second
                // byte.
                mask[static_cast<std::size_t>(y * maskRow + x / 8)] |= static_cast<BYTE>(0x80u >> (x % 8));
            }
        }
    }
    HBITMAP maskBitmap = CreateBitmap(width, height, 1, 1, mask.data());
    ICONINFO info = {};
    info.fIcon = pointer ? FALSE : TRUE;
    info.xHotspot = static_cast<DWORD>(hotX);
    info.yHotspot = static_cast<DWORD>(hotY);
    info.hbmMask = maskBitmap;
    info.hbmColor = colour;
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are released here whether or not it
    // succeeded.
    DeleteObject(maskBitmap);
    DeleteObject(colour);
    return icon;
}

namespace {

// A missing library gives null just like a missing function, so callers need to test only the
// function pointers. The cast is unchecked: Function must match the export's signature and calling
// convention.
template <class Function>
Function symbol(HMODULE library, const char* name) {
    return library != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)))
                              : nullptr;
}

// A DLL of the system, loaded at first use from the system folder only, never
// from the program's own folder (where a download folder's stray files lie).
// comctl32.dll still comes as version 6 from the side-by-side store, as the
// manifest asks: that redirection happens before the search.
HMODULE loadSystemDll(const wchar_t* name) {
    const HMODULE library = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Any other error, such as a DLL that does not exist, is final and returns null; only a
    // rejected flag leads to the fallback.
    if (library != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) return library;
    // Windows 7 without update KB2533623 knows no search flags: the DLL by
    // its full path in the system folder.
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    // The length excludes the terminator, and the 1 is for the backslash: 19 characters of folder
    // and 11 of name make 31, well below MAX_PATH. Using >= keeps room for the terminator.
    if (length == 0 || length + 1 + static_cast<UINT>(lstrlenW(name)) >= MAX_PATH) return nullptr;
    lstrcatW(path, L"\\");
    lstrcatW(path, name);
    return LoadLibraryW(path);
}

}  // namespace

// All or nothing: a caller gets a table with every pointer set, or null if anything was not found.
// The libraries are never freed, so the pointers stay valid.
const AccessibilityFunctions* accessibilityFunctions() {
    static const AccessibilityFunctions* loaded = []() -> const AccessibilityFunctions* {
        const HMODULE ole32 = loadSystemDll(L"ole32.dll");
        const HMODULE oleaut32 = loadSystemDll(L"oleaut32.dll");
        const HMODULE oleacc = loadSystemDll(L"oleacc.dll");
        using Initialize = HRESULT(WINAPI*)(void*, DWORD);
        const auto initialize = symbol<Initialize>(ole32, "CoInitializeEx");
        static AccessibilityFunctions functions;
        functions.createStdAccessibleObject =
            symbol<decltype(functions.createStdAccessibleObject)>(oleacc, "CreateStdAccessibleObject");
        functions.lresultFromObject = symbol<decltype(functions.lresultFromObject)>(oleacc, "LresultFromObject");
        functions.sysAllocStringLen = symbol<decltype(functions.sysAllocStringLen)>(oleaut32, "SysAllocStringLen");
        if (initialize == nullptr || functions.createStdAccessibleObject == nullptr ||
            functions.lresultFromObject == nullptr || functions.sysAllocStringLen == nullptr) {
            return nullptr;
        }
        // Runs only once all functions are found, and sets up COM for the thread that makes the
        // first call, not for others.
        initialize(nullptr, COINIT_APARTMENTTHREADED);
        return &functions;
    }();
    return loaded;
}

// The static makes registration happen once, at the first call. It has to come before windows of
// these control classes are created.
void loadCommonControls() {
    static const bool loaded = [] {
        const HMODULE comctl32 = loadSystemDll(L"comctl32.dll");
        using Initialize = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        const auto initialize = symbol<Initialize>(comctl32, "InitCommonControlsEx");
        if (initialize == nullptr) return false;
        INITCOMMONCONTROLSEX controls = {};
        // The function checks this size to recognise the structure, so it must be set before the
        // call.
        controls.dwSize = sizeof(controls);
        controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
        return initialize(&controls) != FALSE;
    }();
    (void)loaded;
}

const ThemeFunctions* themeFunctions() {
    static const ThemeFunctions* loaded = []() -> const ThemeFunctions* {
        const HMODULE uxtheme = loadSystemDll(L"uxtheme.dll");
        // Static, because its address outlives the lambda that fills it.
        static ThemeFunctions functions;
        functions.open = symbol<decltype(functions.open)>(uxtheme, "OpenThemeData");
        functions.close = symbol<decltype(functions.close)>(uxtheme, "CloseThemeData");
        functions.drawBackground = symbol<decltype(functions.drawBackground)>(uxtheme, "DrawThemeBackground");
        functions.drawParentBackground =
            symbol<decltype(functions.drawParentBackground)>(uxtheme, "DrawThemeParentBackground");
        // Opening, drawing and closing belong together, so one missing function makes the whole
        // table null and callers test just that.
        if (functions.open == nullptr || functions.close == nullptr || functions.drawBackground == nullptr ||
            functions.drawParentBackground == nullptr) {
            return nullptr;
        }
        return &functions;
    }();
    return loaded;
}

}  // namespace vclwin
