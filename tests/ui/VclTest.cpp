// The behaviour the VCL-like layer gives the window's controls, checked on
// the Qt widgets of its Linux backend: auto-sized opaque labels, the stacking
// of windowless controls, auto-selecting entry boxes, buttons that take
// Enter, the picture button's glyph, the form's first focus, pointers and the
// error guards.

#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Pictures.h"
#include "StdCtrls.h"
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTemporaryFile>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// The heights in labelSizesToItsText_data are fixed numbers for this face, so changing it means
// new expected heights there.
const AnsiString kSerif = "Times New Roman";

// A plain lime form of 300 x 200, not yet shown.
std::unique_ptr<TForm> newForm() {
    auto form = std::make_unique<TForm>();
    form->setClientSize(300, 200);
    // Lime is the ground that the pixel tests look for where no control covers the form.
    form->setColor(clLime);
    form->setFont(TFont{kSerif, 16, fsBold, clWindowText, RUSSIAN_CHARSET});
    return form;
}

// Returns false if the window does not become active before Qt's timeout, so callers wrap it in
// QVERIFY. The focus tests depend on this wait: QApplication::focusWidget() reports a widget only
// while its window is the active one.
bool showAndActivate(TForm& form) {
    form.show();
    qtWidget(form)->activateWindow();
    return QTest::qWaitForWindowActive(qtWidget(form));
}

// Renders the form together with its child widgets, which works without showing it first. The
// point is counted from the top-left of the client area, and each call renders afresh, so a change
// made between two calls is seen.
QColor pixelOf(const TForm* form, int x, int y) {
    return widgetOf(form)->grab().toImage().pixelColor(x, y);
}

// Relies on the widget behind a TEdit being itself a QLineEdit. The cast gives null for another
// kind of widget, and the callers use the result without testing it.
QLineEdit* lineEdit(const TEdit* edit) {
    return qobject_cast<QLineEdit*>(widgetOf(edit));
}

// An object whose handling of any user event throws, to reach the guard in
// TApplication::notify.
class ThrowingReceiver : public QObject {
public:
    // Only QEvent::User throws; other events take the normal path, so the object can live and be
    // destroyed like a plain QObject.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            throw std::runtime_error("fault while handling a message");
        }
        return QObject::event(event);
    }
};

// Everything written to stderr while it lives.
class StderrCapture {
public:
    // Redirects at the level of the file descriptor, so output is caught whichever library writes
    // it. The flush comes first so that text already buffered still goes to the real stderr, and
    // the file must be open before handle() has a descriptor to give.
    StderrCapture() {
        std::fflush(stderr);
        file_.open();
        saved_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    // Ends the capture and returns its text. Call it exactly once: it is what puts the real stderr
    // back, as there is no destructor that does so.
    QString finish() {
        // Buffered text must be pushed out while descriptor 2 still leads to the file; after the
        // next call it would land on the real stderr.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        // Writes through the duplicated descriptor moved the shared file position to the end of
        // the text, so reading has to start again from the beginning.
        file_.seek(0);
        return QString::fromLocal8Bit(file_.readAll());
    }

private:
    QTemporaryFile file_;
    // A duplicate of the original stderr descriptor, held from construction until finish()
    // restores and closes it.
    int saved_ = -1;
};

}  // namespace

