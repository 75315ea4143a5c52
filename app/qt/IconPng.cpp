// Writes the program icon as a PNG for the desktop's icon theme, from the
// same picture the window shows:
//
//   voltira-icon-png <icon.png>
//
// The PNG keeps the picture's 16-colour palette as it is.

#include "ui/Pictures.h"
#include "vcl/qt/QtAccess.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <icon.png>\n", argv[0]);
        return 2;
    }
    if (!toQImage(iconPicture()).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
