/*
 * Gives forms and controls their native windows and routes the messages of those windows back to
 * them. A window's user data holds its peer: formProcedure passes messages to
 * Win32FormPeer::handle, and controlProcedure steps in front of a control's own class procedure.
 * Both turn an exception into a call of handleMessageException. Until a form is first shown,
 * places and visibility are merely recorded, and arrangeControls applies them in one batch;
 * afterwards they take effect directly. Owner-drawn controls are painted when the form receives
 * WM_DRAWITEM, and labels paint themselves. A form's peer must be made before, and outlive, the
 * peers of its controls.
 */
#include "vcl/win32/Win32Backend.h"

#include <commctrl.h>
// The interface identifiers of oleacc.h are defined here, in this program.
#include <initguid.h>
#include <oleacc.h>
#include <vsstyle.h>

#include <algorithm>

namespace vclwin {

namespace {

// Also the mark by which formPeerOf recognises a form's window, so registration, creation and
// lookup must share this constant.
constexpr wchar_t kFormClass[] = L"VoltiraForm";
// Control identifiers start above those that IsDialogMessage sends for Enter
// and Esc (IDOK, IDCANCEL), which the form ignores.
constexpr int kFirstControlId = 100;

// Used both to create the window and to work out its outer size in setClientSize; the two must
// agree or the client area comes out wrong. There is no sizing border. WS_CLIPCHILDREN keeps the
// form's erasing off its controls.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// WS_EX_CONTROLPARENT lets the dialog keys travel into the form's child windows.
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

// Declared ahead because the class registration takes its address.
LRESULT CALLBACK formProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The static initialiser runs at the first call, so later forms do not register the class again.
// No background brush is set, because the form erases itself in WM_ERASEBKGND.
void registerFormClass() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &formProcedure;
        windowClass.hInstance = instance();
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kFormClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

LRESULT CALLBACK formProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // The creation parameter is the peer that the constructor of Win32FormPeer passed to
        // CreateWindowExW.
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* created = static_cast<Win32FormPeer*>(creation->lpCreateParams);
        // CreateWindowExW has not returned yet, so the peer's hwnd_ is still null. It is filled in
        // here because handle() uses it for the messages sent during creation.
        created->attach(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* peer = reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages arrive before WM_NCCREATE, and others after the peer's destructor has cleared
    // the pointer. The system's default handles both.
    if (peer == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // The guard around the handling of every message: nothing escapes into
    // the system's code.
    try {
        return peer->handle(message, wParam, lParam);
    } catch (...) {
        handleMessageException();
        return 0;
    }
}

// Every control's messages pass here first (the control's class procedure is
// kept as `original` in its peer): the pointer's moves and clicks go on to
// the tooltip of a control with a hint; a label paints its own text, at the
// advances that measuring it gives, so that the text fills the auto-sized
// label exactly (under Wine, some faces are drawn at other advances than GDI
// reports for them); a control with a name or description of our own answers
// a screen reader's request for its accessible object.
LRESULT CALLBACK controlProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* peer = reinterpret_cast<const Win32ControlPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The pointer is null once the peer's destructor has cleared it.
    if (peer == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    try {
        // The tooltip merely sees the pointer's messages; they still go on to the control below.
        if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
            peer->relayToTooltip(message, wParam, lParam);
        }
        if (message == WM_SETTEXT && peer->control().kind() == ControlKind::Label) {
            // The label paints itself: the text is kept and painted later,
            // not drawn at once by the static control.
            const LRESULT stored = DefWindowProcW(hwnd, message, wParam, lParam);
            // No erase is asked for, since paintLabel fills the whole client area itself.
            InvalidateRect(hwnd, nullptr, FALSE);
            return stored;
        }
        if (message == WM_PAINT && peer->control().kind() == ControlKind::Label) {
            // paintLabel calls BeginPaint and EndPaint, which mark the window as painted.
            // Returning without them would bring WM_PAINT again and again.
            peer->paintLabel();
            return 0;
        }
        // OBJID_CLIENT is a negative 32-bit number, 0xFFFFFFFC. The cast compares 32 bits, so the
        // match does not depend on how the upper half of a 64-bit lParam was filled.
        if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
            // An answer of 0 means there is nothing of our own to offer, and the request goes on
            // to the class procedure.
            const LRESULT answer = peer->accessibleObject(wParam, lParam);
            if (answer != 0) return answer;
        }
    } catch (...) {
        // The failed message ends here with 0 and does not reach the class procedure.
        handleMessageException();
        return 0;
    }
    // CallWindowProcW is needed because the value Windows returned for the former procedure may be
    // a special handle and not an address to call directly.
    return CallWindowProcW(peer->original(), hwnd, message, wParam, lParam);
}

// The accessible object of a control, the system's own with our name and
// description in front of it.
class NamedAccessible final : public IAccessible, public IOleWindow {
public:
    // Takes over the caller's reference to `inner` without adding one; the last Release gives it
    // back. The texts are held as copies, so the object may outlive the control's peer.
    NamedAccessible(IAccessible* inner, HWND hwnd, std::wstring name, std::wstring description)
        : inner_(inner), hwnd_(hwnd), name_(std::move(name)), description_(std::move(description)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) return E_POINTER;
        // The two bases have separate tables of methods, so the pointer is cast to the base that
        // was asked for. IUnknown is answered through IAccessible each time, as COM tells whether
        // two pointers are one object by comparing their IUnknown.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IAccessible)) {
            *object = static_cast<IAccessible*>(this);
        } else if (IsEqualIID(riid, IID_IOleWindow)) {
            *object = static_cast<IOleWindow*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The pointer handed out counts as a reference that the receiver must release.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local variable because the object no longer exists after `delete
        // this`.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            inner_->Release();
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        *window = hwnd_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return inner_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return inner_->GetIDsOfNames(riid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override {
        return inner_->Invoke(id, riid, locale, flags, parameters, result, exception, argumentError);
    }

    // IAccessible: the name and the description are ours, the rest the system's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Our name answers for the control itself and not for a child element. An empty name
        // leaves the system's answer in place.
        if (isSelf(child) && !name_.empty()) return text(name_, name);
        return inner_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        // Name and description are decided separately, so a control with just a description still
        // reports the system's name.
        if (isSelf(child) && !description_.empty()) return text(description_, description);
        return inner_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return inner_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return inner_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return inner_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return inner_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return inner_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return inner_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return inner_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return inner_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return inner_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return inner_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return inner_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return inner_->accDoDefaultAction(child); }
    // A client cannot rename the control; its name comes from setAccessibleName.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return inner_->put_accValue(child, value);
    }

private:
    // Private, so that the object cannot be put on the stack or deleted from outside; its life
    // ends in Release.
    ~NamedAccessible() = default;

