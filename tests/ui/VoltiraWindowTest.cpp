// The main window as designed: every control's class, place, size, texts,
// looks, pointer, start state and keyboard order, and the window's own
// settings.

#include "UiTestSupport.h"
#include "calc/Captions.h"
#include "ui/Pictures.h"
#include "ui/VoltiraUnit1.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <memory>

namespace {

// A look is the key that joins the two design tables: every row of kControls names one, and lookOf
// finds the matching row of kLooks. Controls that look alike thus share one description, and a
// change to the colour or font of all entries is made in one place.
enum class Look {
    InputCaption,
    ResultCaption,
    ResultValue,
    Message,
    Entry,
    PictureCaption,
    Picture,
    Calculate,
    Close,
    Banner,
};

// The design of one control. A width of 0 means the text's advance in the
// face used (an auto-sized label); the height is always the designed one.
struct ControlDesign {
    // Doubles as the tag of the control's data row. The test functions read it back with
    // QTest::currentDataTag() and look the widget up by it, so it must equal the widget's object
    // name.
    const char* name;
    const char* className;
    int left;
    int top;
    int width;
    int height;
    Look look;
    // Empty for the four result labels, which start blank, and for the picture, where captionOf
    // must also give an empty string.
    const char* caption;
    const char* hint;
    // False for L9, L10 and L11 only, the messages that stay hidden at the start.
    bool shown;
};

const char* const kResultHint = "Output given (the result).";
const char* const kEntryHint = "The input data";
// Shared on purpose: the same text is expected as Button1's caption, as its hint and as its screen
// reader name.
const char* const kCalculate = "Calculate Kstab., resistance R1, his power and input voltage Uinput";

// In creation order.
const ControlDesign kControls[] = {
    {"Label1", "TLabel", 9, 53, 0, 13, Look::InputCaption, "Stabilized voltage Uctab = Un, V", "", true},
    {"Label2", "TLabel", 9, 77, 0, 13, Look::InputCaption, "Maximum current of the load (passport), mA", "", true},
    {"Label3", "TLabel", 9, 101, 0, 13, Look::InputCaption, "Minimum current of the load (passport), mA", "", true},
    {"Label4", "TLabel", 9, 125, 0, 13, Look::InputCaption, "Deflection Uinput from nominal importance, %", "", true},
    {"Label6", "TLabel", 278, 126, 0, 13, Look::InputCaption, "lower", "", true},
    {"Label8", "TLabel", 278, 150, 0, 13, Look::InputCaption, "upper", "", true},
    {"Label10", "TLabel", 432, 48, 0, 19, Look::PictureCaption, "Principle scheme of the node",
     "Principle scheme of the node", true},
    {"Image1", "TImage", 424, 72, 252, 153, Look::Picture, "", "Principle scheme of the Voltira", true},
    {"Label12", "TLabel", 43, 328, 0, 13, Look::ResultCaption, "Input voltage Uinput, V", "", true},
    {"Label13", "TLabel", 392, 304, 0, 13, Look::ResultCaption, "Resistance R1, Om", "", true},
    {"Label14", "TLabel", 392, 328, 0, 13, Look::ResultCaption, "Power, standing out in R1, W", "", true},
    {"L1", "TLabel", 259, 304, 0, 17, Look::ResultValue, "", kResultHint, true},
    {"L2", "TLabel", 259, 328, 0, 17, Look::ResultValue, "", kResultHint, true},
    {"L3", "TLabel", 576, 304, 0, 17, Look::ResultValue, "", kResultHint, true},
    {"Label18", "TLabel", 9, 174, 0, 13, Look::InputCaption, "Maximum current to stabilizations through VD1, mA", "",
     true},
    {"Label19", "TLabel", 9, 198, 0, 13, Look::InputCaption, "Minimum current to stabilizations through VD1, mA", "",
     true},
    {"Label20", "TLabel", 9, 222, 0, 13, Look::InputCaption, "The dynamic resistance of the diode Zener VD1, Rd, Om",
     "", true},
    {"Label21", "TLabel", 43, 304, 0, 13, Look::ResultCaption, "Factor to stabilizations, Kstab., units", "", true},
    {"L4", "TLabel", 576, 328, 0, 17, Look::ResultValue, "", kResultHint, true},
    {"L9", "TLabel", 184, 355, 0, 31, Look::Message, "Please, check the input data!", "Please, check the input data!",
     false},
    {"L10", "TLabel", 145, 356, 0, 31, Look::Message, "Please, change selected diode Zener",
     "Please, change selected diode Zener", false},
    {"L11", "TLabel", 76, 388, 0, 31, Look::Message, "more powerful or reduce the current through it!  ",
     "more powerful or reduce the current through it!  ", false},
    {"E1", "TEdit", 334, 51, 81, 21, Look::Entry, "0", kEntryHint, true},
    {"E2", "TEdit", 334, 75, 81, 21, Look::Entry, "0", kEntryHint, true},
    {"E3", "TEdit", 334, 99, 81, 21, Look::Entry, "0", kEntryHint, true},
    {"E4", "TEdit", 334, 123, 81, 21, Look::Entry, "0", kEntryHint, true},
    {"E5", "TEdit", 334, 147, 81, 21, Look::Entry, "0", kEntryHint, true},
    {"Button1", "TButton", 24, 264, 641, 33, Look::Calculate, kCalculate, kCalculate, true},
    {"E6", "TEdit", 334, 171, 81, 21, Look::Entry, "0", kEntryHint, true},
    {"E7", "TEdit", 334, 195, 81, 21, Look::Entry, "0", kEntryHint, true},
    {"E8", "TEdit", 334, 219, 81, 21, Look::Entry, "0", kEntryHint, true},
    {"BitBtn1", "TBitBtn", 512, 232, 89, 25, Look::Close, "Close", "Output from program", true},
    {"StaticText1", "TStaticText", 120, 8, 473, 33, Look::Banner, "Voltira", "Voltira", true},
};

// How each look appears: the colour of the background, the font and its
// colour, the pointer. Faces are given by their design name.
struct LookDesign {
    Look look;
    TColor background;  // unused for the picture
    // The face the control must ask for. The face the machine really supplies may differ and is
    // checked separately through acceptedFaces.
    const char* face;
    int pixelSize;
    bool bold;
    bool underline;
    TColor textColour;
    // Whether the face really used must be able to write Cyrillic; only the entries are exempt.
    bool cyrillic;
    // Qt::BitmapCursor stands for a pointer drawn from an image, so the pointers test then
    // compares the pixels as well.
    Qt::CursorShape pointer;
};

// One row for each value of Look. A new look needs its own row here, because lookOf would
// otherwise quietly answer with the first one.
const LookDesign kLooks[] = {
    {Look::InputCaption, clAqua, "Times New Roman", 11, true, false, clWindowText, true, Qt::ArrowCursor},
    {Look::ResultCaption, clInactiveCaptionText, "Times New Roman", 11, true, false, clWindowText, true,
     Qt::ArrowCursor},
    {Look::ResultValue, clFuchsia, "Times New Roman", 15, true, false, clWindowText, true, Qt::IBeamCursor},
    {Look::Message, clRed, "Times New Roman", 27, false, false, clBlue, true, Qt::ArrowCursor},
    {Look::Entry, clInfoBk, "MS Sans Serif", 11, true, false, clWindowText, false, Qt::IBeamCursor},
    {Look::PictureCaption, clSkyBlue, "Times New Roman", 16, true, false, clWindowText, true, Qt::ArrowCursor},
    {Look::Picture, clLime, "Times New Roman", 16, true, false, clWindowText, true, Qt::BitmapCursor},
    {Look::Calculate, clBtnFace, "Times New Roman", 19, false, true, clBlack, true, Qt::PointingHandCursor},
    {Look::Close, clBtnFace, "Times New Roman", 16, true, false, clWindowText, true, Qt::PointingHandCursor},
    {Look::Banner, clYellow, "Times New Roman", 21, true, true, clNavy, true, Qt::CrossCursor},
};

// Searches the table from the top. The fallback after the loop is the InputCaption row; it is not
// reached while every look has a row, and serves to give the reference something valid to refer
// to.
const LookDesign& lookOf(Look look) {
    for (const LookDesign& design : kLooks) {
        if (design.look == look) {
            return design;
        }
    }
    return kLooks[0];
}

// The faces that may stand in for a design face on this machine.
QStringList acceptedFaces(const QString& face) {
    // The list starts with the design face itself and goes on with serif substitutes. It is held
    // against the family that QFontInfo reports, which is the one really used, not the one asked
    // for.
    if (face == QLatin1String("Times New Roman")) {
        return {face, QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")};
    }
    // Any other face is taken for a sans serif one. For "MS Sans Serif", the face of the entries,
    // a machine that resolves it to Arimo passes, while one that resolves it to Tinos fails.
    return {face, QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")};
}

// The palette roles that hold a control's background and text colours.
QPalette::ColorRole backgroundRole(const QString& className) {
    // Qt paints a line edit with Base and a button with Button, so a colour looked up under Window
    // would say nothing about how these controls appear. All other classes, labels and the picture
    // among them, fall through to Window.
    if (className == QLatin1String("TEdit")) {
        return QPalette::Base;
    }
    if (className == QLatin1String("TButton") || className == QLatin1String("TBitBtn")) {
        return QPalette::Button;
    }
    return QPalette::Window;
}

// The counterpart of backgroundRole. Both must sort the class names into the same groups, or a
// control's text would be checked against a role that does not belong to its background.
QPalette::ColorRole textRole(const QString& className) {
    if (className == QLatin1String("TEdit")) {
        return QPalette::Text;
    }
    if (className == QLatin1String("TButton") || className == QLatin1String("TBitBtn")) {
        return QPalette::ButtonText;
    }
    return QPalette::WindowText;
}

// Asks the Qt widget rather than the design object, so the tests see the text that reaches the
// screen. The three casts cover labels, entries and buttons; a widget of another kind yields a
// null string, which compares equal to an empty caption.
QString captionOf(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        return edit->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return button->text();
    }
    return QString();
}

// The fields of TVoltira, in declaration order.
using Field = std::function<TControl*(TVoltira&)>;
// Pairs a field's name with a way to read it. The form is passed in at each call because every
// test works on a window of its own, so no pointer to a control could be stored here.
struct FieldDesign {
    const char* name;
    Field field;
};
// The explicit return type turns each field's own pointer type into TControl*, so that one loop
// can check labels, entries and buttons alike.
const FieldDesign kFields[] = {
    {"Label1", [](TVoltira& f) -> TControl* { return f.Label1; }},
    {"Label2", [](TVoltira& f) -> TControl* { return f.Label2; }},
    {"Label3", [](TVoltira& f) -> TControl* { return f.Label3; }},
    {"Label4", [](TVoltira& f) -> TControl* { return f.Label4; }},
    {"Label6", [](TVoltira& f) -> TControl* { return f.Label6; }},
    {"Label8", [](TVoltira& f) -> TControl* { return f.Label8; }},
    {"Label10", [](TVoltira& f) -> TControl* { return f.Label10; }},
    {"Image1", [](TVoltira& f) -> TControl* { return f.Image1; }},
    {"E1", [](TVoltira& f) -> TControl* { return f.E1; }},
    {"E2", [](TVoltira& f) -> TControl* { return f.E2; }},
    {"E3", [](TVoltira& f) -> TControl* { return f.E3; }},
    {"E4", [](TVoltira& f) -> TControl* { return f.E4; }},
    {"E5", [](TVoltira& f) -> TControl* { return f.E5; }},
    {"Button1", [](TVoltira& f) -> TControl* { return f.Button1; }},
    {"Label12", [](TVoltira& f) -> TControl* { return f.Label12; }},
    {"Label13", [](TVoltira& f) -> TControl* { return f.Label13; }},
    {"Label14", [](TVoltira& f) -> TControl* { return f.Label14; }},
    {"L1", [](TVoltira& f) -> TControl* { return f.L1; }},
    {"L2", [](TVoltira& f) -> TControl* { return f.L2; }},
    {"L3", [](TVoltira& f) -> TControl* { return f.L3; }},
    {"Label18", [](TVoltira& f) -> TControl* { return f.Label18; }},
    {"Label19", [](TVoltira& f) -> TControl* { return f.Label19; }},
    {"Label20", [](TVoltira& f) -> TControl* { return f.Label20; }},
    {"E6", [](TVoltira& f) -> TControl* { return f.E6; }},
    {"E7", [](TVoltira& f) -> TControl* { return f.E7; }},
    {"E8", [](TVoltira& f) -> TControl* { return f.E8; }},
    {"Label21", [](TVoltira& f) -> TControl* { return f.Label21; }},
    {"L4", [](TVoltira& f) -> TControl* { return f.L4; }},
    {"BitBtn1", [](TVoltira& f) -> TControl* { return f.BitBtn1; }},
    {"StaticText1", [](TVoltira& f) -> TControl* { return f.StaticText1; }},
    {"L9", [](TVoltira& f) -> TControl* { return f.L9; }},
    {"L10", [](TVoltira& f) -> TControl* { return f.L10; }},
    {"L11", [](TVoltira& f) -> TControl* { return f.L11; }},
};

// The keyboard order, which differs from the creation order: Button1 is created between E5 and E6
// but is reached only after E8. The list also decides which controls are expected to take the
// focus at all.
const QStringList kTabChain = {"E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "Button1", "BitBtn1"};

// What the commands may change in the window, plus where the focus is.
QString windowState(TVoltira& form) {
    // Everything is put into one string so that two states can be compared in a single step and a
    // mismatch shows in full in the test output. startState spells the text out, so a change in
    // the order or wording of the parts must be made there too.
    QStringList parts;
    for (TEdit* entry : {form.E1, form.E2, form.E3, form.E4, form.E5, form.E6, form.E7, form.E8}) {
        parts << qs(entry->name()) + "=" + qobject_cast<QLineEdit*>(widgetOf(entry))->text();
    }
    for (TLabel* result : {form.L1, form.L2, form.L3, form.L4}) {
        parts << qs(result->name()) + "=" + qobject_cast<QLabel*>(widgetOf(result))->text();
    }
    for (TLabel* message : {form.L9, form.L10, form.L11}) {
        // isVisible() is also false for a child of a hidden window, so once the window is closed
        // every message reads as hidden.
        parts << qs(message->name()) + (widgetOf(message)->isVisible() ? " shown" : " hidden");
    }
    parts << QStringLiteral("window ") + (widgetOf(&form)->isVisible() ? "open" : "closed");
    // Qt reports no focus widget while none of the application's windows is active. Callers
    // therefore activate the window first, or the last part reads "focus none".
    QWidget* focus = QApplication::focusWidget();
    parts << QStringLiteral("focus ") + (focus != nullptr ? focus->objectName() : QStringLiteral("none"));
    return parts.join(QStringLiteral(", "));
}

}  // namespace

// Each test works on a fresh window: Qt Test calls init and cleanup around every test function
// and, for functions with a matching _data slot, around every data row. The _data slots mostly
// walk kControls and tag each row with the control's name; the test function then finds the widget
// through control() and the design object through designControl(), and compares both with the row.
// Tests that depend on the keyboard focus call activate() first.
class VoltiraWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowSettings();
    void fieldsHoldTheNamedControls();
    void controlsAreCreatedAndStackedInDesignOrder();
    void placeAndSize_data();
    void placeAndSize();
    void texts_data();
    void texts();
    void looks_data();
    void looks();
    void pointers_data();
    void pointers();
    void onlyEntriesAndButtonsTakeTheFocus_data();
    void onlyEntriesAndButtonsTakeTheFocus();
    void startState();
    void firstDigitTypedReplacesTheZero();
    void tabGoesThroughEntriesThenButtons();
    void shiftTabGoesTheOtherWay();
    void keysThatChangeNothing_data();
    void keysThatChangeNothing();
    void focusedButtonClicksOnSpaceAndEnter_data();
    void focusedButtonClicksOnSpaceAndEnter();
    void buttonsAreBoundToTheirHandlers();
    void resultLabelsGrowToTheRight_data();
    void resultLabelsGrowToTheRight();
    void messageLabelsStandAboutTheCentreLine_data();
    void messageLabelsStandAboutTheCentreLine();
    void hintsShowAsTooltips_data();
    void hintsShowAsTooltips();
    void screenReaderNames_data();
    void screenReaderNames();
    void errorOfACommandReachesTheApplicationGuard();

private:
    // The widget of the control named so, found among the form's widgets.
    QWidget* control(const QString& name) const { return qtWidget(*form_)->findChild<QWidget*>(name); }
    // The control itself.
    TControl* designControl(const QString& name) const { return form_->findControl(ansi(name)); }
    bool activate();

    // Made by init and destroyed by cleanup. Click handlers installed by a test refer to that
    // test's local variables but stay in place until cleanup, so nothing may click a button after
    // the test function has returned.
    std::unique_ptr<TVoltira> form_;
};

void VoltiraWindowTest::init() { form_ = std::make_unique<TVoltira>(); }

// The tooltip belongs to the whole application, not to the form, so it has to be dismissed
// separately, and before the window it was shown for goes away.
void VoltiraWindowTest::cleanup() {
    QToolTip::hideText();
    form_.reset();
}

// Activation is a request to the window system and takes effect later, so the function waits for
// it while events are handled. It returns false if the window does not become active in time, and
// callers stop there, since key presses and focus checks would then mean nothing.
bool VoltiraWindowTest::activate() {
    qtWidget(*form_)->activateWindow();
    return QTest::qWaitForWindowActive(qtWidget(*form_));
}

void VoltiraWindowTest::windowSettings() {
    QWidget& form = *qtWidget(*form_);
    QCOMPARE(form_->caption(), AnsiString("Voltira"));
    // The title is checked on the form object and again on the Qt widget, because one could be set
    // without reaching the other.
    QCOMPARE(form.windowTitle(), QStringLiteral("Voltira"));
    QCOMPARE(form_->className(), "TVoltira");
    QVERIFY2(form_->visible() && form.isVisible(), "the window shows itself when created");
    QCOMPARE(form.windowType(), Qt::Window);
    const Qt::WindowFlags flags = form.windowFlags();
    // The title bar offers the system menu and the close button, but neither minimizing nor
    // maximizing.
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint) && flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint) && !flags.testFlag(Qt::WindowMaximizeButtonHint));
    // For a window, pos() is the outer corner including any frame, while size() leaves the frame
    // out, so the two do not describe a single rectangle.
    QCOMPARE(form.pos(), QPoint(52, 68));
    QCOMPARE(form.size(), QSize(683, 427));
    // Minimum and maximum both equal the size, which keeps the user from resizing the window. The
    // controls stand at fixed coordinates, so all three must change together.
    QCOMPARE(form.minimumSize(), QSize(683, 427));
    QCOMPARE(form.maximumSize(), QSize(683, 427));
    QCOMPARE(form.palette().color(QPalette::Window), QColor(0, 255, 0));
    QVERIFY(form.autoFillBackground());
    QCOMPARE(form.font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(form.font().pixelSize(), 16);
    QCOMPARE(form.font().bold(), true);
    QCOMPARE(form.palette().color(QPalette::WindowText), toQColor(clWindowText));
    QCOMPARE(form.toolTip(), QString());
    // Images of different pixel formats do not compare equal, so both sides are brought to the
    // same one. The format chosen has no alpha, so only colours are compared.
    QCOMPARE(form.windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32),
             toQImage(iconPicture()).convertToFormat(QImage::Format_RGB32));
}

