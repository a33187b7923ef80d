// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/decimal_rounding.h"

#include <algorithm>
#include <charconv>

namespace ohm {
namespace {

// Rounds a number already written as decimal text to a given count of places, working on its
// characters so that no binary floating-point error enters. The text is split into whole and
// fraction digits, the dropped digits and the sign decide whether the magnitude grows by one, and
// the pieces are rejoined. Text that can't be split this way comes back unchanged.
bool allDigits(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Adds one in the last place of a string of digits.
void increment(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Every digit was 9 and is now 0, so the carry lengthens the string: "999" becomes "1000".
    digits.insert(digits.begin(), '1');
}

} // namespace

std::string roundShown(std::string_view shown, int decimals, RoundSide side)
{
    std::string_view s = shown;
    const bool negative = s.starts_with('-');
    if (negative)
        s.remove_prefix(1);
    std::string whole, fraction;
    if (const std::size_t e = s.find('E'); e != std::string_view::npos) {
        std::string_view exponentText = s.substr(e + 1);
        if (exponentText.starts_with('+'))
            exponentText.remove_prefix(1);
        int exponent = 0;
        const auto [end, ec] = std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(),
                                               exponent);
        if (ec != std::errc() || end != exponentText.data() + exponentText.size())
            return std::string(shown);
        // Only negative exponents are expanded; other E notation is returned as shown, unrounded.
        if (exponent >= 0)
            return std::string(shown);
        std::string digits;
        for (char c : s.substr(0, e))
            if (c != '.')
                digits.push_back(c);
        whole = "0";
        // Assumes one digit before the point: 1.5E-3 gives "00" + "15", so 0.0015.
        fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const std::size_t dot = s.find('.');
        whole = std::string(s.substr(0, dot));
        fraction = dot == std::string_view::npos ? std::string() : std::string(s.substr(dot + 1));
    }
    if (whole.empty() || !allDigits(whole) || !allDigits(fraction))
        return std::string(shown);

    const std::size_t places = static_cast<std::size_t>(std::max(decimals, 0));
    std::string kept = fraction.substr(0, std::min(places, fraction.size()));
    kept.append(places - kept.size(), '0');
    const std::string_view dropped = fraction.size() > places ? std::string_view(fraction).substr(places) : "";
    const bool remainder = dropped.find_first_not_of('0') != std::string_view::npos;
    bool away = false; // from zero, by one in the last place kept
    // Nearest takes halves away from zero; Up and Down follow the signed value, so Up turns 1.201
    // into 1.21 but -1.209 into -1.20 at two places.
    switch (side) {
    case RoundSide::Nearest:
        away = !dropped.empty() && dropped.front() >= '5';
        break;
    case RoundSide::Up:
        away = remainder && !negative;
        break;
    case RoundSide::Down:
        away = remainder && negative;
        break;
    }
    // Joined without the point so a carry crosses it: 9.996 at two places goes "999", "1000", then
    // 10.00.
    std::string digits = whole + kept;
    if (away)
        increment(digits);
    std::string integer = digits.substr(0, digits.size() - places);
    // The min keeps one zero when the whole part is all zeros.
    const std::size_t lead = std::min(integer.find_first_not_of('0'), integer.size() - 1);
    integer.erase(0, lead);
    // A result of zero loses its sign: -0.004 gives 0.00.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string out = negative && !zero ? "-" : "";
    out += integer;
    if (places > 0)
        out += "." + digits.substr(digits.size() - places);
    return out;
}

} // namespace ohm
