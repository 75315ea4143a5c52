/*
 * Turns the enumerators of a verdict into fixed text through three independent, stateless switches
 * that return string literals, so a caller never frees the result and may keep the pointer for the
 * whole run.
 */
#include "analysis/Verdict.h"

const char* cornerName(Corner corner) {
    switch (corner) {
    case Corner::LowInputLargestLoad: return "lowInputLargestLoad";
    case Corner::LowInputSmallestLoad: return "lowInputSmallestLoad";
    case Corner::HighInputLargestLoad: return "highInputLargestLoad";
    case Corner::HighInputSmallestLoad: return "highInputSmallestLoad";
    case Corner::OpenLoad: return "openLoad";
    case Corner::ShortedOutput: return "shortedOutput";
    }
    // Reached only by a value outside the enumerators, such as 6 cast to Corner when ShortedOutput
    // is 5; the result is then the same text as for LowInputLargestLoad, never null.
    return "lowInputLargestLoad";
}

// Each phrase starts in lower case and has no full stop, so it can stand inside a longer sentence.
const char* cornerWords(Corner corner) {
    switch (corner) {
    case Corner::LowInputLargestLoad: return "the lowest input and the largest load";
    case Corner::LowInputSmallestLoad: return "the lowest input and the smallest load";
    case Corner::HighInputLargestLoad: return "the highest input and the largest load";
    case Corner::HighInputSmallestLoad: return "the highest input and the smallest load";
    case Corner::OpenLoad: return "the load unplugged at the highest input";
    case Corner::ShortedOutput: return "the output shorted at the highest input";
    }
    return "the lowest input and the largest load";
}

// The switch has no default, which lets a compiler that checks enum switches point out a Failure
// added without a name here.
const char* failureName(Failure failure) {
    switch (failure) {
    case Failure::ThermalRunaway: return "thermalRunaway";
    case Failure::DiodeBelowMinimum: return "diodeBelowMinimum";
    case Failure::DiodeAboveMaximum: return "diodeAboveMaximum";
    case Failure::OutputBelowLimits: return "outputBelowLimits";
    case Failure::OutputAboveLimits: return "outputAboveLimits";
    case Failure::ZenerPowerAboveRating: return "zenerPowerAboveRating";
    case Failure::ZenerPowerNoClass: return "zenerPowerNoClass";
    case Failure::R1PowerNoRating: return "r1PowerNoRating";
    case Failure::R1VoltageAboveLimit: return "r1VoltageAboveLimit";
    case Failure::ShortedR1PowerAboveRating: return "shortedR1PowerAboveRating";
    }
    return "diodeBelowMinimum";
}