// Qt Test runs the private slots in the order declared, and a slot named with _data fills the
// table for its namesake, which then runs once per row. QCOMPARE and QVERIFY return from the slot
// on failure. The tests share the global Application, so a display or a redirected stderr has to
// be undone before a check that could return early, or by a destructor.
class VclTest : public QObject {
    Q_OBJECT

private slots:
    void labelSizesToItsText_data();
    void labelSizesToItsText();
    void labelHeightOfOtherFacesRoundsAscentAndDescentUp_data();
    void labelHeightOfOtherFacesRoundsAscentAndDescentUp();
    void labelKeepsItsLeftEdgeWhenTheCaptionChanges();
    void labelFillsItsRectangleWithItsColour();
    void windowlessControlsLieUnderWindowedOnes();
    void editSelectsAllWhenEnteredOtherThanByMouse_data();
    void editSelectsAllWhenEnteredOtherThanByMouse();
    void formFocusesFirstTabStopOnFirstActivation();
    void editTakesTextOfAnyLength();
    void buttonKeys_data();
    void buttonKeys();
    void enterAndEscInAnEditPressNoButton_data();
    void enterAndEscInAnEditPressNoButton();
    void clickHandlerErrorsReachTheApplicationGuard_data();
    void clickHandlerErrorsReachTheApplicationGuard();
    void handlerGuardKeepsErrorsFromItsCaller();
    void notifyCatchesErrorsOfAnyMessage();
    void errorsGoToStderrWithoutADisplay();
    void errorOfTheDisplayItselfGoesToStderr();
    void bitBtnCentresGlyphAndCaptionTogether();
    void bitBtnGlyphIsTransparentWhereOlive();
    void bitBtnShowsTheSecondCellWhenDisabled();
    void formHasDialogBorderAndFixedSize();
    void pointers_data();
    void pointers();
    void staticTextDrawsBorderAndSoftRaisedBevel();
};

// The height is a fixed number per row, while the width is left out because the test works it out
// from the font in use.
void VclTest::labelSizesToItsText_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("height");

    // The designed line heights of the window's four label sizes.
    QTest::newRow("empty -> one blank of 15 px bold, 17 high") << QString() << 15 << true << 17;
    QTest::newRow("lower -> 11 px bold, 13 high") << QStringLiteral("lower") << 11 << true << 13;
    QTest::newRow("picture caption -> 16 px bold, 19 high")
        << QStringLiteral("Principle scheme of the node") << 16 << true << 19;
    // The two blanks at the end belong to the case: horizontalAdvance counts them, so a label that
    // trimmed its caption would come out too narrow.
    QTest::newRow("long message -> 27 px regular, 31 high")
        << QStringLiteral("more powerful or reduce the current through it!  ") << 27 << false << 31;
    // Same font as the empty row and the same height of 17, so having no text must not change the
    // height.
    QTest::newRow("result 138 -> 15 px bold, 17 high") << QStringLiteral("138") << 15 << true << 17;
}

void VclTest::labelSizesToItsText() {
    QFETCH(QString, caption);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(int, height);

    auto form = newForm();
    auto* label = new TLabel(form.get());
    label->setFont(TFont{kSerif, pixelSize, bold ? fsBold : 0u, clWindowText, RUSSIAN_CHARSET});
    // A size of 1 x 1 fits none of the captions, so the final size can only come from the label
    // sizing itself. The position 10, 20 has to survive that.
    label->setBounds(10, 20, 1, 1);
    label->setCaption(ansi(caption));

    // Measured with the font the widget really has, so the expected width follows whatever face Qt
    // resolved for the requested name.
    const QFontMetrics metrics(widgetOf(label)->font());
    // An empty caption is expected to keep the width of one blank instead of shrinking to nothing.
    const QString measured = caption.isEmpty() ? QStringLiteral(" ") : caption;
    QCOMPARE(widgetOf(label)->geometry(), QRect(10, 20, metrics.horizontalAdvance(measured), height));
    // The control's own idea of its rectangle has to agree with Qt's. The last two fields of TRect
    // are compared as width and height, not as right and bottom. The outer parentheses keep the
    // commas inside the braces from splitting the macro's arguments.
    QCOMPARE(label->bounds(), (TRect{10, 20, metrics.horizontalAdvance(measured), height}));
}

// One row takes another face, the other takes the usual face at a size outside the four with
// designed heights.
void VclTest::labelHeightOfOtherFacesRoundsAscentAndDescentUp_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("MS Sans Serif 11 px") << QStringLiteral("MS Sans Serif") << 11;
    QTest::newRow("Times New Roman 20 px, a size the window does not use") << qs(kSerif) << 20;
}

