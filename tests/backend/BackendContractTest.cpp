// The behaviour every backend gives the window's controls, as tables of cases
// over vcl/'s own face, run by each backend's driver: auto-sized opaque
// labels, windowless controls under windowed ones, auto-selecting entry
// boxes, the keys of buttons and entry boxes, the first focus and the tab
// order, the picture button's glyph, the banner's border and bevel, the
// pointers of the window, the platform's notices and the error guards.

#include "BackendDriver.h"

#include "calc/Exceptions.h"
#include "ui/Pictures.h"
#include "ui/VoltiraUnit1.h"
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

const AnsiString kSerif = "Times New Roman";

// The width in %06x is a minimum, so the mask is what keeps an alpha byte from adding digits:
// 0xFF00FF00 prints as "#00ff00".
std::string hex(TRgb rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFFu));
    return text;
}

// Colours compared without their alpha, printed as #rrggbb.
::testing::AssertionResult sameColour(TRgb shown, TRgb expected) {
    if ((shown & 0xFFFFFFu) == (expected & 0xFFFFFFu)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shows " << hex(shown) << ", expected " << hex(expected);
}

std::string describe(const TRect& r) {
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + "}";
}

// "Class: message" of an error, for comparing errors by class and message.
std::string describeError(std::exception_ptr error) {
    try {
        // The pointer must hold an exception: rethrowing a null exception_ptr is undefined. The
        // handlers run from narrow to broad, since std::runtime_error is itself a std::exception
        // and would be printed under the broader name if that handler stood first.
        std::rethrow_exception(error);
    } catch (const EConvertError& e) {
        return "EConvertError: " + e.message();
    } catch (const EOverflow& e) {
        return "EOverflow: " + e.message();
    } catch (const std::runtime_error& e) {
        return std::string("std::runtime_error: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("std::exception: ") + e.what();
    } catch (...) {
        return "not a std::exception";
    }
}

// Everything written to stderr while it lives.
class StderrCapture {
public:
    // Redirects the descriptor under stderr and not just the stream, so output written past the C
    // stream is caught as well.
    StderrCapture() : file_(std::tmpfile()) {
        // Text still buffered from before the capture must go to the real stderr, not into the
        // file.
        std::fflush(stderr);
        // A duplicate of the original descriptor, kept so that finish can put it back once dup2
        // has replaced it.
        saved_ = dup(fileno(stderr));
        dup2(fileno(file_), fileno(stderr));
    }
    ~StderrCapture() {
        // Restores stderr when a test leaves the scope without calling finish; -1 marks that
        // finish has already done so. Closing a tmpfile also removes it.
        if (saved_ >= 0) finish();
        std::fclose(file_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture and returns its text. To be called at most once, since it closes saved_ and
    // leaves nothing to restore a second time.
    std::string finish() {
        // Flushed while the descriptor still leads to the file; after the dup2 below, buffered
        // text would land on the real stderr and be absent from the result.
        std::fflush(stderr);
        dup2(saved_, fileno(stderr));
        close(saved_);
        saved_ = -1;
        // The duplicated descriptor shares its position with file_, which now stands after the
        // captured text, so reading has to go back to the start.
        std::rewind(file_);
        std::string text;
        char buffer[256];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text.append(buffer, read);
        // The C library of Windows writes "\n" to a file as "\r\n".
        std::string plain;
        for (char c : text) {
            if (c != '\r') plain += c;
        }
        return plain;
    }

private:
    std::FILE* file_;
    int saved_ = -1;
};

// Every case starts with the errors that reach the application's guard
// collected, and leaves the application as it found it.
class Contract : public ::testing::Test {
protected:
    void SetUp() override {
        // The display turns an error into text at once, so a test compares plain strings in the
        // order in which the errors arrived.
        Application->setExceptionDisplay([this](std::exception_ptr error) { errors_.push_back(describeError(error)); });
    }
    void TearDown() override {
        // The display holds a pointer to this fixture, which is destroyed after the test while the
        // application lives on.
        Application->setExceptionDisplay(nullptr);
        // Handlers set by the tests may refer to locals of the test body, so none may stay behind
        // for the next case.
        Application->setOnSettingsChange(nullptr);
    }

    // A plain lime form of 300 x 200 in the design face, not yet shown.
    static std::unique_ptr<TForm> newForm() {
        auto form = std::make_unique<TForm>();
        form->setClientSize(300, 200);
        // A strong background colour lets the pixel checks tell the bare form from a control lying
        // on it.
        form->setColor(clLime);
        form->setFont(TFont{kSerif, 16, fsBold, clWindowText, RUSSIAN_CHARSET});
        return form;
    }

    std::vector<std::string> errors_;
};

// --- Labels ------------------------------------------------------------------------------

struct LabelRow {
    const char* name;
    const char* caption;
    int pixelSize;
    bool bold;
    int height;  // the designed line height
};

// The window's four label sizes.
const LabelRow kLabelRows[] = {
    {"empty -> one blank of 15 px bold, 17 high", "", 15, true, 17},
    {"lower -> 11 px bold, 13 high", "lower", 11, true, 13},
    {"a caption of the form -> 11 px bold, 13 high", "Stabilized voltage Uctab = Un, V", 11, true, 13},
    {"picture caption -> 16 px bold, 19 high", "Principle scheme of the node", 16, true, 19},
    {"long message -> 27 px regular, 31 high", "more powerful or reduce the current through it!  ", 27, false, 31},
    {"result 138 -> 15 px bold, 17 high", "138", 15, true, 17},
};

// The expected width comes from the driver's own text measurement and the height from the table,
// so the label's arithmetic is checked against two outside sources.
TEST_F(Contract, AutoSizedLabelIsItsTextsAdvanceWideAndTheDesignedLineHigh) {
    for (const LabelRow& row : kLabelRows) {
        auto form = newForm();
        auto* label = new TLabel(form.get());
        const TFont font{kSerif, row.pixelSize, row.bold ? fsBold : 0u, clWindowText, RUSSIAN_CHARSET};
        label->setFont(font);
        // A deliberately wrong size: auto-sizing has to replace the 1 x 1 and keep the corner at
        // (10, 20).
        label->setBounds(10, 20, 1, 1);
        label->setCaption(row.caption);
        // Placed before the window shows; the window takes the places when
        // shown.
        ASSERT_TRUE(driver().showAndActivate(*form)) << row.name;

        // An empty caption is measured as one blank, so the label is expected to keep a width
        // above zero and its line height.
        const AnsiString measured = *row.caption == '\0' ? AnsiString(" ") : AnsiString(row.caption);
        const TRect expected{10, 20, driver().advance(font, measured), row.height};
        // Two rectangles are compared with the same expectation: the one the label reports and the
        // one its native window really has. A label could resize itself and leave the window
        // behind.
        EXPECT_EQ(label->bounds(), expected) << row.name << ": " << describe(label->bounds());
        EXPECT_EQ(driver().nativeBounds(*label), expected)
            << row.name << ": the native window at " << describe(driver().nativeBounds(*label));
    }
}

// These rows carry no height, since no designed line height exists for them; the driver measures
// the font instead.
struct OtherFaceRow {
    const char* name;
    const char* face;
    int pixelSize;
};

TEST_F(Contract, LabelHeightOfOtherFacesIsTheFacesOwnLineHeight) {
    // clang-format off
    const OtherFaceRow rows[] = {
        {"MS Sans Serif 11 px", "MS Sans Serif", 11},
        {"Times New Roman 20 px, a size the window does not use", "Times New Roman", 20},
    };
    for (const OtherFaceRow& row : rows) {
        auto form = newForm();
        auto* label = new TLabel(form.get());
        const TFont font{row.face, row.pixelSize, fsBold, clWindowText, DEFAULT_CHARSET};
        label->setFont(font);
        label->setCaption("Vd");
        // Read without showing the form, so the height has to be settled by setting the font and
        // caption alone. A row of 20 px Times New Roman checks that the designed heights follow
        // the size as well as the face.
        EXPECT_EQ(label->height(), driver().measuredLineHeight(font)) << row.name;
    }
}

TEST_F(Contract, LabelKeepsItsLeftEdgeWhenTheCaptionChangesShownOrNot) {
    auto form = newForm();
    auto* label = new TLabel(form.get());
    const TFont font{kSerif, 15, fsBold, clWindowText, RUSSIAN_CHARSET};
    label->setFont(font);
    label->setBounds(150, 30, 4, 17);
    // The same form serves both passes: the captions run once before it is shown and once after.
    // The second pass therefore begins by growing the label from the empty caption that ended the
    // first.
    for (const bool shown : {false, true}) {
        if (shown) {
            ASSERT_TRUE(driver().showAndActivate(*form));
        }
        for (const AnsiString caption : {"138.46153", "0", ""}) {
            label->setCaption(caption);
            // The captions go from long to short to empty, so a label that grows but does not
            // shrink fails, as does one that moves its left edge from 150. The height of 17 is the
            // designed one for 15 px bold.
            const TRect expected{150, 30, driver().advance(font, caption.empty() ? " " : caption), 17};
            EXPECT_EQ(label->bounds(), expected) << "caption \"" << caption << "\", shown " << shown;
            if (shown) {
                EXPECT_EQ(driver().nativeBounds(*label), expected)
                    << "caption \"" << caption << "\": the native window at "
                    << describe(driver().nativeBounds(*label));
            }
        }
    }
}

TEST_F(Contract, LabelFillsItsRectangleWithItsColour) {
    auto form = newForm();
    auto* label = new TLabel(form.get());
    label->setColor(clFuchsia);
    label->setBounds(40, 40, 0, 0);
    // A blank gives the label a size but draws no strokes, so the corner pixels show nothing but
    // the fill.
    label->setCaption(" ");
    ASSERT_TRUE(driver().showAndActivate(*form));

    const TRect r = label->bounds();
    // The last column and row inside the rectangle: with left 40 and width 4, right is 43, and
    // column 44 already belongs to the form.
    const int right = r.left + r.width - 1;
    const int bottom = r.top + r.height - 1;
    const TRgb fuchsia = clFuchsia.rgb();
    const TRgb lime = clLime.rgb();
    EXPECT_TRUE(sameColour(driver().formPixel(*form, TPoint{r.left, r.top}), fuchsia)) << "top-left";
    EXPECT_TRUE(sameColour(driver().formPixel(*form, TPoint{right, bottom}), fuchsia)) << "bottom-right";
    EXPECT_TRUE(sameColour(driver().formPixel(*form, TPoint{right + 1, bottom}), lime)) << "right of it";
    EXPECT_TRUE(sameColour(driver().formPixel(*form, TPoint{r.left, bottom + 1}), lime)) << "below it";
}

TEST_F(Contract, WindowlessControlsLieUnderWindowedOnesTheLaterOnTop) {
    auto form = newForm();
    // Created in this order: an entry box, then two labels over it and over
    // each other. Both labels stay under the entry box; the second covers
    // the first.
    auto* edit = new TEdit(form.get());
    edit->setBounds(10, 10, 100, 30);
    edit->setColor(clYellow);
    auto* first = new TLabel(form.get());
    // With auto-sizing on, the empty caption would decide the size and the rectangles below would
    // not overlap as planned.
    first->setAutoSize(false);
    first->setColor(clRed);
    first->setBounds(50, 20, 150, 60);
    auto* second = new TLabel(form.get());
    second->setAutoSize(false);
    second->setColor(clBlue);
    second->setBounds(150, 50, 100, 100);
    form->setTabOrderChain({edit});
    ASSERT_TRUE(driver().showAndActivate(*form));

    // The entry box covers x 10 to 109 and y 10 to 39, the first label x 50 to 199 and y 20 to 79,
    // the second x 150 to 249 and y 50 to 149. So (60, 25) lies in the box and the first label,
    // (160, 60) in both labels, and (120, 60) in the first label alone.
    EXPECT_TRUE(sameColour(driver().formPixel(*form, TPoint{60, 25}), clYellow.rgb())) << "entry over the first label";
    EXPECT_TRUE(sameColour(driver().formPixel(*form, TPoint{160, 60}), clBlue.rgb())) << "second label over the first";
    EXPECT_TRUE(sameColour(driver().formPixel(*form, TPoint{120, 60}), clRed.rgb())) << "the first label alone";
}

// --- Entry boxes, buttons, the focus ---------------------------------------------------

// Three entry boxes in a row of the tab order, the middle one holding "12.5",
// and a button after them.
struct EntryRowForm {
    // Initialized before the constructor body runs, which creates the controls on it.
    std::unique_ptr<TForm> form = std::make_unique<TForm>();
    TEdit* before;
    TEdit* target;
    TEdit* after;
    TButton* button;
    int clicks = 0;

    EntryRowForm() {
        form->setClientSize(300, 200);
        before = newEdit(10, "7");
        target = newEdit(40, "12.5");
        after = newEdit(70, "3");
        button = new TButton(form.get());
        button->setBounds(10, 100, 100, 30);
        button->setCaption("Go");
        // The handler keeps the address of this object, so an EntryRowForm must stay where it was
        // built; moved elsewhere, its clicks would still be counted at the old address.
        button->setOnClick([this](TObject*) { ++clicks; });
        form->setTabOrderChain({before, target, after, button});
    }

private:
    TEdit* newEdit(int top, const AnsiString& text) {
        auto* edit = new TEdit(form.get());
        edit->setBounds(10, top, 80, 21);
        edit->setText(text);
        return edit;
    }
};
// clang-format on

enum class Entering { TabFromBefore, ShiftTabFromAfter, ByTheProgram, ByAClick };

struct EntryFocusRow {
    const char* name;
    Entering how;
    // The text expected to be selected after entering; an empty string means no selection.
    const char* selection;
};

TEST_F(Contract, EntryBoxSelectsItsTextWhenEnteredOtherThanByTheMouse) {
    // clang-format off
    const EntryFocusRow rows[] = {
        {"Tab from the box before -> all selected", Entering::TabFromBefore, "12.5"},
        {"Shift+Tab from the box after -> all selected", Entering::ShiftTabFromAfter, "12.5"},
        {"focus set by the program -> all selected", Entering::ByTheProgram, "12.5"},
        {"mouse click -> nothing selected", Entering::ByAClick, ""},
    };
    for (const EntryFocusRow& row : rows) {
        // A fresh form for each row, so a selection or focus left by one way of entering cannot
        // make the next one pass.
        EntryRowForm small;
        ASSERT_TRUE(driver().showAndActivate(*small.form)) << row.name;
        switch (row.how) {
        case Entering::TabFromBefore:
            // Focus is placed on the neighbour first, so the key has exactly one step to go to
            // reach the middle box.
            small.before->setFocus();
            driver().press(*small.before, Key::Tab);
            break;
        case Entering::ShiftTabFromAfter:
            small.after->setFocus();
            driver().press(*small.after, Key::ShiftTab);
            break;
        case Entering::ByTheProgram: small.target->setFocus(); break;
        case Entering::ByAClick:
            // The focus starts in another box, so the click really enters the target and does not
            // merely land in a box that already has the focus.
            small.before->setFocus();
            driver().click(*small.target, TPoint{70, 10});
            break;
        }
        // Asks both the platform and the control itself, since the two keep their own idea of the
        // focus and could drift apart.
        EXPECT_TRUE(driver().hasKeyboardFocus(*small.target)) << row.name;
        EXPECT_TRUE(small.target->focused()) << row.name;
        EXPECT_EQ(driver().selectedText(*small.target), row.selection) << row.name;
    }
}

TEST_F(Contract, TabGoesAlongTheChainAndFromTheLastBackToTheFirst) {
    EntryRowForm small;
    ASSERT_TRUE(driver().showAndActivate(*small.form));
    small.before->setFocus();
    // What each Tab should reach, starting from the first box. Its last entry is the first box
    // again, which tests the wrap from the button.
    const std::vector<TWinControl*> expected = {small.target, small.after, small.button, small.before};
    TWinControl* from = small.before;
    for (TWinControl* next : expected) {
        driver().press(*from, Key::Tab);
        EXPECT_TRUE(driver().hasKeyboardFocus(*next)) << "Tab from " << from->name() << " should reach " << next->name();
        from = next;
    }
    EXPECT_EQ(driver().selectedText(*small.before), "7") << "the first box's text, selected on the way round";
    // The button was passed on the way, and being focused must not count as a click.
    EXPECT_EQ(small.clicks, 0);
}

TEST_F(Contract, FirstActivationFocusesTheFirstControlOfTheTabOrderThatCanTakeIt) {
    auto form = newForm();
    // Created first but placed last in the chain, so choosing the focus by order of creation would
    // give the wrong box.
    auto* createdFirst = new TEdit(form.get());
    createdFirst->setBounds(10, 10, 80, 21);
    auto* hidden = new TEdit(form.get());
    hidden->setBounds(10, 40, 80, 21);
    hidden->setVisible(false);
    auto* banner = new TStaticText(form.get());
    banner->setBounds(10, 130, 80, 21);
    auto* firstThatCan = new TEdit(form.get());
    firstThatCan->setBounds(10, 70, 80, 21);
    firstThatCan->setText("12.5");
    auto* deleted = new TEdit(form.get());
    // Three entries stand before the expected box, each unfit for a different reason: one is
    // deleted below, one is hidden, and one is a static text that takes no focus.
    form->setTabOrderChain({deleted, hidden, banner, firstThatCan, createdFirst});
    delete deleted;  // leaves the chain with the form
    // Five controls went in and four must remain; a pointer left to the deleted one would be
    // followed when the form is activated.
    ASSERT_EQ(form->tabOrderChain().size(), 4u);
    ASSERT_TRUE(driver().showAndActivate(*form));

    EXPECT_TRUE(driver().hasKeyboardFocus(*firstThatCan));
    EXPECT_EQ(driver().selectedText(*firstThatCan), "12.5") << "entered as a keyboard move enters it";
}

TEST_F(Contract, EntryBoxTakesTextOfAnyLength) {
    auto form = newForm();
    auto* edit = new TEdit(form.get());
    // Count, then character, in parentheses. The length lies above 65535, so a limit or counter of
    // 16 bits would show.
    const AnsiString longText(100000, '9');
    edit->setText(longText);
    // Compares lengths and not the texts, so a failure does not print 100000 digits.
    EXPECT_EQ(edit->text().size(), longText.size());
}

struct ButtonKeyRow {
    Key key;
    const char* name;
    int clicks;
};
// clang-format on

TEST_F(Contract, FocusedButtonClicksOnSpaceAndEnterOnly) {
    // clang-format off
    const ButtonKeyRow rows[] = {
        {Key::Space, "Space -> click", 1},       {Key::Enter, "Enter -> click", 1},
        {Key::KeypadEnter, "keypad Enter -> click", 1}, {Key::Esc, "Esc -> nothing", 0},
        {Key::LetterA, "letter A -> nothing", 0},
    };
    // Both button classes go through the same rows, since the picture button may handle its keys
    // on a path of its own.
    for (const bool picture : {false, true}) {
        for (const ButtonKeyRow& row : rows) {
            const std::string name = std::string(picture ? "TBitBtn " : "TButton ") + row.name;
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
            form->setTabOrderChain({button});
            ASSERT_TRUE(driver().showAndActivate(*form)) << name;
            // The button is the sole entry of the chain, so showing the form must focus it.
            // Without this check, a key that does nothing would pass the rows expecting no click
            // for the wrong reason.
            ASSERT_TRUE(driver().hasKeyboardFocus(*button)) << name;

            driver().press(*button, row.key);
            EXPECT_EQ(clicks, row.clicks) << name;
            if (row.clicks > 0) {
                // The handler must be given the button itself; the cast compares the two as
                // pointers to the same base.
                EXPECT_EQ(sender, static_cast<TObject*>(button)) << name;
            }
            // Neither Esc nor Enter may close the form.
            EXPECT_TRUE(form->visible()) << name;
        }
    }
}

TEST_F(Contract, EnterAndEscInAnEntryBoxPressNoButtonAndLeaveTheWindow) {
    for (const Key key : {Key::Enter, Key::KeypadEnter, Key::Esc}) {
        EntryRowForm small;
        ASSERT_TRUE(driver().showAndActivate(*small.form));
        // Confirms that the key goes to the first box, whose text is then checked for stray
        // characters.
        ASSERT_TRUE(driver().hasKeyboardFocus(*small.before));
        driver().press(*small.before, key);
        // An enum class has no stream output of its own, so the key is shown as its number.
        EXPECT_EQ(small.clicks, 0) << "key " << static_cast<int>(key);
        EXPECT_EQ(small.before->text(), "7") << "key " << static_cast<int>(key);
        EXPECT_TRUE(small.form->visible()) << "key " << static_cast<int>(key);
        EXPECT_TRUE(driver().hasKeyboardFocus(*small.before)) << "key " << static_cast<int>(key);
    }
}

// --- Errors ------------------------------------------------------------------------------

struct HandlerErrorRow {
    const char* name;
    // Selects which throw the handler below performs.
    int kind;
    const char* expected;
};
// clang-format on

TEST_F(Contract, ClickHandlerErrorsReachTheApplicationGuardAndTheButtonGoesOn) {
    // clang-format off
    const HandlerErrorRow rows[] = {
        {"EConvertError -> its class and message", 0,
         "EConvertError: 'abc' is not a valid floating point value"},
        {"EOverflow -> its class and message", 1, "EOverflow: Floating point overflow"},
        {"std::runtime_error -> its message", 2, "std::runtime_error: disk on fire"},
        {"an int -> not a std::exception", 3, "not a std::exception"},
    };
    for (const HandlerErrorRow& row : rows) {
        auto form = newForm();
        auto* button = new TButton(form.get());
        button->setBounds(10, 10, 100, 30);
        int calls = 0;
        // A plain local, because a lambda can capture a variable by value but not the field of a
        // row.
        const int kind = row.kind;
        button->setOnClick([&calls, kind](TObject*) {
            ++calls;
            switch (kind) {
            case 0: throw EConvertError("'abc' is not a valid floating point value");
            case 1: throw EOverflow();
            case 2: throw std::runtime_error("disk on fire");
            // Not derived from std::exception, so it gets through unless the guard catches
            // everything.
            default: throw 42;
            }
        });
        form->setTabOrderChain({button});
        ASSERT_TRUE(driver().showAndActivate(*form)) << row.name;

        // errors_ gathers over the whole test, so without this the second row would find the first
        // row's two entries before its own.
        errors_.clear();
        // One activation by key and one by mouse, as the two may reach the handler by different
        // routes. The second also shows that the first error did not leave the button stuck.
        driver().press(*button, Key::Space);
        driver().click(*button, TPoint{50, 15});
        // Each click ran the handler once and its error reached the guard;
        // the button was left released and working.
        EXPECT_EQ(calls, 2) << row.name;
        EXPECT_EQ(errors_, (std::vector<std::string>{row.expected, row.expected})) << row.name;
        EXPECT_FALSE(driver().showsPushed(*button)) << row.name;
    }
}

TEST_F(Contract, HandlerGuardKeepsErrorsFromItsCaller) {
    // A button's click runs its handler through this guard, inside the
    // platform's event delivery: nothing may come out of it.
    bool escaped = false;
    try {
        // The sender may be null here because the handler ignores it.
        callEventHandler([](TObject*) { throw EOverflow(); }, nullptr);
    } catch (...) {
        escaped = true;
    }
    EXPECT_FALSE(escaped) << "the handler's error came out of the guard";
    // Swallowing the error is not enough: it must also have been handed to the application's
    // display, once.
    EXPECT_EQ(errors_, std::vector<std::string>{"EOverflow: Floating point overflow"});
}

TEST_F(Contract, ErrorsGoToStderrWithoutADisplayAndSoDoErrorsOfTheDisplay) {
    // The title becomes the prefix of the lines expected on stderr.
    Application->setTitle("Voltira");
    // Takes away the collecting display of SetUp, so that the fallback to stderr is what runs.
    Application->setExceptionDisplay(nullptr);
    {
        // Lives in a block of its own, so stderr is back in place before the next part begins.
        StderrCapture capture;
        Application->handleException(std::make_exception_ptr(EConvertError("'x' is not a valid floating point value")));
        // The line holds the title and the message without the class name, unlike the texts that
        // describeError builds.
        EXPECT_EQ(capture.finish(), "Voltira: 'x' is not a valid floating point value\n") << "without a display";
    }
    // The original error is an overflow, but the expected line carries the display's own message,
    // and the exception must not leave handleException.
    Application->setExceptionDisplay([](std::exception_ptr) { throw std::runtime_error("no display"); });
    {
        StderrCapture capture;
        Application->handleException(std::make_exception_ptr(EOverflow()));
        EXPECT_EQ(capture.finish(), "Voltira: no display\n") << "the display itself failing";
    }
}

// --- The platform's notices ----------------------------------------------------------------

TEST_F(Contract, RegionalSettingsNoticeRunsTheHandlerOtherNoticesDoNot) {
    auto form = newForm();
    int notices = 0;
    // The counter is never reset, so the second check still expects 1: a rise to 2 would mean that
    // the other notice ran the handler too.
    Application->setOnSettingsChange([&notices] { ++notices; });
    driver().sendSettingsNotice(*form, SettingsNotice::Regional);
    EXPECT_EQ(notices, 1) << "after the notice of new regional settings";
    driver().sendSettingsNotice(*form, SettingsNotice::Other);
    EXPECT_EQ(notices, 1) << "after the notice of other settings";
}

TEST_F(Contract, AnErrorWhileAMessageIsHandledReachesTheGuardAndTheWindowGoesOn) {
    auto form = newForm();
    // Thrown while the window is handling the driver's notice, with no click involved, so it
    // covers a route to the guard other than a button's handler.
    Application->setOnSettingsChange([] { throw std::runtime_error("settings unreadable"); });
    driver().sendSettingsNotice(*form, SettingsNotice::Regional);
    EXPECT_EQ(errors_, std::vector<std::string>{"std::runtime_error: settings unreadable"});
    // The form that met the error must still be able to show and become active.
    EXPECT_TRUE(driver().showAndActivate(*form));
}

// --- The picture button, the banner, the pointers -----------------------------------------

TEST_F(Contract, BitBtnCentresGlyphAndCaptionTogether) {
    auto form = newForm();
    auto* button = new TBitBtn(form.get());
    button->setBounds(10, 10, 89, 25);
    button->setCaption("Close");
    button->setGlyph(exitGlyph(), 2);

    // An 18-pixel glyph, a gap of 4 and the caption, measured in the form's font because the
    // button sets none of its own. If the caption were 32 wide, the content would be 54 and left
    // (89 - 54) / 2 = 17, leaving 18 on the right: the odd pixel falls there, which the tolerance
    // of 1 below allows.
    const int content = 18 + 4 + driver().advance(form->font(), "Close");
    const int left = (89 - content) / 2;
    // The glyph is centred in height on its own: (25 - 18) / 2 = 3.
    EXPECT_EQ(button->glyphOrigin(), (TPoint{left, (25 - 18) / 2}));
    EXPECT_EQ(button->captionLeft(), left + 18 + 4);
    // Equal margins on both sides, to the pixel.
    EXPECT_LE(std::abs(left - (89 - left - content)), 1) << "left margin " << left << ", right margin "
                                                         << 89 - left - content;
}

TEST_F(Contract, BitBtnGlyphIsTransparentWhereOliveAndGreyedWhenDisabled) {
    auto form = newForm();
    auto* button = new TBitBtn(form.get());
    button->setBounds(10, 10, 89, 25);
    button->setCaption("Close");
    button->setGlyph(exitGlyph(), 2);
    ASSERT_TRUE(driver().showAndActivate(*form));

    const TPoint origin = button->glyphOrigin();
    // Turns a position within the glyph into one within the button, so the probes follow the glyph
    // when the caption's width shifts it.
    const auto at = [&origin](int x, int y) { return TPoint{origin.x + x, origin.y + y}; };
    // The lit bar of the exit sign, and no olive anywhere on the face.
    EXPECT_TRUE(sameColour(driver().controlPixel(*button, at(8, 1)), clLime.rgb())) << "the sign's bar";
    EXPECT_TRUE(sameColour(driver().controlPixel(*button, at(4, 4)), clNavy.rgb())) << "the door";
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 89; ++x) {
            // Runs over the whole 89 x 25 face and not just the glyph. An assertion that stops at
            // the first hit keeps a failure from printing up to 2225 messages.
            ASSERT_NE(driver().controlPixel(*button, TPoint{x, y}) & 0xFFFFFFu, 0x808000u)
                << "olive shows at (" << x << ", " << y << ")";
        }
    }

    // Disabled: the post of the door is embossed grey; the sign's bar is no
    // longer lit.
    driver().setEnabled(*button, false);
    EXPECT_TRUE(sameColour(driver().controlPixel(*button, at(4, 8)), 0x808080u)) << "the post, disabled";
    EXPECT_FALSE(sameColour(driver().controlPixel(*button, at(8, 1)), clLime.rgb())) << "the sign's bar, disabled";
}

struct EdgeProbe {
    // Counted from the banner's own top-left corner, not the form's.
    TPoint at;
    TColor expected;
    const char* what;
};
// clang-format on

TEST_F(Contract, BannerDrawsItsSingleBorderAndSoftRaisedBevelInSystemColours) {
    auto form = newForm();
    auto* banner = new TStaticText(form.get());
    // At 200 x 33 the outermost pixels are x 0 and 199 and y 0 and 32. Going inward, the border
    // takes the first ring, the outer bevel the second and the inner bevel the third, so the
    // bottom edges lie at y 32, 31 and 30.
    banner->setBounds(10, 10, 200, 33);
    banner->setColor(clYellow);
    banner->setBorderStyle(sbsSingle);
    banner->setBevel(bkSoft, bvRaised, bvRaised);
    ASSERT_TRUE(driver().showAndActivate(*form));

    // clang-format off
    const EdgeProbe probes[] = {
        {{0, 0}, clBlack, "single border, top-left"},
        {{199, 32}, clBlack, "single border, bottom-right"},
        {{5, 1}, clBtnHighlight, "outer bevel, top"},
        {{1, 31}, cl3DDkShadow, "outer bevel, bottom-left corner: the shaded side owns it"},
        {{198, 5}, cl3DDkShadow, "outer bevel, right"},
        {{5, 2}, cl3DLight, "inner bevel, top"},
        {{5, 30}, clBtnShadow, "inner bevel, bottom"},
        {{5, 20}, clYellow, "inside"},
    };
    for (const EdgeProbe& probe : probes) {
        // A system colour has to be looked up through the driver, since its value depends on the
        // platform's settings; a fixed colour carries its own.
        const TRgb expected =
            probe.expected.isSystem() ? driver().systemColour(*banner, probe.expected) : probe.expected.rgb();
        EXPECT_TRUE(sameColour(driver().controlPixel(*banner, probe.at), expected))
            << probe.what << " at (" << probe.at.x << ", " << probe.at.y << ")";
    }
}

struct PointerRow {
    const char* control;
    Pointer pointer;
};
// clang-format on

TEST_F(Contract, PointersOverTheWindowsControls) {
    // The real window of the program, not a form built for the test, so the table checks the
    // pointers that its controls are actually given.
    TVoltira window;
    const PointerRow rows[] = {
        {"Button1", Pointer::Hand},      {"BitBtn1", Pointer::Hand}, {"L3", Pointer::IBeam},
        {"StaticText1", Pointer::Cross}, {"Image1", Pointer::Drag},  {"E1", Pointer::Own},
        {"Label1", Pointer::Own},
    };
    for (const PointerRow& row : rows) {
        const TControl* control = window.findControl(row.control);
        // A misspelt or renamed control must stop the test here, before the pointer is
        // dereferenced.
        ASSERT_NE(control, nullptr) << row.control;
        EXPECT_EQ(static_cast<int>(driver().pointerOver(*control)), static_cast<int>(row.pointer)) << row.control;
    }
}

// --- The end of the session ------------------------------------------------------------------

// Last: the main form it creates stays with the application.
TEST_F(Contract, TheEndOfTheSessionClosesTheMainFormAndEndsTheLoopWithZero) {
    TApplication& application = *Application;
    // createForm fills this in through its reference parameter.
    TForm* main = nullptr;
    application.createForm(main);
    // The session's end is expected to close the main form, so the test first makes sure that the
    // form it watches is that one.
    ASSERT_EQ(application.mainForm(), main);
    main->setClientSize(300, 200);
    main->show();
    EXPECT_EQ(driver().runWhileTheSessionEnds(application), 0);
    // The form is still asked after the loop has ended, so closing it must hide it and not destroy
    // it.
    EXPECT_FALSE(main->visible());
}

}  // namespace
