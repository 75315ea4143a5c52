// The parts an engineer can buy: the Zener power classes and the resistor
// ratings a dissipation needs with its margin, on and beside each edge; the
// voltage a resistor of each rating holds; how many share a voltage.

#include "analysis/StandardParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

struct RatingCase {
    double power;                      // W
    std::optional<double> zenerClass;  // 1.5x margin
    std::optional<double> resistor;    // 2x margin
};

// Zener classes 0.2, 0.25, 0.3, 0.35, 0.4, 0.5, 1, 1.3, 1.5, 2, 3, 5, 10 W;
// resistors 0.125, 0.25, 0.5, 1, 2, 3, 5, 10 W.
const RatingCase kRatingCases[] = {
    {0, 0.2, 0.125},
    {0.0625, 0.2, 0.125},          // 0.09375 W; 0.125 W exactly
    {0.0626, 0.2, 0.25},           // 0.1252 W
    {0.2 / 1.5, 0.2, 0.5},         // 0.2 W exactly, however 0.2 / 1.5 x 1.5 rounds
    {0.134, 0.25, 0.5},            // 0.201 W
    {0.2, 0.3, 0.5},               // 0.2 x 1.5 is one step of a double above 0.3: still 0.3 W
    {0.2001, 0.35, 0.5},           // 0.30015 W
    {0.4005, 1, 1},                // 0.6 W: above 0.5 W
    {0.61, 1, 2},                  // 0.915 W
    {0.914, 1.5, 2},               // 1.371 W
    {1.0, 1.5, 2},                 // 1.5 W exactly
    {1.01, 2, 3},                  // 1.515 W
    {2.0, 3, 5},                   // 3 W exactly
    {3.34, 10, 10},                // 5.01 W
    {5, 10, 10},                   // 10 W exactly for R1
    {10 / 1.5, 10, std::nullopt},  // the largest class exactly
    {5.01, 10, std::nullopt},
    {6.67, std::nullopt, std::nullopt},  // 10.005 W
};

TEST(PowerRatings, SmallestWithTheMarginOnAndBesideEachEdge) {
    for (const RatingCase& row : kRatingCases) {
        EXPECT_EQ(zenerPowerClass(row.power), row.zenerClass) << row.power << " W";
        EXPECT_EQ(resistorPowerRating(row.power), row.resistor) << row.power << " W";
    }
}

// Every class and rating holds exactly its own share, and the next step of a
// double above its edge (a part in 10^16) still counts as it.
TEST(PowerRatings, EachEdgeGetsItsOwnClass) {
    for (const double watts : {0.2, 0.25, 0.3, 0.35, 0.4, 0.5, 1.0, 1.3, 1.5, 2.0, 3.0, 5.0, 10.0}) {
        const double edge = watts / kZenerPowerMargin;
        EXPECT_EQ(zenerPowerClass(edge), watts) << edge << " W";
        EXPECT_EQ(zenerPowerClass(std::nextafter(edge, 100.0)), watts) << edge << " W";
        EXPECT_NE(zenerPowerClass(edge * (1 + 1e-6)), watts) << edge << " W";
    }
    for (const double watts : {0.125, 0.25, 0.5, 1.0, 2.0, 3.0, 5.0, 10.0}) {
        const double edge = watts / kResistorPowerMargin;
        EXPECT_EQ(resistorPowerRating(edge), watts) << edge << " W";
        EXPECT_NE(resistorPowerRating(edge * (1 + 1e-6)), watts) << edge << " W";
    }
}

TEST(ResistorVoltage, LimitOfEachRating) {
    const struct {
        double rating;
        std::optional<double> limit;
    } rows[] = {
        {0.125, 150}, {0.25, 200}, {0.5, 350},          {1, 350},          {2, 350},           {3, 500},
        {5, 500},     {10, 750},   {0.3, std::nullopt}, {0, std::nullopt}, {20, std::nullopt},
    };
    for (const auto& row : rows) EXPECT_EQ(resistorVoltageLimit(row.rating), row.limit) << row.rating << " W";
}

TEST(ResistorVoltage, PartsInSeriesToShareIt) {
    const struct {
        double voltage;
        double limit;
        int parts;
    } rows[] = {
        {800, 350, 3},  // 2.29 parts
        {700, 350, 2},  // exactly two
        {700.001, 350, 3},
        {12, 200, 1},
        {0, 350, 1},
        {-5, 350, 1},
        {std::numeric_limits<double>::quiet_NaN(), 350, 1},
        {1e300, 1e-300, std::numeric_limits<int>::max()},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(resistorsInSeriesFor(row.voltage, row.limit), row.parts)
            << row.voltage << " V, " << row.limit << " V";
    }
}

}  // namespace
