#pragma once
// The decimal separator that number texts use in both directions: entries
// are read with it and results are written with it.

// The one-character decimal separator of every number text: the user's
// decimal symbol when it is a single byte, "." otherwise.
extern char decimalMark;

// Sets decimalMark from the user's regional settings. On Linux these are the
// locale variables (LC_ALL, then LC_NUMERIC, then LANG), read without touching
// the process's C locale; on Windows the user's decimal symbol
// (GetLocaleInfoEx, LOCALE_SDECIMAL), turned into the ANSI code page. A
// setting that cannot be read, or whose separator is not exactly one byte,
// gives '.'.
//   de_DE / "Deutsch (Deutschland)" -> ',';  C / "English (United States)" -> '.'
//   a decimal symbol of "ab" -> '.'
void loadDecimalMark();
