#include "Shell.h"

#include "ErrorBox.h"
#include "Exceptions.h"
#include "FloatMode.h"
#include "Numbers.h"
#include "Pictures.h"
#include "VoltiraUnit1.h"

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
    application.setIdentity(TApplicationIdentity{"org.voltira.voltira", VOLTIRA_VERSION, iconPicture()});
    application.setExceptionDisplay(&showEscapedError);
    application.setHelpFile("Voltira");
    application.setTitle("Voltira");
    // New regional settings apply from the next Calculate on.
    application.setOnSettingsChange(&loadDecimalMark);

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
