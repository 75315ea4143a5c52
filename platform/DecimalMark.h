#pragma once
// The decimal separator that number texts use in both directions: entries
// are read with it and results are written with it. Whoever runs a
// calculation owns the mark and hands it down (the window's application
// object, the command line's --decimal-mark); nothing in calc/ keeps one.

// The one-character decimal separator of the user's regional settings: the
// user's decimal symbol when it is a single byte, '.' otherwise. On Linux
// these are the locale variables (LC_ALL, then LC_NUMERIC, then LANG), read
// without touching the process's C locale; on Windows the user's decimal
// symbol (GetLocaleInfoEx, LOCALE_SDECIMAL), turned into the ANSI code page
// and asked afresh on each call; in the browser the page's language
// (navigator.language) as Intl.NumberFormat writes numbers in it, and under
// node the locale variables as on Linux, each name asked of Intl ("de_DE.UTF-8"
// as "de-DE"). A setting that cannot be read, or whose separator is not
// exactly one byte, gives '.'.
//   de_DE / "Deutsch (Deutschland)" -> ',';  C / "English (United States)" -> '.'
//   a decimal symbol of "ab" -> '.'
char loadDecimalMark();
