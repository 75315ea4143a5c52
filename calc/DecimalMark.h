#pragma once
// The decimal separator that number texts use in both directions: entries
// are read with it and results are written with it.

// The one-character decimal separator of every number text: the user's
// decimal symbol when it is a single byte, "." otherwise.
extern char decimalMark;

// Sets decimalMark from the user's regional settings. On Linux these are the
// locale variables (LC_ALL, then LC_NUMERIC, then LANG), read without touching
// the process's C locale. A locale that cannot be read, or whose separator is
// not exactly one byte, gives '.'.
void loadDecimalMark();
