#pragma once
// Parts an engineer can buy: resistors of the IEC 60063 series, resistor
// power ratings and Zener power classes.

#include <optional>
#include <string_view>
#include <vector>

enum class ResistorSeries { E12, E24, E96 };

// "E12", "E24", "E96".
const char* seriesName(ResistorSeries series);

// The series that seriesName names, exactly as written there; none for
// anything else.
//   "E96" -> E96;   "e96", " E24", "E48", "" -> none
std::optional<ResistorSeries> seriesFromName(std::string_view name);

// The usual tolerance of the series' parts as a fraction: 0.05 for E12 and
// E24 (the common carbon-film parts), 0.01 for E96 (metal film).
double seriesTolerance(ResistorSeries series);

// The next finer series: E12 -> E24 -> E96 -> none.
std::optional<ResistorSeries> finerSeries(ResistorSeries series);

// The standard values nearest to `resistance`: the largest at or below it and
// the smallest at or above it (both the same when it is a standard value).
//   (138.46, E24) -> 130, 150;   (138.46, E96) -> 137, 140;   (100, E24) -> 100, 100
//   (0.5, E24) -> 0.47, 0.51;    (138.46, E12) -> 120, 150
struct ResistorNeighbours {
    double below;
    double above;
};
ResistorNeighbours standardNeighbours(double resistance, ResistorSeries series);

// Every standard value of the series within [low, high] (ohm, 0 < low),
// ascending; empty when none.
//   (100, 160, E24) -> 100, 110, 120, 130, 150, 160;   (131, 149, E24) -> none
std::vector<double> standardValuesIn(double low, double high, ResistorSeries series);

// The smallest of the common ratings that is at least `margin` times `power`,
// or none when even the largest is too small. A product within a part in
// 10^9 of a rating counts as that rating, so that a power on a class's edge
// gets the class.
//   R1 ratings 0.125, 0.25, 0.5, 1, 2, 3, 5, 10 W with margin 2:  0.2804 W -> 1 W;  5.01 W -> none
//   Zener classes 0.2, 0.25, 0.3, 0.35, 0.4, 0.5, 1, 1.3, 1.5, 2, 3, 5, 10 W
//   with margin 1.5:  0.36 W -> 1 W;  0.15 W -> 0.25 W;  0.2 W -> 0.3 W;  0.9 W -> 1.5 W;  7 W -> none
std::optional<double> resistorPowerRating(double power);
std::optional<double> zenerPowerClass(double power);
inline constexpr double kResistorPowerMargin = 2.0;
inline constexpr double kZenerPowerMargin = 1.5;
// The largest rating and class of the lists above, W.
inline constexpr double kLargestResistorRating = 10;
inline constexpr double kLargestZenerClass = 10;

// The largest continuous voltage across a resistor of a power rating (W):
// the usual limits of film parts, which a higher voltage arcs across whatever
// it dissipates. 0.125 W: 150 V; 0.25 W: 200 V; 0.5, 1 and 2 W: 350 V;
// 3 and 5 W: 500 V; 10 W: 750 V. None for a rating not in the list.
//   0.25 -> 200;   1 -> 350;   0.3 -> none
std::optional<double> resistorVoltageLimit(double rating);

// How many equal resistors in series share `voltage` (V) within the limit of
// their rating: ceil(voltage / limit), at least 1.
//   (800, 350) -> 3;   (12, 200) -> 1
int resistorsInSeriesFor(double voltage, double limit);
