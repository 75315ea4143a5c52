#include "vcl/win32/Win32Backend.h"

#include <commctrl.h>

namespace vclwin {

namespace {

// Enter on a focused button clicks it, as Space does. IsDialogMessage would
// take Enter as the dialog's default command instead (and the window has
// none), so the loop sees to it first.
bool clickFocusedButtonOnEnter(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) return false;
    if ((GetKeyState(VK_CONTROL) & 0x8000) != 0 || (GetKeyState(VK_MENU) & 0x8000) != 0 ||
        (GetKeyState(VK_SHIFT) & 0x8000) != 0) {
        return false;
    }
    const HWND focus = GetFocus();
    Win32FormPeer* form = formPeerOf(GetParent(focus));
    if (form == nullptr) return false;
    for (TControl* control : form->form().controls()) {
        const auto& peer = static_cast<Win32ControlPeer&>(control->peer());
        if (peer.hwnd() == focus && peer.isButton()) {
            static_cast<TButton*>(control)->clicked();
            return true;
        }
    }
    return false;
}

// The application object of the one application peer, while it lives.
TApplication* startedFor = nullptr;

class Win32ApplicationPeer final : public ApplicationPeer {
public:
    explicit Win32ApplicationPeer(TApplication& owner) : owner_(owner) { startedFor = &owner_; }
    ~Win32ApplicationPeer() override {
        if (startedFor == &owner_) startedFor = nullptr;
    }

    Win32ApplicationPeer(const Win32ApplicationPeer&) = delete;
    Win32ApplicationPeer& operator=(const Win32ApplicationPeer&) = delete;

    // The program stands on the taskbar through its main window, whose caption
    // carries the same text; nothing else shows the title.
    void setTitle(const AnsiString&) override {}

    // The executable's resources carry the icon and the version, and the
    // taskbar knows the program by its executable.
    void setIdentity(const TApplicationIdentity&) override {}

    int run() override {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            try {
                if (clickFocusedButtonOnEnter(message)) continue;
                // Tab, Shift+Tab and the arrow keys move between the controls
                // of the window the message is for.
                const HWND root = GetAncestor(message.hwnd, GA_ROOT);
                if (formPeerOf(root) != nullptr && IsDialogMessageW(root, &message)) continue;
                TranslateMessage(&message);
                DispatchMessageW(&message);
            } catch (...) {
                owner_.handleException(std::current_exception());
            }
        }
        return static_cast<int>(message.wParam);
    }

    void terminate() override { PostQuitMessage(0); }

    int messageBox(const AnsiString& text, const AnsiString& caption, unsigned flags) override {
        // Owned by the active window of the program (the main window), the box
        // keeps every window of it from taking input until it is dismissed,
        // and the owner is active again afterwards.
        HWND owner = GetActiveWindow();
        if (owner == nullptr || formPeerOf(owner) == nullptr) {
            owner = nullptr;
            if (owner_.mainForm() != nullptr) {
                const HWND main = static_cast<Win32FormPeer&>(owner_.mainForm()->peer()).hwnd();
                if (IsWindowVisible(main)) owner = main;
            }
        }
        return MessageBoxW(owner, toWide(text).c_str(), toWide(caption).c_str(), flags);
    }

private:
    TApplication& owner_;
};

}  // namespace

TApplication* application() { return startedFor; }

}  // namespace vclwin

std::unique_ptr<ApplicationPeer> createApplicationPeer(TApplication& application, int&, char**) {
    return std::make_unique<vclwin::Win32ApplicationPeer>(application);
}