void VoltiraWindowTest::fieldsHoldTheNamedControls() {
    // Pins the length of the table, so that a row dropped by mistake is noticed. The cast is
    // needed because QCOMPARE wants the same type on both sides.
    QCOMPARE(std::size(kFields), std::size_t(33));
    for (const FieldDesign& field : kFields) {
        TControl* control = field.field(*form_);
        // The conditions are evaluated from left to right, so a null field fails at the first one
        // and is never dereferenced. The parent is checked twice, once among the design objects
        // and once among the Qt widgets.
        QVERIFY2(control != nullptr && control->name() == field.name && control->parent() == form_.get() &&
                     widgetOf(control)->objectName() == QLatin1String(field.name) &&
                     widgetOf(control)->parentWidget() == qtWidget(*form_),
                 field.name);
    }
}

void VoltiraWindowTest::controlsAreCreatedAndStackedInDesignOrder() {
    // A form's children list is its stacking order, bottom first: the
    // windowless controls in creation order, then the windowed ones.
    QStringList expected;
    // One list serves both comparisons because kControls, though written in creation order,
    // already has all labels and the picture before the first entry, button or static text.
    for (const ControlDesign& design : kControls) {
        expected << QString::fromLatin1(design.name);
    }
    QStringList actual;
    for (QObject* child : qtWidget(*form_)->children()) {
        // The children of a QObject need not be widgets, so anything else is left out before the
        // order is compared.
        if (qobject_cast<QWidget*>(child) != nullptr) {
            actual << child->objectName();
        }
    }
    QCOMPARE(actual, expected);
    QStringList created;
    for (const TControl* control : form_->controls()) {
        created << qs(control->name());
    }
    QCOMPARE(created, expected);
}

