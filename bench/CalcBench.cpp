// The costs of turning entry texts into singles and results into label
// texts, next to the C library, fast_float and fmt doing the nearest job, and
// of one whole design from eight entry texts to four result texts.
//
// Every benchmark reports "ns_per_text" (or "ns_per_design"): the time of one
// conversion, one design. The other libraries do not give the window's
// results (strtof and fast_float round the decimal value straight to a
// single; "%.2f" rounds halves to even on the binary value): they are the
// yardstick of cost, not of correctness.

#include "calc/Design.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"
#include "calc/Regulator.h"
#include "calc/ResultText.h"

#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Typical entries: currents, voltages, percentages, one with blanks around it.
constexpr std::array<const char*, 8> kEntryTexts = {"12", "5.6", "0.25", "100", "1e3", " 47 ", "3.3", "20"};

// The results of the design 9, 20, 5, 10, 10, 40, 5, 10: Kstab, Uinput, R1, power.
constexpr std::array<float, 4> kResults = {8.999999f, 13.846154f, 138.46153f, 0.28038466f};

// The entries of that design.
constexpr EntryTexts kDesignTexts = {"9", "20", "5", "10", "10", "40", "5", "10"};

void setPerItem(benchmark::State& state, const char* name, std::size_t itemsPerIteration) {
    state.counters[name] =
        benchmark::Counter(static_cast<double>(itemsPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The decimal mark of every text here.
constexpr char kMark = '.';

void prepareUnit() { resetFloatUnit(); }

// ---- Entry text to single ----

void ReadEntry(benchmark::State& state) {
    prepareUnit();
    for (auto _ : state) {
        for (const char* text : kEntryTexts) benchmark::DoNotOptimize(readEntry(text, kMark));
    }
    setPerItem(state, "ns_per_text", kEntryTexts.size());
}
BENCHMARK(ReadEntry);

// The extended value alone, without the narrowing to a single.
void ParseEntryText(benchmark::State& state) {
    prepareUnit();
    for (auto _ : state) {
        for (const char* text : kEntryTexts) benchmark::DoNotOptimize(parseEntryText(text, kMark));
    }
    setPerItem(state, "ns_per_text", kEntryTexts.size());
}
BENCHMARK(ParseEntryText);

void Strtof(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* text : kEntryTexts) {
            char* end = nullptr;
            benchmark::DoNotOptimize(std::strtof(text, &end));
            benchmark::DoNotOptimize(end);
        }
    }
    setPerItem(state, "ns_per_text", kEntryTexts.size());
}
BENCHMARK(Strtof);

// fast_float takes no blanks, so they are trimmed here as a caller must.
void FastFloatFromChars(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* text : kEntryTexts) {
            std::string_view view(text);
            while (!view.empty() && view.front() == ' ') view.remove_prefix(1);
            while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
            float value = 0;
            const auto answer = fast_float::from_chars(view.data(), view.data() + view.size(), value);
            benchmark::DoNotOptimize(value);
            benchmark::DoNotOptimize(answer);
        }
    }
    setPerItem(state, "ns_per_text", kEntryTexts.size());
}
BENCHMARK(FastFloatFromChars);

// ---- Result to label text; the argument is the number of decimals ----

void FormatResultText(benchmark::State& state) {
    prepareUnit();
    const int decimals = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (const float value : kResults) benchmark::DoNotOptimize(formatResultText(value, 7, decimals, kMark));
    }
    setPerItem(state, "ns_per_text", kResults.size());
}
BENCHMARK(FormatResultText)->Arg(0)->Arg(2);

// The road the window and voltira-calc take: from the single's bits.
void FormatSingleResultText(benchmark::State& state) {
    prepareUnit();
    const int decimals = static_cast<int>(state.range(0));
    std::string text;
    for (auto _ : state) {
        for (const float value : kResults) {
            text.clear();
            appendSingleResultText(value, 7, decimals, kMark, text);
            benchmark::DoNotOptimize(text.data());
        }
    }
    setPerItem(state, "ns_per_text", kResults.size());
}
BENCHMARK(FormatSingleResultText)->Arg(0)->Arg(2);

void Snprintf(benchmark::State& state) {
    const char* format = state.range(0) == 0 ? "%.0f" : "%.2f";
    char text[48];
    for (auto _ : state) {
        for (const float value : kResults) {
            benchmark::DoNotOptimize(std::snprintf(text, sizeof text, format, static_cast<double>(value)));
            benchmark::ClobberMemory();
        }
    }
    setPerItem(state, "ns_per_text", kResults.size());
}
BENCHMARK(Snprintf)->Arg(0)->Arg(2);

void FmtFormat(benchmark::State& state) {
    const bool twoDecimals = state.range(0) != 0;
    for (auto _ : state) {
        for (const float value : kResults) {
            benchmark::DoNotOptimize(twoDecimals ? fmt::format("{:.2f}", value) : fmt::format("{:.0f}", value));
        }
    }
    setPerItem(state, "ns_per_text", kResults.size());
}
BENCHMARK(FmtFormat)->Arg(0)->Arg(2);

// ---- One design: eight readEntry, calculateRegulator, four formatResultText ----

void DesignFromTexts(benchmark::State& state) {
    prepareUnit();
    for (auto _ : state) benchmark::DoNotOptimize(designFromTexts(kDesignTexts, kMark));
    setPerItem(state, "ns_per_design", 1);
}
BENCHMARK(DesignFromTexts);

// calculateRegulator alone, the part of a design that is not text.
void CalculateRegulator(benchmark::State& state) {
    prepareUnit();
    const RegulatorInputs inputs = readInputs(kDesignTexts, kMark);
    for (auto _ : state) {
        benchmark::DoNotOptimize(inputs);
        benchmark::DoNotOptimize(calculateRegulator(inputs));
    }
    setPerItem(state, "ns_per_design", 1);
}
BENCHMARK(CalculateRegulator);

// The same design as a plain program does it: strtof, calculateRegulator, snprintf.
void PlainDesign(benchmark::State& state) {
    prepareUnit();
    char text[4][48];
    for (auto _ : state) {
        float value[8];
        for (std::size_t i = 0; i < kDesignTexts.size(); ++i) value[i] = std::strtof(kDesignTexts[i].data(), nullptr);
        const RegulatorInputs inputs = {value[0], value[1], value[2], value[3], value[4], value[5], value[6], value[7]};
        const RegulatorDesign design = calculateRegulator(inputs);
        std::snprintf(text[0], sizeof text[0], "%.0f", static_cast<double>(design.results.stabilizationFactor));
        std::snprintf(text[1], sizeof text[1], "%.0f", static_cast<double>(design.results.inputVoltage));
        std::snprintf(text[2], sizeof text[2], "%.0f", static_cast<double>(design.results.ballastResistance));
        std::snprintf(text[3], sizeof text[3], "%.2f", static_cast<double>(design.results.ballastPower));
        benchmark::DoNotOptimize(text);
        benchmark::ClobberMemory();
    }
    setPerItem(state, "ns_per_design", 1);
}
BENCHMARK(PlainDesign);

}  // namespace

BENCHMARK_MAIN();
