// Launches one program on the X display named by DISPLAY and reports, as one
// line of JSON, how long its first top-level window of the given size took to
// be mapped and then painted, and the program's peak resident memory.
//
//   startup-probe --size 683x427 --pixel 420,250 --colour 00ff00 -- ./Voltira
//   -> {"mapped_ms": 88.1, "painted_ms": 97.4, "peak_rss_kb": 41236, "maxrss_kb": 41236}
//
// "Painted" means the given pixel of the window, read back from the X server,
// has the given colour: the program has drawn its window and flushed it. The
// program needs no cooperation for this. Peak memory is VmHWM from
// /proc/<pid>/status read right after the paint, while the program still
// runs; maxrss_kb is the kernel's figure after the program has been ended with
// SIGTERM. Exit status 0 on success, 1 on a timeout or a bad argument.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/resource.h>
#include <sys/select.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int width = 683;
    int height = 427;
    int pixelX = 0;
    int pixelY = 0;
    unsigned long colour = 0x00FF00;
    double timeoutSeconds = 20;
    std::vector<char*> command;
};

bool parseOptions(int argc, char* argv[], Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            options.command.assign(argv + i + 1, argv + argc);
            options.command.push_back(nullptr);
            return options.command.size() > 1;
        }
        if (i + 1 >= argc) {
            return false;
        }
        const char* value = argv[++i];
        if (arg == "--size") {
            if (std::sscanf(value, "%dx%d", &options.width, &options.height) != 2) return false;
        } else if (arg == "--pixel") {
            if (std::sscanf(value, "%d,%d", &options.pixelX, &options.pixelY) != 2) return false;
        } else if (arg == "--colour") {
            options.colour = std::strtoul(value, nullptr, 16);
        } else if (arg == "--timeout") {
            options.timeoutSeconds = std::atof(value);
        } else {
            return false;
        }
    }
    return false;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long statusKilobytes(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            return std::atol(line.c_str() + prefix.size());
        }
    }
    return -1;
}

// Waits up to `seconds` for an X event; true when one is queued.
bool waitForEvent(Display* display, double seconds) {
    if (XPending(display) > 0) {
        return true;
    }
    const int fd = ConnectionNumber(display);
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    timeval timeout{};
    timeout.tv_sec = static_cast<time_t>(seconds);
    timeout.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(timeout.tv_sec)) * 1e6);
    return select(fd + 1, &fds, nullptr, nullptr, &timeout) > 0 && XPending(display) > 0;
}

// The top-level window mapped with the wanted size, or 0 on timeout.
Window waitForMappedWindow(Display* display, const Options& options, Clock::time_point start) {
    while (millisecondsSince(start) < options.timeoutSeconds * 1000) {
        if (!waitForEvent(display, 0.05)) {
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify) {
            continue;
        }
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, event.xmap.window, &attributes) != 0 && attributes.width == options.width &&
            attributes.height == options.height) {
            return event.xmap.window;
        }
    }
    return 0;
}

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

bool pixelHasColour(Display* display, Window window, const Options& options) {
    XImage* image = XGetImage(display, window, options.pixelX, options.pixelY, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel == options.colour;
}

}  // namespace

int main(int argc, char* argv[]) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--size WxH] [--pixel X,Y] [--colour RRGGBB] [--timeout S] -- program [args]\n",
                     argv[0]);
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreXErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(ConnectionNumber(display));
        execvp(options.command[0], options.command.data());
        std::perror("execvp");
        _exit(127);
    }

    int result = 1;
    double mappedMs = -1;
    double paintedMs = -1;
    long peakKb = -1;
    const Window window = waitForMappedWindow(display, options, start);
    if (window != 0) {
        mappedMs = millisecondsSince(start);
        while (millisecondsSince(start) < options.timeoutSeconds * 1000) {
            if (pixelHasColour(display, window, options)) {
                paintedMs = millisecondsSince(start);
                peakKb = statusKilobytes(pid, "VmHWM");
                result = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
    }

    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    XCloseDisplay(display);

    if (result != 0) {
        std::fprintf(stderr, "%s: no %dx%d window painted with #%06lx at (%d,%d) within %.0f s\n", options.command[0],
                     options.width, options.height, options.colour, options.pixelX, options.pixelY,
                     options.timeoutSeconds);
        return 1;
    }
    std::printf("{\"mapped_ms\": %.2f, \"painted_ms\": %.2f, \"peak_rss_kb\": %ld, \"maxrss_kb\": %ld}\n", mappedMs,
                paintedMs, peakKb, usage.ru_maxrss);
    return 0;
}