    // Child 0 in a VT_I4 variant means the object itself; other numbers are its parts.
    static bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
    // The string handed out belongs to the caller, who frees it. The function table is not null
    // here, since accessibleObject checks it before making an object of this class.
    static HRESULT text(const std::wstring& value, BSTR* out) {
        if (out == nullptr) return E_POINTER;
        *out = accessibilityFunctions()->sysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    // Starts at 1 for the creator, which accessibleObject releases after handing the object over.
    LONG references_ = 1;
    IAccessible* inner_;
    HWND hwnd_;
    std::wstring name_;
    std::wstring description_;
};

// Fills each line of an edge in its colour.
void drawEdgeLines(HDC dc, const std::vector<TEdgeLine>& lines) {
    for (const TEdgeLine& line : lines) {
        // Left and top plus the size give the exclusive right and bottom that FillRect expects:
        // left 0 and width 1 give right 1, and column 0 alone is filled.
        const RECT part{line.rect.left, line.rect.top, line.rect.left + line.rect.width,
                        line.rect.top + line.rect.height};
        FillRect(dc, &part, brushOf(line.color));
    }
}

UINT drawTextAlignment(TAlignment alignment) {
    switch (alignment) {
    case taLeftJustify: return DT_LEFT;
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    }
    return DT_LEFT;
}

// The style bits for the label's window. Where the text really lands is decided in paintLabel,
// which asks the label for its alignment.
DWORD labelAlignmentStyle(TAlignment alignment) {
    switch (alignment) {
    case taLeftJustify: return SS_LEFTNOWORDWRAP;
    case taRightJustify: return SS_RIGHT;
    case taCenter: return SS_CENTER;
    }
    return SS_LEFTNOWORDWRAP;
}

}  // namespace

std::wstring windowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    // One place more than the length, for the terminating null that GetWindowTextW writes: "Run"
    // has length 3, takes a buffer of 4 and reports 3 copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
    // Cut to what was really copied, because the reported length may be larger than the text. A
    // failed call gives an empty text.
    text.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
    return text;
}

// Must be called inside a catch block, since std::current_exception is empty elsewhere. Being
// noexcept, it ends the program if the handler itself throws.
void handleMessageException() noexcept {
    if (TApplication* owner = application()) {
        owner->handleException(std::current_exception());
    } else {
        // Without a living application object, the error goes to the library's general handler.
        handleEventException(std::current_exception());
    }
}

