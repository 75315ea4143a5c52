/*
 * Keeps each control's properties in step with its native peer and stops handler errors before
 * they reach the toolkit. A setter stores the value before passing it on, so a peer that reads the
 * control back sees the new one. Construction makes the peer and then joins the form. Errors go
 * from callEventHandler() to the application object, or to stderr without one.
 */
#include "vcl/Controls.h"

#include "vcl/Application.h"
#include "vcl/Backend.h"
#include "vcl/Forms.h"

#include <cstdio>

void callEventHandler(const TNotifyEvent& handler, TObject* sender) noexcept {
    if (!handler) {
        return;
    }
    try {
        handler(sender);
    } catch (...) {
        handleEventException(std::current_exception());
    }
}

void handleEventException(std::exception_ptr error) noexcept {
    if (Application != nullptr) {
        Application->handleException(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "unknown error\n");
    }
}

TControl::TControl(TForm* parent, ControlKind kind) : parent_(parent), kind_(kind) {
    // If making the peer throws, adopt() is not reached and the form holds no pointer to a control
    // that was never built.
    peer_ = createControlPeer(*this, *parent_);
    parent_->adopt(this);
}

TControl::~TControl() {
    peer_.reset();
    parent_->release(this);
}

void TControl::setName(const AnsiString& name) {
    TObject::setName(name);
    peer_->setName(name);
}

void TControl::setBounds(int left, int top, int width, int height) { setBoundsRect(TRect{left, top, width, height}); }

void TControl::setBoundsRect(const TRect& bounds) {
    bounds_ = bounds;
    peer_->setBounds(bounds_);
}

void TControl::setVisible(bool visible) {
    visible_ = visible;
    peer_->setVisible(visible);
}

void TControl::setHint(const AnsiString& hint) {
    hint_ = hint;
    peer_->setHint(hint);
}

void TControl::setCursor(TCursor cursor) {
    cursor_ = cursor;
    peer_->setCursor(cursor);
}

void TControl::setAccessibleName(const AnsiString& name) {
    accessibleName_ = name;
    peer_->setAccessibleName(name);
}

void TControl::setAccessibleDescription(const AnsiString& description) {
    accessibleDescription_ = description;
    peer_->setAccessibleDescription(description);
}

void TWinControl::setFocus() { peer().setFocus(); }

bool TWinControl::focused() const { return peer().focused(); }

void TControl::setFont(const TFont& font) {
    font_ = font;
    peer_->setFont(font);
    // Called after the peer has the font, so an override that measures text gets the new extent.
    fontChanged();
}

TFont TControl::effectiveFont() const { return font_ ? *font_ : parent_->font(); }

void TControl::parentFontChanged() {
    // A control with its own font shows no change when the form's font changes.
    if (!font_) fontChanged();
}
