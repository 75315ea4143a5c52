#pragma once
// The window's three pictures, drawn pixel by pixel from their coordinates
// each time they are asked for, so that they are the same on every machine.

#include "vcl/Graphics.h"

// The schematic of the regulator shown by Image1: 251 x 151 pixels, 8 bits a
// pixel with a 256-entry palette, of which 14 colours occur (white, black,
// red and the 11 greys that smooth the bold letters). White ground, black
// one-pixel lines, the two arrows of the output voltage in red.
TBitmap schematicPicture();

// The exit glyph of the Close button: 36 x 18 pixels in the standard
// 16-colour palette, two 18 x 18 cells side by side (enabled, disabled). Olive,
// the colour of the bottom-left pixel, is the transparent colour.
TBitmap exitGlyph();

// The window icon, also the application icon: 32 x 32 pixels, 16-colour
// palette, no transparent pixel. A red frame around a lime field with rounded
// dark-green corners, with a miniature of the regulator in black.
TBitmap iconPicture();
