// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Field values: how every calculator reads numbers out of field text and writes
// them back. Standard C++ only; independent of the process locale (the decimal
// point is always the full stop).

#include <string>
#include <string_view>

namespace ohm {

// The value of the number at the start of a field's text (UTF-8).
//   "6.5" -> 6.5    "  4.5" -> 4.5   "08" -> 8      "12abc" -> 12
//   ".5"  -> 0.5    "5."    -> 5     "1 2" -> 1     "1,000" -> 1
//   "2e-3" -> 0.002 "1.5E+20" -> 1.5e20   "1e999" -> +inf   "-1e999" -> -inf
//   "", "abc", "-", "." -> 0   (text that is not a number reads as 0, never an error)
// Full-width digits, full stop, plus and minus (and U+2212), full-width E and
// the ideographic space read as their ASCII forms: "６．５" -> 6.5, "－３" -> -3.
double readNumber(std::string_view text);

// The text shown for a value: rounded to 15 significant digits, no trailing
// zeros, no grouping, a leading minus for negatives.
//   125 -> "125"   5.5 -> "5.5"   -0.0 -> "0"   1.0/3 -> "0.333333333333333"
// Magnitudes from 1e-15 up to below 1e15 are written in plain decimal; others in
// exponent notation with at least two exponent digits:
//   1.5e20 -> "1.5E+20"   2e-16 -> "2E-16"
// A value that is not a finite number (a zero divisor, an overflow) -> "---".
std::string formatNumber(double value);

// True when the value, as shown, is the key text: 8.0 matches "8", 8.5 matches
// no whole-number key, 0 matches "0". A value that is not finite matches nothing.
bool matchesKey(double value, std::string_view key);

// The value as the page shows it: rounded to 15 significant digits. A computed
// figure is compared with a table's limits as shown, so that a total the page
// shows as 100 takes the 100 row even when the double holds 100.00000000000001.
// Values that are not finite are returned as they are.
double shownValue(double value);

// What formatNumber writes for a result that is not a finite number.
inline constexpr std::string_view kUndefinedText = "---";

} // namespace ohm
