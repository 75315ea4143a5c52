#pragma once
// What every control of a window shares: its place, hint, pointer and font,
// the click event, and the guard that keeps a handler's error inside our own
// code.

#include "Graphics.h"

#include <QObject>
#include <QPainter>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

using TObject = QObject;

// An event handler: called with the control that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

// A handler bound to a member function of a form, as a design binds
// `Button1Click` to the click of `Button1`.
template <class Form>
TNotifyEvent bindEvent(Form* form, void (Form::*handler)(TObject*)) {
    return [form, handler](TObject* sender) { (form->*handler)(sender); };
}

// Runs `handler(sender)` when a handler is set. Whatever the handler throws is
// caught here and handed on with handleEventException, so that no exception
// ever unwinds through Qt's event delivery.
void callEventHandler(const TNotifyEvent& handler, TObject* sender) noexcept;

// Hands an error that escaped an event handler to the application's guard
// (TApplication::handleException); without an application object the message
// goes to stderr.
void handleEventException(std::exception_ptr error) noexcept;

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

// Marks the controls that have no window of their own (labels, pictures).
// They are painted on their form's surface in the order they were created,
// under every windowed control (edit boxes, buttons, banners).
class TGraphicControl {
protected:
    TGraphicControl() = default;
    ~TGraphicControl() = default;

    // Puts `self`, newly created on `parent`, above the graphic controls
    // created before it and under all windowed ones.
    static void placeInStack(QWidget* self);
};

// Sets the role `textRole` of `widget`'s palette to the font's colour and the
// widget's font to the Qt font.
void applyFont(QWidget* widget, const TFont& font, QPalette::ColorRole textRole);

// Fills the palette role `role` of `widget` with `color`.
void applyColor(QWidget* widget, TColor color, QPalette::ColorRole role);

// Draws a one-pixel edge just inside `rect`: the top row and left column in
// `topLeft`, the bottom row and right column in `bottomRight`. Two of them,
// one inside the other, make the sunken or raised 3-D edges of boxes.
void drawEdgeLines(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight);

// The properties every control has, on top of the Qt widget `QtWidget`.
template <class QtWidget>
class TControl : public QtWidget {
public:
    explicit TControl(QWidget* parent) : QtWidget(parent) {}

    // Left and top from the top-left corner of the parent's client area.
    void setBounds(int left, int top, int width, int height) {
        this->setGeometry(left, top, width, height);
    }

    // The hint shows as a tooltip while the pointer rests on the control;
    // an empty hint shows none.
    void setHint(const QString& hint) { this->setToolTip(hint); }
    QString hint() const { return this->toolTip(); }

    using QtWidget::setCursor;
    void setCursor(TCursor cursor) {
        cursor_ = cursor;
        QtWidget::setCursor(toQCursor(cursor));
    }
    TCursor cursorKind() const { return cursor_; }

private:
    TCursor cursor_ = crDefault;
};
