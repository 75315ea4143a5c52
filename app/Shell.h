#pragma once
// The application shell: what surrounds the main window for the whole life
// of the process.

#include "vcl/Application.h"

#include <exception>
#include <functional>

// The floating-point unit emptied with the program's mode loaded. Runs once
// before the application object and any window exist.
void prepareNumberSettings();

// The display of the guard around every message: an error that escaped a
// command handler ends up here. Puts the program's floating-point mode back in
// force, then shows the error with showErrorBox; an error outside the
// Exception family is shown as a box with no text.
void showEscapedError(std::exception_ptr error);

// Start-up: the program's identity for the desktop (its desktop entry
// "org.voltira.voltira", its version and icon), the application's error
// display, help file name and title "Voltira", the decimal mark read from the
// user's regional settings into the application, and read again whenever they
// change, then the main window created
// by `createMainForm` (normally TVoltira into the reference `Voltira`).
// Throws what creating the window throws.
void startVoltira(TApplication& application, const std::function<void(TApplication&)>& createMainForm);

// The program entry: startVoltira and the message loop inside one guard.
// An Exception-family error is shown with showErrorBox, any other error as a
// box with no text; every path returns 0, which is the process's exit code.
int voltiraEntry(TApplication& application, const std::function<void(TApplication&)>& createMainForm);

// Creates the main window of class TVoltira into `Voltira`.
void createVoltiraForm(TApplication& application);
