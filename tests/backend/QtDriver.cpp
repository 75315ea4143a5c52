// The contract cases on the Qt backend: QTest types and clicks, the widgets
// and Qt's own font metrics answer. Also what only the Qt backend has: the
// guard around every event Qt delivers, the window flags of the dialog
// border and the Qt pointer of each design pointer.

#include "BackendDriver.h"

#include "vcl/qt/QtAccess.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <csignal>
#include <stdexcept>

namespace {

// Turns each request of the contract cases into a direct call on the widget that qtWidget()
// returns for a control. Input goes out as QTest events that the widget handles before the call
// returns, and answers are read from the widget's own state or from a picture grabbed of it. The
// tests after the driver check the event guard, the window flags and the pointer shapes without
// going through the driver. They reach the application through the global Application, so main()
// builds the TApplication before the tests start and keeps it until they end.
Qt::Key qtKey(Key key) {
    switch (key) {
    case Key::Tab: return Qt::Key_Tab;
    case Key::ShiftTab: return Qt::Key_Backtab;
    case Key::Space: return Qt::Key_Space;
    case Key::Enter: return Qt::Key_Return;
    case Key::KeypadEnter: return Qt::Key_Enter;
    case Key::Esc: return Qt::Key_Escape;
    case Key::LetterA: return Qt::Key_A;
    }
    return Qt::Key_unknown;
}

// Qt tells the two Enter keys apart by code and modifier: Enter is Key_Return with no modifier,
// KeypadEnter is Key_Enter with KeypadModifier. Backtab likewise carries the Shift that a keyboard
// would report with it.
Qt::KeyboardModifiers qtModifiers(Key key) {
    switch (key) {
    case Key::ShiftTab: return Qt::ShiftModifier;
    case Key::KeypadEnter: return Qt::KeypadModifier;
    default: return Qt::NoModifier;
    }
}

class QtDriver final : public BackendDriver {
public:
    bool showAndActivate(TForm& form) override {
        form.show();
        qtWidget(form)->activateWindow();
        // Runs the event loop until the window is active or QTest's default time limit passes,
        // which gives false.
        return QTest::qWaitForWindowActive(qtWidget(form));
    }

    void press(TWinControl& control, Key key) override {
        // Sends press and release straight to the widget, so no loop has to be run afterwards.
        QTest::keyClick(qtWidget(control), qtKey(key), qtModifiers(key));
    }

    void click(TControl& control, TPoint at) override {
        QTest::mouseClick(qtWidget(control), Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
    }

    bool hasKeyboardFocus(const TWinControl& control) override {
        return QApplication::focusWidget() == qtWidget(control);
    }

    AnsiString selectedText(const TEdit& edit) override {
        // The cast is not checked: the widget behind a TEdit must be a QLineEdit, or this reads
        // through a null pointer.
        return qobject_cast<QLineEdit*>(qtWidget(edit))->selectedText().toLocal8Bit().toStdString();
    }

    bool showsPushed(const TButton& button) override {
        return qobject_cast<QAbstractButton*>(qtWidget(button))->isDown();
    }

    void setEnabled(TControl& control, bool enabled) override { qtWidget(control)->setEnabled(enabled); }

    TRect nativeBounds(const TControl& control) override {
        const QRect r = qtWidget(control)->geometry();
        // TRect takes left, top, width and height here, not two corners. geometry() counts from
        // the parent widget.
        return TRect{r.x(), r.y(), r.width(), r.height()};
    }

    // grab() renders the widget with its children into a picture of device pixels, so `at` matches
    // widget coordinates at a device pixel ratio of 1.
    TRgb formPixel(TForm& form, TPoint at) override { return qtWidget(form)->grab().toImage().pixel(at.x, at.y); }

    TRgb controlPixel(TControl& control, TPoint at) override {
        return qtWidget(control)->grab().toImage().pixel(at.x, at.y);
    }

    TRgb systemColour(const TControl& control, TColor color) override {
        // The edge colours as the widget's palette has them now; the others
        // as the application's palette has them.
        const QPalette& colors = qtWidget(control)->palette();
        // rgba() keeps the alpha byte, as QImage::pixel() does, so an opaque colour from here
        // compares equal to a grabbed pixel.
        switch (color.systemColor()) {
        case TColor::System::BtnHighlight: return colors.color(QPalette::Light).rgba();
        case TColor::System::Light3D: return colors.color(QPalette::Midlight).rgba();
        case TColor::System::BtnShadow: return colors.color(QPalette::Dark).rgba();
        case TColor::System::DarkShadow3D: return colors.color(QPalette::Shadow).rgba();
        default: return toQColor(color).rgba();
        }
    }

    int advance(const TFont& font, const AnsiString& text) override {
        // The advance counts trailing spaces, which a bounding rectangle of the ink would leave
        // out.
        return QFontMetrics(toQFont(font)).horizontalAdvance(toQString(text));
    }

    int measuredLineHeight(const TFont& font) override {
        const QFontMetricsF metrics(toQFont(font));
        // Each part is rounded up by itself: 11.2 above and 3.3 below the baseline give 12 + 4 =
        // 16, where rounding the sum of 14.5 would give 15.
        return static_cast<int>(std::ceil(metrics.ascent()) + std::ceil(metrics.descent()));
    }

    Pointer pointerOver(const TControl& control) override {
        const QWidget* widget = qtWidget(control);
        // A line edit sets its own I-beam; other widgets take the arrow.
        const Qt::CursorShape own =
            qobject_cast<const QLineEdit*>(widget) != nullptr ? Qt::IBeamCursor : Qt::ArrowCursor;
        // WA_SetCursor is set only on a widget that was given a cursor. A shape equal to the
        // widget's own also counts as Own, so IBeam is reported only for widgets other than line
        // edits.
        if (!widget->testAttribute(Qt::WA_SetCursor) || widget->cursor().shape() == own) return Pointer::Own;
        switch (widget->cursor().shape()) {
        case Qt::PointingHandCursor: return Pointer::Hand;
        case Qt::IBeamCursor: return Pointer::IBeam;
        case Qt::CrossCursor: return Pointer::Cross;
        // Images of different formats can compare unequal even with the same picture, so both are
        // converted to one format first.
        case Qt::BitmapCursor:
            // Our own picture, not any bitmap.
            if (widget->cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32) ==
                dragCursorImage().convertToFormat(QImage::Format_ARGB32)) {
                return Pointer::Drag;
            }
            break;
        default: break;
        }
        // Records a failure without stopping the test; the Own returned after it only fills the
        // return value.
        ADD_FAILURE() << control.name() << " shows Qt pointer shape " << int(widget->cursor().shape());
        return Pointer::Own;
    }

