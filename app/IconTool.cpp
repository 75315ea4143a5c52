// Writes the program icon as a Windows icon file, for the executable's
// resources, from the same picture the window shows:
//
//   voltira-icons <icon.ico>
//
// Toolkit-free, so that a cross build can build and run it on the build
// machine.

#include "app/IconFile.h"
#include "ui/Pictures.h"

#include <cstdio>
#include <fstream>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <icon.ico>\n", argv[0]);
        return 2;
    }
    const std::string ico = iconFileBytes(iconPicture());
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(ico.data(), static_cast<std::streamsize>(ico.size()));
    file.close();
    if (ico.empty() || !file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