Win32FormPeer* formPeerOf(HWND hwnd) {
    wchar_t className[32] = {};
    // The class is compared before the user data is read, because another program part's window
    // may keep something else there. The name fits in 32 characters; a longer class name is cut
    // and cannot match.
    if (hwnd == nullptr || GetClassNameW(hwnd, className, 32) == 0 || lstrcmpW(className, kFormClass) != 0) {
        return nullptr;
    }
    return reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// --- The form ---------------------------------------------------------------------------

Win32FormPeer::Win32FormPeer(TForm& form) : form_(form) {
    // The class must be registered before a window of it can be created.
    registerFormClass();
    // Created hidden, since the style lacks WS_VISIBLE. The size of 100 by 100 is provisional.
    // Passing `this` lets formProcedure link window and peer during the call.
    hwnd_ = CreateWindowExW(kFormExStyle, kFormClass, L"", kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr,
                            nullptr, instance(), this);
}

Win32FormPeer::~Win32FormPeer() {
    if (tooltip_ != nullptr) DestroyWindow(tooltip_);
    // Cleared before the window is destroyed, so that the messages of its destruction go to the
    // system's default and not to a peer half taken down.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    // WM_SETICON leaves the icon with the sender, so it is destroyed here, after the window that
    // showed it.
    if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
}

// Made at the first request and kept for the form, so a form without hints never loads the common
// controls through this path. The style shows hints even in an inactive window and leaves an
// ampersand in the text as it is.
HWND Win32FormPeer::tooltip() {
    if (tooltip_ == nullptr) {
        // The tooltips come from the common controls of version 6, which the
        // program's manifest names.
        loadCommonControls();
        tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                   instance(), nullptr);
    }
    return tooltip_;
}

void Win32FormPeer::setCaption(const AnsiString& caption) { SetWindowTextW(hwnd_, toWide(caption).c_str()); }