void VoltiraWindowTest::placeAndSize_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<bool>("shown");
    for (const ControlDesign& d : kControls) {
        // A width of 0 is passed on unchanged and is replaced in placeAndSize, where the widget
        // and its font are at hand.
        QTest::newRow(d.name) << QString::fromLatin1(d.className) << QRect(d.left, d.top, d.width, d.height) << d.shown;
    }
}

void VoltiraWindowTest::placeAndSize() {
    QFETCH(QString, className);
    QFETCH(QRect, bounds);
    QFETCH(bool, shown);
    QWidget* widget = control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget != nullptr);

    QCOMPARE(QString::fromLatin1(designControl(QString::fromLatin1(QTest::currentDataTag()))->className()), className);
    QRect expected = bounds;
    if (bounds.width() == 0) {
        // An auto-sized label: as wide as its caption in the face used.
        const QFontMetrics metrics(widget->font());
        // An empty caption is measured as one blank. L1 to L4 start this way, which leaves them a
        // narrow strip instead of no width at all.
        const QString caption = captionOf(widget).isEmpty() ? QStringLiteral(" ") : captionOf(widget);
        expected.setWidth(metrics.horizontalAdvance(caption));
    }
    QCOMPARE(widget->geometry(), expected);
    // Asks whether the control would be seen if the form were, so the answer depends on the
    // control's own setting and not on the state of the window.
    QCOMPARE(widget->isVisibleTo(qtWidget(*form_)), shown);
    const TControl* design = designControl(QString::fromLatin1(QTest::currentDataTag()));
    // The extra parentheses keep the commas inside the braces from being read by the macro as
    // separate arguments.
    QCOMPARE(design->bounds(), (TRect{expected.x(), expected.y(), expected.width(), expected.height()}));
    QCOMPARE(design->visible(), shown);
}

