// The cost of one Calculate inside the window: Button1Click from the eight
// entry texts to the four result captions and the message labels, on the
// offscreen platform. Two rows alternate so that every run really changes
// the captions it writes.
//
//   button1-click-bench [--benchmark_...]

#include "EntryRow.h"
#include "app/Shell.h"
#include "calc/Numbers.h"
#include "ui/VoltiraUnit1.h"
#include "vcl/Application.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

namespace {

// Alternates between two rows of entries; each iteration is one Button1Click.
void calculate(benchmark::State& state, const char* first, const char* second) {
    for (auto _ : state) {
        state.PauseTiming();
        typeRow(first);
        state.ResumeTiming();
        Voltira->Button1Click(Voltira->Button1);
        state.PauseTiming();
        typeRow(second);
        state.ResumeTiming();
        Voltira->Button1Click(Voltira->Button1);
    }
    state.SetItemsProcessed(2 * state.iterations());
    state.counters["us_per_click"] = benchmark::Counter(2 * static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_CAPTURE(calculate, Computed_both, "9 20 5 10 10 40 5 10", "5.6 10 0 10 15 30 3 20")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(calculate, Computed_and_InvalidInput, "9 20 5 10 10 40 5 10", "0 0 0 0 0 0 0 0")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(calculate, Computed_and_DiodeUnsuitable, "9 20 5 10 10 40 5 10", "9 20 0 10 10 20 5 10")
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    prepareNumberSettings();
    TApplication application(argc, argv);
    startVoltira(application, &createVoltiraForm);
    application.setDecimalMark('.');
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
