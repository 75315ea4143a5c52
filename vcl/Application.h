#pragma once
// The application object: settings, the forms it owns, the message loop and
// the guard around the handling of every message.
//
// Contract with the program's entry:
// - Create exactly one TApplication before any form; `Application` points to
//   it for its lifetime.
// - createForm builds a form, stores it in the given reference and keeps
//   ownership; the first form created is the main form. Closing the main
//   form ends Run().
// - Run() runs the message loop and returns its exit code when the loop ends.
// - Every message is handled inside a guard that catches anything that
//   escapes and passes it to handleException(). Control event handlers are
//   guarded the same way before the error reaches the toolkit
//   (callEventHandler).
// - handleException() calls the error display set with setExceptionDisplay;
//   with none set it writes the error's message to stderr. It never throws,
//   and the loop goes on afterwards.
// - The end of the user's session closes the main form, as closing it by
//   hand does, so the loop ends normally.

#include "vcl/Forms.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class ApplicationPeer;

// How the desktop knows the program: the name of its desktop entry, its
// version and its icon. A platform that reads them from the executable's own
// resources (Windows) has them there already.
//   {"org.voltira.voltira", "2.3.0.0", iconPicture()}
struct TApplicationIdentity {
    AnsiString desktopName;
    AnsiString version;
    TBitmap icon;
};

// Flags of messageBox, with the values Windows gives them.
inline constexpr unsigned mbOK = 0x0;
inline constexpr unsigned mbIconError = 0x10;

class TApplication {
public:
    // Shows an error that escaped the handling of a message.
    using ExceptionDisplay = std::function<void(std::exception_ptr)>;

    // `argc` and `argv` are the program's own; a toolkit may read its
    // options from them.
    TApplication(int& argc, char** argv);
    ~TApplication();

    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The program's name for the desktop (taskbar entry, error boxes).
    void setTitle(const AnsiString& title);
    const AnsiString& title() const { return title_; }

    // Tells the desktop the program's identity: its windows show the icon
    // unless they have their own, and the desktop finds the program's entry.
    void setIdentity(const TApplicationIdentity& identity);

    // The name of the default help file; the application supplies no help
    // content, so it is only kept.
    void setHelpFile(const AnsiString& helpFile) { helpFile_ = helpFile; }
    const AnsiString& helpFile() const { return helpFile_; }

    // Builds a `FormClass`, owned by the application, and stores it in
    // `reference`. The first form created becomes the main form. If the
    // constructor throws, nothing is stored and the error goes on.
    template <class FormClass>
    void createForm(FormClass*& reference) {
        auto form = std::make_unique<FormClass>();
        reference = form.get();
        if (mainForm_ == nullptr) {
            mainForm_ = form.get();
        }
        forms_.push_back(std::move(form));
    }

    TForm* mainForm() const { return mainForm_; }

    // Shows the main form if it is hidden and runs the message loop until
    // the application terminates; returns the loop's exit code.
    int Run();

    // Ends the message loop.
    void terminate();

    // The user's session ends: closes the main form, which ends the loop;
    // without a main form the loop ends at once. Nothing is asked.
    void endSession();

    // Passes an escaped error to the display set by setExceptionDisplay, or
    // writes its message to stderr when none is set. An error thrown by the
    // display itself goes to stderr too.
    void handleException(std::exception_ptr error) noexcept;

    void setExceptionDisplay(ExceptionDisplay display) { display_ = std::move(display); }

    // The decimal mark of the user's regional settings, as the program last
    // read them: '.' until the program sets it. The program's shell sets it
    // at start-up and again on each change of the settings; a command reads
    // it when it runs.
    char decimalMark() const { return decimalMark_; }
    void setDecimalMark(char mark) { decimalMark_ = mark; }

    // Runs `handler` each time the user's regional settings change (a new
    // decimal symbol, for one).
    void setOnSettingsChange(std::function<void()> handler) { onSettingsChange_ = std::move(handler); }
    // Called by the backend on the platform's notice of new settings.
    void settingsChanged();

    // A message box modal for the whole program, with `flags` as Windows'
    // MessageBox takes them (mbOK | mbIconError); returns when dismissed, with
    // 1 (Windows' IDOK) when it was dismissed by OK.
    int messageBox(const AnsiString& text, const AnsiString& caption, unsigned flags);

    ApplicationPeer& peer() const { return *peer_; }

private:
    // Declared first: the toolkit outlives every form.
    std::unique_ptr<ApplicationPeer> peer_;
    AnsiString title_;
    AnsiString helpFile_;
    TForm* mainForm_ = nullptr;
    std::vector<std::unique_ptr<TForm>> forms_;
    ExceptionDisplay display_;
    std::function<void()> onSettingsChange_;
    char decimalMark_ = '.';
};

// The one application object, or null before it is created and after it is
// destroyed.
extern TApplication* Application;