void VoltiraWindowTest::texts_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    for (const ControlDesign& d : kControls) {
        QTest::newRow(d.name) << QString::fromLatin1(d.caption) << QString::fromLatin1(d.hint);
    }
}

void VoltiraWindowTest::texts() {
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QWidget* widget = control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget != nullptr);
    QCOMPARE(captionOf(widget), caption);
    // The hint is stored in hidden controls too, so L9 to L11 are expected to have theirs here,
    // while hintsShowAsTooltips expects nothing to appear for them.
    QCOMPARE(widget->toolTip(), hint);
}

void VoltiraWindowTest::looks_data() {
    QTest::addColumn<int>("look");
    for (const ControlDesign& d : kControls) {
        QTest::newRow(d.name) << int(d.look);
    }
}

void VoltiraWindowTest::looks() {
    QFETCH(int, look);
    const LookDesign& design = lookOf(Look(look));
    QWidget* widget = control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget != nullptr);
    const QString className =
        QString::fromLatin1(designControl(QString::fromLatin1(QTest::currentDataTag()))->className());

    // The picture paints no background of its own, so its background colour in kLooks is never
    // compared. The font, text colour and face checks further down still apply to it.
    if (Look(look) == Look::Picture) {
        QVERIFY2(!widget->autoFillBackground(), "the picture control lets the window show through");
    } else {
        QCOMPARE(widget->palette().color(backgroundRole(className)), toQColor(design.background));
        // The palette only says which colour would be used. A plain child widget does not paint it
        // unless autoFillBackground is on, so both are needed to show that a label is really
        // coloured.
        if (className == QLatin1String("TLabel") || className == QLatin1String("TStaticText")) {
            QVERIFY2(widget->autoFillBackground(), "labels are opaque");
        }
    }
    const QFont font = widget->font();
    // family() gives back the name that was asked for, even on a machine without that font, so
    // this line holds whichever substitute is in use.
    QCOMPARE(font.family(), QString::fromLatin1(design.face));
    QCOMPARE(font.pixelSize(), design.pixelSize);
    QCOMPARE(font.bold(), design.bold);
    QCOMPARE(font.underline(), design.underline);
    QCOMPARE(widget->palette().color(textRole(className)), toQColor(design.textColour));

    // QFontInfo tells which face was found in the end. This one matters for the checks that
    // follow, as it decides the text widths and which letters can be drawn.
    const QString used = QFontInfo(font).family();
    QVERIFY2(acceptedFaces(QString::fromLatin1(design.face)).contains(used),
             qPrintable(QStringLiteral("%1 resolved to %2").arg(QLatin1String(design.face), used)));
    if (design.cyrillic) {
        QVERIFY2(QFontDatabase::writingSystems(used).contains(QFontDatabase::Cyrillic),
                 qPrintable(used + QStringLiteral(" has no Cyrillic")));
    }
}