void Win32FormPeer::setPosition(int left, int top) {
    // Without SWP_NOSIZE the zeros would be taken as a new size.
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormPeer::setClientSize(int width, int height) {
    RECT outer{0, 0, width, height};
    // Grows the rectangle outwards by border and caption, so left and top become negative. With a
    // 3-pixel border and a 19-pixel caption, 300 by 200 becomes (-3, -22, 303, 203), which is 306
    // by 225 outside. FALSE says there is no menu.
    AdjustWindowRectEx(&outer, kFormStyle, FALSE, kFormExStyle);
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormPeer::setColor(TColor color) {
    // Kept for WM_ERASEBKGND, which fills the client area with it.
    color_ = color;
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Win32FormPeer::setFont(const TFont& font) {
    for (TControl* control : form_.controls()) {
        // A control with a font of its own keeps it. Controls made later read the form's font in
        // their constructor.
        if (!control->font()) {
            static_cast<Win32ControlPeer&>(control->peer()).useFont(font);
        }
    }
}

void Win32FormPeer::setIcon(const TBitmap& icon) {
    if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
    // One picture for the title bar and the task switcher; the system scales
    // it for the small place.
    bigIcon_ = iconOf(icon);
    // Both sizes use the same handle, which stays owned by this peer.
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(bigIcon_));
}

void Win32FormPeer::tabOrderChanged() { controlsChanged(); }

void Win32FormPeer::controlsChanged() {
    // The mark is set even before the first showing; setVisible then sees that there is something
    // to arrange.
    needsArrange_ = true;
    if (shownOnce_) arrangeControls();
}

// Puts every control at its place, shown or hidden, and in the order that
// both painting and the keyboard follow, top first: the windowed controls in
// tab order, the other windowed controls, then the labels and the picture,
// the one created last on top, so that they lie under every windowed control
// and a later label covers an earlier one. Until the window is first shown,
// the controls' places and visibility are only recorded and arranged here in
// one batch: each change of a window costs a trip to the window system.
void Win32FormPeer::arrangeControls() {
    // Collected from top to bottom. Created as Label1, Edit1, Label2, Button1 with the tab chain
    // Button1, Edit1, the controls end up as Button1, Edit1, Label2, Label1.
    std::vector<HWND> order;
    for (const TWinControl* control : form_.tabOrderChain()) {
        order.push_back(static_cast<Win32ControlPeer&>(control->peer()).hwnd());
    }
    const std::vector<TControl*>& controls = form_.controls();
    for (TControl* control : controls) {
        const auto& peer = static_cast<Win32ControlPeer&>(control->peer());
        // Takes in the windowed controls that the tab chain left out, without listing any twice.
        if (!peer.isGraphic() && std::find(order.begin(), order.end(), peer.hwnd()) == order.end()) {
            order.push_back(peer.hwnd());
        }
    }
    // Backwards through the creation order, so the newest label or picture comes first and lies
    // above the older ones.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        const auto& peer = static_cast<Win32ControlPeer&>((*it)->peer());
        if (peer.isGraphic()) order.push_back(peer.hwnd());
    }
    HDWP batch = BeginDeferWindowPos(static_cast<int>(order.size()));
    // Each window is inserted directly behind the one placed before it; the first goes to the top.
    HWND above = HWND_TOP;
    for (HWND control : order) {
        // A control whose window the system refused to create has nothing to
        // place; the rest of the window still gets arranged.
        const auto* peer = control == nullptr
                               ? nullptr
                               : reinterpret_cast<const Win32ControlPeer*>(GetWindowLongPtrW(control, GWLP_USERDATA));
        if (peer == nullptr) continue;
        const TRect& r = peer->bounds();
        const UINT shown = peer->shown() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
        // DeferWindowPos may return another handle, so the result replaces the old one. A null
        // result means the batch is lost and must be neither used further nor ended.
        if (batch != nullptr) {
            batch = DeferWindowPos(batch, control, above, r.left, r.top, r.width, r.height,
                                   SWP_NOACTIVATE | SWP_NOOWNERZORDER | shown);
        }
        // Reached when there was no batch or it has just failed: this control and the following
        // ones are placed one by one.
        if (batch == nullptr) {
            SetWindowPos(control, above, r.left, r.top, r.width, r.height, SWP_NOACTIVATE | SWP_NOOWNERZORDER | shown);
        }
        // Moves on only past a window that was placed; a skipped control does not break the chain.
        above = control;
    }
    if (batch != nullptr) EndDeferWindowPos(batch);
    needsArrange_ = false;
}

void Win32FormPeer::setVisible(bool visible) {
    if (!visible) {
        ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    // Set before arranging, so that from here on a change to a control is applied at once. It
    // stays set when the form is hidden again.
    shownOnce_ = true;
    // Arranged before ShowWindow, so the form does not appear with its controls still at size
    // zero.
    if (needsArrange_) arrangeControls();
    // The first showing follows how the process was started (normal or
    // minimised), as the start-up information asks.
    ShowWindow(hwnd_, firstShowing_ ? SW_SHOWDEFAULT : SW_SHOW);
    firstShowing_ = false;
}

bool Win32FormPeer::visible() const { return IsWindowVisible(hwnd_) != FALSE; }

// Sent and not posted: the WM_CLOSE branch of handle(), the same one the user's close button
// reaches, has run when this returns.
void Win32FormPeer::close() { SendMessageW(hwnd_, WM_CLOSE, 0, 0); }

// Answers for direct children of this form alone. The result is also null for a child whose peer
// has not linked itself yet or has already let go.
Win32ControlPeer* Win32FormPeer::peerOf(HWND child) const {
    if (child == nullptr || GetParent(child) != hwnd_) return nullptr;
    return reinterpret_cast<Win32ControlPeer*>(GetWindowLongPtrW(child, GWLP_USERDATA));
}

LRESULT Win32FormPeer::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // The shell sends "TaskbarCreated" to every top-level window when it
    // starts again (after a logon, or a restart of Explorer); the regional
    // settings may have changed while no broadcast reached the program.
    static const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    // The number is assigned at run time and so cannot be a case label. It is 0 if the
    // registration failed, and message 0 is WM_NULL, which must not count as a restart of the
    // shell.
    if (message == taskbarCreated && taskbarCreated != 0) {
        if (application() != nullptr) application()->settingsChanged();
        return 0;
    }
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd_, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brushOf(color_));
        // A nonzero answer tells the system that the background is done.
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        if (const Win32ControlPeer* peer = peerOf(reinterpret_cast<HWND>(lParam))) {
            // A control without a colour of its own gives null, and the system's default colours
            // apply.
            if (HBRUSH brush = peer->colours(reinterpret_cast<HDC>(wParam))) {
                return reinterpret_cast<LRESULT>(brush);
            }
        }
        break;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (const Win32ControlPeer* peer = peerOf(item->hwndItem)) {
            peer->draw(*item);
            // The message names the control by its window, so one branch serves the images, bitmap
            // buttons and static texts.
            return TRUE;
        }
        break;
    }
    case WM_COMMAND:
        // Enter and Esc reach the form as the commands IDOK and IDCANCEL from
        // IsDialogMessage: neither button is a default or cancel button, so
        // only a click of a button itself runs a command.
        if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
            const Win32ControlPeer* peer = peerOf(reinterpret_cast<HWND>(lParam));
            // BN_CLICKED is 0, the same as the upper half of other commands, so the sender is also
            // checked: it must be a button of this form whose identifier agrees.
            if (peer != nullptr && peer->isButton() && LOWORD(wParam) == GetDlgCtrlID(peer->hwnd())) {
                static_cast<TButton&>(peer->control()).clicked();
            }
        }
        return 0;
    case WM_SETCURSOR: {
        const auto target = reinterpret_cast<HWND>(wParam);
        if (target != hwnd_) {
            // The system asks the parent before the control under the pointer. TRUE ends the
            // search with our pointer set; FALSE lets the control choose.
            const Win32ControlPeer* peer = peerOf(target);
            if (LOWORD(lParam) == HTCLIENT && peer != nullptr && peer->cursor() != crDefault) {
                SetCursor(cursorOf(peer->cursor()));
                return TRUE;
            }
            return FALSE;  // the control's own pointer
        }
        break;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            // Remembered because Windows does not restore the focus within a window when it
            // becomes active again.
            if (focus != nullptr && IsChild(hwnd_, focus)) savedFocus_ = focus;
        } else if (HIWORD(wParam) == 0) {  // not minimised
            // The remembered control may have been destroyed meanwhile. The focus is back in place
            // before the form hears that it is active.
            if (savedFocus_ != nullptr && IsWindow(savedFocus_)) {
                SetFocus(savedFocus_);
            }
            form_.activated();
        }
        return 0;
    case WM_SETFOCUS:
        // When the form's own window receives the focus, it is passed on to the control that last
        // had it.
        if (savedFocus_ != nullptr && IsWindow(savedFocus_)) {
            SetFocus(savedFocus_);
        }
        return 0;
    case WM_CLOSE:
        // Nothing is asked; the window hides, and closing the main form ends
        // the application.
        ShowWindow(hwnd_, SW_HIDE);
        // Called after hiding. Returning 0 keeps the message from the system's default, which
        // would destroy the window that this peer owns.
        form_.closeRequested();
        return 0;
    case WM_QUERYENDSESSION: return TRUE;  // nothing to save: the session may end at once
    case WM_ENDSESSION:
        // wParam is 0 when the session goes on after all, for example because another program
        // refused.
        if (wParam != 0 && application() != nullptr) application()->endSession();
        return 0;
    case WM_SETTINGCHANGE:
        // Every settings broadcast, whatever it names: Control Panel names
        // "intl", but other senders of a new decimal symbol name nothing
        // (lParam 0) or something else.
        if (application() != nullptr) application()->settingsChanged();
        break;
    case WM_HELP: return TRUE;  // the program supplies no help
    default: break;
    }
    // Reached by unknown messages and by the branches that break, so the system still does its own
    // part for them.
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// --- The controls ---------------------------------------------------------------------------

