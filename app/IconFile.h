#pragma once
// The program icon as a Windows icon file (.ico), for the executable's
// resources.

#include <QByteArray>
#include <QImage>

// One image in an .ico file: a bottom-up DIB with an all-clear AND mask. An
// opaque image of at most 16 colours, as the program icon is drawn, is stored
// with a 4-bit palette; any other image as 32-bit BGRA with its alpha.
// Returns an empty array for an image wider or taller than 256 pixels.
QByteArray iconFileBytes(const QImage& image);