void VoltiraWindowTest::pointers_data() {
    QTest::addColumn<int>("shape");
    for (const ControlDesign& d : kControls) {
        QTest::newRow(d.name) << int(lookOf(d.look).pointer);
    }
}

void VoltiraWindowTest::pointers() {
    QFETCH(int, shape);
    QWidget* widget = control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget != nullptr);
    QCOMPARE(int(widget->cursor().shape()), shape);
    // The shape alone only says that some image is used as the pointer. Comparing the pixels
    // proves that it is the intended one.
    if (shape == Qt::BitmapCursor) {
        QCOMPARE(widget->cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                 dragCursorImage().convertToFormat(QImage::Format_ARGB32));
    }
}

void VoltiraWindowTest::onlyEntriesAndButtonsTakeTheFocus_data() {
    QTest::addColumn<bool>("takesFocus");
    for (const ControlDesign& d : kControls) {
        // The expectation comes from the tab order: the ten names listed there must take the
        // focus, the other 23 controls must not.
        QTest::newRow(d.name) << kTabChain.contains(QLatin1String(d.name));
    }
}

void VoltiraWindowTest::onlyEntriesAndButtonsTakeTheFocus() {
    QFETCH(bool, takesFocus);
    QWidget* widget = control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget != nullptr);
    // The focus policy is a set of flags, so the Tab bit is tested by itself. A widget that also
    // accepts focus by click or wheel passes just the same.
    QCOMPARE((widget->focusPolicy() & Qt::TabFocus) != 0, takesFocus);
}

