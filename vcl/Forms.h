#pragma once
// The form: a top-level window that holds controls.

#include "Controls.h"

#include <QIcon>
#include <QWidget>

#include <initializer_list>
#include <vector>

// A top-level window with a dialog border: fixed size, a title bar with the
// system menu and the close box only (no minimise or maximise box). It is a
// plain window, not a dialog: Esc does not close it and Enter presses no
// button. Controls that set no font of their own take the form's font.
//
// The first time the window becomes active the focus goes to the first
// control of the tab order, as a keyboard move would bring it there (an entry
// box selects its text). Closing the application's main form ends the
// application.
class TForm : public QWidget {
    Q_OBJECT

public:
    TForm();

    void setCaption(const QString& caption) { setWindowTitle(caption); }
    QString caption() const { return windowTitle(); }

    // The outer top-left corner of the window (its frame) on the screen.
    void setDesignedPosition(int left, int top) { move(left, top); }

    // The size of the client area, which the user cannot change.
    void setClientSize(int width, int height) { setFixedSize(width, height); }

    void setColor(TColor color);

    using QWidget::setFont;
    void setFont(const TFont& font);

    void setIcon(const QIcon& icon) { setWindowIcon(icon); }

    // The keyboard order of the windowed controls, first to last; Tab goes
    // from the last back to the first, Shift+Tab the other way. Controls that
    // take no focus are passed over.
    void setTabOrderChain(std::initializer_list<QWidget*> controls);
    const std::vector<QWidget*>& tabOrderChain() const { return tabOrder_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::vector<QWidget*> tabOrder_;
    bool activatedOnce_ = false;
};
