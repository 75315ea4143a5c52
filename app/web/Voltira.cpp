// Voltira: designs a Zener-diode shunt voltage regulator in one window.
//
// The browser's entry: sets up the number settings and the application
// object, then hands over to the shell, which creates the main window and
// runs the message loop until the window is closed; then the page says that
// Voltira has ended. The exit code is always 0.

#include "app/Shell.h"
#include "vcl/Application.h"

int main(int argc, char* argv[]) {
    prepareNumberSettings();
    TApplication application(argc, argv);
    return voltiraEntry(application, &createVoltiraForm);
}