namespace {

// The arguments of CreateWindowExW that depend on the kind of control.
struct NativeKind {
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle;
};

NativeKind nativeKind(ControlKind kind) {
    // WS_CLIPSIBLINGS keeps overlapping controls from painting over one another, so the order set
    // in arrangeControls shows.
    constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    switch (kind) {
    // SS_NOPREFIX leaves an ampersand in the text as it is. SS_NOTIFY makes the static window
    // receive the pointer's messages, which hints and pointer shapes need.
    case ControlKind::Label: return {L"STATIC", child | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY, 0};
    case ControlKind::Image: return {L"STATIC", child | SS_OWNERDRAW | SS_NOTIFY, 0};
    case ControlKind::Edit: return {L"EDIT", child | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE};
    case ControlKind::Button: return {L"BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON, 0};
    // Owner-drawn, so the form receives WM_DRAWITEM and drawBitBtn paints glyph and caption.
    case ControlKind::BitBtn: return {L"BUTTON", child | WS_TABSTOP | BS_OWNERDRAW, 0};
    case ControlKind::StaticText: return {L"STATIC", child | SS_OWNERDRAW | SS_NOTIFY, 0};
    }
    return {L"STATIC", child, 0};
}

}  // namespace

// Starts with the form's font, which holds until setFont or useFont gives another. The form's
// window must already exist, as it becomes the parent.
Win32ControlPeer::Win32ControlPeer(TControl& control, Win32FormPeer& form)
    : control_(control), form_(form), font_(form.form().font()) {
    const NativeKind native = nativeKind(control.kind());
    // Counts up from 100 with the size of the form's control list: with two controls in the list,
    // the identifier is 102.
    const auto id = static_cast<UINT_PTR>(kFirstControlId + static_cast<int>(form.form().controls().size()));
    hwnd_ = CreateWindowExW(native.exStyle, native.windowClass, L"", native.style, 0, 0, 0, 0, form.hwnd(),
                            reinterpret_cast<HMENU>(id), instance(), nullptr);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(font_)), FALSE);
    if (control.kind() == ControlKind::Edit) {
        SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);  // no length limit
    }
    // The user data is set before the procedure is replaced, so controlProcedure finds its peer
    // from the first message on.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Windows returns the procedure that stood there before; it is kept for the messages
    // controlProcedure passes on.
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&controlProcedure)));
    form_.controlsChanged();
}

