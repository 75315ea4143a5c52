#include "vcl/Application.h"
#include "vcl/Backend.h"
#include "vcl/StdCtrls.h"
#include "vcl/web/WebBackend.h"

#include <emscripten/emscripten.h>

#include <map>

// clang-format off
// The next event of the page, as kind * 65536 + the element's handle; the
// program's stack waits aside (Asyncify) until there is one.
EM_ASYNC_JS(int, vclweb_next_event, (), { return await VoltiraPage.nextEvent(); });
// Shows the error box and answers once it is closed: 1 for OK.
EM_ASYNC_JS(int, vclweb_message_box, (const char* text, const char* caption, unsigned flags), {
    return await VoltiraPage.messageBox(UTF8ToString(text), UTF8ToString(caption), flags);
});
EM_JS(void, vclweb_set_title, (const char* title), { VoltiraPage.setTitle(UTF8ToString(title)); });
EM_JS(void, vclweb_set_icon, (int width, int height, const std::uint8_t* rgba), {
    VoltiraPage.setIcon(width, height, HEAPU8.slice(rgba, rgba + width * height * 4));
});
EM_JS(void, vclweb_set_drag_cursor, (int width, int height, const std::uint8_t* rgba), {
    VoltiraPage.setDragCursor(width, height, HEAPU8.slice(rgba, rgba + width * height * 4));
});
EM_JS(void, vclweb_clicked, (const char* name), { VoltiraPage.clicked(UTF8ToString(name)); });
EM_JS(void, vclweb_wake, (), { VoltiraPage.wake(); });
EM_JS(void, vclweb_ended, (), { VoltiraPage.ended(); });
// clang-format on

namespace vclweb {

namespace {

// The page's events, as web/page.js numbers them.
enum EventKind : int { Wake = 0, Click = 1, Close = 2, Activate = 3, SettingsChange = 4 };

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
        const TBitmap drag = dragCursorPicture();
        const std::vector<std::uint8_t> rgba = rgbaPixels(drag);
        vclweb_set_drag_cursor(drag.width(), drag.height(), rgba.data());
    }
    // The toolkit goes with the program: the page says that Voltira has
    // ended and offers to start it again.
    ~WebApplicationPeer() override { vclweb_ended(); }

    void setTitle(const AnsiString&) override {}
    void setIdentity(const TApplicationIdentity& identity) override {
        const std::vector<std::uint8_t> rgba = rgbaPixels(identity.icon);
        vclweb_set_icon(identity.icon.width(), identity.icon.height(), rgba.data());
    }

    int run() override {
        while (!terminated_) {
            const int event = vclweb_next_event();
            try {
                dispatch(event / 65536, event % 65536);
            } catch (...) {
                owner_.handleException(std::current_exception());
            }
        }
        return 0;
    }

    void terminate() override {
        terminated_ = true;
        vclweb_wake();
    }

    int messageBox(const AnsiString& text, const AnsiString& caption, unsigned flags) override {
        return vclweb_message_box(text.c_str(), caption.c_str(), flags);
    }

private:
    void dispatch(int kind, int handle) {
        const auto found = registry().find(handle);
        const Registered element = found == registry().end() ? Registered{} : found->second;
        switch (kind) {
        case Click:
            if (auto* button = dynamic_cast<TButton*>(element.control)) {
                button->clicked();
                // The page tells its other parts once the handler, and any
                // error box it showed, is done.
                vclweb_clicked(button->name().c_str());
            }
            break;
        case Close:
            if (element.form != nullptr) element.form->closeRequested();
            break;
        case Activate:
            if (element.form != nullptr) element.form->activated();
            break;
        case SettingsChange: owner_.settingsChanged(); break;
        default: break;
        }
    }

    TApplication& owner_;
    bool terminated_ = false;
};

}  // namespace

void registerForm(int handle, TForm& form) { registry()[handle] = Registered{&form, nullptr}; }
void registerControl(int handle, TControl& control) { registry()[handle] = Registered{nullptr, &control}; }
void unregister(int handle) { registry().erase(handle); }

}  // namespace vclweb

std::unique_ptr<ApplicationPeer> createApplicationPeer(TApplication& application, int&, char**) {
    return std::make_unique<vclweb::WebApplicationPeer>(application);
}
