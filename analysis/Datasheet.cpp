/*
 * Turns a diode's datasheet values into the figures the regulator model works with. fromPart fills
 * a DatasheetDiode from a catalogue row, withOverrides lays the engineer's values over it, and
 * diodeFigures derives voltage, impedances, currents and rating from the result. Nothing is kept
 * between calls, and a value travels with its source. diodeFigures returns early with problem set
 * when it cannot go on, so a caller has to test problem before using the numbers.
 */
#include "analysis/Datasheet.h"

#include "analysis/SupplyFirst.h"
#include "analysis/Thermal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

constexpr const char* kCatalogue = "catalogue";

// An empty field keeps an empty source too, so the catalogue is not credited with a figure it
// lacks.
DatasheetValue fromRow(std::optional<double> value) {
    if (!value) return {};
    return {value, kCatalogue};
}

void replaceWhenGiven(DatasheetValue& base, const DatasheetValue& given) {
    // Tests whether a value is present, not whether it is nonzero: a given 0 replaces the row's
    // figure.
    if (given.value) base = given;
}

// A number as a problem writes it: four significant digits, a point.
std::string shortNumber(double value) {
    char text[32];
    // Trailing zeros are dropped and large numbers turn to exponents: 60 gives "60", 12345.6 gives
    // "1.235e+04".
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

}  // namespace

DatasheetDiode fromPart(const ZenerPart& part) {
    DatasheetDiode diode;
    diode.part = std::string(part.part);
    diode.vzMin = fromRow(part.vzMin);
    diode.vzNominal = fromRow(part.vzNominal);
    diode.vzMax = fromRow(part.vzMax);
    diode.izt = fromRow(part.izt);
    diode.zzt = fromRow(part.zztMax);
    diode.izk = fromRow(part.izk);
    diode.zzk = fromRow(part.zzkMax);
    diode.izm = fromRow(part.izm);
    diode.ptot = fromRow(part.ptot);
    diode.derating = fromRow(part.derating);
    diode.rthJa = fromRow(part.rthJa);
    // Where thermalData yields nothing, ptotAt stays empty and diodeFigures falls back to 25 C.
    if (const std::optional<ThermalData> thermal = thermalData(part))
        diode.ptotAt = fromRow(thermal->ratingTemperature);
    // A single bound is widened to a pair here because diodeFigures uses the coefficient only when
    // both ends are present: a lone -2.04 becomes tcMin -2.04 and tcMax 0.
    if (const std::optional<CoefficientRange> tc = temperatureCoefficient(part)) {
        diode.tcMin = fromRow(tc->low);
        diode.tcMax = fromRow(tc->high);
    }
    return diode;
}

DatasheetDiode withOverrides(DatasheetDiode base, const DatasheetDiode& given) {
    // Mixing old and new voltages would invent a tolerance: a nominal of 12 V beside the 1N4733A's
    // lower limit of 4.845 V would read as a deviation of about 60 %.
    if (given.vzMin.value || given.vzNominal.value || given.vzMax.value) {
        base.vzMin = given.vzMin;
        base.vzNominal = given.vzNominal;
        base.vzMax = given.vzMax;
    }
    // Whoever overrides the coefficient has to give both ends, since the row's other end is
    // dropped with the pair.
    if (given.tcMin.value || given.tcMax.value) {
        base.tcMin = given.tcMin;
        base.tcMax = given.tcMax;
    }
    // These fields are replaced independently of one another. A new field of DatasheetDiode has to
    // be added here, or to a group above, or its override is ignored.
    for (auto member :
         {&DatasheetDiode::izt, &DatasheetDiode::zzt, &DatasheetDiode::izk, &DatasheetDiode::zzk, &DatasheetDiode::izm,
          &DatasheetDiode::ptot, &DatasheetDiode::ptotAt, &DatasheetDiode::derating, &DatasheetDiode::rthJa}) {
        replaceWhenGiven(base.*member, given.*member);
    }
    return base;
}

// One percent of vz volts is vz x 10 millivolts, hence the factor; the sign carries through.
double coefficientFromPercent(double percentPerKelvin, double vz) { return percentPerKelvin * vz * 10; }

// The 0 stands in for a missing ZzT; diodeFigures calls this only after it has made sure that ZzT
// is there.
double modelRd(const DatasheetDiode& diode) { return diode.zzt.value.value_or(0); }

