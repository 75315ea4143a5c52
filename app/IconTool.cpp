// Writes the program icon as the files that installers and the Windows
// resources need, from the same picture the window shows:
//
//   voltira-icons <icon.ico> <icon.png>
//
// Runs at build time on any Qt platform (the build uses offscreen).

#include "IconFile.h"
#include "Pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <icon.ico> <icon.png>\n", argv[0]);
        return 2;
    }
    const QImage picture = iconPicture();
    const QByteArray ico = iconFileBytes(picture);
    QFile icoFile(QString::fromLocal8Bit(argv[1]));
    if (ico.isEmpty() || !icoFile.open(QIODevice::WriteOnly) || icoFile.write(ico) != ico.size()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    // PNG keeps the 16-colour palette of the picture as it is.
    if (!picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
