#include "app/Shell.h"

#include "app/ErrorBox.h"
#include "platform/DecimalMark.h"
#include "calc/Exceptions.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"
#include "ui/Pictures.h"
#include "ui/VoltiraUnit1.h"

namespace {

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

void prepareNumberSettings() { resetFloatUnit(); }

void showEscapedError(std::exception_ptr error) {
    // An error from calc/ leaves the unit ready (FloatMode.h), but the guard
    // also sees errors from anywhere else (a control, the toolkit, an
    // allocation in the middle of a formula), which may leave faults pending
    // or another mode loaded: the next command must start clean whatever
    // failed.
    resetFloatUnit();
    showAnyError(error);
}

void createVoltiraForm(TApplication& application) { application.createForm(Voltira); }

void startVoltira(TApplication& application, const std::function<void(TApplication&)>& createMainForm) {
    application.setIdentity(TApplicationIdentity{"org.voltira.voltira", VOLTIRA_VERSION, iconPicture()});
    application.setExceptionDisplay(&showEscapedError);
    application.setHelpFile("Voltira");
    application.setTitle("Voltira");
    // New regional settings apply from the next Calculate on.
    application.setDecimalMark(loadDecimalMark());
    application.setOnSettingsChange([&application] { application.setDecimalMark(loadDecimalMark()); });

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
