// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/rounding.h"

#include "values/field_values.h"

#include <algorithm>

namespace ohm {
namespace {

using S = RoundSide;

constexpr RoundingRule kRules[] = {
    {Rounding::Area, "面積 A (m²)", 2, S::Nearest, "no limit is taken from it"},
    {Rounding::RoomIndex, "部屋指数 K", 2, S::Nearest,
     "read against a maker's table of utilization factors, which a checker reads at the nearest hundredth"},
    {Rounding::Illuminance, "平均照度 E (lx)", 0, S::Nearest, "no limit is taken from it on the sheet"},
    {Rounding::Lamps, "所要LAMP数 (本)", 2, S::Nearest,
     "the whole lamps under it round the exact value up; a figure just above a whole number keeps more "
     "decimals rather than read as that number"},
    {Rounding::Volts, "電圧降下 e (V)", 2, S::Nearest,
     "judged on the exact value; more decimals where the figure would read the other way against the allowed "
     "drop, or where the percentage under it needs them"},
    {Rounding::Percent, "電圧降下率 (%)", 2, S::Nearest,
     "more decimals where the figure would read the other way against the guideline"},
    {Rounding::LongestRun, "最長こう長 L (m)", 1, S::Down,
     "a limit the reader applies: never written above its value, so a run up to it stays within the drop"},
    {Rounding::WireSize, "所要の線ｻｲｽﾞ A (sq)", 2, S::Nearest,
     "the next standard size is chosen from the exact value; more decimals where the figure would take another"},
    {Rounding::Kva, "容量・総容量 (KVA)", 1, S::Nearest,
     "the transformer is chosen from the exact total; more decimals where the figure would take another"},
    {Rounding::Amperes, "電流 I (A)", 1, S::Nearest,
     "the switch is chosen from the exact current; more decimals where the figure would take another step"},
};

} // namespace

int figureDecimals(std::string_view text)
{
    if (text.starts_with('-'))
        text.remove_prefix(1);
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    const auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || !digits(whole) || !digits(fraction) || (dot != std::string_view::npos && fraction.empty()))
        return -1;
    return static_cast<int>(fraction.size());
}

std::string figureAt(std::string_view shown, Rounding kind, int decimals)
{
    const RoundingRule* rule = roundingRule(kind);
    return rule ? roundShown(shown, decimals, rule->side) : std::string(shown);
}

std::span<const RoundingRule> roundingRules()
{
    return kRules;
}

const RoundingRule* roundingRule(Rounding kind)
{
    const auto* rule = std::find_if(std::begin(kRules), std::end(kRules),
                                    [kind](const auto& r) { return r.kind == kind; });
    return rule == std::end(kRules) ? nullptr : rule;
}

std::string figureText(std::string_view shown, Rounding kind, Figures figures, int extraDecimals)
{
    const RoundingRule* rule = figures == Figures::Rounded ? roundingRule(kind) : nullptr;
    return rule ? roundShown(shown, rule->decimals + extraDecimals, rule->side) : std::string(shown);
}

std::string figureText(double value, Rounding kind, Figures figures, int extraDecimals)
{
    return figureText(formatNumber(value), kind, figures, extraDecimals);
}

std::string guardedFigure(double value, Rounding kind, const std::function<bool(std::string_view written)>& holds)
{
    for (int extra = 0; extra <= kMaxExtraDecimals; ++extra) {
        std::string written = figureText(value, kind, Figures::Rounded, extra);
        if (holds(written))
            return written;
    }
    return formatNumber(value);
}

bool sameFigure(std::string_view a, std::string_view b)
{
    // Trailing zeros of a fraction say nothing of the number; a bare sign of zero neither.
    const auto bare = [](std::string_view s) {
        std::string text(s);
        if (figureDecimals(text) > 0) {
            while (text.back() == '0')
                text.pop_back();
            if (text.back() == '.')
                text.pop_back();
        }
        if (text == "-0")
            text = "0";
        return text;
    };
    return bare(a) == bare(b);
}

bool workedFigureFits(std::string_view exact, Rounding kind)
{
    const RoundingRule* rule = roundingRule(kind);
    const int decimals = figureDecimals(exact);
    return rule && decimals >= 0 && decimals <= rule->decimals + 3;
}

} // namespace ohm
