// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the 計算書 writes each result: as a checker redoing the line by hand
// writes it. A figure is rounded once, to nearest with halves up (四捨五入,
// JIS Z 8401 rule B), at its quantity's decimals, and written with ≒ where the
// rounding changed it; the next line substitutes the figure as written. Safety
// is taken where a selection is made (the next size, the next breaker, whole
// lamps), from the exact value, never by rounding a figure up. Two guards:
//   - a figure compared with a limit beside it is never written on the far
//     side of that limit: it takes more decimals instead (guardedFigure);
//   - a limit the reader applies (the longest run 89.8876… m) is never written
//     above its exact value: it is rounded down (89.8 m, never 89.9).
// The field and its tooltip keep the exact value; the report can be switched
// to the exact values as well.
//
// The block chooses the rounding of each row (SheetResult::rounding); this
// table is the one place that says what it means.

#include "values/decimal_rounding.h"

#include <functional>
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
    std::string_view why; // why that rounding, and what guards the figure
};

// The line that ends a report's pages with rounded figures: how they were written.
inline constexpr std::string_view kRoundingRuleLine =
    "数値は JIS Z 8401 規則B（四捨五入）で丸めて ≒ を付けた（最長こう長は切り捨て）。判定と選定は丸める前の値による。";

// Every rule but Exact, in the README's order.
std::span<const RoundingRule> roundingRules();
const RoundingRule* roundingRule(Rounding kind);

// A figure as formatNumber showed it, written by its rule with `extraDecimals`
// more decimals than the rule's; with Figures::Exact or Rounding::Exact, as shown.
//   ("89.8876404494382", LongestRun) -> "89.8"   ("0.984848484848485", RoomIndex) -> "0.98"
//   ("4.86315789473684", Volts) -> "4.86"        ("4.86315789473684", Volts, 1) -> "4.863"
std::string figureText(std::string_view shown, Rounding kind, Figures figures = Figures::Rounded,
                       int extraDecimals = 0);
// The same for a value, through formatNumber.
std::string figureText(double value, Rounding kind, Figures figures = Figures::Rounded, int extraDecimals = 0);

// The most decimals a figure takes beyond its rule's, to stay on its side of
// a limit or to carry a line's last digit; past them it is written whole.
inline constexpr int kMaxExtraDecimals = 6;

// The value written by its rule at the fewest decimals (the rule's, then one
// more at a time) at which `holds` accepts the written text; the exact text
// (formatNumber) when none does. A drop of 3.991 V against an allowed 3.995 V:
// "3.99" is within as the value is, so it is written "3.99"; 3.996 V is
// written "3.996", not "4.00", which would read as beyond it.
std::string guardedFigure(double value, Rounding kind, const std::function<bool(std::string_view written)>& holds);

// The decimals of a plain decimal text ("30.72" -> 2, "42" -> 0); -1 for
// any other text ("---", "2E-16").
int figureDecimals(std::string_view text);

// The same figure to `decimals` decimals, rounded by the rule of `kind`:
// ("4.86315789473684", Volts, 3) -> "4.863".
std::string figureAt(std::string_view shown, Rounding kind, int decimals);

// Whether two figure texts are the same number: "0.0" and "0", "4.50" and "4.5".
bool sameFigure(std::string_view a, std::string_view b);

// Whether the exact result of a line is short enough to be written before
// its rounded figure, "= 30.72 ≒ 30.7": a plain decimal of no more than three
// decimals beyond the rule's (not "4.86315789473684").
bool workedFigureFits(std::string_view exact, Rounding kind);

} // namespace ohm