void VclTest::labelHeightOfOtherFacesRoundsAscentAndDescentUp() {
    QFETCH(QString, face);
    QFETCH(int, pixelSize);
    auto form = newForm();
    auto* label = new TLabel(form.get());
    label->setFont(TFont{ansi(face), pixelSize, fsBold, clWindowText, DEFAULT_CHARSET});
    label->setCaption("Vd");

    // The floating-point metrics are needed here, because the two parts are rounded up separately.
    // With an ascent of 17.2 and a descent of 4.3 the height is 18 + 5 = 23, whereas rounding the
    // sum 21.5 would give 22.
    const QFontMetricsF metrics(widgetOf(label)->font());
    QCOMPARE(widgetOf(label)->height(),
             static_cast<int>(std::ceil(metrics.ascent()) + std::ceil(metrics.descent())));
}

void VclTest::labelKeepsItsLeftEdgeWhenTheCaptionChanges() {
    auto form = newForm();
    auto* label = new TLabel(form.get());
    label->setFont(TFont{kSerif, 15, fsBold, clWindowText, RUSSIAN_CHARSET});
    // The starting width of 4 fits none of the longer captions, and the left edge of 150 is what
    // must hold through the changes.
    label->setBounds(150, 30, 4, 17);
    QWidget* widget = widgetOf(label);
    const QFontMetrics metrics(widget->font());

    // Goes from a long caption to a short one and then to none, on the same label, so the width
    // has to shrink as well as grow. A label that kept its centre or right edge fixed would move
    // its left edge here.
    for (const QString& caption : {QStringLiteral("138.46153"), QStringLiteral("0"), QString()}) {
        label->setCaption(ansi(caption));
        const int expectedWidth = metrics.horizontalAdvance(caption.isEmpty() ? QStringLiteral(" ") : caption);
        QVERIFY2(widget->x() == 150 && widget->width() == expectedWidth,
                 qPrintable(QStringLiteral("caption \"%1\": left %2 width %3, expected left 150 width %4")
                                .arg(caption)
                                .arg(widget->x())
                                .arg(widget->width())
                                .arg(expectedWidth)));
    }
}

void VclTest::labelFillsItsRectangleWithItsColour() {
    auto form = newForm();
    auto* label = new TLabel(form.get());
    label->setColor(clFuchsia);
    label->setBounds(40, 40, 0, 0);
    // A blank gives the label a size but draws no ink, so the corner pixels show nothing but its
    // background.
    label->setCaption(" ");

    const QRect r = widgetOf(label)->geometry();
    const QColor fuchsia(255, 0, 255);
    const QColor lime(0, 255, 0);
    QCOMPARE(pixelOf(form.get(), r.left(), r.top()), fuchsia);
    QCOMPARE(pixelOf(form.get(), r.right(), r.bottom()), fuchsia);
    // QRect::right() is the last column inside, left + width - 1. For a label at 40 with a width
    // of 4 it is 43, so column 44 is the first that must show the form again.
    QCOMPARE(pixelOf(form.get(), r.right() + 1, r.bottom()), lime);
    QCOMPARE(pixelOf(form.get(), r.left(), r.bottom() + 1), lime);
}

