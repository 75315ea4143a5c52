#pragma once
// The window's texts that more than one front end shows: the messages of the
// two outcomes that are not a design, and the captions of the four results.

inline constexpr const char* kMessageCheckInput = "Please, check the input data!";
inline constexpr const char* kMessageChangeDiode = "Please, change selected diode Zener";
inline constexpr const char* kMessageChangeDiodeMore = "more powerful or reduce the current through it!  ";

// In the order of the result labels L1 .. L4.
inline constexpr const char* kResultCaptions[4] = {
    "Factor to stabilizations, Kstab., units",
    "Input voltage Uinput, V",
    "Resistance R1, Om",
    "Power, standing out in R1, W",
};

// The captions of the entries E1 .. E8.
inline constexpr const char* kEntryCaptions[8] = {
    "Stabilized voltage Uctab = Un, V",
    "Maximum current of the load (passport), mA",
    "Minimum current of the load (passport), mA",
    "lower",
    "upper",
    "Maximum current to stabilizations through VD1, mA",
    "Minimum current to stabilizations through VD1, mA",
    "The dynamic resistance of the diode Zener VD1, Rd, Om",
};