    void sendSettingsNotice(TForm&, SettingsNotice notice) override {
        QEvent event(notice == SettingsNotice::Regional ? QEvent::LocaleChange : QEvent::ApplicationFontChange);
        // Delivered to the application object itself, not to a window, which is why the form is
        // not used.
        QCoreApplication::sendEvent(qApp, &event);
    }

    int runWhileTheSessionEnds(TApplication& application) override {
        // A desktop, a service manager or a terminal ends the session with a
        // termination signal.
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        // The zero timer fires once events are processed, so the signal comes while the loop runs.
        // A SIGTERM handler must be in place by then, since the default action ends the test
        // program.
        return application.Run();
    }
};

// An object whose handling of any user event throws, to reach the guard
// around the delivery of every event.
class ThrowingReceiver : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            throw std::runtime_error("fault while handling a message");
        }
        return QObject::event(event);
    }
};

TEST(QtBackend, TheGuardCatchesErrorsOfAnyEvent) {
    std::vector<std::string> errors;
    // The handler refers to the local `errors`, so it is taken off again before the test returns.
    Application->setExceptionDisplay([&errors](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            errors.push_back(e.what());
        }
    });
    ThrowingReceiver receiver;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&receiver, &event);
    Application->setExceptionDisplay(nullptr);
    // Exactly one entry is expected: an error lost or reported twice fails the test.
    EXPECT_EQ(errors, std::vector<std::string>{"fault while handling a message"});
}

TEST(QtBackend, FormHasADialogBorderAndAFixedSize) {
    TForm form;
    form.setClientSize(320, 240);
    QWidget* window = qtWidget(form);
    const Qt::WindowFlags flags = window->windowFlags();
    // The type must be a plain window, although the hints checked below are those of a dialog
    // border.
    EXPECT_EQ(window->windowType(), Qt::Window);
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), QSize(320, 240));
    EXPECT_EQ(window->maximumSize(), QSize(320, 240));
}

struct QtPointerRow {
    TCursor cursor;
    Qt::CursorShape shape;
    const char* name;
};

TEST(QtBackend, EachDesignPointerHasItsQtShape) {
    const QtPointerRow rows[] = {
        {crDefault, Qt::ArrowCursor, "crDefault -> arrow"},
        {crDrag, Qt::BitmapCursor, "crDrag -> our own bitmap"},
        {crHandPoint, Qt::PointingHandCursor, "crHandPoint -> pointing hand"},
        {crIBeam, Qt::IBeamCursor, "crIBeam -> I-beam"},
        {crCross, Qt::CrossCursor, "crCross -> crosshair"},
    };
    for (const QtPointerRow& row : rows) {
        // For crDrag this proves only that some bitmap is used; pointerOver() compares the picture
        // itself.
        EXPECT_EQ(toQCursor(row.cursor).shape(), row.shape) << row.name;
    }
}

}  // namespace

BackendDriver& driver() {
    static QtDriver qt;
    return qt;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Built after InitGoogleTest, which has taken its own options out of argc and argv by then.
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
