// The cost of one Calculate inside the Windows window: Button1Click from the
// eight entry texts to the four result captions and the message labels, in
// the real window (under Wine on Linux). Two rows alternate so that every
// run really changes the captions it writes; between clicks the window
// handles its messages (paints) as the message loop would, uncounted. The
// figure is the median of several batches, in microseconds per click.
//
//   button1-click-timing.exe [clicks per batch]

#include "EntryRow.h"
#include "app/Shell.h"
#include "calc/Numbers.h"
#include "ui/VoltiraUnit1.h"
#include "vcl/Application.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Handles what the window has waiting (painting above all), as the message
// loop does after every click.
void handleWaitingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Microseconds per click over `clicks` clicks that alternate two rows; the
// painting after each click is not counted.
double batch(const char* first, const char* second, int clicks) {
    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    for (int i = 0; i < clicks; ++i) {
        typeRow(i % 2 == 0 ? first : second);
        handleWaitingMessages();
        const Clock::time_point start = Clock::now();
        Voltira->Button1Click(Voltira->Button1);
        spent += Clock::now() - start;
    }
    handleWaitingMessages();
    return std::chrono::duration<double, std::micro>(spent).count() / clicks;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int clicks = argc > 1 ? std::atoi(argv[1]) : 2000;
    prepareNumberSettings();
    TApplication application(argc, argv);
    startVoltira(application, &createVoltiraForm);
    application.setDecimalMark('.');
    struct Pair {
        const char* name;
        const char* first;
        const char* second;
    };
    const Pair pairs[] = {
        {"Computed_both", "9 20 5 10 10 40 5 10", "5.6 10 0 10 15 30 3 20"},
        {"Computed_and_InvalidInput", "9 20 5 10 10 40 5 10", "0 0 0 0 0 0 0 0"},
        {"Computed_and_DiodeUnsuitable", "9 20 5 10 10 40 5 10", "9 20 0 10 10 20 5 10"},
    };
    for (const Pair& pair : pairs) {
        batch(pair.first, pair.second, clicks / 10);  // warm-up
        std::vector<double> batches;
        for (int i = 0; i < 7; ++i) batches.push_back(batch(pair.first, pair.second, clicks));
        std::sort(batches.begin(), batches.end());
        std::printf("%-30s %8.2f us per click (median of 7 batches of %d; min %.2f, max %.2f)\n", pair.name, batches[3],
                    clicks, batches.front(), batches.back());
    }
    return 0;
}