void VclTest::windowlessControlsLieUnderWindowedOnes() {
    auto form = newForm();
    // Created in this order: an edit box, then two labels over it and over
    // each other. Both labels must stay under the edit box; the second label
    // covers the first.
    auto* edit = new TEdit(form.get());
    edit->setBounds(10, 10, 100, 30);
    edit->setColor(TColor(255, 255, 0));
    auto* first = new TLabel(form.get());
    // Without this the label would shrink to its empty caption and no longer overlap the other
    // controls.
    first->setAutoSize(false);
    first->setColor(clRed);
    first->setBounds(50, 20, 150, 60);
    auto* second = new TLabel(form.get());
    second->setAutoSize(false);
    second->setColor(clBlue);
    second->setBounds(150, 50, 100, 100);

    // Qt keeps sibling widgets in this list in stacking order, the later ones on top. The wanted
    // order is first label, second label, edit box, although the edit box was created first.
    const QList<QObject*> order = widgetOf(form.get())->children();
    QCOMPARE(order.indexOf(widgetOf(first)) < order.indexOf(widgetOf(second)), true);
    QCOMPARE(order.indexOf(widgetOf(second)) < order.indexOf(widgetOf(edit)), true);

    // The edit box covers x 10 to 109 and y 10 to 39, the first label x 50 to 199 and y 20 to 79,
    // the second x 150 to 249 and y 50 to 149. So (60, 25) lies in the box and the first label,
    // (160, 60) in both labels, and (120, 60) in the first label only.
    QCOMPARE(pixelOf(form.get(), 60, 25), QColor(255, 255, 0));  // edit over the first label
    QCOMPARE(pixelOf(form.get(), 160, 60), QColor(0, 0, 255));   // second label over the first
    QCOMPARE(pixelOf(form.get(), 120, 60), QColor(255, 0, 0));   // the first label alone
}

// The first column picks the branch in the test; a word other than tab, backtab or program is
// taken as a mouse click.
void VclTest::editSelectsAllWhenEnteredOtherThanByMouse_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("expectedSelection");

    QTest::newRow("Tab from the box before -> all selected") << QStringLiteral("tab") << QStringLiteral("12.5");
    QTest::newRow("Shift+Tab from the box after -> all selected")
        << QStringLiteral("backtab") << QStringLiteral("12.5");
    QTest::newRow("focus set by the program -> all selected") << QStringLiteral("program") << QStringLiteral("12.5");
    QTest::newRow("mouse click -> nothing selected") << QStringLiteral("click") << QString();
}

