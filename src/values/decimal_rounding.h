// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rounding a figure as it is shown to a fixed number of decimals, digit by
// digit on its text, so that a value the page shows as 4.45 rounds as 4.45 and
// not as the double just above it.

#include <string>
#include <string_view>

namespace ohm {

// Toward which side a dropped remainder goes.
enum class RoundSide {
    Nearest, // half away from zero
    Up,      // toward plus infinity: the figure printed is never below the value
    Down,    // toward minus infinity: the figure printed is never above the value
};

// `shown` is a text formatNumber wrote; the result has exactly `decimals`
// decimals (none for 0) and no minus sign on a zero.
//   ("89.8876404494382", 1, Down) -> "89.8"   ("5.236", 2, Up) -> "5.24"
//   ("5.23", 2, Up) -> "5.23"                 ("4.5", 2, Nearest) -> "4.50"
//   ("-0.001", 2, Up) -> "0.00"               ("2E-16", 2, Up) -> "0.01"
// A text that is not a plain or exponent decimal ("---") and a magnitude of
// 1E+15 or more (no decimals to round) come back as they are.
std::string roundShown(std::string_view shown, int decimals, RoundSide side);

} // namespace ohm
