// Voltira: designs a Zener-diode shunt voltage regulator in one window.
//
// The Linux entry (Qt): sets up the number settings and the application
// object, then hands over to the shell, which creates the main window and
// runs the message loop. The exit code is always 0.

#include "Application.h"
#include "Pictures.h"
#include "Shell.h"
#include "qt/QtAccess.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt ends the process with abort() when it cannot start at all, typically
// when there is no display to connect to. The program's exit code is 0 on
// every path, so while the application object is being set up a fatal
// message is written out and the process ends with 0 instead.
QtMessageHandler platformHandler = nullptr;

void endQuietlyOnFatalStartUp(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg && platformHandler != nullptr) {
        platformHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        std::_Exit(0);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    prepareNumberSettings();
    platformHandler = qInstallMessageHandler(endQuietlyOnFatalStartUp);
    TApplication application(argc, argv);
    qInstallMessageHandler(platformHandler);
    QCoreApplication::setApplicationVersion(QStringLiteral(VOLTIRA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.voltira.voltira"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(toQImage(iconPicture()))));
    return voltiraEntry(application, &createVoltiraForm);
}