std::optional<KneeSlope> modelRdBelow(const DatasheetDiode& diode) {
    if (!diode.zzt.value || !diode.izt.value || !diode.izk.value || !diode.zzk.value) return std::nullopt;
    const double zzt = *diode.zzt.value;
    const double izt = *diode.izt.value;
    const double izk = *diode.izk.value;
    const double zzk = *diode.zzk.value;
    // Keeps both logarithms finite, logRatio below 0 and the divisor izt - izk above 0. Written as
    // a negated condition so that a NaN is turned away as well.
    if (!(izk > 0 && izk < izt && zzt > 0 && zzk > 0)) return std::nullopt;
    const double logRatio = std::log(izk / izt);  // below 0
    // The minus sign turns ln(IzK / IzT) into ln(IzT / IzK). For 95 ohm at 5 mA and 600 ohm at 1
    // mA: 1.843 / 1.609 = 1.145.
    const double p = std::log(zzk / zzt) / -logRatio;
    // An impedance that does not fall with current: ZzT bounds it below IzT too.
    if (!(p > 0)) return KneeSlope{p, zzt};
    // integral over IzK .. IzT of (i / IzT)^-p, over IzT: (1 - k^(1-p)) / (1 - p)
    // with k = IzK / IzT, written with expm1 so that p near 1 keeps its digits.
    const double q = 1 - p;
    // At q = 0 the quotient would be 0 / 0, so its limit ln(IzT / IzK) is used. With p = 1.145, q
    // is -0.145 and share about 1.813, and the next line gives 95 x 5 x 1.813 / 4 = 215.3 ohm.
    const double share = q == 0 ? -logRatio : -std::expm1(q * logRatio) / q;
    const double rd = zzt * izt * share / (izt - izk);
    // With p above 0 the mean impedance cannot be below ZzT in exact arithmetic; the max keeps
    // rounding from breaking that when p is tiny.
    return KneeSlope{p, std::max(rd, zzt)};
}

// Runs the longer form with ambientHigh at both ends, so the checks and the derating are shared,
// then drops the temperature and sets Vz max back to its unheated value.
DiodeFigures diodeFigures(const DatasheetDiode& diode, double ambientHigh) {
    DiodeFigures figures = diodeFigures(diode, ambientHigh, ambientHigh, false);
    figures.temperature.reset();
    figures.heatedVzMax = figures.vzMax;
    if (figures.problem.empty() && figures.ratedPower) {
        // The longer form's current may rest on the hottest junction's voltage, so it is worked
        // out again without a temperature: 1 W at 5.355 V gives 1000 / (1.5 x 5.355) = 124.5 mA.
        figures.currentFromPower = zenerCurrentFromPower(*figures.ratedPower, figures.output, figures.zenerTolerance);
        if (!diode.izm.value || *diode.izm.value > *figures.currentFromPower) {
            figures.currentMax = *figures.currentFromPower;
            figures.maximumSetBy = MaximumLimit::PowerRating;
        }
    }
    return figures;
}