void VclTest::editSelectsAllWhenEnteredOtherThanByMouse() {
    QFETCH(QString, how);
    QFETCH(QString, expectedSelection);

    auto form = newForm();
    auto* before = new TEdit(form.get());
    before->setBounds(10, 10, 80, 21);
    auto* target = new TEdit(form.get());
    target->setBounds(10, 40, 80, 21);
    target->setText("12.5");
    auto* after = new TEdit(form.get());
    after->setBounds(10, 70, 80, 21);
    // The target sits between the other two, so Tab from the one and Shift+Tab from the other both
    // arrive at it. It is not first, so activating the form does not already give it the focus.
    form->setTabOrderChain({before, target, after});
    QVERIFY(showAndActivate(*form));

    if (how == QLatin1String("tab")) {
        before->setFocus();
        QTest::keyClick(widgetOf(before), Qt::Key_Tab);
    } else if (how == QLatin1String("backtab")) {
        after->setFocus();
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
        // set.
        QTest::keyClick(widgetOf(after), Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (how == QLatin1String("program")) {
        target->setFocus();
    } else {
        before->setFocus();
        // The point lies inside the 80 x 21 box, near its right end and at half its height.
        QTest::mouseClick(widgetOf(target), Qt::LeftButton, Qt::NoModifier, QPoint(70, 10));
    }
    // The focus is checked before the selection, so that a box that was not entered at all is
    // reported as such and not as a wrong selection.
    QCOMPARE(QApplication::focusWidget(), widgetOf(target));
    QVERIFY(target->focused());
    QCOMPARE(lineEdit(target)->selectedText(), expectedSelection);
}

void VclTest::formFocusesFirstTabStopOnFirstActivation() {
    auto form = newForm();
    auto* createdFirst = new TEdit(form.get());
    createdFirst->setBounds(10, 10, 80, 21);
    auto* firstInTabOrder = new TEdit(form.get());
    firstInTabOrder->setBounds(10, 40, 80, 21);
    firstInTabOrder->setText("0");
    // The tab order is the reverse of the order of creation, so a form that focused its first
    // created control would fail.
    form->setTabOrderChain({firstInTabOrder, createdFirst});
    QVERIFY(showAndActivate(*form));

    QCOMPARE(QApplication::focusWidget(), widgetOf(firstInTabOrder));
    // Focus given by the form on activation counts as entering other than by mouse, so the text
    // must be selected here too.
    QCOMPARE(lineEdit(firstInTabOrder)->selectedText(), QStringLiteral("0"));
}

void VclTest::editTakesTextOfAnyLength() {
    auto form = newForm();
    auto* edit = new TEdit(form.get());
    // A QLineEdit stops at 32767 characters by default, so 100000 would be cut short unless that
    // limit is raised. Both the control's text and Qt's are checked for the full length.
    const AnsiString longText(100000, '9');
    edit->setText(longText);
    QCOMPARE(edit->text().size(), longText.size());
    QCOMPARE(lineEdit(edit)->text().size(), qsizetype(100000));
}

void VclTest::buttonKeys_data() {
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expectedClicks");

    // Runs the same five keys against both kinds of button, which gives ten rows. Keys and
    // modifiers travel as int and are cast back in the test.
    for (const bool picture : {false, true}) {
        const char* kind = picture ? "TBitBtn" : "TButton";
        QTest::newRow(qPrintable(QStringLiteral("%1 Space -> click").arg(kind)))
            << picture << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
        QTest::newRow(qPrintable(QStringLiteral("%1 Enter -> click").arg(kind)))
            << picture << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        // Qt tells the two Enter keys apart: Key_Return is the main one and Key_Enter the one on
        // the keypad, so a button has to handle both.
        QTest::newRow(qPrintable(QStringLiteral("%1 keypad Enter -> click").arg(kind)))
            << picture << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow(qPrintable(QStringLiteral("%1 Esc -> nothing").arg(kind)))
            << picture << int(Qt::Key_Escape) << int(Qt::NoModifier) << 0;
        QTest::newRow(qPrintable(QStringLiteral("%1 letter A -> nothing").arg(kind)))
            << picture << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
    }
}

void VclTest::buttonKeys() {
    QFETCH(bool, picture);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expectedClicks);

    auto form = newForm();
    TButton* button = picture ? new TBitBtn(form.get()) : new TButton(form.get());
    button->setBounds(10, 10, 100, 30);
    button->setCaption("Go");
    int clicks = 0;
    TObject* sender = nullptr;
    button->setOnClick([&](TObject* s) {
        ++clicks;
        sender = s;
    });
    // As the only entry in the chain, the button gets the focus when the form is activated, which
    // the check below confirms before a key is sent.
    form->setTabOrderChain({button});
    QVERIFY(showAndActivate(*form));
    QCOMPARE(QApplication::focusWidget(), widgetOf(button));

    QTest::keyClick(widgetOf(button), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The exact count matters: a button that handled Enter itself and also let Qt click it would
    // arrive at 2.
    QCOMPARE(clicks, expectedClicks);
    if (expectedClicks > 0) {
        QCOMPARE(sender, static_cast<TObject*>(button));
    }
    // Esc in particular must not close the form, as it would a Qt dialog.
    QVERIFY(form->visible());
}

void VclTest::enterAndEscInAnEditPressNoButton_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void VclTest::enterAndEscInAnEditPressNoButton() {
    QFETCH(int, key);

    auto form = newForm();
    auto* edit = new TEdit(form.get());
    edit->setBounds(10, 10, 80, 21);
    edit->setText("7");
    auto* button = new TButton(form.get());
    button->setBounds(10, 40, 100, 30);
    int clicks = 0;
    button->setOnClick([&](TObject*) { ++clicks; });
    // The edit box comes first and so has the focus, with the button next in line: a key that
    // pressed the button or moved on to it would show in the checks below.
    form->setTabOrderChain({edit, button});
    QVERIFY(showAndActivate(*form));

    QTest::keyClick(widgetOf(edit), Qt::Key(key));
    QCOMPARE(clicks, 0);
    QVERIFY(form->visible());
    // The key must leave no trace: the text is unchanged and the focus has not moved.
    QCOMPARE(edit->text(), AnsiString("7"));
    QCOMPARE(QApplication::focusWidget(), widgetOf(edit));
}

// A table cannot hold the throw itself, so kind selects a case of the switch in the test's
// handler. The expected texts have the form that describeError builds.
void VclTest::clickHandlerErrorsReachTheApplicationGuard_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");

    QTest::newRow("EConvertError -> its class and message")
        << 0 << QStringLiteral("EConvertError: 'abc' is not a valid floating point value");
    QTest::newRow("EOverflow -> its class and message") << 1 << QStringLiteral("EOverflow: Floating point overflow");
    QTest::newRow("std::runtime_error -> its message") << 2 << QStringLiteral("std::runtime_error: disk on fire");
    QTest::newRow("an int -> not a std::exception") << 3 << QStringLiteral("not a std::exception");
}

void VclTest::clickHandlerErrorsReachTheApplicationGuard() {
    QFETCH(int, kind);
    QFETCH(QString, expected);

    auto form = newForm();
    auto* button = new TButton(form.get());
    button->setBounds(10, 10, 100, 30);
    int calls = 0;
    button->setOnClick([&](TObject*) {
        ++calls;
        switch (kind) {
        case 0: throw EConvertError("'abc' is not a valid floating point value");
        case 1: throw EOverflow();
        case 2: throw std::runtime_error("disk on fire");
        // An int is derived from no exception class, so only a catch-all in the guard can stop it.
        default: throw 42;
        }
    });
    form->setTabOrderChain({button});
    QVERIFY(showAndActivate(*form));

    // Installed after the form is active, so only errors from the two clicks are collected. Its
    // destructor removes the display again, also when a check returns early.
    CaughtErrors caught;
    // One click by key and one by mouse. The second also shows that the button still works after
    // the first handler threw.
    QTest::keyClick(widgetOf(button), Qt::Key_Space);
    QTest::mouseClick(widgetOf(button), Qt::LeftButton);
    // Each click ran the handler once and its error reached the guard; the
    // button was left released and working.
    QCOMPARE(calls, 2);
    QCOMPARE(caught.descriptions(), QStringList({expected, expected}));
    QVERIFY(!qobject_cast<QAbstractButton*>(widgetOf(button))->isDown());
}

void VclTest::handlerGuardKeepsErrorsFromItsCaller() {
    // The click of a button runs its handler through this guard, inside Qt's
    // signal delivery: nothing may come out of it.
    CaughtErrors caught;
    bool escaped = false;
    try {
        // Calls the guard directly, without a button or Qt in between, so that an escaping error
        // is caught just below and reported as a clear failure.
        callEventHandler([](TObject*) { throw EOverflow(); }, nullptr);
    } catch (...) {
        escaped = true;
    }
    QVERIFY2(!escaped, "the handler's error came out of the guard");
    QCOMPARE(caught.descriptions(), QStringList({QStringLiteral("EOverflow: Floating point overflow")}));
}

void VclTest::notifyCatchesErrorsOfAnyMessage() {
    ThrowingReceiver receiver;
    CaughtErrors caught;
    QEvent event(QEvent::User);
    // sendEvent delivers at once and passes through the application's notify, so the error has
    // been collected by the time it returns. It does not take ownership of the event, which may
    // therefore live on the stack.
    QCoreApplication::sendEvent(&receiver, &event);
    QCOMPARE(caught.descriptions(),
             QStringList({QStringLiteral("std::runtime_error: fault while handling a message")}));
}

void VclTest::errorsGoToStderrWithoutADisplay() {
    // With no display set, handleException has to fall back to stderr, where the line starts with
    // the application's title.
    Application->setExceptionDisplay(nullptr);
    Application->setTitle("Voltira");
    StderrCapture capture;
    Application->handleException(std::make_exception_ptr(EConvertError("'x' is not a valid floating point value")));
    // Ends the capture before the comparison, which may return early and would otherwise leave
    // stderr redirected for later tests.
    const QString written = capture.finish();
    QCOMPARE(written, QStringLiteral("Voltira: 'x' is not a valid floating point value\n"));
}

void VclTest::errorOfTheDisplayItselfGoesToStderr() {
    Application->setTitle("Voltira");
    // The display fails while it is handling the overflow. The expected line carries only the
    // display's own error, not the overflow that led to it.
    Application->setExceptionDisplay([](std::exception_ptr) { throw std::runtime_error("no display"); });
    StderrCapture capture;
    Application->handleException(std::make_exception_ptr(EOverflow()));
    const QString written = capture.finish();
    // Removed before the comparison: a failing QCOMPARE returns at once and would leave this
    // throwing display in place for the tests that follow.
    Application->setExceptionDisplay(nullptr);
    QCOMPARE(written, QStringLiteral("Voltira: no display\n"));
}

void VclTest::bitBtnCentresGlyphAndCaptionTogether() {
    auto form = newForm();
    auto* button = new TBitBtn(form.get());
    button->setBounds(10, 10, 89, 25);
    button->setCaption("Close");
    button->setGlyph(exitGlyph(), 2);

    const int textWidth = QFontMetrics(widgetOf(button)->font()).horizontalAdvance(QStringLiteral("Close"));
    // A glyph cell 18 wide, a gap of 4 and the text are centred as one block. With a text 33 wide
    // the block is 55, so it starts at (89 - 55) / 2 = 17 and the caption at 17 + 18 + 4 = 39. The
    // glyph's top is (25 - 18) / 2 = 3.
    const int content = 18 + 4 + textWidth;
    const int left = (89 - content) / 2;
    QCOMPARE(button->glyphOrigin(), (TPoint{left, (25 - 18) / 2}));
    QCOMPARE(button->captionLeft(), left + 18 + 4);
    // Equal margins on both sides, to the pixel.
    QVERIFY2(std::abs(left - (89 - left - content)) <= 1,
             qPrintable(QStringLiteral("left margin %1, right margin %2").arg(left).arg(89 - left - content)));
}

void VclTest::bitBtnGlyphIsTransparentWhereOlive() {
    auto form = newForm();
    auto* button = new TBitBtn(form.get());
    button->setBounds(10, 10, 89, 25);
    button->setCaption("Close");
    button->setGlyph(exitGlyph(), 2);

    const QImage drawn = widgetOf(button)->grab().toImage();
    // Points in the glyph are given relative to its top-left corner, so they keep their meaning
    // when the caption's width shifts the glyph.
    const QPoint origin(button->glyphOrigin().x, button->glyphOrigin().y);
    // The lit bar of the exit sign, and no olive anywhere on the face.
    QCOMPARE(drawn.pixelColor(origin + QPoint(8, 1)), QColor(0, 255, 0));
    QCOMPARE(drawn.pixelColor(origin + QPoint(4, 4)), QColor(0, 0, 128));
    // Scans the whole button and stops at the first olive pixel, naming its position.
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            QVERIFY2(drawn.pixelColor(x, y) != QColor(128, 128, 0),
                     qPrintable(QStringLiteral("olive shows at (%1, %2)").arg(x).arg(y)));
        }
    }
}

