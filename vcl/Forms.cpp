/*
 * Holds a form's state and controls, passes changes to the native window, and answers the
 * backend's reports of closing and activation. Controls join through adopt() and leave through
 * release(), which also takes them out of the tab order. That order decides which control gets the
 * first focus.
 */
#include "vcl/Forms.h"

#include "vcl/Application.h"
#include "vcl/Backend.h"

#include <algorithm>

TForm::TForm() : peer_(createFormPeer(*this)) {}

TForm::~TForm() {
    // The controls go first, newest first, while the window they live in
    // still exists.
    std::vector<TControl*> controls;
    // Each control's destructor calls release(), which erases from controls_; walking a separate
    // list keeps the iterators valid.
    controls.swap(controls_);
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        delete *it;
    }
}

void TForm::release(TControl* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    tabOrder_.erase(std::remove_if(tabOrder_.begin(), tabOrder_.end(),
                                   [control](const TWinControl* member) { return member == control; }),
                    tabOrder_.end());
}

void TForm::setName(const AnsiString& name) {
    TObject::setName(name);
    peer_->setName(name);
}

void TForm::setCaption(const AnsiString& caption) {
    caption_ = caption;
    peer_->setCaption(caption);
}

void TForm::setDesignedPosition(int left, int top) {
    position_ = TPoint{left, top};
    peer_->setPosition(left, top);
}

void TForm::setClientSize(int width, int height) {
    clientSize_ = TSize{width, height};
    peer_->setClientSize(width, height);
}

void TForm::setColor(TColor color) {
    color_ = color;
    peer_->setColor(color);
}

void TForm::setFont(const TFont& font) {
    font_ = font;
    peer_->setFont(font);
    // Controls without a font of their own read font_ through effectiveFont(), so it is stored
    // before they are told.
    for (TControl* control : controls_) {
        control->parentFontChanged();
    }
}

void TForm::setIcon(const TBitmap& icon) {
    icon_ = icon;
    peer_->setIcon(icon);
}

void TForm::setTabOrderChain(std::initializer_list<TWinControl*> controls) {
    tabOrder_.assign(controls);
    peer_->tabOrderChanged();
}

void TForm::setVisible(bool visible) { peer_->setVisible(visible); }

bool TForm::visible() const { return peer_->visible(); }

void TForm::close() { peer_->close(); }

TControl* TForm::findControl(const AnsiString& name) const {
    for (TControl* control : controls_) {
        if (control->name() == name) return control;
    }
    return nullptr;
}

void TForm::closeRequested() {
    // Closing a form other than the main one leaves the loop running.
    if (Application != nullptr && Application->mainForm() == this) {
        Application->terminate();
    }
}

void TForm::activated() {
    if (activatedOnce_) return;
    // Set before the focus moves, so an activation raised during setFocus() returns at once.
    activatedOnce_ = true;
    for (const TWinControl* control : tabOrder_) {
        if (control->focused()) return;
    }
    // The first member that can take the focus gets it: with a hidden entry box before a shown
    // button, the button does. If none can, later activations do not try again.
    for (TWinControl* control : tabOrder_) {
        if (control->canFocus()) {
            control->setFocus();
            return;
        }
    }
}
