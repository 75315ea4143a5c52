/*
 * Forwards the program-wide calls to the platform peer and keeps what the platforms share: the
 * global pointer, the forms' lifetime and the last stop for errors. Closing the main form leads
 * back through TForm::closeRequested to terminate(), which ends Run(). Errors reach
 * handleException() and end at the display or on stderr.
 */
#include "vcl/Application.h"

#include "vcl/Backend.h"

#include <cstdio>

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) {
    peer_ = createApplicationPeer(*this, argc, argv);
    Application = this;
}

TApplication::~TApplication() {
    // The forms go first, while the toolkit they live in still exists.
    mainForm_ = nullptr;
    // With mainForm_ already null, a form that reports its closing while it is destroyed no longer
    // matches the main form, so terminate() is not called.
    forms_.clear();
    Application = nullptr;
}

void TApplication::setTitle(const AnsiString& title) {
    title_ = title;
    peer_->setTitle(title);
}

void TApplication::setIdentity(const TApplicationIdentity& identity) { peer_->setIdentity(identity); }

int TApplication::Run() {
    if (mainForm_ != nullptr && !mainForm_->visible()) {
        mainForm_->show();
    }
    return peer_->run();
}

void TApplication::terminate() { peer_->terminate(); }

void TApplication::endSession() {
    if (mainForm_ != nullptr) {
        mainForm_->close();
    } else {
        terminate();
    }
}

void TApplication::settingsChanged() {
    if (onSettingsChange_) onSettingsChange_();
}

int TApplication::messageBox(const AnsiString& text, const AnsiString& caption, unsigned flags) {
    return peer_->messageBox(text, caption, flags);
}

namespace {

void writeToStderr(const AnsiString& title, std::exception_ptr error) noexcept {
    const char* separator = title.empty() ? "" : ": ";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s%s%s\n", title.c_str(), separator, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s%sunknown error\n", title.c_str(), separator);
    }
}

}  // namespace

void TApplication::handleException(std::exception_ptr error) noexcept {
    if (!error) {
        return;
    }
    if (!display_) {
        writeToStderr(title_, error);
        return;
    }
    try {
        display_(error);
    } catch (...) {
        // This is the error the display threw, not the one passed in, which is not written.
        writeToStderr(title_, std::current_exception());
    }
}
