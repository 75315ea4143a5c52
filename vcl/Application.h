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
// - Every message is handled inside notify(), which catches anything that
//   escapes and passes it to handleException(). Control event handlers are
//   guarded the same way before the error reaches Qt (callEventHandler).
// - handleException() calls the error display set with setExceptionDisplay;
//   with none set it writes the error's message to stderr. It never throws,
//   and the loop goes on afterwards.
// - The end of the user's session closes the main form, as closing it by
//   hand does, so the loop ends normally: the session manager's log-out
//   request, and while Run() runs, the signals by which a desktop, a service
//   manager or a terminal end a program (SIGTERM, SIGHUP, SIGINT).

#include "Forms.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TApplication : public QApplication {
    Q_OBJECT

public:
    // Shows an error that escaped the handling of a message.
    using ExceptionDisplay = std::function<void(std::exception_ptr)>;

    TApplication(int& argc, char** argv);
    ~TApplication() override;

    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The program's name for the desktop (taskbar entry, error boxes).
    void setTitle(const QString& title);
    QString title() const { return title_; }

    // The name of the default help file; the application supplies no help
    // content, so it is only kept.
    void setHelpFile(const QString& helpFile) { helpFile_ = helpFile; }
    QString helpFile() const { return helpFile_; }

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

    bool notify(QObject* receiver, QEvent* event) override;

    // Passes an escaped error to the display set by setExceptionDisplay, or
    // writes its message to stderr when none is set. An error thrown by the
    // display itself goes to stderr too.
    void handleException(std::exception_ptr error) noexcept;

    void setExceptionDisplay(ExceptionDisplay display) { display_ = std::move(display); }

private:
    QString title_;
    QString helpFile_;
    TForm* mainForm_ = nullptr;
    std::vector<std::unique_ptr<TForm>> forms_;
    ExceptionDisplay display_;
};

// The one application object, or null before it is created and after it is
// destroyed.
extern TApplication* Application;
