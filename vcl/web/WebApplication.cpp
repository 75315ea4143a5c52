#include "vcl/Application.h"
#include "vcl/Backend.h"
#include "vcl/StdCtrls.h"
#include "vcl/web/WebBackend.h"

#include <emscripten/emscripten.h>

#include <map>

// clang-format off
// Shows the error box and answers once it is closed: 1 for OK. The program's
// stack waits aside (Asyncify) while the page goes on.
EM_ASYNC_JS(int, vclweb_message_box, (const char* text, const char* caption, unsigned flags), {
    return await VoltiraPage.messageBox(UTF8ToString(text), UTF8ToString(caption), flags);
});
EM_JS(void, vclweb_set_icon, (int width, int height, const std::uint8_t* rgba), {
    VoltiraPage.setIcon(width, height, HEAPU8.slice(rgba, rgba + width * height * 4));
});
EM_JS(void, vclweb_set_drag_cursor, (int width, int height, const std::uint8_t* rgba), {
    VoltiraPage.setDragCursor(width, height, HEAPU8.slice(rgba, rgba + width * height * 4));
});
EM_JS(void, vclweb_clicked, (const char* name), { VoltiraPage.clicked(UTF8ToString(name)); });
EM_JS(void, vclweb_dispatched, (), { VoltiraPage.dispatched(); });
EM_JS(void, vclweb_ended, (), { VoltiraPage.ended(); });
// clang-format on

namespace vclweb {

namespace {

struct Registered {
    TForm* form = nullptr;
    TControl* control = nullptr;
};

std::map<int, Registered>& registry() {
    static std::map<int, Registered> elements;
    return elements;
}

class WebApplicationPeer final : public ApplicationPeer {
public:
    explicit WebApplicationPeer(TApplication& owner) : owner_(owner) {
        current = this;
        const TBitmap drag = dragCursorPicture();
        const std::vector<std::uint8_t> rgba = rgbaPixels(drag);
        vclweb_set_drag_cursor(drag.width(), drag.height(), rgba.data());
    }
    // The toolkit goes with the program: the page says that Voltira has
    // ended and offers to start it again.
    ~WebApplicationPeer() override {
        current = nullptr;
        vclweb_ended();
    }

    // The one application's peer, which the page's events go to.
    static inline WebApplicationPeer* current = nullptr;

    void setTitle(const AnsiString&) override {}
    void setIdentity(const TApplicationIdentity& identity) override {
        const std::vector<std::uint8_t> rgba = rgbaPixels(identity.icon);
        vclweb_set_icon(identity.icon.width(), identity.icon.height(), rgba.data());
    }

    // The page's own event loop is the message loop: run() hands the
    // browser back its thread and leaves the program's objects where they
    // are (the stack is not unwound through destructors); each event of the
    // page then comes in through vclweb_dispatch. It never returns: once
    // terminate() was called, the page says that Voltira has ended.
    int run() override {
        emscripten_exit_with_live_runtime();
        return 0;
    }

    void terminate() override { terminated_ = true; }

    // One event of the page, inside the guard of every message.
    void dispatch(int kind, int handle) {
        try {
            deliver(kind, handle);
        } catch (...) {
            owner_.handleException(std::current_exception());
        }
        vclweb_dispatched();
        if (terminated_) vclweb_ended();
    }

    int messageBox(const AnsiString& text, const AnsiString& caption, unsigned flags) override {
        return vclweb_message_box(text.c_str(), caption.c_str(), flags);
    }

private:
    void deliver(int kind, int handle) {
        const auto found = registry().find(handle);
        const Registered element = found == registry().end() ? Registered{} : found->second;
        switch (static_cast<PageEvent>(kind)) {
        case PageEvent::Click:
            if (auto* button = dynamic_cast<TButton*>(element.control)) {
                button->clicked();
                // The page tells its other parts once the handler, and any
                // error box it showed, is done.
                vclweb_clicked(button->name().c_str());
            }
            break;
        case PageEvent::Close:
            if (element.form != nullptr) element.form->closeRequested();
            break;
        case PageEvent::Activate:
            if (element.form != nullptr) element.form->activated();
            break;
        case PageEvent::SettingsChange: owner_.settingsChanged(); break;
        default: break;
        }
    }

    TApplication& owner_;
    bool terminated_ = false;
};

}  // namespace

// Called by the page for each of its events, one at a time: the next only
// once the page has heard that this one is done (an error box it shows may
// keep it waiting).
extern "C" EMSCRIPTEN_KEEPALIVE void vclweb_dispatch(int kind, int handle) {
    if (WebApplicationPeer::current != nullptr) WebApplicationPeer::current->dispatch(kind, handle);
}

void registerForm(int handle, TForm& form) { registry()[handle] = Registered{&form, nullptr}; }
void registerControl(int handle, TControl& control) { registry()[handle] = Registered{nullptr, &control}; }
void unregister(int handle) { registry().erase(handle); }

}  // namespace vclweb

std::unique_ptr<ApplicationPeer> createApplicationPeer(TApplication& application, int&, char**) {
    return std::make_unique<vclweb::WebApplicationPeer>(application);
}
