// Voltira: designs a Zener-diode shunt voltage regulator in one window.
//
// The entry sets up the number settings and the application object, then
// hands over to the shell, which creates the main window and runs the
// message loop. The exit code is always 0.

#include "Application.h"
#include "Pictures.h"
#include "Shell.h"

int main(int argc, char* argv[]) {
    prepareNumberSettings();
    TApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(VOLTIRA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.voltira.voltira"));
    QApplication::setWindowIcon(programIcon());
    return voltiraEntry(application, &createVoltiraForm);
}