Win32ControlPeer::~Win32ControlPeer() {
    if (hasHint_) {
        TTTOOLINFOW tool = {};
        tool.cbSize = sizeof(tool);
        tool.hwnd = form_.hwnd();
        // The tooltip knows a tool by the form's window and this identifier, so both must be the
        // same as in setHint. The form's peer must still be alive here.
        tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
        SendMessageW(form_.tooltip(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // The class procedure is put back before the window goes, so that the messages of its
    // destruction do not pass through this peer.
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
}

bool Win32ControlPeer::isButton() const {
    return control_.kind() == ControlKind::Button || control_.kind() == ControlKind::BitBtn;
}

// These kinds are placed below the windowed controls by arrangeControls.
bool Win32ControlPeer::isGraphic() const {
    return control_.kind() == ControlKind::Label || control_.kind() == ControlKind::Image;
}

// Moving, sizing, showing and hiding a window, and setting its text, are
// costly where every change goes through the window system's server (under
// Wine each is a tenth of a millisecond or more): a change that changes
// nothing is left out.

// A move or a change of size or visibility marks what needs painting (the
// place left and the place taken, with whatever lies there) instead of
// having the window system repaint at once; the message loop paints it all
// in one pass.
void Win32ControlPeer::setBounds(const TRect& bounds) {
    if (bounds == bounds_) return;
    // The old place is kept because the form must repaint there too, once the control has left it.
    const TRect before = bounds_;
    bounds_ = bounds;
    // Before the first showing the values are merely recorded; arrangeControls applies them later.
    if (!form_.arranged()) {
        form_.controlsChanged();
        return;
    }
    // Neither redraws nor copies the old pixels; both areas are marked for painting instead.
    SetWindowPos(hwnd_, nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS);
    repaintArea(before);
    repaintArea(bounds_);
}

void Win32ControlPeer::setVisible(bool visible) {
    shown_ = visible;
    if (!form_.arranged()) {
        form_.controlsChanged();
        return;
    }
    // Reads the window's own style bit. IsWindowVisible would also depend on the form and report a
    // shown control as hidden while the form is hidden.
    const bool shown = (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown == visible) return;
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW |
                     (visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    repaintArea(bounds_);
}

void Win32ControlPeer::repaintArea(const TRect& area) const {
    // From place and size to edges: left 10, top 20, width 30 and height 40 become (10, 20, 40,
    // 60).
    const RECT rect{area.left, area.top, area.left + area.width, area.top + area.height};
    // RDW_ALLCHILDREN is needed because the form does not paint beneath its children; without it,
    // controls overlapping the area would stay as they were.
    RedrawWindow(form_.hwnd(), &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Win32ControlPeer::setHint(const AnsiString& hint) {
    const std::wstring text = toWide(hint);
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND;  // the control's procedure relays the pointer's messages
    tool.hwnd = form_.hwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    // The structure wants a writable pointer, but adding a tool copies the text. The local string
    // has to last just until the messages are sent.
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    // The former hint is removed first, so a control is never listed twice. An empty hint stops
    // there.
    if (hasHint_) {
        SendMessageW(form_.tooltip(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        hasHint_ = false;
    }
    if (!text.empty()) {
        // True only if the tooltip accepted the tool, so that relaying and removal later match
        // what is really registered.
        hasHint_ = SendMessageW(form_.tooltip(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
    }
}

void Win32ControlPeer::relayToTooltip(UINT message, WPARAM wParam, LPARAM lParam) const {
    // Also keeps form_.tooltip() from creating the tooltip window at the first move of the pointer
    // over a control without a hint.
    if (!hasHint_) return;
    MSG relayed = {};
    relayed.hwnd = hwnd_;
    relayed.message = message;
    relayed.wParam = wParam;
    relayed.lParam = lParam;
    relayed.time = static_cast<DWORD>(GetMessageTime());
    const DWORD position = GetMessagePos();
    // The halves are signed: on a screen left of the main one, 0xFFF6 means x = -10 and not 65526.
    relayed.pt = POINT{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    SendMessageW(form_.tooltip(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

// Stored here and read at the next WM_GETOBJECT. An object already handed to a screen reader keeps
// its copy of the old name.
void Win32ControlPeer::setAccessibleName(const AnsiString& name) { accessibleName_ = name; }

void Win32ControlPeer::setAccessibleDescription(const AnsiString& description) { accessibleDescription_ = description; }

LRESULT Win32ControlPeer::accessibleObject(WPARAM wParam, LPARAM lParam) const {
    // 0 lets the control's class answer, so a control without texts of our own loads no
    // accessibility DLL.
    if (accessibleName_.empty() && accessibleDescription_.empty()) return 0;
    const AccessibilityFunctions* functions = accessibilityFunctions();
    if (functions == nullptr) return 0;
    IAccessible* standard = nullptr;
    if (FAILED(functions->createStdAccessibleObject(hwnd_, static_cast<LONG>(lParam), IID_IAccessible,
                                                    reinterpret_cast<void**>(&standard))) ||
        standard == nullptr) {
        return 0;
    }
    // The new object takes over the reference in `standard`, so it is not released here.
    auto* named = new NamedAccessible(standard, hwnd_, toWide(accessibleName_), toWide(accessibleDescription_));
    const LRESULT answer = functions->lresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(named));
    // Gives up the creator's reference; lresultFromObject has taken what it needs. If it failed,
    // this release destroys the object and, with it, the system's one.
    named->Release();
    // A negative value is an error code. It becomes 0, so that controlProcedure falls back to the
    // system's object.
    return answer < 0 ? 0 : answer;
}

void Win32ControlPeer::setText(const AnsiString& text) {
    const std::wstring wide = toWide(text);
    // Compared after conversion, with what the window really holds, which for an edit includes
    // what the user typed.
    if (windowText(hwnd_) == wide) return;
    SetWindowTextW(hwnd_, wide.c_str());
    // Both kinds are drawn through WM_DRAWITEM, so the whole area is marked for drawing again. A
    // label is marked in controlProcedure.
    if (control_.kind() == ControlKind::StaticText || control_.kind() == ControlKind::BitBtn) {
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
}

AnsiString Win32ControlPeer::text() const { return toAnsi(windowText(hwnd_)); }

void Win32ControlPeer::setFont(const TFont& font) { useFont(font); }

// Shared by setFont and the form's setFont. The window does not own the font it is given, and
// fontOf keeps it for the process, so nothing is deleted here.
void Win32ControlPeer::useFont(const TFont& font) {
    font_ = font;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(font_)), TRUE);
}

void Win32ControlPeer::setColor(TColor color) {
    color_ = color;
    // From now on colours() answers with this colour; before the first call it leaves the choice
    // to the form.
    hasColor_ = true;
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Win32ControlPeer::setAlignment(TAlignment alignment) {
    if (control_.kind() == ControlKind::Label) {
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
        // Replaces the type bits alone, so SS_NOPREFIX, SS_NOTIFY and the general window styles
        // survive.
        SetWindowLongPtrW(hwnd_, GWL_STYLE,
                          static_cast<LONG_PTR>((style & ~DWORD{SS_TYPEMASK}) | labelAlignmentStyle(alignment)));
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
}

TSize Win32ControlPeer::textExtent(const AnsiString& text) const {
    const std::wstring wide = toWide(text);
    HDC dc = measuringDc();
    // The device context is shared by the process, so its former font is put back after measuring.
    const HGDIOBJ previous = SelectObject(dc, fontOf(font_));
    SIZE size = {};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, previous);
    // The width comes from GDI and the height from the line height rule, which may differ from the
    // height GDI measured.
    return TSize{size.cx, lineHeightOf(dc, font_)};
}

void Win32ControlPeer::setFocus() {
    SetFocus(hwnd_);
    if (control_.kind() == ControlKind::Edit && static_cast<const TEdit&>(control_).autoSelect()) {
        // From 0 to -1 selects the whole text, so typing replaces it.
        SendMessageW(hwnd_, EM_SETSEL, 0, -1);
    }
}

bool Win32ControlPeer::focused() const { return GetFocus() == hwnd_; }

void Win32ControlPeer::lookChanged() { InvalidateRect(hwnd_, nullptr, TRUE); }

// Sets the text and background colours in `dc` and returns the brush for the area behind the text.
// Null means no colour was set, and `dc` is left untouched.
HBRUSH Win32ControlPeer::colours(HDC dc) const {
    if (!hasColor_) return nullptr;
    SetTextColor(dc, colorRef(font_.color));
    SetBkColor(dc, colorRef(color_));
    SetBkMode(dc, OPAQUE);
    return brushOf(color_);
}

void Win32ControlPeer::paintLabel() const {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    RECT client;
    GetClientRect(hwnd_, &client);
    HBRUSH brush = colours(dc);
    // Without a colour of its own, the label asks as a static control would. The form's answer
    // also sets the text colour in `dc`, so this must come before the text is drawn.
    if (brush == nullptr) {
        brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(hwnd_), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(hwnd_)));
    }
    FillRect(dc, &client, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));

    const std::wstring caption = toWide(static_cast<const TLabel&>(control_).caption());
    if (!caption.empty()) {
        const HGDIOBJ previous = SelectObject(dc, fontOf(font_));
        const int count = static_cast<int>(caption.size());
        std::vector<int> ends(caption.size());
        SIZE extent = {};
        // Fills `ends` with the distance from the start of the text to the end of each character.
        // With a null fit pointer the maximum width of 0 is ignored and the whole text is
        // measured.
        GetTextExtentExPointW(dc, caption.c_str(), count, 0, nullptr, ends.data(), &extent);
        std::vector<int> advances(caption.size());
        for (std::size_t i = 0; i < advances.size(); ++i) {
            // Distances become single widths: ends at 7, 12 and 20 give advances of 7, 5 and 8.
            advances[i] = ends[i] - (i == 0 ? 0 : ends[i - 1]);
        }
        // The client area starts at 0, so its right edge is its width. In a label 100 wide, a text
        // of 60 starts at 20 when centred and at 40 when right-aligned.
        int x = 0;
        switch (static_cast<const TLabel&>(control_).alignment()) {
        case taLeftJustify: break;
        case taCenter: x = (client.right - extent.cx) / 2; break;
        case taRightJustify: x = client.right - extent.cx; break;
        }
        SetBkMode(dc, TRANSPARENT);
        // The measured advances fix where each character goes, and the text is clipped to the
        // label.
        ExtTextOutW(dc, x, 0, ETO_CLIPPED, &client, caption.c_str(), static_cast<UINT>(count), advances.data());
        SelectObject(dc, previous);
    }
    EndPaint(hwnd_, &paint);
}

// Handles the kinds created owner-drawn; the others are painted elsewhere and need nothing here.
void Win32ControlPeer::draw(const DRAWITEMSTRUCT& item) const {
    switch (control_.kind()) {
    case ControlKind::Image: drawImage(item); break;
    case ControlKind::BitBtn: drawBitBtn(item); break;
    case ControlKind::StaticText: drawStaticText(item); break;
    default: break;
    }
}

void Win32ControlPeer::drawImage(const DRAWITEMSTRUCT& item) const {
    // Where the picture does not reach, the form's own colour shows.
    FillRect(item.hDC, &item.rcItem, brushOf(form_.form().color()));
    // Drawn unscaled from the control's top left corner.
    drawPicture(item.hDC, static_cast<const TImage&>(control_).picture(), 0, 0);
}

void Win32ControlPeer::drawBitBtn(const DRAWITEMSTRUCT& item) const {
    const auto& button = static_cast<const TBitBtn&>(control_);
    HDC dc = item.hDC;
    RECT face = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    const bool focus = (item.itemState & ODS_FOCUS) != 0;

    // The face as the system draws a push button: themed where a visual
    // style is in use, the classic raised edge otherwise.
    const ThemeFunctions* themes = themeFunctions();
    // Null when the theme DLL is missing or no visual style is in use; the classic frame is drawn
    // then.
    if (HANDLE theme = themes != nullptr ? themes->open(hwnd_, L"BUTTON") : nullptr) {
        // The first state that applies wins: a disabled button does not look pressed, and a
        // pressed one does not show the focused face.
        const int state = disabled ? PBS_DISABLED : pushed ? PBS_PRESSED : focus ? PBS_DEFAULTED : PBS_NORMAL;
        // A themed face can have transparent corners, so what lies behind the button is painted
        // first.
        themes->drawParentBackground(hwnd_, dc, &face);
        themes->drawBackground(theme, dc, BP_PUSHBUTTON, state, &face, nullptr);
        themes->close(theme);
    } else {
        DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    }

    // A pressed button moves its glyph and caption one pixel right and down.
    const int shift = pushed ? 1 : 0;
    const TPoint origin = button.glyphOrigin();
    const TRgb transparent = button.transparentColour();
    // A disabled button asks for the other glyph cell. Pixels of the transparent colour leave the
    // face just drawn visible.
    drawPicture(dc, button.glyphCell(!disabled), origin.x + shift, origin.y + shift, &transparent);

    const std::wstring caption = toWide(button.caption());
    // The whole rectangle moves with the shift. With the caption at 30 and a face of 100 by 25, a
    // pressed button gets (31, 1, 101, 26), and the text is centred vertically in that.
    RECT captionRect{button.captionLeft() + shift, face.top + shift, face.right + shift, face.bottom + shift};
    const HGDIOBJ previous = SelectObject(dc, fontOf(font_));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : colorRef(font_.color));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &captionRect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);

    // The system sets ODS_NOFOCUSRECT while keyboard cues are hidden, as after use of the mouse.
    if (focus && (item.itemState & ODS_NOFOCUSRECT) == 0) {
        RECT mark = face;
        InflateRect(&mark, -3, -3);
        // The mark is drawn by inverting pixels, so a second drawing at the same place would
        // remove it. Here the face has just been painted afresh.
        DrawFocusRect(dc, &mark);
    }
}

void Win32ControlPeer::drawStaticText(const DRAWITEMSTRUCT& item) const {
    const auto& banner = static_cast<const TStaticText&>(control_);
    HDC dc = item.hDC;
    const RECT box = item.rcItem;
    // Fill, edges and text go in this order, since the fill covers the whole box.
    FillRect(dc, &box, brushOf(hasColor_ ? color_ : clBtnFace));
    drawEdgeLines(dc, banner.edgeLines());

    RECT textRect = box;
    // The text stays inside the edge on all four sides: a box of 200 by 40 with an edge of 2
    // leaves (2, 2, 198, 38).
    InflateRect(&textRect, -banner.edgeWidth(), -banner.edgeWidth());
    const std::wstring caption = toWide(banner.caption());
    const HGDIOBJ previous = SelectObject(dc, fontOf(font_));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colorRef(font_.color));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &textRect,
              drawTextAlignment(banner.alignment()) | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
}

}  // namespace vclwin

std::unique_ptr<FormPeer> createFormPeer(TForm& form) { return std::make_unique<vclwin::Win32FormPeer>(form); }

// The cast relies on the parent's peer having been made by createFormPeer above, before any of its
// controls.
std::unique_ptr<ControlPeer> createControlPeer(TControl& control, TForm& parent) {
    return std::make_unique<vclwin::Win32ControlPeer>(control, static_cast<vclwin::Win32FormPeer&>(parent.peer()));
}
