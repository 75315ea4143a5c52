#pragma once
// The form: a top-level window that holds controls.

#include "vcl/Controls.h"

#include <initializer_list>
#include <memory>
#include <vector>

class FormPeer;

// A top-level window with a dialog border: fixed size, a title bar with the
// system menu and the close box only (no minimise or maximise box). It is a
// plain window, not a dialog: Esc does not close it and Enter presses no
// button. Controls that set no font of their own take the form's font.
//
// The form owns its controls and destroys them with itself. The first time
// the window becomes active, unless one of its controls has the focus
// already, the focus goes to the first control of the tab order that can
// take it, as a keyboard move would bring it there (an entry box selects its
// text). Closing the application's main form ends the application.
class TForm : public TObject {
public:
    TForm();
    ~TForm() override;
    const char* className() const override { return "TForm"; }

    void setName(const AnsiString& name) override;

    void setCaption(const AnsiString& caption);
    const AnsiString& caption() const { return caption_; }

    // The outer top-left corner of the window (its frame) on the screen.
    void setDesignedPosition(int left, int top);
    TPoint designedPosition() const { return position_; }

    // The size of the client area, which the user cannot change.
    void setClientSize(int width, int height);
    TSize clientSize() const { return clientSize_; }

    void setColor(TColor color);
    TColor color() const { return color_; }

    // The font of every control that has none of its own. Until set, the
    // platform's usual dialog font.
    void setFont(const TFont& font);
    const TFont& font() const { return font_; }

    void setIcon(const TBitmap& icon);
    const TBitmap& icon() const { return icon_; }

    // The keyboard order of the windowed controls, first to last; Tab goes
    // from the last back to the first, Shift+Tab the other way. Controls that
    // take no focus are passed over.
    void setTabOrderChain(std::initializer_list<TWinControl*> controls);
    const std::vector<TWinControl*>& tabOrderChain() const { return tabOrder_; }

    void setVisible(bool visible);
    bool visible() const;
    void show() { setVisible(true); }

    // Closes the window, as its close box does.
    void close();

    // The controls in the order they were created.
    const std::vector<TControl*>& controls() const { return controls_; }
    // The control of that name, or null.
    TControl* findControl(const AnsiString& name) const;

    FormPeer& peer() const { return *peer_; }

    // Called by the backend when the window is closed by any means: the window
    // hides; closing the main form ends the application. Nothing is asked.
    void closeRequested();

    // Called by the backend each time the window becomes active; the first
    // time, the focus goes to the first control of the tab order that can
    // take it, unless a control of the form has it already.
    void activated();

private:
    friend class TControl;
    void adopt(TControl* control) { controls_.push_back(control); }
    void release(TControl* control);

    AnsiString caption_;
    TPoint position_;
    TSize clientSize_;
    TColor color_ = clBtnFace;
    TFont font_{"MS Sans Serif", 11, 0, clWindowText, DEFAULT_CHARSET};
    TBitmap icon_;
    std::vector<TWinControl*> tabOrder_;
    bool activatedOnce_ = false;
    std::vector<TControl*> controls_;
    std::unique_ptr<FormPeer> peer_;
};
