#pragma once
// For the Linux entry, tools and tests: the Qt widgets behind the window's
// forms and controls, and the Qt values of our own graphics types. The
// window (ui/) and the shell (app/) never include this.

#include "QtBackend.h"

// The widget that stands for `form` or `control`.
inline QWidget* qtWidget(const TForm& form) {
    return dynamic_cast<vclqt::WidgetPeer&>(form.peer()).widget();
}
inline QWidget* qtWidget(const TControl& control) {
    return dynamic_cast<vclqt::WidgetPeer&>(control.peer()).widget();
}

using vclqt::dragCursorImage;
using vclqt::lineHeight;
using vclqt::toQColor;
using vclqt::toQCursor;
using vclqt::toQFont;
using vclqt::toQImage;
using vclqt::toQString;