void VoltiraWindowTest::startState() {
    QVERIFY(activate());
    TVoltira& form = *form_;
    QCOMPARE(windowState(form), QStringLiteral("E1=0, E2=0, E3=0, E4=0, E5=0, E6=0, E7=0, E8=0, "
                                               "L1=, L2=, L3=, L4=, L9 hidden, L10 hidden, L11 hidden, "
                                               "window open, focus E1"));
    // The entry that has the focus at the start has its zero selected, which is what lets the
    // first key typed replace it.
    QCOMPARE(qobject_cast<QLineEdit*>(widgetOf(form.E1))->selectedText(), QStringLiteral("0"));
    // The empty results are narrow strips one blank wide.
    const int blank = QFontMetrics(widgetOf(form.L1)->font()).horizontalAdvance(QLatin1Char(' '));
    for (TLabel* result : {form.L1, form.L2, form.L3, form.L4}) {
        QWidget* widget = widgetOf(result);
        QVERIFY2(
            widget->width() == blank && widget->isVisible(),
            qPrintable(
                QStringLiteral("%1: width %2, expected %3").arg(widget->objectName()).arg(widget->width()).arg(blank)));
    }
}

void VoltiraWindowTest::firstDigitTypedReplacesTheZero() {
    QVERIFY(activate());
    // With the "0" selected, "1" replaces it and "2" is added after it, giving "12". Without the
    // selection the zero would remain in the text.
    QTest::keyClicks(widgetOf(form_->E1), QStringLiteral("12"));
    QCOMPARE(form_->E1->text(), AnsiString("12"));
}

