#include "Shell.h"

#include "ErrorBox.h"
#include "Exceptions.h"
#include "FloatMode.h"
#include "Numbers.h"
#include "VoltiraUnit1.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>

namespace {

// Reads the decimal mark again whenever the desktop reports that the user's
// regional settings changed, so that the next Calculate uses the new one.
// Depending on the platform the notice reaches the application object, the
// main window or both; reading twice does no harm.
class LocaleWatch : public QObject {
public:
    explicit LocaleWatch(TApplication* application) : QObject(application), application_(application) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LocaleChange &&
            (watched == application_ || (watched != nullptr && watched == application_->mainForm()))) {
            loadDecimalMark();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TApplication* application_;
};

void showAnyError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        showErrorBox(e);
    } catch (...) {
        // Not one of ours: a box with the title and no text.
        showErrorBox(Exception(""));
    }
}

}  // namespace

void prepareNumberSettings() {
    resetFloatUnit();
    loadDecimalMark();
}

void showEscapedError(std::exception_ptr error) {
    // The command that failed may have left faults pending or the conversion
    // mode loaded; the next command must start clean.
    resetFloatUnit();
    showAnyError(error);
}

void createVoltiraForm(TApplication& application) {
    application.createForm(Voltira);
}

void startVoltira(TApplication& application, const std::function<void(TApplication&)>& createMainForm) {
    application.setExceptionDisplay(&showEscapedError);
    application.setHelpFile(QStringLiteral("Voltira"));
    application.setTitle(QStringLiteral("Voltira"));
    application.installEventFilter(new LocaleWatch(&application));

    createMainForm(application);
}

int voltiraEntry(TApplication& application, const std::function<void(TApplication&)>& createMainForm) {
    try {
        startVoltira(application, createMainForm);
        application.Run();
    } catch (...) {
        showAnyError(std::current_exception());
    }
    return 0;
}
