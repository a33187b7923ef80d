// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the 計算書 writes each result: rounded as a designer writes it, by a
// rule per quantity, toward the side on which the figure is safe to use. A
// limit rounds down (the longest run 89.8876… m is written 89.8 m, never
// 89.9), a requirement or a load rounds up (a required size, a number of
// lamps, a drop). The field and its tooltip keep the exact value; the report
// can be switched to the exact values as well.
//
// The block chooses the rounding of each row (SheetResult::rounding); this
// table is the one place that says what it means.

#include "values/decimal_rounding.h"

#include <span>
#include <string>
#include <string_view>

namespace ohm {

enum class Rounding {
    Exact, // inputs, table entries, and figures no rule rounds
    Area,
    RoomIndex,
    Illuminance,
    Lamps,
    Volts,
    Percent,
    LongestRun,
    WireSize,
    Kva,
    Amperes,
};

// Which figures a sheet prints: rounded by their rule, or as the fields show them.
enum class Figures { Rounded, Exact };

struct RoundingRule {
    Rounding kind;
    std::string_view quantity; // as the README's table names it
    int decimals;
    RoundSide side;
    std::string_view why; // why that side is the safe one
};

// Every rule but Exact, in the README's order.
std::span<const RoundingRule> roundingRules();
const RoundingRule* roundingRule(Rounding kind);

// A figure as formatNumber showed it, written by its rule; with Figures::Exact
// or Rounding::Exact, as shown.
//   ("89.8876404494382", LongestRun) -> "89.8"   ("0.984848484848485", RoomIndex) -> "0.98"
std::string figureText(std::string_view shown, Rounding kind, Figures figures = Figures::Rounded);
// The same for a value, through formatNumber.
std::string figureText(double value, Rounding kind, Figures figures = Figures::Rounded);

} // namespace ohm
