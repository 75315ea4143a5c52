// Voltira: designs a Zener-diode shunt voltage regulator in one window.
//
// The Windows entry: sets up the number settings and the application object,
// then hands over to the shell, which creates the main window and runs the
// message loop. The program reads none of the entry's arguments; the exit
// code is always 0.

#include "app/Shell.h"
#include "vcl/Application.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    prepareNumberSettings();
    try {
        int argc = 0;
        char* argv[] = {nullptr};
        TApplication application(argc, argv);
        return voltiraEntry(application, &createVoltiraForm);
    } catch (...) {
        // The application object itself could not be set up: there is no
        // window to show an error in, and the exit code stays 0.
        return 0;
    }
}
