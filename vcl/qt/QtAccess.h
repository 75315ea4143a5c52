#pragma once
// For the Linux tools and tests (target voltira_vcl_qt_testing): the Qt
// widgets behind the window's forms and controls, and the Qt values of our
// own graphics types. The window (ui/), the shell and the entry (app/) never
// include this; without that target Qt's headers are not even on their
// include path.

#include "vcl/qt/QtBackend.h"

// The widget that stands for `form` or `control`.
inline QWidget* qtWidget(const TForm& form) { return dynamic_cast<vclqt::WidgetPeer&>(form.peer()).widget(); }
inline QWidget* qtWidget(const TControl& control) { return dynamic_cast<vclqt::WidgetPeer&>(control.peer()).widget(); }

using vclqt::dragCursorImage;
using vclqt::lineHeight;
using vclqt::toQColor;
using vclqt::toQCursor;
using vclqt::toQFont;
using vclqt::toQImage;
using vclqt::toQString;
