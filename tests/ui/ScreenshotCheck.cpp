// Checks a screenshot of the X screen with the main window on it and saves
// the window's part of it.
//
//   voltira-screenshot-check SCREEN.png LEFT TOP WIDTH HEIGHT WINDOW.png
//
// Exits 0 when the window's rectangle shows the window as drawn (lime ground,
// yellow banner, white schematic with its red arrowhead, more than a handful
// of colours), 1 with the first difference otherwise, 2 on bad arguments.

#include <QImage>
#include <QSet>
#include <QString>

#include <cstdio>

namespace {

struct Probe {
    int x;
    int y;
    QRgb expected;
    const char* what;
};

// Points of the window's client area whose colour the design fixes.
constexpr Probe kProbes[] = {
    {5, 5, 0xff00ff00u, "window ground, top-left"},
    {680, 424, 0xff00ff00u, "window ground, bottom-right"},
    {130, 20, 0xffffff00u, "banner inside its bevel"},
    {120, 8, 0xff000000u, "banner border, top-left"},
    {425, 73, 0xffffffffu, "schematic ground"},
    {424 + 164, 72 + 39, 0xffff0000u, "schematic, upper arrowhead tip"},
    {424 + 251, 72 + 100, 0xff00ff00u, "lime column right of the schematic"},
    {9, 53, 0xff00ffffu, "Label1 background, top-left"},
};

constexpr int kMinimumColours = 20;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s SCREEN.png LEFT TOP WIDTH HEIGHT WINDOW.png\n", argv[0]);
        return 2;
    }
    const QImage screen(QString::fromLocal8Bit(argv[1]));
    if (screen.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QRect rect(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt(),
                     QString::fromLocal8Bit(argv[4]).toInt(), QString::fromLocal8Bit(argv[5]).toInt());
    if (!screen.rect().contains(rect)) {
        std::fprintf(stderr, "window %dx%d+%d+%d is not inside the %dx%d screen\n", rect.width(), rect.height(),
                     rect.x(), rect.y(), screen.width(), screen.height());
        return 1;
    }
    const QImage window = screen.copy(rect).convertToFormat(QImage::Format_RGB32);

    int failures = 0;
    for (const Probe& probe : kProbes) {
        const QRgb actual = window.pixel(probe.x, probe.y) | 0xff000000u;
        if (actual != probe.expected) {
            std::fprintf(stderr, "%s at (%d, %d): #%06x, expected #%06x\n", probe.what, probe.x, probe.y,
                         actual & 0xffffffu, probe.expected & 0xffffffu);
            ++failures;
        }
    }
    QSet<QRgb> colours;
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            colours.insert(window.pixel(x, y));
        }
    }
    if (colours.size() < kMinimumColours) {
        std::fprintf(stderr, "only %d colours in the window, expected at least %d\n", int(colours.size()),
                     kMinimumColours);
        ++failures;
    }
    if (failures > 0) {
        return 1;
    }
    if (!window.save(QString::fromLocal8Bit(argv[6]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[6]);
        return 1;
    }
    std::printf("window %dx%d at %d,%d: %d colours, all probes as designed; saved %s\n", rect.width(), rect.height(),
                rect.x(), rect.y(), int(colours.size()), argv[6]);
    return 0;
}
