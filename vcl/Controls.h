#pragma once
// What every control of a window shares: its name, place, visibility, hint,
// pointer and the names a screen reader gives it; the click event and the
// guard that keeps a handler's error inside our own code.

#include "vcl/Graphics.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class ControlPeer;
class TForm;

// The root of the window's objects: a name, as the design gives it, and the
// class it belongs to.
class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    // The design class: "TLabel", "TEdit", "TVoltira", ...
    virtual const char* className() const { return "TObject"; }

    const AnsiString& name() const { return name_; }
    virtual void setName(const AnsiString& name) { name_ = name; }

private:
    AnsiString name_;
};

// An event handler: called with the object that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

// A handler bound to a member function of a form, as a design binds
// `Button1Click` to the click of `Button1`.
template <class Form>
TNotifyEvent bindEvent(Form* form, void (Form::*handler)(TObject*)) {
    return [form, handler](TObject* sender) { (form->*handler)(sender); };
}

// Runs `handler(sender)` when a handler is set. Whatever the handler throws is
// caught here and handed on with handleEventException, so that no exception
// ever unwinds through the toolkit's event delivery.
void callEventHandler(const TNotifyEvent& handler, TObject* sender) noexcept;

// Hands an error that escaped an event handler to the application's guard
// (TApplication::handleException); without an application object the message
// goes to stderr.
void handleEventException(std::exception_ptr error) noexcept;

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

// The kinds of control a backend builds.
enum class ControlKind : std::uint8_t { Label, Image, Edit, Button, BitBtn, StaticText };

// A control on a form. The form owns it: `new TLabel(form)` hands the new
// control to the form, which destroys it with itself.
class TControl : public TObject {
public:
    ~TControl() override;

    TForm* parent() const { return parent_; }
    ControlKind kind() const { return kind_; }

    void setName(const AnsiString& name) override;

    // Left and top from the top-left corner of the form's client area.
    virtual void setBounds(int left, int top, int width, int height);
    const TRect& bounds() const { return bounds_; }
    int left() const { return bounds_.left; }
    int top() const { return bounds_.top; }
    int width() const { return bounds_.width; }
    int height() const { return bounds_.height; }

    // Whether the control is shown while its form is shown.
    void setVisible(bool visible);
    bool visible() const { return visible_; }

    // The hint shows as a tooltip while the pointer rests on the control;
    // an empty hint shows none.
    void setHint(const AnsiString& hint);
    const AnsiString& hint() const { return hint_; }

    // The pointer over the control; crDefault leaves the control's usual one.
    void setCursor(TCursor cursor);
    TCursor cursor() const { return cursor_; }

    // What a screen reader says for the control besides its text.
    void setAccessibleName(const AnsiString& name);
    const AnsiString& accessibleName() const { return accessibleName_; }
    void setAccessibleDescription(const AnsiString& description);
    const AnsiString& accessibleDescription() const { return accessibleDescription_; }

    // The control's own font; without one it takes its form's (font()
    // empty) and follows it.
    void setFont(const TFont& font);
    const std::optional<TFont>& font() const { return font_; }
    // The font the control shows: its own, else its form's.
    TFont effectiveFont() const;

    ControlPeer& peer() const { return *peer_; }

    // The form's font changed; a control without a font of its own now shows
    // the new one.
    void parentFontChanged();

protected:
    // Builds the control's native counterpart on `parent` and hands the
    // control to it.
    TControl(TForm* parent, ControlKind kind);

    void setBoundsRect(const TRect& bounds);
    // The font shown changed (its own or its form's).
    virtual void fontChanged() {}

private:
    TForm* parent_;
    ControlKind kind_;
    TRect bounds_;
    bool visible_ = true;
    AnsiString hint_;
    TCursor cursor_ = crDefault;
    AnsiString accessibleName_;
    AnsiString accessibleDescription_;
    std::optional<TFont> font_;
    std::unique_ptr<ControlPeer> peer_;
};

// A control without a window of its own in the design's terms (labels, the
// picture): painted on the form in the order created, under every windowed
// control.
class TGraphicControl : public TControl {
protected:
    using TControl::TControl;
};

// A control with a window of its own (edit boxes, buttons, the banner). Those
// that take the focus do so in the form's tab order.
class TWinControl : public TControl {
public:
    // Gives the control the keyboard focus as the program does, not as a
    // click does (an entry box selects its text).
    void setFocus();
    // Whether the control has the keyboard focus of its form: the one that
    // has it while the form's window is active.
    bool focused() const;

    // Whether the control can take the focus now: it is shown and of a kind
    // that takes it.
    bool canFocus() const { return visible() && takesFocus(); }

protected:
    using TControl::TControl;
    // Whether controls of this kind ever take the focus.
    virtual bool takesFocus() const { return true; }
};
