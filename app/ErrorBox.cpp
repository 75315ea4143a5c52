#include "app/ErrorBox.h"

#include "calc/ErrorText.h"
#include "vcl/Application.h"

#include <cstdio>

void showErrorBox(const Exception& error) {
    const AnsiString text = errorBoxText(error.message());
    if (Application == nullptr) {
        // No window system to show a box on: the message goes to stderr.
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    // The box stands for the whole program and blocks input to every window
    // while it is up; afterwards the window that was active is active again.
    Application->messageBox(text, Application->title(), mbOK | mbIconError);
}