void VoltiraWindowTest::tabGoesThroughEntriesThenButtons() {
    QVERIFY(activate());
    QStringList visited;
    // The loop runs once more than the chain is long. Ten controls give eleven visits, and the
    // last one shows that Tab leads from BitBtn1 back to E1. The focus is noted before each key
    // press, so the first visit is the starting point.
    for (int i = 0; i <= kTabChain.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        visited << (focus != nullptr ? focus->objectName() : QStringLiteral("none"));
        if (auto* entry = qobject_cast<QLineEdit*>(focus)) {
            // Arriving by Tab must select the whole text in each entry, not only in the first one
            // at the start.
            QVERIFY2(entry->selectedText() == entry->text(), qPrintable(focus->objectName() + " not selected"));
        }
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(visited, kTabChain + QStringList{QStringLiteral("E1")});
}

void VoltiraWindowTest::shiftTabGoesTheOtherWay() {
    QVERIFY(activate());
    QStringList visited;
    for (int i = 0; i <= kTabChain.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        visited << (focus != nullptr ? focus->objectName() : QStringLiteral("none"));
        // Qt turns Shift+Tab into a key of its own, Backtab, with the Shift modifier still set, so
        // both are sent.
        QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
    }
    // The walk starts on E1 and then goes through the chain from its end: E1, BitBtn1, Button1, E8
    // and so on down to E1 again, eleven visits in all.
    QStringList expected{QStringLiteral("E1")};
    for (auto it = kTabChain.crbegin(); it != kTabChain.crend(); ++it) {
        expected << *it;
    }
    QCOMPARE(visited, expected);
}

void VoltiraWindowTest::keysThatChangeNothing_data() {
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<int>("key");
    for (const QString& name : kTabChain) {
        QTest::newRow(qPrintable(name + " Esc")) << name << int(Qt::Key_Escape);
        // The Enter rows are for the entries alone, the only names in the chain that start with E.
        // On a focused button Enter does click, which focusedButtonClicksOnSpaceAndEnter covers.
        if (name.startsWith(QLatin1Char('E'))) {
            QTest::newRow(qPrintable(name + " Enter")) << name << int(Qt::Key_Return);
        }
    }
}

void VoltiraWindowTest::keysThatChangeNothing() {
    QFETCH(QString, controlName);
    QFETCH(int, key);
    int commands = 0;
    // The real handlers are replaced by counters, so a key that wrongly triggers a button is
    // counted and does not start a calculation or close the window.
    form_->Button1->setOnClick([&](TObject*) { ++commands; });
    form_->BitBtn1->setOnClick([&](TObject*) { ++commands; });
    QVERIFY(activate());
    QWidget* target = control(controlName);
    // The focus is part of the recorded state, so it has to be moved before the first snapshot is
    // taken.
    target->setFocus(Qt::TabFocusReason);

    const QString before = windowState(*form_);
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(windowState(*form_), before);
    // Needed besides the comparison of states: the counting handlers change nothing in the window,
    // so a stray click would not show there.
    QCOMPARE(commands, 0);
}

void VoltiraWindowTest::focusedButtonClicksOnSpaceAndEnter_data() {
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("key");
    for (const char* name : {"Button1", "BitBtn1"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 Space").arg(QLatin1String(name))))
            << QString::fromLatin1(name) << int(Qt::Key_Space);
        QTest::newRow(qPrintable(QStringLiteral("%1 Enter").arg(QLatin1String(name))))
            << QString::fromLatin1(name) << int(Qt::Key_Return);
    }
}

void VoltiraWindowTest::focusedButtonClicksOnSpaceAndEnter() {
    QFETCH(QString, buttonName);
    QFETCH(int, key);
    QStringList clicked;
    // Both buttons write to the same list, so the final comparison proves that the right button
    // was clicked, that it was clicked exactly once and that the other was not.
    form_->Button1->setOnClick([&](TObject* sender) { clicked << qs(sender->name()); });
    form_->BitBtn1->setOnClick([&](TObject* sender) { clicked << qs(sender->name()); });
    QVERIFY(activate());
    QWidget* button = control(buttonName);
    button->setFocus(Qt::TabFocusReason);

    QTest::keyClick(button, Qt::Key(key));
    QCOMPARE(clicked, QStringList{buttonName});
}

void VoltiraWindowTest::buttonsAreBoundToTheirHandlers() {
    // Only the presence of a handler is checked, not what it does. The tests that click a button
    // install handlers of their own and so would not notice a missing one.
    QVERIFY2(static_cast<bool>(form_->Button1->onClick()), "Button1 has no click handler");
    QVERIFY2(static_cast<bool>(form_->BitBtn1->onClick()), "BitBtn1 has no click handler");
}

void VoltiraWindowTest::resultLabelsGrowToTheRight_data() {
    QTest::addColumn<QString>("labelName");
    QTest::addColumn<QString>("text");
    QTest::newRow("L1 <- 9") << QStringLiteral("L1") << QStringLiteral("9");
    QTest::newRow("L2 <- 13") << QStringLiteral("L2") << QStringLiteral("13");
    QTest::newRow("L3 <- long") << QStringLiteral("L3") << QStringLiteral("1384615300000000000000000");
    QTest::newRow("L4 <- 0.28") << QStringLiteral("L4") << QStringLiteral("0.28");
}

void VoltiraWindowTest::resultLabelsGrowToTheRight() {
    QFETCH(QString, labelName);
    QFETCH(QString, text);
    // findControl gives a general control, while the caption is set through TLabel. A null result
    // means the name is unknown or belongs to another class.
    auto* label = dynamic_cast<TLabel*>(designControl(labelName));
    QVERIFY(label != nullptr);
    QWidget* widget = widgetOf(label);
    const QRect before = widget->geometry();

    label->setCaption(ansi(text));
    const QFontMetrics metrics(widget->font());
    // The left and top edges and the height must stay as they were; only the right edge moves, to
    // fit the new text exactly.
    QCOMPARE(widget->geometry(), QRect(before.topLeft(), QSize(metrics.horizontalAdvance(text), before.height())));
    QVERIFY(widget->width() > before.width());
    // Clearing the caption must bring back the strip one blank wide, so a long result leaves no
    // coloured area behind.
    label->setCaption(AnsiString());
    QCOMPARE(widget->geometry(), before);
}

void VoltiraWindowTest::messageLabelsStandAboutTheCentreLine_data() {
    QTest::addColumn<QString>("labelName");
    QTest::newRow("L9") << QStringLiteral("L9");
    QTest::newRow("L10") << QStringLiteral("L10");
    QTest::newRow("L11") << QStringLiteral("L11");
}

void VoltiraWindowTest::messageLabelsStandAboutTheCentreLine() {
    // Their left edges are fixed by design; with a metric-compatible face
    // their centres fall within a few pixels of the window's centre line
    // (x 340 to 342).
    QFETCH(QString, labelName);
    QWidget* label = control(labelName);
    // Dividing by 2.0 keeps half pixels. L9, for example, starts at x 184, so a text 315 pixels
    // wide would put its centre at 341.5, the middle of the window's 683 pixels.
    const double centre = label->x() + label->width() / 2.0;
    // The accepted range is 6.5 pixels to either side of 341.5, which leaves room for small
    // differences in width between the faces that may stand in for the design face.
    QVERIFY2(centre >= 335 && centre <= 348, qPrintable(QStringLiteral("%1 spans x %2 to %3, centre %4")
                                                            .arg(labelName)
                                                            .arg(label->x())
                                                            .arg(label->x() + label->width() - 1)
                                                            .arg(centre)));
}

void VoltiraWindowTest::hintsShowAsTooltips_data() {
    QTest::addColumn<QString>("hint");
    for (const ControlDesign& d : kControls) {
        // A hidden control shows no hint.
        QTest::newRow(d.name) << (d.shown ? QString::fromLatin1(d.hint) : QString());
    }
}

void VoltiraWindowTest::hintsShowAsTooltips() {
    QFETCH(QString, hint);
    QWidget* widget = control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget != nullptr);
    QVERIFY(activate());
    // Just off the corner, yet still within the narrowest controls, the empty result labels that
    // are only one blank wide.
    const QPoint inside(2, 2);
    // The pointer rests where the control is; the window hands the request
    // to the control under it.
    QWidget* form = qtWidget(*form_);
    // childAt passes over hidden children. At the place of L9, L10 or L11 it finds no control, so
    // the request goes to the form, which has no hint of its own.
    QWidget* under = form->childAt(widget->geometry().topLeft() + inside);
    QWidget* receiver = under != nullptr ? under : form;
    // The event carries the same point twice, relative to the receiver and on the screen. For E1
    // at (334, 51) the point is (336, 53) in the form and (2, 2) in the entry.
    QHelpEvent request(QEvent::ToolTip, receiver->mapFrom(form, widget->geometry().topLeft() + inside),
                       receiver->mapToGlobal(receiver->mapFrom(form, widget->geometry().topLeft() + inside)));
    QApplication::sendEvent(receiver, &request);
    // A widget without a hint leaves the request unaccepted. Checking that as well keeps a tooltip
    // still visible from elsewhere from being taken for this control's answer.
    const QString shown = request.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    QCOMPARE(shown, hint);
}

void VoltiraWindowTest::screenReaderNames_data() {
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expectedName");
    // Each entry is named by its caption; the two deviations, captioned
    // "lower" and "upper", also by the heading they stand under.
    const QString deviation = QStringLiteral("Deflection Uinput from nominal importance, %, ");
    // The captions are indexed from 0 and the entries numbered from 1, so the indexes 3 and 4 mean
    // E4 and E5. E4 is therefore expected as the heading followed by its own caption, "lower".
    for (int i = 0; i < 8; ++i) {
        const QString entry = QStringLiteral("E%1").arg(i + 1);
        const QString caption = QString::fromLatin1(kEntryCaptions[i]);
        QTest::newRow(qPrintable(entry)) << entry << QString() << (i == 3 || i == 4 ? deviation + caption : caption);
    }
    // The result labels start empty and so have no text to be named by; these rows give them a
    // caption first.
    QTest::newRow("L3 after a result") << QStringLiteral("L3") << QStringLiteral("138") << QStringLiteral("138");
    QTest::newRow("L4 after a result") << QStringLiteral("L4") << QStringLiteral("0.28") << QStringLiteral("0.28");
    QTest::newRow("L9") << QStringLiteral("L9") << QString() << QString::fromLatin1(kMessageCheckInput);
    QTest::newRow("L11") << QStringLiteral("L11") << QString() << QString::fromLatin1(kMessageChangeDiodeMore);
    QTest::newRow("Button1") << QStringLiteral("Button1") << QString() << QString::fromLatin1(kCalculate);
    QTest::newRow("BitBtn1") << QStringLiteral("BitBtn1") << QString() << QStringLiteral("Close");
    QTest::newRow("StaticText1") << QStringLiteral("StaticText1") << QString() << QStringLiteral("Voltira");
}

void VoltiraWindowTest::screenReaderNames() {
    QFETCH(QString, controlName);
    QFETCH(QString, caption);
    QFETCH(QString, expectedName);
    QWidget* widget = control(controlName);
    // An empty caption column means that the control is tested as it stands.
    if (!caption.isEmpty()) {
        // The cast to a reference throws if the control is not a label, so only rows for labels
        // may carry a caption.
        dynamic_cast<TLabel&>(*designControl(controlName)).setCaption(ansi(caption));
    }
    // The interface belongs to Qt, which keeps it together with the widget, so it must not be
    // deleted here.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), expectedName);
}

void VoltiraWindowTest::errorOfACommandReachesTheApplicationGuard() {
    // Set up before the click, so that it is in place when the handler throws.
    CaughtErrors caught;
    form_->Button1->setOnClick([](TObject*) { throw EConvertError("'abc' is not a valid floating point value"); });
    QVERIFY(activate());
    widgetOf(form_->Button1)->setFocus(Qt::TabFocusReason);
    // The exception is thrown while the key event is being handled. It must not come out of this
    // call, or the checks below would never run.
    QTest::keyClick(widgetOf(form_->Button1), Qt::Key_Space);
    QCOMPARE(caught.descriptions(),
             QStringList{QStringLiteral("EConvertError: 'abc' is not a valid floating point value")});
    // After the error the window must still be open with the focus where it was, so that the user
    // can correct the input and go on.
    QVERIFY(form_->visible());
    QCOMPARE(QApplication::focusWidget(), widgetOf(form_->Button1));
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included here, after the class.
int main(int argc, char** argv) { return runUiTest<VoltiraWindowTest>(argc, argv); }

#include "VoltiraWindowTest.moc"
