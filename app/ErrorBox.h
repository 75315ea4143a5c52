#pragma once
// The error box: how Voltira shows an error that a command or the start-up
// could not handle.

#include "calc/Exceptions.h"

// Shows a box, modal for the whole program, captioned with the application's
// title, holding the error's message with a full stop added by errorBoxText,
// the error icon and one OK button. Returns when the user has dismissed it;
// the window that was active before is active again.
//   EConvertError "'abc' is not a valid floating point value"
//     -> box "Voltira": "'abc' is not a valid floating point value."
//   Exception ""  -> box "Voltira" with no text
void showErrorBox(const Exception& error);
