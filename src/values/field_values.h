// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Field values: how every calculator reads numbers out of field text and writes
// them back. Standard C++ only; independent of the process locale (the decimal
// point is always the full stop).

#include <cstddef>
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
// Other blanks (no-break, thin, ...) and the invisible marks a paste brings
// along (zero-width spaces, bidi marks and overrides, the byte-order mark)
// are blanks too: skipped before the number, ending it after its first digit.
//   "\u00a06.7" -> 6.7   "\u200f\u202e12" -> 12   "1\u00a0000" -> 1
double readNumber(std::string_view text);

// How a field's text reads, to tell the user when it is not wholly the number
// it reads as.
struct TextReading {
    double value = 0.0;   // readNumber(text)
    std::size_t end = 0;  // bytes of the text up to the number's end, leading blanks included; 0 for no number
    std::size_t rest = 0; // byte offset of the first character left unread; the text's size when whole
    bool whole = true;    // nothing is left unread but blanks, invisible marks and the field's unit
};

// Reads the text as readNumber does and tells what of it was read. The unit
// the page prints beside the field may follow the number, in either width and
// case ("8 sq", "８ｓｑ", "6kva" for "KVA"), and leaves the text whole; so
// does a text of blanks alone.
//   "5,200" -> 5, rest at ","    "20m" (unit "sq") -> 20, rest at "m"    "abc" -> 0, rest at "a"
//   "", "  ", "６．５", " 4.5 ", "8 sq" (unit "sq") -> whole
TextReading readText(std::string_view text, std::string_view unit = {});

// The line that tells the user how a text not wholly read was read; empty for
// a text read whole. Names the first character left unread, or says that the
// text does not start with a number:
//   "5,200" -> "5,200 → 5 として計算しました（, 以降は読みません）"
//   "abc"   -> "abc → 0 として計算しました（数として読めません）"
// The text shows without its invisible marks and outer blanks, a long one by
// its first 20 characters and "…".
std::string readingRemark(std::string_view text, std::string_view unit = {});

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
