#pragma once
// Numbers as the sheet, the plot, the netlist and the JSON answer write them:
// the texts of std::to_chars in the C locale, with `mark` written where the
// decimal point goes ('.' unless asked), the same bytes from the Linux,
// Windows and web programs. The JSON answer's numbers are shortestText's.
//
// The digits are fmt's (header-only), the layout is this file's:
// - the shortest form takes a double's digits from fmt's Dragonbox
//   (fmt::detail::dragonbox::to_decimal) and a single's from fmt's exact
//   generator in its shortest mode, because fmt's own "{}" chooses between
//   the plain and the exponent form by the exponent alone (2^60 ->
//   "1.152921504606847e+18", 0.0001 -> "0.0001"), where std::to_chars takes
//   the shorter form and writes a whole number's exact digits;
// - the fixed, scientific and general forms take the correctly rounded
//   digits of fmt's "{:.Nf}", "{:.Ne}" and "{:.Ng}" (ties to even, as printf
//   in the default rounding mode) from fmt's exact generator
//   (fmt::detail::format_dragon) and write printf's layouts around them.
//   fmt's formatting engine itself (fmt::format_to) would bring every
//   argument type, long double in software and snprintf into the page's
//   panel: its .wasm grew from 88.7 to 155 KB gzipped with it.
// Infinities and NaNs give "inf", "-inf", "nan", "-nan"; a negative number,
// -0 included, gets '-' in every form.

#include <optional>
#include <string>
#include <string_view>

// The fewest significant digits that read back to the same number, and of
// those the ones nearest to it; written plainly or with an exponent,
// whichever is shorter (plainly on a tie). A whole number too wide for the
// digits is written with its exact digits.
//   0.1 -> "0.1";  1e22 -> "1e+22";  123456.0 -> "123456";  0.001 -> "0.001";  0.0001 -> "1e-04";
//   1e-05 -> "1e-05";  2^60 -> "1152921504606846976";  -0.0 -> "-0";  (2.5, ',') -> "2,5"
std::string shortestText(double value, char mark = '.');
// The same for a single: the fewest digits that name it among singles.
//   0.1f -> "0.1";  16777216.0f -> "16777216";  3.4028235e38f -> "3.4028235e+38"
std::string shortestText(float value, char mark = '.');
// shortestText(value, mark) appended to `out`, without a string of its own.
void appendShortestText(std::string& out, double value, char mark = '.');

// `decimals` (0 or more) digits after the mark, rounded to nearest, ties
// to even.  2.675 (really 2.67499999...) , 2 -> "2.67";  0.125, 2 -> "0.12";
//   -0.001, 2 -> "-0.00";  1e20, 0 -> "100000000000000000000";  (0.5, 1, ',') -> "0,5"
std::string fixedText(double value, int decimals, char mark = '.');
// fixedText(value, decimals, mark) appended to `out`.
void appendFixedText(std::string& out, double value, int decimals, char mark = '.');

// One digit, the mark and `precision` (0 or more) more digits, then the
// exponent with its sign and at least two digits.
//   1234.5, 3 -> "1.234e+03" (1234.5 is exact: the tie goes to the even 4);
//   0.0, 2 -> "0.00e+00";  1e-300, 0 -> "1e-300"
std::string scientificText(double value, int precision, char mark = '.');

// printf's %g: `precision` significant digits (0 counts as 1); plainly when
// the exponent X of the rounded number has precision > X >= -4, otherwise
// with an exponent; trailing zeros of the fraction and a bare mark dropped.
//   0.0001, 6 -> "0.0001";  123456789.0, 6 -> "1.23457e+08";  100.0, 6 -> "100";
//   0.5, 9 -> "0.5"
std::string generalText(double value, int precision, char mark = '.');

// The reverse, as std::from_chars reads the whole text in its general form
// (fast_float): an optional '-', digits with at most one point among them
// (at least one digit), and an optional exponent 'e' or 'E' with an optional
// sign and digits; correctly rounded. No spaces, no '+' in front, no
// hexadecimal, no "inf" or "nan". A number beyond the largest double, or
// one that rounds to zero though it is not zero, is refused as well.
//   "12.5e1" -> 125;  "-.5" -> -0.5;  "5." -> 5;  "+1", " 1", "1e", "0x1", "1e999", "1e-999" -> nothing
std::optional<double> readDoubleText(std::string_view text);