void VclTest::bitBtnShowsTheSecondCellWhenDisabled() {
    auto form = newForm();
    auto* button = new TBitBtn(form.get());
    button->setBounds(10, 10, 89, 25);
    button->setGlyph(exitGlyph(), 2);
    // Disables the Qt widget directly, so the drawing has to follow the widget's own state when it
    // picks the cell.
    widgetOf(button)->setEnabled(false);

    const QImage drawn = widgetOf(button)->grab().toImage();
    const QPoint origin(button->glyphOrigin().x, button->glyphOrigin().y);
    // The post of the door is embossed grey; the sign's bar is no longer lit.
    QCOMPARE(drawn.pixelColor(origin + QPoint(4, 8)), QColor(128, 128, 128));
    // Only the lit colour is ruled out here; the exact shade the disabled cell has at this point
    // is left open.
    QVERIFY(drawn.pixelColor(origin + QPoint(8, 1)) != QColor(0, 255, 0));
}

void VclTest::formHasDialogBorderAndFixedSize() {
    TForm form;
    form.setClientSize(320, 240);
    QWidget* window = qtWidget(form);
    const Qt::WindowFlags flags = window->windowFlags();
    // windowType() strips the hint flags, so this tells a plain top-level window from a
    // Qt::Dialog, which is a type of its own.
    QCOMPARE(window->windowType(), Qt::Window);
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what stop the user from resizing the window. Qt counts
    // both without the window frame, so they equal the client size.
    QCOMPARE(window->minimumSize(), QSize(320, 240));
    QCOMPARE(window->maximumSize(), QSize(320, 240));
}

