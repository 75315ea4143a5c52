#pragma once
// The program icon as a Windows icon file (.ico), for the executable's
// resources.

#include "vcl/Graphics.h"

#include <string>

// One image in an .ico file: a bottom-up DIB with an all-clear AND mask. An
// opaque picture of at most 16 distinct colours, as the program icon is
// drawn, is stored with a 4-bit palette; any other as 32-bit BGRA with its
// alpha. Returns an empty string for a picture wider or taller than 256
// pixels.
//   iconPicture() (32 x 32, 4 colours) -> 22 + 40 + 64 + 512 + 128 = 766 bytes
std::string iconFileBytes(const TBitmap& picture);
