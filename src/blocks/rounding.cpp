// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/rounding.h"

#include "values/field_values.h"

#include <algorithm>

namespace ohm {
namespace {

using S = RoundSide;

constexpr RoundingRule kRules[] = {
    {Rounding::Area, "面積 A (m²)", 2, S::Nearest, "no limit is taken from it"},
    {Rounding::RoomIndex, "部屋指数 K", 2, S::Down,
     "a smaller room index reads a smaller utilization factor U off a maker's table: more lamps"},
    {Rounding::Illuminance, "平均照度 E (lx)", 0, S::Down, "an illuminance a layout gives is not overstated"},
    {Rounding::Lamps, "所要LAMP数 (本)", 2, S::Up,
     "a requirement is not understated; the whole-lamp line under it rounds up as well"},
    {Rounding::Volts, "電圧降下 e (V)", 2, S::Up, "a drop is not understated against its allowed value"},
    {Rounding::Percent, "電圧降下率 (%)", 2, S::Up, "the same, against the guideline"},
    {Rounding::LongestRun, "最長こう長 L (m)", 1, S::Down, "a limit: a run up to the figure stays within the drop"},
    {Rounding::WireSize, "所要の線ｻｲｽﾞ A (sq)", 2, S::Up,
     "a requirement; the next standard size under it is chosen from the exact value"},
    {Rounding::Kva, "容量・総容量 (KVA)", 1, S::Up, "a load is not understated"},
    {Rounding::Amperes, "電流 I (A)", 1, S::Up, "a load current is not understated"},
};

} // namespace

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

std::string figureText(std::string_view shown, Rounding kind, Figures figures)
{
    const RoundingRule* rule = figures == Figures::Rounded ? roundingRule(kind) : nullptr;
    return rule ? roundShown(shown, rule->decimals, rule->side) : std::string(shown);
}

std::string figureText(double value, Rounding kind, Figures figures)
{
    return figureText(formatNumber(value), kind, figures);
}

} // namespace ohm