DiodeFigures diodeFigures(const DatasheetDiode& diode, double ambientLow, double ambientHigh, bool ambientGiven) {
    DiodeFigures figures;
    figures.ambientHigh = ambientHigh;
    figures.ambientLow = ambientLow;

    // Rule 7: the temperature, when the datasheet gives TC or a thermal figure.
    {
        // Has to be settled before step 5, which passes it on to find the rating's current and the
        // heated Vz max.
        DiodeTemperature temperature;
        temperature.ambientLow = ambientLow;
        temperature.ambientHigh = ambientHigh;
        temperature.ambientGiven = ambientGiven;
        if (diode.tcMin.value && diode.tcMax.value) {
            temperature.coefficient = CoefficientRange{*diode.tcMin.value, *diode.tcMax.value};
            temperature.coefficientSource = diode.tcMin.source;
        }
        ThermalData thermal;
        thermal.rthJa = diode.rthJa.value;
        thermal.derating = diode.derating.value;
        // The source printed follows the figure chosen. For the 1N4733A 6.67 mW/K converts to
        // 149.9 K/W, below the given 170 K/W, so rthJa's source is named.
        if (const std::optional<ThermalFigure> rth = thermalResistance(thermal)) {
            temperature.thermalResistance = rth->value;
            temperature.thermalResistanceConverted = rth->source == ThermalSource::Converted;
            temperature.thermalResistanceSource =
                temperature.thermalResistanceConverted ? diode.derating.source : diode.rthJa.source;
        }
        // An ambient range alone makes no temperature: without a coefficient or a thermal
        // resistance the field stays empty.
        if (temperature.coefficient || temperature.thermalResistance) figures.temperature = temperature;
    }

    // What a design cannot do without, each with the option that gives it.
    std::vector<std::string> missing;
    // One limit alone cannot place Un, so it takes the nominal or both ends. IzK is not among the
    // needs below, since step 4 has a default for it.
    const bool hasVz = diode.vzNominal.value || (diode.vzMin.value && diode.vzMax.value);
    if (!hasVz) missing.push_back("the Zener voltage Vz (--vz MIN:MAX or NOM)");
    if (!diode.izt.value) missing.push_back("the test current IzT (--izt MA)");
    if (!diode.zzt.value) missing.push_back("the impedance ZzT (--zzt OHM)");
    if (!diode.izm.value && !diode.ptot.value) {
        missing.push_back("the maximum current IzM or the power rating Ptot (--izm MA or --ptot W)");
    }
    const std::string name = diode.part.empty() ? "the diode" : "the diode " + diode.part;
    // The gaps are gathered first so that one message names them all. Past this return the
    // dereferences of IzT and of the voltages are sound, and at least one of IzM and Ptot is
    // present.
    if (!missing.empty()) {
        figures.problem = name + " lacks what a design needs: ";
        for (std::size_t i = 0; i < missing.size(); ++i) {
            if (i != 0) figures.problem += ", ";
            figures.problem += missing[i];
        }
        return figures;
    }

    // Step 1: Un and Uz's tolerance about it.
    figures.output = diode.vzNominal.value ? *diode.vzNominal.value : (*diode.vzMin.value + *diode.vzMax.value) / 2;
    // Starts at 0 and only grows, so a nominal alone gives no tolerance and a single limit is
    // enough to give one, unlike voltageTolerance. Limits of 4.8 and 5.4 V without a nominal give
    // Un 5.1 V, tolerance 0.0588 and Vz max 5.4 V.
    double tolerance = 0;
    if (diode.vzMin.value) tolerance = std::max(tolerance, (figures.output - *diode.vzMin.value) / figures.output);
    if (diode.vzMax.value) tolerance = std::max(tolerance, (*diode.vzMax.value - figures.output) / figures.output);
    figures.zenerTolerance = tolerance;
    figures.vzMax = figures.output * (1 + tolerance);
    // Holds unless step 5 replaces it, so without a Ptot it stays the unheated voltage.
    figures.heatedVzMax = figures.vzMax;

    // Steps 2 to 4: Izref, Rd and Izmin.
    figures.testCurrent = *diode.izt.value;
    figures.rd = modelRd(diode);
    const std::optional<KneeSlope> knee = modelRdBelow(diode);
    // modelRdBelow also gives none when IzK is not below IzT; the slope below IzT is then the same
    // as the one above it.
    figures.rdBelow = knee ? knee->rd : figures.rd;
    figures.kneeImpedanceGiven = knee.has_value();
    figures.minimumDefaulted = !diode.izk.value;
    figures.currentMin = diode.izk.value ? *diode.izk.value : kDefaultMinimumFraction * figures.testCurrent;

    // Step 5: the rating at the highest ambient.
    figures.ratingTemperature = diode.ptotAt.value.value_or(25);
    if (diode.ptot.value) {
        ThermalData thermal;
        thermal.ptot = *diode.ptot.value;
        thermal.ratingTemperature = figures.ratingTemperature;
        thermal.derating = diode.derating.value;
        thermal.rthJa = diode.rthJa.value;
        const std::optional<double> rated = deratedPower(thermal, ambientHigh);
        // Above the rating temperature Ptot cannot be used as it stands, and with no derating
        // there is nothing to reduce it by, so the design stops here.
        if (!rated) {
            figures.problem = name + "'s Ptot holds up to " + shortNumber(figures.ratingTemperature) +
                              " C and it has no derating: give --derating MW_PER_K or --rth-ja K_PER_W for an "
                              "ambient of " +
                              shortNumber(ambientHigh) + " C";
            return figures;
        }
        // A rating of 0 or less would leave no current for the diode. 1 W up to 50 C at 6.67 mW/K
        // runs out near 200 C.
        if (!(*rated > 0)) {
            figures.problem = name + "'s Ptot is derated to 0 W at an ambient of " + shortNumber(ambientHigh) + " C";
            return figures;
        }
        figures.ratedPower = rated;
        figures.currentFromPower = zenerCurrentFromPower(*rated, figures.output, tolerance, figures.temperature);
        // Takes the same rating, tolerance and temperature as the line above; change the two
        // together, or heatedVzMax no longer matches the voltage behind currentFromPower.
        figures.heatedVzMax = heatedZenerVoltageMax(*rated, figures.output, tolerance, figures.temperature);
    }

    // Step 6: Izmax, the smaller limit.
    if (diode.izm.value && (!figures.currentFromPower || *diode.izm.value <= *figures.currentFromPower)) {
        figures.currentMax = *diode.izm.value;
        figures.maximumSetBy = MaximumLimit::MaximumCurrent;
    } else {
        // currentFromPower is set whenever this branch runs: either IzM was compared with it and
        // found larger, or IzM is absent, and then Ptot was required and step 5 has filled it in
        // or returned.
        figures.currentMax = *figures.currentFromPower;
        figures.maximumSetBy = MaximumLimit::PowerRating;
    }
    return figures;
}