void VclTest::pointers_data() {
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("expectedShape");

    QTest::newRow("crDefault -> arrow") << int(crDefault) << int(Qt::ArrowCursor);
    // BitmapCursor is the shape Qt reports for a cursor made from a picture, so this row checks
    // only that a picture is used, not what it shows.
    QTest::newRow("crDrag -> our own bitmap") << int(crDrag) << int(Qt::BitmapCursor);
    QTest::newRow("crHandPoint -> pointing hand") << int(crHandPoint) << int(Qt::PointingHandCursor);
    QTest::newRow("crIBeam -> I-beam") << int(crIBeam) << int(Qt::IBeamCursor);
    QTest::newRow("crCross -> crosshair") << int(crCross) << int(Qt::CrossCursor);
}

void VclTest::pointers() {
    QFETCH(int, cursor);
    QFETCH(int, expectedShape);
    QCOMPARE(int(toQCursor(TCursor(cursor)).shape()), expectedShape);
}

void VclTest::staticTextDrawsBorderAndSoftRaisedBevel() {
    auto form = newForm();
    auto* banner = new TStaticText(form.get());
    banner->setBounds(10, 10, 200, 33);
    banner->setColor(clYellow);
    banner->setBorderStyle(sbsSingle);
    banner->setBevel(bkSoft, bvRaised, bvRaised);
    QCOMPARE(widgetOf(banner)->focusPolicy(), Qt::NoFocus);

    // Grabs the banner alone, so the probes count from its own corner and not from the form's. At
    // 200 x 33 the border is at 0 and at 199 and 32, the outer bevel at 1 and at 198 and 31, the
    // inner one at 2 and at 197 and 30, with the ground inside that.
    const QImage drawn = widgetOf(banner)->grab().toImage();
    // The bevel colours come from the banner's palette, so the probes hold under whatever palette
    // the widget has.
    const QPalette& colors = widgetOf(banner)->palette();
    struct Probe {
        QPoint at;
        QColor expected;
        const char* what;
    };
    const Probe probes[] = {
        {{0, 0}, QColor(0, 0, 0), "single border, top-left"},
        {{199, 32}, QColor(0, 0, 0), "single border, bottom-right"},
        {{5, 1}, colors.color(QPalette::Light), "outer bevel, top"},
        {{198, 5}, colors.color(QPalette::Shadow), "outer bevel, right"},
        {{5, 2}, colors.color(QPalette::Midlight), "inner bevel, top"},
        {{5, 30}, colors.color(QPalette::Dark), "inner bevel, bottom"},
        {{5, 20}, QColor(255, 255, 0), "inside"},
    };
    for (const Probe& probe : probes) {
        // Compares the packed 8-bit values, because QColor's own equality also looks at the
        // colour's specification and its 16-bit components.
        QVERIFY2(drawn.pixelColor(probe.at).rgba() == probe.expected.rgba(),
                 qPrintable(QStringLiteral("%1 at (%2, %3): %4, expected %5")
                                .arg(QLatin1String(probe.what))
                                .arg(probe.at.x())
                                .arg(probe.at.y())
                                .arg(drawn.pixelColor(probe.at).name(QColor::HexArgb),
                                     probe.expected.name(QColor::HexArgb))));
    }
}

int main(int argc, char** argv) {
    // Runs under a TApplication instead of Qt's ready-made test main, since the guard tests need
    // its notify and the global Application.
    return runUiTest<VclTest>(argc, argv);
}

#include "VclTest.moc"
